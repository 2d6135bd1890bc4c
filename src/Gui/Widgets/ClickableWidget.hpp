#ifndef EMBERLATTICE_TGUI_CLICKABLEWIDGET_HPP
#define EMBERLATTICE_TGUI_CLICKABLEWIDGET_HPP

#include "Gui/Widget.hpp"
#include "Gui/Widgets/ClickSignals.hpp"

namespace tgui
{
	/// A widget that reports presses, releases and clicks (a press and a release both on it), each with
	/// the mouse position relative to the widget's top-left corner.
	class ClickableWidget : public Widget, public ClickSignals {
	protected:
		ClickableWidget(std::string type, std::unique_ptr<WidgetRenderer> renderer);

	public:
		void leftMousePressed(sf::Vector2f pos) override;
		void leftMouseReleased(sf::Vector2f pos) override;
	};
}

#endif //EMBERLATTICE_TGUI_CLICKABLEWIDGET_HPP
