/*
 * Drives two fighters from input scripts and checks the driver's set-up, the order of work in a
 * tick and the replay of a saved match. The fixture seeds the battle generator, lets the driver
 * link and initialise the fighters, then computes their frame caches, because tick() reads both
 * current frames before it updates anything. Spawned projectiles sit both in the battle's registry
 * and in the left fighter's slot 0, and recording objects write to one shared log. A snapshot does
 * not hold the input scripts, so a replay must also seek them to the saved tick.
 */
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "CharacterFolder.hpp"
#include "LibCore/Objects/MatchDriver.hpp"
#include "TestObject.hpp"

using namespace Emberlattice;

// The driver itself: the battle manager's setup, tick order and image framing.
namespace
{
	// A relative path, so the tests must run from the directory that contains assets.
	const std::string folder = "assets/characters/sparring";

	class DriverProbe : public TestUtils::CharacterProbe {
	public:
		using CharacterProbe::CharacterProbe;
		using Character::_animationCtr;
		using Character::_timeSinceIdle;
	};

	// Hits the objects named in targets and logs every hit call, vetoing the names in vetoed.
	class RecordingObject : public TestUtils::TestObject {
	public:
		std::string name;
		std::set<const IObject *> targets;
		std::set<const IObject *> vetoed;
		// The log and the name table belong to the test and must exist for as long as hits can be
		// resolved.
		std::vector<std::string> *log;
		std::map<const IObject *, std::string> *names;

		RecordingObject(std::string name, std::vector<std::string> &log, std::map<const IObject *, std::string> &names) :
			name(std::move(name)), log(&log), names(&names)
		{
			// The parameter called name has been moved from by now, so the key's text comes from
			// the member.
			names[this] = this->name;
			this->play(0, {FrameData{}});
		}

		bool hits(const IObject &other) const override { return this->targets.count(&other); }
		bool isDisabled(const IObject &other) const override { return this->vetoed.count(&other); }
		// Only logs, so a hit changes no state; at() throws if the other object was never given a
		// name.
		void hit(IObject &other, const FrameData *) override { this->log->push_back(this->name + " hit " + this->names->at(&other)); }
		void getHit(IObject &other, const FrameData *) override { this->log->push_back(this->name + " got hit by " + this->names->at(&other)); }
	};

	class MatchDriverTest : public TestUtils::BattleFixture {
	protected:
		std::shared_ptr<ScriptedInput> leftInput = std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{{12, "5"}, {8, "6"}, {6, "4"}});
		std::shared_ptr<ScriptedInput> rightInput = std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{{12, "2"}, {5, "8"}});
		// Declared after the inputs, which must already exist when the fighters' initialisers take
		// them.
		DriverProbe left{0, folder, {}, leftInput};
		DriverProbe right{1, folder, {}, rightInput};
		// Keeps references to the fighters, so it is declared after them and destroyed before
		// them.
		std::unique_ptr<TestUtils::MatchDriver> driver;

		void SetUp() override
		{
			BattleFixture::SetUp();
			// The match scenes seed the generator; an unseeded one cannot be wound back.
			game->battleRandom.seed(1234);
			this->driver = std::make_unique<TestUtils::MatchDriver>(
				*this->battle, this->left, this->right,
				TestUtils::MatchDriver::initData(folder + "/chr.json", true),
				TestUtils::MatchDriver::initData(folder + "/chr.json", false)
			);
			// Every object's cache is valid between ticks, as after the battle's first step.
			this->left._computeFrameDataCache();
			this->right._computeFrameDataCache();
		}

		// The left fighter's spawn-table entry 0, registered and held in slot 0.
		std::shared_ptr<IObject> spawnProjectile()
		{
			// Passing true registers the object here; the driver's restore passes false and fills
			// the registry itself, with the saved ids.
			auto spawned = this->left._spawnSubObject(*this->battle, 0, true);

			this->left._subobjects[0] = spawned;
			spawned.second->_computeFrameDataCache();
			return spawned.second;
		}
	};
}

TEST_F(MatchDriverTest, SetsTheFightersUpAsTheBattleDoes)
{
	EXPECT_EQ(this->left._opponent, &this->right);
	EXPECT_EQ(this->right._opponent, &this->left);
	EXPECT_EQ(this->left._team, 0U);
	EXPECT_EQ(this->right._team, 1U);
	EXPECT_EQ(this->left._position.x, 200);
	EXPECT_EQ(this->right._position.x, 800);
	EXPECT_TRUE(this->left._direction);
	EXPECT_FALSE(this->right._direction);
	// The values from here to the regeneration rate come from chr.json, read partly from the left
	// fighter and partly from the right, so both sets of parameters are seen to arrive.
	EXPECT_EQ(this->left._hp, 10000);
	EXPECT_EQ(this->right._maxGuardBar, 6000U);
	EXPECT_FLOAT_EQ(this->right._regen, 0.0005f);
	EXPECT_TRUE(this->left._atkDisabled);
	EXPECT_TRUE(this->right._atkDisabled);
	this->driver->startRound();
	EXPECT_FALSE(this->left._atkDisabled);
	EXPECT_FALSE(this->right._atkDisabled);
}

TEST_F(MatchDriverTest, RestoredSnapshotReplaysEveryImage)
{
	// Ticks 1 to 6 lead up to the snapshot and ticks 7 to 36 are played twice.
	constexpr int before = 6;
	constexpr int after = 30;
	auto projectile = this->spawnProjectile();

	// The left fighter's fidget draws from the battle generator inside the replayed window.
	this->left._timeSinceIdle = 590;
	for (int i = 0; i < before; i++)
		this->driver->tick();

	auto saved = this->driver->save();
	std::vector<TestUtils::MatchDriver::Snapshot> first;

	for (int i = 0; i < after; i++) {
		this->driver->tick();
		first.push_back(this->driver->save());
	}
	// The generator must have advanced, or restoring would have no draws to wind back.
	ASSERT_GT(first.back().random.count, saved.random.count);
	ASSERT_NE(first.back().image, saved.image);

	this->driver->restore(saved);
	EXPECT_EQ(this->driver->save().image, saved.image);
	EXPECT_EQ(game->battleRandom.serialize().count, saved.random.count);
	ASSERT_EQ(this->battle->_objects.size(), 1U);
	// The test still holds the old projectile, so its address cannot be reused and a different
	// pointer means a new object.
	EXPECT_NE(this->battle->_objects[0].second, projectile);
	// Restoring empties the fighter's slots first; resolveSubObjects then has to link slot 0 to
	// the re-created object.
	EXPECT_EQ(this->left._subobjects[0].second, this->battle->_objects[0].second);
	this->leftInput->seek(before);
	this->rightInput->seek(before);
	for (int i = 0; i < after; i++) {
		this->driver->tick();

		auto again = this->driver->save();

		ASSERT_EQ(again.image, first[i].image) << "frame " << before + i + 1;
		ASSERT_EQ(again.random.count, first[i].random.count) << "frame " << before + i + 1;
	}
}

TEST_F(MatchDriverTest, FlashFreezesTheOtherFighterAndTheObjects)
{
	auto projectile = this->spawnProjectile();
	// Every frame, whatever move the inputs start.
	auto flash = [](DriverProbe &chr, bool on) {
		for (auto &[action, move] : chr._moves)
			for (auto &block : move)
				for (auto &frame : block)
					frame.dFlag.flash = on;
		// The flags are read at the start of tick(), before any update, so the cache has to
		// reflect them now.
		chr._computeFrameDataCache();
	};
	struct Case {
		bool leftFlash;
		bool rightFlash;
		bool leftMoves;
		bool rightMoves;
		bool objectsMove;
	};
	// When both flash, the left fighter wins: its step runs if the right is not flashing or the
	// left is, while the right's runs only if the left is not. Objects need both flags off.
	const Case cases[] = {
		{false, false, true, true, true},
		{true, false, true, false, false},
		{false, true, false, true, false},
		{true, true, true, false, false},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(std::to_string(c.leftFlash) + std::to_string(c.rightFlash));
		flash(this->left, c.leftFlash);
		flash(this->right, c.rightFlash);

		auto leftInputs = this->leftInput->frame();
		auto rightInputs = this->rightInput->frame();
		std::vector<uint8_t> objectImage(projectile->getBufferSize());
		std::vector<uint8_t> objectAfter(projectile->getBufferSize());

		projectile->copyToBuffer(objectImage.data());
		this->driver->tick();
		projectile->copyToBuffer(objectAfter.data());
		// The script position advances by one when its fighter updates, so the difference is 1 or
		// 0 and compares with the bool.
		EXPECT_EQ(this->leftInput->frame() - leftInputs, c.leftMoves);
		EXPECT_EQ(this->rightInput->frame() - rightInputs, c.rightMoves);
		EXPECT_EQ(objectImage != objectAfter, c.objectsMove);
	}
}

TEST_F(MatchDriverTest, ResolvesHitsInCollectionOrderWithTheVeto)
{
	std::vector<std::string> log;
	std::map<const IObject *, std::string> names = {{&this->left, "left"}, {&this->right, "right"}};
	auto a = std::make_shared<RecordingObject>("a", log, names);
	auto b = std::make_shared<RecordingObject>("b", log, names);

	a->targets = {&this->right, &*b, &this->left};
	b->targets = {&*a, &this->left};
	// The veto applies when hits are resolved, not when they are collected, so this pair is
	// gathered and then skipped without a log entry.
	b->vetoed = {&this->left};
	// Registration order decides the log order: the hits of a are collected before those of b, and
	// for each object the fighters come before other objects.
	this->battle->registerObject(a);
	this->battle->registerObject(b);
	this->driver->tick();
	// The fighters do not write to the log, so hits on them leave one line; between recording
	// objects, getHit runs before hit and leaves two.
	EXPECT_EQ(log, (std::vector<std::string>{
		"a hit left",
		"a hit right",
		"b got hit by a", "a hit b",
		"a got hit by b", "b hit a",
	}));
}

TEST_F(MatchDriverTest, RemovesDeadObjectsAndChoosesTheDrawOrder)
{
	auto projectile = this->spawnProjectile();

	projectile->kill();
	this->right._startedAttack = true;
	this->driver->tick();
	EXPECT_TRUE(this->battle->_objects.empty());
	// The order starts as false, so true can only come from the right fighter's attack.
	EXPECT_TRUE(this->driver->leftFirst);
	EXPECT_FALSE(this->right._startedAttack);
	this->left._startedAttack = true;
	// With both set, the left fighter is looked at first, which turns the order back to false.
	this->right._startedAttack = true;
	this->driver->tick();
	EXPECT_FALSE(this->driver->leftFirst);
	EXPECT_FALSE(this->left._startedAttack);
	EXPECT_FALSE(this->right._startedAttack);
}
