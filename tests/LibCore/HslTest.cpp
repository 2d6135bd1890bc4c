/*
 * Checks the conversions between sf::Color and the HSL colours of Utils against fixed tables, then
 * sweeps a grid of colours for values out of range. Hue, saturation and lightness run on a scale
 * of 240, not in degrees or percentages. Both colour kinds go through show, so one string
 * comparison covers all the components and a failure prints them as numbers.
 */
#include <gtest/gtest.h>
#include "LibCore/Utils.hpp"

using namespace Emberlattice;

namespace
{
	std::string show(const sf::Color &c)
	{
		return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
	}

	std::string show(const Utils::HSLColor &c)
	{
		return std::to_string(c.h) + "," + std::to_string(c.s) + "," + std::to_string(c.l);
	}
}

TEST(Hsl, HSLtoRGB)
{
	std::vector<std::pair<Utils::HSLColor, sf::Color>> cases = {
		{{0, 240, 120}, {255, 4, 0}},
		{{240, 240, 120}, {255, 4, 0}},
		{{80, 240, 120}, {0, 255, 0}},
		{{160, 240, 120}, {0, 0, 255}},
		{{40, 240, 120}, {255, 255, 0}},
		{{120, 240, 60}, {0, 127, 127}},
		{{0, 0, 120}, {127, 127, 127}},
		{{77, 0, 120}, {127, 127, 127}},
		{{0, 0, 240}, {255, 255, 255}},
		{{200, 240, 0}, {0, 0, 0}},
		{{20, 240, 120}, {255, 127, 0}},
		{{250, 240, 120}, {255, 63, 0}},
	};

	for (auto &[hsl, rgb] : cases)
		EXPECT_EQ(show(Utils::HSLtoRGB(hsl)), show(rgb)) << show(hsl);
}

TEST(Hsl, RGBtoHSL)
{
	// Alpha plays no part in the result, and fractions are cut: 0,127,127 has lightness 127 / 255
	// / 2 * 240 = 59.76, expected as 59.
	std::vector<std::pair<sf::Color, Utils::HSLColor>> cases = {
		{{255, 0, 0}, {0, 240, 120}},
		{{0, 255, 0}, {80, 240, 120}},
		{{0, 0, 255}, {160, 240, 120}},
		{{255, 128, 0}, {20, 240, 120}},
		{{255, 0, 128}, {219, 240, 120}},
		{{255, 255, 255}, {0, 0, 240}},
		{{0, 0, 0}, {0, 0, 0}},
		{{128, 128, 128}, {0, 0, 120}},
		{{128, 128, 128, 0}, {0, 0, 120}},
		{{0, 127, 127}, {120, 240, 59}},
	};

	for (auto &[rgb, hsl] : cases)
		EXPECT_EQ(show(Utils::RGBtoHSL(rgb)), show(hsl)) << show(rgb);
}

TEST(Hsl, EveryHueBelow240)
{
	for (int r = 0; r < 256; r += 5)
		for (int g = 0; g < 256; g += 5)
			for (int b = 0; b < 256; b += 5) {
				auto hsl = Utils::RGBtoHSL(sf::Color(r, g, b));

				// Hue is circular and 240 converts like 0 in the first table, so its bound is
				// strict while the other two are inclusive.
				ASSERT_LT(hsl.h, 240) << r << "," << g << "," << b;
				ASSERT_LE(hsl.s, 240) << r << "," << g << "," << b;
				ASSERT_LE(hsl.l, 240) << r << "," << g << "," << b;
			}
}
