#ifndef EMBERLATTICE_COLOR_HPP
#define EMBERLATTICE_COLOR_HPP

#include <cstdint>
#include <SFML/Graphics/Color.hpp>

namespace Emberlattice
{
	/// Four bytes r, g, b, a, in the order of SFML's pixels.
	struct Color {
		uint8_t r = 0;
		uint8_t g = 0;
		uint8_t b = 0;
		uint8_t a = 255;

		constexpr Color() = default;
		constexpr Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) : r(r), g(g), b(b), a(a) {}
		Color(const sf::Color &c) : r(c.r), g(c.g), b(c.b), a(c.a) {}

		operator sf::Color() const { return sf::Color(this->r, this->g, this->b, this->a); }
		constexpr bool operator==(const Color &o) const = default;
	};
	static_assert(sizeof(Color) == 4);
}

#endif //EMBERLATTICE_COLOR_HPP
