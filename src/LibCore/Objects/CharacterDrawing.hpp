#ifndef EMBERLATTICE_CHARACTERDRAWING_HPP
#define EMBERLATTICE_CHARACTERDRAWING_HPP

#include <array>
#include <cstdint>
#include <optional>
#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Vertex.hpp>
#include "LibCore/Objects/Rectangle.hpp"
#include "LibCore/Vector2.hpp"

/// What a fighter draws over Object's drawing, computed without a window.
namespace Emberlattice::CharacterDrawing
{
	/// The element of an effect or install, in the order the fighter's effect timers are tested.
	enum class Element {
		NEUTRAL,
		SPIRIT,
		MATTER,
		VOID,
	};

	/// The side length of one frame of an effect strip, in pixels.
	constexpr unsigned EFFECT_FRAME = 40;

	/// The first running effect timer in the order neutral, spirit, matter, void; empty when none runs.
	std::optional<Element> runningEffect(uint32_t neutral, uint32_t spirit, uint32_t matter, uint32_t voidTimer);
	/// The first running install timer in the order spirit, matter, void; empty when none runs.
	std::optional<Element> runningInstall(uint32_t spirit, uint32_t matter, uint32_t voidTimer);
	/// The sprite tint of an effect; white for none.
	sf::Color tint(std::optional<Element> effect);
	/// The left edge of the strip's frame on show after counter draws: one frame every four draws,
	/// wrapping at the strip's width. Empty for a strip of width 0 (a texture that failed to load).
	std::optional<uint32_t> stripLeft(uint32_t counter, uint32_t stripWidth);

	/// A hit effect as the sprite is set to draw it.
	struct EffectSprite {
		Vector2f scale;
		Vector2f origin;
		sf::IntRect textureRect;
	};

	/// The hit effect stretched to the frame's drawn size from a strip of the texture size; empty when
	/// the strip has no width or no height, which would divide by zero. Scales in single precision.
	std::optional<EffectSprite> effectSprite(Vector2u frameSize, Vector2u textureSize, uint32_t counter);
	/// The strip frame whose left edge is left mapped onto the box: white corners pt1 to pt4 with the
	/// texture corners (left, 0), (left + 40, 0), (left + 40, 40), (left, 40).
	std::array<sf::Vertex, 4> installQuad(const Rectangle &box, uint32_t left);

	/// One bar of the box view with its colour.
	struct Bar {
		sf::IntRect rect;
		sf::Color color;
	};

	/// The stun bar then the hit-stop bar of a fighter at the world position, every value truncated
	/// toward zero; both are returned even at width 0. The stun bar is white while blocking, else red
	/// on the ground and orange in the air.
	std::array<Bar, 2> stunBars(Vector2f position, uint32_t blockStun, uint8_t hitStop, bool blocking, bool grounded);
}

#endif //EMBERLATTICE_CHARACTERDRAWING_HPP
