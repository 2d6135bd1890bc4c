/*
 * Checks a cloud that drifts left and, once off the screen's left side, comes back on the right
 * with a new look, facing, speed and height. Those come from the game's random generator, so the
 * tests queue exact draws: look, facing and speed at construction, and height as a fourth on
 * re-entry. Frame data files are written per test, and draw counts show when a cloud was sent
 * back.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "LibCore/Objects/Cloud.hpp"
#include "LibCore/AssertionText.hpp"
#include "DecorationFiles.hpp"
#include "TestBattleManager.hpp"

using namespace Emberlattice;
using TestUtils::Look;

namespace
{
	class CloudProbe : public Cloud {
	public:
		using Cloud::Cloud;
		using Cloud::_position;
		using Cloud::_speed;
		using Cloud::_action;
		using Cloud::_actionBlock;
		using Cloud::_animation;
		using Cloud::_animationCtr;
		using Cloud::_direction;
		using Cloud::_dir;
		using Cloud::_reload;
	};

	/// The smallest draw that random_distrib(0, range) turns into the scaled value.
	uint32_t drawFor(uint64_t scaled, uint64_t range)
	{
		// Rounds scaled * 0xFFFFFFFF / range up, the inverse of a scaling that rounds down. For
		// scaled 1 and range 1 that is 0xFFFFFFFF: any smaller draw still gives 0. The range must
		// not be 0.
		return static_cast<uint32_t>((scaled * 0xFFFFFFFFULL + range - 1) / range);
	}

	class CloudTest : public TestUtils::BattleFixture {
	protected:
		nlohmann::json entry(const std::string &path, float minSpeed = 1, float maxSpeed = 3, unsigned minY = 100, unsigned maxY = 200)
		{
			return {
				{"class", 1}, {"framedata", path}, {"x", 500.0}, {"y", 300.0}, {"team", 2},
				{"minSpeed", minSpeed}, {"maxSpeed", maxSpeed}, {"minY", minY}, {"maxY", maxY},
			};
		}

		/// A cloud whose three construction draws are the given ones.
		std::unique_ptr<CloudProbe> makeCloud(nlohmann::json entry, std::vector<uint32_t> draws)
		{
			// The draws have to be queued before the constructor runs, and the empty queue
			// afterwards proves it used them all.
			game->random.queue(draws);

			auto cloud = std::make_unique<CloudProbe>(entry);

			EXPECT_EQ(game->random.queued(), 0U);
			return cloud;
		}

		std::unique_ptr<CloudProbe> cloudWithLooks(const std::vector<Look> &looks, std::vector<uint32_t> draws = {0, 0, 0})
		{
			auto json = this->entry(TestUtils::writeLooks(this->context.dir, looks));

			return this->makeCloud(json, draws);
		}
	};
}

TEST_F(CloudTest, ReadsItsEntryAndDrawsThreeTimes)
{
	auto cloud = this->cloudWithLooks({{0}, {1}}, {0, 0, 0});

	// The height is the entry's 300, outside minY and maxY: those bounds apply on re-entry, not at
	// construction.
	EXPECT_EQ(cloud->_position, (Vector2f{500, 300}));
	EXPECT_EQ(cloud->getTeam(), 2U);
	EXPECT_EQ(cloud->getLayer(), -500);
	// Not the entry's "class", which is 1.
	EXPECT_EQ(cloud->getClassId(), 0U);
	EXPECT_EQ(game->random.draws(), 3U);
}

TEST_F(CloudTest, LastLookComesOnlyFromTheTwoTopScaledValues)
{
	for (unsigned looks : {1U, 2U, 3U}) {
		std::vector<Look> file;

		for (unsigned action = 0; action < looks; action++)
			file.push_back({action});

		auto cloud = this->cloudWithLooks(file);
		// The look is the scaled draw divided by 32. Two looks give the range 33: 0 to 31 pick
		// look 0, while 32 and 33 pick look 1, which makes the last look rare.
		uint64_t range = 32 * looks - 31;

		for (uint64_t scaled = 0; scaled <= range; scaled++) {
			unsigned expected = scaled >= 32 * looks - 32 ? looks - 1 : scaled / 32;
			uint32_t lowest = drawFor(scaled, range);
			// Both ends of the span of draws that share a scaled value are tried. The top value
			// has no successor to count back from, so its span ends at the largest draw.
			uint32_t highest = scaled == range ? 0xFFFFFFFF : drawFor(scaled + 1, range) - 1;

			for (uint32_t draw : {lowest, highest}) {
				game->random.queue({draw, 0, 0});
				cloud->_reload();
				EXPECT_EQ(cloud->_action, expected) << looks << " looks, draw " << draw;
			}
		}
		EXPECT_EQ(game->random.queued(), 0U);
	}
}

TEST_F(CloudTest, FacingAndSpeedDraws)
{
	struct Case {
		uint32_t facingDraw;
		uint32_t speedDraw;
		float minSpeed;
		float maxSpeed;
		bool direction;
		float speed;
	};
	// Facing flips at half the draw range. Speed is the minimum plus the draw's share of the span,
	// negated for either facing: 0x80000000 in 1 to 3 gives -2.
	const std::vector<Case> cases = {
		{0x7FFFFFFF, 0, 1, 3, false, -1},
		{0x80000000, 0, 1, 3, true, -1},
		{0xFFFFFFFF, 0x80000000, 1, 3, true, -2},
		// The draw converts to 2^32 as a float: the top of the range.
		{0, 0xFFFFFFFF, 1, 3, false, -3},
		{0, 0x12345678, 2, 2, false, -2},
		{0xFFFFFFFF, 0xFFFFFFFF, 2, 2, true, -2},
	};
	auto path = TestUtils::writeLooks(this->context.dir, {{0}});

	for (auto &c : cases) {
		auto cloud = this->makeCloud(this->entry(path, c.minSpeed, c.maxSpeed), {0, c.facingDraw, c.speedDraw});

		EXPECT_EQ(cloud->_direction, c.direction) << c.facingDraw;
		EXPECT_EQ(cloud->_dir, c.direction ? 1 : -1) << c.facingDraw;
		EXPECT_EQ(cloud->_speed.x, c.speed) << c.speedDraw;
		EXPECT_EQ(cloud->_speed.y, 0);
	}
}

TEST_F(CloudTest, DriftsUntilOffTheLeftThenReentersFromTheOldLook)
{
	// Look 1 is 300 wide with its centre 40 units right of the position; look 0 is narrower.
	auto cloud = this->cloudWithLooks({{0, 1, 120, -10}, {1, 1, 300, 40}}, {0xFFFFFFFF, 0xFFFFFFFF, 0});
	float y = cloud->_position.y;

	ASSERT_EQ(cloud->_action, 1);
	ASSERT_EQ(cloud->_dir, 1);
	ASSERT_EQ(cloud->_speed.x, -1);
	// Sent back in the update in which x + 40 + 300 drops below -100.
	cloud->_position.x = -438;
	// The limit is strict: -439 + 340 is -99 and -440 + 340 is exactly -100, so the cloud stays
	// through both updates.
	cloud->update();
	EXPECT_EQ(cloud->_position.x, -439);
	cloud->update();
	EXPECT_EQ(cloud->_position.x, -440);
	EXPECT_EQ(game->random.draws(), 3U);
	EXPECT_EQ(cloud->_position.y, y);

	// Look 0, facing left, speed 2, the top of [100, 200].
	game->random.queue({0, 0, 0x80000000, 0xFFFFFFFF});
	cloud->update();
	EXPECT_EQ(game->random.draws(), 7U);
	EXPECT_EQ(cloud->_action, 0);
	EXPECT_EQ(cloud->_dir, -1);
	EXPECT_EQ(cloud->_speed.x, -2);
	// The right edge uses the width and offset of look 1, which has just left, although look 0 is
	// already set.
	EXPECT_EQ(cloud->_position.x, 1200 + 300 - 40);
	EXPECT_EQ(cloud->_position.y, 200);

	// Leftward whatever the facing; look 0 facing left has its centre 10 right of the position,
	// so it is sent back once x + 10 + 120 drops below -100.
	cloud->update();
	EXPECT_EQ(cloud->_position.x, 1458);
	cloud->_position.x = -228;
	// Queued one update early; the draw count staying at 7 shows that the first update leaves them
	// alone.
	game->random.queue({0, 0xFFFFFFFF, 0, 0});
	cloud->update();
	EXPECT_EQ(cloud->_position.x, -230);
	EXPECT_EQ(game->random.draws(), 7U);
	cloud->update();
	EXPECT_EQ(game->random.draws(), 11U);
	// Look 0 was facing left, so its offset of -10 counts as +10 here.
	EXPECT_EQ(cloud->_position.x, 1200 + 120 - 10);
	EXPECT_EQ(cloud->_position.y, 100);
	EXPECT_EQ(cloud->_dir, 1);
	EXPECT_EQ(cloud->_speed.x, -1);
}

TEST_F(CloudTest, HeightDrawsStayWithinTheBounds)
{
	auto path = TestUtils::writeLooks(this->context.dir, {{0, 1, 300, 0}});
	auto cloud = this->makeCloud(this->entry(path, 5, 5, 40, 60), {0, 0, 0});

	for (uint32_t draw : {0U, 0x7FFFFFFFU, 0xFFFFFFFEU, 0xFFFFFFFFU}) {
		// The move comes before the check: -400 goes to -405, and -405 + 300 is below -100.
		cloud->_position.x = -400;
		game->random.queue({0, 0, 0, draw});
		cloud->update();
		EXPECT_EQ(cloud->_position.x, 1500) << draw;
		// Whole-number division in 64 bits: 0x7FFFFFFF gives 40 + 9 = 49, and 60 needs the very
		// largest draw.
		EXPECT_EQ(cloud->_position.y, static_cast<float>(40 + 20ULL * draw / 0xFFFFFFFF)) << draw;
		EXPECT_GE(cloud->_position.y, 40);
		EXPECT_LE(cloud->_position.y, 60);
	}
}

TEST_F(CloudTest, NewLookKeepsTheFrameItWasOn)
{
	auto cloud = this->cloudWithLooks({{0, 3}, {1, 3}}, {0, 0, 0});

	cloud->update();
	ASSERT_EQ(cloud->_animation, 1);
	cloud->_position.x = -1000;
	game->random.queue({0xFFFFFFFF, 0, 0, 0});
	cloud->update();
	EXPECT_EQ(cloud->_action, 1);
	EXPECT_EQ(cloud->_actionBlock, 0);
	// The frame index carries over and advances from 1 to 2 instead of starting at 0, so the new
	// look must have that frame too.
	EXPECT_EQ(cloud->_animation, 2);
	EXPECT_NO_THROW(cloud->getCurrentFrameData());
	cloud->update();
	EXPECT_EQ(cloud->_action, 1);
	EXPECT_EQ(cloud->_animation, 0);
}

TEST_F(CloudTest, RefusesLooksThatANewDrawCouldNotPlay)
{
	struct Case {
		const char *what;
		std::vector<Look> looks;
		std::string message;
	};
	// Looks must be numbered from 0 without gaps, and their first blocks must match look 0 in
	// length because the frame index survives a change of look.
	const std::vector<Case> cases = {
		{"gap", {{0}, {2}}, ": look 1 is missing"},
		{"no look 0", {{1}, {2}}, ": look 0 is missing"},
		{"frame counts", {{0, 2}, {1, 2}, {2, 3}}, ": look 2 has 3 frames in its first block, look 0 has 2"},
		{"empty", {}, " has no look"},
	};

	for (auto &c : cases) {
		auto path = TestUtils::writeLooks(this->context.dir, c.looks, std::string("bad ") + c.what + ".json");
		auto json = this->entry(path);
		auto text = TestUtils::thrownText([&json] { CloudProbe cloud(json); });

		EXPECT_NE(text.find("Cloud file " + path + c.message), std::string::npos) << c.what << ": " << text;
	}
	// The file is refused before anything is drawn.
	EXPECT_EQ(game->random.draws(), 0U);
}

TEST_F(CloudTest, MissingOrMistypedKeysThrowTheJsonTypeError)
{
	auto path = TestUtils::writeLooks(this->context.dir, {{0}});

	for (auto key : {"framedata", "x", "y", "team", "minSpeed", "maxSpeed", "minY", "maxY"}) {
		auto missing = this->entry(path);
		auto mistyped = this->entry(path);

		missing.erase(key);
		mistyped[key] = "text";
		// "text" would be a valid type for the path, so this key gets a number instead.
		if (std::string(key) == "framedata")
			mistyped[key] = 12;
		// A missing key has to fail as a null of the wrong type, not with the out_of_range that
		// at() throws.
		EXPECT_THROW(CloudProbe{missing}, nlohmann::json::type_error) << key;
		EXPECT_THROW(CloudProbe{mistyped}, nlohmann::json::type_error) << key;
	}
	EXPECT_EQ(game->random.draws(), 0U);
}
