/*
 * Draws a captioned button whose size is either the one given by its layouts or one computed from
 * the caption. The colours are picked anew at each draw from the enabled, mouse and focus flags of
 * the base classes, so the only state held here is the caption.
 */
#include "Gui/Draw.hpp"
#include "Gui/Loading/Deserializer.hpp"
#include "Gui/Widgets/Button.hpp"

namespace tgui
{
	Button::Button(const sf::String &text) :
		ClickableWidget("Button", std::make_unique<ButtonRenderer>()),
		_text(text)
	{
	}

	Button::Ptr Button::create(const sf::String &text)
	{
		return std::make_shared<Button>(text);
	}

	sf::Vector2f Button::getSize() const
	{
		if (this->_hasSize())
			return this->_layoutSize();
		// The caption is centred when drawn, so the extra 20 leaves 10 pixels on each side; at the
		// default text size of 13 the height is 23.4. Both are worked out on each call, so a new
		// caption, font or text size changes them at once.
		return {Draw::textWidth(this->_text, this->getFont(), this->getTextSize()) + 20, this->getTextSize() * 1.8f};
	}

	void Button::draw(sf::RenderTarget &target, sf::RenderStates states) const
	{
		auto &look = static_cast<const ButtonRenderer &>(this->_look());
		sf::FloatRect rect{this->getPosition(), this->getSize()};
		Color background = look.getBackgroundColor().orElse(Color(245, 245, 245));
		Color border = look.getBorderColor().orElse(Color(60, 60, 60));
		Color text = look.getTextColor().orElse(Color(60, 60, 60));
		// Each colour falls back on its own: a renderer that sets just a hover background keeps
		// the normal border and text.
		auto pick = [](Color &value, const Color &state) { value = state.orElse(value); };

		// The first matching state wins. A focused button under the mouse shows the hover colours,
		// and one still held down with the mouse moved off it shows the focused or normal ones.
		if (!this->isEnabled()) {
			pick(background, look.getBackgroundColorDisabled());
			pick(border, look.getBorderColorDisabled());
			pick(text, look.getTextColorDisabled());
		} else if (this->_mouseDown && this->_mouseHover) {
			pick(background, look.getBackgroundColorDown());
			pick(border, look.getBorderColorDown());
			pick(text, look.getTextColorDown());
		} else if (this->_mouseHover) {
			pick(background, look.getBackgroundColorHover());
			pick(border, look.getBorderColorHover());
			pick(text, look.getTextColorHover());
		} else if (this->isFocused()) {
			pick(background, look.getBackgroundColorFocused());
			pick(border, look.getBorderColorFocused());
			pick(text, look.getTextColorFocused());
		}
		Draw::rect(target, states, rect, background);
		Draw::borders(target, states, rect, look.getBorders(), border);

		Font font = this->getFont();
		sf::Vector2f textSize{Draw::textWidth(this->_text, font, this->getTextSize()), Draw::lineHeight(font, this->getTextSize())};

		Draw::text(target, states, this->_text, font, this->getTextSize(), text,
			{rect.left + (rect.width - textSize.x) / 2, rect.top + (rect.height - textSize.y) / 2});
	}

	void Button::_loadProperty(const std::string &key, const std::string &value, LoadContext &context)
	{
		if (key == "text")
			this->setText(Deserializer::toString(value));
		else
			Widget::_loadProperty(key, value, context);
	}
}
