/*
 * Puts two fighters loaded from one folder into a battle, writes their state by hand, runs a
 * single tick or a single step of it and compares what is left. Most tests walk a table of cases
 * on the same pair of fighters, so a case has to set again whatever an earlier one may have
 * changed, including edited frame data. The last tests let a driver play two scripted inputs
 * against each other instead, and check that a saved match, once restored with its inputs wound
 * back, repeats itself exactly.
 */
#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/AssertionFailedException.hpp"
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "CharacterFolder.hpp"
#include "LibCore/Objects/MatchDriver.hpp"
#include "PlatformFile.hpp"

using namespace Emberlattice;

// The fighter's tick on the plain fighter: hit stop, timers, regeneration, stun ends, edges, slams,
// platforms, stalling, corner priority, debug texts and the win pose.
namespace
{
	const std::string folder = "assets/characters/sparring";

	// The using declarations only widen access to members the fighter already has; no behaviour is
	// overridden, so the code under test is the real one.
	class TickProbe : public TestUtils::CharacterProbe {
	public:
		using CharacterProbe::CharacterProbe;
		using Character::_actionBlock;
		using Character::_animation;
		using Character::_animationCtr;
		using Character::_newAnim;
		using Character::_speed;
		using Character::_blockStun;
		using Character::_timeSinceIdle;
		using Character::_matterInstallTimer;
		using Character::_spiritInstallTimer;
		using Character::_voidInstallTimer;
		using Character::_neutralEffectTimer;
		using Character::_matterEffectTimer;
		using Character::_spiritEffectTimer;
		using Character::_voidEffectTimer;
		using Character::_totalDamage;
		using Character::_ultimateUsed;
		using Character::_odCooldown;
		using Character::_odCooldownTotal;
		using Character::_guardCooldown;
		using Character::_guardRegenCd;
		using Character::_guardBarTmp;
		using Character::_grabInvul;
		using Character::_restand;
		using Character::_specialInputs;
		using Character::_limitEffects;
		using Character::_stallingFactor;
		using Character::_cornerPriority;
		using Character::_justGotCorner;
		using Character::_willWallSplat;
		using Character::_willGroundSlam;
		using Character::_jumpsUsed;
		using Character::_airDashesUsed;
		using Character::_airMovementUsed;
		using Character::_doubleGravity;
		using Character::_text;
		using Character::_text2;
		using Character::_processGroundedEvents;
		using Character::_processStallingFactor;
		using Character::_calculateCornerPriority;
		using Character::_processWallSlams;
		using Character::_processGroundSlams;
		using Character::_checkPlatforms;
		using Character::_isOnPlatform;
		using Character::_isGrounded;

		/// Frame 0 of block of action, counter 0.
		void put(unsigned action, unsigned block = 0)
		{
			// The fields are written directly, so nothing that normally happens at the start of an
			// action runs, and cached frame data still belongs to the former action until tick
			// drops it.
			this->_action = action;
			this->_actionBlock = block;
			this->_animation = 0;
			this->_animationCtr = 0;
		}

		/// Frame 0 of block of action, held there for 50 ticks, at rest at (500, y).
		void place(unsigned action, float y, unsigned block = 0)
		{
			this->put(action, block);
			// The longer duration keeps one tick from moving on to the next frame by itself. It is
			// written into the loaded moves, so it stays for the later cases of the test.
			this->frame(action, block).duration = 50;
			this->_position = {500, y};
			this->_speed = {0, 0};
		}

		/// One update as the battle runs it.
		void tick()
		{
			// Tests change the action and its frames behind the fighter's back, so a cache left
			// valid would make the update work with old flags.
			this->fdCacheValid = false;
			this->update();
			this->_computeFrameDataCache();
		}

		void hold(std::vector<ScriptedInput::Row> rows)
		{
			// A new script starts at its first row, so a case that calls this just before its tick
			// gets its keys in that tick, whatever ran earlier.
			this->_input = std::make_shared<ScriptedInput>(std::move(rows));
		}

		FrameData &frame(unsigned action, unsigned block = 0, unsigned index = 0)
		{
			// The reference leads into the fighter's moves, so edits last; at throws when the
			// action, block or frame does not exist.
			return this->_moves.at(action).at(block).at(index);
		}
	};

	uint32_t bits(float value)
	{
		// Comparing bit patterns pins a float down to its last bit and keeps 0 and -0 apart.
		return std::bit_cast<uint32_t>(value);
	}

	class CharacterUpdateTest : public TestUtils::BattleFixture {
	protected:
		// As members of the derived fixture the fighters are built after the BattleFixture base
		// and destroyed before it. Their scripts have no rows, so no keys are pressed unless a
		// test swaps the input.
		TickProbe left{0, folder, {}, std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{})};
		TickProbe right{1, folder, {}, std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{})};
		std::unique_ptr<TestUtils::MatchDriver> driver;

		void SetUp() override
		{
			// The base set-up comes first because the driver is built on the battle.
			BattleFixture::SetUp();
			this->driver = std::make_unique<TestUtils::MatchDriver>(
				*this->battle, this->left, this->right,
				TestUtils::MatchDriver::initData(folder + "/chr.json", true),
				TestUtils::MatchDriver::initData(folder + "/chr.json", false)
			);
			this->driver->startRound();
			// Some tests call one step directly and never pass through tick, so the caches are
			// filled once here.
			this->left._computeFrameDataCache();
			this->right._computeFrameDataCache();
		}
	};
}

TEST_F(CharacterUpdateTest, HitStopFreezesAllButTheInputSample)
{
	auto input = std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{{5, "6n"}});

	this->left._input = input;
	this->left._hitStop = 2;
	this->left._matterEffectTimer = 4;
	this->left._voidEffectTimer = 4;
	this->left._odCooldown = 7;
	this->left._blockStun = 5;
	this->left._mana = 100;
	this->left._guardBar = 10;
	this->left._specialInputs._an = 3;

	auto historyBefore = this->left._lastInputs.size();

	this->left.tick();
	EXPECT_EQ(this->left._hitStop, 1);
	EXPECT_EQ(input->frame(), 1U);
	EXPECT_EQ(this->left._lastInputs.size(), historyBefore + 1);
	EXPECT_EQ(this->left._matterEffectTimer, 4U);
	EXPECT_EQ(this->left._voidEffectTimer, 4U);
	// The running void effect would take a point of life in a normal tick, so full life shows that
	// it was skipped as well.
	EXPECT_EQ(this->left._hp, 10000);
	EXPECT_EQ(this->left._odCooldown, 7U);
	EXPECT_EQ(this->left._blockStun, 5U);
	EXPECT_EQ(this->left._mana, 100);
	EXPECT_EQ(this->left._guardBar, 10U);
	EXPECT_EQ(this->left._specialInputs._an, 3);
	EXPECT_EQ(this->left._animationCtr, 0);

	// Once the stop is over, the same tick's rules all run.
	this->left.tick();
	// The second tick takes the stop from 1 to 0 and is itself still frozen; only the third runs
	// the rules. That is why the values below fall by one and not by two: 4 to 3, 7 to 6 and 5 to
	// 4.
	this->left.tick();
	EXPECT_EQ(this->left._hitStop, 0);
	EXPECT_EQ(this->left._matterEffectTimer, 3U);
	EXPECT_EQ(this->left._odCooldown, 6U);
	EXPECT_EQ(this->left._blockStun, 4U);
	EXPECT_GT(this->left._mana, 100);
}

TEST_F(CharacterUpdateTest, TimersCountDownAndTheVoidEffectSparesTheLastPoint)
{
	// Pointers to members let one loop treat the six timers alike. The void effect's timer is left
	// out because it also costs life and has its own cases below.
	uint32_t TickProbe::*timers[] = {
		&TickProbe::_matterInstallTimer, &TickProbe::_spiritInstallTimer, &TickProbe::_voidInstallTimer,
		&TickProbe::_neutralEffectTimer, &TickProbe::_matterEffectTimer, &TickProbe::_spiritEffectTimer,
	};

	for (auto timer : timers) {
		this->left.*timer = 2;
		// The right fighter covers the zero case: these are unsigned, so a count below 0 would
		// wrap to a huge number.
		this->right.*timer = 0;
	}
	this->left.tick();
	this->right.tick();
	for (auto timer : timers) {
		EXPECT_EQ(this->left.*timer, 1U);
		EXPECT_EQ(this->right.*timer, 0U);
	}

	struct Case {
		uint16_t hp;
		uint16_t hpAfter;
		uint32_t damageAfter;
	};
	// The effect takes one point a tick and adds it to the total damage, but never the last one: 2
	// falls to 1 with 1 damage, while 1 stays with 0 damage. Its timer runs down in either case.
	for (auto c : {Case{5, 4, 1}, Case{2, 1, 1}, Case{1, 1, 0}}) {
		SCOPED_TRACE(c.hp);
		this->left._hp = c.hp;
		this->left._totalDamage = 0;
		this->left._voidEffectTimer = 3;
		this->left.tick();
		EXPECT_EQ(this->left._hp, c.hpAfter);
		EXPECT_EQ(this->left._totalDamage, c.damageAfter);
		EXPECT_EQ(this->left._voidEffectTimer, 2U);
	}
}

TEST_F(CharacterUpdateTest, UltimateFillsTheCooldownsAndStopsMana)
{
	struct Case {
		uint32_t before;
		uint32_t after;
	};

	this->left._maxOdCooldown = 300;
	this->left._maxGuardCooldown = 300;
	this->left._ultimateUsed = true;
	// With the flag set the cooldowns climb to their maximum instead of falling. The step is the
	// maximum divided by 300, here 1, so 298 gives 299 and 300 stays at the cap.
	for (auto c : {Case{299, 300}, Case{300, 300}, Case{0, 1}, Case{298, 299}}) {
		SCOPED_TRACE(c.before);
		this->left._odCooldown = c.before;
		this->left._guardCooldown = c.before;
		this->left._odCooldownTotal = 0;
		this->left._mana = 10;
		this->left.tick();
		EXPECT_EQ(this->left._odCooldown, c.after);
		EXPECT_EQ(this->left._guardCooldown, c.after);
		EXPECT_EQ(this->left._odCooldownTotal, 300U);
		// Mana regenerates in a normal tick, so an unchanged 10 shows that the ultimate holds it
		// back.
		EXPECT_EQ(this->left._mana, 10);
	}
	// The maximum / 300 step with a maximum that is not a multiple of 300.
	this->left._maxOdCooldown = 1200;
	this->left._odCooldown = 1195;
	this->left.tick();
	// The step is now 1200 / 300 = 4, so 1195 becomes 1199. The next tick would reach 1203 and is
	// cut to 1200.
	EXPECT_EQ(this->left._odCooldown, 1199U);
	this->left.tick();
	EXPECT_EQ(this->left._odCooldown, 1200U);
}

TEST_F(CharacterUpdateTest, GuardRegeneratesOnlyWhenNothingStopsIt)
{
	struct Case {
		const char *name;
		uint32_t guardCooldown;
		uint32_t regenCd;
		uint32_t matterEffect;
		uint32_t guardBar;
		uint32_t tmp;
		uint32_t guardBarAfter;
		uint32_t tmpAfter;
		uint32_t guardCooldownAfter;
		uint32_t regenCdAfter;
	};
	// One point of guard comes back for two points of temporary guard, which keeps guardBar + tmp
	// / 2 level: 100 + 7 / 2 and 101 + 5 / 2 are both 103 in whole numbers. A regeneration
	// cooldown or the matter effect stops this. While the guard is broken, its own cooldown counts
	// down, the regeneration cooldown is cleared and the bar stays at 0, even in the tick in which
	// that cooldown ends.
	const Case cases[] = {
		{"regenerates", 0, 0, 0, 100, 7, 101, 5, 0, 0},
		{"temporary guard floored at 0", 0, 0, 0, 100, 1, 101, 0, 0, 0},
		{"full bar", 0, 0, 0, 6000, 0, 6000, 0, 0, 0},
		{"regeneration cooldown", 0, 3, 0, 100, 7, 100, 7, 0, 2},
		{"matter effect", 0, 0, 5, 100, 7, 100, 7, 0, 0},
		{"guard broken", 4, 9, 0, 0, 0, 0, 0, 3, 0},
		{"guard recovers", 1, 9, 0, 0, 0, 0, 0, 0, 0},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->left._guardCooldown = c.guardCooldown;
		this->left._guardRegenCd = c.regenCd;
		this->left._matterEffectTimer = c.matterEffect;
		this->left._guardBar = c.guardBar;
		this->left._guardBarTmp = c.tmp;
		this->left.tick();
		EXPECT_EQ(this->left._guardBar, c.guardBarAfter);
		EXPECT_EQ(this->left._guardBarTmp, c.tmpAfter);
		EXPECT_EQ(this->left._guardCooldown, c.guardCooldownAfter);
		EXPECT_EQ(this->left._guardRegenCd, c.regenCdAfter);
	}

	// A temporary guard that would lift the total past the maximum is an internal error.
	this->left._matterEffectTimer = 0;
	// 5999 + 10 / 2 is 6004, above the maximum of 6000. One step of regeneration would not help,
	// as 6000 + 8 / 2 is 6004 too.
	this->left._guardBar = 5999;
	this->left._guardBarTmp = 10;
	try {
		this->left.tick();
		FAIL() << "no assertion";
	} catch (const _AssertionFailedException &e) {
		// Looking for the condition in the message makes sure that this assertion fired and not
		// some other one.
		EXPECT_NE(std::string(e.what()).find("this->_guardBar + this->_guardBarTmp / 2 <= this->_maxGuardBar"), std::string::npos) << e.what();
	}
}

TEST_F(CharacterUpdateTest, VoidPullAndManaRegenerationArePinnedToTheBit)
{
	struct Case {
		float own;
		float opponent;
		uint32_t expected;
	};
	// Double-precision pull stored as float: 4 / 2^(|d| / 100) towards the opponent.
	const Case cases[] = {
		{300, 733.3f, 0x43961967},
		{600, 412.7f, 0x4415ba1c},
		{200, 200, std::bit_cast<uint32_t>(204.0f)},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.opponent);
		this->left._position = {c.own, 0};
		this->right._position = {c.opponent, 0};
		this->left._limitEffects = 1;
		this->left.tick();
		EXPECT_EQ(bits(this->left._position.x), c.expected) << this->left._position.x;
	}

	// Without the void effect nothing pulls.
	this->left._limitEffects = 0;
	this->left._position = {300, 0};
	this->right._position = {700, 0};
	this->left.tick();
	EXPECT_EQ(this->left._position.x, 300);

	// A tick adds regen times maxMana: 0.0003 * 7777 is about 2.333, which takes 1234.5 to about
	// 1236.833. From 7776.5 the same gain would pass the maximum and is cut to 7777.
	this->left._regen = 0.0003f;
	this->left._maxMana = 7777;
	this->left._mana = 1234.5f;
	this->left.tick();
	EXPECT_EQ(bits(this->left._mana), 0x449a9aa9U) << this->left._mana;
	this->left._mana = 7776.5f;
	this->left.tick();
	EXPECT_EQ(this->left._mana, 7777);
}

TEST_F(CharacterUpdateTest, StallingFactorWeighsAndDrains)
{
	// Closing in at 0.9 from 500.25, then the part above 450 drains mana.
	this->left._position = {300, 0};
	this->left._speed = {2.5f, 1.25f};
	this->right._position = {700.7f, 30};
	this->left._stallingFactor = 500.25f;
	this->left._mana = 5000;
	this->left._maxMana = 10000;
	this->left._processStallingFactor();
	// The factor falls from 500.25 to about 497.92. The drain uses this new value: (497.92 - 450)
	// / 2250 of a thousandth of the maximum mana, so about 0.213 of the 5000 is lost.
	EXPECT_EQ(bits(this->left._stallingFactor), 0x43f8f637U) << this->left._stallingFactor;
	EXPECT_EQ(bits(this->left._mana), 0x459c3e4cU) << this->left._mana;

	// Moving away at 1.1, below the drain threshold.
	this->left._speed = {-2.5f, -1.25f};
	this->left._stallingFactor = -100;
	this->left._processStallingFactor();
	// Moving away raises the factor, from -100 to about -97.15. That is far below 450, so the mana
	// keeps the bits it had.
	EXPECT_EQ(bits(this->left._stallingFactor), 0xc2c24e96U) << this->left._stallingFactor;
	EXPECT_EQ(bits(this->left._mana), 0x459c3e4cU);

	struct Case {
		float factor;
		float speedX;
		float mana;
		float factorAfter;
		float manaAfter;
	};
	const Case cases[] = {
		// Bounded below; nothing drained.
		{-1799, 10, 100, -1800, 100},
		// Bounded above; the drain is then 2250 / 2250 of a thousandth of the maximum.
		{2699, -10, 100, 2700, 90},
		// A drain never leaves negative mana.
		{2700, 0, 3, 2700, 0},
		// Standing still at 450 drains 0.
		{450, 0, 100, 450, 100},
	};

	// At equal height the line between the fighters is horizontal, so the whole x speed counts:
	// closing in at 10 takes 9 off and moving away at 10 adds 11. Both go past the bounds of -1800
	// and 2700 and are cut.
	this->left._position = {300, 0};
	this->right._position = {700, 0};
	for (auto &c : cases) {
		SCOPED_TRACE(c.factor);
		this->left._speed = {c.speedX, 0};
		this->left._stallingFactor = c.factor;
		this->left._mana = c.mana;
		this->left._processStallingFactor();
		EXPECT_EQ(this->left._stallingFactor, c.factorAfter);
		EXPECT_FLOAT_EQ(this->left._mana, c.manaAfter);
	}
}

TEST_F(CharacterUpdateTest, CornerPriorityGoesToWhoeverHoldsTheWall)
{
	struct Case {
		const char *name;
		float leftX;
		float rightX;
		int8_t leftBefore;
		int8_t rightBefore;
		int8_t leftAfter;
		int8_t rightAfter;
	};
	// The sign names the wall: 1 for the right one, -1 for the left one, 0 for none. A fighter
	// that already holds a wall keeps it against a newcomer. When both arrive together, the left
	// fighter gets the left wall and the right fighter the right one. Leaving the wall clears the
	// value, as 999 does for a former 1.
	const Case cases[] = {
		{"both reach the right wall", 1000, 1000, 0, 0, 0, 1},
		{"both reach the left wall", 0, 0, 0, 0, -1, 0},
		{"beyond the walls count too", 1003, 1001, 0, 0, 0, 1},
		{"the left one holds the right wall", 1000, 1000, 1, 0, 1, 0},
		{"the right one holds the left wall", 0, 0, 0, -1, 0, -1},
		{"one at each wall", 0, 1000, 0, 0, -1, 1},
		{"away from the walls", 500, 999, -1, 1, 0, 0},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->left._position.x = c.leftX;
		this->right._position.x = c.rightX;
		this->left._cornerPriority = c.leftBefore;
		this->right._cornerPriority = c.rightBefore;
		this->left._justGotCorner = false;
		this->right._justGotCorner = false;
		// The left fighter goes first, so the right one is judged against the left one's new
		// priority.
		this->left._calculateCornerPriority();
		this->right._calculateCornerPriority();
		EXPECT_EQ(this->left._cornerPriority, c.leftAfter);
		EXPECT_EQ(this->right._cornerPriority, c.rightAfter);
	}

	// justGotCorner marks only the tick the corner was reached.
	this->left._position.x = 0;
	this->left._cornerPriority = 0;
	this->right._position.x = 500;
	this->left._calculateCornerPriority();
	EXPECT_TRUE(this->left._justGotCorner);
	// The second call finds the fighter still at the wall with the priority it already had, so the
	// mark goes while the priority of -1 stays.
	this->left._calculateCornerPriority();
	EXPECT_FALSE(this->left._justGotCorner);
	EXPECT_EQ(this->left._cornerPriority, -1);
}

TEST_F(CharacterUpdateTest, WallSplatsOnlyFromHitActions)
{
	struct Case {
		unsigned action;
		bool splat;
		float x;
		bool splats;
		float xAfter;
	};
	// Reaching or passing a wall puts x back to 0 or 1000 even without a splat. The splat itself
	// needs a hit action, the flag and the wall all at once, so each of the last three cases takes
	// one of them away.
	const Case cases[] = {
		{29, true, 1005, true, 1000},
		{34, true, -2, true, 0},
		{39, true, 1000, true, 1000},
		{0, true, 1005, false, 1000},
		{29, false, 1005, false, 1000},
		{29, true, 999, false, 999},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.action);
		this->left.put(c.action);
		this->left._willWallSplat = c.splat;
		this->left._position = {c.x, 100};
		this->left._speed = {-3, 2};
		this->left._blockStun = 10;
		this->left._processWallSlams();
		EXPECT_EQ(this->left._position.x, c.xAfter);
		EXPECT_EQ(this->left._action, c.splats ? 53U : c.action);
		// A splat adds 30 ticks to the stun that is left, so the fighter cannot recover before the
		// rebound has played: 10 becomes 40.
		EXPECT_EQ(this->left._blockStun, c.splats ? 40U : 10U);
		EXPECT_EQ(this->left._speed.y, c.splats ? 7.5f : 2);
		// The product is worked out in double and then narrowed, so the expected value rounds in
		// the same way as that sum does; x speed turns round at a tenth, from -3 to about 0.3.
		EXPECT_EQ(this->left._speed.x, c.splats ? static_cast<float>(-3 * -0.1) : -3);
	}
}

TEST_F(CharacterUpdateTest, GroundAndCeilingSlams)
{
	struct Case {
		const char *name;
		unsigned action;
		bool slam;
		float y;
		bool slams;
		float yAfter;
		float speedYAfter;
	};
	// A slam turns the y speed round at 0.8 of its size, so -10 becomes 8. Without one, the floor
	// sets the y speed to 0, whereas the ceiling at 750 only holds the position and leaves -10 as
	// it was.
	const Case cases[] = {
		{"below the floor", 0, false, -5, false, 0, 0},
		{"slammed on the floor", 39, true, -5, true, 0, static_cast<float>(-10 * -0.8)},
		{"slammed at the ceiling", 29, true, 800, true, 750, static_cast<float>(-10 * -0.8)},
		{"exactly at the ceiling", 34, true, 750, true, 750, static_cast<float>(-10 * -0.8)},
		{"ceiling without a slam", 29, false, 800, false, 750, -10},
		{"in the air", 29, true, 300, false, 300, -10},
		{"not a hit action", 0, true, 0, false, 0, 0},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->left.put(c.action);
		this->left._willGroundSlam = c.slam;
		this->left._position = {500, c.y};
		this->left._speed = {5, -10};
		this->left._blockStun = 1;
		this->left._processGroundSlams();
		EXPECT_EQ(this->left._position.y, c.yAfter);
		EXPECT_EQ(this->left._speed.y, c.speedYAfter);
		EXPECT_EQ(this->left._action, c.slams ? 52U : c.action);
		// As with the wall, 30 ticks are added to the remaining stun, so 1 becomes 31.
		EXPECT_EQ(this->left._blockStun, c.slams ? 31U : 1U);
		EXPECT_EQ(this->left._speed.x, c.slams ? static_cast<float>(5 * 0.1) : 5);
	}
}

TEST_F(CharacterUpdateTest, LandingBookkeeping)
{
	struct Case {
		const char *name;
		unsigned action;
		float y;
		float speedY;
		bool restand;
		unsigned limit;
		uint16_t hp;
		unsigned actionAfter;
		unsigned blockAfter;
		uint32_t jumpsAfter;
		uint32_t stunAfter;
	};
	// A fighter on the ground and not rising is sorted by its action, life and limit. A knockdown,
	// action 40, clears the stun, and so does landing from a block or parry in the air, while
	// restand goes to block 1 of action 29 with its stun kept. Actions 47 and 20 end in a landing
	// action of their own. The jumps are given back on some of these paths only, so each case
	// states its own number.
	const Case cases[] = {
		{"airborne: nothing", 14, 50, -1, false, 0, 100, 14, 0, 2, 5},
		{"landing resets the jumps", 14, 0, -1, false, 0, 100, 14, 0, 0, 5},
		{"take-off keeps the jumps", 9, 0, 5, false, 0, 100, 9, 0, 2, 5},
		{"air tech lands in its lag", 47, 0, -1, false, 0, 100, 50, 0, 0, 5},
		{"air dash lands hard", 20, 0, -1, false, 0, 100, 54, 0, 2, 5},
		{"knocked down keeps the stun", 41, 0, -1, false, 0, 100, 41, 0, 0, 5},
		{"air hit knocks down", 39, 0, -1, false, 0, 100, 40, 0, 2, 0},
		{"air hit with restand", 39, 0, -1, true, 0, 100, 29, 1, 2, 5},
		{"over the limit knocks down", 0, 0, 0, false, 100, 100, 40, 0, 2, 0},
		{"knocked out", 0, 0, 0, false, 0, 0, 40, 0, 2, 0},
		{"rising air hit stays up", 39, 0, 3, false, 0, 100, 39, 0, 0, 5},
		{"air block lands", 35, 0, -1, false, 0, 100, 0, 0, 2, 0},
		{"air parry lands", 63, 0, -1, false, 0, 100, 0, 0, 2, 0},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->left.put(c.action);
		this->left._position = {500, c.y};
		this->left._speed = {0, c.speedY};
		this->left._restand = c.restand;
		this->left._limit = {0, c.limit, 0, 0};
		this->left._hp = c.hp;
		this->left._jumpsUsed = 2;
		this->left._airDashesUsed = 1;
		this->left._airMovementUsed = 2;
		this->left._doubleGravity = true;
		this->left._blockStun = 5;
		this->left._processGroundedEvents();
		EXPECT_EQ(this->left._action, c.actionAfter);
		EXPECT_EQ(this->left._actionBlock, c.blockAfter);
		EXPECT_EQ(this->left._jumpsUsed, c.jumpsAfter);
		EXPECT_EQ(this->left._blockStun, c.stunAfter);

		// These three depend on the height alone. Even a take-off or a rising hit at y 0 resets
		// them, although the speed points upwards.
		bool grounded = c.y <= 0;

		EXPECT_EQ(this->left._airDashesUsed, grounded ? 0U : 1U);
		EXPECT_EQ(this->left._airMovementUsed, grounded ? 0U : 2U);
		EXPECT_EQ(this->left._doubleGravity, !grounded);
	}
}

TEST_F(CharacterUpdateTest, StunEndsIntoTheRightStance)
{
	struct Case {
		const char *name;
		unsigned action;
		float y;
		bool crouchFrame;
		unsigned limit;
		unsigned actionAfter;
		// Down is held in the crouch, or the same tick's selection stands up.
		const char *keys = "5";
	};
	// The expected action is the one after the whole tick, so a case that ends its stun on the
	// ground may already have been knocked down by a later step. In the air, action 29 turns into
	// the fall, 14, while 39 stays as it is with no stun left.
	const Case cases[] = {
		{"standing", 29, 0, false, 0, 0},
		{"crouching frame", 34, 0, true, 0, 2, "2"},
		{"slammed on the ground, then knocked down", 52, 0, false, 0, 40},
		{"air hit on the ground, then knocked down", 39, 0, false, 0, 40},
		{"over the limit, then knocked down", 29, 0, false, 100, 40},
		{"hit in the air falls", 29, 300, false, 0, 14},
		{"air hit in the air", 39, 300, false, 0, 39},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->left.hold({{5, c.keys}});
		this->left.place(c.action, c.y);
		// Written for every case, because several of them share action 29 and the edit would
		// otherwise carry over. The flag of the hit frame decides between standing, 0, and
		// crouching, 2.
		this->left.frame(c.action).dFlag.crouch = c.crouchFrame;
		this->left._limit = {0, 0, c.limit, 0};
		// One tick of stun is left, so the tick under test is the one that ends it.
		this->left._blockStun = 1;
		this->left.tick();
		EXPECT_EQ(this->left._action, c.actionAfter);
		EXPECT_EQ(this->left._blockStun, 0U);
	}
}

TEST_F(CharacterUpdateTest, RestandGrantsATemporaryGuard)
{
	struct Case {
		uint32_t missing;
		uint32_t guardCooldown;
		uint32_t tmpAfter;
	};
	// The grant is twice the missing guard, at most 300: 149 gives 298, 150 gives 300 and 200 is
	// cut to 300. It replaces the old 7 and is not added to it, so a full bar ends with 0. While
	// the guard is broken nothing is granted and the 7 remains.
	const Case cases[] = {
		{100, 0, 200},
		{200, 0, 300},
		{150, 0, 300},
		{151, 0, 300},
		{149, 0, 298},
		{0, 0, 0},
		{200, 50, 7},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.missing);
		this->left.put(29);
		this->left.frame(29).duration = 50;
		// No regeneration in this tick, so the grant is what is left.
		this->left._guardRegenCd = 10;
		this->left._guardBar = this->left._maxGuardBar - c.missing;
		this->left._guardBarTmp = 7;
		this->left._guardCooldown = c.guardCooldown;
		this->left._restand = true;
		this->left._blockStun = 1;
		this->left.tick();
		EXPECT_EQ(this->left._guardBarTmp, c.tmpAfter);
		EXPECT_FALSE(this->left._restand);
		// Half of the grant never exceeds the missing guard, so the sum that the regeneration step
		// asserts still holds afterwards.
		EXPECT_LE(this->left._guardBar + this->left._guardBarTmp / 2, this->left._maxGuardBar);
	}
}

TEST_F(CharacterUpdateTest, KnockdownTransitionsAndGrabInvulnerability)
{
	struct Case {
		unsigned action;
		float y;
		uint32_t grabInvul;
		unsigned actionAfter;
		uint32_t grabInvulAfter;
	};
	// Stun, block and knockdown actions set the timer to 9 again in each tick, whatever it was, so
	// 3 becomes 9 for action 25. Other actions let it run down by one and stop at 0. Actions 41
	// and 44 change to 45 once they are in the air, and 45 ends in 0 on the ground.
	const Case cases[] = {
		{45, 0, 0, 0, 0},
		{41, 200, 0, 45, 9},
		{44, 200, 0, 45, 9},
		{42, 0, 0, 42, 9},
		{25, 0, 3, 25, 9},
		{60, 200, 0, 60, 9},
		{0, 0, 3, 0, 2},
		{14, 200, 0, 14, 0},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.action);
		this->left.place(c.action, c.y);
		this->left._grabInvul = c.grabInvul;
		// Enough stun is left that a change of action cannot come from the stun running out.
		this->left._blockStun = 20;
		this->left.tick();
		EXPECT_EQ(this->left._action, c.actionAfter);
		EXPECT_EQ(this->left._grabInvul, c.grabInvulAfter);
	}
}

TEST_F(CharacterUpdateTest, DashRunsWhileItsDirectionIsHeld)
{
	struct Case {
		unsigned action;
		bool facingRight;
		const char *keys;
		float y;
		unsigned blockAfter;
	};
	// The keys name screen directions while the actions depend on the facing. Action 6 needs the
	// key towards the front, 6 when facing right and 4 when facing left; action 7 needs the
	// opposite one. A missing key, a wrong key or being off the ground moves block 1 on to block
	// 2.
	const Case cases[] = {
		{6, true, "6", 0, 1},
		{6, true, "5", 0, 2},
		{6, false, "4", 0, 1},
		{6, false, "6", 0, 2},
		{7, true, "4", 0, 1},
		{7, false, "6", 0, 1},
		{7, true, "6", 0, 2},
		{6, true, "6", 200, 2},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(std::to_string(c.action) + c.keys + std::to_string(c.facingRight));
		this->left.hold({{5, c.keys}});
		this->left.face(c.facingRight);
		this->left.place(c.action, c.y, 1);
		this->left.tick();
		EXPECT_EQ(this->left._actionBlock, c.blockAfter);
		EXPECT_EQ(this->left._animation, 0);
	}
}

TEST_F(CharacterUpdateTest, LandCancelEndsOrAdvancesTheMove)
{
	struct Case {
		const char *name;
		unsigned action;
		unsigned block;
		bool airborneFrame;
		float y;
		unsigned actionAfter;
		unsigned blockAfter;
	};
	// The flag acts when the frame's airborne flag disagrees with where the fighter really is. If
	// the move has another block, that one follows; otherwise the move ends in 0 on the ground or
	// in 14 in the air.
	const Case cases[] = {
		{"air frame on the ground, last block", 100, 0, true, 0, 0, 0},
		{"ground frame in the air, last block", 100, 0, false, 200, 14, 0},
		{"air frame on the ground, more blocks", 6, 0, true, 0, 6, 1},
		{"agreeing frame", 100, 0, false, 0, 100, 0},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->left.place(c.action, c.y, c.block);
		// Both flags are set for each case, since three of them edit the same frame of action 100.
		this->left.frame(c.action, c.block).dFlag.landCancel = true;
		this->left.frame(c.action, c.block).dFlag.airborne = c.airborneFrame;
		this->left.tick();
		EXPECT_EQ(this->left._action, c.actionAfter);
		EXPECT_EQ(this->left._actionBlock, c.blockAfter);
	}
}

TEST_F(CharacterUpdateTest, OverdriveBreaksOutOfAHitOnly)
{
	struct Case {
		const char *name;
		unsigned action;
		float y;
		int8_t neutral;
		unsigned actionAfter;
	};
	// The action reached depends on the hit: 107 from a grounded one and 119 from one in the air.
	// Blocking with the same input and no cooldown changes nothing.
	const Case cases[] = {
		{"grounded hit", 29, 0, 10, 107},
		{"air hit", 39, 300, 10, 119},
		{"no overdrive input", 29, 0, 0, 29},
		{"blocking", 25, 0, 10, 25},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->left.place(c.action, c.y);
		this->left._blockStun = 20;
		this->left._specialInputs._an = c.neutral;
		// Cleared each time, so that a cooldown can never be the reason why a case stays in its
		// action.
		this->left._odCooldown = 0;
		this->left.tick();
		EXPECT_EQ(this->left._action, c.actionAfter);
	}
}

TEST_F(CharacterUpdateTest, TurningAndTheLimitEffectCountdown)
{
	struct Case {
		const char *name;
		bool force;
		bool turn;
		bool facingRight;
		float opponentX;
		bool facingAfter;
	};
	// A forced turn flips the facing wherever the opponent stands, so the first case ends up
	// looking away from it. With both flags set the fighter turns once and is not turned back. The
	// plain turn compares the two x positions and does nothing when they are equal.
	const Case cases[] = {
		{"forced turn", true, false, true, 800, false},
		{"forced turn wins over facing", true, true, false, 800, true},
		{"turns to the opponent", false, true, true, 100, false},
		{"already facing", false, true, false, 100, false},
		{"same x keeps the facing", false, true, false, 500, false},
		{"no turn flag", false, false, true, 100, true},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		auto &frame = this->left.frame(0);

		frame.oFlag.forceTurnAround = c.force;
		frame.oFlag.turnAround = c.turn;
		frame.duration = 50;
		this->left.put(0);
		this->left.face(c.facingRight);
		this->left._position = {500, 0};
		this->right._position = {c.opponentX, 0};
		this->left.tick();
		EXPECT_EQ(this->left._direction, c.facingAfter);
		EXPECT_EQ(this->left._dir, c.facingAfter ? 1 : -1);
	}

	struct Countdown {
		unsigned action;
		uint8_t before;
		uint8_t after;
	};
	// The upper four bits count down and the lower four stay: 0x31 becomes 0x21, and 0x01 has
	// nothing left to count. The count stands still while the fighter is hit, knocked down or in
	// action 47, and goes on in action 50.
	for (auto c : {Countdown{0, 0x31, 0x21}, Countdown{0, 0x01, 0x01}, Countdown{29, 0x31, 0x31}, Countdown{41, 0x32, 0x32}, Countdown{47, 0x34, 0x34}, Countdown{50, 0x34, 0x24}}) {
		SCOPED_TRACE(c.action);
		// Action 47 is held up in the air, because on the ground it would land and become action
		// 50, where the count does run.
		this->left.place(c.action, c.action == 47 ? 300.f : 0.f);
		this->left._blockStun = 20;
		this->left._limitEffects = c.before;
		this->left.tick();
		EXPECT_EQ(this->left._limitEffects, c.after);
	}
}

TEST_F(CharacterUpdateTest, IdleFidgetDrawsFromTheBattleGenerator)
{
	for (unsigned seed = 1; seed <= 12; seed++) {
		SCOPED_TRACE(seed);
		// A second generator with the same seed gives the same numbers, so the test can foretell
		// each draw without touching the battle's own generator.
		RandomWrapper twin(seed);

		game->battleRandom.seed(seed);
		this->left.put(0);
		this->left._timeSinceIdle = 599;
		this->left.tick();

		// 64 bits are needed because r * 300 does not fit in 32. The first draw, scaled to 0 to
		// 300, is taken from 300 to give the new timer. The second is scaled to 0 to 99 and starts
		// a fidget from 51 upwards; only then is a third number drawn, to pick the block.
		uint64_t r = twin();
		uint64_t r2 = twin();
		bool fidgets = r2 * 99 / 4294967295ULL > 50;
		// The idle move of the plain fighter has two blocks: a fidget always picks block 1.
		uint32_t draws = fidgets ? 3 : 2;

		EXPECT_EQ(this->left._timeSinceIdle, static_cast<int32_t>(300 - r * 300 / 4294967295ULL));
		EXPECT_EQ(game->battleRandom.serialize().count, draws);
		EXPECT_EQ(this->left._actionBlock, fidgets ? 1 : 0);
	}

	// Below the threshold, outside the idle move's first block, or with a single idle block: no draw.
	game->battleRandom.seed(1);
	// From 598 the tick only reaches 599, one short of the value at which the loop above saw its
	// draws.
	this->left.put(0);
	this->left._timeSinceIdle = 598;
	this->left.tick();
	EXPECT_EQ(this->left._timeSinceIdle, 599);
	this->left.put(0, 1);
	this->left._timeSinceIdle = 700;
	this->left.frame(0, 1).duration = 50;
	this->left.tick();
	// In block 1 the timer stands still, even though 700 is past the threshold.
	EXPECT_EQ(this->left._timeSinceIdle, 700);
	this->left._moves.at(0).resize(1);
	this->left.put(0);
	this->left.tick();
	EXPECT_EQ(this->left._actionBlock, 0);
	// The one draw belongs to the tick with a single idle block: its timer of 700 was due, but
	// with no other block to choose the fidget stops there.
	EXPECT_EQ(game->battleRandom.serialize().count, 1U);
	this->left.put(14);
	this->left._position = {500, 200};
	this->left.tick();
	EXPECT_EQ(this->left._timeSinceIdle, 0);
}

TEST_F(CharacterUpdateTest, PlatformsLetDownHeldFallsThrough)
{
	auto platform = TestUtils::makePlatform(this->context.dir, 200, 100, 60, {500, 100});

	this->battle->_platforms.push_back(platform);

	struct Case {
		const char *name;
		const char *keys;
		float oldY;
		float y;
		float speedY;
		float yAfter;
	};
	// The top lies at y 100, and a fall from 110 to 95 crosses it. Landing snaps the fighter to
	// 100 unless down is held. Down does not drop a fighter who already stood there, but one who
	// arrives exactly on the top is moved 0.01 below it, so that the platform no longer carries
	// him.
	const Case cases[] = {
		{"falling lands", "5", 110, 95, -15, 100},
		{"falling with down held passes", "2", 110, 95, -15, 95},
		{"standing with down held stays", "2", 100, 100, 0, 100},
		{"landing right on the top with down held leaves it", "2", 110, 100, -10, static_cast<float>(100 - 0.01)},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->left.hold({{3, c.keys}});
		// The platform step is called without a tick, so the input has to be sampled by hand
		// before its keys can be read.
		this->left._input->update();
		this->left._specialInputs._22 = 0;
		this->left._position = {500, c.y};
		this->left._speed = {0, c.speedY};
		this->left._checkPlatforms({500, c.oldY});
		EXPECT_EQ(this->left._position.y, c.yAfter);
	}

	// A double tap of down drops through whatever is held.
	this->left.hold({});
	this->left._position = {500, 100};
	this->left._speed = {0, 0};
	EXPECT_TRUE(this->left._isOnPlatform());
	this->left._specialInputs._22 = 3;
	EXPECT_FALSE(this->left._isOnPlatform());
	// At y 100 only the platform could carry the fighter, so ignoring it also means not being
	// grounded.
	EXPECT_FALSE(this->left._isGrounded());
	this->left._position = {500, 95};
	this->left._checkPlatforms({500, 110});
	EXPECT_EQ(this->left._position.y, 95);
}

TEST_F(CharacterUpdateTest, PostUpdateRestunsClampsAndFreesDeadSlots)
{
	struct Case {
		unsigned action;
		uint32_t stun;
		unsigned opponentAction;
		uint32_t stunAfter;
	};
	// A fighter in action 29 or 34 whose stun has run out gets 60 more ticks as long as the
	// opponent's action is below 100; 99 and 100 mark that border. Stun that is still running is
	// kept, and action 39 is left alone.
	const Case cases[] = {
		{29, 0, 0, 60},
		{34, 0, 99, 60},
		{29, 0, 100, 0},
		{29, 4, 0, 4},
		{39, 0, 0, 0},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.action);
		this->left.put(c.action);
		this->right.put(c.opponentAction);
		this->left._blockStun = c.stun;
		this->left.postUpdate();
		EXPECT_EQ(this->left._blockStun, c.stunAfter);
	}

	this->right.put(0);
	this->left._position = {-4, 1200};
	this->left.postUpdate();
	EXPECT_EQ(this->left._position.x, 0);
	EXPECT_EQ(this->left._position.y, 1000);
	this->left._position = {1004, -3};
	this->left.postUpdate();
	EXPECT_EQ(this->left._position.x, 1000);
	EXPECT_EQ(this->left._position.y, 0);

	auto alive = this->left._spawnSubObject(*this->battle, 0, true);
	auto dead = this->left._spawnSubObject(*this->battle, 0, true);

	this->left._subobjects[3] = alive;
	this->left._subobjects[7] = dead;
	// Both slots were filled by hand with live objects. Killing one does not empty its slot; the
	// next postUpdate does that, setting the id to 0 and dropping the pointer, and leaves the
	// other slot untouched.
	dead.second->kill();
	this->left.postUpdate();
	EXPECT_EQ(this->left._subobjects[3], alive);
	EXPECT_EQ(this->left._subobjects[7].first, 0U);
	EXPECT_EQ(this->left._subobjects[7].second, nullptr);
}

TEST_F(CharacterUpdateTest, DebugTextsNameEverySetFlag)
{
	auto &frame = this->left.frame(0);
	std::string header;

	frame.damage = 77;
	frame.dFlag.flags = 0;
	frame.oFlag.flags = 0;
	// postUpdate is called here without a tick, so edits to the frame reach the text only after
	// the cache is computed again.
	this->left._computeFrameDataCache();
	// Hidden texts are not kept up to date.
	this->left.postUpdate();
	EXPECT_EQ(this->left._text2.getString().toAnsiString(), "");
	this->left.showDebug = true;
	this->right.showDebug = true;
	this->left.postUpdate();
	// With no flag set the text ends after the damage line. This makes it the common beginning to
	// which the later cases append their flag names.
	header = this->left._text2.getString().toAnsiString();
	EXPECT_EQ(header.substr(0, 22), "mana: 5000.00/10000\nsp");
	EXPECT_EQ(header.substr(header.size() - 11), "damage: 77\n");

	std::string text = this->left._text.getString().toAnsiString();

	EXPECT_EQ(text.substr(0, 22), "PositionX: 200.000000\n");
	EXPECT_NE(text.find("\nJumpUsed: 0/2\n"), std::string::npos);
	EXPECT_NE(text.find("\nActionBlock: 0/2\nAnimation: 0/2\n"), std::string::npos);
	EXPECT_NE(text.find("\nHp: 10000/10000\n"), std::string::npos);
	EXPECT_NE(text.find("\nDirection: right\n"), std::string::npos);
	EXPECT_NE(text.find("\nJumpCancel: false\n"), std::string::npos);
	EXPECT_EQ(text.substr(text.size() - 26), "Stalling factor: 0.000000\n");
	EXPECT_EQ(this->left._text.getPosition(), sf::Vector2f(50, 50));
	EXPECT_EQ(this->left._text2.getPosition(), sf::Vector2f(200, 50));
	this->right.postUpdate();
	EXPECT_EQ(this->right._text.getPosition(), sf::Vector2f(900, 50));
	EXPECT_EQ(this->right._text2.getPosition(), sf::Vector2f(700, 50));

	struct Case {
		uint32_t dFlags;
		uint64_t oFlags;
		std::string names;
	};
	// Each bit picks one name, lowest bit first, and all names from dFlag come before those from
	// oFlag. Bit 34 needs the 64-bit literal, as it lies outside a 32-bit number.
	const Case cases[] = {
		{1U | 1U << 29, 1ULL | 1ULL << 34, "invulnerable\nvoidArmor\ngrab\nwallSplatCH\n"},
		{1U << 15, 0, "flash\n"},
		{0, 1ULL << 17, "ultimate\n"},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.names);
		frame.dFlag.flags = c.dFlags;
		frame.oFlag.flags = c.oFlags;
		this->left._computeFrameDataCache();
		this->left.postUpdate();
		EXPECT_EQ(this->left._text2.getString().toAnsiString(), header + c.names);
	}

	// Every flag at once runs well past any fixed line buffer.
	frame.dFlag.flags = (1U << 30) - 1;
	frame.oFlag.flags = (1ULL << 35) - 1;
	this->left._computeFrameDataCache();
	this->left.postUpdate();

	std::string all = header;

	// The expected text is built from the same name tables in their own order, so all 30 and 35
	// flags must each appear once.
	for (auto name : dFlags)
		all += std::string(name) + "\n";
	for (auto name : oFlags)
		all += std::string(name) + "\n";
	EXPECT_GT(all.size(), 1024U);
	EXPECT_EQ(this->left._text2.getString().toAnsiString(), all);
}

TEST_F(CharacterUpdateTest, WinPosesComeFromTheMovesPresent)
{
	// Poses 400 and 402 only.
	this->left._moves[402] = this->left._moves.at(400);
	// The gap at 401 shows that the choice is made among the moves that exist and not over a range
	// of numbers.
	this->left._moves.erase(401);

	std::set<unsigned> chosen;

	// Forty seeds give both poses a chance to turn up; each choice costs exactly one draw.
	for (unsigned seed = 1; seed <= 40; seed++) {
		game->battleRandom.seed(seed);
		this->left.put(0);
		this->left.onMatchEnd();
		EXPECT_EQ(game->battleRandom.serialize().count, 1U);
		chosen.insert(this->left._action);
	}
	EXPECT_EQ(chosen, (std::set<unsigned>{400, 402}));

	// Without a pose nothing starts and nothing is drawn.
	this->right._moves.erase(400);
	// Only the right fighter loses its poses, so the left one can still play 402 further down.
	this->right._moves.erase(401);
	game->battleRandom.seed(1);
	this->right.put(0);
	this->right.onMatchEnd();
	EXPECT_EQ(this->right._action, 0U);
	EXPECT_EQ(game->battleRandom.serialize().count, 0U);
	EXPECT_FALSE(this->right.matchEndUpdate());
	EXPECT_EQ(this->right._animationCtr, 0);

	// The pose runs until it is back at its first frame.
	auto &pose = this->left._moves.at(402)[0];
	unsigned length = 0;

	for (auto &frame : pose)
		length += frame.duration;
	this->left.put(402);

	// Starts at 1 because the call that returns false has advanced the pose too, although the loop
	// body does not run for it.
	unsigned ticks = 1;

	while (this->left.matchEndUpdate()) {
		ticks++;
		// Stops the test if the pose never comes back to its start, where the loop would otherwise
		// run for ever.
		ASSERT_LE(ticks, length);
	}
	EXPECT_EQ(ticks, length);
	EXPECT_EQ(this->left._animation + this->left._animationCtr, 0);
}

namespace
{
	// Walks, a dash, jumps, a 5n, a 236n projectile and a drop through a platform. The right fighter's
	// jump crosses over the left one, which turns round: its 236n is entered towards the left.
	const std::vector<ScriptedInput::Row> leftScript = {
		{10, "5"}, {20, "6"}, {3, "5"}, {1, "6"}, {1, "5"}, {1, "6"}, {15, "5"}, {1, "8"}, {80, "5"},
		{2, "2"}, {2, "1"}, {2, "4"}, {1, "4n"}, {30, "5"}, {1, "n"}, {20, "5"},
	};
	// The two taps of down come in ticks 21 and 23 and drop the fighter through its platform. The
	// walk with 4 goes to the left, towards the opponent.
	const std::vector<ScriptedInput::Row> rightScript = {
		{20, "5"}, {1, "2"}, {1, "5"}, {1, "2"}, {30, "5"}, {20, "4"}, {1, "8"}, {40, "5"}, {1, "n"}, {40, "5"},
	};

	class MatchDeterminismTest : public TestUtils::BattleFixture, public testing::WithParamInterface<int> {
	protected:
		// The scripts are kept beside the fighters so that a test can wind them back. They must be
		// declared before the fighters, because members are built in this order and the fighters
		// take them in their constructors.
		std::shared_ptr<ScriptedInput> leftInput = std::make_shared<ScriptedInput>(leftScript);
		std::shared_ptr<ScriptedInput> rightInput = std::make_shared<ScriptedInput>(rightScript);
		TickProbe left{0, folder, {}, leftInput};
		TickProbe right{1, folder, {}, rightInput};
		std::unique_ptr<TestUtils::MatchDriver> driver;

		void SetUp() override
		{
			BattleFixture::SetUp();
			this->driver = std::make_unique<TestUtils::MatchDriver>(
				*this->battle, this->left, this->right,
				TestUtils::MatchDriver::initData(folder + "/chr.json", true),
				TestUtils::MatchDriver::initData(folder + "/chr.json", false)
			);
			game->battleRandom.seed(77);
			// The right fighter starts on a platform it drops through.
			this->battle->_platforms.push_back(TestUtils::makePlatform(this->context.dir, 200, 100, 60, {800, 60}));
			this->right._position.y = 60;
			// Both fidget early, so the windows hold battle random draws too.
			this->left._timeSinceIdle = 590;
			// Both timers are due while the scripts still idle: 590 reaches 600 in the tenth tick,
			// the last of the left script's first row, and 585 in the fifteenth of the right one's
			// twenty.
			this->right._timeSinceIdle = 585;
			this->driver->startRound();
			this->left._computeFrameDataCache();
			this->right._computeFrameDataCache();
		}
	};
}

TEST_P(MatchDeterminismTest, RestoredMatchReplaysByteForByte)
{
	constexpr int window = 60;
	int saveAt = GetParam();

	for (int i = 0; i < saveAt; i++)
		this->driver->tick();

	auto saved = this->driver->save();
	// Counted before the window runs, since later ticks may add or remove objects.
	auto objectsSaved = this->battle->_objects.size();
	std::vector<TestUtils::MatchDriver::Snapshot> first;

	for (int i = 0; i < window; i++) {
		this->driver->tick();
		first.push_back(this->driver->save());
	}
	// If the match had not changed during the window, the comparison below would prove nothing.
	ASSERT_NE(first.back().image, saved.image);
	// The projectile lives across the last save point, so its re-creation is replayed too.
	EXPECT_EQ(objectsSaved, saveAt == 140 ? 1U : 0U);

	this->driver->restore(saved);
	// The scripts keep their own position outside the snapshot, so they must be set to the saved
	// tick by hand, or the replay would read the wrong keys.
	this->leftInput->seek(saveAt);
	this->rightInput->seek(saveAt);
	// Saving right after the restore separates a bad restore from a tick that behaves differently
	// later on.
	ASSERT_EQ(this->driver->save().image, saved.image);
	for (int i = 0; i < window; i++) {
		this->driver->tick();

		auto again = this->driver->save();

		// The number of draws is compared first, because an extra or missing draw says more about
		// the cause than two images that differ.
		ASSERT_EQ(again.random.count, first[i].random.count) << "frame " << saveAt + i + 1;
		ASSERT_EQ(again.image, first[i].image) << "frame " << saveAt + i + 1;
	}
}

// The 4n that fires the projectile is pressed in tick 139. A window from 125 therefore plays its
// creation, while one from 140 starts with it already in flight.
INSTANTIATE_TEST_SUITE_P(SavedFrames, MatchDeterminismTest, testing::Values(0, 25, 50, 90, 125, 140));

// The script really plays: walks, a dash, a jump, both attacks with the projectile, a platform drop, draws.
TEST_F(MatchDeterminismTest, ScriptPlaysEveryKindOfMove)
{
	// This test shares the fixture but must not call GetParam, which has no value outside the
	// parameterised tests.
	std::set<unsigned> leftActions;
	std::set<unsigned> rightActions;
	bool projectile = false;
	bool rightOnPlatform = false;
	float leftMaxX = 0;

	for (size_t i = 0; i < this->leftInput->length() + 10; i++) {
		this->driver->tick();
		leftActions.insert(this->left._action);
		rightActions.insert(this->right._action);
		projectile |= !this->battle->_objects.empty();
		// The sixth tick lies well before the first tap of down, so the fighter must still be
		// standing at the platform's height of 60.
		rightOnPlatform |= i == 5 && this->right._position.y == 60;
		leftMaxX = std::max(leftMaxX, this->left._position.x);
	}
	EXPECT_TRUE(leftActions.count(4)) << "walk";
	EXPECT_TRUE(leftActions.count(6)) << "dash";
	EXPECT_TRUE(leftActions.count(8)) << "jump";
	EXPECT_TRUE(leftActions.count(106)) << "236n";
	EXPECT_TRUE(leftActions.count(100)) << "5n";
	EXPECT_TRUE(projectile);
	EXPECT_GT(leftMaxX, 260);
	EXPECT_TRUE(rightOnPlatform);
	EXPECT_EQ(this->right._position.y, 0);
	EXPECT_TRUE(rightActions.count(4)) << "walk";
	EXPECT_GE(game->battleRandom.serialize().count, 2U);
}

// The 236n projectile holds a slot while it lives; once it is dead the tick frees both.
TEST_F(MatchDeterminismTest, DeadProjectileLeavesItsSlot)
{
	auto slotOf = [this](unsigned id) {
		return std::find_if(this->left._subobjects.begin(), this->left._subobjects.end(), [id](auto &slot) { return slot.first == id; });
	};

	for (size_t i = 0; i < this->leftInput->length() && this->battle->_objects.empty(); i++)
		this->driver->tick();
	ASSERT_EQ(this->battle->_objects.size(), 1U);

	// The binding copies the pair, so the test holds a reference of its own and the object
	// outlives its removal from the battle.
	auto [id, object] = this->battle->_objects[0];
	// The iterator is kept through the ticks below, since a search by id would find nothing once
	// the slot is cleared.
	auto slot = slotOf(id);

	ASSERT_NE(slot, this->left._subobjects.end());
	EXPECT_EQ(slot->second, object);
	// A plain tick must leave the slot of a living projectile alone.
	this->driver->tick();
	EXPECT_EQ(slot->first, id);
	object->kill();
	this->driver->tick();
	EXPECT_TRUE(this->battle->_objects.empty());
	EXPECT_EQ(slot->first, 0U);
	EXPECT_EQ(slot->second, nullptr);
	// The test's own copy is the last owner left, so neither the battle nor the fighter still
	// holds on to the dead object.
	EXPECT_EQ(object.use_count(), 1);
}
