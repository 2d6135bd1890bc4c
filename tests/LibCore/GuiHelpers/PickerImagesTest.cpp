/*
 * Compares the colour picker's image files with the geometry that the picker relies on. The area
 * must agree with Utils::HSLtoRGB, and the cross must leave the picked pixel visible.
 */
#include <gtest/gtest.h>
#include <SFML/Graphics/Image.hpp>
#include "LibCore/Utils.hpp"

using namespace Emberlattice;

TEST(PickerImages, AreaShowsHueAcrossAndSaturationUp)
{
	sf::Image area;

	ASSERT_TRUE(area.loadFromFile("assets/gui/picker/sathue.png"));
	ASSERT_EQ(area.getSize(), sf::Vector2u(200, 200));
	for (unsigned y = 0; y < 200; y += 7)
		for (unsigned x = 0; x < 200; x += 3) {
			// Two hundred pixels span the range of 240, with saturation falling downwards: pixel
			// (100, 50) stands for hue 120 and saturation 180.
			Utils::HSLColor hsl{static_cast<unsigned char>(x * 240 / 200), static_cast<unsigned char>(240 - y * 240 / 200), 120};

			ASSERT_EQ(area.getPixel(x, y), Utils::HSLtoRGB(hsl)) << x << "," << y;
		}
}

TEST(PickerImages, CrossIsOpenInItsMiddle)
{
	sf::Image cross;

	ASSERT_TRUE(cross.loadFromFile("assets/gui/picker/cross.png"));

	auto size = cross.getSize();

	// Only an odd width has a single middle column.
	ASSERT_EQ(size.x % 2, 1U);
	EXPECT_EQ(cross.getPixel(size.x / 2, size.y / 2).a, 0);
	EXPECT_EQ(cross.getPixel(0, 0).a, 0);
	EXPECT_EQ(cross.getPixel(0, size.y / 2), sf::Color::Black);
	EXPECT_EQ(cross.getPixel(size.x / 2, size.y - 1), sf::Color::Black);
}
