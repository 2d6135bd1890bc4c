#include <cmath>
#include <limits>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include "LibCore/Resources/Battle/HUDGeometry.hpp"
#include "GraphicsDriver.hpp"

using namespace Emberlattice;
using namespace Emberlattice::HUDGeometry;

namespace
{
	constexpr unsigned barWidth = 300;

	TEST(HUDGeometryTest, LifeBarDuringACombo)
	{
		struct Case {
			uint16_t hp;
			uint32_t totalDamage;
			uint16_t baseHp;
			unsigned red;
			unsigned life;
		};
		const std::vector<Case> cases{
			{1000, 0, 1000, 300, 300},   // full health, no combo: all three at full width
			{700, 300, 1000, 300, 210},  // the combo's 300 damage still shows red up to the full bar
			{700, 100, 1000, 240, 210},  // red covers what this combo took, not earlier damage
			{100, 5000, 1000, 300, 30},  // red never runs past the bar
			{0, 0, 1000, 0, 0},
			{333, 0, 1000, 99, 99},      // widths truncate to whole pixels
			{500, 0, 0, 0, 0},           // base hp 0: an empty bar
		};

		for (auto &c : cases) {
			SCOPED_TRACE(std::to_string(c.hp) + " hp, " + std::to_string(c.totalDamage) + " damage of " + std::to_string(c.baseHp));
			EXPECT_EQ(lifeBarRedWidth(c.hp, c.totalDamage, c.baseHp, barWidth), c.red);
			EXPECT_EQ(scaledWidth(c.hp, barWidth, c.baseHp), c.life);
		}
	}

	TEST(HUDGeometryTest, GuardGauges)
	{
		// The refill gauge after a guard break grows as the cooldown runs down.
		struct Refill {
			uint32_t cooldown;
			uint32_t max;
			unsigned width;
		};
		for (auto &c : std::vector<Refill>{{120, 120, 0}, {90, 120, 75}, {60, 120, 150}, {1, 120, 297}, {0, 120, 300}, {500, 120, 0}, {10, 0, 0}}) {
			SCOPED_TRACE(std::to_string(c.cooldown) + " of " + std::to_string(c.max));
			EXPECT_EQ(guardRefillWidth(c.cooldown, c.max, barWidth), c.width);
		}

		// The temporary guard continues the guard bar with half its value.
		struct Tmp {
			uint32_t tmp;
			uint32_t bar;
			uint32_t max;
			unsigned guard;
			unsigned tmpWidth;
		};
		for (auto &c : std::vector<Tmp>{{0, 600, 600, 300, 0}, {200, 300, 600, 150, 50}, {600, 0, 600, 0, 150}, {100, 100, 0, 0, 0}}) {
			SCOPED_TRACE(std::to_string(c.tmp) + " tmp, " + std::to_string(c.bar) + " of " + std::to_string(c.max));
			unsigned guard = scaledWidth(c.bar, barWidth, c.max);

			EXPECT_EQ(guard, c.guard);
			EXPECT_EQ(guardTmpWidth(c.tmp, c.bar, c.max, barWidth, guard), c.tmpWidth);
		}
		// A temporary image narrower than the bar never gives a negative (wrapped) width.
		EXPECT_EQ(guardTmpWidth(0, 600, 600, 100, 300), 0U);
	}

	TEST(HUDGeometryTest, OverdriveCooldownAndBlinks)
	{
		struct Case {
			uint32_t cooldown;
			uint32_t total;
			unsigned offset;
		};
		// The tint covers offset..width: it grows as the cooldown runs out; no total is no tint.
		for (auto &c : std::vector<Case>{{600, 600, 100}, {300, 600, 50}, {6, 600, 1}, {0, 600, 0}, {900, 600, 100}, {30, 0, 100}}) {
			SCOPED_TRACE(std::to_string(c.cooldown) + " of " + std::to_string(c.total));
			EXPECT_EQ(overdriveCooldownOffset(c.cooldown, c.total, 100), c.offset);
		}

		std::vector<uint32_t> shown;

		for (uint32_t ctr = 0; ctr < 120; ctr++)
			if (blinkShown(ctr))
				shown.push_back(ctr);
		ASSERT_EQ(shown.size(), 58U);
		EXPECT_EQ(shown.front(), 31U);
		EXPECT_EQ(shown[28], 59U);
		EXPECT_EQ(shown[29], 91U);
		EXPECT_EQ(shown.back(), 119U);
	}

	TEST(HUDGeometryTest, RoundPoints)
	{
		EXPECT_EQ(roundPointX(0), 167);
		EXPECT_EQ(roundPointX(1), 121);
	}

	TEST(HUDGeometryTest, ManaBand)
	{
		const sf::Color bright{200, 200, 200, 255};
		const sf::Color brightMax{200, 200, 0, 255};

		struct Case {
			float mana;
			uint32_t max;
			float ratio;
			sf::Color color;
			std::string text;
		};
		const std::vector<Case> cases{
			{500, 1000, 0.5f, {200, 200, 100, 255}, "50"},
			{0, 1000, 0, bright, "0"},
			{1000, 1000, 1, brightMax, "100"},
			{999, 1000, 0.999f, {200, 200, 0, 255}, "99"},
			{500, 0, 0, bright, "0"},  // mana maximum 0: an empty band
		};

		for (auto &c : cases) {
			SCOPED_TRACE(std::to_string(c.mana) + " of " + std::to_string(c.max));
			float ratio = manaRatio(c.mana, c.max);

			EXPECT_FLOAT_EQ(ratio, c.ratio);
			EXPECT_EQ(meterColor(bright, brightMax, ratio), c.color);
			EXPECT_EQ(meterText(ratio), c.text);
		}
		// The dimmed colours follow the same rule.
		EXPECT_EQ(meterColor({50, 50, 50, 255}, {50, 50, 0, 255}, 0.5f), sf::Color(50, 50, 25, 255));
		// A ratio past 1 wraps each channel to its low 8 bits.
		EXPECT_EQ(meterColor({0, 0, 0, 255}, {200, 0, 0, 255}, 2), sf::Color(144, 0, 0, 255));
		EXPECT_EQ(meterText(std::numeric_limits<float>::quiet_NaN()), "0");

		for (unsigned bit = 0; bit < 8; bit++) {
			SCOPED_TRACE(bit);
			EXPECT_EQ(manaDimmed(static_cast<uint8_t>(1 << bit)), bit >= 4);
		}
		EXPECT_FALSE(manaDimmed(0));
	}

	TEST(HUDGeometryTest, StallingPenalty)
	{
		struct Case {
			float factor;
			StallImage image;
		};
		for (auto &c : std::vector<Case>{{0, StallImage::NONE}, {450, StallImage::NONE}, {450.5f, StallImage::WARNING}, {800, StallImage::WARNING}, {800.5f, StallImage::PENALTY}}) {
			SCOPED_TRACE(c.factor);
			EXPECT_EQ(stallImage(c.factor), c.image);
		}
		EXPECT_EQ(stallScroll(0), 0);
		EXPECT_EQ(stallScroll(199), 0);
		EXPECT_EQ(stallScroll(450), -2);
	}

	TEST(HUDGeometryTest, ComboTexts)
	{
		struct Case {
			uint32_t comboCtr;
			sf::Uint8 alpha;
		};
		for (auto &c : std::vector<Case>{{120, 255}, {52, 255}, {51, 255}, {50, 250}, {1, 5}}) {
			SCOPED_TRACE(c.comboCtr);
			EXPECT_EQ(comboAlpha(c.comboCtr), c.alpha);

			auto lines = comboLines({c.comboCtr, 3, 420, 0.8f, 1, 2, 3, 4, false});

			ASSERT_EQ(lines.size(), 7U);
			for (auto &line : lines)
				EXPECT_EQ(line.color.a, c.alpha) << line.text;
		}
		EXPECT_TRUE(comboLines({0, 3, 420, 0.8f, 1, 2, 3, 4, true}).empty());

		auto lines = comboLines({120, 1, 250, 0.97f, 10, 20, 30, 40, true});
		const std::vector<std::string> texts{
			"1 Hit", "250 damage", "97% proration", "Neutral Limit: 10", "Void Limit: 20", "Matter Limit: 30", "Spirit Limit: 40", "Counter !"
		};
		const std::vector<float> ys{80, 130, 160, 200, 225, 250, 275, 300};
		const std::vector<unsigned> sizes{40, 30, 30, 20, 20, 20, 20, 25};
		const std::vector<sf::Color> colors{
			{255, 0, 0}, {160, 160, 160}, {160, 160, 160}, {255, 255, 255}, {128, 0, 128}, {187, 94, 0}, {51, 204, 204}, {255, 64, 32}
		};

		ASSERT_EQ(lines.size(), texts.size());
		for (size_t i = 0; i < lines.size(); i++) {
			SCOPED_TRACE(texts[i]);
			EXPECT_EQ(lines[i].text, texts[i]);
			EXPECT_EQ(lines[i].y, ys[i]);
			EXPECT_EQ(lines[i].size, sizes[i]);
			EXPECT_EQ(lines[i].color, colors[i]);
		}
		EXPECT_EQ(comboLines({120, 2, 0, 1, 0, 0, 0, 0, false})[0].text, "2 Hits");
		EXPECT_EQ(comboLines({120, 0, 0, 1, 0, 0, 0, 0, false})[0].text, "0 Hit");

		// Left texts start at x 50, right ones end at x 1050.
		EXPECT_EQ(textX(50, 120, false), 50);
		EXPECT_EQ(textX(50, 120, true), 930);
	}

	TEST(HUDGeometryTest, OffScreenMarker)
	{
		struct Case {
			float y;
			bool facingRight;
			bool shown;
			float x;
			float scaleX;
		};
		const std::vector<Case> cases{
			{540, true, false, 0, 0},
			{540, false, false, 0, 0},
			{541, true, true, 400 - 32, 1},
			{541, false, true, 400 + 32, -1},
			{-10, true, false, 0, 0},
		};

		for (auto &c : cases) {
			SCOPED_TRACE(std::to_string(c.y) + (c.facingRight ? " right" : " left"));
			// A marker of odd width halves in whole pixels.
			auto placement = markerPlacement({400, c.y}, c.facingRight, 65);

			ASSERT_EQ(placement.has_value(), c.shown);
			if (!placement)
				continue;
			EXPECT_EQ(placement->x, c.x);
			EXPECT_EQ(placement->scaleX, c.scaleX);
		}
	}
}

namespace
{
	// An image of the size whose pixel (x, y) is colourOf(x, y).
	template<typename ColourOf>
	sf::Image patternImage(unsigned width, unsigned height, ColourOf colourOf)
	{
		sf::Image image;

		image.create(width, height);
		for (unsigned y = 0; y < height; y++)
			for (unsigned x = 0; x < width; x++)
				image.setPixel(x, y, colourOf(x, y));
		return image;
	}
}

// The HUD's left half is drawn on the cleared HUD, then premultiplied, instead of being drawn on a
// target of its own and copied with alpha blending: every alpha, over a spread of colours, must come
// out the same.
TEST(HUDGeometryTest, PremultiplyLeavesWhatABlendedCopyOfAClearedTargetLeaves)
{
	constexpr unsigned width = 256;
	constexpr unsigned height = 48;
	sf::Texture texture;
	sf::RenderTexture half;
	sf::RenderTexture copied;
	sf::RenderTexture direct;
	sf::VertexArray cover(sf::TriangleStrip, 4);

	TestUtils::keepGraphicsDriverLoaded();
	// Alpha is the column; the colours vary with both coordinates.
	sf::Image image = patternImage(width, height, [](unsigned x, unsigned y) {
		return sf::Color(static_cast<sf::Uint8>(x * 7 + y * 5), static_cast<sf::Uint8>(255 - y * 5), static_cast<sf::Uint8>((x ^ (y * 11)) & 255), static_cast<sf::Uint8>(x));
	});

	ASSERT_TRUE(texture.loadFromImage(image));
	ASSERT_TRUE(half.create(width, height));
	ASSERT_TRUE(copied.create(width, height));
	ASSERT_TRUE(direct.create(width, height));

	sf::Sprite sprite(texture);

	half.clear(sf::Color::Transparent);
	half.draw(sprite, sf::RenderStates(replace));
	half.display();
	copied.clear(sf::Color::Transparent);
	copied.draw(sf::Sprite(half.getTexture()), sf::RenderStates(alpha));
	copied.display();
	cover[1].position = {width, 0};
	cover[2].position = {0, height};
	cover[3].position = {width, height};
	direct.clear(sf::Color::Transparent);
	direct.draw(sprite, sf::RenderStates(replace));
	direct.draw(cover, sf::RenderStates(premultiply));
	direct.display();

	sf::Image expected = copied.getTexture().copyToImage();
	sf::Image drawn = direct.getTexture().copyToImage();
	unsigned differing = 0;
	unsigned changedByTheCopy = 0;

	for (unsigned y = 0; y < height; y++)
		for (unsigned x = 0; x < width; x++) {
			differing += drawn.getPixel(x, y) != expected.getPixel(x, y);
			changedByTheCopy += expected.getPixel(x, y) != image.getPixel(x, y);
		}
	EXPECT_EQ(differing, 0U);
	// The copy multiplies the colours of every pixel not opaque: the case is not the trivial one.
	EXPECT_GT(changedByTheCopy, width * height / 2);
}

// The left half is drawn on the HUD through a view on the HUD's left pixels: what lands there must be
// what a target of the half's own size holds, scaled and rotated sprites included, and nothing may cross
// into the right half (the driver clips at the viewport, as it clipped at the half's own edge).
TEST(HUDGeometryTest, ALeftHalfDrawnThroughItsViewLandsAsOnItsOwnTarget)
{
	constexpr unsigned halfWidth = 550;
	constexpr unsigned height = 700;
	sf::Texture texture;
	sf::RenderTexture own;
	sf::RenderTexture hud;
	sf::View leftView({0, 0, halfWidth, height});

	TestUtils::keepGraphicsDriverLoaded();
	ASSERT_TRUE(texture.loadFromImage(patternImage(64, 32, [](unsigned x, unsigned y) {
		return sf::Color(static_cast<sf::Uint8>(x * 4), static_cast<sf::Uint8>(y * 8), static_cast<sf::Uint8>((x * y) & 255), static_cast<sf::Uint8>(128 + x));
	})));
	ASSERT_TRUE(own.create(halfWidth, height));
	ASSERT_TRUE(hud.create(2 * halfWidth, height));
	leftView.setViewport({0, 0, 0.5f, 1});

	auto draw = [&](sf::RenderTarget &target) {
		sf::Sprite sprite(texture);

		target.clear(sf::Color::Transparent);
		// A gauge scaled by a quarter at a fractional place, a rotated one, and one across the half's edge.
		sprite.setPosition(37.3f, 12.6f);
		sprite.setScale(0.25f, 1.75f);
		target.draw(sprite);
		sprite.setPosition(300.5f, 400.25f);
		sprite.setScale(1.5f, 1.5f);
		sprite.setRotation(33);
		target.draw(sprite);
		sprite.setPosition(520.75f, 600);
		sprite.setScale(3, 2);
		sprite.setRotation(0);
		target.draw(sprite);
	};

	draw(own);
	own.display();
	hud.setView(leftView);
	draw(hud);
	hud.setView(hud.getDefaultView());
	hud.display();

	sf::Image expected = own.getTexture().copyToImage();
	sf::Image drawn = hud.getTexture().copyToImage();
	unsigned differing = 0;
	unsigned crossed = 0;
	unsigned edgeDrawn = 0;

	for (unsigned y = 0; y < height; y++) {
		for (unsigned x = 0; x < halfWidth; x++)
			differing += drawn.getPixel(x, y) != expected.getPixel(x, y);
		for (unsigned x = halfWidth; x < 2 * halfWidth; x++)
			crossed += drawn.getPixel(x, y) != sf::Color::Transparent;
		edgeDrawn += expected.getPixel(halfWidth - 1, y) != sf::Color::Transparent;
	}
	EXPECT_EQ(differing, 0U);
	EXPECT_EQ(crossed, 0U);
	// The last sprite reaches the half's edge: the case is not one that stays inside.
	EXPECT_GT(edgeDrawn, 0U);
}
