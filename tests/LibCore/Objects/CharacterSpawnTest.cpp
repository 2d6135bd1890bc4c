/*
 * Spawns subobjects through a character and checks the projectile's place and facing, its
 * registration with the battle, the error texts and the slots that refer to it. An entry in
 * _projectileData names an action, _subObjectsData holds the frames of that action, and
 * _spawnSubObject joins both into an object returned with its id. Spawning does not fill the
 * owner's _subobjects, so the slot test does that by hand. A slot pairs an id with a pointer: the
 * pointer can be dropped and found again later through the id.
 */
#include <algorithm>
#include <stdexcept>
#include <string>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "LibCore/AssertionText.hpp"
#include "LibCore/Objects/Characters/Projectile.hpp"
#include "CharacterFolder.hpp"
#include "TestBattleManager.hpp"

using namespace Emberlattice;
using TestUtils::CharacterProbe;

namespace
{
	/// Reads what a spawn built.
	class SpawnedProbe : public Projectile {
	public:
		using Projectile::_position;
		using Projectile::_direction;
		using Projectile::_team;
		using Projectile::_moves;
		using Projectile::maxHit;
	};

	const SpawnedProbe &spawned(const std::shared_ptr<IObject> &object)
	{
		// The dynamic_cast on a reference throws std::bad_cast if the spawn built something other
		// than a Projectile. The result does not own the object, so the caller must keep its
		// shared_ptr.
		return static_cast<const SpawnedProbe &>(dynamic_cast<const Projectile &>(*object));
	}

	class CharacterSpawnTest : public TestUtils::DuelFixture {
	protected:
		void SetUp() override
		{
			DuelFixture::SetUp();
			this->owner._position = {300, 0};
			this->opponent._position = {700, 240};
			// Action 7, the default of entry(), gets two blocks of one frame each.
			this->owner._subObjectsData[7] = {{FrameData{}}, {FrameData{}}};
		}

		/// Puts one entry at index into the owner's spawn table.
		void entry(unsigned index, const std::string &dir, float x, float y, const std::string &anchorX, const std::string &anchorY, unsigned action = 7)
		{
			nlohmann::json json = {
				{"index", index}, {"action", action}, {"dir", dir},
				{"spawn_offset", {{"x", x}, {"y", y}, {"anchorX", anchorX}, {"anchorY", anchorY}}},
				{"hits", 2}, {"end_block", 1}, {"loop", false}, {"disable_on_hit", false},
			};

			// The words go through the string converters, so a misspelled one throws here and not
			// in the spawn. The 2 under "hits" in the JSON comes back as the projectile's maxHit.
			this->owner._projectileData[index] = {
				action, {x, y}, Character::anchorFromString(anchorX), Character::anchorFromString(anchorY),
				Character::directionFromString(dir), json
			};
		}
	};
}

TEST_F(CharacterSpawnTest, SpawnsAtItsAnchorsFacingItsDirection)
{
	struct Case {
		const char *dir;
		float x;
		const char *anchorX;
		const char *anchorY;
		bool ownerRight;
		Vector2f position;
		bool facing;
	};
	// The facing of the projectile also sets the sign of the x offset. With the owner at 300,
	// front gives 350 facing right and 250 facing left. An offset of -100 from the front border
	// lies inside the stage on both sides: 1000 - 100 = 900 and 0 + 100 = 100. The last row
	// ignores the owner's facing: 700 + 50 = 750.
	const Case cases[] = {
		{"front", 50, "owner", "stage_min", true, {350, 80}, true},
		{"front", 50, "owner", "stage_min", false, {250, 80}, false},
		{"back", 50, "owner", "stage_min", true, {250, 80}, false},
		{"front", -100, "border_front", "stage_min", true, {900, 80}, true},
		{"front", -100, "border_front", "stage_min", false, {100, 80}, false},
		{"right", 50, "opponent", "opponent", false, {750, 320}, true},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(testing::Message() << c.dir << " " << c.anchorX << " " << c.ownerRight);
		this->owner.face(c.ownerRight);
		this->owner._team = 1;
		this->entry(2, c.dir, c.x, 80, c.anchorX, c.anchorY);

		auto [id, object] = this->owner._spawnSubObject(*this->battle, 2, false);
		auto &projectile = spawned(object);

		// An unregistered object has battle id 0, while getId() below returns its index in the
		// spawn table.
		EXPECT_EQ(id, 0U);
		EXPECT_EQ(projectile._position, c.position);
		EXPECT_EQ(projectile._direction, c.facing);
		EXPECT_EQ(projectile._team, 1U);
		EXPECT_TRUE(projectile.getOwner());
		EXPECT_EQ(projectile.getOwnerObj(), &this->owner);
		EXPECT_EQ(projectile.getId(), 2U);
		EXPECT_EQ(projectile.maxHit, 2U);
		EXPECT_EQ(projectile._moves.at(0).size(), 2U);
	}
	EXPECT_TRUE(this->battle->getObjects().empty());
}

TEST_F(CharacterSpawnTest, RegisteringAddsTheObjectUnderANewId)
{
	this->entry(0, "front", 0, 0, "owner", "owner");
	// Ids count up from the last one given, so the next object gets 42.
	this->battle->lastObjectId = 41;

	auto [id, object] = this->owner._spawnSubObject(*this->battle, 0, true);

	EXPECT_EQ(id, 42U);
	ASSERT_EQ(this->battle->getObjects().size(), 1U);
	EXPECT_EQ(this->battle->getObjects()[0].first, 42U);
	EXPECT_EQ(this->battle->getObjects()[0].second, object);
	EXPECT_TRUE(std::all_of(this->owner._subobjects.begin(), this->owner._subobjects.end(), [](auto &slot) {
		return slot.first == 0 && !slot.second;
	}));
}

TEST_F(CharacterSpawnTest, SpawnErrorsNameTheIndex)
{
	// Index 4 has an entry, but its action 9 has no frames. The message names the index and not
	// the action.
	this->entry(4, "front", 0, 0, "owner", "owner", 9);
	try {
		this->owner._spawnSubObject(*this->battle, 4, true);
		ADD_FAILURE();
	} catch (std::invalid_argument &e) {
		EXPECT_STREQ(e.what(), "Cannot find subobject action id 4");
	}
	{
		// Index 5 has no entry at all, which is an assertion, so the text also carries the failed
		// condition.
		auto what = TestUtils::thrownText([&] { this->owner._spawnSubObject(*this->battle, 5, true); });

		EXPECT_NE(what.find("this->_projectileData.find(id) != this->_projectileData.end()"), std::string::npos) << what;
		EXPECT_TRUE(what.ends_with(": Cannot find subobject 5")) << what;
	}
	EXPECT_TRUE(this->battle->getObjects().empty());
}

TEST_F(CharacterSpawnTest, ASubObjectFrameSpawnsThroughTheOwnerWithoutASlot)
{
	FrameData start;
	FrameData chained;

	start.duration = 1;
	chained.duration = 1;
	// The value is one more than the table index, so 4 spawns entry 3, the same entry again.
	chained.subObjectSpawn = 4;
	this->owner._subObjectsData[7] = {{start, chained, chained}};
	this->entry(3, "front", 0, 0, "owner", "owner");

	auto first = this->owner._spawnSubObject(*this->battle, 3, true).second;

	EXPECT_EQ(this->battle->getObjects().size(), 1U);
	// The first frame's start effects are skipped: a chained spawn on it would come too early.
	first->update();
	EXPECT_EQ(this->battle->getObjects().size(), 2U);
	first->update();
	EXPECT_EQ(this->battle->getObjects().size(), 3U);
	EXPECT_EQ(this->owner._subobjects[3].first, 0U);
}

TEST_F(CharacterSpawnTest, SlotsKeepTheirIdsUntilResolved)
{
	this->entry(0, "front", 0, 0, "owner", "owner");

	auto a = this->owner._spawnSubObject(*this->battle, 0, true);
	auto b = this->owner._spawnSubObject(*this->battle, 0, true);

	this->owner._subobjects[0] = a;
	this->owner._subobjects[100] = b;
	this->owner._removeSubobjects();
	EXPECT_EQ(this->owner._subobjects[0].first, a.first);
	EXPECT_EQ(this->owner._subobjects[100].first, b.first);
	EXPECT_FALSE(this->owner._subobjects[0].second);
	EXPECT_FALSE(this->owner._subobjects[100].second);
	// The two owners left are the battle's list and the local pair; the slot has let go. Without
	// the battle's share there would be nothing to find by id.
	EXPECT_EQ(a.second.use_count(), 2);
	this->owner.resolveSubObjects(*this->battle);
	EXPECT_EQ(this->owner._subobjects[0].second, a.second);
	EXPECT_EQ(this->owner._subobjects[100].second, b.second);
	// A slot with id 0 refers to nothing and stays empty when the others are resolved.
	EXPECT_FALSE(this->owner._subobjects[1].second);
	EXPECT_EQ(this->owner._subobjects[1].first, 0U);
}
