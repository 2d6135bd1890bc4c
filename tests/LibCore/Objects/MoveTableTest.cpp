/*
 * Pins down when holders of a move table share one map and when they part. A copy of a table, or a
 * view taken with entry, reads the very frames of its source, and a view shows its one action
 * under the number 0. Reading leaves the sharing alone, while a change gives the changing holder a
 * map of its own unless nobody else holds it. The tests tell the two apart by comparing frame
 * addresses and asking shares, and they recognise frames by their durations.
 */
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/ContextFixture.hpp"
#include "LibCore/Objects/MoveTable.hpp"

using namespace Emberlattice;

namespace
{
	/// A frame told apart by its duration.
	FrameData frameOf(unsigned duration)
	{
		FrameData frame;

		frame.duration = duration;
		return frame;
	}

	/// Actions 3 (two blocks) and 8 (one block).
	MoveTable::Map twoActions()
	{
		MoveTable::Map map;

		map[3] = {{frameOf(30), frameOf(31)}, {frameOf(32)}};
		map[8] = {{frameOf(80)}};
		return map;
	}

	class MoveTableTest : public testing::Test {
	protected:
		TestUtils::Context context;
	};
}

TEST_F(MoveTableTest, AViewShowsOneActionOfTheTableAsItsActionZero)
{
	MoveTable table{twoActions()};
	auto view = table.entry(3);

	EXPECT_TRUE(view.shares(table));
	// The owner's own frames, not copies.
	EXPECT_EQ(&view.at(0), &table.at(3));
	// Both lookups land on the same element, so the view translates the number and walks the
	// table's own map.
	EXPECT_EQ(view.find(0), table.find(3));
	EXPECT_EQ(view.find(3), view.end());
	EXPECT_EQ(view.size(), 1U);
	EXPECT_FALSE(view.empty());
	EXPECT_EQ(view.count(0), 1U);
	EXPECT_FALSE(view.contains(8));
	EXPECT_EQ(std::next(view.begin()), view.end());
	EXPECT_EQ(view.begin()->second.front().front().duration, 30U);
	EXPECT_THROW(view.at(8), std::out_of_range);
	EXPECT_THROW(table.entry(5), std::out_of_range);
	// A view can be viewed again, but by its own numbering: 0 leads back to the table's frames,
	// while 3 is unknown to it and throws.
	EXPECT_EQ(&view.entry(0).at(0), &table.at(3));
	EXPECT_THROW(view.entry(3), std::out_of_range);
}

TEST_F(MoveTableTest, ReadsShareAndOnlyTheChangingAccessorsCopy)
{
	// What a holder does to a table it shares with a copy and a view.
	const struct {
		const char *name;
		void (*touch)(MoveTable &);
		bool ownsAfter;
	} cases[] = {
		{"reads through the non-const accessors", [](MoveTable &moves) {
			static_cast<void>(moves.at(3));
			static_cast<void>(moves.find(8));
			for (auto it = moves.begin(); it != moves.end(); ++it)
				static_cast<void>(it->second);
		}, false},
		{"adds an action", [](MoveTable &moves) { moves[9] = {{frameOf(90)}}; }, true},
		{"removes one", [](MoveTable &moves) { moves.erase(8); }, true},
		{"takes its map", [](MoveTable &moves) { moves.own()[3][0][0].duration = 99; }, true},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);

		MoveTable table{twoActions()};
		MoveTable copy = table;
		auto view = table.entry(8);
		// Taken before the change, so that a different address afterwards would show that the
		// table, and not the copy, was moved to a new map.
		auto frames = &table.at(3);

		c.touch(copy);
		EXPECT_EQ(copy.shares(table), !c.ownsAfter);
		// The others see none of it.
		EXPECT_EQ(&table.at(3), frames);
		EXPECT_EQ(table.at(3)[0][0].duration, 30U);
		EXPECT_EQ(table.size(), 2U);
		EXPECT_TRUE(view.shares(table));
		EXPECT_EQ(view.at(0)[0][0].duration, 80U);
	}
}

TEST_F(MoveTableTest, AViewThatChangesGetsItsActionZeroOfItsOwn)
{
	MoveTable table{twoActions()};
	auto view = table.entry(3);

	// The write leaves the view with two actions of its own: the former action 3 stays at 0 beside
	// the new 5, and the table gains nothing.
	view[5] = {{frameOf(50)}};
	EXPECT_FALSE(view.shares(table));
	EXPECT_EQ(view.size(), 2U);
	EXPECT_NE(&view.at(0), &table.at(3));
	EXPECT_EQ(view.at(0).size(), 2U);
	EXPECT_EQ(view.at(0)[1][0].duration, 32U);
	EXPECT_EQ(view.at(5)[0][0].duration, 50U);
	EXPECT_FALSE(table.contains(5));
}

TEST_F(MoveTableTest, ALoneHolderChangesItsTableInPlace)
{
	MoveTable table{twoActions()};
	auto frames = &table.at(3);

	{
		auto view = table.entry(3);

		table[9] = {{frameOf(90)}};
		// Shared with the view: the holder got a copy and the view kept the frames it showed.
		EXPECT_NE(&table.at(3), frames);
		EXPECT_EQ(&view.at(0), frames);
		// Taken again, because the write above moved the table to another map.
		frames = &table.at(3);
	}
	// The view's scope has ended, so the table is the sole holder and the erase must leave action
	// 3 at the same address.
	table.erase(9);
	EXPECT_EQ(&table.at(3), frames);
	EXPECT_EQ(table.size(), 2U);
}

TEST_F(MoveTableTest, BlocksMakeASubObjectTableOfTheirOwn)
{
	std::vector<std::vector<FrameData>> blocks{{frameOf(4)}, {frameOf(5), frameOf(6)}};
	MoveTable table{blocks};
	MoveTable empty;

	EXPECT_EQ(table.size(), 1U);
	EXPECT_EQ(table.at(0).size(), 2U);
	EXPECT_EQ(table.at(0)[1][1].duration, 6U);
	EXPECT_TRUE(empty.empty());
	EXPECT_EQ(empty.find(0), empty.end());
	EXPECT_THROW(empty.at(0), std::out_of_range);
	// Two empty tables do not count as sharing, although their contents are equal.
	EXPECT_FALSE(empty.shares(MoveTable{}));
}
