/*
 * Builds stage objects from JSON entries that point to a looks file written by the fixture, then
 * checks what they read, how facing moves their boxes, how their animation loops and which errors
 * bad entries raise. Each test starts from the fixture's valid entry and changes only the facing,
 * the action or a single key.
 */
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "LibCore/Objects/StageObject.hpp"
#include "LibCore/AssertionText.hpp"
#include "DecorationFiles.hpp"
#include "TestBattleManager.hpp"

using namespace Emberlattice;
using TestUtils::Look;

namespace
{
	// Inherits the constructors and makes the listed members public, so that tests can read them
	// without changing the class.
	class StageObjectProbe : public StageObject {
	public:
		using StageObject::StageObject;
		using StageObject::_position;
		using StageObject::_action;
		using StageObject::_actionBlock;
		using StageObject::_animation;
		using StageObject::_dir;
		using StageObject::_getModifiedHurtBoxes;
	};

	class StageObjectTest : public TestUtils::BattleFixture {
	protected:
		// Action 3 has three frames, each with one hurt box 10 right of the position.
		std::string path = TestUtils::writeLooks(this->context.dir, {
			{0},
			{3, 3, 300, 0, {{"hurt_boxes", {{{"left", 10}, {"top", 5}, {"width", 20}, {"height", 8}}}}}},
		});

		nlohmann::json entry(bool dir, unsigned action = 3)
		{
			return {{"class", 0}, {"framedata", this->path}, {"action", action}, {"x", 100.0}, {"y", 50.0}, {"team", 1}, {"dir", dir}};
		}
	};
}

TEST_F(StageObjectTest, ReadsItsEntryAndFacingLeftMirrorsItsBoxes)
{
	auto right = this->entry(true);
	auto left = this->entry(false);
	StageObjectProbe facingRight(right);
	StageObjectProbe facingLeft(left);

	EXPECT_EQ(facingRight._position, (Vector2f{100, 50}));
	EXPECT_EQ(facingRight._action, 3);
	EXPECT_EQ(facingRight.getTeam(), 1U);
	EXPECT_EQ(facingRight.getLayer(), -750);
	EXPECT_EQ(facingRight.getClassId(), 0U);
	EXPECT_TRUE(facingRight.getDirection());
	EXPECT_EQ(facingRight._dir, 1);
	EXPECT_FALSE(facingLeft.getDirection());
	EXPECT_EQ(facingLeft._dir, -1);
	// The box's left 10 and width 20 give x from 110 to 130. The height is negated: top 5 minus y
	// 50 is -45, and 8 more is -37.
	EXPECT_EQ(facingRight._getModifiedHurtBoxes(), (std::vector<Rectangle>{
		{{110, -45}, {110, -37}, {130, -37}, {130, -45}}
	}));
	// Mirrored about x 100, the offsets 10 to 30 become 90 down to 70. The corners are still
	// listed from the smaller x, and the heights do not change.
	EXPECT_EQ(facingLeft._getModifiedHurtBoxes(), (std::vector<Rectangle>{
		{{70, -45}, {70, -37}, {90, -37}, {90, -45}}
	}));
}

TEST_F(StageObjectTest, LoopsItsActionInPlace)
{
	auto json = this->entry(false);
	StageObjectProbe object(json);
	std::vector<unsigned> frames;

	for (int i = 0; i < 7; i++) {
		// Cleared by hand before each update, as the test steps the object itself.
		object.fdCacheValid = false;
		object.update();
		object._computeFrameDataCache();
		EXPECT_EQ(object._action, 3);
		EXPECT_EQ(object._actionBlock, 0);
		frames.push_back(object._animation);
	}
	// Each frame is noted after its update, so the list starts at 1. Seven updates cover two full
	// loops of three frames and one step more, which shows the wrap to 0 twice.
	EXPECT_EQ(frames, (std::vector<unsigned>{1, 2, 0, 1, 2, 0, 1}));
	EXPECT_EQ(object._position, (Vector2f{100, 50}));
}

TEST_F(StageObjectTest, RefusesAnActionItsFileLacks)
{
	// The fixture's file holds actions 0 and 3 only, so 7 cannot be found.
	auto json = this->entry(true, 7);
	auto text = TestUtils::thrownText([&json] { StageObjectProbe object(json); });

	EXPECT_NE(text.find("Invalid action: Action 7 was not found."), std::string::npos) << text;
}

TEST_F(StageObjectTest, MissingOrMistypedKeysThrowTheJsonTypeError)
{
	// Both entries are made anew for each key, so only one key is wrong at a time.
	for (auto key : {"framedata", "action", "x", "y", "team", "dir"}) {
		auto missing = this->entry(true);
		auto mistyped = this->entry(true);

		missing.erase(key);
		// The wrong value depends on the key: the path is text and gets a number, while the others
		// get text.
		mistyped[key] = std::string(key) == "framedata" ? nlohmann::json(12) : nlohmann::json("text");
		// A missing key must raise the same error as a mistyped one. Reading it with at() would
		// throw out_of_range and fail this check.
		EXPECT_THROW(StageObjectProbe{missing}, nlohmann::json::type_error) << key;
		EXPECT_THROW(StageObjectProbe{mistyped}, nlohmann::json::type_error) << key;
	}
}
