#ifndef EMBERLATTICE_HSL_HPP
#define EMBERLATTICE_HSL_HPP

#include <SFML/Graphics/Color.hpp>

namespace Emberlattice::Utils
{
	/// A colour on a 0 to 240 scale: hue (240 and 0 are the same red), saturation and lightness.
	struct HSLColor {
		unsigned char h;
		unsigned char s;
		unsigned char l;
	};

	/// The colour with alpha 255.
	sf::Color HSLtoRGB(const HSLColor &color);
	/// The colour on the 0 to 240 scale; alpha is ignored.
	HSLColor RGBtoHSL(const sf::Color &color);
}

#endif //EMBERLATTICE_HSL_HPP
