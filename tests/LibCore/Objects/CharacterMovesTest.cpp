#include <stdexcept>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "CharacterFolder.hpp"

using namespace Emberlattice;

// Attack tiers and cancels on the plain fighter, with first frames stripped of priority,
// super and ultimate so the id table decides.
namespace
{
	const std::string folder = "assets/characters/sparring";

	class MovesProbe : public TestUtils::CharacterProbe {
	public:
		using CharacterProbe::CharacterProbe;
		using Character::_normalTreeFlag;
		using Character::_airDashesUsed;
		using Character::_airMovementUsed;
		using Character::_jumpsUsed;
		using Character::_canCancel;
		using Character::_fdCache;
		using Character::_neutralEffectTimer;
		using Character::_matterInstallTimer;
		using Character::_spiritInstallTimer;
		using Character::_voidInstallTimer;
		using Character::_grabInvul;
		using Character::_actionBlock;
		using Character::_animation;
		using Character::_animationCtr;
		using Character::_newAnim;
		using Character::_blockStun;
		using Character::_speed;
		using Character::_tickMove;

		FrameData &first(unsigned action)
		{
			return this->_moves.at(action).at(0).at(0);
		}

		void plain()
		{
			for (auto &[action, move] : this->_moves)
				for (auto &block : move)
					for (auto &frame : block) {
						frame.priority.reset();
						frame.oFlag.super = false;
						frame.oFlag.ultimate = false;
					}
		}

		// Plays action's first frame with the given cancel flags; hit tells whether the move connected.
		void playing(unsigned action, bool hit, OffensiveFlags flags)
		{
			this->_action = action;
			this->_actionBlock = 0;
			this->_animation = 0;
			this->_hasHit = hit;
			this->first(action).oFlag = flags;
			this->first(action).dFlag.karaCancel = false;
		}
	};

	class CharacterMovesTest : public TestUtils::BattleFixture {};

	OffensiveFlags cancelable()
	{
		OffensiveFlags flags{0};

		flags.cancelable = true;
		return flags;
	}
}

TEST_F(CharacterMovesTest, TiersFollowTheIdTableAndTheFirstFrameOverrides)
{
	MovesProbe chr(0, folder, {}, nullptr);

	chr.plain();
	const std::vector<std::pair<unsigned, int>> table = {
		{0, -1}, {14, -1}, {99, -1}, {100, 0}, {104, 0}, {150, 100}, {250, 100}, {200, 100},
		{101, 200}, {156, 600}, {450, 700}, {451, 700}, {452, 700}, {107, -1}, {119, -1},
		{131, -1}, {132, -1}, {300, -1}, {400, -1}, {401, -1}, {9999, -1},
	};
	for (auto [action, tier] : table) {
		SCOPED_TRACE(action);
		EXPECT_EQ(chr.getAttackTier(action), tier);
	}

	chr.first(100).priority = 250;
	EXPECT_EQ(chr.getAttackTier(100), 250);
	chr.first(300).oFlag.super = true;
	EXPECT_EQ(chr.getAttackTier(300), 700);
	chr.first(300).oFlag.ultimate = true;
	EXPECT_EQ(chr.getAttackTier(300), 800);
	// Below 100 nothing on the frame counts.
	chr.first(14).oFlag.ultimate = true;
	EXPECT_EQ(chr.getAttackTier(14), -1);
}

TEST_F(CharacterMovesTest, ChainNormalsClimbMVSAndEndAtTheThird)
{
	MovesProbe chr(0, folder, {}, nullptr);

	chr.plain();
	// {flag, 6m (151), 6v (251), 6s (201)}
	const std::vector<std::vector<int>> table = {
		{0x00, 300, 300, 300},
		{0x05, 300, 400, 300},  // one m: v climbs, m repeats equal
		{0x0A, 300, 400, 500},  // m, v: s climbs
		{0x0F, 300, 300, 500},  // m, v, s: only s itself stays at 500
		{0x0D, 500, 300, 300},  // three, the last an m
		{0x09, 400, 500, 300},  // two, the last an m: v climbs to 500, m equal
	};
	for (auto &row : table) {
		SCOPED_TRACE(row[0]);
		chr._normalTreeFlag = static_cast<int8_t>(row[0]);
		EXPECT_EQ(chr.getAttackTier(151), row[1]);
		EXPECT_EQ(chr.getAttackTier(251), row[2]);
		EXPECT_EQ(chr.getAttackTier(201), row[3]);
	}
	// Bits 4-7 of the count are not read.
	chr._normalTreeFlag = static_cast<int8_t>(0x35);
	EXPECT_EQ(chr.getAttackTier(251), 400);
}

TEST_F(CharacterMovesTest, CancelsNeedAHitOrKaraAndAHigherTier)
{
	MovesProbe chr(0, folder, {}, nullptr);

	chr.plain();
	chr._maxAirDash = 1;
	chr._maxAirMovement = 2;
	chr._maxJumps = 2;

	OffensiveFlags none = cancelable();
	OffensiveFlags jab = none;
	jab.jab = true;
	OffensiveFlags hitSwitch = none;
	hitSwitch.hitSwitch = true;
	OffensiveFlags dash = none;
	dash.dashCancelable = true;
	dash.backDashCancelable = true;
	OffensiveFlags jump = none;
	jump.jumpCancelable = true;

	struct Row { unsigned from; bool hit; OffensiveFlags flags; unsigned to; bool allowed; };
	const std::vector<Row> table = {
		{100, true, none, 150, true},        // 0 -> 100
		{150, true, none, 100, false},       // 100 -> 0
		{100, false, none, 150, false},      // no hit
		{100, true, OffensiveFlags{0}, 150, false}, // not cancelable
		{100, true, none, 156, true},        // special out of a light
		{100, true, none, 0, false},         // system action
		{100, true, dash, 7, true},
		{100, true, dash, 6, true},
		{100, true, dash, 16, true},
		{100, true, none, 6, false},
		{100, true, jump, 8, true},
		{100, true, jump, 55, true},
		{100, true, none, 8, false},
		{100, true, none, 100, false},       // repeat needs jab
		{100, true, jab, 100, true},
		{150, true, none, 250, false},       // equal tiers need hitSwitch
		{150, true, hitSwitch, 250, true},
		{150, true, hitSwitch, 150, false},  // hitSwitch never repeats the move
	};
	for (auto &row : table) {
		SCOPED_TRACE(std::to_string(row.from) + " -> " + std::to_string(row.to));
		chr.playing(row.from, row.hit, row.flags);
		EXPECT_EQ(chr._canCancel(row.to), row.allowed);
	}

	// A kara frame cancels without a hit.
	chr.playing(100, false, none);
	chr.first(100).dFlag.karaCancel = true;
	EXPECT_TRUE(chr._canCancel(150));

	// The air budget gates the dash and air jump cancels.
	chr.playing(100, true, dash);
	chr._airDashesUsed = 1;
	EXPECT_FALSE(chr._canCancel(16));
	chr._airDashesUsed = 0;
	chr._airMovementUsed = 2;
	EXPECT_FALSE(chr._canCancel(16));
	chr.playing(100, true, jump);
	EXPECT_FALSE(chr._canCancel(55));
	EXPECT_TRUE(chr._canCancel(8));
	chr._airMovementUsed = 0;
	chr._jumpsUsed = 2;
	EXPECT_FALSE(chr._canCancel(55));
}

TEST_F(CharacterMovesTest, CacheTakesTheInstallElementAndGrabInvulnerability)
{
	MovesProbe chr(0, folder, {}, nullptr);

	chr._action = 100;
	chr._actionBlock = 0;
	chr._animation = 0;
	chr.first(100).oFlag.voidElement = true;
	chr.first(100).oFlag.spiritElement = true;
	chr.first(100).oFlag.matterElement = false;
	chr.first(100).dFlag.grabInvulnerable = false;

	struct Row { unsigned neutral, matter, spirit, voidTimer, grab; bool m, s, v, g; };
	const std::vector<Row> table = {
		{0, 0, 0, 0, 0, false, true, true, false},
		{5, 0, 0, 0, 0, false, false, false, false},
		{5, 3, 0, 0, 0, true, false, false, false},
		{0, 0, 0, 2, 1, false, false, true, true},
	};
	for (auto &row : table) {
		SCOPED_TRACE(&row - table.data());
		chr._neutralEffectTimer = row.neutral;
		chr._matterInstallTimer = row.matter;
		chr._spiritInstallTimer = row.spirit;
		chr._voidInstallTimer = row.voidTimer;
		chr._grabInvul = row.grab;
		chr._computeFrameDataCache();
		EXPECT_EQ(chr._fdCache.oFlag.matterElement, row.m);
		EXPECT_EQ(chr._fdCache.oFlag.spiritElement, row.s);
		EXPECT_EQ(chr._fdCache.oFlag.voidElement, row.v);
		EXPECT_EQ(chr._fdCache.dFlag.grabInvulnerable, row.g);
	}
	// The move data keeps its own flags.
	EXPECT_TRUE(chr.first(100).oFlag.voidElement);
	EXPECT_FALSE(chr.first(100).dFlag.grabInvulnerable);
}

TEST_F(CharacterMovesTest, StunHoldsBlockOneUntilItsMarkerAndAirHitsFallIntoBlockOne)
{
	MovesProbe chr(0, folder, {}, nullptr);

	// {action, block, stun above the marker, falling, block after the tick}
	struct Row { unsigned action; uint16_t block; int stunOverMarker; float speedY; uint16_t after; };
	const std::vector<Row> table = {
		{29, 1, 0, 0, 2},    // stun down to the marker: recovery
		{29, 1, -1, 0, 2},
		{29, 1, 1, 0, 1},    // more stun left: hold
		{34, 1, 0, 0, 2},
		{25, 1, 0, 0, 2},
		{25, 1, 5, 0, 1},
		{39, 0, 0, -1, 1},   // first falling tick
		{39, 0, 0, 1, 0},    // still rising
	};
	for (auto &row : table) {
		SCOPED_TRACE(&row - table.data());
		chr._action = row.action;
		chr._actionBlock = row.block;
		chr._animation = 0;
		chr._animationCtr = 0;
		chr._newAnim = false;
		chr._speed = {0, row.speedY};
		chr.first(row.action).duration = 100;
		chr._moves.at(row.action).at(1).at(0).duration = 100;

		unsigned marker = chr._moves.at(row.action).at(1).at(0).specialMarker;

		chr._blockStun = static_cast<unsigned>(static_cast<int>(marker) + row.stunOverMarker);
		chr._tickMove();
		EXPECT_EQ(chr._actionBlock, row.after);
		if (row.after != row.block) {
			EXPECT_EQ(chr._animation, 0U);
			EXPECT_EQ(chr._animationCtr, 0U);
			EXPECT_TRUE(chr._newAnim);
		} else {
			// Object's playback ran instead.
			EXPECT_EQ(chr._animationCtr, 1U);
		}
	}

	// Without a third block neither rule switches blocks.
	for (unsigned action : {39U, 29U}) {
		SCOPED_TRACE(action);
		chr._moves.at(action).resize(2);
		chr._action = action;
		chr._actionBlock = action == 39 ? 0 : 1;
		chr._animation = 0;
		chr._animationCtr = 0;
		chr._speed = {0, -1};
		chr._blockStun = 0;

		uint16_t block = chr._actionBlock;

		chr._tickMove();
		EXPECT_EQ(chr._actionBlock, block);
		EXPECT_EQ(chr._animationCtr, 1U);
	}

	chr._action = 9999;
	EXPECT_THROW(chr._tickMove(), std::out_of_range);
}
