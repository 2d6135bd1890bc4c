/*
 * Edits a text at its end only and draws it clipped to the inside of the borders. Key presses,
 * typed characters, code and loaded forms all change the text through _changeText, the one place
 * that stores it and sends the signal. Read-only stops the keyboard handlers, not setText or
 * addText.
 */
#include "Gui/Clipping.hpp"
#include "Gui/Draw.hpp"
#include "Gui/Loading/Deserializer.hpp"
#include "Gui/Widgets/TextBox.hpp"

namespace tgui
{
	TextBox::TextBox() :
		ClickableWidget("TextBox", std::make_unique<TextBoxRenderer>())
	{
		this->_registerSignal(this->onTextChange);
		this->setSize(200, 100);
	}

	TextBox::Ptr TextBox::create()
	{
		return std::make_shared<TextBox>();
	}

	// Stores before signalling, so a handler that calls getText sees the new text. Setting an
	// equal text sends nothing.
	void TextBox::_changeText(const sf::String &text)
	{
		if (text == this->_text)
			return;
		this->_text = text;
		this->onTextChange.emit(this, this->_text);
	}

	void TextBox::keyPressed(const sf::Event::KeyEvent &event)
	{
		if (this->_readOnly)
			return;
		// Return and Backspace are handled as keys because textEntered drops control characters;
		// each press therefore acts once.
		if (event.code == sf::Keyboard::Return)
			this->addText("\n");
		else if (event.code == sf::Keyboard::BackSpace && !this->_text.isEmpty())
			this->_changeText(this->_text.substring(0, this->_text.getSize() - 1));
	}

	void TextBox::textEntered(std::uint32_t unicode)
	{
		// Codes below 32 and 127 (delete) are control characters, not text.
		if (this->_readOnly || unicode < 32 || unicode == 127)
			return;
		this->addText(sf::String(unicode));
	}

	void TextBox::draw(sf::RenderTarget &target, sf::RenderStates states) const
	{
		auto &look = static_cast<const TextBoxRenderer &>(this->_look());
		sf::FloatRect rect{this->getPosition(), this->getSize()};

		Draw::rect(target, states, rect, look.getBackgroundColor().orElse(Color(245, 245, 245)));
		Draw::borders(target, states, rect, look.getBorders(), look.getBorderColor().orElse(Color(60, 60, 60)));

		sf::FloatRect area = Draw::inner(rect, look.getBorders());
		// Set after the background and borders are drawn, so only the text is cut to the inner
		// area.
		Clipping clipping(target, states.transform, area);

		if (clipping.isEmpty())
			return;

		Draw::lines(target, states, this->_text, this->getFont(), this->getTextSize(), look.getTextColor().orElse(Color(60, 60, 60)), {area.left + 4, area.top + 2});
	}

	void TextBox::_loadProperty(const std::string &key, const std::string &value, LoadContext &context)
	{
		// setText ignores the read-only flag, so "text" and "readonly" may come in either order.
		if (key == "text")
			this->setText(Deserializer::toString(value));
		else if (key == "readonly")
			this->setReadOnly(Deserializer::toBool(value));
		else
			Widget::_loadProperty(key, value, context);
	}
}
