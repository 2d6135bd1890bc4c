#include <gtest/gtest.h>
#include "LibCore/Inputs/InputEnum.hpp"
#include "LibCore/Inputs/VirtualControllerLayout.hpp"

using Emberlattice::Vector2f;
using Emberlattice::Vector2i;
using Emberlattice::Vector2u;
using Emberlattice::VirtualControllerLayout;

namespace
{
	// Stick images of 32 x 32 pixels: rest (20, 748), stick centre (116, 844), radius 64, dead zone below 32.
	VirtualControllerLayout smallStick()
	{
		return VirtualControllerLayout({32, 32}, {32, 32}, {48, 48, 48, 48, 48, 48, 48});
	}
}

TEST(VirtualControllerLayout, StickTable)
{
	struct Case {
		Vector2f finger;
		Vector2f knob;
		std::array<bool, 4> directions;
	};
	auto layout = smallStick();
	std::vector<Case> cases = {
		{{116, 844}, {20, 748}, {}},
		{{121, 844}, {25, 748}, {}},                          // squared distance 25: dead zone
		{{122, 844}, {26, 748}, {}},                          // 36 leaves the dead zone, x not past 50
		{{146, 844}, {50, 748}, {}},                          // the threshold is strict
		{{147, 844}, {51, 748}, {false, true, false, false}},
		{{316, 844}, {84, 748}, {false, true, false, false}}, // held on the circle of radius 64
		{{85, 844}, {-11, 748}, {true, false, false, false}},
		{{86, 844}, {-10, 748}, {}},
		{{116, 813}, {20, 717}, {false, false, true, false}},
		{{116, 875}, {20, 779}, {false, false, false, true}},
		{{116 + 40, 844 + 40}, {60, 788}, {false, true, false, true}},  // diagonal, inside the limit
		{{116 - 100, 844 - 100}, {20 - 45.254833f, 748 - 45.254833f}, {true, false, true, false}},
	};

	EXPECT_EQ(layout.stickBackPosition(), (Vector2f{20, 748}));
	EXPECT_EQ(layout.knobRest(), (Vector2f{20, 748}));
	for (auto &c : cases) {
		auto result = layout.moveStick(c.finger);

		EXPECT_NEAR(result.knob.x, c.knob.x, 1e-3) << c.finger.x << "," << c.finger.y;
		EXPECT_NEAR(result.knob.y, c.knob.y, 1e-3) << c.finger.x << "," << c.finger.y;
		EXPECT_EQ(result.directions, c.directions) << c.finger.x << "," << c.finger.y;
	}
}

TEST(VirtualControllerLayout, StickOfOtherSizes)
{
	// Base 40 x 24, knob 20 x 10: the base and knob rest on the line 20 units above the bottom.
	VirtualControllerLayout layout({40, 24}, {20, 10}, {});

	EXPECT_EQ(layout.stickBackPosition(), (Vector2f{20, 796}));
	EXPECT_EQ(layout.knobRest(), (Vector2f{20, 880}));
	// Circle centre (140, 868), radius 120, strictly inside.
	EXPECT_TRUE(layout.inStick({140, 868}));
	EXPECT_TRUE(layout.inStick({259.9f, 868}));
	EXPECT_FALSE(layout.inStick({260, 868}));
	EXPECT_FALSE(layout.inStick({140, 748}));
	// The knob is centred on the finger; the limit is 2 x 40 = 80 and the dead zone 40 (squared).
	EXPECT_EQ(layout.moveStick({80, 910}).knob, (Vector2f{20, 880}));
	EXPECT_EQ(layout.moveStick({86, 910}).directions, (std::array<bool, 4>{}));
	EXPECT_EQ(layout.moveStick({400, 910}).knob, (Vector2f{100, 880}));
}

TEST(VirtualControllerLayout, ButtonTable)
{
	struct Case {
		unsigned button;
		Vector2f topLeft;
	};
	std::vector<Case> cases = {
		{0, {1324, 748}}, {1, {1468, 604}}, {2, {1180, 604}}, {3, {1324, 460}},
		{4, {20, 20}}, {5, {1468, 20}}, {6, {734, 20}},
	};
	// Widths 48 give a radius of 72; width 33 gives (99 / 2) = 49 in integer division.
	VirtualControllerLayout layout({32, 32}, {32, 32}, {48, 48, 48, 48, 48, 48, 33});

	ASSERT_EQ(cases.size(), VirtualControllerLayout::BUTTON_COUNT);
	for (auto &c : cases) {
		float h = c.button == 6 ? 49 : 72;
		Vector2f centre = c.topLeft + h;

		EXPECT_EQ(VirtualControllerLayout::buttonPosition(c.button), c.topLeft);
		EXPECT_TRUE(layout.inButton(c.button, centre)) << c.button;
		EXPECT_TRUE(layout.inButton(c.button, centre + Vector2f{h - 0.01f, 0})) << c.button;
		EXPECT_FALSE(layout.inButton(c.button, centre + Vector2f{h, 0})) << c.button;
		EXPECT_FALSE(layout.inButton(c.button, c.topLeft)) << c.button;
	}
	EXPECT_EQ(Emberlattice::INPUT_N + 6, Emberlattice::INPUT_PAUSE);
}

TEST(VirtualControllerLayout, WindowPixelsToCanvas)
{
	EXPECT_EQ(VirtualControllerLayout::toCanvas({2648, 1496}, {3360, 1920}), (Vector2f{1324, 748}));
	EXPECT_EQ(VirtualControllerLayout::toCanvas({0, 0}, {800, 600}), (Vector2f{0, 0}));
	EXPECT_EQ(VirtualControllerLayout::toCanvas({400, 300}, {800, 600}), (Vector2f{840, 480}));
}
