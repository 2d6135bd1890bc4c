#ifndef EMBERLATTICE_TGUI_SLIDER_HPP
#define EMBERLATTICE_TGUI_SLIDER_HPP

#include "Gui/Renderers/SliderRenderer.hpp"
#include "Gui/Widget.hpp"
#include "Gui/Widgets/RangedWidget.hpp"

namespace tgui
{
	/// A thumb on a track. Horizontal (minimum at the left) when wider than high, else vertical (minimum
	/// at the bottom). Pressing or dragging on it and the mouse wheel change the value.
	class Slider : public RangedWidget<Widget> {
	private:
		bool _vertical() const;
		void _valueAt(sf::Vector2f pos);

	protected:
		bool _wantsDrag() const override { return this->_mouseDown; }

	public:
		using Ptr = std::shared_ptr<Slider>;

		explicit Slider(float minimum = 0, float maximum = 10);
		static Ptr create(float minimum = 0, float maximum = 10);

		SliderRenderer *getRenderer() { return static_cast<SliderRenderer *>(Widget::getRenderer()); }
		SliderRenderer *getSharedRenderer() { return static_cast<SliderRenderer *>(Widget::getSharedRenderer()); }

		bool canGainFocus() const override { return true; }
		void leftMousePressed(sf::Vector2f pos) override;
		void mouseMoved(sf::Vector2f pos) override;
		bool mouseWheelScrolled(float delta, sf::Vector2f pos) override;
		void draw(sf::RenderTarget &target, sf::RenderStates states) const override;
	};
}

#endif //EMBERLATTICE_TGUI_SLIDER_HPP
