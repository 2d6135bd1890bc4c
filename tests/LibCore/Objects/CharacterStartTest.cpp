/*
 * Puts a fighter on a chosen frame, calls one step of its move logic and compares the fields left
 * behind. _forceStartMove starts a move without asking, _canStartMove only answers whether it may
 * start, _startMove does both, and _onMoveEnd picks what follows a finished block. Two fighters
 * are linked as opponents, because combo counts are split between them and some start rules look
 * at the other side. Most tests are tables of rows, and several call SetUp and TearDown for each
 * row so that no row inherits changes from the one before.
 */
#include <array>
#include <functional>
#include <map>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "CharacterFolder.hpp"
#include "LibCore/AssertionFailedException.hpp"
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Resources/Assets/SoundManagerProbe.hpp"

using namespace Emberlattice;

// Starting moves, the start rules and the ends of blocks on the test fighter.
namespace
{
	const std::string folder = "assets/characters/sparring";

	struct GuardCall {
		unsigned amount;
		unsigned regenCooldown;
		bool canBreak;
	};

	// Makes protected parts of Character public, so that tests can arrange any state directly and
	// call single steps without running a battle tick.
	class StartProbe : public TestUtils::CharacterProbe {
	public:
		using CharacterProbe::CharacterProbe;
		using Character::_actionBlock;
		using Character::_animation;
		using Character::_animationCtr;
		using Character::_newAnim;
		using Character::_speed;
		using Character::_blockStun;
		using Character::_jumpsUsed;
		using Character::_airDashesUsed;
		using Character::_airMovementUsed;
		using Character::_hasJumped;
		using Character::_jumpCanceled;
		using Character::_odCooldown;
		using Character::_odCooldownTotal;
		using Character::_guardBarTmp;
		using Character::_guardCooldown;
		using Character::_comboCtr;
		using Character::_totalDamage;
		using Character::_supersUsed;
		using Character::_skillsUsed;
		using Character::_counter;
		using Character::_hardKD;
		using Character::_limitEffects;
		using Character::_usedMoves;
		using Character::_normalTreeFlag;
		using Character::_specialInputs;
		using Character::_hitDuringMove;
		using Character::_ultimateUsed;
		using Character::_hadUltimate;
		using Character::_doubleGravity;
		using Character::_forceStartMove;
		using Character::_canStartMove;
		using Character::_startMove;
		using Character::_onMoveEnd;
		using Character::_tickMove;
		using Character::_applyNewAnimFlags;
		using Character::_applyMoveAttributes;

		std::vector<GuardCall> guardCalls;

		// Returns a reference into the fighter's own move data, so a changed flag or cost stays
		// until the fighter is rebuilt. Every level is bounds-checked: an action, block or frame
		// that does not exist throws std::out_of_range.
		FrameData &frame(unsigned action, unsigned block = 0, unsigned animation = 0)
		{
			return this->_moves.at(action).at(block).at(animation);
		}

		// Puts the fighter on a frame of a move, grounded unless y says otherwise.
		void at(unsigned action, uint16_t block = 0, uint16_t animation = 0, float y = 0)
		{
			// Only the fields are written and no start runs, so counters, stun and _newAnim keep
			// their values. A test that needs other values there sets them itself, before or after
			// this call.
			this->_action = action;
			this->_actionBlock = block;
			this->_animation = animation;
			this->_animationCtr = 0;
			this->_position = {500, y};
		}

		// Runs the hooks of one tick of playback and physics in the order the tick calls them.
		void play()
		{
			// The order decides which frame pays: the tick may move on to the next frame first,
			// and the attributes, such as the mana cost, are then taken from the frame just
			// entered.
			this->_tickMove();
			this->_applyNewAnimFlags();
			this->_applyMoveAttributes();
		}

	protected:
		void _reduceGuard(unsigned amount, unsigned regenCooldown, bool canBreak) override
		{
			// Recording replaces the guard loss itself, so a parry in these tests cannot drain or
			// break the guard and only the requested amounts are checked.
			this->guardCalls.push_back({amount, regenCooldown, canBreak});
		}
	};

	class CharacterStartTest : public TestUtils::BattleFixture {
	protected:
		std::unique_ptr<StartProbe> chr;
		std::unique_ptr<StartProbe> other;

		void SetUp() override
		{
			// Table tests call this again for a row, which builds a new pair and so drops every
			// change the last row made to move data and counters.
			BattleFixture::SetUp();
			this->chr = std::make_unique<StartProbe>(0, folder, std::pair<std::vector<Color>, std::vector<Color>>{}, nullptr);
			this->other = std::make_unique<StartProbe>(0, folder, std::pair<std::vector<Color>, std::vector<Color>>{}, nullptr);
			// The link is a raw pointer in both directions, so the two fighters are kept and
			// released together.
			this->chr->setOpponent(this->other.get());
			this->other->setOpponent(this->chr.get());
			this->chr->_maxJumps = 2;
			this->chr->_maxAirDash = 1;
			this->chr->_maxAirMovement = 2;
			// An odd length makes the rounding of the halved cooldown visible: 301 / 2 gives 150.
			this->chr->_maxOdCooldown = 301;
			this->chr->_maxMana = 10000;
			this->chr->_mana = 5000;
			this->chr->_hp = 1000;
			this->chr->face(true);
			this->chr->at(0);
			this->other->at(0);
		}

		void TearDown() override
		{
			// The fighters release their textures while the context still exists.
			this->chr.reset();
			this->other.reset();
		}

		// The buffers of the sounds played since voice start.
		static std::vector<const sf::SoundBuffer *> soundsSince(unsigned start)
		{
			std::vector<const sf::SoundBuffer *> result;

			// The voices form a ring, so the walk wraps to 0 after the last one and stops at the
			// voice the next sound would take. A full round of VOICE_COUNT sounds would end where
			// it began and look like none, so the start has to be taken shortly before the step
			// under test.
			for (unsigned voice = start; voice != SoundManagerProbe::nextVoice(game->soundMgr); voice = (voice + 1) % SoundManager::VOICE_COUNT)
				result.push_back(SoundManagerProbe::voiceBuffer(game->soundMgr, voice));
			return result;
		}

		static const sf::SoundBuffer *sound(BasicSound id)
		{
			// Sounds are told apart by the address of their buffer, which is why the expected
			// lists hold pointers.
			return SoundManagerProbe::soundBuffer(game->soundMgr, id);
		}
	};

	using Arrange = std::function<void (StartProbe &chr, StartProbe &other)>;
}

TEST_F(CharacterStartTest, StartsKeepTheBudgetOfEachFamily)
{
	struct Row {
		const char *name;
		Arrange setup;
		unsigned action;
		unsigned jumps, airDashes, airMovement;
		bool hasJumped;
	};
	// A ground jump counts one jump, while an air jump also counts one air movement. The high jump
	// goes from 0 to 2 jumps at once. An air dash out of the start-up of 8 or 55 gives that jump
	// back (1 to 0, 2 to 1) and clears _hasJumped, but the air movement already spent on 55 stays,
	// so the dash makes it 2. Out of a high jump or a fall nothing is given back. An attack sets
	// _hasJumped without counting a jump.
	const std::vector<Row> table = {
		{"ground jump", [](auto &c, auto &) { c.at(0); }, 8, 1, 0, 0, true},
		{"air jump", [](auto &c, auto &) { c.at(14, 0, 0, 100); c._jumpsUsed = 1; }, 55, 2, 0, 1, true},
		{"high jump", [](auto &c, auto &) { c.at(0); }, 11, 2, 0, 0, true},
		{"air dash out of a jump start-up", [](auto &c, auto &) { c.at(8, 0, 0, 50); c._jumpsUsed = 1; c._hasJumped = true; }, 19, 0, 1, 1, false},
		{"air dash out of an air jump start-up", [](auto &c, auto &) { c.at(55, 0, 0, 50); c._jumpsUsed = 2; c._airMovementUsed = 1; c._hasJumped = true; }, 20, 1, 1, 2, false},
		{"air dash out of a high jump", [](auto &c, auto &) { c.at(11, 0, 0, 50); c._jumpsUsed = 2; c._hasJumped = true; }, 19, 2, 1, 1, true},
		{"air dash while falling", [](auto &c, auto &) { c.at(14, 0, 0, 50); c._jumpsUsed = 1; c._hasJumped = true; }, 19, 1, 1, 1, true},
		{"attack", [](auto &c, auto &) { c.at(0); }, 100, 0, 0, 0, true},
		{"system move", [](auto &c, auto &) { c.at(0); }, 4, 0, 0, 0, false},
	};
	for (auto &row : table) {
		SCOPED_TRACE(row.name);
		// A fresh pair per row matters here because the expected budgets are absolute and not
		// differences.
		SetUp();
		row.setup(*chr, *other);
		chr->_forceStartMove(row.action);
		EXPECT_EQ(chr->_action, row.action);
		EXPECT_EQ(chr->_jumpsUsed, row.jumps);
		EXPECT_EQ(chr->_airDashesUsed, row.airDashes);
		EXPECT_EQ(chr->_airMovementUsed, row.airMovement);
		EXPECT_EQ(chr->_hasJumped, row.hasJumped);
		TearDown();
	}
}

TEST_F(CharacterStartTest, OverdrivesAndRomanCancelsStartTheirCooldown)
{
	// {action, cooldown}: the neutral overdrives take the whole length, the others half (rounded down).
	const std::vector<std::pair<unsigned, unsigned>> table = {
		{107, 301}, {119, 301}, {157, 150}, {169, 150}, {207, 150}, {219, 150}, {257, 150}, {269, 150}, {131, 150}, {132, 150},
	};
	for (auto [action, cooldown] : table) {
		SCOPED_TRACE(action);
		// Not every id has a move in the test fighter; give it one.
		if (!chr->_moves.count(action))
			chr->_moves[action] = chr->_moves.at(100);
		// The fighter starts in a hit with stun left, so the check after the start shows that
		// these moves also end the stun.
		chr->at(29);
		chr->_blockStun = 12;
		// One fighter serves all rows, so the cooldown of the previous row is wiped before the
		// next start.
		chr->_odCooldown = chr->_odCooldownTotal = 0;
		chr->_specialInputs = {};
		chr->_forceStartMove(action);
		EXPECT_EQ(chr->_odCooldown, cooldown);
		EXPECT_EQ(chr->_odCooldownTotal, cooldown);
		EXPECT_EQ(chr->_blockStun, 0U);
		// No macro lock for either.
		EXPECT_EQ(chr->_specialInputs._an, 0);
	}
}

TEST_F(CharacterStartTest, ParriesLockTheMacrosAndCostGuard)
{
	// The scan covers the whole id range and lets isParryAction choose, so the hit, knockdown and
	// tech ids in between are skipped without a separate list.
	for (unsigned action = 26; action <= 63; action++) {
		if (!Character::isParryAction(action))
			continue;
		SCOPED_TRACE(action);
		chr->guardCalls.clear();
		chr->_specialInputs = {};
		chr->at(0);

		// The voice has to be noted before the start. The comparison below then demands exactly
		// one sound, so a second one would fail as well.
		unsigned voice = SoundManagerProbe::nextVoice(game->soundMgr);

		chr->_forceStartMove(action);
		EXPECT_EQ(chr->_action, action);
		// All four counters are locked, whichever parry starts, while an attack locks at most one
		// of them and only to -4.
		EXPECT_EQ(chr->_specialInputs._an, -10);
		EXPECT_EQ(chr->_specialInputs._am, -10);
		EXPECT_EQ(chr->_specialInputs._as, -10);
		EXPECT_EQ(chr->_specialInputs._av, -10);
		ASSERT_EQ(chr->guardCalls.size(), 1U);
		// Actions 61 and up cost 200 guard and the other parries 100, with the same regeneration
		// delay of 240 for both.
		EXPECT_EQ(chr->guardCalls[0].amount, action >= 61 ? 200U : 100U);
		EXPECT_EQ(chr->guardCalls[0].regenCooldown, 240U);
		EXPECT_TRUE(chr->guardCalls[0].canBreak);
		EXPECT_EQ(soundsSince(voice), std::vector<const sf::SoundBuffer *>{sound(BASICSOUND_PARRY)});
	}
}

TEST_F(CharacterStartTest, AttacksLockTheMacroOfTheirBlock)
{
	// {action, which counter is locked (0 none, 1 n, 2 m, 3 s, 4 v)}
	const std::vector<std::pair<unsigned, int>> table = {
		{100, 1}, {106, 1}, {124, 1}, {300, 1}, {150, 2}, {156, 2}, {200, 3}, {201, 3}, {250, 4}, {251, 4},
		{350, 0}, {367, 0}, {450, 0}, {452, 0}, {400, 0}, {107, 0}, {131, 0}, {0, 0}, {8, 0},
	};
	// Actions 300, 106 and 100 share the first counter, so the lock does not simply follow the
	// hundreds of the id. The overdrive 107 and the roman cancel 131 lie inside attack ranges and
	// still lock nothing.
	for (auto [action, locked] : table) {
		SCOPED_TRACE(action);
		// The d block has no move in the test fighter; give it one.
		if (!chr->_moves.count(action))
			chr->_moves[action] = chr->_moves.at(100);
		chr->at(0);
		chr->_specialInputs = {};
		chr->_forceStartMove(action);

		// The order of this array matches the numbers in the table, which start at 1. Action 150
		// has 2, so counters[1] must be -4 and the other three 0. A table value of 0 matches no
		// index, so all four must stay 0.
		const int8_t counters[] = {chr->_specialInputs._an, chr->_specialInputs._am, chr->_specialInputs._as, chr->_specialInputs._av};

		for (int i = 0; i < 4; i++)
			EXPECT_EQ(counters[i], i + 1 == locked ? -4 : 0) << "counter " << i;
	}
}

TEST_F(CharacterStartTest, OnlyHitKnockdownAndAirTechStartsKeepTheCombo)
{
	// {action, keeps the combo}
	const std::vector<std::pair<unsigned, bool>> table = {
		{29, true}, {34, true}, {39, true}, {52, true}, {53, true}, {40, true}, {41, true},
		{46, true}, {47, true}, {48, true}, {49, true},
		{25, false}, {0, false}, {14, false}, {42, false}, {100, false}, {26, false},
	};
	for (auto [action, keeps] : table) {
		SCOPED_TRACE(action);
		if (!chr->_moves.count(action))
			chr->_moves[action] = chr->_moves.at(29);
		chr->at(29);
		// Each of these fields gets a value other than its reset value, so one that is forgotten
		// by the reset, or wrongly cleared in a kept combo, shows up.
		chr->_comboCtr = 4;
		chr->_totalDamage = 300;
		chr->_prorate = 0.5;
		chr->_limit = {10, 20, 30, 40};
		chr->_supersUsed = 1;
		chr->_skillsUsed = 2;
		chr->_counter = true;
		chr->_hardKD = true;
		// The moves used in a combo are stored on the fighter who performs it, so ending the combo
		// on this fighter has to clear the opponent's map.
		other->_usedMoves = {{100, 2}};
		chr->_forceStartMove(action);
		EXPECT_EQ(chr->_comboCtr, keeps ? 4U : 0U);
		EXPECT_EQ(chr->_totalDamage, keeps ? 300U : 0U);
		// The reset value of the proration is 1 and not 0, since it is a factor.
		EXPECT_EQ(chr->_prorate, keeps ? 0.5f : 1.f);
		EXPECT_EQ(chr->_limit, (keeps ? std::array<unsigned, 4>{10, 20, 30, 40} : std::array<unsigned, 4>{}));
		EXPECT_EQ(chr->_supersUsed, keeps ? 1U : 0U);
		EXPECT_EQ(chr->_skillsUsed, keeps ? 2U : 0U);
		EXPECT_EQ(chr->_counter, keeps);
		EXPECT_EQ(chr->_hardKD, keeps);
		EXPECT_EQ(other->_usedMoves.size(), keeps ? 1U : 0U);
	}
}

TEST_F(CharacterStartTest, GroundTechsKeepTheLimitEffects)
{
	// {action, limit effects after a start from 0xA7}: the countdown always stays.
	const std::vector<std::pair<unsigned, uint8_t>> table = {
		{42, 0xA7}, {43, 0xA7}, {44, 0xA7}, {29, 0xA7}, {0, 0xA0}, {25, 0xA0}, {45, 0xA0}, {100, 0xA0},
	};
	for (auto [action, effects] : table) {
		SCOPED_TRACE(action);
		chr->at(41);
		// 0xA7 splits into 0xA0 and 0x07. A start that ends the effects clears the low part and
		// leaves 0xA0, while ground techs and hits keep both. The value is set again for each row
		// because the previous start may have cut it.
		chr->_limitEffects = 0xA7;
		chr->_forceStartMove(action);
		EXPECT_EQ(chr->_limitEffects, effects);
	}
}

TEST_F(CharacterStartTest, StartsCountForTheComboAndTheChain)
{
	// The opponent's combo counts the moves this fighter leaves; supers and skills count on the opponent.
	other->_comboCtr = 2;
	chr->at(100);
	// The move being left is counted, not the one being started: going from 100 to 106 records
	// 100, and 106 appears only when the next start leaves it. The skill count on the opponent
	// goes up at once.
	chr->_forceStartMove(106);
	EXPECT_EQ(chr->_usedMoves, (std::map<unsigned, unsigned>{{100, 1}}));
	EXPECT_EQ(other->_skillsUsed, 1U);
	EXPECT_EQ(other->_supersUsed, 0U);
	chr->_forceStartMove(450);
	EXPECT_EQ(chr->_usedMoves, (std::map<unsigned, unsigned>{{100, 1}, {106, 1}}));
	EXPECT_EQ(other->_supersUsed, 1U);
	// These two starts leave 450 and then 106, which brings 106 to two uses and raises both the
	// skill and the super count to 2.
	chr->_forceStartMove(106);
	chr->_forceStartMove(450);
	EXPECT_EQ(chr->_usedMoves.at(106), 2U);
	EXPECT_EQ(other->_supersUsed, 2U);
	EXPECT_EQ(other->_skillsUsed, 2U);

	// With no combo running on the opponent, leaving a move is not recorded and the map stays as
	// it was.
	other->_comboCtr = 0;

	auto used = chr->_usedMoves;

	chr->_forceStartMove(100);
	EXPECT_EQ(chr->_usedMoves, used);

	// Attacks set the started flag and drop the temporary guard; system moves leave both.
	chr->_startedAttack = false;
	chr->_guardBarTmp = 50;
	// Set so that the start of 0 can be seen to clear it, while the attack flag and the temporary
	// guard around it stay.
	chr->_hitDuringMove = true;
	chr->_forceStartMove(0);
	EXPECT_FALSE(chr->_startedAttack);
	EXPECT_EQ(chr->_guardBarTmp, 50U);
	EXPECT_FALSE(chr->_hitDuringMove);
	chr->_forceStartMove(100);
	EXPECT_TRUE(chr->_startedAttack);
	EXPECT_EQ(chr->_guardBarTmp, 0U);

	// {action, flag after it}: chain normals count and take their type, other attacks leave the flag.
	const std::vector<std::pair<unsigned, int>> chain = {
		{151, 0x05}, {251, 0x0A}, {100, 0x0A}, {106, 0x0A}, {201, 0x0F}, {152, 0x11}, {26, 0}, {250, 0}, {201, 0x07},
	};
	// The low two bits hold the type (1 for 151 and 152, 2 for 251, 3 for 201) and the bits above
	// count the chain normals. 151 gives 1 * 4 + 1 = 0x05, 251 gives 2 * 4 + 2 = 0x0A, 201 gives 3
	// * 4 + 3 = 0x0F and 152 gives 4 * 4 + 1 = 0x11. The start of 26 clears the whole flag, so 201
	// then counts as the first: 1 * 4 + 3 = 0x07.
	chr->_normalTreeFlag = 0;
	for (auto [action, flag] : chain) {
		SCOPED_TRACE(action);
		if (!chr->_moves.count(action))
			chr->_moves[action] = chr->_moves.at(151);
		chr->_forceStartMove(action);
		EXPECT_EQ(static_cast<uint8_t>(chr->_normalTreeFlag), flag);
	}
}

TEST_F(CharacterStartTest, JumpsOutOfAJumpCancelableFrameAreJumpCancels)
{
	// {frame jump cancelable, action, jump canceled}
	struct Row { bool cancelable; unsigned action; bool canceled; };
	// Two things must meet: the frame being left allows jump cancels and the new move is a jump.
	// The attack 100 and the dash 6 fail the second, the last row the first.
	const std::vector<Row> table = {
		{true, 8, true}, {true, 13, true}, {true, 55, true}, {true, 100, false}, {true, 6, false}, {false, 8, false},
	};
	for (auto &row : table) {
		// The rows have no names, so the trace shows the index of the row, taken from its distance
		// to the start of the vector.
		SCOPED_TRACE(&row - table.data());
		chr->at(100);
		// The flag is written in every row, because the same fighter and the same frame are
		// reused.
		chr->frame(100).oFlag.jumpCancelable = row.cancelable;
		chr->_forceStartMove(row.action);
		EXPECT_EQ(chr->_jumpCanceled, row.canceled);
	}
}

TEST_F(CharacterStartTest, LandingOutOfAFallRedirectsAndRunsTheBookkeepingTwice)
{
	auto lines = [this] {
		return TestUtils::messagesSinceMark(this->context.finish());
	};

	// A running combo is needed, because moves left are only recorded while the opponent is being
	// comboed.
	other->_comboCtr = 1;
	// The fighter is in the fall 14 but already at height 0, which is the state in which a start
	// counts as a landing.
	chr->at(14, 0, 0, 0);
	ASSERT_TRUE(chr->frame(14).dFlag.airborne);

	unsigned voice = SoundManagerProbe::nextVoice(game->soundMgr);

	TestUtils::markLog();
	// The start of 0 does its bookkeeping first and then hands over to the landing move 15, which
	// does it again. That is why 14 is counted twice and the log names both actions, while the
	// landing sound is expected once.
	chr->_forceStartMove(0);
	EXPECT_EQ(chr->_action, 15U);
	EXPECT_EQ(chr->_actionBlock, 0U);
	// The old action is counted once for each start.
	EXPECT_EQ(chr->_usedMoves.at(14), 2U);
	EXPECT_EQ(soundsSince(voice), std::vector<const sf::SoundBuffer *>{sound(BASICSOUND_LAND)});

	// A landing move out of another airborne frame plays the sound and stays.
	chr->at(8, 0, 1, 0);
	chr->_forceStartMove(4);
	EXPECT_EQ(chr->_action, 4U);

	// From a grounded frame nothing is played.
	voice = SoundManagerProbe::nextVoice(game->soundMgr);
	chr->_forceStartMove(0);
	EXPECT_EQ(chr->_action, 0U);
	EXPECT_TRUE(soundsSince(voice).empty());

	auto name0 = Character::actionToString(0);
	auto name15 = Character::actionToString(15);
	auto name4 = Character::actionToString(4);
	// The fighters must go before the log is read, because reading it finishes the context that
	// their textures depend on. TearDown then resets pointers that are already empty, which does
	// nothing.
	chr.reset();
	other.reset();

	std::vector<std::string> messages;

	for (auto &message : lines())
		if (message.find("Starting action") != std::string::npos)
			messages.push_back(message);
	// The order matters as much as the names: 0 and 15 come from the one redirected start, then 4,
	// then the plain start from the ground. Other log lines are filtered out, so they do not
	// disturb the comparison.
	EXPECT_EQ(messages, (std::vector<std::string>{
		"[DBUG]: Starting action " + name0,
		"[DBUG]: Starting action " + name15,
		"[DBUG]: Starting action " + name4,
		"[DBUG]: Starting action " + name0,
	}));
}

TEST_F(CharacterStartTest, StartingAMissingMoveFailsBeforeAnythingChanges)
{
	// Frame 1 is chosen because a start would set the frame back to 0, so an early write would be
	// noticed.
	chr->at(100, 0, 1);
	chr->_startedAttack = false;
	try {
		chr->_forceStartMove(9999);
		FAIL() << "no assertion";
	} catch (const _AssertionFailedException &e) {
		std::string text = e.what();

		EXPECT_NE(text.find("this->_moves.find(action) != this->_moves.end()"), std::string::npos) << text;
		EXPECT_NE(text.find("Invalid action: Action " + Character::actionToString(9999) + " was not found."), std::string::npos) << text;
	}
	EXPECT_EQ(chr->_action, 100U);
	EXPECT_EQ(chr->_animation, 1U);
	EXPECT_FALSE(chr->_startedAttack);

	// A current action without a move is the map's out-of-range error.
	chr->at(9998);
	// Move 0 exists, so the exception can only come from looking up the move the fighter is in. It
	// is not an assertion, unlike the missing target above.
	EXPECT_THROW(chr->_forceStartMove(0), std::out_of_range);
}

TEST_F(CharacterStartTest, GatingFollowsTheStartRules)
{
	// Wipes the flags of a move's first frame, so that a row depends on the flags it sets itself
	// and not on what the character data happens to contain. It has to run before the row sets its
	// own flags.
	auto clearFlags = [](StartProbe &c, unsigned action) {
		c.frame(action).oFlag = OffensiveFlags{0};
		c.frame(action).dFlag = DefensiveFlags{0};
	};
	struct Row {
		const char *name;
		Arrange setup;
		unsigned action;
		bool allowed;
	};
	// Rows that test a limit stand on both sides of it: 156 is refused at 1999 mana and allowed at
	// 2000, a second ultimate is refused at 1000 and allowed at 1001, and an overdrive passes with
	// limits of 99 but not once one of the four is 100. A row that does not call at() keeps the
	// fighter on action 0 with 5000 mana from SetUp.
	const std::vector<Row> table = {
		// Jump-cancel restriction.
		{"jump cancel: 8n on a hit opponent", [&](auto &c, auto &o) { clearFlags(c, 8); c.at(8); c._jumpCanceled = true; o.at(29); }, 102, true},
		{"jump cancel: 8n on an idle opponent", [&](auto &c, auto &o) { clearFlags(c, 8); c.at(8); c._jumpCanceled = true; o.at(0); }, 102, false},
		{"jump cancel: 5n on a hit opponent", [&](auto &c, auto &o) { clearFlags(c, 8); c.at(8); c._jumpCanceled = true; o.at(29); }, 100, false},
		{"jump cancel: cancelable frame", [&](auto &c, auto &o) { clearFlags(c, 8); c.frame(8).oFlag.cancelable = true; c.at(8); c._jumpCanceled = true; o.at(0); }, 100, true},
		{"no jump cancel", [&](auto &c, auto &) { clearFlags(c, 8); c.at(8); }, 100, true},
		// Overdrives.
		{"overdrive", [](auto &c, auto &) { c.at(29); c._limit = {99, 99, 99, 99}; }, 107, true},
		{"overdrive over a limit", [](auto &c, auto &) { c.at(29); c._limit = {0, 0, 100, 0}; }, 107, false},
		{"overdrive in cooldown", [](auto &c, auto &) { c.at(29); c._odCooldown = 1; }, 119, false},
		// Roman cancels.
		{"roman cancel from an attack", [](auto &c, auto &) { c.at(100); }, 131, true},
		{"roman cancel in cooldown", [](auto &c, auto &) { c.at(100); c._odCooldown = 3; }, 131, false},
		{"roman cancel from a system move", [](auto &c, auto &) { c.at(0); }, 131, false},
		{"roman cancel from a roman cancel", [](auto &c, auto &) { c.at(132); }, 131, false},
		{"roman cancel from an overdrive", [](auto &c, auto &) { c.at(107); }, 132, false},
		{"roman cancel from a reversal", [](auto &c, auto &) { c.at(450); }, 131, false},
		// Knocked out.
		{"knocked out", [](auto &c, auto &) { c.at(41); c._hp = 0; }, 42, false},
		// Mana, ultimates and limit effects.
		{"mana short", [](auto &c, auto &) { c._mana = 1999; }, 156, false},
		{"mana enough", [](auto &c, auto &) { c._mana = 2000; }, 156, true},
		{"mana cost under a limit effect", [](auto &c, auto &) { c._mana = 9000; c._limitEffects = 0x10; }, 156, false},
		{"no cost under a limit effect", [](auto &c, auto &) { c._limitEffects = 0xF0; }, 100, true},
		{"second ultimate with little mana", [](auto &c, auto &) { c.frame(100).oFlag.ultimate = true; c._ultimateUsed = true; c._mana = 1000; }, 100, false},
		{"second ultimate with mana", [](auto &c, auto &) { c.frame(100).oFlag.ultimate = true; c._ultimateUsed = true; c._mana = 1001; }, 100, true},
		{"first ultimate with no mana", [](auto &c, auto &) { c.frame(100).oFlag.ultimate = true; c._mana = 0; }, 100, true},
		// Air techs.
		{"air tech from an air hit", [](auto &c, auto &) { c.at(39, 0, 0, 100); }, 46, true},
		{"air tech from a ground slam", [](auto &c, auto &) { c.at(52, 0, 0, 100); }, 49, true},
		{"air tech in stun", [](auto &c, auto &) { c.at(39, 0, 0, 100); c._blockStun = 1; }, 47, false},
		{"air tech over a limit", [](auto &c, auto &) { c.at(39, 0, 0, 100); c._limit = {0, 100, 0, 0}; }, 48, false},
		{"air tech while falling", [](auto &c, auto &) { c.at(14, 0, 0, 100); }, 46, false},
		// Ground and falling techs.
		{"ground tech from a knockdown", [](auto &c, auto &) { c.at(41); }, 44, true},
		{"ground tech in the air", [](auto &c, auto &) { c.at(41, 0, 0, 10); }, 43, false},
		{"ground tech from idle", [](auto &c, auto &) { c.at(0); }, 42, false},
		{"falling tech in the air", [](auto &c, auto &) { c.at(43, 0, 0, 10); }, 45, true},
		{"falling tech on the ground", [](auto &c, auto &) { c.at(43); }, 45, false},
		{"falling tech from a knockdown", [](auto &c, auto &) { c.at(41, 0, 0, 10); }, 45, false},
		// Idle and crouching.
		{"idle while standing up", [](auto &c, auto &) { c.at(3); }, 0, false},
		{"idle from falling", [](auto &c, auto &) { c.at(14, 0, 0, 10); }, 0, true},
		{"idle from landing", [](auto &c, auto &) { c.at(15); }, 0, false},
		{"idle from a walk", [](auto &c, auto &) { c.at(5); }, 0, true},
		{"idle from a kara frame", [&](auto &c, auto &) { clearFlags(c, 100); c.frame(100).oFlag.cancelable = true; c.frame(100).dFlag.karaCancel = true; c.at(100); }, 0, false},
		{"crouching from crouch", [](auto &c, auto &) { c.at(2); }, 1, false},
		{"crouching from idle", [](auto &c, auto &) { c.at(0); }, 1, true},
		{"crouching from landing", [](auto &c, auto &) { c.at(15); }, 1, true},
		// Air dashes and jumps.
		{"air dash while falling", [](auto &c, auto &) { c.at(14, 0, 0, 100); }, 19, true},
		{"air dash out of the dash budget", [](auto &c, auto &) { c.at(14, 0, 0, 100); c._airDashesUsed = 1; }, 19, false},
		{"air dash out of the air budget", [](auto &c, auto &) { c.at(14, 0, 0, 100); c._airMovementUsed = 2; }, 20, false},
		{"air dash from idle", [](auto &c, auto &) { c.at(0); }, 19, false},
		{"air dash by a dash cancel", [&](auto &c, auto &) { clearFlags(c, 100); c.frame(100).oFlag.cancelable = true; c.frame(100).oFlag.dashCancelable = true; c.at(100, 0, 0, 100); c._hasHit = true; }, 19, true},
		{"jump from idle", [](auto &c, auto &) { c.at(0); }, 8, true},
		{"jump from landing", [](auto &c, auto &) { c.at(15); }, 9, true},
		{"air jump while falling", [](auto &c, auto &) { c.at(14, 0, 0, 100); c._jumpsUsed = 1; }, 55, true},
		{"jump out of jumps", [](auto &c, auto &) { c.at(14, 0, 0, 100); c._jumpsUsed = 2; }, 55, false},
		{"jump out of the air budget", [](auto &c, auto &) { c.at(0); c._airMovementUsed = 2; }, 8, false},
		{"jump from a jump-cancelable jump", [&](auto &c, auto &) { clearFlags(c, 8); c.frame(8).oFlag.jumpCancelable = true; c.at(8, 0, 0, 10); c._jumpsUsed = 1; }, 55, true},
		{"jump from a jump", [&](auto &c, auto &) { clearFlags(c, 8); c.at(8, 0, 0, 10); c._jumpsUsed = 1; }, 55, false},
		{"jump from a high jump", [&](auto &c, auto &) { clearFlags(c, 11); c.frame(11).oFlag.jumpCancelable = true; c.at(11, 0, 0, 10); c._jumpsUsed = 1; }, 55, false},
		{"jump from an attack", [&](auto &c, auto &) { clearFlags(c, 100); c.at(100); }, 8, false},
		// The general rule.
		{"the same move", [&](auto &c, auto &) { clearFlags(c, 100); c.at(100); }, 100, false},
		{"the same walk", [](auto &c, auto &) { c.at(4); }, 4, false},
		{"block on a blocking frame", [&](auto &c, auto &) { clearFlags(c, 100); c.frame(100).dFlag.canBlock = true; c.at(100); }, 25, true},
		{"block on another frame", [](auto &c, auto &) { c.frame(0).dFlag.canBlock = false; c.at(0); }, 30, false},
		{"parry on a blocking frame", [](auto &c, auto &) { c.at(0); }, 26, true},
		{"parry in guard cooldown", [](auto &c, auto &) { c.at(0); c._guardCooldown = 5; }, 61, false},
		{"parry in stun", [](auto &c, auto &) { c.frame(25).dFlag.canBlock = true; c.at(25); c._blockStun = 5; }, 27, false},
		{"parry out of stun", [](auto &c, auto &) { c.frame(25).dFlag.canBlock = true; c.at(25); }, 27, true},
		{"parry from a parry", [](auto &c, auto &) { c.frame(26).dFlag.canBlock = true; c.at(26); }, 28, false},
		{"parry without a blocking frame", [](auto &c, auto &) { c.frame(0).dFlag.canBlock = false; c.at(0); }, 26, true},
		{"parry from an attack without a blocking frame", [&](auto &c, auto &) { clearFlags(c, 100); c.at(100); }, 26, false},
		{"special from an attack", [&](auto &c, auto &) { clearFlags(c, 100); c.at(100); }, 106, false},
		{"special from a neutral parry", [&](auto &c, auto &) { clearFlags(c, 61); c.at(61); }, 106, false},
		{"after block stun", [&](auto &c, auto &) { clearFlags(c, 25); c.at(25); }, 106, true},
		{"in block stun", [&](auto &c, auto &) { clearFlags(c, 25); c.at(25); c._blockStun = 2; }, 106, false},
		{"walk from falling", [](auto &c, auto &) { c.at(14, 0, 0, 10); }, 4, true},
		{"walk from a hit", [](auto &c, auto &) { c.at(29); }, 4, false},
		{"falling from a knockdown", [](auto &c, auto &) { c.at(40); }, 14, false},
		{"attack from a walk", [](auto &c, auto &) { c.at(5); }, 100, true},
		{"attack from landing", [](auto &c, auto &) { c.at(15); }, 100, true},
		{"attack from a grounded jump start-up", [&](auto &c, auto &) { clearFlags(c, 8); c.at(8); }, 150, true},
		{"attack from an airborne jump start-up", [&](auto &c, auto &) { clearFlags(c, 8); c.frame(8).dFlag.airborne = true; c.at(8); }, 150, false},
		{"dash from a jump start-up", [&](auto &c, auto &) { clearFlags(c, 8); c.at(8); }, 6, false},
		{"attack from a dash", [&](auto &c, auto &) { clearFlags(c, 6); c.at(6); }, 100, false},
		{"attack from a hit", [](auto &c, auto &) { c.at(29); }, 100, false},
	};
	for (auto &row : table) {
		SCOPED_TRACE(row.name);
		SetUp();
		// The setup may edit the frame of the requested move as well as that of the current one,
		// so it has to run before the frame is passed on below.
		row.setup(*chr, *other);
		// Only the answer is checked and nothing starts. The frame passed is the first one of the
		// requested move, which carries the cost and the flags of that move.
		EXPECT_EQ(chr->_canStartMove(row.action, chr->frame(row.action)), row.allowed);
		TearDown();
	}
}

TEST_F(CharacterStartTest, CancelsStartMovesThroughTheGate)
{
	// 5n hits and cancels into 5m; then the m chain climbs into 6v and 6s, where a further 6m is refused.
	for (unsigned action : {100U, 150U, 151U, 251U, 201U})
		chr->frame(action).oFlag.cancelable = true;
	chr->_normalTreeFlag = 0;
	chr->at(100);
	// The hit is set by hand before each cancel, because a start clears it. The last check depends
	// on this: 106 has just started, so 156 finds no hit.
	chr->_hasHit = true;
	// A refused step would leave the wrong move for all later ones, so these are assertions that
	// end the test.
	ASSERT_TRUE(chr->_startMove(150));
	chr->_hasHit = true;
	ASSERT_TRUE(chr->_startMove(151));
	// The tier depends on the chain and not only on the id: 151 has 300 as the first chain normal,
	// and 201 reaches 500 as the third.
	EXPECT_EQ(chr->getAttackTier(151), 300);
	chr->_hasHit = true;
	ASSERT_TRUE(chr->_startMove(251));
	chr->_hasHit = true;
	ASSERT_TRUE(chr->_startMove(201));
	EXPECT_EQ(chr->getAttackTier(201), 500);
	chr->_hasHit = true;
	// Here the hit and the cancelable flag are both present, so the refusal comes from the order
	// of the chain.
	EXPECT_FALSE(chr->_startMove(151));
	EXPECT_EQ(chr->_action, 201U);
	// A special still cancels the end of the chain, and resets nothing of the chain count.
	chr->_hasHit = true;
	ASSERT_TRUE(chr->_startMove(106));
	// 0x0F is a count of 3 with type 3, exactly what 201 left behind.
	EXPECT_EQ(static_cast<uint8_t>(chr->_normalTreeFlag), 0x0F);
	// Without a hit nothing cancels.
	chr->frame(106).oFlag.cancelable = true;
	EXPECT_FALSE(chr->_startMove(156));
}

TEST_F(CharacterStartTest, BlockEndsFollowTheirRules)
{
	struct Row {
		const char *name;
		Arrange setup;
		unsigned action;
		uint16_t block;
		bool crouchingLast;
		unsigned nextAction;
		uint16_t nextBlock;
	};
	// The height decides where finished moves go: at 0 an attack ends in 0, above it in the fall
	// 14. A dash of three blocks enters its loop, block 1, after the start, but once the move is
	// cut to two blocks, or to one, it ends directly in 0. Stun sends block 0 of a hit on to block
	// 1, which then repeats. A crouching last frame turns the return to 0 into 2 for the dash end
	// and the standing up.
	const std::vector<Row> table = {
		{"knockdown", [](auto &c, auto &) { c._blockStun = 30; }, 40, 1, false, 41, 0},
		{"air hit hold", [](auto &, auto &) {}, 39, 1, false, 39, 2},
		// Otherwise the neutral rules repeat the block, stun or not.
		{"air hit impact", [](auto &c, auto &) { c._position.y = 50; c._blockStun = 9; }, 39, 0, false, 39, 0},
		{"air hit recovery", [](auto &, auto &) {}, 39, 2, false, 39, 2},
		{"dash start", [](auto &, auto &) {}, 6, 0, false, 6, 1},
		{"dash loop", [](auto &, auto &) {}, 7, 1, false, 7, 1},
		{"dash end", [](auto &, auto &) {}, 6, 2, true, 2, 0},
		{"two-block dash", [](auto &c, auto &) { c._moves.at(6).resize(2); }, 6, 0, false, 0, 0},
		{"one-block dash", [](auto &c, auto &) { c._moves.at(7).resize(1); }, 7, 0, false, 0, 0},
		{"falling tech", [](auto &c, auto &) { c._position.y = 40; }, 45, 0, false, 45, 1},
		{"falling tech recovery", [](auto &, auto &) {}, 45, 1, false, 45, 1},
		{"stun block", [](auto &c, auto &) { c._blockStun = 10; }, 29, 0, false, 29, 1},
		{"stun hold", [](auto &c, auto &) { c._blockStun = 10; }, 29, 1, false, 29, 1},
		{"block recovery", [](auto &, auto &) {}, 25, 2, false, 25, 2},
		{"knocked out", [](auto &c, auto &) { c._hp = 0; }, 41, 1, false, 41, 1},
		{"crouching", [](auto &, auto &) {}, 1, 0, false, 2, 0},
		{"standing up", [](auto &, auto &) {}, 3, 0, false, 0, 0},
		{"standing up onto a crouching frame", [](auto &, auto &) {}, 3, 0, true, 2, 0},
		{"attack", [](auto &, auto &) {}, 100, 0, false, 0, 0},
		{"attack in the air", [](auto &c, auto &) { c._position.y = 30; }, 150, 0, false, 14, 0},
		{"reversal", [](auto &, auto &) {}, 452, 0, false, 0, 0},
		{"jump", [](auto &c, auto &) { c._position.y = 30; }, 8, 0, false, 14, 0},
		{"air jump", [](auto &c, auto &) { c._position.y = 30; }, 57, 0, false, 14, 0},
		{"landing", [](auto &, auto &) {}, 15, 0, false, 0, 0},
		{"parry", [](auto &, auto &) {}, 26, 0, false, 0, 0},
		{"neutral parry", [](auto &, auto &) {}, 63, 0, false, 0, 0},
		{"ground tech", [](auto &, auto &) {}, 42, 1, false, 0, 0},
		{"air tech", [](auto &c, auto &) { c._position.y = 30; }, 46, 0, false, 14, 0},
		{"air tech landing lag", [](auto &, auto &) {}, 50, 0, false, 0, 0},
		{"hard land", [](auto &, auto &) {}, 54, 0, false, 0, 0},
		{"air dash landed", [](auto &, auto &) {}, 19, 0, false, 54, 0},
		{"air dash in the air", [](auto &c, auto &) { c._position.y = 30; }, 20, 0, false, 14, 0},
		{"idle", [](auto &, auto &) {}, 0, 1, false, 0, 0},
		{"crouch", [](auto &, auto &) {}, 2, 0, false, 2, 0},
		{"walk", [](auto &, auto &) {}, 4, 0, false, 4, 0},
		{"falling", [](auto &c, auto &) { c._position.y = 30; }, 14, 0, false, 14, 0},
		{"pose", [](auto &, auto &) {}, 400, 0, false, 400, 0},
		{"ground slam", [](auto &, auto &) {}, 52, 1, false, 52, 1},
	};
	for (auto &row : table) {
		SCOPED_TRACE(row.name);
		SetUp();
		row.setup(*chr, *other);

		// at() writes the height as well, so the value chosen by the row is saved here and passed
		// back in.
		float y = chr->_position.y;

		chr->at(row.action, row.block, 0, y);

		// This is a copy, so changing its crouch flag does not alter the fighter's move data.
		// _onMoveEnd takes the finished frame as an argument because the frame index already
		// points past the end of the block.
		FrameData last = chr->_moves.at(row.action).at(row.block).back();

		last.dFlag.crouch = row.crouchingLast;
		// As the playback calls it: the block has just run out.
		chr->_animation = static_cast<uint16_t>(chr->_moves.at(row.action).at(row.block).size());
		chr->_animationCtr = 0;
		// Cleared so that finding it set afterwards proves that _onMoveEnd announced a new frame,
		// even where the same block repeats.
		chr->_newAnim = false;
		chr->_onMoveEnd(last);
		EXPECT_EQ(chr->_action, row.nextAction);
		EXPECT_EQ(chr->_actionBlock, row.nextBlock);
		EXPECT_EQ(chr->_animation, 0U);
		EXPECT_TRUE(chr->_newAnim);
		TearDown();
	}
	// The knockdown's end ends the stun.
	SetUp();
	// The table row for the knockdown also starts with stun but compares only the action and
	// block, so the stun itself is checked here.
	chr->_blockStun = 30;
	chr->at(40, 1, 1);
	chr->_onMoveEnd(chr->frame(40, 1));
	EXPECT_EQ(chr->_blockStun, 0U);
}

TEST_F(CharacterStartTest, BlockOneOfASingleBlockMoveFailsAnAssertion)
{
	// {action, block stun}: the falling tech, a stun without a hold block, a one-block dash in stun.
	const std::vector<std::pair<unsigned, unsigned>> table = {{45, 0}, {100, 5}, {7, 3}};

	for (auto [action, stun] : table) {
		SCOPED_TRACE(action);
		// Cutting the move to block 0 takes away the block that each of these endings needs.
		// Without stun the one-block dash 7 ends in 0 and asks for no second block; with stun it
		// goes for block 1 and hits the assertion.
		chr->_moves.at(action).resize(1);
		chr->at(action, 0, 0, 40);
		// Set after at(), which leaves the stun alone; the previous row's value would otherwise
		// carry over.
		chr->_blockStun = stun;
		chr->_animation = static_cast<uint16_t>(chr->_moves.at(action)[0].size());
		try {
			chr->_onMoveEnd(chr->_moves.at(action)[0].back());
			ADD_FAILURE() << "no assertion";
		} catch (const _AssertionFailedException &e) {
			std::string text = e.what();

			// Both the condition and the message are looked for, so an unrelated assertion on the
			// way does not pass as the expected one.
			EXPECT_NE(text.find("this->_moves.at(this->_action).size() > 1"), std::string::npos) << text;
			EXPECT_NE(text.find("Action " + Character::actionToString(action) + " is missing block 1"), std::string::npos) << text;
		}
	}
}

TEST_F(CharacterStartTest, KnockdownsEndInTheTechTheLimitsTheDummyAndTheInputsChoose)
{
	struct Row {
		const char *name;
		Arrange setup;
		// A direction digit in numpad layout, followed by a button where one is held: 6 is right,
		// 4 is left and 5 is neutral.
		const char *keys;
		std::vector<RandomDevice::result_type> draws;
		unsigned action;
		uint16_t block;
	};
	// The sources are asked in a fixed order: hard knockdown and limit effects, then the dummy
	// setting, then the inputs. A forced result is block 1 of 42, while a player who chooses
	// nothing gets block 0. When the dummy's tech is refused or its draw picks none, the inputs
	// still decide, which is why those rows hold 6n and expect 44. The draws match a remainder by
	// 3: 4 leaves 1 (forward), 5 leaves 2 (backward), 3 leaves 0 (none). Forward follows the
	// facing, so it is 4 when facing left.
	const std::vector<Row> table = {
		{"hard knockdown", [](auto &c, auto &) { c._hardKD = true; }, "6n", {}, 42, 1},
		{"matter limit effect", [](auto &c, auto &) { c._limitEffects = 0x02; }, "6n", {}, 42, 1},
		{"void limit effect", [](auto &c, auto &) { c._limitEffects = 0x01; }, "6n", {}, 44, 0},
		{"hard knockdown over the dummy", [](auto &c, auto &) { c._hardKD = true; c.dummyGroundTech = 1; }, "5", {}, 42, 1},
		{"dummy forward", [](auto &c, auto &) { c.dummyGroundTech = 1; }, "5", {}, 44, 0},
		{"dummy backward", [](auto &c, auto &) { c.dummyGroundTech = 2; }, "5", {}, 43, 0},
		{"dummy backward refused", [](auto &c, auto &) { c.dummyGroundTech = 2; c.frame(43).manaCost = 9000; c._mana = 0; }, "6n", {}, 44, 0},
		{"dummy random forward", [](auto &c, auto &) { c.dummyGroundTech = 3; }, "5", {4}, 44, 0},
		{"dummy random backward", [](auto &c, auto &) { c.dummyGroundTech = 3; }, "5", {5}, 43, 0},
		{"dummy random none", [](auto &c, auto &) { c.dummyGroundTech = 3; }, "6n", {3}, 44, 0},
		{"attacks disabled", [](auto &c, auto &) { c._atkDisabled = true; }, "6n", {}, 42, 0},
		{"inputs disabled", [](auto &c, auto &) { c._inputDisabled = true; }, "6n", {}, 42, 0},
		{"no button", [](auto &, auto &) {}, "6", {}, 42, 0},
		{"no direction", [](auto &, auto &) {}, "5d", {}, 42, 0},
		{"forward", [](auto &, auto &) {}, "6a", {}, 44, 0},
		{"back", [](auto &, auto &) {}, "4v", {}, 43, 0},
		{"forward facing left", [](auto &c, auto &) { c.face(false); }, "4s", {}, 44, 0},
		{"back facing left", [](auto &c, auto &) { c.face(false); }, "6m", {}, 43, 0},
		{"forward refused", [](auto &c, auto &) { c.frame(44).manaCost = 9000; c._mana = 0; }, "6n", {}, 42, 0},
	};
	for (auto &row : table) {
		SCOPED_TRACE(row.name);
		SetUp();

		auto input = std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{{1, row.keys}});

		// The script has to advance once before the end of the block is handled, so that its row
		// counts as the current input.
		input->update();
		chr->_input = input;
		row.setup(*chr, *other);
		// Queued values replace real randomness, so the random dummy's choice is known in advance.
		game->random.queue(row.draws);

		// The counter is read before the step, since it runs on from row to row and only the
		// difference belongs to this one.
		auto draws = game->random.draws();

		chr->at(41, 1, 0);
		chr->_animation = static_cast<uint16_t>(chr->_moves.at(41)[1].size());
		chr->_onMoveEnd(chr->frame(41, 1));
		EXPECT_EQ(chr->_action, row.action);
		EXPECT_EQ(chr->_actionBlock, row.block);
		EXPECT_EQ(chr->_animation, 0U);
		// Only the random dummy draws, once, from the process generator.
		EXPECT_EQ(game->random.draws() - draws, row.draws.size());
		// A value left in the queue would be taken by a later row and change its result.
		EXPECT_EQ(game->random.queued(), 0U);
		TearDown();
	}
}

TEST_F(CharacterStartTest, UltimatesTakeTheManaOnceAndStayUsed)
{
	chr->frame(100).oFlag.ultimate = true;
	// The second frame carries the flag too, so that the later step can enter another ultimate
	// frame of the same move.
	chr->frame(100, 0, 1).oFlag.ultimate = true;
	chr->_mana = 4000;

	unsigned voice = SoundManagerProbe::nextVoice(game->soundMgr);

	chr->_forceStartMove(100);
	// The start only marks the frame as new. This call acts on the mark and clears it, so the mana
	// is taken once, however long the frame lasts.
	chr->_applyNewAnimFlags();
	// All the mana is taken, not a fixed price.
	EXPECT_EQ(chr->_mana, 0);
	EXPECT_TRUE(chr->_ultimateUsed);
	EXPECT_FALSE(chr->_newAnim);
	EXPECT_EQ(soundsSince(voice), std::vector<const sf::SoundBuffer *>{sound(BASICSOUND_ULTIMATE)});

	// A later ultimate frame takes nothing; a frame without the flag never clears it.
	chr->_mana = 3000;
	voice = SoundManagerProbe::nextVoice(game->soundMgr);
	chr->_animation = 1;
	// Entering frame 1 is imitated by hand: the index is moved and the mark set, as playback would
	// do.
	chr->_newAnim = true;
	chr->_applyNewAnimFlags();
	EXPECT_EQ(chr->_mana, 3000);
	chr->_forceStartMove(0);
	chr->_applyNewAnimFlags();
	EXPECT_TRUE(chr->_ultimateUsed);
	EXPECT_TRUE(soundsSince(voice).empty());

	// Without a new frame nothing happens.
	chr->_ultimateUsed = false;
	chr->_forceStartMove(100);
	// The start has just set the mark again, so it must be removed after the start and before the
	// call.
	chr->_newAnim = false;
	chr->_applyNewAnimFlags();
	EXPECT_FALSE(chr->_ultimateUsed);
	EXPECT_EQ(chr->_mana, 3000);
}

TEST_F(CharacterStartTest, SubObjectSlotsOfTheQuarterCircle)
{
	// The spawn table has entry 0; copies of it serve the other ranges.
	for (unsigned index : {69U, 199U})
		chr->_projectileData[index] = chr->_projectileData.at(0);
	// The value is one more than the index of both the table entry and the slot: 1 means entry 0
	// in slot 0, and in the same way 70 means 69 and 200 means 199.
	ASSERT_EQ(chr->frame(106).subObjectSpawn, 1);

	auto spawn = [this] {
		// Going back to 0 first gives each spawn the same starting point, and the start then marks
		// the first frame as new, without which the flags step would do nothing.
		chr->at(0);
		chr->_forceStartMove(106);
		chr->_applyNewAnimFlags();
	};

	// 1-64: a slot taken while its object lives.
	spawn();
	// The copy keeps the id and a share of the object, so it can be compared after the slot has
	// been used again.
	auto first = chr->_subobjects[0];

	ASSERT_NE(first.first, 0U);
	ASSERT_TRUE(first.second);
	EXPECT_EQ(battle->getObjectFromId(first.first), first.second);
	EXPECT_EQ(battle->_objects.size(), 1U);
	spawn();
	// The same id and pointer as before show that the second start neither replaced the living
	// object nor added another.
	EXPECT_EQ(chr->_subobjects[0], first);
	EXPECT_EQ(battle->_objects.size(), 1U);
	EXPECT_FALSE(first.second->isDead());

	// A move that spawns into a taken slot from its first frame cannot start; a free slot lets it.
	chr->frame(106).subObjectSpawn = -1;
	chr->at(0);
	// The value -1 refers to slot 0, which is still taken, while -2 refers to slot 1, which is
	// free. The sign only asks for the check before the start and spawns nothing by itself.
	EXPECT_FALSE(chr->_startMove(106));
	EXPECT_EQ(chr->_action, 0U);
	chr->frame(106).subObjectSpawn = -2;
	EXPECT_TRUE(chr->_startMove(106));

	// 65-128: the object in the slot is killed and replaced.
	chr->frame(106).subObjectSpawn = 70;
	spawn();

	auto replaced = chr->_subobjects[69];

	ASSERT_NE(replaced.first, 0U);
	spawn();
	EXPECT_TRUE(replaced.second->isDead());
	EXPECT_NE(chr->_subobjects[69].first, replaced.first);
	EXPECT_FALSE(chr->_subobjects[69].second->isDead());
	// Killing marks the object but does not take it out of the battle's list, so three are
	// counted: the one in slot 0, the dead one and its replacement.
	EXPECT_EQ(battle->_objects.size(), 3U);

	// Above 128: spawned and registered, but no slot keeps it.
	chr->frame(106).subObjectSpawn = 200;

	auto slots = chr->_subobjects;

	spawn();
	EXPECT_EQ(battle->_objects.size(), 4U);
	// The whole array is compared, so a spawn that lands in some other slot would be noticed too.
	EXPECT_EQ(chr->_subobjects, slots);

	// 0 and negative values spawn nothing on a new frame.
	for (int value : {0, -1}) {
		chr->frame(106).subObjectSpawn = value;
		spawn();
	}
	EXPECT_EQ(battle->_objects.size(), 4U);
}

TEST_F(CharacterStartTest, MovesPayTheirManaEveryTickAndDoubleGravityDoublesTheFall)
{
	// A ten-tick frame costing 2 a tick costs 20; the frames around it cost nothing.
	FrameData &costly = chr->frame(100, 0, 1);

	// The free first frame lasts one tick, so the first play() already enters the costly frame and
	// pays for it.
	chr->frame(100, 0, 0).duration = 1;
	costly.duration = 10;
	costly.manaCost = 2;
	costly.dFlag.crouch = false;
	chr->frame(100, 0, 2).duration = 5;
	chr->_mana = 100;
	chr->_forceStartMove(100);
	// Ticks 1 to 10 are spent on the costly frame and pay 2 each, so 100 falls to 80. Tick 11
	// moves on to frame 2 and pays nothing.
	for (int tick = 0; tick < 11; tick++)
		chr->play();
	EXPECT_EQ(chr->_animation, 2U);
	EXPECT_EQ(chr->_mana, 80);

	// When the mana runs short the move is cut back to standing, or crouching on a crouching frame.
	for (bool crouch : {false, true}) {
		SCOPED_TRACE(crouch);
		costly.dFlag.crouch = crouch;
		// Six mana covers exactly three ticks on the costly frame, down to 0. The fourth tick
		// cannot pay 2, so the move ends and the mana stays at 0 instead of going below.
		chr->_mana = 6;
		chr->_forceStartMove(100);
		// The last 2 still pays.
		for (int tick = 0; tick < 3; tick++)
			chr->play();
		EXPECT_EQ(chr->_action, 100U);
		EXPECT_EQ(chr->_mana, 0);
		chr->play();
		EXPECT_EQ(chr->_action, crouch ? 2U : 0U);
		EXPECT_EQ(chr->_mana, 0);
	}

	// The first tick of an ultimate frame takes the mana.
	chr->frame(100).oFlag.ultimate = true;
	// The ultimate counts as used already, which shows that this drain does not depend on it. What
	// stops the second drain is _hadUltimate, set by the first call, so the 700 given back
	// afterwards stays.
	chr->_ultimateUsed = true;
	chr->_mana = 700;
	chr->_forceStartMove(100);
	chr->_applyMoveAttributes();
	EXPECT_EQ(chr->_mana, 0);
	EXPECT_TRUE(chr->_hadUltimate);
	chr->_mana = 700;
	chr->_applyMoveAttributes();
	EXPECT_EQ(chr->_mana, 700);

	// Falling in the air: double gravity adds twice the gravity for the tick and keeps the gravity.
	for (bool doubled : {false, true}) {
		SCOPED_TRACE(doubled);
		chr->at(14, 0, 0, 300);
		chr->frame(14).speed = {0, 0};
		chr->frame(14).dFlag.resetSpeed = false;
		chr->_speed = {0, 0};
		// A drag of 1 and a frame speed of 0 leave gravity as the only change to the speed: 0 -
		// 1.5 = -1.5, or 0 - 3 = -3 when doubled.
		chr->_airDrag = {1, 1};
		chr->_gravity = {0, -1.5f};
		chr->_doubleGravity = doubled;
		chr->_applyMoveAttributes();
		EXPECT_EQ(chr->_speed.y, doubled ? -3.f : -1.5f);
		// The stored gravity must stay at -1.5, since a doubled value written back would grow with
		// each tick.
		EXPECT_EQ(chr->_gravity.y, -1.5f);
	}
}
