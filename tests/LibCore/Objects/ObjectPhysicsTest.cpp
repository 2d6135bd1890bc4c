#include <cmath>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "PlatformFile.hpp"
#include "TestBattleManager.hpp"
#include "TestObject.hpp"

using Emberlattice::FrameData;
using Emberlattice::Vector2f;
using TestUtils::TestObject;
using TestUtils::framesOf;

namespace
{
	class ObjectPhysics : public TestUtils::BattleFixture {
	protected:
		TestObject object;

		/// Plays one endless frame with the given changes.
		template<typename F>
		void playFrame(F &&change)
		{
			auto frames = framesOf({1000});

			change(frames[0]);
			this->object.play(0, frames);
		}

		void addPlatform(float width, short hp, Vector2f position)
		{
			this->battle->_platforms.push_back(TestUtils::makePlatform(this->context.dir, width, hp, 60, position));
		}
	};
}

TEST_F(ObjectPhysics, ResetSpeedFramesRestartFromTheirOwnSpeed)
{
	for (bool reset : {false, true}) {
		this->object._position = {500, 300};
		this->object._speed = {1, 1};
		this->playFrame([reset](FrameData &f) {
			f.speed = {3, 2};
			f.dFlag.resetSpeed = reset;
			f.dFlag.airborne = true;
		});

		std::vector<Vector2f> positions;

		for (int i = 0; i < 3; i++) {
			this->object.tick();
			positions.push_back(this->object._position);
		}
		// Facing left: speed x is turned by the facing sign.
		if (reset)
			EXPECT_EQ(positions, (std::vector<Vector2f>{{497, 302}, {494, 304}, {491, 306}}));
		else
			EXPECT_EQ(positions, (std::vector<Vector2f>{{498, 303}, {493, 308}, {485, 315}}));
	}
}

TEST_F(ObjectPhysics, RotationStepsAndWrapsInBothFacings)
{
	for (float dir : {1.f, -1.f}) {
		this->object.face(dir > 0);
		this->playFrame([](FrameData &f) { f.rotation = 0.1f; });

		// The rotation is reduced in double precision, keeping the sign of the sum.
		float expected = 0;
		bool wrapped = false;

		for (int i = 0; i < 70; i++) {
			float sum = 0.1f * dir + expected;

			expected = static_cast<float>(std::fmod(static_cast<double>(sum), 6.283185307179586));
			wrapped |= expected != sum;
			this->object.tick();
			ASSERT_EQ(this->object._rotation, expected) << dir << " tick " << i;
			ASSERT_LT(std::abs(this->object._rotation), 6.2831855f);
			ASSERT_EQ(std::signbit(this->object._rotation), dir < 0) << i;
		}
		EXPECT_TRUE(wrapped);
		EXPECT_LT(std::abs(this->object._rotation), 1.f);
	}
}

TEST_F(ObjectPhysics, ResetRotationFramesHoldTheBaseRotation)
{
	this->object._baseRotation = 0.5f;
	this->object._rotation = 2;
	this->object.face(false);
	this->playFrame([](FrameData &f) {
		f.rotation = 0.25f;
		f.dFlag.resetRotation = true;
	});
	for (int i = 0; i < 3; i++) {
		this->object.tick();
		// Base times the facing, plus one step.
		EXPECT_EQ(this->object._rotation, -0.75f);
	}
}

TEST_F(ObjectPhysics, DragAndGravity)
{
	struct Case {
		std::string name;
		bool airborne;
		float y;
		Vector2f speed;
		bool right;
		Vector2f expected;
	};
	std::vector<Case> cases = {
		// On the floor (y stays at or below 0): x drags, y neither drags nor falls, gravity x by the facing.
		{"grounded left", false, 0, {8, -4}, false, {3, -4}},
		{"grounded right", false, 0, {8, -4}, true, {5, -4}},
		// In the air on a ground frame: x drags, y falls.
		{"air ground frame", false, 300, {8, 4}, true, {5, 3}},
		// In the air on an airborne frame: both drag, y falls.
		{"airborne", true, 300, {8, 4}, false, {1, 2}},
		{"airborne right", true, 300, {8, 4}, true, {3, 2}},
	};

	for (auto &c : cases) {
		this->object._position = {500, c.y};
		this->object._speed = c.speed;
		this->object._groundDrag = 0.5f;
		this->object._airDrag = {0.25f, 0.75f};
		this->object._baseGravity = {1, -1};
		this->object.face(c.right);
		this->playFrame([&c](FrameData &f) { f.dFlag.airborne = c.airborne; });
		this->object.tick();
		EXPECT_EQ(this->object._speed, c.expected) << c.name << ": " << this->object._speed.x << ", " << this->object._speed.y;
		// The move used the speed from before drag and gravity.
		EXPECT_EQ(this->object._position, (Vector2f{500 + c.speed.x, c.y + c.speed.y})) << c.name;
	}
}

TEST_F(ObjectPhysics, LandingOnPlatforms)
{
	struct Case {
		std::string name;
		Vector2f start;
		float speedY;
		bool destroyed;
		float landed;
	};
	// A platform 100 wide whose top is at y 100, centred on x 500.
	std::vector<Case> cases = {
		{"falling onto it", {500, 105}, -10, false, 100},
		{"rising through it", {500, 95}, 10, false, 105},
		{"on its right edge", {550, 105}, -10, false, 100},
		{"on its left edge", {450, 105}, -10, false, 100},
		{"past its edge", {550.5f, 105}, -10, false, 95},
		{"from exactly its top", {500, 100}, -10, false, 100},
		{"destroyed", {500, 105}, -10, true, 95},
	};

	for (auto &c : cases) {
		this->battle->_platforms.clear();
		this->addPlatform(100, c.destroyed ? 0 : 10, {500, 100});
		this->object._position = c.start;
		this->object._speed = {0, c.speedY};
		this->playFrame([](FrameData &) {});
		this->object.tick();
		EXPECT_EQ(this->object._position.y, c.landed) << c.name;
	}

	// Outside a match there is no platform to land on.
	Emberlattice::game->battleMgr.reset();
	this->object._position = {500, 105};
	this->object._speed = {0, -10};
	this->object.tick();
	EXPECT_EQ(this->object._position.y, 95);
	EXPECT_FALSE(this->object._isGrounded());
}

TEST_F(ObjectPhysics, TheFirstListedPlatformWins)
{
	for (bool lowFirst : {true, false}) {
		this->battle->_platforms.clear();
		this->addPlatform(100, 10, {500, lowFirst ? 100.f : 102.f});
		this->addPlatform(100, 10, {500, lowFirst ? 102.f : 100.f});
		this->object._position = {500, 110};
		this->object._speed = {0, -20};
		this->playFrame([](FrameData &) {});
		this->object.tick();
		EXPECT_EQ(this->object._position.y, lowFirst ? 100 : 102);
	}
}

TEST_F(ObjectPhysics, StandingOnAPlatform)
{
	this->addPlatform(100, 10, {500, 100});
	this->addPlatform(40, 0, {200, 50});
	this->object._baseGravity = {0, -1};
	this->object._position = {520, 100};
	this->playFrame([](FrameData &) {});

	struct Case { Vector2f position; float speedY; bool standing; };
	for (auto c : std::vector<Case>{
		{{520, 100}, 0, true},
		{{520, 100}, -3, true},
		{{520, 100}, 0.5f, false},
		{{520, 100.0001f}, 0, false},
		{{551, 100}, 0, false},
		// On a destroyed platform.
		{{200, 50}, 0, false},
	}) {
		this->object._position = c.position;
		this->object._speed = {0, c.speedY};
		EXPECT_EQ(this->object._isOnPlatform(), c.standing) << c.position.x << " " << c.position.y << " " << c.speedY;
		EXPECT_EQ(this->object._isGrounded(), c.standing);
	}
	this->object._position = {0, 0};
	EXPECT_TRUE(this->object._isGrounded());
	this->object._position = {0, -20};
	EXPECT_TRUE(this->object._isGrounded());

	// Standing, gravity does not pull it off: it stays on the platform tick after tick.
	this->object._position = {520, 100};
	this->object._speed = {0, 0};
	for (int i = 0; i < 5; i++)
		this->object.tick();
	EXPECT_EQ(this->object._position.y, 100);
	EXPECT_EQ(this->object._speed.y, 0);
}
