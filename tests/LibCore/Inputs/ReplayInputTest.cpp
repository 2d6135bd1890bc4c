/*
 * Plays a list of packed 16-bit records through ReplayInput and checks the hold counts, the
 * pressed states and the time left. A record holds ten input bits and a number of extra steps, so
 * it stays in force for that number plus one updates before the next one takes over. Counts run on
 * across records while an input stays held. Once the list is used up, further updates give neutral
 * inputs.
 */
#include <gtest/gtest.h>
#include "LibCore/Inputs/ReplayInput.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Inputs/FakeConnection.hpp"
#include "LibCore/Inputs/InputTestUtils.hpp"

using namespace Emberlattice;
using Record = Character::ReplayData;

namespace
{
	// The shift binds tighter than the or, so "extra" lands in the upper six bits. It must stay
	// within 0 to 63, since the cast cuts off anything higher.
	Record record(uint16_t inputBits, unsigned extra)
	{
		return InputTestUtils::word<Record>(static_cast<uint16_t>(inputBits | extra << 10));
	}

	const uint16_t N = 0x001, M = 0x002, V = 0x004, S = 0x008, A = 0x010, D = 0x020;
	// The two directions are signed two-bit values, so left and down set both of their bits and
	// contain the bits of right and up.
	const uint16_t RIGHT = 0x040, LEFT = 0x0C0, UP = 0x100, DOWN = 0x300;
}

TEST(ReplayInput, EmptyListIsExhaustedAtOnce)
{
	ReplayInput input{{}};

	EXPECT_FALSE(input.hasData());
	EXPECT_EQ(input.getRemainingTime(), 0U);
	EXPECT_EQ(input.getInputs(), InputStruct{});
	input.update();
	EXPECT_EQ(input.getInputs(), InputStruct{});
	EXPECT_EQ(input.getRemainingTime(), 0U);
	EXPECT_EQ(input.getName(), "Replay input");
	EXPECT_EQ(input.getKeyNames(), std::vector<std::string>(11));
	// This stays true with nothing left to play; the end of a replay has to be read from hasData.
	EXPECT_TRUE(input.hasInputs());
}

TEST(ReplayInput, RunThenRelease)
{
	// N lasts 2 + 1 = 3 steps and the neutral record one, which makes 4 steps in total.
	ReplayInput input{{record(N, 2), record(0, 0)}};
	const int expectedN[] = {1, 2, 3, 0};
	const uint64_t expectedRemaining[] = {3, 2, 1, 0};

	EXPECT_EQ(input.getRemainingTime(), 4U);
	for (int step = 0; step < 4; step++) {
		// Asked before the update, so it is still true ahead of the last step and turns false just
		// after it.
		EXPECT_TRUE(input.hasData()) << step;
		input.update();
		EXPECT_EQ(input.getInputs().n, expectedN[step]) << step;
		EXPECT_EQ(input.isPressed(INPUT_N), expectedN[step] != 0) << step;
		EXPECT_EQ(input.getRemainingTime(), expectedRemaining[step]) << step;
	}
	EXPECT_FALSE(input.hasData());
	for (int step = 0; step < 3; step++) {
		input.update();
		EXPECT_EQ(input.getInputs(), InputStruct{});
		EXPECT_EQ(input.getRemainingTime(), 0U);
	}
}

TEST(ReplayInput, RunsOfOneAndSixtyFourSteps)
{
	// Takes the shortest run, the next one and the longest that six bits allow. With 63 the first
	// record lasts 64 steps and the total is 65, hence extra + 2.
	for (unsigned extra : {0U, 1U, 63U}) {
		ReplayInput input{{record(DOWN | A, extra), record(UP, 0)}};

		EXPECT_EQ(input.getRemainingTime(), extra + 2);
		for (unsigned step = 1; step <= extra + 1; step++) {
			input.update();
			ASSERT_EQ(input.getInputs().verticalAxis, -static_cast<int>(step)) << extra;
			ASSERT_EQ(input.getInputs().a, static_cast<int>(step)) << extra;
		}
		// Vertical jumps from as low as -64 straight to 1, because the new direction starts its
		// own count.
		input.update();
		EXPECT_EQ(input.getInputs(), (InputStruct{0, 1, 0, 0, 0, 0, 0, 0, 0})) << extra;
		EXPECT_FALSE(input.hasData());
	}
}

TEST(ReplayInput, EachBitDrivesItsInput)
{
	struct Case {
		uint16_t bits;
		InputEnum input;
		InputStruct expected;
	};
	// 0x080 and 0x200 have just the upper bit of their pair set and read as negative, like the
	// full left and down patterns.
	const Case cases[] = {
		{N, INPUT_N, {0, 0, 1, 0, 0, 0, 0, 0, 0}},
		{M, INPUT_M, {0, 0, 0, 1, 0, 0, 0, 0, 0}},
		{S, INPUT_S, {0, 0, 0, 0, 1, 0, 0, 0, 0}},
		{V, INPUT_V, {0, 0, 0, 0, 0, 1, 0, 0, 0}},
		{A, INPUT_A, {0, 0, 0, 0, 0, 0, 1, 0, 0}},
		{D, INPUT_D, {0, 0, 0, 0, 0, 0, 0, 1, 0}},
		{RIGHT, INPUT_RIGHT, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
		{LEFT, INPUT_LEFT, {-1, 0, 0, 0, 0, 0, 0, 0, 0}},
		{0x080, INPUT_LEFT, {-1, 0, 0, 0, 0, 0, 0, 0, 0}},
		{UP, INPUT_UP, {0, 1, 0, 0, 0, 0, 0, 0, 0}},
		{DOWN, INPUT_DOWN, {0, -1, 0, 0, 0, 0, 0, 0, 0}},
		{0x200, INPUT_DOWN, {0, -1, 0, 0, 0, 0, 0, 0, 0}},
	};

	for (auto &c : cases) {
		ReplayInput input{{record(c.bits, 0)}};

		input.update();
		EXPECT_EQ(input.getInputs(), c.expected) << std::hex << c.bits;
		// Checks the other inputs as well, so a bit that drives two of them is caught.
		for (unsigned i = 0; i < INPUT_NUMBER; i++)
			EXPECT_EQ(input.isPressed(static_cast<InputEnum>(i)), i == c.input) << std::hex << c.bits << " input " << i;
	}
}

TEST(ReplayInput, SideChangesBetweenRecords)
{
	ReplayInput input{{record(RIGHT, 0), record(LEFT, 0)}};

	input.update();
	EXPECT_EQ(input.getInputs().horizontalAxis, 1);
	EXPECT_TRUE(input.isPressed(INPUT_RIGHT));
	input.update();
	EXPECT_EQ(input.getInputs().horizontalAxis, -1);
	EXPECT_TRUE(input.isPressed(INPUT_LEFT));
	EXPECT_FALSE(input.isPressed(INPUT_RIGHT));
}

// The first record's states are loaded on construction, while counts wait for an update. The sides
// compare counts, which are both 0 here, so neither shows yet although the right bit is set.
TEST(ReplayInput, FirstRecordShowsBeforeTheFirstUpdate)
{
	ReplayInput input{{record(RIGHT | UP | DOWN | N | M | S | V | A | D, 5)}};

	EXPECT_EQ(input.getInputs(), InputStruct{});
	EXPECT_FALSE(input.isPressed(INPUT_RIGHT));
	EXPECT_FALSE(input.isPressed(INPUT_LEFT));
	// Up and down cannot both be in one word: 11 is down.
	EXPECT_TRUE(input.isPressed(INPUT_DOWN));
	EXPECT_FALSE(input.isPressed(INPUT_UP));
	for (auto i : {INPUT_N, INPUT_M, INPUT_S, INPUT_V, INPUT_A, INPUT_D})
		EXPECT_TRUE(input.isPressed(i)) << i;

	ReplayInput up{{record(UP, 0)}};

	EXPECT_TRUE(up.isPressed(INPUT_UP));
}

TEST(ReplayInput, PauseNeverAndEventsIgnored)
{
	// Four steps of N and one with all ten input bits set, so 5 in total. The last record shows
	// that no input bit stands for Pause.
	ReplayInput input{{record(N, 3), record(0xFFFF & 0x3FF, 0)}};
	auto events = InputTestUtils::foreignEvents();

	events.push_back(InputTestUtils::keyEvent(sf::Event::KeyPressed, sf::Keyboard::Escape));
	events.push_back(InputTestUtils::buttonEvent(sf::Event::JoystickButtonPressed, 0, 7));
	for (auto &event : events)
		input.consumeEvent(event);
	EXPECT_EQ(input.getRemainingTime(), 5U);
	for (int step = 0; step < 5; step++) {
		input.update();
		EXPECT_FALSE(input.isPressed(INPUT_PAUSE));
		EXPECT_EQ(input.getInputs().pause, 0);
	}
	// N is held in both records, so its count goes from 4 to 5 without a restart.
	EXPECT_EQ(input.getInputs().n, 5);
}

TEST(ReplayInput, KeepsItsOwnCopy)
{
	std::deque<Record> records{record(N, 1)};
	ReplayInput input{records};

	input.update();
	input.update();
	EXPECT_FALSE(input.hasData());
	// The source list still holds its record with one extra step, 0x0401, after both steps were
	// played.
	EXPECT_EQ(InputTestUtils::raw(records.front()), N | 1 << 10);
}
