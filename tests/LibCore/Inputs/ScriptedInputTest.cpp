/*
 * Plays short tables through ScriptedInput and compares the resulting InputStruct frame by frame,
 * covering hold counts, button letters, a bad key and rewinding.
 */
#include <gtest/gtest.h>
#include "LibCore/Inputs/ScriptedInput.hpp"

using namespace Emberlattice;

TEST(ScriptedInputTest, HoldCountsFollowTheTable)
{
	ScriptedInput device({{2, "3n"}, {1, "6n"}, {1, "4"}});
	// Frames 1 and 2 hold down-right and n; frame 3 drops down, so the vertical axis returns to 0
	// while right and n reach 3. Frame 5 lies past the four-frame table, where nothing is held.
	std::vector<InputStruct> expected{
		{1, -1, 1, 0, 0, 0, 0, 0, 0},
		{2, -2, 2, 0, 0, 0, 0, 0, 0},
		{3, 0, 3, 0, 0, 0, 0, 0, 0},
		{-1, 0, 0, 0, 0, 0, 0, 0, 0},
		{0, 0, 0, 0, 0, 0, 0, 0, 0},
	};

	for (size_t i = 0; i < expected.size(); i++) {
		device.update();
		EXPECT_EQ(device.getInputs(), expected[i]) << "frame " << i + 1;
	}
	EXPECT_EQ(device.frame(), 5u);
}

TEST(ScriptedInputTest, ButtonsMapToTheirOwnFields)
{
	ScriptedInput device({{1, "5nmsvad"}});

	device.update();
	EXPECT_EQ(device.getInputs(), (InputStruct{0, 0, 1, 1, 1, 1, 1, 1, 0}));
	EXPECT_TRUE(device.isPressed(INPUT_S));
	EXPECT_FALSE(device.isPressed(INPUT_LEFT));
	EXPECT_THROW(ScriptedInput({{1, "6x"}}), std::invalid_argument);
}

TEST(ScriptedInputTest, SeekReplaysTheSameFrames)
{
	ScriptedInput device({{3, "2"}, {4, "2s"}, {2, "9"}});
	std::vector<InputStruct> first;

	for (int i = 0; i < 9; i++) {
		device.update();
		first.push_back(device.getInputs());
	}
	// Frame 4 falls inside the long hold of down, so the next update must bring that hold to 5,
	// not restart it at 1.
	for (size_t start : {0u, 4u, 8u}) {
		device.seek(start);
		EXPECT_EQ(device.frame(), start);
		for (size_t i = start; i < first.size(); i++) {
			device.update();
			EXPECT_EQ(device.getInputs(), first[i]) << "from " << start << " at " << i;
		}
	}
}
