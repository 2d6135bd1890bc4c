#ifndef EMBERLATTICE_HUDGEOMETRY_HPP
#define EMBERLATTICE_HUDGEOMETRY_HPP

#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include <SFML/Graphics/BlendMode.hpp>
#include <SFML/Graphics/Color.hpp>
#include "LibCore/Vector2.hpp"

// The numbers the battle HUD is drawn with, apart from any render target, so that they can be
// checked without pixels. Every divisor read from a fighter's "chr.json" may be 0: the gauge it
// scales is then empty.
namespace Emberlattice::HUDGeometry
{
	/// The source replaces the destination, alpha included.
	extern const sf::BlendMode replace;
	/// Ordinary alpha blending.
	extern const sf::BlendMode alpha;
	/// Colour multiplied by the destination's; destination alpha kept.
	extern const sf::BlendMode multiply;
	/// Colour multiplied by the destination's; alpha the destination's squared.
	extern const sf::BlendMode mask;
	/// The destination's colour multiplied by its own alpha, alpha kept: on a cleared target, what an
	/// alpha-blended copy of the target would leave there.
	extern const sf::BlendMode premultiply;

	/// value * width / divisor in whole pixels; 0 when divisor is 0. The product cannot overflow.
	unsigned scaledWidth(uint64_t value, unsigned width, uint64_t divisor);
	/// The red part of the life bar: the life before the running combo, capped at the full bar.
	unsigned lifeBarRedWidth(uint16_t hp, uint32_t totalDamage, uint16_t baseHp, unsigned width);
	/// The guard gauge refilling after a guard break: grows as the cooldown runs down.
	unsigned guardRefillWidth(uint32_t cooldown, uint32_t maxCooldown, unsigned width);
	/// The temporary guard drawn after the guard bar of guardWidth pixels; never negative.
	unsigned guardTmpWidth(uint32_t guardBarTmp, uint32_t guardBar, uint32_t maxGuardBar, unsigned tmpWidth, unsigned guardWidth);
	/// Where the overdrive cooldown tint starts: width * cooldown / total, at most width (no tint).
	unsigned overdriveCooldownOffset(uint32_t cooldown, uint32_t total, unsigned width);
	/// The blink marker of a cooldown shows on ticks 31 to 59 of every 60.
	bool blinkShown(uint32_t counter);
	/// The x of round point i (0 first).
	float roundPointX(unsigned i);

	/// Mana over its maximum, 0 for a maximum of 0.
	float manaRatio(float mana, uint32_t maxMana);
	/// Any of the limit bits 4 to 7 dims the mana bar.
	bool manaDimmed(uint8_t limitEffects);
	/// The band's colour at ratio: each channel truncated and kept to its low 8 bits, alpha 255.
	sf::Color meterColor(sf::Color minColor, sf::Color maxColor, float ratio);
	/// The percentage text of the band.
	std::string meterText(float ratio);

	enum class StallImage {
		NONE,
		WARNING,
		PENALTY
	};
	StallImage stallImage(float stallingFactor);
	/// The top of the penalty texture's rectangle: it scrolls upwards as the accumulator grows.
	int stallScroll(float stallDownOffset);

	/// The combo texts' alpha: fading during the last 51 ticks.
	sf::Uint8 comboAlpha(uint32_t comboCtr);

	/// One combo text of the HUD.
	struct ComboLine {
		float y;
		unsigned size;
		sf::Color color;
		std::string text;
	};

	/// The figures the combo texts show.
	struct ComboFigures {
		uint32_t comboCtr;
		uint32_t hitCtr;
		uint32_t totalDamage;
		float proration;
		uint32_t neutralLimit;
		uint32_t voidLimit;
		uint32_t matterLimit;
		uint32_t spiritLimit;
		bool counterHit;
	};

	/// The combo texts top to bottom; none while comboCtr is 0.
	std::vector<ComboLine> comboLines(const ComboFigures &figures);
	/// Where a text of the given width starts: at x, or ending at x 1050 when right-aligned.
	float textX(float x, float width, bool rightAligned);

	/// The off-screen marker: its x on the battle (before the HUD's offset of 50) and horizontal scale.
	struct MarkerPlacement {
		float x;
		float scaleX;
	};

	/// Only a fighter above y 540 gets a marker, mirrored when it faces left.
	std::optional<MarkerPlacement> markerPlacement(Vector2f position, bool facingRight, unsigned markerWidth);
}

#endif //EMBERLATTICE_HUDGEOMETRY_HPP
