/*
 * Edits one line of text through a caret and an anchor, two indexes into the text whose gap is the
 * selection. Typing, Backspace, Delete, cut and paste go through _replaceSelection, which hands
 * the new text to _changeText, the one place that stores it and sends the change signal; setText
 * cleans its input and ends there too. Mouse positions become indexes by measuring the text from
 * _textLeft, which depends on the scroll offset that draw last set.
 */
#include <algorithm>
#include <SFML/Window/Clipboard.hpp>
#include "Gui/Clipping.hpp"
#include "Gui/Draw.hpp"
#include "Gui/Loading/Deserializer.hpp"
#include "Gui/Widgets/EditBox.hpp"

namespace tgui
{
	namespace
	{
		constexpr float padding = 4;

		// True for codes 0 to 31 and for 127, so tab (9) and line feed (10) are dropped while
		// space (32) passes.
		bool isControl(std::uint32_t c)
		{
			return c < 32 || c == 127;
		}
	}

	EditBox::EditBox() :
		ClickableWidget("EditBox", std::make_unique<EditBoxRenderer>())
	{
		this->_registerSignal(this->onTextChange);
		this->_registerSignal(this->onReturnKeyPress);
	}

	EditBox::Ptr EditBox::create()
	{
		return std::make_shared<EditBox>();
	}

	sf::Vector2f EditBox::getSize() const
	{
		if (this->_hasSize())
			return this->_layoutSize();
		// The default scales with the text: a text size of 10 gives 120 by 18.
		return {this->getTextSize() * 12.f, this->getTextSize() * 1.8f};
	}

	void EditBox::setText(const sf::String &text)
	{
		sf::String clean;

		for (auto c : text)
			if (!isControl(c))
				clean += c;
		// Set even when the text turns out equal, so the caret then moves to the end although no
		// change is signalled.
		this->_caret = this->_anchor = clean.getSize();
		this->_changeText(clean);
	}

	// Both indexes are clamped to the new length before the signal, so a handler finds a valid
	// selection. Equal text returns early and sends nothing.
	void EditBox::_changeText(const sf::String &text)
	{
		if (text == this->_text)
			return;
		this->_text = text;
		this->_caret = std::min(this->_caret, text.getSize());
		this->_anchor = std::min(this->_anchor, text.getSize());
		this->onTextChange.emit(this, this->_text);
	}

	void EditBox::selectText()
	{
		this->_anchor = 0;
		this->_caret = this->_text.getSize();
	}

	sf::String EditBox::getSelectedText() const
	{
		size_t begin = std::min(this->_caret, this->_anchor);

		return this->_text.substring(begin, std::max(this->_caret, this->_anchor) - begin);
	}

	void EditBox::setCaretPosition(size_t position)
	{
		this->_caret = this->_anchor = std::min(position, this->_text.getSize());
	}

	// Erases the selected range, inserts at its start and leaves the caret behind the insertion.
	// With "hello", anchor 1 and caret 4, inserting "a" gives "hao" and caret 2. Without a
	// selection it is a plain insert.
	void EditBox::_replaceSelection(const sf::String &inserted)
	{
		size_t begin = std::min(this->_caret, this->_anchor);
		sf::String text = this->_text;

		text.erase(begin, std::max(this->_caret, this->_anchor) - begin);
		text.insert(begin, inserted);
		this->_caret = this->_anchor = begin + inserted.getSize();
		this->_changeText(text);
	}

	void EditBox::textEntered(std::uint32_t unicode)
	{
		if (isControl(unicode))
			return;
		this->_replaceSelection(sf::String(unicode));
	}

	void EditBox::keyPressed(const sf::Event::KeyEvent &event)
	{
		Widget::Ptr self = this->shared_from_this();
		size_t size = this->_text.getSize();
		// Shift leaves the anchor behind, so the selection grows or shrinks; without it the
		// selection collapses at the new caret.
		auto move = [&](size_t to) {
			this->_caret = to;
			if (!event.shift)
				this->_anchor = to;
		};

		switch (event.code) {
		case sf::Keyboard::Return:
			this->onReturnKeyPress.emit(this, this->_text);
			break;
		case sf::Keyboard::BackSpace:
			// With nothing selected, the character before the caret is selected and then removed:
			// caret 3 gives anchor 2. At caret 0 the range stays empty and the text does not
			// change.
			if (!this->_hasSelection() && this->_caret > 0)
				this->_anchor = this->_caret - 1;
			this->_replaceSelection("");
			break;
		case sf::Keyboard::Delete:
			if (!this->_hasSelection() && this->_caret < size)
				this->_anchor = this->_caret + 1;
			this->_replaceSelection("");
			break;
		case sf::Keyboard::Left:
			// Without Shift a selection collapses to its left end: caret 5 and anchor 2 give 2.
			// Otherwise it is one step back, where subtracting the comparison stops at 0 instead
			// of wrapping the unsigned index.
			move(!event.shift && this->_hasSelection() ? std::min(this->_caret, this->_anchor) : this->_caret - (this->_caret > 0));
			break;
		case sf::Keyboard::Right:
			move(!event.shift && this->_hasSelection() ? std::max(this->_caret, this->_anchor) : this->_caret + (this->_caret < size));
			break;
		case sf::Keyboard::Home:
			move(0);
			break;
		case sf::Keyboard::End:
			move(size);
			break;
		case sf::Keyboard::A:
			if (event.control)
				this->selectText();
			break;
		case sf::Keyboard::C:
			if (event.control && this->_hasSelection())
				sf::Clipboard::setString(this->getSelectedText());
			break;
		case sf::Keyboard::X:
			if (event.control && this->_hasSelection()) {
				sf::Clipboard::setString(this->getSelectedText());
				this->_replaceSelection("");
			}
			break;
		case sf::Keyboard::V:
			if (event.control) {
				sf::String pasted;

				// One line: line breaks, tabs and other control characters are dropped
				for (auto c : sf::Clipboard::getString())
					if (!isControl(c))
						pasted += c;
				this->_replaceSelection(pasted);
			}
			break;
		default:
			break;
		}
	}

	float EditBox::_textLeft() const
	{
		return this->getPosition().x + this->_look().getBorders().left + padding - this->_scroll;
	}

	// A position belongs to the nearer edge of a character. With edges at 0, 10 and 20 the middles
	// are 5 and 15, so an offset of 7 gives index 1; beyond the last middle the result is the text
	// length.
	size_t EditBox::_indexAt(float x) const
	{
		Font font = this->getFont();
		float left = this->_textLeft();

		for (size_t i = 0; i < this->_text.getSize(); i++) {
			float middle = (Draw::textWidth(this->_text, font, this->getTextSize(), i) + Draw::textWidth(this->_text, font, this->getTextSize(), i + 1)) / 2;

			if (x < left + middle)
				return i;
		}
		return this->_text.getSize();
	}

	void EditBox::leftMousePressed(sf::Vector2f pos)
	{
		// Caret and anchor are set before the press signal, so handlers see the new position and a
		// drag starts from it.
		this->setCaretPosition(this->_indexAt(pos.x));
		ClickableWidget::leftMousePressed(pos);
	}

	void EditBox::mouseMoved(sf::Vector2f pos)
	{
		Widget::mouseMoved(pos);
		// Only the caret follows the mouse; the anchor stays where the press put it, so the drag
		// selects.
		if (this->_mouseDown)
			this->_caret = this->_indexAt(pos.x);
	}

	void EditBox::draw(sf::RenderTarget &target, sf::RenderStates states) const
	{
		auto &look = static_cast<const EditBoxRenderer &>(this->_look());
		sf::FloatRect rect{this->getPosition(), this->getSize()};
		Color background = look.getBackgroundColor().orElse(Color(245, 245, 245));
		Color border = look.getBorderColor().orElse(Color(60, 60, 60));
		Color textColor = look.getTextColor().orElse(Color(60, 60, 60));

		if (!this->isEnabled()) {
			background = look.getBackgroundColorDisabled().orElse(background);
			border = look.getBorderColorDisabled().orElse(border);
			textColor = look.getTextColorDisabled().orElse(textColor);
		} else if (this->isFocused()) {
			background = look.getBackgroundColorFocused().orElse(background);
			border = look.getBorderColorFocused().orElse(border);
		} else if (this->_mouseHover) {
			background = look.getBackgroundColorHover().orElse(background);
			border = look.getBorderColorHover().orElse(border);
		}
		Draw::rect(target, states, rect, background);
		Draw::borders(target, states, rect, look.getBorders(), border);

		sf::FloatRect area = Draw::inner(rect, look.getBorders());
		Clipping clipping(target, states.transform, area);

		if (clipping.isEmpty())
			return;

		Font font = this->getFont();
		unsigned size = this->getTextSize();
		float caretX = Draw::textWidth(this->_text, font, size, this->_caret);
		float visible = area.width - 2 * padding;

		// Keep the caret in view
		if (caretX - this->_scroll > visible)
			this->_scroll = caretX - visible;
		// With 100 visible, a caret at 130 sets the scroll to 30; moving the caret back to 20 then
		// lowers it to 20.
		if (caretX < this->_scroll)
			this->_scroll = caretX;

		// Taken after the scroll is settled, because _textLeft subtracts it.
		float left = this->_textLeft();
		float top = area.top + (area.height - Draw::lineHeight(font, size)) / 2;

		if (this->_text.isEmpty()) {
			Draw::text(target, states, this->_defaultText, font, size, look.getDefaultTextColor().orElse(Color(160, 160, 160)), {left, top});
		} else {
			if (this->_hasSelection()) {
				float from = Draw::textWidth(this->_text, font, size, std::min(this->_caret, this->_anchor));
				float to = Draw::textWidth(this->_text, font, size, std::max(this->_caret, this->_anchor));

				Draw::rect(target, states, {left + from, top, to - from, Draw::lineHeight(font, size)},
					look.getSelectedTextBackgroundColor().orElse(Color(0, 110, 255)));
			}
			Draw::text(target, states, this->_text, font, size, textColor, {left, top});
		}
		if (this->isFocused() && this->isEnabled())
			Draw::rect(target, states, {left + caretX, top, 1, Draw::lineHeight(font, size)}, look.getCaretColor().orElse(textColor));
	}

	void EditBox::_loadProperty(const std::string &key, const std::string &value, LoadContext &context)
	{
		if (key == "text")
			this->setText(Deserializer::toString(value));
		else if (key == "defaulttext")
			this->setDefaultText(Deserializer::toString(value));
		else
			Widget::_loadProperty(key, value, context);
	}
}
