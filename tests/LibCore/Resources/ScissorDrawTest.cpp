#include <functional>
#include <vector>
#include <gtest/gtest.h>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include "LibCore/Resources/ScissorDraw.hpp"
#include "GraphicsDriver.hpp"

namespace ScissorDraw = Emberlattice::ScissorDraw;

namespace
{
	const sf::Color under{10, 20, 30};

	/// A 40 x 30 texture of pixels all different, half transparent in its right half.
	sf::Texture pattern()
	{
		sf::Image image;
		sf::Texture texture;

		image.create(40, 30);
		for (unsigned y = 0; y < 30; y++)
			for (unsigned x = 0; x < 40; x++)
				image.setPixel(x, y, sf::Color(static_cast<sf::Uint8>(x * 6), static_cast<sf::Uint8>(y * 8), static_cast<sf::Uint8>(x * y), x < 20 ? 255 : 128));
		EXPECT_TRUE(texture.loadFromImage(image));
		return texture;
	}

	/// The target's picture after draw, on a cleared target whose view maps (0, 0, 100, 60) on its 130 x 70.
	sf::Image picture(sf::RenderTexture &target, const std::function<void ()> &draw)
	{
		target.setView(sf::View(sf::FloatRect(0, 0, 100, 60)));
		target.clear(under);
		draw();
		target.display();
		return target.getTexture().copyToImage();
	}
}

TEST(ScissorDraw, PixelsAreThoseWhoseCentresLieInTheRectangleInWindowCoordinates)
{
	sf::RenderTexture target;

	TestUtils::keepGraphicsDriverLoaded();
	ASSERT_TRUE(target.create(100, 50));
	target.setView(sf::View(sf::FloatRect(0, 0, 100, 50)));
	// Rows counted from the bottom, as OpenGL counts them.
	EXPECT_EQ(ScissorDraw::pixels(target, {10, 5, 20, 10}), sf::IntRect(10, 35, 20, 10));
	EXPECT_EQ(ScissorDraw::pixels(target, {10.4f, 5, 0.2f, 10}), sf::IntRect(10, 35, 1, 10));
	EXPECT_EQ(ScissorDraw::pixels(target, {10.6f, 5, 0.3f, 10}), sf::IntRect());
	EXPECT_EQ(ScissorDraw::pixels(target, {10.6f, 5, 1, 10}), sf::IntRect(11, 35, 1, 10));
	// Two rectangles that share an edge share the pixel boundary: no pixel is in both, none is lost.
	target.setView(sf::View(sf::FloatRect(0, 0, 77, 33)));

	auto a = ScissorDraw::pixels(target, {0, 0, 31.3f, 33});
	auto b = ScissorDraw::pixels(target, {31.3f, 0, 77 - 31.3f, 33});

	EXPECT_EQ(a.left + a.width, b.left);
	EXPECT_EQ(a.left, 0);
	EXPECT_EQ(b.left + b.width, 100);
}

// A scaled, half transparent sprite drawn over disjoint regions: inside them the pixels are those of
// one whole draw, outside them the target keeps its colour.
TEST(ScissorDraw, RegionsGetTheWholeDrawsPixelsAndNothingElseChanges)
{
	sf::RenderTexture target;
	auto texture = pattern();
	sf::Sprite sprite(texture);

	TestUtils::keepGraphicsDriverLoaded();
	ASSERT_TRUE(target.create(130, 70));
	sprite.setPosition(13.25f, 7.5f);
	sprite.setScale(1.7f, 1.3f);

	const std::vector<sf::FloatRect> regions{{0, 0, 30, 25}, {30, 0, 20, 10}, {55, 30, 45, 30}};
	auto whole = picture(target, [&] { target.draw(sprite); });
	auto cut = picture(target, [&] { ScissorDraw::draw(target, sprite, regions); });
	auto none = picture(target, [&] { ScissorDraw::draw(target, sprite, {}); });
	auto view = sf::View(sf::FloatRect(0, 0, 100, 60));
	unsigned inside = 0;

	target.setView(view);
	for (unsigned y = 0; y < 70; y++)
		for (unsigned x = 0; x < 130; x++) {
			sf::Vector2f point = target.mapPixelToCoords({static_cast<int>(x), static_cast<int>(y)}) + sf::Vector2f(0.5f * 100 / 130, 0.5f * 60 / 70);
			bool in = false;

			for (auto &r : regions)
				in |= r.contains(point);
			inside += in && whole.getPixel(x, y) != under;
			ASSERT_EQ(cut.getPixel(x, y), in ? whole.getPixel(x, y) : under) << x << ", " << y;
			ASSERT_EQ(none.getPixel(x, y), under);
		}
	EXPECT_GT(inside, 500U) << "the regions hold the sprite";
}

TEST(ScissorDraw, ClearsOnlyTheRegionsAndLeavesTheScissorTestOff)
{
	sf::RenderTexture target;
	auto texture = pattern();
	sf::Sprite sprite(texture);

	TestUtils::keepGraphicsDriverLoaded();
	ASSERT_TRUE(target.create(130, 70));
	sprite.setScale(2.5f, 2);

	auto drawn = picture(target, [&] { target.draw(sprite); });
	auto cleared = picture(target, [&] {
		target.draw(sprite);
		ScissorDraw::clear(target, {{0, 0, 20, 60}}, sf::Color::Transparent);
		ScissorDraw::prepare(target, sprite);
		// Drawn whole again after the clear: the scissor test no longer cuts it.
		sf::Sprite again(texture);

		again.setPosition(50, 0);
		target.draw(again);
	});

	for (unsigned y = 0; y < 70; y++) {
		EXPECT_EQ(cleared.getPixel(10, y), sf::Color::Transparent) << y;
		EXPECT_EQ(cleared.getPixel(40, y), drawn.getPixel(40, y)) << y;
	}
	EXPECT_NE(cleared.getPixel(70, 10), drawn.getPixel(70, 10)) << "the last sprite is drawn whole";
}
