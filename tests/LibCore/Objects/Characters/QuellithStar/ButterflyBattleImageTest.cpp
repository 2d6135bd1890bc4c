#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "FighterMatchFixture.hpp"
#include "ButterflyFixture.hpp"

using namespace Emberlattice;

namespace
{
	/// A fighter with sixteen butterflies, made and re-linked the way their owner makes them: ids 1000
	/// to 1007 happy, 1008 to 1015 the twins of the happy ones eight ids lower.
	class ButterflyFighter : public TestUtils::ShadowFighter {
	public:
		using ShadowFighter::ShadowFighter;

		std::array<std::pair<unsigned, Butterfly *>, 16> butterflies{};

		std::pair<unsigned, std::shared_ptr<IObject>> _spawnSubObject(BattleManager &battle, unsigned id, bool registerIt) override
		{
			if (id < 1000 || id > 1015)
				return ShadowFighter::_spawnSubObject(battle, id, registerIt);

			Butterfly *twin = id >= 1008 ? this->butterflies[id - 1008].second : nullptr;
			std::shared_ptr<IObject> object = std::make_shared<Butterfly>(this, this->_opponent, this->_team != 0, twin, TestUtils::butterflyBlocks(), id);

			if (!registerIt)
				return {0, object};
			return {battle.registerObject(object), object};
		}

		void spawnButterflies(BattleManager &battle)
		{
			for (unsigned id = 1000; id < 1016; id++) {
				auto [objectId, object] = this->_spawnSubObject(battle, id, true);

				this->butterflies[id - 1000] = {objectId, static_cast<Butterfly *>(object.get())};
			}
		}

		void resolveSubObjects(const BattleManager &battle) override
		{
			for (auto &[id, butterfly] : this->butterflies)
				butterfly = dynamic_cast<Butterfly *>(battle.getObjectFromId(id).get());
			for (size_t k = 8; k < 16; k++)
				this->butterflies[k].second->setTwin(this->butterflies[k - 8].second);
			Character::resolveSubObjects(battle);
		}
	};

	class Battle : public TestUtils::BattleProbe {
	public:
		using BattleProbe::BattleProbe;

		ButterflyFighter &left() { return static_cast<ButterflyFighter &>(*this->_leftCharacter); }
		ButterflyFighter &right() { return static_cast<ButterflyFighter &>(*this->_rightCharacter); }

		std::vector<char> image() const
		{
			std::vector<char> bytes(this->getBufferSize());

			this->copyToBuffer(bytes.data());
			return bytes;
		}

		/// One tick of every registered object, in registration order, as the battle runs them.
		void tickObjects()
		{
			for (auto &[id, object] : this->_objects) {
				object->fdCacheValid = false;
				object->update();
				object->_computeFrameDataCache();
			}
		}
	};

	class ButterflyBattleImage : public TestUtils::FighterMatchFixture<ButterflyFighter, Battle> {
	protected:
		void SetUp() override
		{
			FighterMatchFixture::SetUp();
			// A match seeds its generator: only then can a restore wind it back.
			game->battleRandom.seed(2024);
		}

		void TearDown() override
		{
			// A test that read its log has ended the context, and its textures with it.
			if (game)
				MatchFixture::TearDown();
		}
	};
}

TEST_F(ButterflyBattleImage, ButterfliesComeBackFromTheImageAndGoOnAlike)
{
	auto &left = this->battle->left();
	auto &right = this->battle->right();

	left.spawnButterflies(*this->battle);
	right.spawnButterflies(*this->battle);
	// The middle ring for a while, then the wander, then an attack and a shield.
	right._position.x = left._position.x + 420;
	for (int tick = 0; tick < 30; tick++)
		this->battle->tickObjects();
	right._position.x = left._position.x + 150;
	for (int tick = 0; tick < 25; tick++)
		this->battle->tickObjects();
	for (unsigned k = 0; k < 8; k++)
		left.butterflies[k].second->startAttack({600, 40}, 2 + k % 2, 3, 5, 4);
	right.butterflies[2].second->defensiveFormation(left);
	for (int tick = 0; tick < 4; tick++)
		this->battle->tickObjects();

	auto saved = this->battle->image();
	auto drawn = TestUtils::draws();

	for (int tick = 0; tick < 7; tick++)
		this->battle->tickObjects();

	auto later = this->battle->image();

	ASSERT_NE(later, saved);
	ASSERT_GT(TestUtils::draws(), drawn);

	// Into the butterflies that live on, then into new ones, as when they are gone.
	for (bool kept : {true, false}) {
		SCOPED_TRACE(kept ? "kept" : "made again");

		std::vector<std::weak_ptr<IObject>> old;

		for (auto &[id, object] : this->battle->_objects)
			old.push_back(object);
		if (!kept)
			this->battle->_objects.clear();
		this->battle->restoreFromBuffer(saved.data());
		EXPECT_EQ(this->battle->image(), saved);
		EXPECT_EQ(TestUtils::draws(), drawn);
		ASSERT_EQ(this->battle->_objects.size(), 32U);
		for (size_t i = 0; i < old.size(); i++) {
			if (kept)
				EXPECT_EQ(old[i].lock(), this->battle->_objects[i].second);
			else
				EXPECT_TRUE(old[i].expired());
		}
		for (auto fighter : {&left, &right})
			for (size_t k = 0; k < 16; k++) {
				SCOPED_TRACE(k);
				auto &[id, butterfly] = fighter->butterflies[k];

				ASSERT_EQ(butterfly, this->battle->getObjectFromId(id).get());
				EXPECT_EQ(butterfly->getId(), 1000 + k);
				EXPECT_EQ(butterfly->getTwin(), k < 8 ? nullptr : fighter->butterflies[k - 8].second);
			}

		// The same seven ticks give the same image, byte for byte.
		for (int tick = 0; tick < 7; tick++)
			this->battle->tickObjects();
		EXPECT_EQ(this->battle->image(), later);
	}
}

TEST_F(ButterflyBattleImage, TheBattleDumpWalksThroughEveryButterfly)
{
	this->battle->left().spawnButterflies(*this->battle);
	this->battle->tickObjects();

	auto saved = this->battle->image();

	TestUtils::markLog();
	this->battle->printContent(saved.data(), saved.size());

	game->battleMgr.reset();
	this->battle = nullptr;

	auto lines = TestUtils::messagesSinceMark(this->context.finish());
	auto holding = [&lines](const std::string &text) {
		return std::count_if(lines.begin(), lines.end(), [&text](auto &line) { return line.find(text) != std::string::npos; });
	};

	EXPECT_EQ(holding("Butterfly @"), 16);
	EXPECT_EQ(holding("Butterfly::_counter: "), 8);
	EXPECT_EQ(holding("Invalid input frame"), 0);
}
