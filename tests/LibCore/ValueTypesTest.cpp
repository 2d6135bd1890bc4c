/*
 * Checks the arithmetic of Vector2 and the conversions of Vector2 and Color to and from their SFML
 * counterparts.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <SFML/Graphics/Image.hpp>
#include "LibCore/Color.hpp"
#include "LibCore/Vector2.hpp"

using namespace Emberlattice;

TEST(Vector2, ArithmeticAndConversions)
{
	Vector2f a{3, 4};
	Vector2f b{1, -2};

	EXPECT_EQ(a + b, Vector2f(4, 2));
	EXPECT_EQ(a - b, Vector2f(2, 6));
	EXPECT_EQ(a * 2.f, Vector2f(6, 8));
	EXPECT_EQ(a / 2.f, Vector2f(1.5, 2));
	EXPECT_EQ(a * b, Vector2f(3, -8));
	EXPECT_DOUBLE_EQ(a.length(), 5);
	EXPECT_FLOAT_EQ(a.dot(b), -5);

	sf::Vector2f sfml = a;
	Vector2f back = sf::Vector2f(7, 8);

	EXPECT_EQ(sfml, sf::Vector2f(3, 4));
	EXPECT_EQ(back, Vector2f(7, 8));
	// Conversion to integers cuts towards zero, so -1.2 becomes -1, not -2.
	EXPECT_EQ(Vector2i(Vector2f(2.7f, -1.2f)), Vector2i(2, -1));
	EXPECT_EQ(Vector2u(10, 6) / 4U, Vector2u(2, 1));
}

TEST(Color, MatchesSfmlPixelLayout)
{
	sf::Image image;

	image.create(1, 1, sf::Color(10, 20, 30, 40));

	Color c;

	// Copying raw pixel bytes works only if Color is exactly four bytes in the order red, green,
	// blue, alpha.
	std::memcpy(&c, image.getPixelsPtr(), sizeof(c));
	EXPECT_EQ(c, Color(10, 20, 30, 40));
	EXPECT_EQ(static_cast<sf::Color>(c), sf::Color(10, 20, 30, 40));
	EXPECT_EQ(Color(sf::Color::Red), Color(255, 0, 0, 255));
}
