/*
 * Follows a platform through its life: intact in action 0, breaking in 1, broken in 2 and
 * reappearing in 3. A hit that takes the last hit points starts action 1 and sets the death timer
 * to the cooldown; ticks count it down, and once it has run out the hit points return with action
 * 3, whose end leads back to action 0. The fixture writes the frame file, builds platforms from
 * it, hits them and records their state tick by tick. TestPlatform opens up the protected fields
 * for these checks.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/AssertionText.hpp"
#include "PlatformFile.hpp"
#include "TestBattleManager.hpp"
#include "TestObject.hpp"

using Emberlattice::FrameData;
using Emberlattice::Platform;
using Emberlattice::Vector2f;

namespace
{
	class TestPlatform : public Platform {
	public:
		using Platform::Platform;
		using Platform::_hp;
		using Platform::_baseHp;
		using Platform::_action;
		using Platform::_animation;
		using Platform::_team;
		using Platform::_cooldown;
		using Platform::_deathTimer;
		using Platform::_width;
		using Platform::_position;

		void tick()
		{
			// The flag is cleared before update() so that the update reads the live frame, and the
			// cache is rebuilt afterwards for the frame the tick ended on.
			this->fdCacheValid = false;
			this->update();
			this->_computeFrameDataCache();
		}
	};

	class PlatformLife : public TestUtils::BattleFixture {
	protected:
		TestUtils::TestObject attacker;
		FrameData attack;

		/// A platform whose actions 0 to 3 last 1, 2, 1 and 3 frames of one tick.
		std::unique_ptr<TestPlatform> make(short hp, unsigned cooldown)
		{
			auto path = TestUtils::writePlatformFile(this->context.dir, {{0, {1}}, {1, {1, 1}}, {2, {1}}, {3, {1, 1, 1}}});

			return std::make_unique<TestPlatform>(path, 120, hp, cooldown, Vector2f{500, 200});
		}

		void hit(TestPlatform &platform, unsigned damage)
		{
			// One frame serves all hits of a test; only its damage is changed before each hit.
			this->attack.damage = damage;
			platform.getHit(this->attacker, &this->attack);
		}

		/// (action, hit points, death timer) after each of n ticks.
		std::vector<std::vector<unsigned>> run(TestPlatform &platform, unsigned n)
		{
			std::vector<std::vector<unsigned>> states;

			for (unsigned i = 0; i < n; i++) {
				platform.tick();
				states.push_back({platform._action, platform._hp, platform._deathTimer});
			}
			return states;
		}
	};
}

TEST_F(PlatformLife, ConstructionAndFixedTraits)
{
	auto platform = this->make(-1, 30);

	// Signed hit points are stored unsigned.
	EXPECT_EQ(platform->_hp, 65535);
	EXPECT_EQ(platform->_baseHp, 65535);
	EXPECT_EQ(platform->_team, 2U);
	EXPECT_EQ(platform->getLayer(), -51);
	EXPECT_EQ(platform->getClassId(), 0U);
	EXPECT_EQ(platform->getWidth(), 120);
	EXPECT_EQ(platform->getPosition(), (Vector2f{500, 200}));
	EXPECT_EQ(platform->_deathTimer, 0U);
	EXPECT_EQ(platform->_action, 0);
	EXPECT_FALSE(platform->isDestructed());
	// A platform built with 0 hit points counts as destroyed from the start, without having been
	// hit.
	EXPECT_TRUE(this->make(0, 30)->isDestructed());

	// touch changes nothing of the state.
	platform->_computeFrameDataCache();

	// The saved images stand for the state, so a change to any saved field would show, not just to
	// those checked above.
	std::vector<char> before(platform->getBufferSize());
	std::vector<char> after(platform->getBufferSize());

	platform->copyToBuffer(before.data());
	platform->touch(this->attacker);
	platform->copyToBuffer(after.data());
	EXPECT_EQ(before, after);
}

TEST_F(PlatformLife, Damage)
{
	// Columns after the damage are the state expected right after the hit, before any tick. Plain
	// 16-bit subtraction would turn 10 - 15 into 65531; the platform has to stop at 0 to count as
	// destroyed.
	struct Case { unsigned damage; unsigned hp; unsigned action; unsigned timer; };
	for (auto c : std::vector<Case>{
		{3, 7, 0, 0},
		{10, 0, 1, 30},
		// More than is left: 0, not wrapped.
		{15, 0, 1, 30},
	}) {
		auto platform = this->make(10, 30);

		this->hit(*platform, c.damage);
		EXPECT_EQ(platform->_hp, c.hp) << c.damage;
		EXPECT_EQ(platform->_action, c.action) << c.damage;
		EXPECT_EQ(platform->_deathTimer, c.timer) << c.damage;
		EXPECT_EQ(platform->isDestructed(), c.hp == 0) << c.damage;
	}
}

TEST_F(PlatformLife, BreakingAndComingBack)
{
	// The timer shows 0 for one tick before anything happens: a cooldown of 5 reaches 0 in the
	// fifth tick, and the sixth brings action 3. The cooldown therefore includes the two ticks of
	// breaking.
	auto platform = this->make(10, 5);

	this->hit(*platform, 10);
	// Broken in tick T: breaking for two ticks, broken, hit points back in tick T + 6 with action 3,
	// which ends after three ticks with the hit points restored again.
	EXPECT_EQ(this->run(*platform, 10), (std::vector<std::vector<unsigned>>{
		{1, 0, 4}, {2, 0, 3}, {2, 0, 2}, {2, 0, 1}, {2, 0, 0}, {3, 10, 0}, {3, 10, 0}, {3, 10, 0}, {0, 10, 0}, {0, 10, 0}
	}));
}

TEST_F(PlatformLife, CooldownZeroComesBackAtOnce)
{
	auto platform = this->make(10, 0);

	// The hit sets the timer to 0, so the very next tick starts action 3 on its first frame,
	// without playing the rest of action 1.
	this->hit(*platform, 12);
	EXPECT_EQ(this->run(*platform, 1), (std::vector<std::vector<unsigned>>{{3, 10, 0}}));
	EXPECT_EQ(platform->_animation, 0);
}

TEST_F(PlatformLife, HitsWhileBrokenRestartTheTimerOnly)
{
	for (unsigned action : {1U, 2U}) {
		auto platform = this->make(10, 5);

		this->hit(*platform, 10);
		// At least one tick has to pass, as action 1 is already running after the hit and the
		// timer would still be at its full 5, hiding a restart.
		do
			platform->tick();
		while (platform->_action != action);
		ASSERT_LT(platform->_deathTimer, 5U);

		// In action 1 this is frame 1 after one tick, so restarting the breaking animation would
		// show as a return to frame 0.
		auto animation = platform->_animation;

		this->hit(*platform, 1);
		EXPECT_EQ(platform->_deathTimer, 5U) << action;
		EXPECT_EQ(platform->_action, action);
		EXPECT_EQ(platform->_animation, animation);
	}

	// Broken again while reappearing: the countdown starts, the animation goes on, and its end
	// brings the hit points back and the platform to action 0.
	auto platform = this->make(10, 2);

	this->hit(*platform, 10);
	while (platform->_action != 3)
		platform->tick();
	// The hit points came back to 10 as action 3 began, so this hit can break the platform a
	// second time.
	this->hit(*platform, 10);
	EXPECT_EQ(platform->_action, 3);
	EXPECT_EQ(platform->_deathTimer, 2U);
	EXPECT_EQ(this->run(*platform, 3), (std::vector<std::vector<unsigned>>{{3, 0, 1}, {3, 0, 0}, {0, 10, 0}}));
}

TEST_F(PlatformLife, EveryActionMustBeThere)
{
	// Takes away one action at a time and expects the constructor to fail with exactly that
	// number, so none of the four is optional.
	for (unsigned missing = 0; missing < 4; missing++) {
		std::map<unsigned, std::vector<unsigned>> actions = {{0, {1}}, {1, {1}}, {2, {1}}, {3, {1}}};

		actions.erase(missing);

		auto path = TestUtils::writePlatformFile(this->context.dir, actions);
		auto text = TestUtils::thrownText([&] { Platform(path, 100, 5, 10, {0, 0}); });

		EXPECT_NE(text.find("Debug Assertion this->_moves.find(action) != this->_moves.end() failed in "), std::string::npos) << text;
		EXPECT_TRUE(TestUtils::endsWith(text, ": Invalid action: Action " + std::to_string(missing) + " was not found.")) << text;
	}
	// Only the first missing one is named.
	auto path = TestUtils::writePlatformFile(this->context.dir, {{0, {1}}, {3, {1}}});

	// Actions 1 and 2 are both absent; the failure at 1 ends the construction before 2 is
	// reported.
	EXPECT_TRUE(TestUtils::endsWith(TestUtils::thrownText([&] { Platform(path, 100, 5, 10, {0, 0}); }), "Action 1 was not found."));
}
