/*
 * Opens the game window and draws rectangles, text, sprites and textures in it. One rectangle and
 * one text object are reused: the style setters change them, and each later draw gives them a
 * position and content, so a style lasts until it is set again. A rectangle with a transparent
 * fill takes its own route, where only the outline is drawn, in bands clipped by the scissor test.
 */
#include <cmath>
#include <optional>
#include <vector>
#include <SFML/Window/Event.hpp>
#include "LibCore/Resources/Screen.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/ScissorDraw.hpp"

namespace Emberlattice
{
	namespace
	{
		// The frame a rectangle's outline makes around or within its bounds (outline included), as
		// four bands that do not overlap, each grown by two pixels on both sides of the outline so that
		// every pixel the outline covers lies well inside one of them; none when the hole is too small.
		std::optional<std::vector<sf::FloatRect>> outlineBands(const sf::FloatRect &bounds, float thickness, const sf::RenderTarget &target)
		{
			// The bounds include the outline whether it grows outward or inward, so only its size
			// matters here.
			float t = std::abs(thickness);
			const sf::View &view = target.getView();
			sf::IntRect viewport = target.getViewport(view);

			if (t == 0 || viewport.width <= 0 || viewport.height <= 0)
				return std::nullopt;

			// Two pixels in view units: a view 800 wide on a viewport of 1600 pixels gives 1.
			float mx = 2 * view.getSize().x / static_cast<float>(viewport.width);
			float my = 2 * view.getSize().y / static_cast<float>(viewport.height);
			float left = bounds.left - mx;
			float top = bounds.top - my;
			float right = bounds.left + bounds.width + mx;
			float bottom = bounds.top + bounds.height + my;
			float innerLeft = bounds.left + t + mx;
			float innerTop = bounds.top + t + my;
			float innerRight = bounds.left + bounds.width - t - mx;
			float innerBottom = bounds.top + bounds.height - t - my;

			// With bounds 100 wide at x 10, a thickness of 2 and one pixel per unit, the outer
			// edges are at 8 and 112 and the inner ones at 14 and 106. A width of 8 puts both
			// inner edges at 14, which leaves no hole to skip.
			if (innerRight <= innerLeft || innerBottom <= innerTop)
				return std::nullopt;
			// The side bands fill only the height between the top and bottom ones: a corner lying
			// in two bands would be blended twice.
			return std::vector<sf::FloatRect>{
				{left, top, right - left, innerTop - top},
				{left, innerBottom, right - left, bottom - innerBottom},
				{left, innerTop, innerLeft - left, innerBottom - innerTop},
				{innerRight, innerTop, right - innerRight, innerBottom - innerTop},
			};
		}

		sf::VideoMode windowMode()
		{
			sf::VideoMode mode = sf::VideoMode::getDesktopMode();

			mode.height -= 40;
			return mode;
		}
	}

	Screen::Screen(const std::string &title) :
		sf::RenderWindow(windowMode(), title, sf::Style::Default),
		_rect(sf::Vector2f(0, 0)),
		_title(title)
	{
		this->setPosition({0, 0});
		// The global game must be set before a window is opened and until it is destroyed, as the
		// destructor logs through it too.
		game->logger.info("Opening game window \"" + title + "\"");
	}

	// The fill, outline, font and character size are not taken from the other window: they start
	// at their defaults.
	Screen::Screen(const Screen &other) :
		sf::RenderWindow(sf::VideoMode(other.getSize().x, other.getSize().y, 32), other._title, sf::Style::Default),
		_rect(sf::Vector2f(0, 0))
	{
		game->logger.info("Opening game window \"" + other._title + "\"");
		this->_title = other._title;
		this->setSize(other.getSize());
		this->setPosition(other.getPosition());
	}

	Screen::~Screen()
	{
		game->logger.info("Destroying game window \"" + this->_title + "\"");
	}

	void Screen::displayElement(sf::IntRect rect, sf::Color color)
	{
		this->_rect.setPosition(static_cast<float>(rect.left), static_cast<float>(rect.top));
		this->_rect.setSize(sf::Vector2f(static_cast<float>(rect.width), static_cast<float>(rect.height)));
		this->_rect.setFillColor(color);
		// A transparent fill changes no pixel: only the outline's bands are drawn then.
		if (color.a == 0) {
			// Without bands, a zero thickness means there is nothing to draw, while any other one
			// still needs the whole draw.
			if (auto bands = outlineBands(this->_rect.getGlobalBounds(), this->_rect.getOutlineThickness(), *this))
				ScissorDraw::draw(*this, this->_rect, *bands);
			else if (this->_rect.getOutlineThickness() != 0)
				this->draw(this->_rect);
			return;
		}
		this->draw(this->_rect);
	}

	void Screen::displayElement(const sf::String &text, sf::Vector2f pos, float boxSize, TextAlign align)
	{
		if (align == ALIGN_CENTER || align == ALIGN_RIGHT)
			pos.x = alignedX(pos.x, boxSize, this->getTextSize(text.toAnsiString()), align);
		this->_text.setPosition(pos);
		this->_text.setString(text);
		this->draw(this->_text);
	}

	void Screen::displayElement(sf::Sprite &sprite, sf::Vector2f pos)
	{
		sprite.setPosition(pos);
		this->draw(sprite);
	}

	void Screen::displayElement(const sf::Sprite &sprite)
	{
		this->draw(sprite);
	}

	void Screen::displayElement(const sf::Texture &texture, sf::Vector2f pos)
	{
		sf::Sprite sprite{texture};

		sprite.setPosition(pos);
		this->draw(sprite);
	}

	void Screen::fillColor(const sf::Color &color)
	{
		this->_rect.setFillColor(color);
		this->_text.setFillColor(color);
	}

	void Screen::borderColor(float thickness, const sf::Color &color)
	{
		this->_rect.setOutlineThickness(thickness);
		this->_rect.setOutlineColor(color);
		this->_text.setOutlineThickness(thickness);
		this->_text.setOutlineColor(color);
	}

	void Screen::textSize(const size_t &size)
	{
		this->_text.setCharacterSize(static_cast<unsigned>(size));
	}

	void Screen::setFont(const sf::Font &font)
	{
		this->_text.setFont(font);
	}

	float Screen::getTextSize(const std::string &txt) const
	{
		return measureText(this->_text.getFont(), this->_text.getCharacterSize(), txt);
	}

	const std::string &Screen::getTitle() const
	{
		return this->_title;
	}

	void Screen::setTitle(const std::string &title)
	{
		this->_title = title;
		// The qualified name reaches the window's own method; a plain call would recurse into this
		// one.
		sf::RenderWindow::setTitle(this->_title);
	}

	void Screen::handleEvents()
	{
		sf::Event event;

		while (this->pollEvent(event))
			if (event.type == sf::Event::Closed)
				this->close();
	}

	float Screen::measureText(const sf::Font *font, unsigned characterSize, const std::string &txt)
	{
		float size = 0;

		if (!font)
			return 0;
		// The cast keeps bytes above 127 in range: where char is signed, 0xE9 would otherwise be
		// -23 and turn into a huge code point.
		for (char c : txt)
			size += font->getGlyph(static_cast<unsigned char>(c), characterSize, false).advance;
		return size;
	}

	// For x 10, a box of 100 and a text of 40, centring gives 40 and right alignment 70. A text
	// wider than its box starts left of x in both cases.
	float Screen::alignedX(float x, float boxWidth, float textWidth, TextAlign align)
	{
		switch (align) {
		case ALIGN_CENTER:
			return x + (boxWidth - textWidth) * 0.5f;
		case ALIGN_RIGHT:
			return x + (boxWidth - textWidth);
		default:
			return x;
		}
	}
}
