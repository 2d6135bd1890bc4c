/*
 * Checks how boxes, hit stop bars, sprites and platforms are turned into things to draw. The first
 * tests call the drawing functions with plain values and compare colours, corners and transforms,
 * so they need no window. The later ones open a screen through the fixture, render an object and
 * read pixels back from a capture. Screen y grows downwards, so positions appear negated
 * throughout.
 */
#include <cmath>
#include <memory>
#include <optional>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Objects/ObjectDrawing.hpp"
#include "LibCore/Resources/Screen.hpp"
#include "PlatformFile.hpp"
#include "TestBattleManager.hpp"
#include "TestObject.hpp"

using Emberlattice::Box;
using Emberlattice::FrameData;
using Emberlattice::Rectangle;
using Emberlattice::Vector2f;
namespace Drawing = Emberlattice::ObjectDrawing;

namespace
{
	Rectangle square(float left, float top, float size)
	{
		return {{left, top}, {left, top + size}, {left + size, top + size}, {left + size, top}};
	}

	/// A frame drawn 60 x 80 from a 30 x 40 texture rectangle, offset by (5, 7).
	FrameData spriteFrame()
	{
		FrameData frame;

		frame.size = {60, 80};
		frame.offset = {5, 7};
		frame.textureBounds = {{10, 20}, {30, 40}};
		return frame;
	}
}

TEST(ObjectDrawing, FillAlpha)
{
	// The fill's alpha is the outline colour's own alpha scaled down and cut to a whole number:
	// 255 gives 48, and 100 gives 100 * 48 / 255 = 18.8, so 18.
	struct Case { sf::Color color; sf::Uint8 alpha; };
	for (auto c : std::vector<Case>{
		{sf::Color::Red, 48},
		{sf::Color(10, 20, 30, 100), 18},
		{sf::Color(10, 20, 30, 0), 0},
	}) {
		auto fill = Drawing::fillColor(c.color);

		// The unary plus turns the 8-bit alpha into an int, so a failure prints a number and not a
		// character.
		EXPECT_EQ(fill, sf::Color(c.color.r, c.color.g, c.color.b, c.alpha)) << +c.color.a;
	}

	auto box = square(1, 2, 3);
	auto quad = Drawing::fillQuad(box, sf::Color::Green);
	auto line = Drawing::outline(box, sf::Color::Green);

	EXPECT_EQ(quad[0].position, sf::Vector2f(1, 2));
	EXPECT_EQ(quad[2].position, sf::Vector2f(4, 5));
	EXPECT_EQ(quad[3].color, sf::Color(0, 255, 0, 48));
	// The outline closes on its first corner, in the full colour.
	EXPECT_EQ(line[4].position, line[0].position);
	EXPECT_EQ(line[1].position, sf::Vector2f(1, 5));
	EXPECT_EQ(line[2].color, sf::Color::Green);
}

TEST(ObjectDrawing, BoxViewOrderAndColours)
{
	std::vector<Rectangle> hurt = {square(0, 0, 1), square(1, 1, 1)};
	std::vector<Rectangle> hit = {square(2, 2, 1)};
	Vector2f position{100, 50};
	// Entries come in drawing order: hurt boxes, hit boxes, the collision box, then a marker for
	// the position.
	auto view = Drawing::boxView(hurt, hit, Box{{-10, -20}, {20, 20}}, position);

	ASSERT_EQ(view.size(), 5U);
	EXPECT_EQ(view[0].box, hurt[0]);
	EXPECT_EQ(view[0].color, sf::Color::Green);
	EXPECT_EQ(view[1].box, hurt[1]);
	EXPECT_EQ(view[2].box, hit[0]);
	EXPECT_EQ(view[2].color, sf::Color::Red);
	// The collision box is moved by the position with y negated: -10 + 100 = 90 and -20 - 50 =
	// -70.
	EXPECT_EQ(view[3].box, (Rectangle{{90, -70}, {90, -50}, {110, -50}, {110, -70}}));
	EXPECT_EQ(view[3].color, sf::Color::Yellow);
	// The marker is 9 units square and centred on (100, -50), hence the half units.
	EXPECT_EQ(view[4].box, (Rectangle{{95.5f, -54.5f}, {95.5f, -45.5f}, {104.5f, -45.5f}, {104.5f, -54.5f}}));
	EXPECT_EQ(view[4].color, sf::Color::Black);

	// With no boxes at all the position marker remains.
	auto bare = Drawing::boxView({}, {}, std::nullopt, position);

	ASSERT_EQ(bare.size(), 1U);
	EXPECT_EQ(bare[0].color, sf::Color::Black);
}

TEST(ObjectDrawing, HitStopBarAndHurtMarker)
{
	EXPECT_FALSE(Drawing::hitStopBar({300, 40}, 5, true).has_value());
	// Ten units wide, centred on x.
	EXPECT_EQ(Drawing::hitStopBar({300, 40}, 5, false), sf::IntRect(295, -30, 10, 10));
	// A hit stop of 0 still yields a bar, of zero width. Fractions are dropped toward zero: 300.7
	// becomes 300, and -40.2 + 10 = -30.2 becomes -30.
	EXPECT_EQ(Drawing::hitStopBar({300.7f, 40.2f}, 0, false), sf::IntRect(300, -30, 0, 10));
	EXPECT_EQ(Drawing::hurtMarkerCorner(spriteFrame(), {200, 100}), (Vector2f{199, -148}));
}

TEST(ObjectDrawing, SpriteTransformByFacing)
{
	auto frame = spriteFrame();
	auto right = Drawing::placeSprite(frame, {200, 100}, 1, true);
	auto left = Drawing::placeSprite(frame, {200, 100}, -1, false);

	// The centre is x 200 + 5, and y -100 - 7 - 80 / 2 = -147. Facing left turns the x offset
	// around, giving 195.
	EXPECT_EQ(right.center, (Vector2f{205, -147}));
	EXPECT_EQ(right.scale, (Vector2f{2, 2}));
	EXPECT_EQ(left.center, (Vector2f{195, -147}));
	// The size over the texture bounds gives 60 / 30 = 2; a negative x scale flips the sprite.
	EXPECT_EQ(left.scale, (Vector2f{-2, 2}));
	EXPECT_TRUE(Drawing::drawsSprite(left));

	auto transform = Drawing::spriteTransform(frame, left, 0.5f);

	// The origin is the middle of the 30 x 40 texture rectangle in unscaled pixels, so the sprite
	// turns and flips about its centre.
	EXPECT_EQ(transform.origin, (Vector2f{15, 20}));
	EXPECT_EQ(transform.degrees, static_cast<float>(90.0 / 3.141592653589793));
	EXPECT_EQ(transform.position, left.center);
	EXPECT_EQ(transform.scale, left.scale);
	EXPECT_EQ(transform.textureRect, sf::IntRect(10, 20, 30, 40));
}

TEST(ObjectDrawing, EmptyTextureBoundsDrawNoSprite)
{
	// A zero on either axis would divide by zero when scaling. The scale must become zero on both
	// axes, even if only one is empty, and the centre must stay finite.
	for (auto bounds : {Box{{0, 0}, {0, 40}}, Box{{0, 0}, {30, 0}}, Box{}}) {
		auto frame = spriteFrame();

		frame.textureBounds = bounds;

		auto placement = Drawing::placeSprite(frame, {200, 100}, -1, false);

		EXPECT_FALSE(Drawing::drawsSprite(placement)) << bounds.size.x << " x " << bounds.size.y;
		EXPECT_EQ(placement.scale, (Vector2f{0, 0}));
		EXPECT_TRUE(std::isfinite(placement.center.x) && std::isfinite(placement.center.y));
	}
}

namespace
{
	class ObjectDrawingWindow : public TestUtils::BattleFixture {
	protected:
		void SetUp() override
		{
			// The base set-up runs first because the next line already dereferences game.
			TestUtils::BattleFixture::SetUp();
			Emberlattice::game->screen = std::make_unique<Emberlattice::Screen>("Object drawing");
		}
	};
}

TEST_F(ObjectDrawingWindow, ShownBoxesReachTheScreen)
{
	TestUtils::TestObject object;
	auto frames = TestUtils::framesOf({1});
	auto &screen = *Emberlattice::game->screen;

	// No texture: its bounds are empty, so only the boxes are drawn.
	frames[0].hurtBoxes = {Box{{0, 0}, {40, 40}}};
	object.play(0, frames);
	object.face(true);
	object._position = {100, -100};
	object._computeFrameDataCache();
	object.showBoxes = true;
	screen.clear(sf::Color::Black);
	object.render();

	auto image = TestUtils::capture(screen);

	// The hurt box spans 100 to 140 on both axes: a translucent green fill on black.
	for (auto pixel : {image.getPixel(120, 120), image.getPixel(130, 135)}) {
		EXPECT_EQ(pixel.r, 0);
		// Alpha 48 of full green over black gives about 48; the margin allows for rounding while
		// blending.
		EXPECT_NEAR(pixel.g, 48, 2);
		EXPECT_EQ(pixel.b, 0);
	}
	EXPECT_EQ(image.getPixel(150, 120), sf::Color::Black);

	bool edge = false;

	// An edge exactly on a pixel boundary may be drawn in a neighbouring column, so a few are
	// searched. Row 125 lies below the position marker, which ends at 104.5.
	for (unsigned x = 98; x <= 102; x++)
		edge |= image.getPixel(x, 125) == sf::Color::Green;
	EXPECT_TRUE(edge) << "no solid outline on the left edge";

	// Hidden boxes draw nothing.
	object.showBoxes = false;
	screen.clear(sf::Color::Black);
	object.render();
	EXPECT_EQ(TestUtils::capture(screen).getPixel(120, 120), sf::Color::Black);
}

TEST_F(ObjectDrawingWindow, PlatformsShowTheirSurfaceOrTheirTimer)
{
	auto &screen = *Emberlattice::game->screen;
	sf::Font font;
	auto platform = TestUtils::makePlatform(this->context.dir, 120, 10, 30, {300, -200});
	TestUtils::TestObject attacker;
	FrameData attack;

	// The path is relative, so the test depends on its working directory and stops here if the
	// font cannot be loaded.
	ASSERT_TRUE(font.loadFromFile("assets/fonts/game.ttf"));
	screen.setFont(font);
	platform->_computeFrameDataCache();
	platform->showBoxes = true;
	screen.clear(sf::Color::Black);
	platform->render();

	// Intact: a white line 2 pixels high and 120 wide from x 240, at y 199.
	auto image = TestUtils::capture(screen);

	for (unsigned x : {240U, 250U, 359U})
		for (unsigned y : {199U, 200U})
			EXPECT_EQ(image.getPixel(x, y), sf::Color::White) << x << ", " << y;
	EXPECT_EQ(image.getPixel(250, 201), sf::Color::Black);
	EXPECT_EQ(image.getPixel(360, 199), sf::Color::Black);

	// Broken: the ticks left, in red, in a 400-pixel field from x 100 with its top at y 200; no line.
	attack.damage = 10;
	// The damage equals the 10 given to makePlatform and breaks the platform. No update follows,
	// so the timer has not yet counted down.
	platform->getHit(attacker, &attack);
	screen.clear(sf::Color::Black);
	platform->render();
	image = TestUtils::capture(screen);

	// Only fully red pixels count, since smoothed glyph edges blend with the background; the
	// threshold avoids relying on exact glyph shapes.
	unsigned red = 0;

	for (unsigned y = 195; y < 240; y++)
		for (unsigned x = 100; x < 500; x++)
			red += image.getPixel(x, y) == sf::Color::Red;
	EXPECT_GT(red, 20U);
	EXPECT_EQ(image.getPixel(250, 199), sf::Color::Black);
}
