/*
 * Checks the drag arithmetic on plain values, with no GUI: the sprite's rectangle, the drag
 * threshold, and single steps for boxes and sprites. A step takes the mouse position and a last
 * position passed by reference, moves the held edges by the difference, and advances the last
 * position by what was really applied. Sprite steps also thread a carry flag through successive
 * calls. The caller owns both values, so the tests can inspect them between steps.
 */
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "FrameDataEditor/DragMath.hpp"

using namespace Emberlattice;
using namespace Emberlattice::DragMath;

namespace
{
	std::string describe(const Box &b)
	{
		return "(" + std::to_string(b.pos.x) + "," + std::to_string(b.pos.y) + "," + std::to_string(b.size.x) + "," + std::to_string(b.size.y) + ")";
	}

	// The flags run up, down, left, right. With none set, a step moves the whole rectangle.
	constexpr Edges none{};
	constexpr Edges top{true, false, false, false};
	constexpr Edges bottom{false, true, false, false};
	constexpr Edges left{false, false, true, false};
	constexpr Edges right{false, false, false, true};
	constexpr Edges topLeft{true, false, true, false};
	constexpr Edges bottomRight{false, true, false, true};
}

TEST(DragMath, SpriteRectangleIsCentredOnTheOffset)
{
	// The rectangle's y grows downwards while the offset's grows upwards, and the bottom edge sits
	// at minus the offset: x = 10 - 100 / 2 = -40, y = -20 - 200 = -220.
	EXPECT_EQ(spriteRect({10, 20}, {100, 200}), (Box{{-40, -220}, {100, 200}}));
	EXPECT_EQ(spriteRect({0, 0}, {60, 400}), (Box{{-30, -400}, {60, 400}}));
	// An odd width is halved rounding down.
	EXPECT_EQ(spriteRect({0, 0}, {21, 10}), (Box{{-10, -10}, {21, 10}}));
}

TEST(DragMath, ThresholdIsStrictlyMoreThanTenPixels)
{
	// The distance is Euclidean: (6, 8) is exactly 10 and does not count, while (7, 8) gives 49 +
	// 64 = 113, more than 100.
	EXPECT_FALSE(beyondThreshold({100, 100}, {106, 108}));
	EXPECT_TRUE(beyondThreshold({100, 100}, {107, 108}));
	EXPECT_FALSE(beyondThreshold({100, 100}, {90, 100}));
	EXPECT_TRUE(beyondThreshold({100, 100}, {89, 100}));
}

TEST(DragMath, BoxSteps)
{
	// The field last is the expected last position, which moves only along an axis with a held
	// edge, or along both in a plain move. In "left past the minimum" the mouse goes 25 right but
	// a width of 20 can lose just 10, so x becomes 10 and last.x 110. A 4 wide box pulled 1 right
	// grows by 6 to the minimum of 10, giving 106; its height stays 4 as no vertical edge is held.
	struct Case { const char *what; Edges edges; Box box; sf::Vector2i mouse; Box after; sf::Vector2i last; };
	// Every case starts with lastMouse at (100, 100).
	std::vector<Case> cases = {
		{"move", none, {{0, 0}, {20, 20}}, {107, 108}, {{7, 8}, {20, 20}}, {107, 108}},
		{"left", left, {{0, 0}, {20, 20}}, {104, 130}, {{4, 0}, {16, 20}}, {104, 100}},
		{"left past the minimum", left, {{0, 0}, {20, 20}}, {125, 100}, {{10, 0}, {10, 20}}, {110, 100}},
		{"right", right, {{0, 0}, {20, 20}}, {105, 100}, {{0, 0}, {25, 20}}, {105, 100}},
		{"right past the minimum", right, {{0, 0}, {20, 20}}, {85, 100}, {{0, 0}, {10, 20}}, {90, 100}},
		{"top", top, {{0, 0}, {20, 20}}, {130, 96}, {{0, -4}, {20, 24}}, {100, 96}},
		{"top past the minimum", top, {{0, 0}, {20, 30}}, {100, 150}, {{0, 20}, {20, 10}}, {100, 120}},
		{"bottom", bottom, {{0, 0}, {20, 20}}, {100, 103}, {{0, 0}, {20, 23}}, {100, 103}},
		{"bottom past the minimum", bottom, {{0, 0}, {20, 30}}, {100, 50}, {{0, 0}, {20, 10}}, {100, 80}},
		{"top-left corner", topLeft, {{0, 0}, {20, 20}}, {103, 105}, {{3, 5}, {17, 15}}, {103, 105}},
		{"bottom-right corner", bottomRight, {{0, 0}, {20, 20}}, {103, 105}, {{0, 0}, {23, 25}}, {103, 105}},
		{"a size under the minimum is brought to it", right, {{0, 0}, {4, 4}}, {101, 100}, {{0, 0}, {10, 4}}, {106, 100}},
		{"left on a size under the minimum keeps the right edge", left, {{0, 0}, {4, 4}}, {99, 100}, {{-6, 0}, {10, 4}}, {94, 100}},
	};

	for (auto &c : cases) {
		Box box = c.box;
		sf::Vector2i last{100, 100};

		dragBox(box, c.edges, c.mouse, last);
		EXPECT_EQ(box, c.after) << c.what << ": " << describe(box);
		EXPECT_EQ(last, c.last) << c.what << ": " << last.x << "," << last.y;
	}
}

TEST(DragMath, ClampedEdgeWaitsForTheMouseToComeBack)
{
	Box box{{0, 0}, {20, 20}};
	sf::Vector2i last{100, 100};

	// The right handle dragged 15 left: width 10, lastMouse only 10 left.
	dragBox(box, right, {85, 100}, last);
	EXPECT_EQ(box.size.x, 10u);
	EXPECT_EQ(last.x, 90);
	// The mouse must come 5 back before the edge follows it again.
	dragBox(box, right, {88, 100}, last);
	// 88 is still 2 left of 90, so the wanted width of 8 is clamped to 10 again and last.x stays
	// at 90.
	EXPECT_EQ(box.size.x, 10u);
	dragBox(box, right, {93, 100}, last);
	// Measured from 90, the mouse is now 3 to the right: 10 + 3 = 13. Had the last position
	// followed the mouse to 88, the width would be 15 and the edge would drift away from the
	// pointer.
	EXPECT_EQ(box.size.x, 13u);
}

TEST(DragMath, HalfShiftCarriesTheOddPixel)
{
	// One flag serves the whole run, so a result depends on the steps before it.
	bool carry = false;
	std::vector<int> shifts;

	// The 4 clears the carry left by the third 1, which is why the 3 gives 2 and not 1. The two -1
	// steps give 0 and -1, together exactly half of -2.
	for (int d : {1, 1, 1, 4, 3, -1, -1, -3})
		shifts.push_back(halfShift(d, carry));
	// Odd steps alternate rounding up and down; an even one drops the carry; negative ones round away
	// from zero when the carry is set.
	EXPECT_EQ(shifts, (std::vector<int>{1, 0, 1, 2, 2, 0, -1, -1}));
}

TEST(DragMath, SpriteSteps)
{
	// The offset is the horizontal centre, so a free side edge shifts it by half the change in
	// width. Pulling the bottom 4 down makes the height 34 and the offset -4, which leaves the top
	// at 4 - 34 = -30. Clamped side edges round so that the opposite edge holds: a change of 11
	// gives 6 from the left, and -11 gives -5 from the right.
	struct Case { const char *what; Edges edges; Vector2i offset; Vector2u size; sf::Vector2i mouse; Vector2i offsetAfter; Vector2u sizeAfter; sf::Vector2i last; };
	// lastMouse starts at (100, 100); the carry starts false.
	std::vector<Case> cases = {
		{"move", none, {10, 20}, {100, 200}, {107, 108}, {17, 12}, {100, 200}, {107, 108}},
		{"left edge +4", left, {0, 0}, {20, 20}, {104, 100}, {2, 0}, {16, 20}, {104, 100}},
		{"right edge +1", right, {0, 0}, {20, 20}, {101, 100}, {1, 0}, {21, 20}, {101, 100}},
		{"left past the minimum keeps the right edge", left, {0, 0}, {21, 20}, {120, 100}, {6, 0}, {10, 20}, {111, 100}},
		{"right past the minimum keeps the left edge", right, {0, 0}, {21, 20}, {80, 100}, {-5, 0}, {10, 20}, {89, 100}},
		{"top", top, {0, 0}, {20, 30}, {100, 95}, {0, 0}, {20, 35}, {100, 95}},
		{"top past the minimum", top, {0, 0}, {20, 30}, {100, 150}, {0, 0}, {20, 10}, {100, 120}},
		{"bottom", bottom, {0, 0}, {20, 30}, {100, 104}, {0, -4}, {20, 34}, {100, 104}},
		{"bottom past the minimum keeps the top", bottom, {0, 0}, {20, 30}, {100, 50}, {0, 20}, {20, 10}, {100, 80}},
	};

	for (auto &c : cases) {
		Vector2i offset = c.offset;
		Vector2u size = c.size;
		sf::Vector2i last{100, 100};
		bool carry = false;
		Box before = spriteRect(c.offset, c.size);

		dragSprite(offset, size, c.edges, c.mouse, last, carry);
		EXPECT_EQ(offset, c.offsetAfter) << c.what << ": " << offset.x << "," << offset.y;
		EXPECT_EQ(size, c.sizeAfter) << c.what << ": " << size.x << "," << size.y;
		EXPECT_EQ(last, c.last) << c.what << ": " << last.x << "," << last.y;

		Box after = spriteRect(offset, size);

		// At the minimum, and for the vertical edges, the opposite edge does not move by a pixel (a free
		// horizontal edge moves the centre by a rounded half).
		bool horizontalKept = std::string(c.what).find("minimum") != std::string::npos;

		// The flag comes from the case's name, so a new clamped side case must have "minimum" in
		// its name to get these edge checks.
		if (c.edges.left && horizontalKept) {
			// The casts keep the sums signed; adding an unsigned width to a negative position
			// would convert the position to unsigned.
			EXPECT_EQ(after.pos.x + (int)after.size.x, before.pos.x + (int)before.size.x) << c.what;
		}
		if (c.edges.right && horizontalKept) {
			EXPECT_EQ(after.pos.x, before.pos.x) << c.what;
		}
		// Vertical changes are not halved, so the opposite edge holds in free steps as well as
		// clamped ones.
		if (c.edges.up) {
			EXPECT_EQ(after.pos.y + (int)after.size.y, before.pos.y + (int)before.size.y) << c.what;
		}
		if (c.edges.down) {
			EXPECT_EQ(after.pos.y, before.pos.y) << c.what;
		}
	}
}

TEST(DragMath, SpriteRightEdgeAlternatesItsHalfPixel)
{
	Vector2i offset{0, 0};
	Vector2u size{20, 20};
	sf::Vector2i last{100, 100};
	bool carry = false;
	std::vector<int> widths;
	std::vector<int> offsets;

	for (int x = 101; x <= 103; x++) {
		int before = offset.x;

		// The call moves last along with the mouse, so each turn of the loop is a step of one
		// pixel.
		dragSprite(offset, size, right, {x, 100}, last, carry);
		widths.push_back(size.x);
		offsets.push_back(offset.x - before);
	}
	EXPECT_EQ(widths, (std::vector<int>{21, 22, 23}));
	// The centre has moved 2 for a width gain of 3, which is 1.5 rounded up, and the carry records
	// the extra half.
	EXPECT_EQ(offsets, (std::vector<int>{1, 0, 1}));
	// The carry stays for the next drag: a new +1 rounds down.
	last = {200, 100};
	// The width reaches 24 while the offset stays at 2, exactly half of the 4 gained, so the left
	// edge is back at 2 - 12 = -10 where it began.
	dragSprite(offset, size, right, {201, 100}, last, carry);
	EXPECT_EQ(offset.x, 2);
}
