#ifndef EMBERLATTICE_TGUI_SPINBUTTON_HPP
#define EMBERLATTICE_TGUI_SPINBUTTON_HPP

#include "Gui/Renderers/SpinButtonRenderer.hpp"
#include "Gui/Widgets/ClickableWidget.hpp"
#include "Gui/Widgets/ValueRange.hpp"

namespace tgui
{
	/// Two arrows that step a value up and down: top and bottom halves when higher than wide, else right
	/// and left halves. Up and Down keys step it too while focused.
	class SpinButton : public ClickableWidget {
	private:
		ValueRange _range;

		bool _vertical() const;

	protected:
		void _loadProperty(const std::string &key, const std::string &value, LoadContext &context) override;

	public:
		using Ptr = std::shared_ptr<SpinButton>;

		/// The new value, on every real change
		SignalFloat onValueChange{"ValueChanged"};

		explicit SpinButton(float minimum = 0, float maximum = 10);
		static Ptr create(float minimum = 0, float maximum = 10);

		void setMinimum(float minimum) { this->_range.setMinimum(minimum); }
		float getMinimum() const { return this->_range.getMinimum(); }
		void setMaximum(float maximum) { this->_range.setMaximum(maximum); }
		float getMaximum() const { return this->_range.getMaximum(); }
		void setStep(float step) { this->_range.setStep(step); }
		float getStep() const { return this->_range.getStep(); }
		void setValue(float value) { this->_range.setValue(value); }
		float getValue() const { return this->_range.getValue(); }
		SpinButtonRenderer *getRenderer() { return static_cast<SpinButtonRenderer *>(Widget::getRenderer()); }
		SpinButtonRenderer *getSharedRenderer() { return static_cast<SpinButtonRenderer *>(Widget::getSharedRenderer()); }

		bool canGainFocus() const override { return true; }
		void leftMousePressed(sf::Vector2f pos) override;
		void keyPressed(const sf::Event::KeyEvent &event) override;
		void draw(sf::RenderTarget &target, sf::RenderStates states) const override;
	};
}

#endif //EMBERLATTICE_TGUI_SPINBUTTON_HPP
