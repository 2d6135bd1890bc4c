/*
 * Checks what four kinds of shadow add to the plain one, through probes that set a state, tick and
 * compare. Idle ticks are counted up to 120, where a shadow is armed: the neutral one then fades
 * out, the spirit one activates when a candidate is near, and the void one strikes an opponent
 * caught in certain actions by fading out and reappearing at its place. The matter shadow needs no
 * count, as a hit it survives sends it into its counter block. The owner and opponent are shared
 * by the cases of a test and keep their changes, so positions and actions are set again where they
 * matter.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Objects/TestObject.hpp"
#include "ShadowFixture.hpp"

using namespace Emberlattice;
using TestUtils::shadowBlocks;
using TestUtils::shadowFrame;
using TestUtils::ShadowProbe;
using TestUtils::TestObject;
using TestUtils::VoidProbe;

namespace
{
	// Adds helpers that bring a shadow close to the armed state, so that a test can tick once more
	// and look at the tick that matters.
	class ShadowVariantsTest : public TestUtils::ShadowFixture {
	protected:
		static FrameData attack(unsigned damage)
		{
			FrameData frame = shadowFrame();

			frame.damage = damage;
			return frame;
		}

		/// A spirit shadow idle for idleTicks updates, at x 500 as its candidates' frames.
		std::unique_ptr<ShadowProbe<SpiritShadow>> armedSpirit(int idleTicks)
		{
			// Calling idle() skips the appearing block, so the ticks that follow count from the
			// first one.
			auto shadow = this->element<ShadowProbe<SpiritShadow>>();

			shadow->idle();
			for (int i = 0; i < idleTicks; i++)
				shadow->tick();
			return shadow;
		}

		/// A void shadow that idled for 119 updates.
		std::unique_ptr<VoidProbe> almostArmedVoid(std::vector<std::vector<FrameData>> blocks = shadowBlocks())
		{
			auto shadow = this->element<VoidProbe>(100, blocks);

			shadow->idle();
			// One short of 120, so the caller's next tick arms the shadow and can already start
			// its attack.
			for (int i = 0; i < 119; i++)
				shadow->tick();
			return shadow;
		}
	};
}

TEST_F(ShadowVariantsTest, CreateGivesTheClassTintAndActivationBlock)
{
	struct Case {
		ShadowCreate create;
		sf::Color tint;
		uint32_t activateBlock;
		bool (*isClass)(const Shadow *);
	};
	// The classes differ in their activation block, 4 to 7 in this order, which is how later tests
	// recognise an activation.
	const Case cases[] = {
		{NeutralShadow::create, {166, 166, 166, 255}, 4, [](const Shadow *s) { return dynamic_cast<const NeutralShadow *>(s) != nullptr; }},
		{SpiritShadow::create, {51, 204, 204, 255}, 5, [](const Shadow *s) { return dynamic_cast<const SpiritShadow *>(s) != nullptr; }},
		{VoidShadow::create, {103, 3, 61, 255}, 6, [](const Shadow *s) { return dynamic_cast<const VoidShadow *>(s) != nullptr; }},
		{MatterShadow::create, {187, 94, 0, 255}, 7, [](const Shadow *s) { return dynamic_cast<const MatterShadow *>(s) != nullptr; }},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.activateBlock);
		for (bool tint : {false, true}) {
			// create() hands back a raw pointer that the test must own. What it makes is not a
			// probe, so the members are read through ShadowView.
			std::unique_ptr<Shadow> shadow{c.create(shadowBlocks(), 70, false, {300, 20}, true, this->opponent, 9, tint)};
			using View = TestUtils::ShadowView;

			EXPECT_TRUE(c.isClass(shadow.get()));
			// Without the tint flag the shadow stays white, whatever its class.
			EXPECT_EQ(View::tint(*shadow), tint ? c.tint : sf::Color::White);
			EXPECT_EQ(View::activateBlock(*shadow), c.activateBlock);
			EXPECT_EQ(View::hp(*shadow), 70);
			EXPECT_EQ(View::position(*shadow), (Vector2f{300, 20}));
			EXPECT_FALSE(shadow->getDirection());
			EXPECT_TRUE(shadow->getOwner());
			EXPECT_EQ(shadow->getId(), 9U);
			EXPECT_EQ(shadow->getOwnerObj(), this->opponent);
		}
	}
}

TEST_F(ShadowVariantsTest, TheNeutralShadowFadesOnceArmed)
{
	auto shadow = this->element<ShadowProbe<NeutralShadow>>();

	shadow->idle();
	// The 120th idle tick is the first to take 5 from the alpha. From 250, five ticks give 225,
	// and 225 / 5 = 45 more reach 0, where it stops instead of wrapping.
	for (int i = 0; i < 119; i++)
		shadow->tick();
	EXPECT_EQ(shadow->alpha(), 255);
	shadow->tick();
	EXPECT_EQ(shadow->alpha(), 250);
	for (int i = 0; i < 5; i++)
		shadow->tick();
	EXPECT_EQ(shadow->alpha(), 225);
	for (int i = 0; i < 45; i++)
		shadow->tick();
	EXPECT_EQ(shadow->alpha(), 0);
	shadow->tick();
	EXPECT_EQ(shadow->alpha(), 0);

	// A hit shows it for the tick; it fades again from the next one.
	TestObject opponent;
	// One point of damage leaves the shadow alive and idling, so its idle count stays at 120 and
	// the fade can go on at once.
	auto frame = attack(1);

	opponent._team = 1;
	shadow->getHit(opponent, &frame);
	EXPECT_EQ(shadow->alpha(), 255);
	// Hit stop would hold the shadow still; clearing it makes the next tick a normal update.
	shadow->_hitStop = 0;
	shadow->tick();
	EXPECT_EQ(shadow->alpha(), 250);

	// Activation shows it and starts the idle count again, even while already activating.
	shadow->activate();
	EXPECT_EQ(shadow->alpha(), 255);
	EXPECT_EQ(shadow->_idleCounter, 0);
	EXPECT_EQ(shadow->_actionBlock, 4);
	// Puts back the state of a faded, armed shadow while block 4 is playing, to show that the
	// second activate() resets both values although the block does not change.
	shadow->_idleCounter = 120;
	shadow->setAlpha(10);
	shadow->activate();
	EXPECT_EQ(shadow->alpha(), 255);
	EXPECT_EQ(shadow->_idleCounter, 0);
}

TEST_F(ShadowVariantsTest, TheNeutralShadowsHurtBoxesGrowWhileIdle)
{
	struct Case {
		uint16_t block;
		Box cached;
	};
	// While idling, the box grows by 20 on each side: 0 - 20 = -20 and 10 + 2 * 20 = 50. The other
	// blocks listed keep the frame's own box, and the hit box is the same in all four cases.
	const Case cases[] = {
		{0, {{0, 0}, {10, 10}}},
		{1, {{-20, -20}, {50, 50}}},
		{2, {{0, 0}, {10, 10}}},
		{4, {{0, 0}, {10, 10}}},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.block);
		auto shadow = this->element<ShadowProbe<NeutralShadow>>();

		shadow->_actionBlock = c.block;
		// The block was written directly, so the cache has to be rebuilt before its boxes are
		// read.
		shadow->_computeFrameDataCache();
		ASSERT_EQ(shadow->_fdCache.hurtBoxes.size(), 1U);
		EXPECT_EQ(shadow->_fdCache.hurtBoxes[0], c.cached);
		EXPECT_EQ(shadow->_fdCache.hitBoxes[0], (Box{{-20, 40}, {30, 20}}));
	}
}

TEST_F(ShadowVariantsTest, TheMatterShadowAnswersTheHitsItSurvives)
{
	struct Case {
		const char *name;
		unsigned team;
		unsigned damage;
		uint16_t block;
		uint16_t hpAfter;
		uint16_t blockAfter;
		uint32_t invincibleAfter;
	};
	// A surviving hit of 40 on 100 leaves 60 and starts block 7 with 60 ticks of invincibility,
	// even while the shadow is still appearing. A hit during the counter still takes its damage
	// and renews the time. Death, by the opponent or by the owner's side, goes to block 2 and
	// grants none.
	const Case cases[] = {
		{"opponent, survives", 1, 40, 1, 60, 7, 60},
		{"opponent, survives while appearing", 1, 40, 0, 60, 7, 60},
		{"opponent, lethal", 1, 100, 1, 0, 2, 0},
		{"owner, no damage", 0, 0, 1, 0, 2, 0},
		{"opponent, during the counter", 1, 40, 7, 60, 7, 60},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		auto shadow = this->element<ShadowProbe<MatterShadow>>(100);
		TestObject attacker;
		auto frame = attack(c.damage);

		shadow->_actionBlock = c.block;
		// Frame 3 tells a counter that starts afresh at frame 0 from one that is merely renewed.
		shadow->_animation = 3;
		// Starting from 0 makes a renewal visible when the counter is already running.
		shadow->_invincibleTime = 0;
		attacker._team = c.team;
		shadow->getHit(attacker, &frame);
		EXPECT_EQ(shadow->_hp, c.hpAfter);
		EXPECT_EQ(shadow->_actionBlock, c.blockAfter);
		EXPECT_EQ(shadow->_invincibleTime, c.invincibleAfter);
		// The counter starts from frame 0; a renewed one and a death keep their frame.
		EXPECT_EQ(shadow->_animation, c.blockAfter == 7 && c.block != 7 ? 0 : 3);
	}
}

TEST_F(ShadowVariantsTest, TheSpiritShadowActivatesWithin150Pixels)
{
	struct Case {
		const char *name;
		int idleTicks;
		float dx;
		bool activated;
	};
	// The limit is inclusive: 150 activates and 150.1 does not. The distance has no sign, so -100
	// counts as 100. With 119 ticks even an opponent 10 away is ignored.
	const Case cases[] = {
		{"not armed", 119, 10, false},
		{"armed, exactly 150", 120, 150, true},
		{"armed, beyond", 120, 150.1f, false},
		{"armed, to the left", 125, -100, true},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		// Out of reach while the shadow is being prepared; the case before may have left the
		// opponent close by.
		this->opponent->_position = {2000, 0};

		auto shadow = this->armedSpirit(c.idleTicks - 1);

		// Moved in for the last tick alone, which for 120 shows that the tick that arms the shadow
		// also looks for candidates.
		this->opponent->_position = {500 + c.dx, 0};
		shadow->tick();
		EXPECT_EQ(shadow->_actionBlock, c.activated ? 5 : 1);
		// The counter stays at 120 after an activation too, unlike the neutral shadow's, which
		// goes back to 0.
		EXPECT_EQ(shadow->_idleCounter, std::min(c.idleTicks, 120));
	}

	// Heights count too: the centres are 150 apart vertically.
	auto shadow = this->armedSpirit(120);

	this->opponent->_position = {500, 150};
	shadow->tick();
	EXPECT_EQ(shadow->_actionBlock, 5);
}

TEST_F(ShadowVariantsTest, TheSpiritShadowsCandidates)
{
	// The owner sets it off as well as the opponent.
	{
		auto shadow = this->armedSpirit(120);

		this->owner->_position = {520, 0};
		shadow->tick();
		EXPECT_EQ(shadow->_actionBlock, 5);
		// Back out of reach, or the owner would set off the shadow made further down.
		this->owner->_position = {2000, 0};
	}

	// Another shadow (same team) and a registered object without hurt boxes do not.
	auto neighbour = std::shared_ptr<Shadow>(SpiritShadow::create(shadowBlocks(), 100, true, {510, 0}, false, this->owner, 1, true));
	auto blocks = shadowBlocks();

	for (auto &block : blocks)
		for (auto &frame : block)
			frame.hurtBoxes.clear();

	auto boxless = std::make_shared<TestObject>();

	boxless->_moves[0] = blocks;
	boxless->_team = 1;
	// On the very spot of the shadow and of the other team, so the lack of hurt boxes is what
	// keeps it from counting.
	boxless->_position = {500, 0};
	this->battle->registerObject(neighbour);
	this->battle->registerObject(boxless);

	// Made after both objects are registered, so they are already near on the tick that arms it.
	auto shadow = this->armedSpirit(120);

	shadow->tick();
	EXPECT_EQ(shadow->_actionBlock, 1);

	// A registered object of another team with hurt boxes does.
	auto projectile = std::make_shared<TestObject>();

	projectile->_moves[0] = shadowBlocks();
	projectile->_team = 1;
	// At 600 it is 100 away from the shadow at 500, inside the limit.
	projectile->_position = {600, 0};
	this->battle->registerObject(projectile);
	shadow->tick();
	EXPECT_EQ(shadow->_actionBlock, 5);
}

TEST_F(ShadowVariantsTest, TheVoidShadowStrikesTheOpponentInAHitReaction)
{
	// An activation block long enough for the whole attack.
	auto shadow = this->almostArmedVoid(shadowBlocks(5, 10));

	// A partly faded value, so that the gain of 30 per tick shows: 100 becomes 130, and five more
	// ticks stop at 255 rather than 280.
	shadow->setAlpha(100);
	this->opponent->_action = 0;
	// Armed, but the opponent is not being hit: it only fades in.
	shadow->tick();
	EXPECT_EQ(shadow->_idleCounter, 120);
	EXPECT_FALSE(shadow->_attacking);
	EXPECT_EQ(shadow->alpha(), 130);
	for (int i = 0; i < 5; i++)
		shadow->tick();
	EXPECT_EQ(shadow->alpha(), 255);

	this->opponent->_action = 29;
	this->opponent->_position = {700, 0};
	// Set by hand to show that the shadow's own attack leaves the mark alone, where activate() on
	// a plain shadow clears it.
	shadow->_ownerKilled = true;
	shadow->tick();
	EXPECT_TRUE(shadow->_attacking);
	EXPECT_EQ(shadow->_actionBlock, 6);
	EXPECT_EQ(shadow->_animation, 0);
	EXPECT_EQ(shadow->_invincibleTime, 60U);
	// The tick that starts the attack already takes the first 30 from 255.
	EXPECT_EQ(shadow->alpha(), 225);
	EXPECT_TRUE(shadow->wasOwnerKilled());

	const std::vector<int> fading = {195, 165, 135, 105, 75, 45, 15};

	for (int expected : fading) {
		// The opponent moves while the shadow fades, yet the shadow has to stay at 500 until it is
		// gone.
		this->opponent->_position.x += 1;
		shadow->tick();
		EXPECT_TRUE(shadow->_attacking);
		EXPECT_EQ(shadow->alpha(), expected);
		EXPECT_EQ(shadow->_position.x, 500);
	}
	// A new place just before the last fading tick: 15 - 30 stops at 0, and the shadow takes the
	// position the opponent has on that tick, not the one it had when the attack began.
	this->opponent->_position = {730, 40};
	shadow->tick();
	EXPECT_FALSE(shadow->_attacking);
	EXPECT_EQ(shadow->alpha(), 0);
	EXPECT_EQ(shadow->_position, (Vector2f{730, 40}));
	shadow->tick();
	EXPECT_EQ(shadow->alpha(), 30);
}

TEST_F(ShadowVariantsTest, TheVoidShadowAttacksOnTheTickItArms)
{
	struct Case {
		unsigned action;
		bool attacks;
	};
	// Actions that trigger the attack and ones that do not are mixed: 30 lies between 29 and 34,
	// and 41 between 39 and 52, so a single range would not do.
	const Case cases[] = {{29, true}, {34, true}, {39, true}, {52, true}, {53, true}, {0, false}, {30, false}, {41, false}};

	for (auto &c : cases) {
		SCOPED_TRACE(c.action);
		auto shadow = this->almostArmedVoid();

		this->opponent->_action = c.action;
		shadow->tick();
		EXPECT_EQ(shadow->_attacking, c.attacks);
		EXPECT_EQ(shadow->_actionBlock, c.attacks ? 6 : 1);
	}
}

TEST_F(ShadowVariantsTest, TheVoidShadowIdlesAgainAfterItsActivation)
{
	for (bool byOwner : {false, true}) {
		SCOPED_TRACE(byOwner ? "activated by its owner" : "its own attack");
		auto shadow = this->almostArmedVoid(shadowBlocks(3, 1));

		// Any value but 0 will do, to show that going back to idle clears it.
		shadow->_boxSize = 9;
		if (byOwner)
			shadow->activate();
		else
			this->opponent->_action = 29;
		shadow->tick();
		EXPECT_EQ(shadow->_actionBlock, 6);
		// Leaves the opponent in an action that triggers no attack, for the rest of this pass and
		// for the next one.
		this->opponent->_action = 0;
		// The activation block's three frames, then idle again.
		for (int i = 0; i < 3 && shadow->_actionBlock == 6; i++)
			shadow->tick();
		// The loop above stops as soon as the block changes, because one more idle tick would
		// raise the counter from 0.
		EXPECT_FALSE(shadow->isDead());
		EXPECT_EQ(shadow->_actionBlock, 1);
		EXPECT_EQ(shadow->_animation, 0);
		EXPECT_EQ(shadow->_idleCounter, 0);
		EXPECT_EQ(shadow->_boxSize, 0U);
	}

	// It dies through a lethal hit and its dying block only.
	auto shadow = this->almostArmedVoid(shadowBlocks(3, 1));
	TestObject attacker;
	// No damage is needed, as the attacker keeps its default team, which is the owner's side, and
	// such a hit always kills.
	auto frame = attack(0);

	shadow->getHit(attacker, &frame);
	shadow->_hitStop = 0;
	// The dying block has three frames of one tick and starts at the frame the shadow had reached,
	// so three ticks are enough from any of them.
	for (int i = 0; i < 3; i++)
		shadow->tick();
	EXPECT_TRUE(shadow->isDead());
}

TEST_F(ShadowVariantsTest, TheVoidShadowArrivesOnTimeAcrossRestores)
{
	struct Arrival {
		// Stays at -1 until the shadow arrives, so that just the first arrival is recorded.
		int tick = -1;
		Vector2f position;
		std::vector<uint8_t> alphas;
	};
	// The opponent drifts, so arriving a tick late lands somewhere else.
	auto run = [this](bool restoreEveryTick) {
		Arrival arrival;
		auto blocks = shadowBlocks(5, 10);
		auto shadow = this->almostArmedVoid(blocks);

		// Set at the start of each run, so the second does not begin where the first left the
		// opponent.
		this->opponent->_position = {600, 0};
		this->opponent->_action = 29;
		for (int tick = 0; tick < 14; tick++) {
			if (restoreEveryTick) {
				// The image is taken before the tick, so the idle count, the alpha and the attack
				// in progress must all come through it for the two runs to agree.
				std::vector<char> image(shadow->getBufferSize());

				shadow->copyToBuffer(image.data());

				// A restore re-creates the shadow, as the battle does.
				auto fresh = this->element<VoidProbe>(100, blocks);

				fresh->restoreFromBuffer(image.data());
				shadow = std::move(fresh);
			}
			// Moved before the shadow's tick: on tick 8 the opponent has taken nine steps, and 600
			// + 9 * 3 = 627 is where the shadow arrives.
			this->opponent->_position.x += 3;
			shadow->tick();
			arrival.alphas.push_back(shadow->alpha());
			if (arrival.tick < 0 && tick > 0 && !shadow->_attacking) {
				arrival.tick = tick;
				arrival.position = shadow->_position;
			}
		}
		return arrival;
	};

	auto plain = run(false);
	auto restored = run(true);

	EXPECT_EQ(plain.tick, 8);
	EXPECT_EQ(plain.position, (Vector2f{627, 0}));
	EXPECT_EQ(restored.tick, plain.tick);
	EXPECT_EQ(restored.position, plain.position);
	// Compares all 14 ticks, so a difference in the fade back in after the arrival would show as
	// well.
	EXPECT_EQ(restored.alphas, plain.alphas);
}
