/*
 * Checks how Screen lays out text, opens and copies its window, and draws with the style set on
 * it. The layout tests call static functions and need no window, while the window tests first keep
 * the graphics driver loaded and create a context, then open a Screen. Drawing is judged by
 * capturing the window and reading single pixels or small areas, so the coordinates in the checks
 * follow from those in the draw calls. The last test uses SFML's own rectangle as the reference
 * picture.
 */
#include <gtest/gtest.h>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Texture.hpp>
#include "LibCore/ContextFixture.hpp"
#include "LibCore/Resources/Screen.hpp"

using Emberlattice::Screen;

namespace
{
	sf::Font loadFont()
	{
		sf::Font font;

		// The path is relative, so the test must run from a directory that holds assets. A failed
		// load is recorded but does not stop the caller.
		EXPECT_TRUE(font.loadFromFile("assets/fonts/game.ttf"));
		return font;
	}

	/// Whether any pixel of the area has the colour.
	bool anyPixel(const sf::Image &image, sf::IntRect area, sf::Color color)
	{
		// The right and bottom edges are excluded, and the area must lie inside the image because
		// getPixel does not check its range. The match is exact, so a smoothed glyph edge does not
		// count.
		for (int y = area.top; y < area.top + area.height; y++)
			for (int x = area.left; x < area.left + area.width; x++)
				if (image.getPixel(x, y) == color)
					return true;
		return false;
	}
}

TEST(ScreenLayout, AlignmentInABox)
{
	struct Case { Screen::TextAlign align; float box; float text; float x; };
	// The last number is the offset from the box's left edge. Centred text of 40 in 100 starts at
	// (100 - 40) / 2 = 30; text of 140 overflows evenly, at -20. The value 3 is expected to act
	// like left.
	std::vector<Case> cases = {
		{Screen::ALIGN_CENTER, 100, 40, 30},
		{Screen::ALIGN_RIGHT, 100, 40, 60},
		{Screen::ALIGN_LEFT, 100, 40, 0},
		{Screen::ALIGN_CENTER, 100, 140, -20},
		{Screen::ALIGN_RIGHT, 100, 140, -40},
		{static_cast<Screen::TextAlign>(3), 100, 40, 0},
	};

	for (auto &c : cases)
		EXPECT_FLOAT_EQ(Screen::alignedX(10, c.box, c.text, c.align), 10 + c.x) << c.align << " " << c.text;
}

TEST(ScreenLayout, TextMeasuresItsGlyphAdvances)
{
	sf::Font font = loadFont();
	float w = font.getGlyph('W', 30, false).advance;
	float e = font.getGlyph(0xE9, 30, false).advance;

	// With a zero advance the comparisons below would hold without measuring anything.
	ASSERT_GT(w, 0);
	EXPECT_FLOAT_EQ(Screen::measureText(&font, 30, ""), 0);
	EXPECT_FLOAT_EQ(Screen::measureText(&font, 30, "WW"), 2 * w);
	// Bytes are character codes 0 to 255: "\xe9" is é.
	EXPECT_FLOAT_EQ(Screen::measureText(&font, 30, "W\xe9"), w + e);
	EXPECT_GT(Screen::measureText(&font, 60, "W"), w);
	EXPECT_FLOAT_EQ(Screen::measureText(nullptr, 30, "WW"), 0);
}

TEST(ScreenWindow, OpensAtTheDesktopSizeAndLogs)
{
	TestUtils::keepGraphicsDriverLoaded();
	TestUtils::Context context;
	auto desktop = sf::VideoMode::getDesktopMode();

	{
		Screen screen("Test window");

		EXPECT_EQ(screen.getSize(), sf::Vector2u(desktop.width, desktop.height - 40));
		EXPECT_EQ(screen.getPosition(), sf::Vector2i(0, 0));
		EXPECT_EQ(screen.getTitle(), "Test window");
		// Away from both the corner and the centre where a new window would open.
		screen.setPosition({37, 51});
		// If the window had not moved, the copy's position below would prove nothing, so the test
		// stops here.
		ASSERT_EQ(screen.getPosition(), sf::Vector2i(37, 51));

		Screen copy(screen);

		EXPECT_EQ(copy.getSize(), screen.getSize());
		EXPECT_EQ(copy.getPosition(), sf::Vector2i(37, 51));
		EXPECT_EQ(copy.getTitle(), "Test window");
		screen.setTitle("Renamed");
		EXPECT_EQ(screen.getTitle(), "Renamed");
	}

	// Both screens have left their block by now, so their destruction is already in the log.
	auto lines = context.finish();

	// The copy was made before the rename and opened under the old title, which gives two openings
	// but one destruction per title.
	EXPECT_EQ(TestUtils::countLines(lines, "[INFO]: Opening game window \"Test window\""), 2);
	EXPECT_EQ(TestUtils::countLines(lines, "[INFO]: Destroying game window \"Test window\""), 1);
	EXPECT_EQ(TestUtils::countLines(lines, "[INFO]: Destroying game window \"Renamed\""), 1);
}

TEST(ScreenWindow, DrawsWithThePersistentStyle)
{
	TestUtils::keepGraphicsDriverLoaded();
	TestUtils::Context context;
	sf::Font font = loadFont();
	Screen screen("Drawing");
	sf::Image yellow;
	sf::Texture square;
	sf::Sprite sprite;

	yellow.create(4, 4, sf::Color::Yellow);
	square.loadFromImage(yellow);
	sprite.setTexture(square);
	screen.setFont(font);
	screen.textSize(40);
	screen.clear(sf::Color::Black);
	screen.fillColor(sf::Color::Red);
	screen.borderColor(2, sf::Color::Green);
	screen.displayElement(sf::IntRect(10, 10, 20, 20), sf::Color::Blue);
	// The border stays set until changed; left at 2, it would put green around the red texts.
	screen.borderColor(0, sf::Color::Transparent);
	// The rectangle's own colour does not change the text's red.
	screen.displayElement("W", sf::Vector2f(100, 0), 0, Screen::ALIGN_LEFT);
	screen.displayElement("W", sf::Vector2f(200, 0), 200, Screen::ALIGN_RIGHT);
	// The outline applies to texts as well.
	screen.fillColor(sf::Color::White);
	screen.borderColor(2, sf::Color::Green);
	screen.displayElement("W", sf::Vector2f(500, 0), 0, Screen::ALIGN_LEFT);
	screen.borderColor(0, sf::Color::Transparent);
	screen.displayElement(square, sf::Vector2f(50, 50));
	screen.displayElement(sprite, sf::Vector2f(60, 50));
	EXPECT_EQ(sprite.getPosition(), sf::Vector2f(60, 50));

	auto image = TestUtils::capture(screen);
	// The right-aligned text should span 400 - width to 400. With a width of 38 it starts at 362,
	// and the empty area checked before it ends at 361.
	float width = screen.getTextSize("W");

	EXPECT_EQ(image.getPixel(20, 20), sf::Color::Blue);
	// The border lies outside the rectangle: with its left edge at 10 and a thickness of 2,
	// columns 8 and 9 are green and 7 is background.
	EXPECT_EQ(image.getPixel(9, 20), sf::Color::Green);
	EXPECT_EQ(image.getPixel(7, 20), sf::Color::Black);
	EXPECT_TRUE(anyPixel(image, sf::IntRect(100, 0, 40, 60), sf::Color::Red));
	// Right-aligned: the glyph sits at the end of the box.
	EXPECT_FALSE(anyPixel(image, sf::IntRect(200, 0, static_cast<int>(200 - width - 1), 60), sf::Color::Red));
	EXPECT_TRUE(anyPixel(image, sf::IntRect(static_cast<int>(400 - width), 0, static_cast<int>(width), 60), sf::Color::Red));
	EXPECT_FALSE(anyPixel(image, sf::IntRect(100, 0, 300, 60), sf::Color::Green));
	EXPECT_TRUE(anyPixel(image, sf::IntRect(495, 0, 50, 60), sf::Color::Green));
	EXPECT_TRUE(anyPixel(image, sf::IntRect(495, 0, 50, 60), sf::Color::White));
	EXPECT_EQ(image.getPixel(51, 51), sf::Color::Yellow);
	EXPECT_EQ(image.getPixel(61, 53), sf::Color::Yellow);
	EXPECT_EQ(image.getPixel(65, 51), sf::Color::Black);
}

// A rectangle of transparent fill draws its outline only; the pixels are those of drawing the whole
// shape, in views that scale the window unevenly, for outlines outside and inside the rectangle.
TEST(ScreenWindow, ATransparentRectangleGivesThePixelsOfItsWholeShape)
{
	TestUtils::keepGraphicsDriverLoaded();
	TestUtils::Context context;
	Screen screen("Frames");
	const struct {
		sf::FloatRect view;
		sf::IntRect rect;
		float thickness;
	} cases[] = {
		{{-50, -600, 1100, 700}, {0, 0, 1000, -1000}, 2},
		{{0, 0, 1680, 960}, {100, 50, 301, 203}, 3},
		{{0, 0, 333, 222}, {10, 20, 100, 60}, -4},
		{{0, 0, 333, 222}, {10, 20, 6, 6}, 3},
		{{0, 0, 333, 222}, {10, 20, 100, 60}, 0},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.thickness);
		screen.setView(sf::View(c.view));

		sf::RectangleShape whole({static_cast<float>(c.rect.width), static_cast<float>(c.rect.height)});

		whole.setPosition(static_cast<float>(c.rect.left), static_cast<float>(c.rect.top));
		whole.setFillColor(sf::Color::Transparent);
		whole.setOutlineThickness(c.thickness);
		// The colour is translucent, so any pixel the outline covered twice, such as at a corner,
		// would blend twice and differ from the reference.
		whole.setOutlineColor(sf::Color(250, 240, 10, 200));
		screen.clear(sf::Color(30, 60, 90));
		screen.draw(whole);

		auto expected = TestUtils::capture(screen);

		screen.clear(sf::Color(30, 60, 90));
		screen.borderColor(c.thickness, sf::Color(250, 240, 10, 200));
		screen.displayElement(c.rect, sf::Color::Transparent);
		screen.borderColor(0, sf::Color::Transparent);

		auto drawn = TestUtils::capture(screen);
		unsigned outline = 0;

		for (unsigned y = 0; y < drawn.getSize().y; y++)
			for (unsigned x = 0; x < drawn.getSize().x; x++) {
				ASSERT_EQ(drawn.getPixel(x, y), expected.getPixel(x, y)) << x << ", " << y;
				// Counting changed pixels keeps two blank pictures from passing as equal; only the
				// thickness of 0 may leave the background untouched.
				outline += drawn.getPixel(x, y) != sf::Color(30, 60, 90);
			}
		EXPECT_EQ(outline > 0, c.thickness != 0);
	}
}
