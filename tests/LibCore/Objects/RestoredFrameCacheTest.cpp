/*
 * Saves one side of a battle, restores the image into a second side built in the same battle, and
 * compares the texture handles cached by a fighter, a projectile and a platform with those of
 * their restored twins. The live caches are computed before the save. The live platform has to be
 * held by its own pointer before the second side is built, because building a side replaces the
 * shared platform list.
 */
#include <memory>
#include <string>
#include <vector>
#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "CharacterFolder.hpp"
#include "LibCore/Objects/MatchDriver.hpp"
#include "PlatformFile.hpp"

using namespace Emberlattice;

// An object built anew and given a saved image, as a rollback or a replay does, finds the sprite of
// the restored frame in its own folder.
namespace
{
	const std::string folder = "assets/characters/sparring";

	// Naming the field through the derived struct yields a pointer to a member of Object, which
	// can then be applied to an object of whatever derived type, even if the field is protected.
	struct CacheOf : Object {
		static const FrameData &of(const Object &object) { return object.*&CacheOf::_fdCache; }
	};

	// The fighters, their driver and a platform of one battle.
	struct Side {
		// Members are built in the order declared: the inputs before the fighters that take them,
		// and the fighters before the driver that is handed both.
		std::shared_ptr<ScriptedInput> leftInput = std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{});
		std::shared_ptr<ScriptedInput> rightInput = std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{});
		TestUtils::CharacterProbe left{0, folder, {}, leftInput};
		TestUtils::CharacterProbe right{1, folder, {}, rightInput};
		TestUtils::MatchDriver driver;

		Side(BattleManager &battle, const TestUtils::TempDir &dir) :
			driver(battle, this->left, this->right,
				TestUtils::MatchDriver::initData(folder + "/chr.json", true),
				TestUtils::MatchDriver::initData(folder + "/chr.json", false))
		{
			this->driver.platforms().assign(1, TestUtils::makePlatform(dir, 100, 10, 5, {500, 300}));
		}
	};

	class RestoredFrameCacheTest : public TestUtils::BattleFixture {
	protected:
		TestUtils::TempDir dir;
	};
}

TEST_F(RestoredFrameCacheTest, FreshObjectsLookTheRestoredSpriteUpInTheirOwnFolder)
{
	sf::Image image;

	image.create(8, 8, sf::Color::Green);
	ASSERT_TRUE(image.saveToFile(this->dir.file("platform.png")));
	game->battleRandom.seed(99);

	Side live{*this->battle, this->dir};
	auto spawned = live.left._spawnSubObject(*this->battle, 0, true);

	// The test calls the spawn itself, so it also puts the result into slot 0 by hand before the
	// driver saves.
	live.left._subobjects[0] = spawned;
	for (Object *object : std::initializer_list<Object *>{&live.left, &live.right, &*live.driver.platforms()[0]})
		object->_computeFrameDataCache();
	dynamic_cast<Object &>(*spawned.second)._computeFrameDataCache();

	auto saved = live.driver.save();
	// Both sides share the battle's platform list, which the fresh side fills anew.
	auto livePlatform = live.driver.platforms()[0];
	Side fresh{*this->battle, this->dir};

	fresh.driver.restore(saved);
	// Saving straight after the restore must give the same image, or the handles below would be
	// compared between different states.
	ASSERT_EQ(fresh.driver.save().image, saved.image);
	ASSERT_EQ(fresh.driver.objects().size(), 1U);

	struct Case {
		const char *name;
		const Object &live;
		const Object &fresh;
	};
	const Case cases[] = {
		{"fighter", live.left, fresh.left},
		{"projectile", dynamic_cast<const Object &>(*spawned.second), dynamic_cast<const Object &>(*fresh.driver.objects()[0].second)},
		{"platform", *livePlatform, *fresh.driver.platforms()[0]},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_NE(&c.live, &c.fresh);
		// A zero handle on both sides would pass the equality below, so the live one must be
		// nonzero. The test computes no cache on the fresh objects.
		EXPECT_NE(CacheOf::of(c.live).textureHandle, 0U);
		EXPECT_EQ(CacheOf::of(c.fresh).textureHandle, CacheOf::of(c.live).textureHandle);
	}
}
