/*
 * Checks how a fighter is drawn, first through the pure functions of CharacterDrawing and then
 * through rendered pixels. The early tests feed plain numbers to the functions that pick an
 * effect, a tint, a strip frame, a quad and the stun bars. The later ones use a fixture that
 * builds a fighter with a white sprite and generated strips, renders it to the game screen and
 * reads the image back. There the animation counter carries over from one draw to the next, so the
 * number of draws before a check matters. The last test calls the HUD hooks on a separate render
 * target.
 */
#include <algorithm>
#include <array>
#include <optional>
#include <vector>
#include <gtest/gtest.h>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include "LibCore/Objects/CharacterDrawing.hpp"
#include "LibCore/Resources/Battle/HUDCanvas.hpp"
#include "LibCore/Resources/Screen.hpp"
#include "CharacterFolder.hpp"
#include "TestBattleManager.hpp"

using namespace Emberlattice;
namespace Drawing = Emberlattice::CharacterDrawing;
using Drawing::Element;

// The timers go in as neutral, spirit, matter, void, and the first non-zero one wins however long
// the others still run: 0, 5, 3, 0 gives spirit. With none running the tint is white, which leaves
// the sprite's colours unchanged.
TEST(CharacterDrawing, TintOfTheFirstRunningEffect)
{
	struct Case {
		std::array<uint32_t, 4> timers;
		std::optional<Element> effect;
		sf::Color tint;
	};
	const Case cases[] = {
		{{0, 0, 0, 0}, std::nullopt, sf::Color::White},
		{{0, 5, 3, 0}, Element::SPIRIT, {51, 204, 204, 255}},
		{{1, 5, 3, 7}, Element::NEUTRAL, {160, 160, 160, 255}},
		{{0, 0, 3, 7}, Element::MATTER, {187, 94, 0, 255}},
		{{0, 0, 0, 1}, Element::VOID, {128, 0, 128, 255}},
	};

	for (auto &c : cases) {
		auto effect = Drawing::runningEffect(c.timers[0], c.timers[1], c.timers[2], c.timers[3]);

		EXPECT_EQ(effect, c.effect) << c.timers[0] << c.timers[1] << c.timers[2] << c.timers[3];
		EXPECT_EQ(Drawing::tint(effect), c.tint);
	}
}

// Installs have no neutral element, so the three timers are spirit, matter, void, with the same
// first-wins rule: 0, 3, 7 gives matter although void has longer left.
TEST(CharacterDrawing, FirstRunningInstall)
{
	struct Case {
		std::array<uint32_t, 3> timers;
		std::optional<Element> install;
	};
	const Case cases[] = {
		{{0, 0, 0}, std::nullopt},
		{{5, 0, 7}, Element::SPIRIT},
		{{0, 3, 7}, Element::MATTER},
		{{0, 0, 2}, Element::VOID},
	};

	for (auto &c : cases)
		EXPECT_EQ(Drawing::runningInstall(c.timers[0], c.timers[1], c.timers[2]), c.install) << c.timers[0] << c.timers[1] << c.timers[2];
}

TEST(CharacterDrawing, StripFrameByCounterWithItsWrap)
{
	struct Case {
		uint32_t counter;
		uint32_t width;
		std::optional<uint32_t> left;
	};
	// A frame is 40 pixels wide and lasts four ticks, so the left edge is 40 x (counter / 4)
	// modulo the width. Counter 12 on an 80 wide strip gives 120 % 80 = 40. For the largest
	// counter the product wraps to 4294967256, and that modulo 200 is 56.
	const Case cases[] = {
		{0, 200, 0}, {3, 200, 0}, {4, 200, 40}, {7, 200, 40}, {8, 200, 80}, {19, 200, 160},
		// Five frames: the sixth shows the first again.
		{20, 200, 0}, {23, 200, 0}, {24, 200, 40},
		// A narrower strip wraps sooner.
		{8, 80, 0}, {12, 80, 40},
		// 40 x (counter / 4) wraps in 32 bits before the modulo.
		{0xFFFFFFFFu, 200, 56},
		// A strip that failed to load has no frame at all.
		{0, 0, std::nullopt}, {9, 0, std::nullopt},
	};

	for (auto &c : cases)
		EXPECT_EQ(Drawing::stripLeft(c.counter, c.width), c.left) << c.counter << " on " << c.width;
}

TEST(CharacterDrawing, EffectStretchedToTheFrame)
{
	struct Case {
		Vector2u frame;
		Vector2u texture;
		uint32_t counter;
		std::optional<Drawing::EffectSprite> sprite;
	};
	// The horizontal scale divides by the 40 pixel frame, the vertical one by the texture's
	// height: 100 / 40 = 2.5 and 30 / 60 = 0.5. The origin is half of those same sizes. A zero in
	// either texture dimension yields no sprite, as it could not be divided by.
	const Case cases[] = {
		{{64, 128}, {200, 40}, 5, Drawing::EffectSprite{{1.6f, 3.2f}, {20, 20}, {40, 0, 40, 40}}},
		{{100, 30}, {80, 60}, 9, Drawing::EffectSprite{{2.5f, 0.5f}, {20, 30}, {0, 0, 40, 40}}},
		{{64, 128}, {0, 0}, 5, std::nullopt},
		{{64, 128}, {80, 0}, 5, std::nullopt},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.texture.x);
		auto sprite = Drawing::effectSprite(c.frame, c.texture, c.counter);

		ASSERT_EQ(sprite.has_value(), c.sprite.has_value());
		// Past the assertion both optionals agree, so this one check guards the dereference of
		// each of them.
		if (!sprite)
			continue;
		EXPECT_FLOAT_EQ(sprite->scale.x, c.sprite->scale.x);
		EXPECT_FLOAT_EQ(sprite->scale.y, c.sprite->scale.y);
		EXPECT_EQ(sprite->origin, c.sprite->origin);
		EXPECT_EQ(sprite->textureRect, c.sprite->textureRect);
	}
}

TEST(CharacterDrawing, InstallQuadFollowsTheBoxCorners)
{
	// A rotated box: the strip frame follows its corners, not its bounds.
	Rectangle box{{10, 0}, {0, 10}, {10, 20}, {20, 10}};
	// The second argument is the frame's left edge in the strip. Corners pair with the frame's top
	// left, top right, bottom right and bottom left in that order, so reordering the box's points
	// would turn or mirror the picture.
	auto quad = Drawing::installQuad(box, 80);
	const std::array<sf::Vector2f, 4> positions = {sf::Vector2f{10, 0}, {0, 10}, {10, 20}, {20, 10}};
	const std::array<sf::Vector2f, 4> texture = {sf::Vector2f{80, 0}, {120, 0}, {120, 40}, {80, 40}};

	for (size_t k = 0; k < 4; k++) {
		EXPECT_EQ(quad[k].position, positions[k]) << k;
		EXPECT_EQ(quad[k].texCoords, texture[k]) << k;
		EXPECT_EQ(quad[k].color, sf::Color::White) << k;
	}
}

TEST(CharacterDrawing, StunAndHitStopBars)
{
	const sf::Color orange{255, 128, 0, 255};
	struct Case {
		Vector2f position;
		uint32_t blockStun;
		uint8_t hitStop;
		bool blocking;
		bool grounded;
		sf::IntRect stun;
		sf::Color stunColor;
		sf::IntRect hitStopBar;
	};
	// Each bar is centred with an integer half: stun 7 starts at 500 - 3 = 497. The hit stop bar
	// is two pixels wide per tick and sits 15 lower, but only when there is stun; with none it
	// takes the upper place. Blocking gives white before the stance is looked at, otherwise red
	// means grounded and orange airborne.
	const Case cases[] = {
		{{500, 0}, 7, 3, false, true, {497, 10, 7, 10}, sf::Color::Red, {497, 25, 6, 10}},
		{{500, 0}, 7, 3, true, true, {497, 10, 7, 10}, sf::Color::White, {497, 25, 6, 10}},
		{{300, 120}, 0, 0, false, false, {300, -110, 0, 10}, orange, {300, -110, 0, 10}},
		{{300, 120}, 4, 0, true, false, {298, -110, 4, 10}, sf::Color::White, {300, -95, 0, 10}},
		// Truncated toward zero, not floored.
		{{100.7f, 50.5f}, 5, 2, false, false, {98, -40, 5, 10}, orange, {98, -25, 4, 10}},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(testing::Message() << c.position.x << ", " << c.position.y);
		auto bars = Drawing::stunBars(c.position, c.blockStun, c.hitStop, c.blocking, c.grounded);

		EXPECT_EQ(bars[0].rect, c.stun);
		EXPECT_EQ(bars[0].color, c.stunColor);
		EXPECT_EQ(bars[1].rect, c.hitStopBar);
		EXPECT_EQ(bars[1].color, sf::Color::Cyan);
	}
}

namespace
{
	// The using-declarations widen access to the character's members, so tests can set timers and
	// counters directly instead of playing out the moves that would start them.
	class DrawnFighter : public TestUtils::CharacterProbe {
	public:
		using CharacterProbe::CharacterProbe;
		using Character::_effectAnimCtr;
		using Character::_neutralEffectTimer;
		using Character::_spiritEffectTimer;
		using Character::_matterEffectTimer;
		using Character::_voidEffectTimer;
		using Character::_spiritInstallTimer;
		using Character::_voidInstallTimer;
		using Character::_blockStun;
		using Character::_text;
		using Character::_text2;
		using Character::_getModifiedHitBoxes;
	};

	/// Each element's strip: two 40 x 40 frames whose left halves are opaque in the element's two
	/// colours and whose right halves are clear, so the tinted sprite shows through.
	const std::array<std::array<sf::Color, 2>, 4> stripColours = {{
		{sf::Color(255, 0, 0), sf::Color(128, 0, 0)},
		{sf::Color(0, 255, 0), sf::Color(0, 128, 0)},
		{sf::Color(0, 0, 255), sf::Color(0, 0, 128)},
		{sf::Color(255, 255, 0), sf::Color(128, 128, 0)},
	}};

	// Strips and their colours are indexed neutral, matter, spirit, void, while the timer arrays
	// in the tests run neutral, spirit, matter, void. Index 2 is therefore spirit in stripColours
	// but matter in a timers array.
	class CharacterRenderWindow : public TestUtils::BattleFixture {
	protected:
		std::unique_ptr<DrawnFighter> chr;
		// The sprite spans 160 to 240 and 220 to 300 on screen, centred on (200, 260).
		const Vector2f position{200, -300};

		void SetUp() override
		{
			TestUtils::BattleFixture::SetUp();
			game->screen = std::make_unique<Screen>("Fighter drawing");
			for (size_t e = 0; e < 4; e++) {
				sf::Image strip;

				strip.create(80, 40, sf::Color::Transparent);
				for (unsigned frame = 0; frame < 2; frame++)
					for (unsigned x = 0; x < 20; x++)
						for (unsigned y = 0; y < 40; y++)
							strip.setPixel(frame * 40 + x, y, stripColours[e][frame]);

				// The images go through real files because the texture manager's override maps one
				// path to another. The overrides are set before the fighter is built, an order
				// AMissingStripDrawsNothing repeats when it swaps them.
				auto file = this->context.dir.file("strip" + std::to_string(e) + ".png");

				ASSERT_TRUE(strip.saveToFile(file));
				game->textureMgr.addOverride(TestUtils::effectPaths[e], file);
			}
			this->chr = this->fighter();
		}

		std::unique_ptr<DrawnFighter> fighter()
		{
			sf::Image white;

			white.create(80, 80, sf::Color::White);

			auto file = this->context.dir.file("white.png");

			// A fatal ASSERT can't be used in a function that returns a value, so a failed save is
			// only recorded here and the setup goes on.
			EXPECT_TRUE(white.saveToFile(file));

			auto result = std::make_unique<DrawnFighter>();
			FrameData frame;

			frame.textureHandle = game->textureMgr.load(file);
			frame.textureBounds = {{0, 0}, {80, 80}};
			frame.size = {80, 80};
			// Away from the sprite and the bars.
			frame.hitBoxes = {Box{{200, -200}, {60, 60}}};
			// Action 0 gets a single block with a single frame, enough for the fighter to be
			// rendered.
			result->_moves[0] = {{frame}};
			result->face(true);
			// World height grows upwards and screen height downwards: -300 puts the feet at screen
			// y 300, so the 80 pixel sprite reaches up to 220.
			result->_position = this->position;
			result->_computeFrameDataCache();
			return result;
		}

		// Being const covers only the pointer: the fighter itself changes, since each render
		// advances its animation counter by one.
		sf::Image draw() const
		{
			game->screen->clear(sf::Color::Black);
			this->chr->render();
			return TestUtils::capture(*game->screen);
		}

		/// A pixel of the effect's opaque half and one of the sprite beside it.
		static std::pair<sf::Color, sf::Color> halves(const sf::Image &image)
		{
			// The 40 pixel frame is stretched to 80, so its opaque half covers x 160 to 200 and
			// its clear half 200 to 240. The two samples lie in the middle of each.
			return {image.getPixel(180, 260), image.getPixel(220, 260)};
		}
	};
}

TEST_F(CharacterRenderWindow, TintAndHitEffectOfTheFirstRunningEffect)
{
	struct Case {
		const char *what;
		std::array<uint32_t, 4> timers;
		uint32_t counter;
		sf::Color effect;
		sf::Color sprite;
	};
	// Strip order: neutral, matter, spirit, void.
	const Case cases[] = {
		{"none", {0, 0, 0, 0}, 0, sf::Color::White, sf::Color::White},
		{"spirit over matter", {0, 6, 6, 0}, 0, stripColours[2][0], {51, 204, 204}},
		{"neutral over all", {6, 6, 6, 6}, 0, stripColours[0][0], {160, 160, 160}},
		{"matter's second frame", {0, 0, 6, 6}, 4, stripColours[1][1], {187, 94, 0}},
		{"void wraps to its first frame", {0, 0, 0, 6}, 7, stripColours[3][0], {128, 0, 128}},
	};

	// The counter is advanced before the frame is chosen. A start of 7 therefore draws with 8, and
	// 40 x 2 wraps on the 80 wide strip to the first frame. It also advances when no effect runs.
	for (auto &c : cases) {
		SCOPED_TRACE(c.what);
		this->chr->_neutralEffectTimer = c.timers[0];
		this->chr->_spiritEffectTimer = c.timers[1];
		this->chr->_matterEffectTimer = c.timers[2];
		this->chr->_voidEffectTimer = c.timers[3];
		this->chr->_effectAnimCtr = c.counter;

		auto [effect, sprite] = halves(this->draw());

		EXPECT_EQ(effect, c.effect);
		EXPECT_EQ(sprite, c.sprite);
		EXPECT_EQ(this->chr->_effectAnimCtr, c.counter + 1);
	}
}

TEST_F(CharacterRenderWindow, OnlyTheFirstRunningInstallCoversTheHitBoxes)
{
	auto boxes = this->chr->_getModifiedHitBoxes();

	ASSERT_EQ(boxes.size(), 1U);

	// A quarter into the box from its first corner lies in the strip frame's opaque half.
	auto &box = boxes[0];
	auto at = box.pt1 + (box.pt3 - box.pt1) * 0.25f;
	auto pixel = [&](const sf::Image &image) { return image.getPixel(static_cast<unsigned>(at.x), static_cast<unsigned>(at.y)); };

	// The black pixel first proves that the sprite doesn't reach this spot, so a colour found
	// later can only come from an install.
	EXPECT_EQ(pixel(this->draw()), sf::Color::Black);
	this->chr->_spiritInstallTimer = 10;
	this->chr->_voidInstallTimer = 10;
	EXPECT_EQ(pixel(this->draw()), stripColours[2][0]);
	// With spirit at zero, void's timer, running all along, gets its turn. The counter is set to 4
	// to show the strip's second frame.
	this->chr->_spiritInstallTimer = 0;
	this->chr->_effectAnimCtr = 4;
	EXPECT_EQ(pixel(this->draw()), stripColours[3][1]);
}

TEST_F(CharacterRenderWindow, AMissingStripDrawsNothing)
{
	for (auto effect : TestUtils::effectPaths)
		game->textureMgr.addOverride(effect, this->context.dir.file("absent.png"));
	// The fighter is built anew after the overrides change, replacing the one from the setup,
	// whose strips were present.
	this->chr = this->fighter();
	this->chr->_spiritEffectTimer = 5;
	this->chr->_spiritInstallTimer = 5;

	auto image = this->draw();
	auto [effect, sprite] = halves(image);
	auto box = this->chr->_getModifiedHitBoxes()[0];
	auto center = (box.pt1 + box.pt3) * 0.5f;

	// The tint still applies; neither effect is drawn.
	EXPECT_EQ(effect, sf::Color(51, 204, 204));
	EXPECT_EQ(sprite, sf::Color(51, 204, 204));
	EXPECT_EQ(image.getPixel(static_cast<unsigned>(center.x), static_cast<unsigned>(center.y)), sf::Color::Black);
}

TEST_F(CharacterRenderWindow, BoxViewShowsTheStunBars)
{
	this->chr->_blockStun = 7;
	this->chr->_hitStop = 3;
	// This point lies inside the later red bar, so black here shows that stun alone draws nothing
	// while the box view is off.
	EXPECT_EQ(this->draw().getPixel(199, 315), sf::Color::Black);

	this->chr->showBoxes = true;

	auto image = this->draw();

	// Grounded and not blocking: red from x 197 over 7, from y 310; cyan from y 325 over 6.
	EXPECT_EQ(image.getPixel(197, 310), sf::Color::Red);
	EXPECT_EQ(image.getPixel(203, 319), sf::Color::Red);
	// Seven pixels from 197 end at 203, so 204 is the first one outside. The cyan bar is probed
	// the same way: six pixels end at 202.
	EXPECT_EQ(image.getPixel(204, 315), sf::Color::Black);
	EXPECT_EQ(image.getPixel(197, 325), sf::Color::Cyan);
	EXPECT_EQ(image.getPixel(202, 334), sf::Color::Cyan);
	EXPECT_EQ(image.getPixel(203, 330), sf::Color::Black);
}

TEST_F(CharacterRenderWindow, DrawingLeavesTheStateImage)
{
	this->chr->_spiritEffectTimer = 5;

	std::vector<uint8_t> before(this->chr->getBufferSize());
	std::vector<uint8_t> after(before.size());

	this->chr->copyToBuffer(before.data());
	// Nine draws move the counter through several strip frames, yet the two buffers must match, so
	// the counter has to stay out of the saved state.
	for (int i = 0; i < 9; i++)
		this->draw();
	this->chr->copyToBuffer(after.data());
	EXPECT_EQ(this->chr->_effectAnimCtr, 9U);
	EXPECT_EQ(before, after);
}

TEST_F(CharacterRenderWindow, HudHooksDrawTheDebugTextsOnlyWhenShown)
{
	// sf::Text keeps a pointer to its font, not a copy, so the font must outlive every draw made
	// below.
	sf::Font font;
	sf::RenderTexture target;

	ASSERT_TRUE(font.loadFromFile("assets/fonts/game.ttf"));
	ASSERT_TRUE(target.create(200, 100));
	for (auto text : {&this->chr->_text, &this->chr->_text2}) {
		text->setFont(font);
		text->setCharacterSize(20);
		text->setFillColor(sf::Color::White);
	}
	this->chr->_text.setString("AAA");
	this->chr->_text.setPosition(0, 0);
	this->chr->_text2.setString("BBB");
	this->chr->_text2.setPosition(100, 50);

	// Lit pixels in the left and right halves: the first and the second text. Every lit pixel lies in
	// the cells the canvas marked.
	auto lit = [&](bool showDebug, bool noReverse) {
		// Fresh cells for each call keep the marks of one run from hiding a missing mark in the
		// next.
		DrawnCells cells({200, 100}, 10);
		HUDCanvas canvas(target, cells);

		this->chr->showDebug = showDebug;
		target.clear(sf::Color::Black);
		if (noReverse)
			this->chr->drawSpecialHUDNoReverse(canvas);
		else
			this->chr->drawSpecialHUD(canvas);
		// The canvas has to be flushed before display(), and display() called before the texture
		// is copied, or the image could miss what was drawn.
		canvas.flush();
		target.display();

		auto image = target.getTexture().copyToImage();
		auto regions = cells.regions();
		std::pair<unsigned, unsigned> count{0, 0};

		for (unsigned y = 0; y < 100; y++)
			for (unsigned x = 0; x < 200; x++) {
				if (image.getPixel(x, y) == sf::Color::Black)
					continue;
				(x < 100 ? count.first : count.second)++;
				// Half a pixel is added to test the pixel's centre, which avoids ties on the edge
				// between two cells.
				EXPECT_TRUE(std::any_of(regions.begin(), regions.end(), [&](auto &r) { return r.contains(x + 0.5f, y + 0.5f); }))
					<< x << ", " << y << " is outside the marked cells";
			}
		return count;
	};

	auto shown = lit(true, true);

	// A low threshold shows that a text was drawn without tying the test to exact glyph shapes.
	EXPECT_GT(shown.first, 10U);
	EXPECT_GT(shown.second, 10U);
	EXPECT_EQ(lit(false, true), std::make_pair(0U, 0U));
	// The plain hook draws neither text even with the debug flag on; only the NoReverse one does.
	EXPECT_EQ(lit(true, false), std::make_pair(0U, 0U));
}
