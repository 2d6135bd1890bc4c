#ifndef EMBERLATTICE_TGUI_SLIDER_HPP
#define EMBERLATTICE_TGUI_SLIDER_HPP

#include "Gui/Renderers/SliderRenderer.hpp"
#include "Gui/Widget.hpp"
#include "Gui/Widgets/ValueRange.hpp"

namespace tgui
{
	/// A thumb on a track. Horizontal (minimum at the left) when wider than high, else vertical (minimum
	/// at the bottom). Pressing or dragging on it and the mouse wheel change the value.
	class Slider : public Widget {
	private:
		ValueRange _range;

		bool _vertical() const;
		void _valueAt(sf::Vector2f pos);

	protected:
		void _loadProperty(const std::string &key, const std::string &value, LoadContext &context) override;
		bool _wantsDrag() const override { return this->_mouseDown; }

	public:
		using Ptr = std::shared_ptr<Slider>;

		/// The new value, on every real change
		SignalFloat onValueChange{"ValueChanged"};

		explicit Slider(float minimum = 0, float maximum = 10);
		static Ptr create(float minimum = 0, float maximum = 10);

		void setMinimum(float minimum) { this->_range.setMinimum(minimum); }
		float getMinimum() const { return this->_range.getMinimum(); }
		void setMaximum(float maximum) { this->_range.setMaximum(maximum); }
		float getMaximum() const { return this->_range.getMaximum(); }
		void setStep(float step) { this->_range.setStep(step); }
		float getStep() const { return this->_range.getStep(); }
		void setValue(float value) { this->_range.setValue(value); }
		float getValue() const { return this->_range.getValue(); }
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
