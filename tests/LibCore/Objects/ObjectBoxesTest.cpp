/*
 * Checks how an object's boxes are placed in the world and what follows from their overlap: hits,
 * refusals and pushes. A box starts in frame coordinates, is mirrored by facing, turned by
 * rotation and moved by position, whose y axis points the opposite way to that of the boxes. Hits
 * then depend on flags, teams and touching rectangles, while collisions use whole-number edges and
 * need a real overlap. The setUp helper plays a frame and builds the frame cache that these checks
 * read, so later edits go straight into the cache or the object's fields.
 */
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Objects/Rectangle.hpp"
#include "TestBattleManager.hpp"
#include "TestObject.hpp"

using Emberlattice::Box;
using Emberlattice::FrameData;
using Emberlattice::Rectangle;
using Emberlattice::Vector2f;
using TestUtils::TestObject;
using TestUtils::framesOf;

namespace
{
	// Corners run top left, bottom left, bottom right, top right, the order in which the placed
	// boxes below are also expected. Comparisons and edge order depend on it.
	Rectangle square(float left, float top, float size)
	{
		return {{left, top}, {left, top + size}, {left + size, top + size}, {left + size, top}};
	}

	void expectNear(const Vector2f &actual, const Vector2f &expected, const std::string &what)
	{
		EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
		EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
	}

	/// An object facing right at the position, playing one frame changed by the function.
	void setUp(TestObject &object, Vector2f position, const std::function<void (FrameData &)> &change)
	{
		// The frame must be changed before play receives it, and the cache computed last, since
		// the hit and collision tests work from the cached frame.
		auto frames = framesOf({1});

		change(frames[0]);
		object.face(true);
		object._position = position;
		object.play(0, frames);
		object._computeFrameDataCache();
	}

	class RefusingObject : public TestObject {
	public:
		// Refuses whatever object it is asked about, so a hit that would otherwise land shows that
		// the attacker's own answer counts.
		bool isDisabled(const IObject &) const override { return true; }
	};
}

TEST(ObjectBoxes, FacingMirrorsAboutTheVerticalAxis)
{
	TestObject object;
	Box box{{10, 5}, {20, 8}};

	object.face(true);
	EXPECT_EQ(object._applyModifiers(box), box);
	object.face(false);
	// Mirroring moves the left edge to -(left + width): -(10 + 20) = -30. The size stays positive
	// and y is untouched.
	EXPECT_EQ(object._applyModifiers(box), (Box{{-30, 5}, {20, 8}}));

	object._position = {100, 50};
	// The position's y is subtracted: 5 - 50 = -45 for the top and -45 + 8 = -37 for the bottom,
	// while x is added: -30 + 100 = 70.
	EXPECT_EQ(object._getModifiedBoxes(FrameData{}, {box}), (std::vector<Rectangle>{
		{{70, -45}, {70, -37}, {90, -37}, {90, -45}}
	}));
}

TEST(ObjectBoxes, RotatedBoxesTurnAboutTwoCentresWithAnOddHeight)
{
	TestObject object;
	FrameData frame;
	Box box{{-2, -4}, {4, 8}};

	object.face(true);
	object._position = {100, 20};
	object._rotation = 3.14159265f;
	struct Case { unsigned height; Vector2f pt1, pt2, pt3, pt4; };
	// Half a turn about (0, -5) for pt1 and pt3; pt2 and pt4 turn about (0, -5.5) when the height is odd.
	for (auto c : std::vector<Case>{
		{10, {2, -6}, {2, -14}, {-2, -14}, {-2, -6}},
		{11, {2, -6}, {2, -15}, {-2, -14}, {-2, -7}},
	}) {
		// The height alone decides the centres. With 10 both lie at y -5; with 11 the whole-number
		// half is still 5 but the exact half is 5.5, so pt2 goes from (-2, 4) to y -11 - 4 = -15
		// rather than -14.
		frame.size = {30, c.height};

		auto placed = object._getModifiedBoxes(frame, {box});

		ASSERT_EQ(placed.size(), 1U);
		// The expected corners are relative to the object, so its position is added here with y
		// negated: (100, 20) becomes (100, -20).
		expectNear(placed[0].pt1, c.pt1 + Vector2f{100, -20}, "pt1 of " + std::to_string(c.height));
		expectNear(placed[0].pt2, c.pt2 + Vector2f{100, -20}, "pt2 of " + std::to_string(c.height));
		expectNear(placed[0].pt3, c.pt3 + Vector2f{100, -20}, "pt3 of " + std::to_string(c.height));
		expectNear(placed[0].pt4, c.pt4 + Vector2f{100, -20}, "pt4 of " + std::to_string(c.height));
	}

	// A quarter turn, facing left with an offset: the centre x is the offset times the facing.
	object.face(false);
	object._rotation = 1.57079633f;
	frame.size = {30, 10};
	frame.offset = {6, 0};

	auto placed = object._getModifiedBoxes(frame, {Box{{0, 0}, {2, 2}}});

	// Mirrored to (-2, 0, 2, 2), turned clockwise about (-6, -5): (x, y) -> (-(y + 5) - 6, (x + 6) - 5).
	expectNear(placed[0].pt1, Vector2f{-11 + 100, -1 - 20}, "quarter pt1");
	expectNear(placed[0].pt3, Vector2f{-13 + 100, 1 - 20}, "quarter pt3");
}

TEST(ObjectBoxes, SegmentCrossing)
{
	struct Case { std::string name; Vector2f a1, a2, b1, b2; bool crosses; };
	// End points belong to a segment, so meeting at one counts as crossing. Parallel segments do
	// not cross even when they lie on top of each other, and neither does a segment of zero
	// length.
	std::vector<Case> cases = {
		{"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
		{"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false},
		{"collinear overlapping", {0, 0}, {10, 0}, {5, 0}, {15, 0}, false},
		{"meeting at end points", {0, 0}, {10, 0}, {10, 0}, {10, 10}, true},
		{"end point on the other's middle", {0, 0}, {10, 0}, {5, 0}, {5, 5}, true},
		{"short of the other", {0, 0}, {10, 0}, {5, 1}, {5, 5}, false},
		{"vertical first segment", {5, -5}, {5, 5}, {0, 0}, {10, 0}, true},
		{"vertical first segment, beyond its end", {5, 1}, {5, 5}, {0, 0}, {10, 0}, false},
		{"a point", {5, 0}, {5, 0}, {0, 0}, {10, 0}, false},
	};

	for (auto &c : cases) {
		EXPECT_EQ(Rectangle::intersect(c.a1, c.a2, c.b1, c.b2), c.crosses) << c.name;
		// The answer must not depend on which segment comes first, which matters for the vertical
		// cases, where a slope cannot be computed.
		EXPECT_EQ(Rectangle::intersect(c.b1, c.b2, c.a1, c.a2), c.crosses) << c.name << ", swapped";
	}
}

TEST(ObjectBoxes, RectanglesCrossContainAndMeet)
{
	auto outer = square(0, 0, 10);
	auto inner = square(2, 2, 4);
	auto across = square(8, 2, 4);

	// Containment without any crossing edge.
	EXPECT_FALSE(inner.intersect(outer));
	EXPECT_TRUE(inner.isIn(outer));
	EXPECT_FALSE(outer.isIn(inner));
	// Containment is strict: a shared edge is not inside.
	EXPECT_FALSE(square(0, 2, 4).isIn(outer));

	EXPECT_TRUE(across.intersect(outer));
	EXPECT_FALSE(across.isIn(outer));

	// The other's edges in order: left (none), bottom (none), right x = 10 at y 2 and 6, top (none).
	auto points = across.getIntersectionPoints(outer);

	// Edges without a crossing add no entry, so the list holds one group instead of four.
	ASSERT_EQ(points.size(), 1U);
	ASSERT_EQ(points[0].size(), 2U);
	// Within a group the points come in the order of the caller's own edges: its bottom edge at y
	// 6 precedes its top edge at y 2.
	EXPECT_EQ(points[0][0], (Vector2f{10, 6}));
	EXPECT_EQ(points[0][1], (Vector2f{10, 2}));
	EXPECT_TRUE(inner.getIntersectionPoints(outer).empty());
}

TEST(ObjectBoxes, FlagRules)
{
	struct Case {
		std::string name;
		std::function<void (FrameData &attack, FrameData &victim)> flags;
		bool hits;
	};
	// The letters group cases by the rule they exercise. Most rules come with a counterpart that
	// differs in one respect and lands, so a rule that refuses too much fails as well as one that
	// refuses too little.
	std::vector<Case> cases = {
		{"no flags", [](auto &, auto &) {}, true},
		{"a: invulnerable", [](auto &, auto &v) { v.dFlag.invulnerable = true; }, false},
		{"a: a grab passes invulnerability", [](auto &a, auto &v) { v.dFlag.invulnerable = true; a.oFlag.grab = true; }, true},
		{"a: a projectile passes invulnerability", [](auto &a, auto &v) { v.dFlag.invulnerable = true; a.dFlag.projectile = true; }, true},
		{"b: projectile invulnerable", [](auto &a, auto &v) { v.dFlag.projectileInvul = true; a.dFlag.projectile = true; }, false},
		{"b: projectile invulnerable against a strike", [](auto &, auto &v) { v.dFlag.projectileInvul = true; }, true},
		{"c: grab invulnerable", [](auto &a, auto &v) { v.dFlag.grabInvulnerable = true; a.oFlag.grab = true; }, false},
		{"c: grab invulnerable against a strike", [](auto &, auto &v) { v.dFlag.grabInvulnerable = true; }, true},
		{"c: a ground grab on an airborne target", [](auto &a, auto &v) { v.dFlag.airborne = true; a.oFlag.grab = true; }, false},
		{"c: an air grab on a grounded target", [](auto &a, auto &) { a.dFlag.airborne = true; a.oFlag.grab = true; }, false},
		{"c: an air grab on an airborne target", [](auto &a, auto &v) { v.dFlag.airborne = true; a.dFlag.airborne = true; a.oFlag.grab = true; }, true},
		{"d: spirit", [](auto &a, auto &v) { v.dFlag.spiritInvul = true; a.oFlag.spiritElement = true; }, false},
		{"e: void", [](auto &a, auto &v) { v.dFlag.voidInvul = true; a.oFlag.voidElement = true; }, false},
		{"f: matter", [](auto &a, auto &v) { v.dFlag.matterInvul = true; a.oFlag.matterElement = true; }, false},
		{"d-f: another element", [](auto &a, auto &v) { v.dFlag.spiritInvul = true; v.dFlag.matterInvul = true; a.oFlag.voidElement = true; }, true},
		{"g: neutral attack, no element", [](auto &, auto &v) { v.dFlag.neutralInvul = true; }, false},
		{"g: neutral attack, every element", [](auto &a, auto &v) {
			v.dFlag.neutralInvul = true;
			a.oFlag.voidElement = a.oFlag.spiritElement = a.oFlag.matterElement = true;
		}, false},
		{"g: one element", [](auto &a, auto &v) { v.dFlag.neutralInvul = true; a.oFlag.matterElement = true; }, true},
		{"g: two elements", [](auto &a, auto &v) { v.dFlag.neutralInvul = true; a.oFlag.voidElement = a.oFlag.spiritElement = true; }, true},
	};

	for (auto &c : cases) {
		TestObject attacker;
		TestObject victim;
		FrameData attack;
		FrameData target;

		// Both boxes end up spanning x 100 to 120 at the same height, so the outcome rests on the
		// flags alone.
		attack.hitBoxes = {Box{{0, -20}, {20, 20}}};
		target.hurtBoxes = {Box{{-10, -20}, {20, 20}}};
		c.flags(attack, target);
		setUp(attacker, {100, 0}, [&](FrameData &f) { f = attack; });
		setUp(victim, {110, 0}, [&](FrameData &f) { f = target; });
		// Without a different team the hit would be refused before the flags could matter.
		victim._team = 1;
		EXPECT_EQ(attacker.hits(victim), c.hits) << c.name;
	}
}

TEST(ObjectBoxes, HitTestRefusals)
{
	struct Case { std::string name; std::function<void (TestObject &a, TestObject &v)> change; bool hits; };
	// With the victim at 130 its hurt box starts at 120, exactly where the hit box ends, and that
	// still hits; at 130.5 there is a gap of half a unit. Collision boxes are stricter and ignore
	// a shared edge.
	std::vector<Case> cases = {
		{"reaching", [](auto &, auto &) {}, true},
		{"touching along an edge", [](auto &, auto &v) { v._position.x = 130; }, true},
		{"apart", [](auto &, auto &v) { v._position.x = 130.5f; }, false},
		{"already hit", [](auto &a, auto &) { a._hasHit = true; }, false},
		{"same team", [](auto &, auto &v) { v._team = 0; }, false},
		{"no hit box", [](auto &a, auto &) { a._fdCache.hitBoxes.clear(); }, false},
		{"no hurt box", [](auto &, auto &v) { v._fdCache.hurtBoxes.clear(); }, false},
	};

	for (auto &c : cases) {
		TestObject attacker;
		TestObject victim;

		setUp(attacker, {100, 0}, [](FrameData &f) { f.hitBoxes = {Box{{0, -20}, {20, 20}}}; });
		setUp(victim, {110, 0}, [](FrameData &f) { f.hurtBoxes = {Box{{-10, -20}, {20, 20}}}; });
		victim._team = 1;
		// Applied after setUp, because some cases empty the cached boxes directly and computing
		// the cache again could bring them back.
		c.change(attacker, victim);
		EXPECT_EQ(attacker.hits(victim), c.hits) << c.name;
	}

	RefusingObject refusing;
	TestObject victim;

	setUp(refusing, {100, 0}, [](FrameData &f) { f.hitBoxes = {Box{{0, -20}, {20, 20}}}; });
	setUp(victim, {110, 0}, [](FrameData &f) { f.hurtBoxes = {Box{{-10, -20}, {20, 20}}}; });
	victim._team = 1;
	EXPECT_FALSE(refusing.hits(victim));
}

TEST(ObjectBoxes, RotatedHitsUseCrossingAndContainment)
{
	TestObject attacker;
	TestObject victim;

	// A large hit box turned a little, and a small hurt box wholly inside it: no edges cross.
	setUp(attacker, {100, 0}, [](FrameData &f) { f.hitBoxes = {Box{{-50, -100}, {100, 100}}}; });
	setUp(victim, {100, 0}, [](FrameData &f) { f.hurtBoxes = {Box{{-5, -55}, {10, 10}}}; });
	attacker._rotation = 0.1f;
	victim._team = 1;
	// Guards the setup: if any edges crossed, the hit below would no longer prove that containment
	// is tested by itself.
	ASSERT_FALSE(victim._getModifiedHurtBoxes()[0].intersect(attacker._getModifiedHitBoxes()[0]));
	EXPECT_TRUE(attacker.hits(victim));
	// The other way round: the victim's hurt box holds the attacker's hit box.
	attacker._fdCache.hitBoxes = {Box{{-5, -55}, {10, 10}}};
	// Only the cached boxes are exchanged, so the cache must not be recomputed between here and
	// the hit test.
	victim._fdCache.hurtBoxes = {Box{{-50, -100}, {100, 100}}};
	EXPECT_TRUE(attacker.hits(victim));
	// Far apart, rotated: no crossing, no containment.
	victim._position.x = 400;
	EXPECT_FALSE(attacker.hits(victim));
}

TEST(ObjectBoxes, CollisionBoxesAndPushes)
{
	struct Case {
		std::string name;
		float x1, x2;
		// Signed on purpose: read as unsigned, -1 would be 255 and would win the tie against 0.
		int8_t priority1, priority2;
		bool collides;
		float after1, after2;
	};
	// Boxes 20 wide starting 10 left of each object.
	std::vector<Case> cases = {
		{"touching", 100, 120, 0, 0, false, 100, 120},
		{"overlapping by 6, this one left", 100, 114, 0, 0, true, 97, 117},
		{"overlapping by 6, this one right", 114, 100, 0, 0, true, 117, 97},
		{"same x, a tie goes left", 100, 100, 0, 0, true, 90, 110},
		{"same x, higher priority goes right", 100, 100, 1, 0, true, 110, 90},
		{"same x, signed priorities", 100, 100, -1, 0, true, 90, 110},
	};

	for (auto &c : cases) {
		TestObject a;
		TestObject b;

		setUp(a, {c.x1, 0}, [](FrameData &f) { f.collisionBox = new Box{{-10, -20}, {20, 20}}; });
		setUp(b, {c.x2, 0}, [](FrameData &f) { f.collisionBox = new Box{{-10, -20}, {20, 20}}; });
		a._cornerPriority = c.priority1;
		b._cornerPriority = c.priority2;
		EXPECT_EQ(a.collides(b), c.collides) << c.name;
		// Asked from both sides before the push, since collide changes both positions.
		EXPECT_EQ(b.collides(a), c.collides) << c.name;
		if (c.collides)
			a.collide(b);
		EXPECT_EQ(a._position.x, c.after1) << c.name;
		EXPECT_EQ(b._position.x, c.after2) << c.name;
		// The push is horizontal only.
		EXPECT_EQ(a._position.y, 0) << c.name;
	}
}

TEST(ObjectBoxes, CollisionEdgesTruncateTowardZero)
{
	struct Case { float x; int boxLeft; float otherLeft; bool collides; };
	// With the other box ending at -1, a start of -1.5 left as it is, or rounded down to -2, would
	// count as an overlap; cut to -1 it only touches.
	std::vector<Case> cases = {
		// 1 + 0.5 starts at 1: a box ending at 1 only touches it.
		{0.5f, 1, -9, false},
		// ...while one ending at 2 overlaps.
		{0.5f, 1, -8, true},
		// 0 - 1.5 starts at -1, not -2.
		{-1.5f, 0, -11, false},
		{-1.5f, 0, -10.5f, true},
	};

	for (auto &c : cases) {
		TestObject a;
		TestObject b;

		setUp(a, {c.x, 0}, [&](FrameData &f) { f.collisionBox = new Box{{c.boxLeft, 0}, {10, 10}}; });
		setUp(b, {c.otherLeft, 0}, [](FrameData &f) { f.collisionBox = new Box{{0, 0}, {10, 10}}; });
		EXPECT_EQ(a.collides(b), c.collides) << c.x << " " << c.otherLeft;
	}

	TestObject a;
	TestObject b;

	setUp(a, {0, 0}, [](FrameData &f) { f.collisionBox = new Box{{0, 0}, {10, 10}}; });
	// This frame is given no collision box, and an object without one collides with nothing,
	// whichever side asks.
	setUp(b, {0, 0}, [](FrameData &) {});
	EXPECT_FALSE(a.collides(b));
	EXPECT_FALSE(b.collides(a));
}
