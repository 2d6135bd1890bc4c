/*
 * Converts between 8-bit RGB and a 0 to 240 hue, saturation and lightness scale. Both directions
 * compute in doubles and split the hue circle into six sectors of 40 hue units. Results are
 * truncated, so a round trip may not give back the exact colour.
 */
#include <cmath>
#include <algorithm>
#include "LibCore/Hsl.hpp"

namespace Emberlattice::Utils
{
	sf::Color HSLtoRGB(const HSLColor &color)
	{
		double l = color.l / 240.;
		double s = color.s / 240.;
		// c is the spread between the largest and smallest channel, m the amount added to all
		// three. Hue 80, saturation 240, lightness 120 give c = 1, m = 0, sector = 2 and x = 0,
		// hence (0, 255, 0).
		double c = (1 - std::abs(2 * l - 1)) * s;
		double m = l - c / 2;
		// Hue 0 (or 240) is taken as one degree, which gives pure red a slight green part.
		double sector = color.h % 240 == 0 ? 1. / 60 : color.h * 360. / 240 / 60;
		double x = c * (1 - std::abs(std::fmod(sector, 2) - 1));
		double r, g, b;

		if (sector < 1)
			r = c, g = x, b = 0;
		else if (sector < 2)
			r = x, g = c, b = 0;
		else if (sector < 3)
			r = 0, g = c, b = x;
		else if (sector < 4)
			r = 0, g = x, b = c;
		else if (sector < 5)
			r = x, g = 0, b = c;
		else if (sector < 6)
			r = c, g = 0, b = x;
		else
			r = c, g = x, b = 0;

		auto channel = [m](double v) {
			return static_cast<sf::Uint8>(static_cast<int>((v + m) * 255) & 0xFF);
		};

		return sf::Color(channel(r), channel(g), channel(b), 255);
	}

	HSLColor RGBtoHSL(const sf::Color &color)
	{
		double r = color.r / 255.;
		double g = color.g / 255.;
		double b = color.b / 255.;
		double max = std::max({r, g, b});
		double min = std::min({r, g, b});
		double delta = max - min;
		double sector = 0;

		// A grey keeps hue 0, as the divisions below need a non-zero delta.
		if (delta != 0) {
			if (r == max)
				sector = (g - b) / delta;
			else if (g == max)
				sector = (b - r) / delta + 2;
			else
				sector = (r - g) / delta + 4;
			sector = std::fmod(sector, 6);
			// fmod keeps the sign, so hues between magenta and red arrive negative: (255, 0, 128)
			// gives about -0.5, which becomes 5.5 and hue 219.
			if (sector < 0)
				sector += 6;
		}

		double lightness = (max + min) / 2;
		HSLColor result;

		result.h = static_cast<unsigned char>(sector * 60 * 240 / 360);
		result.l = static_cast<unsigned char>(lightness * 240);
		result.s = delta == 0 ? 0 : static_cast<unsigned char>(delta / (1 - std::abs(2 * lightness - 1)) * 240);
		return result;
	}
}
