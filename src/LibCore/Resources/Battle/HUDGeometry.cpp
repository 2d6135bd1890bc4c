/*
 * Turns fighter and gauge figures into the widths, offsets, colours, texts and placements of the
 * HUD, and defines the blend modes for drawing it. The functions keep no state: each result
 * depends on the arguments alone. The guard and overdrive gauges share scaledWidth(), while the
 * red part of the life bar is computed in floats. Maximums of zero are handled before any
 * division.
 */
#include <algorithm>
#include <cmath>
#include "LibCore/Resources/Battle/HUDGeometry.hpp"

namespace Emberlattice::HUDGeometry
{
	const sf::BlendMode replace = sf::BlendNone;
	const sf::BlendMode alpha = sf::BlendAlpha;
	const sf::BlendMode multiply{
		sf::BlendMode::DstColor, sf::BlendMode::Zero, sf::BlendMode::Add,
		sf::BlendMode::Zero, sf::BlendMode::One, sf::BlendMode::Add
	};
	const sf::BlendMode mask{
		sf::BlendMode::DstColor, sf::BlendMode::Zero, sf::BlendMode::Add,
		sf::BlendMode::Zero, sf::BlendMode::DstColor, sf::BlendMode::Add
	};
	// Ignores the source and multiplies the target's colour by its own alpha, which stays as it
	// is. A pixel must be covered only once: at alpha 0.5 a full channel becomes 0.5, and a second
	// draw would make it 0.25.
	const sf::BlendMode premultiply{
		sf::BlendMode::Zero, sf::BlendMode::DstAlpha, sf::BlendMode::Add,
		sf::BlendMode::Zero, sf::BlendMode::One, sf::BlendMode::Add
	};

	// Above this height a fighter is out of the view and gets a marker.
	constexpr float markerHeight = 540;
	// Right-aligned HUD texts end here.
	constexpr float rightTextEnd = 1050;

	// The product is taken in 64 bits and the quotient rounded down: 50 of 300 at width 200 gives
	// 33. Nothing caps the result, so a value above the divisor gives more than width.
	unsigned scaledWidth(uint64_t value, unsigned width, uint64_t divisor)
	{
		if (divisor == 0)
			return 0;
		return static_cast<unsigned>(value * width / divisor);
	}

	unsigned lifeBarRedWidth(uint16_t hp, uint32_t totalDamage, uint16_t baseHp, unsigned width)
	{
		if (baseHp == 0)
			return 0;

		// Added as floats, so the sum cannot wrap, and capped at a full bar: 6000 hp and 3000
		// damage out of 10000 fill 360 of 400 pixels.
		float before = std::min<float>(baseHp, static_cast<float>(hp) + static_cast<float>(totalDamage));

		return static_cast<unsigned>(static_cast<float>(width) * before / static_cast<float>(baseHp));
	}

	unsigned guardRefillWidth(uint32_t cooldown, uint32_t maxCooldown, unsigned width)
	{
		// A cooldown longer than its maximum is a gauge still empty, not a wrapped one.
		return scaledWidth(maxCooldown - std::min(cooldown, maxCooldown), width, maxCooldown);
	}

	unsigned guardTmpWidth(uint32_t guardBarTmp, uint32_t guardBar, uint32_t maxGuardBar, unsigned tmpWidth, unsigned guardWidth)
	{
		// With 200 temporary and 500 guard out of 1000, a tmpWidth of 300 ends at 600 * 300 / 1000
		// = 180; a guardWidth of 150 leaves 30. The comparison below keeps the unsigned difference
		// from wrapping.
		unsigned end = scaledWidth(guardBarTmp / 2 + static_cast<uint64_t>(guardBar), tmpWidth, maxGuardBar);

		return end > guardWidth ? end - guardWidth : 0;
	}

	unsigned overdriveCooldownOffset(uint32_t cooldown, uint32_t total, unsigned width)
	{
		// A zero total gives the full offset here, where scaledWidth() would give 0.
		if (total == 0)
			return width;
		return std::min(width, scaledWidth(cooldown, width, total));
	}

	bool blinkShown(uint32_t counter)
	{
		// Hidden for counts 0 to 30 and shown for 31 to 59 of every 60.
		return counter % 60 > 30;
	}

	float roundPointX(unsigned i)
	{
		return 167.0f - 46.0f * static_cast<float>(i);
	}

	float manaRatio(float mana, uint32_t maxMana)
	{
		if (maxMana == 0)
			return 0;
		return mana / static_cast<float>(maxMana);
	}

	bool manaDimmed(uint8_t limitEffects)
	{
		return (limitEffects & 0xF0) != 0;
	}

	static sf::Uint8 channelAt(sf::Uint8 min, sf::Uint8 max, float ratio)
	{
		float value = static_cast<float>(min) + (static_cast<float>(max) - static_cast<float>(min)) * ratio;

		// Out-of-range ratios wrap to the low 8 bits, as the channel always did; a NaN is black.
		if (!std::isfinite(value))
			return 0;
		// From 0 to 200, a ratio of 1.5 gives 300, which wraps to 44.
		return static_cast<sf::Uint8>(static_cast<long long>(value) & 0xFF);
	}

	sf::Color meterColor(sf::Color minColor, sf::Color maxColor, float ratio)
	{
		return {
			channelAt(minColor.r, maxColor.r, ratio),
			channelAt(minColor.g, maxColor.g, ratio),
			channelAt(minColor.b, maxColor.b, ratio),
			255
		};
	}

	std::string meterText(float ratio)
	{
		float percent = ratio * 100;

		if (!std::isfinite(percent))
			return "0";
		// Decimals are dropped and nothing is capped: 0.459 gives "45" and 1.5 gives "150".
		return std::to_string(static_cast<long long>(percent));
	}

	StallImage stallImage(float stallingFactor)
	{
		// The higher limit is tested first, and both are exclusive: exactly 800 is still a
		// warning. HUDData::update() starts the penalty scroll above the same 800, so the two
		// values belong together.
		if (stallingFactor > 800)
			return StallImage::PENALTY;
		if (stallingFactor > 450)
			return StallImage::WARNING;
		return StallImage::NONE;
	}

	int stallScroll(float stallDownOffset)
	{
		// Every 200 units move the scroll by one, in the negative direction and cut towards zero:
		// 500 gives -2.
		return static_cast<int>(stallDownOffset / -200.0f);
	}

	sf::Uint8 comboAlpha(uint32_t comboCtr)
	{
		// Fades over the last 51 counts without a jump, as 5 * 51 is 255; a count of 10 gives 50.
		return comboCtr < 52 ? static_cast<sf::Uint8>(5 * comboCtr) : 255;
	}

	std::vector<ComboLine> comboLines(const ComboFigures &figures)
	{
		if (figures.comboCtr == 0)
			return {};

		sf::Uint8 a = comboAlpha(figures.comboCtr);
		std::vector<ComboLine> lines{
			{80, 40, {255, 0, 0, a}, std::to_string(figures.hitCtr) + (figures.hitCtr >= 2 ? " Hits" : " Hit")},
			{130, 30, {160, 160, 160, a}, std::to_string(figures.totalDamage) + " damage"},
			{160, 30, {160, 160, 160, a}, std::to_string(static_cast<int>(figures.proration * 100)) + "% proration"},
			{200, 20, {255, 255, 255, a}, "Neutral Limit: " + std::to_string(figures.neutralLimit)},
			{225, 20, {128, 0, 128, a}, "Void Limit: " + std::to_string(figures.voidLimit)},
			{250, 20, {187, 94, 0, a}, "Matter Limit: " + std::to_string(figures.matterLimit)},
			{275, 20, {51, 204, 204, a}, "Spirit Limit: " + std::to_string(figures.spiritLimit)},
		};

		if (figures.counterHit)
			lines.push_back({300, 25, {255, 64, 32, a}, "Counter !"});
		return lines;
	}

	float textX(float x, float width, bool rightAligned)
	{
		return rightAligned ? rightTextEnd - width : x;
	}

	std::optional<MarkerPlacement> markerPlacement(Vector2f position, bool facingRight, unsigned markerWidth)
	{
		if (position.y <= markerHeight)
			return std::nullopt;

		// Mirroring about x + half covers the same span as drawing from x - half: at x = 300 with
		// a width of 64, both run from 268 to 332.
		float half = static_cast<float>(markerWidth / 2);

		if (facingRight)
			return MarkerPlacement{position.x - half, 1};
		return MarkerPlacement{position.x + half, -1};
	}
}
