/*
 * Checks how butterflies numbered k = 0 to 7 orbit, wander, shield and attack, tick by tick and
 * against worked numbers. A test sets the distance between the fighters or the owner's action,
 * writes the probe's exposed fields, ticks it and compares position, opacity, block and facing. A
 * partner made by happy() works out its own state and a twin made by weird() copies it, so the
 * partner has to tick first. Random paths are predicted by copying game->battleRandom just before
 * a tick and drawing from the copy, which leaves the battle's own sequence untouched.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Resources/RandomWrapper.hpp"
#include "ButterflyFixture.hpp"

using namespace Emberlattice;
using TestUtils::ButterflyProbe;
using TestUtils::draws;

namespace
{
	constexpr double PI = std::numbers::pi;

	// Works in double and narrows once at the end: some tests compare the result with EXPECT_EQ,
	// where another rounding order could miss by the last bit.
	float radians(double degrees)
	{
		return static_cast<float>(degrees * PI / 180);
	}

	class ButterflyTest : public TestUtils::ButterflyFixture {};
}

// The angle is k x 45 degrees plus the counter, modulo 360, in radians. For k = 4 and counter 200
// that is 180 + 200 = 380, so 20 degrees.
TEST_F(ButterflyTest, TheAngleSpacesTheEightAndTwinsSitOnTheirPartners)
{
	struct Case {
		unsigned k;
		float counter;
		double degrees;
	};
	const Case cases[] = {
		{0, 0, 0},
		{1, 0, 45},
		{7, 10, 325},
		{4, 200, 20},
		// 135 + 225 is exactly 360, which the remainder takes to 0.
		{3, 225, 0},
		{2, 12.5f, 102.5},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.k);
		auto butterfly = this->happy(c.k);
		auto twin = this->weird(*butterfly);

		butterfly->_counter = c.counter;
		// Differs from the partner's counter in all the cases, so a twin that read its own would
		// show another angle.
		twin->_counter = 77;
		EXPECT_EQ(butterfly->getAngle(), radians(c.degrees));
		EXPECT_EQ(twin->getAngle(), butterfly->getAngle());
	}
}

// The expected steps follow 5 - 4 x d² / 250000, held at 1 from 500 units on. At 100 units that is
// 5 - 0.16 = 4.84.
TEST_F(ButterflyTest, TheCounterRunsFasterTheNearerTheOpponent)
{
	struct Case {
		float distance;
		float start;
		float expected;
	};
	const Case cases[] = {
		{600, 0, 1},
		{500, 0, 1},
		{100, 0, 4.84f},
		{0, 0, 5},
		{600, 359.5f, 0.5f},
		// Only a sum above 360 wraps.
		{600, 359, 360},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.distance);
		SCOPED_TRACE(c.start);
		auto butterfly = this->happy(0);

		this->apart(c.distance);
		butterfly->_counter = c.start;
		butterfly->tick();
		EXPECT_FLOAT_EQ(butterfly->_counter, c.expected);
	}
}

TEST_F(ButterflyTest, AtAngleZeroFarAwayItHeadsForTheRightOfTheCircle)
{
	auto butterfly = this->happy(0);
	auto twin = this->weird(*butterfly);

	// The far step of 1 brings the counter to exactly 0, where sine and cosine give round figures.
	butterfly->_counter = -1;
	butterfly->tick();
	twin->tick();
	EXPECT_EQ(butterfly->getAngle(), 0);
	EXPECT_EQ(butterfly->_target, (Vector2f{240, 160}));
	// One far-ring tick covers a quarter of the way: 200 + (240 - 200) / 4 = 210.
	EXPECT_EQ(butterfly->_position, (Vector2f{210, 160}));
	EXPECT_EQ(butterfly->_actionBlock, 0);
	EXPECT_EQ(butterfly->_rotation, 0);
	EXPECT_EQ(butterfly->_dir, -1);
	EXPECT_FALSE(butterfly->_direction);
	EXPECT_EQ(butterfly->_blend, 1);
	// At 10 the leg counter is already past 9, so a wander that follows starts a new leg at once
	// instead of resuming an old one.
	EXPECT_EQ(butterfly->_ctr, 10);
	EXPECT_EQ(butterfly->_maxAlpha, 20);
	EXPECT_EQ(butterfly->alpha(), 20);
	// Blend 1 gives the whole opacity to the partner: the twin gets 20 x (1 - 1) = 0.
	EXPECT_EQ(twin->alpha(), 0);
	EXPECT_EQ(twin->_position, butterfly->_position);
}

// Block 1 goes with the sideways stretches at 90 and 270 degrees, block 0 with the steeper ones.
// At 180 and 200 degrees the flight goes down, so block 0 is turned by half a circle.
TEST_F(ButterflyTest, TheOrbitAngleSetsBlockRotationAndFacing)
{
	struct Case {
		double degrees;
		uint16_t block;
		float rotation;
		float dir;
	};
	const Case cases[] = {
		{30, 0, 0, -1},
		{90, 1, 0, -1},
		{180, 0, static_cast<float>(PI), 1},
		{200, 0, static_cast<float>(PI), 1},
		{270, 1, 0, 1},
		{350, 0, 0, 1},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.degrees);
		auto butterfly = this->happy(5);

		// The aim has to allow for the step the coming tick adds. The assertion after the tick
		// confirms the angle before the rest is judged.
		aimAfterTick(*butterfly, static_cast<float>(c.degrees));
		butterfly->tick();
		ASSERT_FLOAT_EQ(butterfly->getAngle(), radians(c.degrees));
		EXPECT_EQ(butterfly->_actionBlock, c.block);
		EXPECT_EQ(butterfly->_rotation, c.rotation);
		EXPECT_EQ(butterfly->_dir, c.dir);
		EXPECT_EQ(butterfly->_direction, c.dir == 1);
	}
}

// The visible ones thin out by halves: all eight, then k = 0, 2, 4 and 6, then 0 and 4, then 0
// alone. Those left stay evenly spaced on the circle.
TEST_F(ButterflyTest, FewerShowTheFartherTheOpponent)
{
	struct Case {
		const char *name;
		float distance;
		/// Bit k set: butterfly k shows.
		unsigned visible;
	};
	const Case cases[] = {
		{"on top", 0, 0xFF},
		{"inside the 50 units", 30, 0xFF},
		{"at 50 units the quotient is infinite", 50, 0xFF},
		{"just past 50 units it overflows", std::nextafter(50.0f, 100.0f), 0xFF},
		{"400 units", 400, 0xFF},
		{"450 units", 450, 0x55},
		{"560 units", 560, 0x55},
		{"600 units", 600, 0x11},
		{"750 units", 750, 0x01},
		{"800 units", 800, 0x01},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->apart(c.distance);
		for (unsigned k = 0; k < 8; k++) {
			SCOPED_TRACE(k);
			auto butterfly = this->happy(k);
			// With 0x11 at 600 units, k = 4 gives (0x11 >> 4) & 1 = 1 and shows, while k = 5 gives
			// 0 and hides.
			bool shows = (c.visible >> k) & 1;

			butterfly->tick();
			EXPECT_EQ(butterfly->_hidden, !shows);
			// A new butterfly starts at opacity 0, so one tick takes it to 20 or leaves it at the
			// floor.
			EXPECT_EQ(butterfly->_maxAlpha, shows ? 20 : 0);
		}
	}
}

// A tick moves the opacity by 20 towards 175 or 0 and stops at the bound: 170 goes to 175, not
// 190, and 15 goes to 0 instead of wrapping round in its byte.
TEST_F(ButterflyTest, OpacityStepsTowardsItsGoal)
{
	struct Case {
		unsigned k;
		uint8_t start;
		uint8_t expected;
	};
	// At 600 units k = 0 shows and k = 1 hides.
	const Case cases[] = {
		{0, 0, 20},
		{0, 100, 120},
		{0, 155, 175},
		{0, 170, 175},
		{1, 175, 155},
		{1, 15, 0},
		{1, 20, 0},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.k);
		// The plus promotes the byte to int, so the trace prints a number and not a character.
		SCOPED_TRACE(+c.start);
		auto butterfly = this->happy(c.k);

		butterfly->_maxAlpha = c.start;
		butterfly->tick();
		EXPECT_EQ(butterfly->_maxAlpha, c.expected);
		// The two agree because the blend is 1 this far away.
		EXPECT_EQ(butterfly->alpha(), c.expected);
	}
}

TEST_F(ButterflyTest, AnAttackingOwnerHidesThemAtOnce)
{
	// At 300 units all eight would show, so the hiding below comes from the owner's action and not
	// from the distance.
	this->apart(300);

	std::vector<std::unique_ptr<ButterflyProbe>> butterflies;

	for (unsigned k = 0; k < 8; k++) {
		butterflies.push_back(this->happy(k));
		butterflies.back()->_maxAlpha = 175;
	}
	// One already fading for an attack keeps its own opacity.
	butterflies[3]->startAttack({0, 0}, 2, 10, 30, 0);
	this->owner->_action = 100;
	for (auto &butterfly : butterflies)
		butterfly->tick();
	for (unsigned k = 0; k < 8; k++) {
		SCOPED_TRACE(k);
		EXPECT_TRUE(butterflies[k]->_hidden);
		// k = 3 is on the first of its 10 fade ticks: 175 x 9 / 10 = 157.5, cut to 157.
		EXPECT_EQ(butterflies[k]->_maxAlpha, k == 3 ? 157 : 0);
	}
	// Hiding is instant but the return is not: the opacity climbs from 0 by 20 a tick.
	this->owner->_action = 0;
	for (int tick = 1; tick <= 3; tick++)
		for (unsigned k = 0; k < 8; k++) {
			// Left out because its attack's ten-tick fade does not follow this climb.
			if (k == 3)
				continue;
			butterflies[k]->tick();
			EXPECT_EQ(butterflies[k]->_maxAlpha, 20 * tick) << k;
		}
}

// The number of draws depends on the path alone: two in the far ring, three in the middle ring,
// one for a wander step plus two for a new target, none in the shield or once an attack has faded
// out. The generator is shared by the battle, so one draw more or less would shift the numbers
// drawn after it.
TEST_F(ButterflyTest, EachPathDrawsItsCountWhateverTheValues)
{
	struct Case {
		const char *name;
		float distance;
		unsigned ownerAction;
		// A plain function pointer is enough because the lambdas capture nothing.
		void (*setup)(ButterflyProbe &);
		/// -1: 1, or 3 when the first draw lifts the leg step past 9.
		int draws;
	};
	auto none = [](ButterflyProbe &) {};
	const Case cases[] = {
		{"far ring", 600, 0, none, 2},
		{"far ring, owner attacking", 900, 100, none, 2},
		{"middle ring", 450, 0, none, 3},
		{"middle ring edge", 300, 0, none, 3},
		{"wander, early in a leg", 100, 0, [](ButterflyProbe &b) { b._ctr = 1; }, 1},
		{"wander, leg step 9", 100, 0, [](ButterflyProbe &b) { b._ctr = 9; }, -1},
		{"wander, new leg", 100, 0, [](ButterflyProbe &b) { b._ctr = 10; }, 3},
		{"owner hit, far away", 900, 29, [](ButterflyProbe &b) { b._ctr = 2; }, 1},
		{"shield", 450, 0, [](ButterflyProbe &b) { b._defenseCtr = 4; }, 0},
		{"attack, standing still", 450, 0, [](ButterflyProbe &b) { b.startAttack({0, 0}, 3, 0, 4, 2); }, 0},
		{"attack block playing", 450, 0, [](ButterflyProbe &b) { b.startAttack({0, 0}, 3, 0, 1, 2); b.tick(); }, 0},
		{"attack, fading out", 450, 0, [](ButterflyProbe &b) { b.startAttack({0, 0}, 3, 5, 9, 2); }, 3},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->apart(c.distance);
		this->owner->_action = static_cast<uint16_t>(c.ownerAction);
		// Twenty butterflies, so that the draws take many values.
		for (unsigned round = 0; round < 20; round++) {
			auto butterfly = this->happy(round % 8);

			c.setup(*butterfly);

			// Copied after the setup, which may itself tick the butterfly. The copy's first number
			// is then the one the coming tick draws.
			auto copy = game->battleRandom;
			auto before = draws();
			// A draw of at least 2^28, 15 in 16 of the 32-bit range, advances the leg. From step 9
			// that makes 10, which is past 9, so the new target costs two more draws.
			int expected = c.draws >= 0 ? c.draws : copy() >= (1U << 28) ? 3 : 1;

			butterfly->tick();
			EXPECT_EQ(static_cast<int>(draws() - before), expected) << round;
		}
	}
}

TEST_F(ButterflyTest, TwinsCopyTheirPartnerAndDrawNothing)
{
	for (float distance : {100.f, 450.f, 600.f}) {
		SCOPED_TRACE(distance);
		this->apart(distance);

		auto butterfly = this->happy(2);
		auto twin = this->weird(*butterfly);

		for (int tick = 0; tick < 30; tick++) {
			butterfly->tick();
			twin->_animationCtr = 2;

			auto before = draws();

			twin->tick();
			EXPECT_EQ(draws(), before);
			EXPECT_EQ(twin->_position, butterfly->_position);
			EXPECT_EQ(twin->_actionBlock, butterfly->_actionBlock);
			EXPECT_EQ(twin->_animation, butterfly->_animation);
			// Its own tick counter is neither copied nor advanced.
			EXPECT_EQ(twin->_animationCtr, 2);
			EXPECT_EQ(twin->_dir, butterfly->_dir);
			EXPECT_EQ(twin->_direction, butterfly->_direction);
			EXPECT_EQ(twin->_rotation, butterfly->_rotation);
			// The twin shows what the partner gives up: nothing at blend 1, the whole opacity at
			// blend 0. Fractions are cut, not rounded.
			EXPECT_EQ(twin->alpha(), static_cast<uint8_t>(static_cast<int>(butterfly->_maxAlpha * (1 - butterfly->_blend))));
		}
		// Close by only the twins show; far away only the happy ones.
		if (distance == 100.f) {
			// Thirty ticks are ample to reach the cap, since 9 x 20 = 180 already passes 175.
			EXPECT_EQ(twin->alpha(), 175);
		}
		if (distance == 600.f) {
			EXPECT_EQ(twin->alpha(), 0);
		}
	}
}

TEST_F(ButterflyTest, TheFarRingTicksTheAnimationByItsTwoDraws)
{
	auto butterfly = this->happy(0);
	auto copy = game->battleRandom;
	unsigned ticks = 0;

	for (int tick = 0; tick < 40; tick++) {
		// The first draw counts when it is at least 2^28 and the second when it is below. An
		// update therefore plays 0, 1 or 2 animation ticks, on average 15/16 + 1/16 = 1.
		ticks += copy() >= (1U << 28);
		ticks += copy() < (1U << 28);
		butterfly->tick();
		EXPECT_EQ(butterfly->played(), ticks % (TestUtils::FRAME_TICKS * TestUtils::ORBIT_FRAMES)) << tick;
	}
}

TEST_F(ButterflyTest, TheMiddleRingJittersByItsFirstTwoDraws)
{
	struct Case {
		float distance;
		float blend;
	};
	// The blend is (d² - 300²) / 70000, held at 1. At 350 units that is 122500 - 90000 = 32500, so
	// about 0.46, and at 400 units it is exactly 1.
	const Case cases[] = {
		{450, 1},
		{400, 1},
		{350, 32500.f / 70000},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.distance);
		this->apart(c.distance);

		auto butterfly = this->happy(1);
		float m = c.distance * c.distance - 90000;

		for (unsigned tick = 1; tick <= 10; tick++) {
			auto copy = game->battleRandom;
			double r1 = copy();
			double r2 = copy();
			// Scales a draw from its full range of 2^32 - 1 to a jitter that widens as the
			// opponent comes nearer: up to 137500 / 8000 = 17.19 units at 450 and 27.19 at 350.
			// Keep the order of operations and the single narrowing, because the target is
			// compared exactly.
			auto jx = static_cast<float>(r1 * (250000 - m) / 4294967295.0 * 20 / 160000);
			auto jy = static_cast<float>(r2 * (250000 - m) / 4294967295.0 * 20 / 160000);

			butterfly->tick();

			// Read after the tick, since the target uses the counter that tick has just advanced.
			double theta = butterfly->getAngle();
			// The jitter starts 10 units to the left of and 10 above the point on the circle, and
			// the draws push it right and down from there.
			Vector2f expected = this->owner->_position + Vector2f{
				static_cast<float>(40 * std::cos(theta)) + jx - 10,
				static_cast<float>(160 + 30 * std::sin(theta)) - jy + 10
			};

			EXPECT_EQ(butterfly->_target, expected) << tick;
			EXPECT_LE(jx, (250000 - m) * 20 / 160000);
			EXPECT_EQ(butterfly->_blend, c.blend);
			// One animation tick per update (the third draw is 0 once in four billion).
			EXPECT_EQ(butterfly->played(), tick % 12);
		}
	}
}

TEST_F(ButterflyTest, WanderingLegsStayInTheBoxBesideTheOwner)
{
	this->apart(100);

	auto butterfly = this->happy(4);
	auto twin = this->weird(*butterfly);
	int legs = 0;

	for (int tick = 0; tick < 200; tick++) {
		auto copy = game->battleRandom;
		bool step = copy() >= (1U << 28);
		// A leg ends when its counter would pass 9, so it covers at most nine tenths of the way.
		// The next one starts from wherever the butterfly then is.
		bool newLeg = butterfly->_ctr + step > 9;
		// x has to be drawn before y, as in the tick itself. Without a new leg both values are
		// ignored, and the copy is thrown away.
		auto x = random_distrib(copy, 0, 100);
		auto y = random_distrib(copy, 0, 120);
		Vector2f from = butterfly->_position;

		butterfly->tick();
		twin->tick();
		EXPECT_EQ(butterfly->_blend, 0);
		if (newLeg) {
			legs++;
			EXPECT_EQ(butterfly->_base, from);
			// The owner stands at x = 200, so the box reaches 50 units to either side, and from 60
			// to 180 in height.
			EXPECT_EQ(butterfly->_target, (Vector2f{150 + static_cast<float>(x), 60 + static_cast<float>(y)}));
			EXPECT_EQ(butterfly->_ctr, 1);
		}
		// Until the first new leg the target does not come from these draws, so the box does not
		// apply yet.
		if (legs) {
			EXPECT_GE(butterfly->_target.x, 150);
			EXPECT_LE(butterfly->_target.x, 250);
			EXPECT_GE(butterfly->_target.y, 60);
			EXPECT_LE(butterfly->_target.y, 180);
		}
		EXPECT_EQ(butterfly->_position, butterfly->_base + (butterfly->_target - butterfly->_base) * static_cast<float>(butterfly->_ctr) / 10.f);
		// No animation tick while wandering.
		EXPECT_EQ(butterfly->played(), 0U);
	}
	// A leg needs nine advances at 15 chances in 16, about 9.6 ticks, so 200 ticks hold around
	// twenty legs.
	EXPECT_GT(legs, 10);
	// Only the twins show up close.
	EXPECT_EQ(butterfly->alpha(), 0);
	EXPECT_EQ(twin->alpha(), 175);
}

// The larger of the two distances picks the block. From (200, 160), the way (100, 10) is mostly
// sideways and takes block 1. The way (10, -60) takes block 0 turned half round for down, and
// (-10, 40) takes it upright for up.
TEST_F(ButterflyTest, WanderingFacesTheWayToTheTarget)
{
	struct Case {
		Vector2f target;
		uint16_t block;
		float rotation;
		float dir;
	};
	const Case cases[] = {
		{{300, 170}, 1, 0, -1},
		{{100, 150}, 1, 0, 1},
		{{210, 100}, 0, static_cast<float>(PI), 1},
		{{190, 200}, 0, 0, 1},
	};

	this->apart(100);
	for (auto &c : cases) {
		SCOPED_TRACE(c.target.x);
		auto butterfly = this->happy(0);

		butterfly->_position = {200, 160};
		butterfly->_base = {200, 160};
		butterfly->_target = c.target;
		// Early in a leg, so the counter reaches 2 at most and this tick cannot replace the
		// target.
		butterfly->_ctr = 1;
		butterfly->tick();
		EXPECT_EQ(butterfly->_actionBlock, c.block);
		EXPECT_EQ(butterfly->_rotation, c.rotation);
		EXPECT_EQ(butterfly->_dir, c.dir);
		EXPECT_EQ(butterfly->_direction, c.dir == 1);
	}
}

TEST_F(ButterflyTest, AHitOwnerSendsThemWanderingAndShown)
{
	this->apart(900);
	this->owner->_action = 29;

	// k = 3 would be hidden at 900 units, so showing it is the work of the owner's action 29.
	auto butterfly = this->happy(3);

	butterfly->_maxAlpha = 60;
	butterfly->tick();
	EXPECT_FALSE(butterfly->_hidden);
	// Blend 0 marks the wander, although the distance alone would put it in the far ring.
	EXPECT_EQ(butterfly->_blend, 0);
	EXPECT_EQ(butterfly->_maxAlpha, 80);
	EXPECT_EQ(butterfly->played(), 0U);
}

// Ticks 1 to 4 fade out as 175 x 3/4 = 131, then 87, 43 and 0, and ticks 5 to 8 fade back in by
// the same steps. The block starts on tick 6, when the delay is over, and the travel fills ticks 7
// to 11.
TEST_F(ButterflyTest, TheAttackFadesOutAndInThenPlaysWhileTravelling)
{
	struct Tick {
		uint8_t maxAlpha;
		// 99 stands for either flight block, as the orbit's choice depends on the angle.
		uint16_t block;
		bool moves;
		int draws;
	};
	// startAttack(block 3, fade 4, delay 6, travel 5), far away.
	const Tick timeline[] = {
		{131, 99, true, 2},
		{87, 99, true, 2},
		{43, 99, true, 2},
		{0, 99, false, 0},
		{43, 99, false, 0},
		{87, 3, false, 0},
		{131, 3, true, 0},
		{175, 3, true, 0},
		{175, 3, true, 0},
		{175, 3, true, 0},
		{175, 3, true, 0},
		{175, 3, false, 0},
	};
	auto butterfly = this->happy(0);
	Vector2f goal{500, 300};

	butterfly->_maxAlpha = 175;
	butterfly->startAttack(goal, 3, 4, 6, 5);
	EXPECT_EQ(butterfly->_attackFadeCtr, 4);
	EXPECT_EQ(butterfly->_attackAppearCtr, 4);
	for (size_t i = 0; i < std::size(timeline); i++) {
		SCOPED_TRACE(i + 1);
		auto &t = timeline[i];
		Vector2f before = butterfly->_position;
		auto drawn = draws();

		butterfly->tick();
		EXPECT_EQ(butterfly->_maxAlpha, t.maxAlpha);
		if (t.block == 99) {
			EXPECT_LE(butterfly->_actionBlock, 1);
		} else {
			EXPECT_EQ(butterfly->_actionBlock, t.block);
		}
		EXPECT_EQ(butterfly->_position != before, t.moves);
		EXPECT_EQ(static_cast<int>(draws() - drawn), t.draws);
		// The path is fixed on tick 4, at opacity 0, from wherever the orbit has left the
		// butterfly, and split into five equal steps.
		if (i == 3) {
			EXPECT_EQ(butterfly->_attackPosStep, (goal - butterfly->_position) / 5.f);
		}
	}
	// Five float steps add up rounding errors, so the arrival is near the goal and not bound to
	// equal it.
	EXPECT_NEAR(butterfly->_position.x, goal.x, 1e-3);
	EXPECT_NEAR(butterfly->_position.y, goal.y, 1e-3);
	EXPECT_EQ(butterfly->_attackId, 3U);
	// Block 3 started on tick 6 and plays two frames of 5 ticks: its end on tick 15 ends the attack.
	for (int tick = 13; tick <= 15; tick++)
		butterfly->tick();
	EXPECT_EQ(butterfly->_attackId, 0U);

	auto drawn = draws();

	butterfly->tick();
	EXPECT_LE(butterfly->_actionBlock, 1);
	EXPECT_EQ(draws() - drawn, 2U);
}

TEST_F(ButterflyTest, WithoutTravelTimeItJumpsToTheAttackPosition)
{
	auto butterfly = this->happy(6);
	Vector2f goal{700, 40};

	butterfly->startAttack(goal, 2, 3, 5, 0);
	butterfly->tick();
	butterfly->tick();
	// Two of the three fade ticks are over. The jump waits for the third, when the opacity is 0.
	EXPECT_NE(butterfly->_position, goal);
	butterfly->tick();
	EXPECT_EQ(butterfly->_position, goal);
	butterfly->tick();
	butterfly->tick();
	// The jump does not start the block, which waits for the delay of 5.
	EXPECT_EQ(butterfly->_actionBlock, 2);
	EXPECT_EQ(butterfly->_position, goal);
}

// The orders end in the flight blocks without an attack block ever playing. A bad block number is
// noticed when the delay runs out, on tick 3 or 2. Without a delay the attack ends on tick 1, or
// after its travel: three ticks of movement, then over on the fourth.
TEST_F(ButterflyTest, AnAttackThatCannotPlayIsCalledOff)
{
	struct Case {
		const char *name;
		unsigned block;
		unsigned char delay;
		unsigned char travel;
		/// Updates after which the attack is over.
		int over;
	};
	const Case cases[] = {
		{"flight block 1", 1, 3, 2, 3},
		{"a block the move lacks", 4, 2, 0, 2},
		{"no delay, no travel", 3, 0, 0, 1},
		{"no delay, some travel", 3, 0, 3, 4},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		auto butterfly = this->happy(0);

		butterfly->_maxAlpha = 175;
		butterfly->startAttack({500, 300}, c.block, 2, c.delay, c.travel);
		for (int tick = 1; tick <= c.over; tick++) {
			butterfly->tick();
			EXPECT_LE(butterfly->_actionBlock, 1) << tick;
			EXPECT_EQ(butterfly->_attackId == 0, tick == c.over) << tick;
		}
		// Back to the orbit: its draws, and the opacity climbing again.
		auto drawn = draws();
		auto alpha = butterfly->_maxAlpha;

		butterfly->tick();
		EXPECT_EQ(draws() - drawn, 2U);
		// The sum is formed in int, so 175 + 20 is capped and cannot wrap in the byte.
		EXPECT_EQ(butterfly->_maxAlpha, std::min(alpha + 20, 175));
	}
}

TEST_F(ButterflyTest, FlightBlocksOfUnequalLengthStayOnTheirFrames)
{
	auto blocks = TestUtils::butterflyBlocks();

	// With one frame left in block 1, a frame index above 0 carried over from block 0 would point
	// past its end.
	blocks[1].resize(1);

	auto butterfly = this->happy(0, blocks);

	for (int tick = 0; tick < 200; tick++) {
		butterfly->tick();
		ASSERT_LT(butterfly->_animation, blocks[butterfly->_actionBlock].size()) << tick;
	}
	// Close by the wander switches blocks too.
	this->apart(100);
	for (int tick = 0; tick < 200; tick++) {
		butterfly->tick();
		ASSERT_LT(butterfly->_animation, blocks[butterfly->_actionBlock].size()) << tick;
	}
}

// The end of a block clears the attack id when the two numbers match. Other blocks just start
// again from frame 0 and leave a pending attack alone.
TEST_F(ButterflyTest, OnlyTheAttackBlocksEndEndsTheAttack)
{
	struct Case {
		uint16_t block;
		uint32_t attackId;
		uint32_t after;
	};
	const Case cases[] = {
		{1, 3, 3},
		{2, 3, 3},
		{3, 3, 0},
		{0, 0, 0},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.block);
		auto butterfly = this->happy(0);

		butterfly->_actionBlock = c.block;
		// Not 0, so that the reset to the first frame can be seen.
		butterfly->_animation = 1;
		butterfly->_attackId = c.attackId;
		butterfly->_onMoveEnd(TestUtils::butterflyFrame(5));
		EXPECT_EQ(butterfly->_attackId, c.after);
		EXPECT_EQ(butterfly->_actionBlock, c.block);
		EXPECT_EQ(butterfly->_animation, 0);
		EXPECT_TRUE(butterfly->_newAnim);
	}
}

// In the first case the place is the owner's centre (200, 20) plus w plus (k - 4) x 10 along p.
// Butterfly 0 stands at y = 20 + 40 = 60, butterfly 4 at 20, level with the centre, and butterfly
// 7 at -10.
TEST_F(ButterflyTest, TheShieldLinesUpAcrossTheAttack)
{
	struct Case {
		const char *name;
		Vector2f attacker;
		bool facingRight;
		/// Butterfly k stands at first + k x step.
		Vector2f first;
		Vector2f step;
	};
	const Case cases[] = {
		// Centres 20 above the feet: d = (300, 0), w = (60, 0), p = (0, -1).
		{"attacker to the right", {500, 0}, true, {260, 60}, {0, -10}},
		{"attacker above", {200, 300}, true, {160, 100}, {10, 0}},
		{"same place, facing right", {200, 0}, true, {260, -20}, {0, 10}},
		{"same place, facing left", {200, 0}, false, {140, 60}, {0, -10}},
		// d equals w: nothing is left across.
		{"exactly the offset away", {260, 0}, true, {260, 60}, {0, -10}},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->owner->face(c.facingRight);
		this->opponent->_position = c.attacker;
		for (unsigned k = 0; k < 8; k++) {
			SCOPED_TRACE(k);
			auto butterfly = this->happy(k);

			// A leg under way, which the formation has to break off: the base moves to the new
			// place and the counter goes to 0.
			butterfly->_ctr = 5;
			butterfly->defensiveFormation(*this->opponent);

			Vector2f expected = c.first + c.step * static_cast<float>(k);

			EXPECT_NEAR(butterfly->_position.x, expected.x, 1e-4);
			EXPECT_NEAR(butterfly->_position.y, expected.y, 1e-4);
			EXPECT_EQ(butterfly->_base, butterfly->_position);
			EXPECT_EQ(butterfly->_ctr, 0);
			EXPECT_EQ(butterfly->_maxAlpha, 175);
			EXPECT_EQ(butterfly->alpha(), 175);
			EXPECT_FALSE(butterfly->_hidden);
			EXPECT_EQ(butterfly->_defenseCtr, 15);
		}
	}
}

TEST_F(ButterflyTest, TheShieldHoldsForFifteenTicksAboveTheFighters)
{
	this->apart(450);

	auto butterfly = this->happy(2);
	auto twin = this->weird(*butterfly);

	// Puts this side in front, where the layers of the circle lie around 50.
	this->battle->_leftFirst = false;
	butterfly->tick();
	twin->tick();
	butterfly->defensiveFormation(*this->opponent);
	twin->defensiveFormation(*this->opponent);
	EXPECT_EQ(twin->_position, butterfly->_position);
	EXPECT_EQ(twin->_maxAlpha, 175);
	// The twin runs no countdown of its own. It holds still by copying its partner and keeps the
	// layer of the circle.
	EXPECT_EQ(twin->_defenseCtr, 0);

	Vector2f place = butterfly->_position;

	for (int tick = 1; tick <= 15; tick++) {
		SCOPED_TRACE(tick);
		auto drawn = draws();

		// Checked before the tick, because the fifteenth one ends the countdown and with it the
		// fixed layer.
		EXPECT_EQ(butterfly->getLayer(), 50);
		EXPECT_EQ(twin->getLayer(), static_cast<int>(50 - 4 * std::sin(static_cast<double>(twin->getAngle()))));
		butterfly->tick();
		twin->tick();
		EXPECT_EQ(butterfly->_position, place);
		EXPECT_EQ(twin->_position, place);
		EXPECT_EQ(butterfly->_defenseCtr, 15 - tick);
		EXPECT_EQ(draws(), drawn);
	}
	butterfly->tick();
	EXPECT_NE(butterfly->_position, place);
	EXPECT_EQ(butterfly->getLayer(), twin->getLayer());
}

TEST_F(ButterflyTest, LayerAndSizeFollowTheCircle)
{
	struct Case {
		double degrees;
		int front;
		int back;
		Vector2u size;
	};
	const Case cases[] = {
		{0, 50, -50, {24, 18}},
		// sin(pi / 2) in single precision is a hair below 1: -53.99... truncates to -53.
		{90, 46, -53, {16, 12}},
		{200, 51, -48, {26, 20}},
		{270, 54, -46, {32, 24}},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.degrees);
		for (bool ownerSide : {false, true})
			for (bool leftFirst : {false, true}) {
				// Built directly because the side has to vary here.
				auto butterfly = std::make_unique<ButterflyProbe>(this->owner, this->opponent, ownerSide, nullptr, TestUtils::butterflyBlocks(), 1000);

				this->battle->_leftFirst = leftFirst;
				aimAfterTick(*butterfly, static_cast<float>(c.degrees));
				butterfly->tick();
				EXPECT_EQ(butterfly->getLayer(), ownerSide == leftFirst ? c.front : c.back) << ownerSide << leftFirst;
				EXPECT_EQ(butterfly->_fdCache.size, c.size);
				EXPECT_EQ(butterfly->getCurrentFrameData()->size, c.size);
			}
	}

	// An attack block keeps its authored size.
	auto butterfly = this->happy(0);

	butterfly->_actionBlock = 2;
	butterfly->_computeFrameDataCache();
	EXPECT_EQ(butterfly->_fdCache.size, (Vector2u{10, 10}));
}

TEST_F(ButterflyTest, HitRulesFollowTheOwner)
{
	auto butterfly = this->happy(0);
	auto ownShadow = std::make_unique<TestUtils::PlainShadow>(TestUtils::shadowBlocks(), 50, this->owner);
	auto theirShadow = std::make_unique<TestUtils::PlainShadow>(TestUtils::shadowBlocks(), 50, this->opponent);
	const IObject *others[] = {this->opponent, ownShadow.get(), theirShadow.get()};

	// Both in one place, so that a refused hit on the opponent comes from the rules and not from
	// the distance.
	this->opponent->_position = butterfly->_position;
	for (auto shadow : {ownShadow.get(), theirShadow.get()}) {
		shadow->_computeFrameDataCache();
		ASSERT_EQ(dynamic_cast<const Object *>(shadow)->getTeam(), 4U);
	}
	this->opponent->_computeFrameDataCache();
	butterfly->_actionBlock = 2;
	butterfly->_computeFrameDataCache();

	struct Case {
		const char *name;
		bool ownHit;
		bool ownerHit;
		bool hits[3];
		bool disabled[3];
	};
	// The shadow of its own side can be hit in all three states. A hit by the owner disables the
	// butterfly against the opponent alone, so both shadows stay within its reach.
	const Case cases[] = {
		{"fresh", false, false, {true, true, true}, {false, false, false}},
		{"it has hit", true, false, {false, true, false}, {false, false, false}},
		// A disabled butterfly hits nothing.
		{"its owner has hit", false, true, {false, true, true}, {true, false, false}},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		butterfly->_hasHit = c.ownHit;
		this->owner->_hasHit = c.ownerHit;
		for (size_t i = 0; i < 3; i++) {
			SCOPED_TRACE(i);
			EXPECT_EQ(butterfly->hits(*others[i]), c.hits[i]);
			// Asking must not use up the hit.
			EXPECT_EQ(butterfly->_hasHit, c.ownHit);
			EXPECT_EQ(butterfly->isDisabled(*others[i]), c.disabled[i]);
		}
	}

	// The sub-object limit rule stays.
	butterfly->_hasHit = false;
	// The limit belongs to the opponent, so it does not protect the shadow checked after it.
	this->opponent->_limit[0] = 100;
	EXPECT_FALSE(butterfly->hits(*this->opponent));
	EXPECT_TRUE(butterfly->hits(*ownShadow));
}

TEST_F(ButterflyTest, AHitCountsForTheOwnerWithoutFreezing)
{
	auto butterfly = this->happy(0);
	auto frame = TestUtils::butterflyFrame(5);

	frame.hitPlayerHitStop = 9;
	// The butterfly must end at 0 although 7 was still running and the frame carries 9.
	butterfly->_hitStop = 7;
	butterfly->hit(*this->opponent, &frame);
	EXPECT_TRUE(butterfly->_hasHit);
	EXPECT_TRUE(this->owner->_hasHit);
	EXPECT_EQ(butterfly->_hitStop, 0);
}

TEST_F(ButterflyTest, ConstructionPlacesItAboveTheOwner)
{
	auto butterfly = this->happy(5);
	auto twin = this->weird(*butterfly);

	EXPECT_EQ(butterfly->_position, (Vector2f{200, 160}));
	EXPECT_EQ(butterfly->_team, 0U);
	EXPECT_EQ(butterfly->_ctr, 1);
	EXPECT_EQ(butterfly->_maxAlpha, 0);
	EXPECT_EQ(butterfly->_blend, 1);
	EXPECT_EQ(butterfly->getClassId(), 2U);
	// The id is 1000 + k.
	EXPECT_EQ(butterfly->getId(), 1005U);
	EXPECT_EQ(butterfly->getTwin(), nullptr);
	EXPECT_EQ(twin->getTwin(), butterfly.get());

	// The third argument is the side, and true gives team 1.
	ButterflyProbe right(this->opponent, this->owner, true, nullptr, TestUtils::butterflyBlocks(), 1001);

	EXPECT_EQ(right._team, 1U);
	EXPECT_TRUE(right.getOwner());
	EXPECT_EQ(right._position, (this->opponent->_position + Vector2f{0, 160}));
}
