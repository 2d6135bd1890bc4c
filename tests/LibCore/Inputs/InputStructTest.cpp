/*
 * Checks how InputStruct::fromHoldCounts turns an array of hold counts, indexed by InputEnum, into
 * a record with named fields. One test sets a single count at a time to show that it reaches its
 * own field and no other. The other covers opposite directions held together and an array that
 * ends before pause.
 */
#include <array>
#include <gtest/gtest.h>
#include "LibCore/Inputs/InputStruct.hpp"
#include "LibCore/Inputs/InputEnum.hpp"

using namespace Emberlattice;

namespace
{
	struct FieldCase {
		InputEnum input;
		int32_t InputStruct::*field;
		// Left and down are subtracted from their axis, so a count of 7 there must appear as -7.
		int sign;
	};

	// InputEnum goes n, s, m, v; InputStruct goes n, m, s, v.
	const FieldCase fieldCases[] = {
		{INPUT_LEFT,  &InputStruct::horizontalAxis, -1},
		{INPUT_RIGHT, &InputStruct::horizontalAxis,  1},
		{INPUT_UP,    &InputStruct::verticalAxis,    1},
		{INPUT_DOWN,  &InputStruct::verticalAxis,   -1},
		{INPUT_N,     &InputStruct::n,               1},
		{INPUT_S,     &InputStruct::s,               1},
		{INPUT_M,     &InputStruct::m,               1},
		{INPUT_V,     &InputStruct::v,               1},
		{INPUT_A,     &InputStruct::a,               1},
		{INPUT_D,     &InputStruct::d,               1},
		{INPUT_PAUSE, &InputStruct::pause,           1},
	};
}

TEST(InputStruct, EachInputLandsInItsOwnField)
{
	const int32_t InputStruct::*allFields[] = {
		&InputStruct::horizontalAxis, &InputStruct::verticalAxis, &InputStruct::n, &InputStruct::m,
		&InputStruct::s, &InputStruct::v, &InputStruct::a, &InputStruct::d, &InputStruct::pause
	};

	// Ties the table to the enum, so an input added without a row here fails the test.
	ASSERT_EQ(std::size(fieldCases), INPUT_NUMBER);
	for (auto &c : fieldCases) {
		std::array<int, INPUT_NUMBER> counts{};

		counts[c.input] = 7;

		auto record = InputStruct::fromHoldCounts(counts);

		for (auto field : allFields)
			EXPECT_EQ(record.*field, field == c.field ? 7 * c.sign : 0) << "input " << c.input;
	}
}

TEST(InputStruct, AxesAreSignedDifferencesAndPauseNeedsItsCount)
{
	struct Case {
		int left, right, up, down;
		int horizontal, vertical;
	};
	const Case cases[] = {
		{4, 1, 0, 0, -3, 0},
		{1, 4, 0, 0, 3, 0},
		{2, 2, 5, 5, 0, 0},
		{0, 0, 3, 6, 0, -3},
		{0, 1, 1, 0, 1, 1},
	};

	for (auto &c : cases) {
		// Relies on left, right, up and down being the first four enum values; the remaining
		// counts are zero. The axes are right minus left and up minus down, so 4 and 1 give -3.
		std::array<int, INPUT_NUMBER> counts{c.left, c.right, c.up, c.down};
		auto record = InputStruct::fromHoldCounts(counts);

		EXPECT_EQ(record.horizontalAxis, c.horizontal);
		EXPECT_EQ(record.verticalAxis, c.vertical);
	}

	// Ten counts, ending just before the index of pause, which must then read as 0. The equal
	// directions cancel out.
	std::array<int, INPUT_PAUSE> withoutPause{};

	withoutPause.fill(2);
	EXPECT_EQ(InputStruct::fromHoldCounts(withoutPause), (InputStruct{0, 0, 2, 2, 2, 2, 2, 2, 0}));
}
