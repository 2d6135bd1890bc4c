/*
 * Drives a practice session through its options page, its pause menu and its effect on the two
 * fighters. The fixture enters the scene through the scene manager; tests then either hold buttons
 * on the pads and tick, or confirm an option directly without letting the battle advance. Some
 * options write to the fighters at once, while others only set scene state that the next unpaused
 * tick applies to the gauges. Pointers to members let the tests set up stun, combos, health and
 * gauges that would otherwise take real play to reach. The last tests call the scene's factory
 * without entering the scene.
 */
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "InGameFixture.hpp"
#include "Game/PracticeInGame.hpp"
#include "LibCore/Resources/Battle/PracticeBattleManager.hpp"

using namespace InGameTest;

namespace
{
	/// The scene's protected state and operations.
	class PracticeProbe : public PracticeInGame {
	public:
		using PracticeInGame::PracticeInGame;
		using PracticeInGame::_manager;
		using PracticeInGame::_practiceCursor;
		using PracticeInGame::_practiceMenuOpen;
		using PracticeInGame::_inputDisplay;
		using PracticeInGame::_block;
		using PracticeInGame::_inputDelay;
		using PracticeInGame::_guardBarState;
		using PracticeInGame::_overdriveState;
		using PracticeInGame::_blockTimer;
		using PracticeInGame::_debug;
		using PracticeInGame::_manaState;
		using PracticeInGame::_optionValue;
		using PracticeInGame::_practiceConfirm;
		using InGame::_paused;
		using InGame::_cursor;
		using InGame::_moveList;
		using InGame::_replaySaved;
		using InGame::_returnScene;
	};

	// The fighters' state the options act on, reached through pointers to members.
	struct FighterAccess : Character {
		// Naming the member through the derived struct passes the access check, while the pointer
		// still belongs to Character and so applies to a plain Character reference.
		static constexpr auto blockStun = &FighterAccess::_blockStun;
		static constexpr auto comboCtr = &FighterAccess::_comboCtr;
		static constexpr auto mana = &FighterAccess::_mana;
		static constexpr auto maxMana = &FighterAccess::_maxMana;
		static constexpr auto hp = &FighterAccess::_hp;
		static constexpr auto baseHp = &FighterAccess::_baseHp;
		static constexpr auto guardBar = &FighterAccess::_guardBar;
		static constexpr auto maxGuardBar = &FighterAccess::_maxGuardBar;
		static constexpr auto guardCooldown = &FighterAccess::_guardCooldown;
		static constexpr auto maxGuardCooldown = &FighterAccess::_maxGuardCooldown;
		static constexpr auto odCooldown = &FighterAccess::_odCooldown;
		static constexpr auto odCooldownTotal = &FighterAccess::_odCooldownTotal;
		static constexpr auto maxOdCooldown = &FighterAccess::_maxOdCooldown;
	};

	// The same access by pointer to member, for the scores and the round counter of the battle
	// manager.
	struct ScoreAccess : BattleManager {
		static constexpr auto left = &ScoreAccess::_leftHUDData;
		static constexpr auto right = &ScoreAccess::_rightHUDData;
		static constexpr auto round = &ScoreAccess::currentRound;
	};

	/// A practice session between two held devices, entered as the current scene.
	class Practice : public Fixture {
	protected:
		std::shared_ptr<PadInput> left = std::make_shared<PadInput>();
		std::shared_ptr<PadInput> right = std::make_shared<PadInput>();
		// Not owned here: set by start() and valid only as long as the scene manager keeps the
		// scene.
		PracticeProbe *scene = nullptr;

		void start()
		{
			auto built = std::make_unique<PracticeProbe>(
				InGame::GameParams{0, 0, 0}, this->stage->platforms[0], *this->stage,
				fighter(0, this->left), fighter(1, this->right),
				this->leftIcon, this->rightIcon, this->leftJson, this->rightJson
			);
			// The unique_ptr sits inside a shared_ptr so that the factory lambda below can be
			// copied, which a captured unique_ptr would prevent.
			auto shared = std::make_shared<std::unique_ptr<PracticeProbe>>(std::move(built));

			this->scene = shared->get();
			// The factory gives its scene away, so it works for one entry only; a second call
			// would return null.
			game->sceneMgr.registerScene("practice_in_game", [shared](SceneArguments *) -> IScene * { return shared->release(); }, false);
			game->sceneMgr.switchScene("practice_in_game");
			game->sceneMgr.update();
			ASSERT_EQ(game->sceneMgr.getCurrentScene().second, this->scene);
		}

		static void tick() { game->sceneMgr.update(); }
		static uint32_t frame() { return game->battleMgr->getCurrentFrame(); }
		static Character &leftChr() { return *game->battleMgr->getLeftCharacter(); }
		static Character &rightChr() { return *game->battleMgr->getRightCharacter(); }

		/// Holds the inputs for one tick, then releases them.
		void press(const std::shared_ptr<PadInput> &pad, std::initializer_list<InputEnum> inputs)
		{
			for (auto input : inputs)
				pad->held[input] = true;
			tick();
			// No tick follows the release, so a caller that needs the scene to see the empty
			// device has to tick once more.
			pad->held.reset();
		}

		/// Pauses from the left device and opens the options page through the pause menu's third entry.
		void openPage()
		{
			this->press(this->left, {INPUT_PAUSE});
			ASSERT_EQ(this->scene->_paused, 1);
			tick();
			// The cursor counts from zero, so 2 is the third entry; setting it directly spares the
			// presses that would move it there.
			this->scene->_cursor = 2;
			this->press(this->left, {INPUT_N});
			ASSERT_TRUE(this->scene->_practiceMenuOpen);
			// Runs once with nothing held, so the press that opened the page is over before the
			// caller's next one.
			tick();
		}

		/// Confirms the option once and returns its new value text.
		std::string cycle(uint32_t option)
		{
			// Works with the page closed and runs no tick, so the battle stands still and images
			// taken before and after a press differ only by what the option wrote.
			this->scene->_practiceCursor = option;
			EXPECT_FALSE(this->scene->_practiceConfirm());
			return this->scene->_optionValue(option);
		}

		// Copies the battle state into bytes. Two images show the effect of an option only if no
		// tick ran between them.
		static std::vector<char> image()
		{
			std::vector<char> data(game->battleMgr->getBufferSize());

			game->battleMgr->copyToBuffer(data.data());
			return data;
		}
	};

	// The option is its row on the page, the same number the page cursor holds.
	struct CycleCase {
		uint32_t option;
		/// The value texts from the start, through one whole cycle, back to the first.
		std::vector<std::string> texts;
		/// Only the scene reads it: cycling leaves the battle state image as it was.
		bool sceneOnly;
	};

	class OptionCycle : public Practice, public ::testing::WithParamInterface<CycleCase> {};
}

TEST_F(Practice, RunsOnAPracticeManagerAndWritesNoReplay)
{
	this->start();
	EXPECT_EQ(dynamic_cast<PracticeBattleManager *>(game->battleMgr.get()), this->scene->_manager);
	ASSERT_NE(this->scene->_manager, nullptr);
	EXPECT_TRUE(this->scene->_replaySaved);
	EXPECT_EQ(this->scene->_returnScene, "char_select");
	EXPECT_EQ(PracticeInGame::_menuStrings[2], "Practice options");
}

TEST_P(OptionCycle, ShowsEveryValueInOrderAndWraps)
{
	auto &param = GetParam();

	this->start();
	ASSERT_EQ(this->scene->_optionValue(param.option), param.texts[0]);

	auto before = image();

	// The first text was checked before any press, so a case takes one press fewer than it has
	// texts: five texts for option 0 mean four presses.
	for (size_t i = 1; i < param.texts.size(); i++)
		EXPECT_EQ(this->cycle(param.option), param.texts[i]) << "press " << i;
	// A whole cycle leaves every option where it began, whatever it touches.
	EXPECT_EQ(image(), before);
	// A whole cycle would also hide an option that writes to the battle and then restores it, so
	// one more press leaves the option off its first value before the images are compared.
	if (param.sceneOnly) {
		this->cycle(param.option);
		EXPECT_EQ(image(), before) << "the option reaches the battle";
	}
}

// Options 6, 7 and 10 count as scene-only although they govern the fighters' gauges: a press
// changes just the scene's state, and the gauges follow on a later tick.
INSTANTIATE_TEST_SUITE_P(PracticeInGame, OptionCycle, ::testing::Values(
	CycleCase{0, {"None", "Forward", "Backward", "Random", "None"}, false},
	CycleCase{1, {"None", "Forward", "Backward", "Up", "Down", "Random", "None"}, false},
	CycleCase{2, {"Standing", "Jump", "High Jump", "Crouch", "Standing"}, false},
	CycleCase{3, {
		"No Block", "All Rightblock", "All Wrongblock", "High Block", "Low Block", "Random Height Block",
		"Block 1st hit", "Block after hit", "87.5% | All Rightblock", "87.5% | All Wrongblock",
		"87.5% | High Block", "87.5% | Low Block", "87.5% | Random Height Block", "No Block"
	}, false},
	CycleCase{4, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "0"}, true},
	CycleCase{5, {"Normal", "Always", "Never", "Normal"}, false},
	CycleCase{6, {"Normal", "Disabled", "Instant regeneration", "Normal"}, true},
	CycleCase{7, {"Normal", "Disabled", "Instant regeneration", "Normal"}, true},
	CycleCase{8, {"Hidden", "Shown", "Hidden"}, true},
	CycleCase{9, {"Disabled", "Enabled", "Disabled"}, false},
	CycleCase{10, {"Normal", "0%", "50%", "100%", "Infinite", "Normal"}, true},
	CycleCase{11, {"Hidden", "P1", "P2", "Both", "Hidden"}, true}
), [](const auto &info) { return "Option" + std::to_string(info.param.option); });

TEST_F(Practice, DummyBlockSkipsEightAndWritesTheDummysByte)
{
	// The option value after each press and the byte the right fighter then holds.
	const std::vector<std::pair<uint8_t, uint8_t>> expected{
		{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 1}, {7, 0}, {9, 9}, {10, 10}, {11, 11}, {12, 12}, {13, 13}, {0, 0},
	};

	this->start();
	// Thirteen presses make the whole cycle, since 7 is followed by 9. Values 6 and 7 are not
	// written as they are: the fighter gets the byte that applies outside stun, 1 for "Block 1st
	// hit" and 0 for "Block after hit".
	for (auto [block, written] : expected) {
		this->cycle(3);
		EXPECT_EQ(this->scene->_block, block);
		EXPECT_EQ(rightChr().dummyBlock, written) << "block " << int(block);
		EXPECT_EQ(leftChr().dummyBlock, 0) << "the player is no dummy";
	}
}

TEST_F(Practice, OptionsReachTheFightersTheyName)
{
	this->start();
	// One, two and three presses leave a different number in each of the three fields, so an
	// option that reached the wrong field would show.
	this->cycle(0);
	this->cycle(1);
	this->cycle(1);
	this->cycle(2);
	this->cycle(2);
	this->cycle(2);
	EXPECT_EQ(rightChr().dummyGroundTech, 1);
	EXPECT_EQ(rightChr().dummyAirTech, 2);
	EXPECT_EQ(rightChr().dummyState, 3);
	EXPECT_EQ(leftChr().dummyGroundTech + leftChr().dummyAirTech + leftChr().dummyState, 0);

	// Counter hits and debug texts are set on both sides together.
	for (uint8_t mode : {1, 2, 0}) {
		this->cycle(5);
		EXPECT_EQ(leftChr().counterHitMode, mode);
		EXPECT_EQ(rightChr().counterHitMode, mode);
	}
	// The sides now disagree: the left is back at 0 and the right holds 2. The press steps from
	// the left's 0 to 1 and writes 1 to both; counted from the right it would have wrapped to
	// "Normal".
	rightChr().counterHitMode = 2;
	EXPECT_EQ(this->cycle(5), "Always") << "the value follows the left side";
	EXPECT_EQ(rightChr().counterHitMode, 1);
	for (bool shown : {true, false}) {
		this->cycle(9);
		EXPECT_EQ(leftChr().showDebug, shown);
		EXPECT_EQ(rightChr().showDebug, shown);
		this->cycle(8);
		EXPECT_EQ(this->scene->_manager->_showBoxes, shown);
	}
}

TEST_F(Practice, ValuesOutsideTheTablesShowTheirNumber)
{
	this->start();
	// Ground tech has the values 0 to 3 and air tech 0 to 5, so 4 and 6 are the first ones past
	// their tables. Block value 8 lies inside the range but is the gap the cycle skips.
	rightChr().dummyGroundTech = 4;
	rightChr().dummyAirTech = 6;
	rightChr().dummyState = 200;
	this->scene->_manaState = 5;
	this->scene->_block = 8;
	EXPECT_EQ(this->scene->dummyGroundTechToString(), nullptr);
	EXPECT_EQ(this->scene->dummyAirTechToString(), nullptr);
	EXPECT_EQ(this->scene->dummyStateToString(), nullptr);
	EXPECT_EQ(this->scene->manaStateToString(), nullptr);
	EXPECT_EQ(this->scene->blockToString(), nullptr);
	// With no text for a value, the option falls back to the number itself.
	EXPECT_EQ(this->scene->_optionValue(0), "4");
	EXPECT_EQ(this->scene->_optionValue(1), "6");
	EXPECT_EQ(this->scene->_optionValue(2), "200");
	EXPECT_EQ(this->scene->_optionValue(3), "8");
	EXPECT_EQ(this->scene->_optionValue(10), "5");
	// The page draws them, and the next press starts the cycle again.
	this->openPage();
	this->scene->render();
	// Ground tech goes from 4 to 0 instead of 5, while block goes from 8 to 9 and so rejoins its
	// usual order.
	EXPECT_EQ(this->cycle(0), "None");
	EXPECT_EQ(this->cycle(3), "87.5% | All Rightblock");
}

namespace
{
	struct BlockModeCase {
		const char *name;
		/// Presses of the dummy block option from "No Block".
		int presses;
		/// The dummy's byte while in stun and for the 15 ticks after.
		uint8_t inStun;
	};

	// Covers the two block options whose byte changes with the dummy's stun: six presses reach
	// "Block 1st hit" and seven reach "Block after hit".
	class BlockMode : public Practice, public ::testing::WithParamInterface<BlockModeCase> {};
}

TEST_P(BlockMode, SwitchesInStunAndFifteenTicksAfter)
{
	auto &param = GetParam();

	this->start();
	for (int i = 0; i < param.presses; i++)
		this->cycle(3);
	// Outside stun the byte is the opposite of the one in stun: "FirstHit" rests at 1 and drops to
	// 0, "AfterHit" rests at 0 and rises to 1.
	ASSERT_EQ(rightChr().dummyBlock, !param.inStun);

	// Long enough to outlast the next tick, as the assertion after it checks; otherwise the tick
	// would not see the dummy in stun.
	rightChr().*FighterAccess::blockStun = 30;
	tick();
	ASSERT_NE(rightChr().*FighterAccess::blockStun, 0U) << "the dummy is still in stun";
	EXPECT_EQ(rightChr().dummyBlock, param.inStun);
	// The timer stands at its full value during stun and starts to run down only afterwards.
	EXPECT_EQ(this->scene->_blockTimer, PracticeInGame::BLOCK_TIMER);

	rightChr().*FighterAccess::blockStun = 0;
	// The timer drops by one each tick and reaches 0 on the last pass, where the byte is still the
	// stun one. Only the tick after the loop switches it back.
	for (uint32_t i = 1; i <= PracticeInGame::BLOCK_TIMER; i++) {
		tick();
		EXPECT_EQ(rightChr().dummyBlock, param.inStun) << "tick " << i << " after the stun";
		EXPECT_EQ(this->scene->_blockTimer, PracticeInGame::BLOCK_TIMER - i);
	}
	tick();
	EXPECT_EQ(rightChr().dummyBlock, !param.inStun);
	// A paused tick changes nothing.
	rightChr().*FighterAccess::blockStun = 30;
	// The stun set just before would switch the byte on a running tick. Neither the tick that
	// pauses nor the one after it does so.
	this->press(this->left, {INPUT_PAUSE});
	tick();
	EXPECT_EQ(this->scene->_paused, 1);
	EXPECT_EQ(rightChr().dummyBlock, !param.inStun);
}

INSTANTIATE_TEST_SUITE_P(PracticeInGame, BlockMode, ::testing::Values(
	BlockModeCase{"FirstHit", 6, 0},
	BlockModeCase{"AfterHit", 7, 1}
), [](const auto &info) { return std::string(info.param.name); });

namespace
{
	enum Stunned { NOBODY, LEFT_STUN, RIGHT_STUN, LEFT_COMBO };
	// The mana expected after one tick: left to the normal rules, or set to none, half or all of
	// the maximum.
	enum Mana { KEPT, EMPTY, HALF, FULL };

	struct RefillCase {
		const char *name;
		uint8_t manaState;
		Stunned stunned;
		Mana mana;
	};

	class Refill : public Practice, public ::testing::WithParamInterface<RefillCase> {};
}

TEST_P(Refill, HappensOnlyOutsideCombosAndStunExceptInfiniteMana)
{
	auto &param = GetParam();

	this->start();
	// Ends only because the cycle passes through the wanted state; a case with a state above 4
	// would loop forever.
	while (this->scene->_manaState != param.manaState)
		this->cycle(10);

	std::vector<Character *> fighters{&leftChr(), &rightChr()};
	float quarter = static_cast<float>(leftChr().*FighterAccess::maxMana) / 4;

	// A quarter of the mana is neither empty, half nor full, so each expected result can be told
	// from a tick that set nothing. The 100 hit points likewise show whether a refill happened.
	for (auto *chr : fighters) {
		chr->*FighterAccess::mana = quarter;
		chr->*FighterAccess::hp = 100;
	}
	// At most one fighter is disturbed, yet both are checked below: stun or a combo on either side
	// holds back the refill of both.
	if (param.stunned == LEFT_STUN)
		leftChr().*FighterAccess::blockStun = 30;
	else if (param.stunned == RIGHT_STUN)
		rightChr().*FighterAccess::blockStun = 30;
	else if (param.stunned == LEFT_COMBO)
		leftChr().*FighterAccess::comboCtr = 3;
	tick();

	for (auto *chr : fighters) {
		float max = static_cast<float>(chr->*FighterAccess::maxMana);
		float mana = chr->*FighterAccess::mana;

		switch (param.mana) {
		// A range and not an exact value, because the battle may add a little mana of its own
		// during the tick; reaching half would mean that the option had set it.
		case KEPT:
			EXPECT_GE(mana, quarter);
			EXPECT_LT(mana, max / 2);
			break;
		case EMPTY:
			EXPECT_EQ(mana, 0);
			break;
		case HALF:
			EXPECT_EQ(mana, max * 0.5f);
			break;
		case FULL:
			EXPECT_EQ(mana, max);
			break;
		}
		// Health ignores the mana option: even with infinite mana, which refills in stun and
		// combos, hit points return only in neutral.
		if (param.stunned == NOBODY)
			EXPECT_EQ(chr->*FighterAccess::hp, chr->*FighterAccess::baseHp);
		else
			EXPECT_LE(chr->*FighterAccess::hp, 100) << "no refill in a combo or in stun";
	}
}

INSTANTIATE_TEST_SUITE_P(PracticeInGame, Refill, ::testing::Values(
	RefillCase{"NormalNeutral", 0, NOBODY, KEPT},
	RefillCase{"EmptyNeutral", 1, NOBODY, EMPTY},
	RefillCase{"EmptyLeftInStun", 1, LEFT_STUN, KEPT},
	RefillCase{"EmptyRightInStun", 1, RIGHT_STUN, KEPT},
	RefillCase{"EmptyInCombo", 1, LEFT_COMBO, KEPT},
	RefillCase{"HalfNeutral", 2, NOBODY, HALF},
	RefillCase{"HalfInStun", 2, RIGHT_STUN, KEPT},
	RefillCase{"FullNeutral", 3, NOBODY, FULL},
	RefillCase{"FullInCombo", 3, LEFT_COMBO, KEPT},
	RefillCase{"InfiniteNeutral", 4, NOBODY, FULL},
	RefillCase{"InfiniteInStun", 4, LEFT_STUN, FULL},
	RefillCase{"InfiniteInCombo", 4, LEFT_COMBO, FULL}
), [](const auto &info) { return std::string(info.param.name); });

namespace
{
	struct GaugeCase {
		const char *name;
		uint8_t guardBarState;
		uint8_t overdriveState;
	};

	class Gauges : public Practice, public ::testing::WithParamInterface<GaugeCase> {};
}

TEST_P(Gauges, FollowTheirStatesOutsideStun)
{
	auto &param = GetParam();

	this->start();
	// Both states are reached by pressing their options, so the loops end only for values that lie
	// in those cycles.
	while (this->scene->_guardBarState != param.guardBarState)
		this->cycle(6);
	while (this->scene->_overdriveState != param.overdriveState)
		this->cycle(7);

	auto &chr = rightChr();
	uint32_t maxGuard = chr.*FighterAccess::maxGuardBar;
	uint32_t maxGuardCooldown = chr.*FighterAccess::maxGuardCooldown;
	uint32_t maxOd = chr.*FighterAccess::maxOdCooldown;

	// The gauges are set to 50 below; maxima above 100 keep that value well apart from both the
	// empty and the full end.
	ASSERT_GT(maxGuard, 100U);
	ASSERT_GT(maxGuardCooldown, 100U);
	ASSERT_GT(maxOd, 100U);
	chr.*FighterAccess::guardBar = 50;
	chr.*FighterAccess::guardCooldown = 50;
	chr.*FighterAccess::odCooldown = 50;
	// Differs from the cooldown and from its maximum, so case 1 below can show that the total is
	// rewritten too.
	chr.*FighterAccess::odCooldownTotal = 60;
	tick();

	uint32_t guardCooldown = chr.*FighterAccess::guardCooldown;
	uint32_t odCooldown = chr.*FighterAccess::odCooldown;

	switch (param.guardBarState) {
	// Disabled holds the cooldown at its maximum after the tick, so it never gets to run out.
	case 1:
		EXPECT_EQ(guardCooldown, maxGuardCooldown) << "the guard stays broken";
		break;
	case 2:
		EXPECT_EQ(guardCooldown, 0U);
		EXPECT_EQ(chr.*FighterAccess::guardBar, maxGuard);
		break;
	// In the normal state the tick may count the cooldown down from 50, but the option must
	// neither restart it nor fill the bar.
	default:
		EXPECT_LE(guardCooldown, 50U);
		EXPECT_LT(chr.*FighterAccess::guardBar, maxGuard);
	}
	switch (param.overdriveState) {
	case 1:
		EXPECT_EQ(odCooldown, maxOd) << "the overdrive stays on cooldown";
		EXPECT_EQ(chr.*FighterAccess::odCooldownTotal, maxOd);
		break;
	case 2:
		EXPECT_EQ(odCooldown, 0U);
		break;
	// Still above zero after the tick, which separates the normal countdown from instant
	// regeneration.
	default:
		EXPECT_LE(odCooldown, 50U);
		EXPECT_GT(odCooldown, 0U);
	}
}

// The last case gives the two options different states, so a state applied to the wrong gauge
// would fail.
INSTANTIATE_TEST_SUITE_P(PracticeInGame, Gauges, ::testing::Values(
	GaugeCase{"Normal", 0, 0},
	GaugeCase{"Disabled", 1, 1},
	GaugeCase{"Instant", 2, 2},
	GaugeCase{"DisabledGuardInstantOverdrive", 1, 2}
), [](const auto &info) { return std::string(info.param.name); });

TEST_F(Practice, AKnockOutEndsTheRoundButNeverTheMatch)
{
	this->start();

	auto &battle = *game->battleMgr;

	// One round from the win: without the reset the knock-out would end the match.
	(battle.*ScoreAccess::left).score = 1;
	rightChr().*FighterAccess::hp = 0;
	// The score of 1 must be back at 0 after the very first tick, and it stays there while the
	// round ends and the next one begins.
	for (int i = 0; i < 1200; i++) {
		tick();
		ASSERT_EQ((battle.*ScoreAccess::left).score, 0) << "tick " << i;
		ASSERT_EQ((battle.*ScoreAccess::right).score, 0) << "tick " << i;
	}
	EXPECT_EQ(battle.*ScoreAccess::round, 1U) << "the knock-out ended a round";
	EXPECT_EQ(game->sceneMgr.getCurrentScene().second, this->scene);
	EXPECT_TRUE(this->enteredScenes().empty());
	// The new round is neutral play, so the fallen fighter is back at full health.
	EXPECT_EQ(rightChr().*FighterAccess::hp, rightChr().*FighterAccess::baseHp);
}

TEST_F(Practice, PageCursorRepeatsWhileHeldAndWraps)
{
	this->start();
	this->openPage();

	// Held up: a step on the press, then at hold counts 36, 42 and 48; from 0 it wraps to 11.
	std::vector<uint32_t> cursors;

	// Set on the pad directly, because press() lets go after one tick and would never reach the
	// repeat.
	this->left->held[INPUT_UP] = true;
	for (int i = 1; i <= 48; i++) {
		tick();
		cursors.push_back(this->scene->_practiceCursor);
	}
	// The list counts from zero and the hold from one. Counts 1 to 35 stay at 11, 36 to 41 at 10,
	// 42 to 47 at 9, and 48 gives 8: a first wait of 36 ticks, then a step every 6.
	for (int i = 1; i <= 48; i++) {
		uint32_t expected = i < 36 ? 11 : i < 42 ? 10 : i < 48 ? 9 : 8;

		EXPECT_EQ(cursors[i - 1], expected) << "hold count " << i;
	}
	// One tick without input ends the hold, so the next direction counts as a new press.
	this->left->held.reset();
	tick();
	this->scene->_practiceCursor = 11;
	this->press(this->left, {INPUT_DOWN});
	EXPECT_EQ(this->scene->_practiceCursor, 0U);
	// n on the page cycles the selected option.
	this->press(this->left, {INPUT_N});
	// The wrap left the cursor on row 0, so this press moves ground tech from 0 to 1.
	EXPECT_EQ(rightChr().dummyGroundTech, 1);
	EXPECT_TRUE(this->scene->_practiceMenuOpen);
}

namespace
{
	class PageExit : public Practice, public ::testing::WithParamInterface<InputEnum> {};
}

TEST_P(PageExit, ReturnsToThePauseMenu)
{
	this->start();
	this->openPage();
	this->scene->_practiceCursor = 4;

	// Taken while paused; the same number further down proves that the battle did not advance on
	// the page or on the way out of it.
	auto paused = frame();

	this->press(this->left, {GetParam()});
	EXPECT_FALSE(this->scene->_practiceMenuOpen);
	EXPECT_EQ(this->scene->_paused, 1) << "the pause menu shows again";
	// A further tick with nothing held shows that the button which left the page did not also
	// close the pause menu.
	tick();
	EXPECT_EQ(this->scene->_paused, 1);
	EXPECT_EQ(frame(), paused);
	// The menu's entry reopens the page where the cursor was.
	EXPECT_EQ(this->scene->_cursor, 2);
	this->press(this->left, {INPUT_N});
	EXPECT_TRUE(this->scene->_practiceMenuOpen);
	EXPECT_EQ(this->scene->_practiceCursor, 4U);
	this->scene->render();
}

INSTANTIATE_TEST_SUITE_P(PracticeInGame, PageExit, ::testing::Values(INPUT_PAUSE, INPUT_S),
	[](const auto &info) { return info.param == INPUT_PAUSE ? std::string("Pause") : std::string("S"); });

TEST_F(Practice, OtherPauseEntriesAreTheVersusScenes)
{
	this->start();
	this->press(this->right, {INPUT_PAUSE});
	// The value names the side that paused, 1 for left and 2 for right, with 0 while the match
	// runs. The presses that follow therefore come from the right device.
	ASSERT_EQ(this->scene->_paused, 2);
	tick();
	this->scene->_cursor = 1;
	this->press(this->right, {INPUT_N});
	EXPECT_NE(this->scene->_moveList, nullptr) << "the move list of the pausing side";
	EXPECT_FALSE(this->scene->_practiceMenuOpen);
	this->scene->render();
	// Cleared by hand instead of with a button, so the next tick is back on the pause menu with
	// nothing held.
	this->scene->_moveList = nullptr;
	tick();
	this->scene->_cursor = 3;
	this->press(this->right, {INPUT_N});
	// The scene manager starts the switch on its next update.
	tick();
	auto entered = this->waitForSwitch();

	ASSERT_EQ(entered, std::vector<std::string>{"char_select"});
	ASSERT_NE(this->selectArgs, nullptr);
	// The select scene is told which scene to start, so choosing fighters again leads to another
	// practice session.
	EXPECT_EQ(this->selectArgs->inGameSceneName, "practice_in_game");
}

namespace
{
	class PracticeFactory : public Fixture {};

	// The factory returns a plain PracticeInGame and not the probe, so its protected fields are
	// read through pointers to members.
	struct SceneAccess : PracticeInGame {
		static constexpr auto returnScene = &SceneAccess::_returnScene;
		static constexpr auto replaySaved = &SceneAccess::_replaySaved;
	};
}

TEST_F(PracticeFactory, BuildsTheSessionTheSelectSceneResolvedWhateverTheReturnScene)
{
	// The 1 is the left fighter's position and has to come back as the index of the battle's left
	// character.
	CharacterSelect select(std::make_shared<PadInput>(), std::make_shared<PadInput>(), 1, 0, 0, 0, 0, 0, "practice_in_game");
	InGame::Arguments args;
	std::vector<std::string> reports;

	args.characterSelect = &select;
	// The session does not take this over: its return scene is the character select whatever the
	// arguments ask for.
	args.returnScene = "title_screen";
	args.saveReplay = true;
	args.reportProgressA = [&reports](const std::string &text) { reports.push_back(text); };

	// The factory returns a raw pointer; with no scene manager involved, the test has to own and
	// delete the scene.
	std::unique_ptr<IScene> scene(PracticeInGame::create(&args));
	auto *practice = dynamic_cast<PracticeInGame *>(scene.get());

	ASSERT_NE(practice, nullptr);
	// Stops the test here if nothing was reported, since back() on an empty vector is undefined.
	ASSERT_FALSE(reports.empty());
	EXPECT_EQ(reports.back(), "Creating scene...");
	EXPECT_NE(dynamic_cast<PracticeBattleManager *>(game->battleMgr.get()), nullptr);
	EXPECT_EQ(game->battleMgr->getLeftCharacter()->index, 1U);
	EXPECT_EQ(practice->*SceneAccess::returnScene, "char_select");
	EXPECT_TRUE(practice->*SceneAccess::replaySaved) << "a session writes no replay";
}

TEST_F(PracticeFactory, RefusesArgumentsWithoutASelectScene)
{
	// Three ways to lack a select scene: match arguments with none set, arguments of the base
	// type, and a null pointer. Each gives the same exception.
	InGame::Arguments none;
	SceneArguments other;

	EXPECT_THROW(PracticeInGame::create(&none), std::invalid_argument);
	EXPECT_THROW(PracticeInGame::create(&other), std::invalid_argument);
	EXPECT_THROW(PracticeInGame::create(nullptr), std::invalid_argument);
}
