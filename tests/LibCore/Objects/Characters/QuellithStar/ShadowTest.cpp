/*
 * Checks the life of a plain shadow: a probe writes its state, a tick, a hit or an activation
 * runs, and the state is read back. The shadow's action is a run of blocks: 0 appears, 1 idles in
 * a loop, 2 dies, 3 plays the death backwards and 4 is the activation. A shadow idles through
 * idle() or when block 0 ends, getHit() moves it to block 2 once no hit points are left, and
 * activate() leads to block 4, by way of block 3 if the shadow was dying. Ticks after a hit are
 * counted from a cleared _hitStop, since hit stop would use some of them up.
 */
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/AssertionText.hpp"
#include "LibCore/Objects/TestObject.hpp"
#include "ShadowFixture.hpp"

using namespace Emberlattice;
using TestUtils::PlainShadow;
using TestUtils::shadowBlocks;
using TestUtils::shadowFrame;
using TestUtils::TestObject;
using Probe = TestUtils::ShadowProbe<PlainShadow>;

namespace
{
	// The shadows belong to the fixture's owner, so an attacker of team 0 is on their own side and
	// one of team 1 is against them.
	class ShadowTest : public TestUtils::ShadowFixture {
	protected:
		// The blocks go in at construction, so a test that needs special frames edits its own
		// shadowBlocks() first and passes the result.
		std::unique_ptr<Probe> plain(unsigned hp = 50, std::vector<std::vector<FrameData>> blocks = shadowBlocks())
		{
			return this->make(blocks, hp, this->owner);
		}

		/// A frame dealing damage, with hit stops whose low bytes are 5 (attacker) and 7 (victim).
		static FrameData attack(unsigned damage)
		{
			FrameData frame = shadowFrame();

			frame.damage = damage;
			// The 0x100 bit shows whether the value is masked: used whole, 0x105 would give a hit
			// stop of 261 instead of 5.
			frame.hitPlayerHitStop = 0x105;
			frame.hitOpponentHitStop = 0x107;
			return frame;
		}
	};
}

TEST_F(ShadowTest, ConstructionSetsTheSharedMembers)
{
	// Hit points are cut to their low bits: 0x10032 loses its top bit and leaves 0x32, which is
	// 50. The last argument becomes the activation block.
	Probe shadow(shadowBlocks(), 0x10032, this->owner, 6);

	EXPECT_EQ(shadow._team, 4U);
	EXPECT_EQ(shadow._hp, 0x32);
	EXPECT_EQ(shadow._activateBlock, 6U);
	EXPECT_EQ(shadow._action, 0);
	EXPECT_EQ(shadow._actionBlock, 0);
	EXPECT_EQ(shadow._moves.at(0).size(), 8U);
	EXPECT_EQ(shadow._position, (Vector2f{500, 0}));
	EXPECT_TRUE(shadow.getDirection());
	EXPECT_FALSE(shadow.getOwner());
	EXPECT_EQ(shadow.getOwnerObj(), this->owner);
	EXPECT_EQ(shadow.getLayer(), -100);
	EXPECT_EQ(shadow.getClassId(), 2U);
	EXPECT_FALSE(shadow.wasOwnerKilled());
}

TEST_F(ShadowTest, HitsFromTheOwnersSideAlwaysKill)
{
	struct Case {
		const char *name;
		unsigned team;
		unsigned hp;
		unsigned damage;
		bool attackerHasHit;
		uint16_t hpAfter;
		uint16_t block;
		bool ownerKilled;
		uint8_t attackerHitStop;
	};
	// The owner's side kills even with 0 damage and marks the shadow as killed by its owner; a
	// lethal hit by the opponent leaves that mark unset. Damage above what is left stops at 0, so
	// 30 on 20 does not wrap round. An attacker that has already landed a hit gets no hit stop
	// from its own side's shadow, but still gets it from the opponent's.
	const Case cases[] = {
		{"owner, no damage", 0, 50, 0, false, 0, 2, true, 5},
		{"owner side, landed before", 0, 50, 10, true, 0, 2, true, 0},
		{"opponent", 1, 50, 30, false, 20, 1, false, 5},
		{"opponent, landed before", 1, 50, 30, true, 20, 1, false, 5},
		{"opponent, more than left", 1, 20, 30, false, 0, 2, false, 5},
		{"opponent, exactly what is left", 1, 30, 30, false, 0, 2, false, 5},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		auto shadow = this->plain(c.hp);
		TestObject attacker;
		auto frame = attack(c.damage);

		// The cases that survive expect block 1, so the shadow must be idling before it is hit.
		shadow->idle();
		attacker._team = c.team;
		attacker._hasHit = c.attackerHasHit;
		shadow->getHit(attacker, &frame);
		EXPECT_EQ(shadow->_hp, c.hpAfter);
		EXPECT_EQ(shadow->_actionBlock, c.block);
		EXPECT_EQ(shadow->wasOwnerKilled(), c.ownerKilled);
		EXPECT_EQ(shadow->_hitStop, 7);
		EXPECT_EQ(attacker._hitStop, c.attackerHitStop);
	}

	// A second hit of 30 on the 20 the first one left kills.
	auto shadow = this->plain(50);
	TestObject opponent;
	auto frame = attack(30);

	shadow->idle();
	opponent._team = 1;
	shadow->getHit(opponent, &frame);
	// The same attacker hits again with no tick between, so getHit() itself does not turn away a
	// hit during hit stop: 50 - 30 - 30 ends at 0.
	shadow->getHit(opponent, &frame);
	EXPECT_EQ(shadow->_hp, 0);
	EXPECT_EQ(shadow->_actionBlock, 2);
}

TEST_F(ShadowTest, DyingKeepsTheFrameAndTick)
{
	auto shadow = this->plain(50, shadowBlocks(6, 4));
	TestObject opponent;
	auto frame = attack(99);

	shadow->idle();
	// A place in the middle of a frame, so that a restart of the animation or of its tick counter
	// would show.
	shadow->_animation = 3;
	shadow->_animationCtr = 2;
	opponent._team = 1;
	shadow->getHit(opponent, &frame);
	EXPECT_EQ(shadow->_actionBlock, 2);
	EXPECT_EQ(shadow->_animation, 3);
	EXPECT_EQ(shadow->_animationCtr, 2);
	EXPECT_FALSE(shadow->_newAnim);

	// The hit stop first, then the rest of the dying block: frames 3 to 5, the last two ticks of frame 3.
	shadow->_hitStop = 0;
	for (int i = 0; i < 2 + 4 + 4; i++) {
		EXPECT_FALSE(shadow->isDead()) << i;
		shadow->tick();
	}
	EXPECT_TRUE(shadow->isDead());
}

TEST_F(ShadowTest, ActivationPlaysTheDeathBackwardsWhileDying)
{
	auto blocks = shadowBlocks(5, 4);

	// Two frames of one tick each, so the activation ends, and the shadow with it, after two
	// ticks.
	blocks[4] = {shadowFrame(1), shadowFrame(1)};

	auto shadow = this->plain(50, blocks);

	shadow->_actionBlock = 2;
	shadow->_animation = 1;
	shadow->_animationCtr = 0;
	shadow->_ownerKilled = true;
	// The place in the block is mirrored: with 5 frames of 4 ticks, frame 1 becomes 5 - 1 - 1 = 3
	// and tick 0 becomes 4 - 0 - 1 = 3. The owner-killed mark is taken back as well.
	shadow->activate();
	EXPECT_EQ(shadow->_actionBlock, 3);
	EXPECT_EQ(shadow->_animation, 3);
	EXPECT_EQ(shadow->_animationCtr, 3);
	EXPECT_FALSE(shadow->wasOwnerKilled());

	// One tick left of frame 3 and the four of frame 4, then the activation block.
	for (int i = 0; i < 5; i++)
		shadow->tick();
	EXPECT_EQ(shadow->_actionBlock, 4);
	EXPECT_EQ(shadow->_animation, 0);
	for (int i = 0; i < 2; i++) {
		EXPECT_FALSE(shadow->isDead());
		shadow->tick();
	}
	EXPECT_TRUE(shadow->isDead());
}

TEST_F(ShadowTest, ActivationFromTheOtherBlocks)
{
	struct Case {
		uint16_t block;
		uint16_t blockAfter;
		uint16_t animationAfter;
		bool ownerKilledAfter;
	};
	// A shadow already playing its death backwards goes straight to block 4, from frame 0, like
	// one that appears or idles.
	const Case cases[] = {
		{0, 4, 0, false},
		{1, 4, 0, false},
		{3, 4, 0, false},
		// Already activating: nothing changes.
		{4, 4, 2, true},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.block);
		auto shadow = this->plain();

		shadow->_actionBlock = c.block;
		// Frame 2 and a set owner-killed mark are values that activate() would change, so the last
		// case can prove that it left them alone.
		shadow->_animation = 2;
		shadow->_animationCtr = 0;
		shadow->_ownerKilled = true;
		shadow->activate();
		EXPECT_EQ(shadow->_actionBlock, c.blockAfter);
		EXPECT_EQ(shadow->_animation, c.animationAfter);
		EXPECT_EQ(shadow->wasOwnerKilled(), c.ownerKilledAfter);
		EXPECT_FALSE(shadow->_newAnim);
	}
}

TEST_F(ShadowTest, LoopMarkersRepeatTheirSection)
{
	struct Case {
		unsigned count;
		std::vector<uint16_t> frames;
	};
	// A count of 3 shows frames 2 and 3 three times in total, not three times more. Frame 4
	// appears once, because the jump back to frame 2 happens in the tick that reaches it.
	const Case cases[] = {
		{3, {0, 1, 2, 3, 2, 3, 2, 3, 4, 5, 6}},
		{2, {0, 1, 2, 3, 2, 3, 4, 5, 6}},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.count);
		auto blocks = shadowBlocks();

		blocks[1] = std::vector<FrameData>(7, shadowFrame());
		// Marker 1 opens the section at frame 2; the marker on frame 4 closes it and holds the
		// count, so frame 4 lies outside the repeated part.
		blocks[1][2].specialMarker = 1;
		blocks[1][4].specialMarker = c.count;

		auto shadow = this->plain(50, blocks);

		shadow->idle();
		// Two passes of the looping idle block: the count starts again on the second.
		for (int pass = 0; pass < 2; pass++) {
			std::vector<uint16_t> shown;

			for (size_t i = 0; i < c.frames.size(); i++) {
				// The frame is noted before the tick, so the list starts with frame 0 and the last
				// tick is the one that wraps the block.
				shown.push_back(shadow->_animation);
				shadow->tick();
			}
			EXPECT_EQ(shown, c.frames) << "pass " << pass;
			EXPECT_EQ(shadow->_animation, 0);
			EXPECT_EQ(shadow->_loopInfo.second, 0);
		}
	}
}

TEST_F(ShadowTest, HitBoxesGrowAroundTheirCentre)
{
	struct Case {
		uint32_t boxSize;
		Box cached;
	};
	// The size is added to width and height, and half of it, rounded down, is taken from the
	// position. For 7, the half is 3: x goes from -20 to -23 and the width from 30 to 37.
	const Case cases[] = {
		{0, {{-20, 40}, {30, 20}}},
		{10, {{-25, 35}, {40, 30}}},
		{7, {{-23, 37}, {37, 27}}},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.boxSize);
		auto shadow = this->plain();

		shadow->_boxSize = c.boxSize;
		// A new _boxSize reaches the boxes through this cache, so it has to be rebuilt after the
		// direct write. The hurt boxes keep their size.
		shadow->_computeFrameDataCache();
		ASSERT_EQ(shadow->_fdCache.hitBoxes.size(), 1U);
		EXPECT_EQ(shadow->_fdCache.hitBoxes[0], c.cached);
		EXPECT_EQ(shadow->_fdCache.hurtBoxes[0], (Box{{0, 0}, {10, 10}}));
	}

	// Each tick adds the mana gain of the frame it ends on, and nothing resets it.
	auto blocks = shadowBlocks(3, 1);

	for (auto &frame : blocks[1])
		frame.manaGain = 2;

	auto shadow = this->plain(50, blocks);

	shadow->idle();
	// Seven ticks run past the end of the three-frame block twice, so the total of 7 * 2 = 14 also
	// shows that looping does not reset it.
	for (int i = 0; i < 7; i++)
		shadow->tick();
	EXPECT_EQ(shadow->_boxSize, 14U);
	ASSERT_EQ(shadow->_fdCache.hitBoxes.size(), 1U);
	EXPECT_EQ(shadow->_fdCache.hitBoxes[0], (Box{{-27, 33}, {44, 34}}));
}

TEST_F(ShadowTest, InvincibilityCountsUpdatesOutsideHitStop)
{
	auto shadow = this->plain();

	shadow->idle();
	shadow->setInvincible(40);
	for (int i = 1; i <= 40; i++) {
		// Set before the tick, so this round runs four ticks: three are lost to hit stop and one
		// counts.
		if (i == 10)
			shadow->_hitStop = 3;
		shadow->tick();
		// The three hit-stop ticks skip the count too.
		if (i == 10)
			for (int j = 0; j < 3; j++)
				shadow->tick();
		// The three bits of 0x20009 must be set together for 39 counted updates and gone on the
		// 40th.
		EXPECT_EQ((shadow->_fdCache.dFlag.flags & 0x20009) == 0x20009, i < 40) << i;
	}
	EXPECT_EQ(shadow->_fdCache.dFlag.flags & 0x20009, 0U);
}

TEST_F(ShadowTest, TheIdleCounterStopsAt120)
{
	// One frame of appearing, which does not count.
	auto blocks = shadowBlocks();

	blocks[0] = {shadowFrame()};

	auto shadow = this->plain(50, blocks);

	// This tick ends the one-frame block 0 and enters the idle block, with the counter still at 0.
	shadow->tick();
	EXPECT_EQ(shadow->_actionBlock, 1);
	EXPECT_EQ(shadow->_idleCounter, 0);
	for (int i = 1; i <= 125; i++) {
		shadow->tick();
		EXPECT_EQ(shadow->_idleCounter, std::min(i, 120)) << i;
	}
	// Neither dying nor activating resets the counter of a plain shadow.
	shadow->_die();
	shadow->tick();
	EXPECT_EQ(shadow->_idleCounter, 120);
	shadow->activate();
	shadow->tick();
	EXPECT_EQ(shadow->_idleCounter, 120);
}

TEST_F(ShadowTest, MissingBlocksFailTheirAssertions)
{
	// Compared as text, so a change to the signature of _onMoveEnd has to be repeated here.
	const std::string function = "virtual void Emberlattice::Shadow::_onMoveEnd(const Emberlattice::FrameData&)";
	struct Case {
		const char *name;
		size_t blocks;
		uint16_t block;
		bool die;
		std::string function;
		std::string detail;
	};
	// The number of blocks is one too few for the next step: with 1 block, the end of block 0 asks
	// for block 1, and 1 > 1 fails.
	const Case cases[] = {
		{"appear block ends", 1, 0, false, function, "Shadow is missing block 1"},
		{"dying backwards ends", 4, 3, false, function, "Shadow is missing block 4"},
		{"dies", 2, 1, true, "virtual void Emberlattice::Shadow::_die()", "Shadow 0 is missing block 2"},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		// One frame of one tick per block, so a single tick reaches the end of the block and the
		// assertion.
		auto shadow = this->plain(50, shadowBlocks(1, 1, c.blocks));

		shadow->_actionBlock = c.block;

		auto what = TestUtils::thrownText([&] {
			if (c.die)
				shadow->_die();
			else
				shadow->tick();
		});

		// The message is checked in pieces, leaving out the line number so that edits to
		// Shadow.cpp do not break the test.
		EXPECT_NE(what.find("Debug Assertion this->_moves.at(this->_action).size() > this->_actionBlock failed in "), std::string::npos) << what;
		EXPECT_NE(what.find("QuellithStar/Shadow.cpp at line "), std::string::npos) << what;
		EXPECT_NE(what.find(" in " + c.function + ": "), std::string::npos) << what;
		EXPECT_TRUE(what.ends_with(": " + c.detail)) << what;
	}
}
