/*
 * Runs a real match through the scene manager and checks how it pauses, resumes, opens its pages
 * and leaves for another scene. Tests hold buttons on two pads, advance the game by ticks and read
 * the pause state, the cursor and the battle's frame counter; Escape arrives as an event between
 * ticks. The pause state is 0 while the battle runs, 1 or 2 for the side that paused, and 3 while
 * a closed menu waits for the inputs to be released. A frame counter that stands still is the
 * proof that the battle is frozen.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include "InGameFixture.hpp"

using namespace InGameTest;

namespace
{
	/// A running match between two held devices, entered as the current scene.
	class InGamePause : public Fixture {
	protected:
		// A held button stays held over the following ticks until the test resets it, so one set
		// can mean a press and then a long hold.
		std::shared_ptr<PadInput> left = std::make_shared<PadInput>();
		std::shared_ptr<PadInput> right = std::make_shared<PadInput>();
		// Does not own the scene; the tests stop using it once a switch to another scene is done.
		InGameProbe *scene = nullptr;

		void start(std::string leftName = "Controller", std::string rightName = "Controller")
		{
			// The device names must be set before the match is built; they decide which side an
			// Escape pauses for.
			this->left->name = std::move(leftName);
			this->right->name = std::move(rightName);
			// A fighter's index packs the position in the low 16 bits and the palette above them:
			// 3 | 1 << 16 is position 3 with palette 1. The shift binds tighter than the or.
			this->scene = &this->enter(this->build(this->left, this->right, 3 | 1 << 16, 2 | 2 << 16));
		}

		static void tick() { game->sceneMgr.update(); }
		static uint32_t frame() { return game->battleMgr->getCurrentFrame(); }
		// Handled at once, without a tick, so the pause state can be read right after it.
		static void escape() { game->sceneMgr.consumeEvent(key(sf::Keyboard::Escape)); }

		/// The select scene's arguments after a match of start's fighters: both devices, positions and
		/// palettes, the first stage and layout, and the in-game scene's name.
		void expectSelectArgs(const std::shared_ptr<IInput> &leftInput) const
		{
			// The left device is a parameter because the match played to its end uses a scripted
			// input instead of the pad.
			EXPECT_EQ(this->selectArgs->leftInput, leftInput);
			EXPECT_EQ(this->selectArgs->rightInput, this->right);
			// Position and palette come back as separate values, split from the packed index that
			// the match was started with.
			EXPECT_EQ(this->selectArgs->leftPos, 3);
			EXPECT_EQ(this->selectArgs->leftPalette, 1);
			EXPECT_EQ(this->selectArgs->rightPos, 2);
			EXPECT_EQ(this->selectArgs->rightPalette, 2);
			EXPECT_EQ(this->selectArgs->stage, 0);
			EXPECT_EQ(this->selectArgs->platformCfg, 0);
			EXPECT_EQ(this->selectArgs->inGameSceneName, "in_game");
		}
	};

	struct EscapeCase {
		const char *left;
		const char *right;
		// The side that owns the menu after Escape: 1 for the left player, 2 for the right.
		uint8_t paused;
	};

	class EscapeRule : public InGamePause, public ::testing::WithParamInterface<EscapeCase> {};
}

TEST_P(EscapeRule, PausesForPlayerOneUnlessOnlyPlayerTwoIsOnAKeyboard)
{
	this->start(GetParam().left, GetParam().right);
	tick();
	escape();
	EXPECT_EQ(this->scene->_paused, GetParam().paused);

	// Taken after the menu is open, so that the later comparisons count from the frozen frame.
	auto paused = frame();

	tick();
	EXPECT_EQ(frame(), paused) << "the battle stops while the menu is open";
	// A second Escape closes the menu: it resumes once every input is released.
	this->scene->_cursor = 2;
	escape();
	EXPECT_EQ(this->scene->_paused, 3);
	EXPECT_EQ(this->scene->_cursor, 0);
	// With nothing held, this tick only ends the waiting state; the battle moves again on the tick
	// after it.
	tick();
	EXPECT_EQ(this->scene->_paused, 0);
	EXPECT_EQ(frame(), paused);
	tick();
	EXPECT_EQ(frame(), paused + 1);
}

INSTANTIATE_TEST_SUITE_P(InGame, EscapeRule, ::testing::Values(
	EscapeCase{"Controller", "Controller", 1},
	EscapeCase{"Keyboard", "Controller", 1},
	EscapeCase{"Controller", "Keyboard", 2},
	EscapeCase{"Keyboard", "Keyboard", 1}
), [](const auto &info) { return std::string(info.param.left) + "And" + info.param.right; });

TEST_F(InGamePause, APausePressedThisTickOpensAfterTheTickWasSimulated)
{
	this->start();
	tick();

	auto before = frame();

	// The pad is read during a tick, unlike Escape, so the battle still advances by one frame
	// before the menu opens.
	this->right->held.set(INPUT_PAUSE);
	tick();
	EXPECT_EQ(frame(), before + 1) << "the tick of the press is simulated";
	EXPECT_EQ(this->scene->_paused, 2);
	tick();
	EXPECT_EQ(frame(), before + 1);
	EXPECT_EQ(this->scene->_paused, 2) << "a pause still held does not close the menu";
}

TEST_F(InGamePause, OnlyThePausingPlayerMovesTheCursorAndConfirms)
{
	this->start();
	this->right->held.set(INPUT_PAUSE);
	tick();
	// Released so that the pause button cannot act on the menu in the following ticks.
	this->right->held.reset(INPUT_PAUSE);
	ASSERT_EQ(this->scene->_paused, 2);
	// Down and confirm from the wrong player: either would show, as a moved cursor or as a closed
	// menu, since the cursor stands on Resume.
	this->left->held.set(INPUT_DOWN);
	this->left->held.set(INPUT_N);
	tick();
	EXPECT_EQ(this->scene->_cursor, 0);
	EXPECT_EQ(this->scene->_paused, 2);
	this->left->held.reset();
	this->right->held.set(INPUT_DOWN);
	tick();
	EXPECT_EQ(this->scene->_cursor, 1);
}

namespace
{
	struct HoldCase {
		InputEnum direction;
		// The ticks on which the cursor moves, counted from 1, and below them the item reached on
		// each.
		std::vector<unsigned> moves;
		std::vector<uint8_t> cursors;
	};

	class HeldDirection : public InGamePause, public ::testing::WithParamInterface<HoldCase> {};
}

TEST_P(HeldDirection, MovesOnceThenAt36AndEvery6TicksAndWraps)
{
	this->start();
	tick();
	escape();
	this->left->held.set(GetParam().direction);

	std::vector<unsigned> moves;
	std::vector<uint8_t> cursors;
	// Only changes against this value are recorded, so the ticks between two steps add nothing to
	// the lists.
	uint8_t last = this->scene->_cursor;

	for (unsigned hold = 1; hold <= 60; hold++) {
		tick();
		if (this->scene->_cursor != last) {
			moves.push_back(hold);
			cursors.push_back(this->scene->_cursor);
			last = this->scene->_cursor;
		}
	}
	// Six steps over five items pass the end once: down goes 1, 2, 3, 4, 0, 1, and up begins with
	// the wrap from 0 to 4.
	EXPECT_EQ(moves, GetParam().moves);
	EXPECT_EQ(cursors, GetParam().cursors);
	EXPECT_EQ(this->scene->_paused, 1);
}

INSTANTIATE_TEST_SUITE_P(InGame, HeldDirection, ::testing::Values(
	// Down from "Return to title screen" wraps to "Resume".
	HoldCase{INPUT_DOWN, {1, 36, 42, 48, 54, 60}, {1, 2, 3, 4, 0, 1}},
	HoldCase{INPUT_UP, {1, 36, 42, 48, 54, 60}, {4, 3, 2, 1, 0, 4}}
), [](const auto &info) { return info.param.direction == INPUT_DOWN ? "Down" : "Up"; });

TEST_F(InGamePause, ResumeWithTheConfirmHeldKeepsTheBattleFrozenUntilEveryInputIsReleased)
{
	this->start();
	tick();
	escape();
	// The cursor is still on item 0, so the confirm picks Resume.
	this->left->held.set(INPUT_N);
	tick();
	EXPECT_EQ(this->scene->_paused, 3) << "Resume closes the menu";

	auto frozen = frame();

	// The other player's held direction keeps it frozen too.
	this->right->held.set(INPUT_LEFT);
	for (int i = 0; i < 5; i++)
		tick();
	// The confirming player has let go but the other still holds a direction, so the release of
	// one side alone is not enough to resume.
	this->left->held.reset();
	for (int i = 0; i < 5; i++)
		tick();
	EXPECT_EQ(frame(), frozen);
	EXPECT_EQ(this->scene->_paused, 3);
	this->right->held.reset();
	tick();
	EXPECT_EQ(this->scene->_paused, 0);
	EXPECT_EQ(frame(), frozen);
	tick();
	EXPECT_EQ(frame(), frozen + 1);
}

namespace
{
	class ClosingInput : public InGamePause, public ::testing::WithParamInterface<InputEnum> {};
}

TEST_P(ClosingInput, ClosesTheMenuWithTheCursorBackOnResume)
{
	this->start();
	tick();
	escape();
	// Away from item 0, so that the reset to Resume can be seen.
	this->scene->_cursor = 3;
	// Pause closes the menu here because it is a fresh press; a pause held since the opening does
	// not.
	this->left->held.set(GetParam());
	tick();
	EXPECT_EQ(this->scene->_paused, 3);
	EXPECT_EQ(this->scene->_cursor, 0);
}

INSTANTIATE_TEST_SUITE_P(InGame, ClosingInput, ::testing::Values(INPUT_S, INPUT_PAUSE),
	[](const auto &info) { return info.param == INPUT_S ? "Cancel" : "Pause"; });

TEST_F(InGamePause, TheMatchEndHandsTheSelectSceneBothFightersAndPalettes)
{
	// The left fighter walks in and jabs; the right one, of short life, stands.
	std::vector<ScriptedInput::Row> jabs{{60, "6"}};

	// Each round presses the attack for 2 ticks and walks for 24, so the button is released before
	// the next jab. The script lasts 60 + 600 * 26 = 15660 ticks.
	for (int i = 0; i < 600; i++)
		jabs.insert(jabs.end(), {{2, "6n"}, {24, "6"}});

	auto leftInput = std::make_shared<ScriptedInput>(jabs);

	// Changed before the scene is built, as the fighter's data is passed to its constructor.
	this->rightJson["hp"] = 1000;
	// Built by hand since start would put the pad on the left side. The fighters keep start's
	// packed indexes, so the same check of the select arguments applies.
	this->enter(std::make_unique<InGameProbe>(
		InGame::GameParams{0, 0, 1}, this->stage->platforms[1], *this->stage,
		fighter(3 | 1 << 16, leftInput), fighter(2 | 2 << 16, this->right),
		this->leftIcon, this->rightIcon, this->leftJson, this->rightJson, false, "char_select"
	));

	unsigned frames = 0;

	// The match asks for the next scene by itself, which shows as loading; the limit ends a fight
	// that is never decided.
	while (!game->sceneMgr.isLoading()) {
		tick();
		ASSERT_LT(++frames, 20000U) << "the match did not end " << frame();
	}
	EXPECT_EQ(this->waitForSwitch(), std::vector<std::string>{"char_select"});
	ASSERT_NE(this->selectArgs, nullptr);
	this->expectSelectArgs(leftInput);
	// The scene is gone; the finished match stays until the next one replaces it.
	EXPECT_EQ(game->sceneMgr.getCurrentScene().first, "char_select");
	ASSERT_NE(game->battleMgr, nullptr);
	EXPECT_EQ(game->battleMgr->getRightCharacter()->index, 2U | 2U << 16);
	EXPECT_EQ(game->battleMgr->getLeftCharacter()->index, 3U | 1U << 16);
}

namespace
{
	struct LeaveCase {
		uint8_t cursor;
		const char *scene;
		// The title screen gets no select arguments, so the pointer must stay null in that case.
		bool withSelectArgs;
	};

	class LeaveItem : public InGamePause, public ::testing::WithParamInterface<LeaveCase> {};
}

TEST_P(LeaveItem, SwitchesAwayAtOnce)
{
	this->start();
	tick();
	escape();
	this->scene->_cursor = GetParam().cursor;
	this->left->held.set(INPUT_N);
	tick();
	EXPECT_EQ(this->scene->_paused, 1) << "the menu stays while the switch waits";
	// The confirm is still held during this second tick, yet the list below holds a single scene:
	// the wait must not cause another switch.
	tick();
	EXPECT_EQ(this->waitForSwitch(), std::vector<std::string>{GetParam().scene});
	ASSERT_EQ(this->selectArgs != nullptr, GetParam().withSelectArgs);
	if (this->selectArgs) {
		this->expectSelectArgs(this->left);
	}
}

INSTANTIATE_TEST_SUITE_P(InGame, LeaveItem, ::testing::Values(
	LeaveCase{3, "char_select", true},
	LeaveCase{4, "title_screen", false}
), [](const auto &info) { return std::string(info.param.scene); });

namespace
{
	struct PageCase {
		uint8_t cursor;
		const wchar_t *title;
		// The default order that this page's rows must follow within each group.
		const std::vector<unsigned> *order;
	};

	class PageItem : public InGamePause, public ::testing::WithParamInterface<PageCase> {};

	/// 0 ordinary, 1 super, 2 ultimate: the group of a listed move by its first frame.
	int groupOf(const FrameData::ActionMap &moves, unsigned id)
	{
		// The ultimate flag is tested first, so a move with both flags is in group 2. The id must
		// be held by the fighter, or the lookup throws.
		auto &first = moves.at(id).front().front();

		return first.oFlag.ultimate ? 2 : first.oFlag.super ? 1 : 0;
	}
}

TEST_P(PageItem, OpensThePageOfThePausedSidesFighterOverTheFrozenBattle)
{
	this->start();
	// The right player pauses, so a page that wrongly took the left fighter would be caught by the
	// checks below.
	this->right->held.set(INPUT_PAUSE);
	tick();
	// A tick with nothing held separates the pause from the confirm, so that the confirm is a
	// fresh press.
	this->right->held.reset();
	tick();
	this->scene->_cursor = GetParam().cursor;
	this->right->held.set(INPUT_N);
	tick();

	auto &moves = game->battleMgr->getRightCharacter()->getFrameData();
	auto &order = this->scene->_moveOrder;

	// Compares addresses: the page points at the fighter's own moves and not at a copy.
	ASSERT_EQ(this->scene->_moveList, &moves);
	EXPECT_EQ(this->scene->_moveListName, GetParam().title);
	EXPECT_EQ(this->scene->_paused, 2) << "the menu stays under the page";
	ASSERT_NE(this->scene->_moveListObject, nullptr);
	// Two rows at least are needed for the cursor to step to row 1 further down.
	ASSERT_GT(this->scene->_moveListCount, 1U) << "the test fighter has listed moves";
	EXPECT_EQ(this->scene->_moveListShown, order);
	// Every listed move is shown and held, the groups follow each other, and each keeps the table's order.
	for (size_t i = 0; i < order.size(); i++) {
		EXPECT_TRUE(defaultMoveData.at(order[i]).shown) << order[i];
		EXPECT_TRUE(moves.contains(order[i])) << order[i];
		if (i > 0) {
			int group = groupOf(moves, order[i]);
			int previous = groupOf(moves, order[i - 1]);
			auto position = [](unsigned id) {
				auto &table = *GetParam().order;

				// The place of the id in the default order, used to compare two neighbours.
				return std::find(table.begin(), table.end(), id) - table.begin();
			};

			EXPECT_LE(previous, group) << order[i];
			// Places are compared only inside a group; across groups a later move may stand
			// earlier in the table.
			if (previous == group) {
				EXPECT_LT(position(order[i - 1]), position(order[i])) << order[i];
			}
		}
	}

	auto frozen = frame();

	// The confirm is let go first, so that the next ticks test only the directions.
	this->right->held.reset();
	this->left->held.set(INPUT_DOWN);
	tick();
	EXPECT_EQ(this->scene->_moveListCursor, 0U) << "only the pausing player drives the page";
	this->right->held.set(INPUT_DOWN);
	tick();
	EXPECT_EQ(this->scene->_moveListCursor, 1U);
	EXPECT_EQ(frame(), frozen);

	// Escape closes page and menu at once; the preview stays until the next opening.
	escape();
	EXPECT_EQ(this->scene->_moveList, nullptr);
	EXPECT_EQ(this->scene->_paused, 3);
	EXPECT_NE(this->scene->_moveListObject, nullptr);
}

INSTANTIATE_TEST_SUITE_P(InGame, PageItem, ::testing::Values(
	PageCase{1, L"Move List", &defaultMoveOrder},
	PageCase{2, L"Command List", &defaultCommandOrder}
), [](const auto &info) { return info.param.cursor == 1 ? "MoveList" : "CommandList"; });
