#ifndef EMBERLATTICE_TGUI_BUTTON_HPP
#define EMBERLATTICE_TGUI_BUTTON_HPP

#include "Gui/Renderers/ButtonRenderer.hpp"
#include "Gui/Widgets/ClickableWidget.hpp"

namespace tgui
{
	/// A push button with a centred caption. Its look follows its state: disabled, down (pressed with the
	/// mouse on it), hover, focused, else normal; a colour unset for a state falls back to the normal one.
	class Button : public ClickableWidget {
	private:
		sf::String _text;

	protected:
		void _loadProperty(const std::string &key, const std::string &value, LoadContext &context) override;

	public:
		using Ptr = std::shared_ptr<Button>;

		explicit Button(const sf::String &text = "");
		static Ptr create(const sf::String &text = "");

		void setText(const sf::String &text) { this->_text = text; }
		const sf::String &getText() const { return this->_text; }
		ButtonRenderer *getRenderer() { return static_cast<ButtonRenderer *>(Widget::getRenderer()); }
		ButtonRenderer *getSharedRenderer() { return static_cast<ButtonRenderer *>(Widget::getSharedRenderer()); }

		/// Without a size of its own, the button fits its caption
		sf::Vector2f getSize() const override;
		bool canGainFocus() const override { return true; }
		void draw(sf::RenderTarget &target, sf::RenderStates states) const override;
	};
}

#endif //EMBERLATTICE_TGUI_BUTTON_HPP
