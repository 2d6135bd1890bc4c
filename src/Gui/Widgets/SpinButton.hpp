#ifndef EMBERLATTICE_TGUI_SPINBUTTON_HPP
#define EMBERLATTICE_TGUI_SPINBUTTON_HPP

#include "Gui/Renderers/SpinButtonRenderer.hpp"
#include "Gui/Widgets/ClickableWidget.hpp"
#include "Gui/Widgets/RangedWidget.hpp"

namespace tgui
{
	/// Two arrows that step a value up and down: top and bottom halves when higher than wide, else right
	/// and left halves. Up and Down keys step it too while focused.
	class SpinButton : public RangedWidget<ClickableWidget> {
	private:
		bool _vertical() const;

	protected:

	public:
		using Ptr = std::shared_ptr<SpinButton>;

		explicit SpinButton(float minimum = 0, float maximum = 10);
		static Ptr create(float minimum = 0, float maximum = 10);

		SpinButtonRenderer *getRenderer() { return static_cast<SpinButtonRenderer *>(Widget::getRenderer()); }
		SpinButtonRenderer *getSharedRenderer() { return static_cast<SpinButtonRenderer *>(Widget::getSharedRenderer()); }

		bool canGainFocus() const override { return true; }
		void leftMousePressed(sf::Vector2f pos) override;
		void keyPressed(const sf::Event::KeyEvent &event) override;
		void draw(sf::RenderTarget &target, sf::RenderStates states) const override;
	};
}

#endif //EMBERLATTICE_TGUI_SPINBUTTON_HPP
