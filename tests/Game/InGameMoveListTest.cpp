/*
 * Drives the move list page of a match scene by hand, one tick of input at a time, and checks its
 * cursor, scrolling window, row order and preview, then tests the page's colour and checkerboard
 * helpers on their own. The fixture puts synthetic moves, a table and an order straight into the
 * scene's fields, lets the scene compute the listed rows, and then calls the page update with
 * made-up inputs. The scene points into the fixture's move map, so it has to be dropped before
 * that map goes. The helper tests need no scene at all.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include "InGameFixture.hpp"
#include "Game/Scenes/MoveListPage.hpp"
#include "LibCore/Objects/ObjectReach.hpp"

using namespace InGameTest;

namespace
{
	// BOTH carries the super and the ultimate flag together, which lets a test check that such a
	// move is grouped with the ultimates.
	enum Kind { ORDINARY, SUPER, ULTIMATE, BOTH };

	/// A fighter's move of one frame of the kind given.
	std::vector<std::vector<FrameData>> move(Kind kind, unsigned duration = 1)
	{
		FrameData frame;

		// The duration decides how long the preview plays before it rests, so tests that look at
		// the playing move pass more than the default of one tick.
		frame.duration = duration;
		frame.oFlag.super = kind == SUPER || kind == BOTH;
		frame.oFlag.ultimate = kind == ULTIMATE || kind == BOTH;
		return {{frame}};
	}

	/// A page of the scene's base part on synthetic moves: the table, the fighter's moves and the order.
	class InGameMoveList : public Fixture {
	protected:
		// Not entered in the scene manager: the tests call its page update directly, so no battle
		// tick or menu runs in between.
		std::unique_ptr<InGameProbe> scene;
		// The scene keeps a raw pointer to this map while the page is open, and a null pointer
		// there means the page is closed.
		FrameData::ActionMap moves;

		void SetUp() override
		{
			Fixture::SetUp();
			this->scene = std::make_unique<InGameProbe>(InGame::GameParams{0, 0, 0});
			// The resting actions the preview returns to: idle, crouch, falling.
			for (unsigned rest : {0, 2, 14})
				this->moves[rest] = move(ORDINARY);
		}
		void TearDown() override
		{
			// Members are destroyed in reverse order, which would free the move map before the
			// scene that points to it; resetting here ends the scene first, while the fixture's
			// state still stands.
			this->scene.reset();
			Fixture::TearDown();
		}

		/// Opens the page on the moves with this table and order, as the pause menu does.
		void open(std::map<unsigned, MoveData> table, std::vector<unsigned> order)
		{
			// The moves, the table and the order must be in place before the order is calculated,
			// since the listed rows and their count come from these three. The cursor and the
			// window start at row 0, so a reopened page keeps no position from the last one.
			this->scene->_moveList = &this->moves;
			this->scene->_moveData = std::move(table);
			this->scene->_moveOrder = std::move(order);
			this->scene->_moveListCursor = 0;
			this->scene->_moveListTop = 0;
			this->scene->_calculateMoveListOrder();
			this->scene->_moveListObject = std::make_unique<FakeObject>(this->moves);
		}

		/// n ordinary moves with ids from 100, all listed; the order of their ids.
		std::vector<unsigned> openPlain(unsigned n, unsigned duration = 1)
		{
			std::map<unsigned, MoveData> table;
			std::vector<unsigned> order;

			// Three moves, for instance, give ids 100, 101 and 102 on rows 0, 1 and 2. A second
			// call overwrites the same ids, so the page can be reopened in one test.
			for (unsigned i = 0; i < n; i++) {
				this->moves[100 + i] = move(ORDINARY, duration);
				table.emplace(100 + i, MoveData("Move " + std::to_string(i), "ACTION", {}, true));
				order.push_back(100 + i);
			}
			this->open(table, order);
			return order;
		}

		void press(int vertical) const
		{
			// One call is one tick. The axis value is a signed hold count, negative for down: -1
			// is a fresh press, -36 the 36th tick of holding, and 0 a tick with nothing held.
			InputStruct input{};

			input.verticalAxis = vertical;
			this->scene->_moveListUpdate(input);
		}

		// The selected row, then the first visible row.
		MoveListPage::Window window() const { return {this->scene->_moveListCursor, this->scene->_moveListTop}; }
		// The first flag tells of rows above the window, the second of rows below it.
		MoveListPage::Arrows arrows() const { return MoveListPage::arrows(this->scene->_moveListTop, this->scene->_moveListCount); }
		unsigned previewAction() const { return ObjectReach::action(*this->scene->_moveListObject); }
	};

	struct WindowCase {
		const char *name;
		unsigned count;
		/// Presses from the top: 1 down, -1 up.
		std::vector<int> presses;
		// Cursor and top row after the presses; {24, 15} is the last of 25 rows with rows 15 to 24
		// visible.
		MoveListPage::Window expected;
		MoveListPage::Arrows arrows;
	};

	class MoveListWindow : public InGameMoveList, public ::testing::WithParamInterface<WindowCase> {};
}

TEST_P(MoveListWindow, MovesTheCursorAndTheTenRowWindow)
{
	// Moves long enough to still play on the tick of the press.
	this->openPlain(GetParam().count, 10);
	ASSERT_EQ(this->scene->_moveListCount, GetParam().count);
	for (int direction : GetParam().presses)
		// The hold count of a press: -1 down, 1 up.
		this->press(-direction);
	EXPECT_EQ(this->window(), GetParam().expected);
	EXPECT_EQ(this->arrows(), GetParam().arrows);
	// Opening the page starts no move by itself, so the preview can be compared with the selected
	// row only once a press has changed it.
	if (!GetParam().presses.empty()) {
		EXPECT_EQ(this->previewAction(), this->scene->_moveListShown[this->scene->_moveListCursor]);
	}
}

// The last possible top is the count less ten, or 0 for short lists: 25 rows give 15, 11 give 1, 7
// give 0. In the case with eleven presses up, the first wraps from 0 to 24 and the other ten climb
// to 14; that is one above the top row 15, so the window follows to 14.
INSTANTIATE_TEST_SUITE_P(InGame, MoveListWindow, ::testing::Values(
	WindowCase{"TwentyFiveAtTheTop", 25, {}, {0, 0}, {false, true}},
	WindowCase{"TwentyFiveLastRowOfTheWindow", 25, std::vector<int>(9, 1), {9, 0}, {false, true}},
	WindowCase{"TwentyFiveDownToRowTen", 25, std::vector<int>(10, 1), {10, 1}, {true, true}},
	WindowCase{"TwentyFiveUpFromTheTopWraps", 25, {-1}, {24, 15}, {true, false}},
	WindowCase{"TwentyFiveDownFromTheLastWraps", 25, {-1, 1}, {0, 0}, {false, true}},
	WindowCase{"TwentyFiveUpFromTheWindowTop", 25, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, {14, 14}, {true, true}},
	WindowCase{"SevenHaveNoArrows", 7, {1, 1, 1, 1, 1, 1}, {6, 0}, {false, false}},
	WindowCase{"SevenDownFromTheLastWraps", 7, {1, 1, 1, 1, 1, 1, 1}, {0, 0}, {false, false}},
	WindowCase{"SevenUpFromTheTopWraps", 7, {-1}, {6, 0}, {false, false}},
	WindowCase{"TenFillTheWindow", 10, {-1}, {9, 0}, {false, false}},
	WindowCase{"ElevenScrollByOne", 11, {-1}, {10, 1}, {true, false}}
), [](const auto &info) { return std::string(info.param.name); });

TEST_F(InGameMoveList, ListsOrdinaryMovesThenSupersThenUltimatesOfTheShownHeldIds)
{
	// Id 14 is also one of the resting actions from SetUp; it is replaced here by a super, as the
	// map holds one move per id.
	this->moves[10] = move(ORDINARY);
	this->moves[11] = move(SUPER);
	this->moves[12] = move(ULTIMATE);
	this->moves[13] = move(BOTH);
	this->moves[14] = move(SUPER);
	this->moves[15] = move(ORDINARY);
	this->moves[16] = move(ORDINARY);
	this->moves[18] = move(ULTIMATE);

	std::map<unsigned, MoveData> table;

	for (unsigned id : {10, 11, 12, 13, 14, 15, 17, 18})
		table.emplace(id, MoveData("m", "ACTION", {}, true));
	// Shown flag cleared: never listed, though the fighter has it.
	table.at(18).shown = false;
	// 16 is not in the table, 17 is not held by the fighter.
	this->open(table, {13, 11, 10, 16, 12, 17, 14, 15, 18});

	// Taking the order 13, 11, 10, 16, 12, 17, 14, 15, 18 by group gives 10 and 15, then 11 and
	// 14, then 13 and 12. Within a group the given order stays, so 13, which has both flags, comes
	// before 12.
	std::vector<unsigned> expected{10, 15, 11, 14, 13, 12};

	// The order itself is filtered and regrouped in place, so it ends equal to the shown rows.
	EXPECT_EQ(this->scene->_moveOrder, expected);
	EXPECT_EQ(this->scene->_moveListShown, expected);
	EXPECT_EQ(this->scene->_moveListCount, 6U);
}

TEST_F(InGameMoveList, AFighterWithNoListedMoveHasNoRowToSelectOrPreview)
{
	this->moves[10] = move(ORDINARY);

	std::map<unsigned, MoveData> table;

	// Id 10 is held but hidden, and id 11 is neither in the table nor held, so both drop out in
	// different ways.
	table.emplace(10, MoveData("hidden", "ACTION", {}, false));
	this->open(table, {10, 11});
	ASSERT_EQ(this->scene->_moveListCount, 0U);
	EXPECT_TRUE(this->scene->_moveListShown.empty());
	// These are the hold counts that would move a cursor, both fresh and repeated, and an idle
	// tick. With no rows there is nothing to wrap to, and the idle timer must not start a preview
	// either.
	for (int vertical : {-1, 1, -36, 36, 0}) {
		this->press(vertical);
		EXPECT_EQ(this->window(), (MoveListPage::Window{0, 0}));
		EXPECT_EQ(this->scene->_moveListTimer, 0U);
	}
	EXPECT_EQ(this->arrows(), (MoveListPage::Arrows{false, false}));
	EXPECT_NE(this->scene->_moveList, nullptr) << "the page stays open";

	InputStruct cancel{};

	cancel.s = 1;
	this->scene->_moveListUpdate(cancel);
	EXPECT_EQ(this->scene->_moveList, nullptr);
}

TEST_F(InGameMoveList, ANewRowRestartsThePreviewAtOnceAndAgainAfter60IdleTicks)
{
	// Moves of 5 ticks, so that the preview plays and then rests.
	auto order = this->openPlain(3, 5);

	// The press selects row 1, id 101, and the same tick already puts its move on the preview at
	// the start position with the idle timer at 0.
	this->press(-1);
	ASSERT_EQ(this->window(), (MoveListPage::Window{1, 0}));
	EXPECT_EQ(this->previewAction(), order[1]);
	EXPECT_EQ(ObjectReach::position(*this->scene->_moveListObject), (Vector2f{500, 500}));
	EXPECT_EQ(this->scene->_moveListTimer, 0U);

	// The move plays, then the preview rests; the 61st resting tick starts it again.
	unsigned previous = 0;
	unsigned ticks = 0;

	for (;;) {
		this->press(0);
		// Ends the test if the preview never restarts, as the loop has no other bound.
		ASSERT_LT(++ticks, 200U);

		auto timer = this->scene->_moveListTimer;

		// The timer counts up to 60 while the preview rests and drops to 0 on the next tick, which
		// is the restart. A plain 0 is not enough, because it is also the value while the move
		// still plays.
		if (previous == 60 && timer == 0)
			break;
		if (timer != 0) {
			ASSERT_EQ(timer, previous + 1) << "resting ticks count one by one";
		}
		previous = timer;
	}
	EXPECT_EQ(this->previewAction(), order[1]);
	EXPECT_EQ(ObjectReach::position(*this->scene->_moveListObject), (Vector2f{500, 500}));
	// 61 resting ticks plus at least 3 of the move's 5 ticks; a preview that skipped the move
	// would end the loop too early.
	EXPECT_GE(ticks, 61U + 3U) << "the move played before resting";
}

TEST_F(InGameMoveList, HoldingDownScrollsAtOnceThenAt36AndEvery6Ticks)
{
	this->openPlain(25);

	std::vector<unsigned> moved;

	for (int hold = 1; hold <= 60; hold++) {
		auto before = this->scene->_moveListCursor;

		this->press(-hold);
		if (this->scene->_moveListCursor != before)
			moved.push_back(static_cast<unsigned>(hold));
	}
	// After the first press the cursor waits until tick 36 and then steps each 6 ticks, 36 + 6 =
	// 42 and so on, which makes six steps and leaves it on row 6.
	EXPECT_EQ(moved, (std::vector<unsigned>{1, 36, 42, 48, 54, 60}));
	EXPECT_EQ(this->scene->_moveListCursor, 6U);
}

TEST_F(InGameMoveList, PauseOrCancelClosesThePageAndDropsThePreview)
{
	// The first pass closes with cancel, the second reopens the page and closes it with pause.
	for (bool pause : {false, true}) {
		this->openPlain(3);

		InputStruct input{};

		(pause ? input.pause : input.s) = 1;
		this->scene->_moveListUpdate(input);
		EXPECT_EQ(this->scene->_moveList, nullptr);
		EXPECT_EQ(this->scene->_moveListObject, nullptr);
	}
}

TEST(MoveListKinds, ColourAndKindByTierWithThePariesAndGroundOverdrivesInGreen)
{
	const sf::Color orange{255, 128, 0, 255};
	struct Case {
		unsigned id;
		int tier;
		sf::Color color;
		std::string text;
	};
	// The first eight ids are green without text whatever their tier, even at 800 or 700. Id 300
	// then stands for an ordinary id and is tried on both sides of each tier limit: 800 is red,
	// 799 orange, 700 still orange, 699 white. A negative tier has no text.
	const Case cases[] = {
		{26, 800, sf::Color::Green, ""}, {27, 0, sf::Color::Green, ""}, {28, -1, sf::Color::Green, ""},
		{61, 700, sf::Color::Green, ""}, {107, 0, sf::Color::Green, ""}, {157, 0, sf::Color::Green, ""},
		{207, 0, sf::Color::Green, ""}, {257, 0, sf::Color::Green, ""},
		{300, 800, sf::Color::Red, " | Ultimate"}, {300, 799, orange, " | Super"}, {300, 700, orange, " | Super"},
		{300, 699, sf::Color::White, " | Skill"}, {300, 600, sf::Color::White, " | Skill"},
		{300, 599, sf::Color::White, " | Typed command normal"}, {300, 300, sf::Color::White, " | Typed command normal"},
		{300, 299, sf::Color::White, " | Command normal"}, {300, 200, sf::Color::White, " | Command normal"},
		{300, 199, sf::Color::White, " | Typed light attack"}, {300, 100, sf::Color::White, " | Typed light attack"},
		{300, 99, sf::Color::White, " | Light attack"}, {300, 0, sf::Color::White, " | Light attack"},
		{300, -1, sf::Color::White, ""},
	};

	for (auto &c : cases) {
		auto kind = MoveListPage::kindOf(c.id, c.tier);

		EXPECT_EQ(kind.color, c.color) << c.id << " " << c.tier;
		EXPECT_EQ(kind.text, c.text) << c.id << " " << c.tier;
	}
}

TEST(MoveListCheckerboard, CellsStayInsideTheWindowAndScrollWithThePosition)
{
	const sf::IntRect window{540, -525, 300, 360};

	for (Vector2f position : {Vector2f{0, 0}, Vector2f{500, 500}, Vector2f{-37.5f, 13.9f}, Vector2f{7, -45}}) {
		auto cells = MoveListPage::checkerCells(window, 16, position);
		long area = 0;

		for (auto &cell : cells) {
			sf::IntRect inside;

			// The overlap of a cell with the window equals the cell only if the cell lies wholly
			// inside; empty cells fail the first check.
			ASSERT_TRUE(window.intersects(cell, inside));
			EXPECT_EQ(inside, cell) << "a cell leaves the window";
			// The cells of one colour should cover about 300 * 360 / 2 = 54000 units; 4800 are
			// allowed for cells cut at the border.
			area += static_cast<long>(cell.width) * cell.height;
		}
		// Half the window, give or take the cut cells of the border.
		EXPECT_NEAR(static_cast<double>(area), 300.0 * 360 / 2, 300.0 * 16);
	}

	// Moving the preview right by 3 shifts the pattern left by 3.
	auto still = MoveListPage::checkerCells(window, 16, {0, 0});
	auto moved = MoveListPage::checkerCells(window, 16, {3, 0});
	// The columns compared span 40 units, more than the 32 after which the pattern repeats, and
	// stay inside the window even when shifted by 3.
	auto hasCellAt = [](const std::vector<sf::IntRect> &cells, int x, int y) {
		return std::any_of(cells.begin(), cells.end(), [x, y](auto &cell) { return cell.contains(x, y); });
	};

	for (int x = 560; x < 600; x++)
		EXPECT_EQ(hasCellAt(still, x, -500), hasCellAt(moved, x - 3, -500)) << x;
	// Vertically the pattern repeats every two cells: 32 units give the same board.
	EXPECT_EQ(MoveListPage::checkerCells(window, 16, {0, 32}), still);
}
