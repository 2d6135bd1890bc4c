#ifndef EMBERLATTICE_TGUI_CLICKSIGNALS_HPP
#define EMBERLATTICE_TGUI_CLICKSIGNALS_HPP

#include <array>
#include "Gui/Signal.hpp"

namespace tgui
{
	/// The press, release and click signals of a widget, each with the mouse position relative to the
	/// widget's top-left corner. A click is a release that ends a press made on the widget.
	class ClickSignals {
	protected:
		/// The three signals, for registration by the widget
		std::array<Signal *, 3> _clickSignals() { return {&this->onMousePress, &this->onMouseRelease, &this->onClick}; }
		void _emitPress(const Widget *widget, sf::Vector2f relative) { this->onMousePress.emit(widget, relative); }
		/// Sends the release, then the click when the press was on the widget
		void _emitRelease(const Widget *widget, sf::Vector2f relative, bool wasDown)
		{
			this->onMouseRelease.emit(widget, relative);
			if (wasDown)
				this->onClick.emit(widget, relative);
		}

	public:
		SignalVector2f onMousePress{"MousePressed"};
		SignalVector2f onMouseRelease{"MouseReleased"};
		SignalVector2f onClick{"Clicked"};
	};
}

#endif //EMBERLATTICE_TGUI_CLICKSIGNALS_HPP
