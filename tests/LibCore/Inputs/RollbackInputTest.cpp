/*
 * Drives a device by hand through FlagInput, which writes the key states and durations of its base
 * class directly. A test sets flags, calls update once for each frame played, then compares the
 * hold counts, axes and pressed states that come out. Flags stay set until cleared, so repeated
 * updates lengthen a hold; the counts move in update, not when a flag changes.
 */
#include <gtest/gtest.h>
#include "LibCore/Inputs/RollbackInput.hpp"

using namespace Emberlattice;

namespace
{
	class FlagInput : public RollbackInput {
	public:
		void set(InputEnum input, bool held = true) { this->_keyStates[input] = held; }
		int count(InputEnum input) const { return this->_keyDuration[input]; }
		void setCount(InputEnum input, int value) { this->_keyDuration[input] = value; }
	};

	void updateTimes(IInput &input, int times)
	{
		for (int i = 0; i < times; i++)
			input.update();
	}
}

TEST(RollbackInput, NewDeviceIsNeutral)
{
	FlagInput input;

	EXPECT_EQ(input.getInputs(), InputStruct{});
	for (unsigned i = 0; i < INPUT_NUMBER; i++)
		EXPECT_FALSE(input.isPressed(static_cast<InputEnum>(i))) << i;
	EXPECT_EQ(input.getName(), "Remote input");
	EXPECT_EQ(input.getKeyNames(), std::vector<std::string>(11));
	EXPECT_TRUE(input.hasInputs());
}

TEST(RollbackInput, HoldCountsFollowFlags)
{
	// Pause is the bound because update leaves its count alone; the keys before it each count up
	// to 5 and drop to 0 on release.
	for (unsigned i = 0; i < INPUT_PAUSE; i++) {
		auto in = static_cast<InputEnum>(i);
		FlagInput input;

		input.set(in);
		updateTimes(input, 5);
		EXPECT_EQ(input.count(in), 5) << i;
		input.set(in, false);
		input.update();
		EXPECT_EQ(input.count(in), 0) << i;
		EXPECT_EQ(input.getInputs(), InputStruct{}) << i;
	}
}

TEST(RollbackInput, SideHeldLongerWins)
{
	struct Case {
		int leftFirst; // updates with left alone before right joins; negative: right first
		int horizontal;
		bool left, right;
	};
	// Each row ends with one update shared by both sides. With 3, left reaches 4 and right 1, so
	// the axis is 1 - 4 = -3; with 0 both stand at 1, the axis is 0 and neither side is pressed.
	const Case cases[] = {
		{3, -3, true, false},
		{-2, 2, false, true},
		{0, 0, false, false},
	};

	for (auto &c : cases) {
		FlagInput input;

		input.set(c.leftFirst >= 0 ? INPUT_LEFT : INPUT_RIGHT);
		updateTimes(input, std::abs(c.leftFirst));
		input.set(INPUT_LEFT);
		input.set(INPUT_RIGHT);
		input.update();
		EXPECT_EQ(input.getInputs().horizontalAxis, c.horizontal) << c.leftFirst;
		EXPECT_EQ(input.isPressed(INPUT_LEFT), c.left) << c.leftFirst;
		EXPECT_EQ(input.isPressed(INPUT_RIGHT), c.right) << c.leftFirst;
	}

	FlagInput input;

	input.set(INPUT_LEFT);
	updateTimes(input, 3);
	input.set(INPUT_RIGHT);
	input.update();
	// The side that loses still counts its own hold; only isPressed hides it.
	EXPECT_EQ(input.count(INPUT_LEFT), 4);
	EXPECT_EQ(input.count(INPUT_RIGHT), 1);
}

TEST(RollbackInput, UpAndDownBothPressed)
{
	FlagInput input;

	input.set(INPUT_DOWN);
	updateTimes(input, 2);
	input.set(INPUT_UP);
	input.update();
	EXPECT_TRUE(input.isPressed(INPUT_UP));
	EXPECT_TRUE(input.isPressed(INPUT_DOWN));
	// Up counts 1 and down 3, giving -2; unlike the sides, neither direction hides the other's
	// pressed state.
	EXPECT_EQ(input.getInputs().verticalAxis, 1 - 3);
}

TEST(RollbackInput, FlagsShowBeforeTheUpdateExceptForTheSides)
{
	FlagInput input;

	input.set(INPUT_N);
	input.set(INPUT_RIGHT);
	EXPECT_TRUE(input.isPressed(INPUT_N));
	EXPECT_EQ(input.getInputs().n, 0);
	// Both side counts are still 0 here, a tie, so the flag alone is not enough.
	EXPECT_FALSE(input.isPressed(INPUT_RIGHT));
	input.update();
	EXPECT_TRUE(input.isPressed(INPUT_RIGHT));
}

TEST(RollbackInput, PauseIsNeverReportedNorAdvanced)
{
	FlagInput input;

	for (unsigned i = 0; i < INPUT_PAUSE; i++)
		input.set(static_cast<InputEnum>(i));
	updateTimes(input, 4);
	EXPECT_FALSE(input.isPressed(INPUT_PAUSE));
	EXPECT_EQ(input.getInputs().pause, 0);

	// A pause count set by a derived device survives the base update.
	input.setCount(INPUT_PAUSE, 6);
	input.update();
	EXPECT_EQ(input.count(INPUT_PAUSE), 6);
}
