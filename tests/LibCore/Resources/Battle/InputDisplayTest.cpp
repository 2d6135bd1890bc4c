/*
 * Feeds hand-made input records to InputDisplay::rows and checks what comes back: how neighbouring
 * equal inputs merge, which direction number an input gets, where the buttons are placed for
 * either side, and how many rows survive. Records go in oldest first and rows come out newest
 * first. The record helper turns button letters, two axis values and a time into one input, and
 * expectButtons compares a single row's sprites and offsets. The tests share no state, so they can
 * run in any order.
 */
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Resources/Battle/InputDisplay.hpp"
#include "LibCore/Resources/Battle/MoveListData.hpp"

using namespace Emberlattice;

namespace
{
	ReplayData record(const std::string &buttons, int horizontal, int vertical, unsigned extra)
	{
		ReplayData data;

		// Only the presence of a letter counts, so the order in the string is irrelevant and an
		// empty string means no button is held.
		data.n = buttons.find('n') != std::string::npos;
		data.m = buttons.find('m') != std::string::npos;
		data.v = buttons.find('v') != std::string::npos;
		data.s = buttons.find('s') != std::string::npos;
		data.a = buttons.find('a') != std::string::npos;
		data.d = buttons.find('d') != std::string::npos;
		data.horizontalAxis = static_cast<signed char>(horizontal);
		data.verticalAxis = static_cast<signed char>(vertical);
		// The rows count a record as this value plus one frame, so 0 still lasts one frame. Values
		// above 255 would wrap in the cast.
		data.time = static_cast<unsigned char>(extra);
		return data;
	}

	void expectButtons(const InputDisplay::Row &row, const std::vector<InputDisplay::Button> &expected)
	{
		// A size mismatch leaves this helper before the loop can index past the end of the shorter
		// list.
		ASSERT_EQ(row.buttons.size(), expected.size());
		for (size_t i = 0; i < expected.size(); i++) {
			SCOPED_TRACE(i);
			EXPECT_EQ(row.buttons[i].sprite, expected[i].sprite);
			EXPECT_FLOAT_EQ(row.buttons[i].offset, expected[i].offset);
		}
	}

	TEST(InputDisplayTest, RunsMergeAcrossRecordsNewestFirst)
	{
		// One run split over three records, then a different input, then the newest sample.
		std::vector<ReplayData> records{
			record("m", 1, 0, 3),
			record("", 0, -1, 10),
			record("", 0, -1, 63),
			record("", 0, -1, 5),
			record("d", 1, 0, 0),
		};

		for (bool right : {true, false}) {
			SCOPED_TRACE(right ? "right" : "left");
			auto rows = InputDisplay::rows(records, right);

			ASSERT_EQ(rows.size(), 3U);
			EXPECT_EQ(rows[0].frames, 1U);
			EXPECT_EQ(rows[0].direction, 6);
			// The three equal records add up to (10 + 1) + (63 + 1) + (5 + 1) = 81 frames.
			EXPECT_EQ(rows[1].frames, 81U);
			EXPECT_EQ(rows[1].direction, 2);
			EXPECT_TRUE(rows[1].buttons.empty());
			EXPECT_EQ(rows[2].frames, 4U);
		}
		// The run length is not part of the input: the same input with other buttons splits.
		EXPECT_EQ(InputDisplay::rows({record("m", 0, 0, 0), record("s", 0, 0, 0)}, true).size(), 2U);
		EXPECT_EQ(InputDisplay::rows({record("", 1, 0, 0), record("", -1, 0, 0)}, true).size(), 2U);
		EXPECT_TRUE(InputDisplay::rows({}, true).empty());
	}

	TEST(InputDisplayTest, DirectionIcons)
	{
		struct Case {
			int horizontal;
			int vertical;
			int direction;
			unsigned sprite;
		};
		const std::vector<Case> cases{
			{-1, -1, 1, SPRITE_1}, {0, -1, 2, SPRITE_2}, {1, -1, 3, SPRITE_3},
			{-1, 0, 4, SPRITE_4}, {1, 0, 6, SPRITE_6},
			{-1, 1, 7, SPRITE_7}, {0, 1, 8, SPRITE_8}, {1, 1, 9, SPRITE_9},
		};

		for (auto &c : cases) {
			SCOPED_TRACE(c.direction);
			auto rows = InputDisplay::rows({record("", c.horizontal, c.vertical, 0)}, true);

			ASSERT_EQ(rows.size(), 1U);
			// The numbers follow the numpad, 5 + horizontal + 3 * vertical: axes -1 and 1 give 5 -
			// 1 + 3 = 7.
			EXPECT_EQ(rows[0].direction, c.direction);
			EXPECT_EQ(InputDisplay::directionSprite(c.direction), c.sprite);
		}

		// Direction 5 without buttons is only a count.
		auto neutral = InputDisplay::rows({record("", 0, 0, 6)}, false);

		ASSERT_EQ(neutral.size(), 1U);
		EXPECT_EQ(neutral[0].direction, 5);
		EXPECT_TRUE(neutral[0].buttons.empty());
		EXPECT_EQ(neutral[0].frames, 7U);
	}

	TEST(InputDisplayTest, ButtonOffsets)
	{
		struct Case {
			std::string buttons;
			bool right;
			std::vector<InputDisplay::Button> expected;
		};
		// Offsets start at 20 and grow on the right, or start at 98 and shrink on the left.
		// Outside the element group a step is 27 on the right and 21 on the left, so the tail of
		// nmsvad sits at 66.2 + 27 = 93.2 and then 120.2.
		const std::vector<Case> cases{
			// The three elements overlap 9.6 pixels apart.
			{"msv", true, {{SPRITE_MATTER, 20}, {SPRITE_SPIRIT, 29.6f}, {SPRITE_VOID, 39.2f}}},
			{"msv", false, {{SPRITE_MATTER, 98}, {SPRITE_SPIRIT, 88.4f}, {SPRITE_VOID, 78.8f}}},
			{"nad", true, {{SPRITE_NEUTRAL, 20}, {SPRITE_ASCEND, 47}, {SPRITE_DASH, 74}}},
			{"nad", false, {{SPRITE_NEUTRAL, 98}, {SPRITE_ASCEND, 77}, {SPRITE_DASH, 56}}},
			// After the element group comes its tail.
			{"sa", true, {{SPRITE_SPIRIT, 20}, {SPRITE_ASCEND, 47}}},
			{"va", false, {{SPRITE_VOID, 98}, {SPRITE_ASCEND, 77}}},
			{"nmsvad", true, {{SPRITE_NEUTRAL, 20}, {SPRITE_MATTER, 47}, {SPRITE_SPIRIT, 56.6f}, {SPRITE_VOID, 66.2f}, {SPRITE_ASCEND, 93.2f}, {SPRITE_DASH, 120.2f}}},
		};

		for (auto &c : cases) {
			SCOPED_TRACE(c.buttons + (c.right ? " right" : " left"));
			auto rows = InputDisplay::rows({record(c.buttons, 0, 0, 0)}, c.right);

			ASSERT_EQ(rows.size(), 1U);
			expectButtons(rows[0], c.expected);
		}
	}

	TEST(InputDisplayTest, AtMostEighteenNewestRows)
	{
		std::vector<ReplayData> records;

		// 25 distinct runs: the run length tells the rows apart.
		for (unsigned i = 0; i < 25; i++)
			records.push_back(record(i % 2 ? "n" : "d", 0, 0, i));

		auto rows = InputDisplay::rows(records, true);

		// The oldest runs are the ones dropped: row 0 is the record with time 24, hence 25 frames,
		// and each later row is one frame shorter.
		ASSERT_EQ(rows.size(), InputDisplay::maxRows);
		for (unsigned r = 0; r < rows.size(); r++)
			EXPECT_EQ(rows[r].frames, 25 - r) << r;
	}
}
