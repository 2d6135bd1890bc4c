/*
 * Shows a message in a plain SFML window, drawn by hand without widgets. The run method loads a
 * font, wraps the text, sizes the window from the wrapped lines and then loops over events and
 * drawing until _done is set. That order matters, since wrapping measures glyphs and sizing needs
 * the lines. Hit tests and drawing share buttonArea, so the OK button reacts exactly where it is
 * seen.
 */
#include <algorithm>
#include <filesystem>
#include "LibCore/Dialogs/MessageBoxWindow.hpp"
#include "LibCore/Dialogs/FallbackFonts.hpp"
#include "LibCore/Os/Display.hpp"
#include "LibCore/Dialogs/ModalEvents.hpp"
#include "LibCore/Dialogs/MessageBox.hpp"

namespace Emberlattice::Dialogs
{
	namespace
	{
		const sf::Color background{240, 240, 240};
		const sf::Color textColor{20, 20, 20};
	}

	MessageBoxWindow::MessageBoxWindow(const std::string &title, const std::string &text, int style) :
		_title(sf::String::fromUtf8(title.begin(), title.end())),
		_text(sf::String::fromUtf8(text.begin(), text.end())),
		_style(style)
	{
	}

	// Loads into a member because sf::Text keeps only a pointer to its font.
	bool MessageBoxWindow::_loadFont()
	{
		return loadFallbackFont(this->_font);
	}

	// Adds up glyph advances and breaks a line once it exceeds maxTextWidth. Line feeds always
	// break, carriage returns are dropped and tabs count as one space. Empty text still gives one
	// empty line.
	void MessageBoxWindow::_wrapText()
	{
		auto advance = [this](sf::Uint32 c) {
			return this->_font.getGlyph(c, characterSize, false).advance;
		};
		sf::String line;
		float width = 0;
		size_t lastSpace = std::string::npos;

		for (auto c : this->_text) {
			if (c == '\r')
				continue;
			if (c == '\n') {
				this->_lines.push_back(line);
				line.clear();
				width = 0;
				lastSpace = std::string::npos;
				continue;
			}
			if (c == '\t')
				c = ' ';
			line += c;
			width += advance(c);
			if (c == ' ')
				lastSpace = line.getSize() - 1;
			// A single character is kept even when it is too wide; breaking before it would only
			// add an empty line.
			if (width <= maxTextWidth || line.getSize() == 1)
				continue;

			// Break at the last space of the line, or before this character in a word too long for a line.
			size_t cut = lastSpace != std::string::npos ? lastSpace : line.getSize() - 1;
			// Skips the space at the break but keeps the character of a split word. If "ab cd"
			// overflows at 'd', it gives "ab" and "cd"; if "abcde" overflows at 'e', it gives
			// "abcd" and "e".
			sf::String rest = line.substring(cut + (cut == lastSpace));

			this->_lines.push_back(line.substring(0, cut));
			line = rest;
			width = 0;
			for (auto r : line)
				width += advance(r);
			// The rest starts after the last space, so it holds none.
			lastSpace = std::string::npos;
		}
		this->_lines.push_back(line);
	}

	sf::Vector2u MessageBoxWindow::_windowSize() const
	{
		float textWidth = 0;

		for (auto &line : this->_lines)
			textWidth = std::max(textWidth, sf::Text(line, this->_font, characterSize).getLocalBounds().width);

		unsigned lineHeight = static_cast<unsigned>(this->_font.getLineSpacing(characterSize));
		unsigned textHeight = std::max<unsigned>(iconSize, lineHeight * this->_lines.size());
		// The extra 1 makes up for the cut fraction: a text 300.4 wide needs 48 + 32 + 300 + 1 =
		// 381. Short texts get the minimum of 280.
		unsigned width = std::max<unsigned>(280, margin * 3 + iconSize + static_cast<unsigned>(textWidth) + 1);

		return {width, margin * 3 + textHeight + buttonHeight};
	}

	// In a 280 x 108 window the button starts at (174, 64). The subtraction is unsigned, so the
	// window must be at least 106 x 44.
	sf::FloatRect MessageBoxWindow::buttonArea(sf::Vector2u windowSize)
	{
		return {
			static_cast<float>(windowSize.x - margin - buttonWidth),
			static_cast<float>(windowSize.y - margin - buttonHeight),
			static_cast<float>(buttonWidth),
			static_cast<float>(buttonHeight)
		};
	}

	int MessageBoxWindow::run(sf::RenderWindow *owner)
	{
		if (!this->_loadFont())
			return 0;
		this->_wrapText();

		auto size = this->_windowSize();
		sf::RenderWindow window(sf::VideoMode(size.x, size.y), this->_title, sf::Style::Titlebar | sf::Style::Close);
		// Without an owner the box is centred on the desktop. Over an owner at (100, 50) of 800 x
		// 600, a 280 x 108 box goes to (360, 296).
		sf::Vector2i origin{0, 0};
		sf::Vector2i area{static_cast<int>(sf::VideoMode::getDesktopMode().width), static_cast<int>(sf::VideoMode::getDesktopMode().height)};

		if (owner) {
			origin = owner->getPosition();
			area = {static_cast<int>(owner->getSize().x), static_cast<int>(owner->getSize().y)};
			Os::setOwner(window.getSystemHandle(), owner->getSystemHandle());
		}
		window.setPosition({origin.x + (area.x - static_cast<int>(size.x)) / 2, origin.y + (area.y - static_cast<int>(size.y)) / 2});
		window.setFramerateLimit(30);
		while (!this->_done && window.isOpen()) {
			sf::Event event;

			while (!this->_done && ModalEvents::poll(window, event))
				this->_handleEvent(window, event);
			this->_draw(window);
		}
		window.close();
		return 1;
	}

	void MessageBoxWindow::_handleEvent(sf::RenderWindow &window, const sf::Event &event)
	{
		auto onButton = [&window](int x, int y) {
			return buttonArea(window.getSize()).contains(static_cast<float>(x), static_cast<float>(y));
		};

		switch (event.type) {
		case sf::Event::Closed:
			this->_done = true;
			break;
		case sf::Event::KeyPressed:
			if (event.key.code == sf::Keyboard::Return || event.key.code == sf::Keyboard::Space || event.key.code == sf::Keyboard::Escape)
				this->_done = true;
			break;
		case sf::Event::MouseMoved:
			this->_hover = onButton(event.mouseMove.x, event.mouseMove.y);
			break;
		case sf::Event::MouseButtonPressed:
			// Remembers whether the press began on the button. The release must land there too, so
			// dragging off before letting go cancels the click.
			this->_pressed = event.mouseButton.button == sf::Mouse::Left && onButton(event.mouseButton.x, event.mouseButton.y);
			break;
		case sf::Event::MouseButtonReleased:
			if (this->_pressed && event.mouseButton.button == sf::Mouse::Left && onButton(event.mouseButton.x, event.mouseButton.y))
				this->_done = true;
			this->_pressed = false;
			break;
		case sf::Event::Resized:
			// Keeps one view unit per pixel after a resize; otherwise the drawing would stretch
			// and mouse positions would no longer fit buttonArea.
			window.setView(sf::View(sf::FloatRect(0, 0, event.size.width, event.size.height)));
			break;
		default:
			break;
		}
	}

	void MessageBoxWindow::_draw(sf::RenderWindow &window)
	{
		sf::CircleShape icon(iconSize / 2.f);
		sf::Text mark("i", this->_font, iconSize * 3 / 4);
		auto kind = this->_style & 0xF0;

		window.clear(background);
		icon.setPosition(margin, margin);
		icon.setFillColor(kind == MB_ICONERROR ? sf::Color(200, 40, 40) : kind == MB_ICONWARNING ? sf::Color(230, 170, 20) : sf::Color(40, 100, 200));
		window.draw(icon);
		if (kind == MB_ICONERROR || kind == MB_ICONWARNING)
			mark.setString("!");
		mark.setFillColor(sf::Color::White);
		mark.setStyle(sf::Text::Bold);
		// Local bounds need not start at zero, so their left offset is subtracted to centre the
		// visible glyph in the icon.
		mark.setPosition(margin + (iconSize - mark.getLocalBounds().width) / 2 - mark.getLocalBounds().left, margin + iconSize / 8.f - 2);
		window.draw(mark);

		float lineHeight = this->_font.getLineSpacing(characterSize);
		float y = margin;

		for (auto &line : this->_lines) {
			sf::Text text(line, this->_font, characterSize);

			text.setFillColor(textColor);
			text.setPosition(margin * 2 + iconSize, y);
			window.draw(text);
			y += lineHeight;
		}

		auto area = buttonArea(window.getSize());
		sf::RectangleShape button({area.width, area.height});
		sf::Text label("OK", this->_font, characterSize);

		button.setPosition(area.left, area.top);
		// The pressed colour wins over the hover colour.
		button.setFillColor(this->_pressed ? sf::Color(190, 205, 230) : this->_hover ? sf::Color(220, 230, 245) : sf::Color::White);
		button.setOutlineThickness(1);
		button.setOutlineColor(sf::Color(0, 100, 200));
		window.draw(button);
		label.setFillColor(textColor);
		label.setPosition(
			area.left + (area.width - label.getLocalBounds().width) / 2 - label.getLocalBounds().left,
			area.top + (area.height - label.getLocalBounds().height) / 2 - label.getLocalBounds().top
		);
		window.draw(label);
		window.display();
	}
}
