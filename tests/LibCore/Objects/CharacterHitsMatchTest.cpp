#include <memory>
#include <set>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "CharacterFolder.hpp"
#include "LibCore/Objects/MatchDriver.hpp"

using namespace Emberlattice;

// Hits, blocks and parries played from inputs through the driver's collection and resolution,
// then replayed from a restored image.
namespace
{
	const std::string folder = "assets/characters/sparring";

	class MatchProbe : public TestUtils::CharacterProbe {
	public:
		using CharacterProbe::CharacterProbe;
		using Character::_guardCooldown;
		using Character::_forcedCounterHit;
		using Character::_counter;
	};

	class CharacterHitsMatchTest : public TestUtils::BattleFixture {
	protected:
		// The left fighter walks in and lands a 5N, closes in for a 5N that is blocked and a 3N that is
		// blocked high, which breaks the guard; it then void-parries the right fighter's 5N and answers
		// with a 5N. The right fighter holds back only as each of the two attacks arrives.
		std::shared_ptr<ScriptedInput> leftInput = std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{
			{39, "6"}, {2, "n"}, {20, "5"}, {14, "6"}, {2, "n"}, {18, "5"}, {10, "6"}, {2, "3n"},
			{33, "5"}, {3, "4av"}, {10, "5"}, {2, "n"}, {40, "5"},
		});
		std::shared_ptr<ScriptedInput> rightInput = std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{
			{78, "5"}, {3, "6"}, {27, "5"}, {3, "6"}, {28, "5"}, {2, "n"}, {60, "5"},
		});
		MatchProbe left{0, folder, {}, leftInput};
		MatchProbe right{1, folder, {}, rightInput};
		std::unique_ptr<TestUtils::MatchDriver> driver;

		void SetUp() override
		{
			BattleFixture::SetUp();
			game->battleRandom.seed(4321);
			this->driver = std::make_unique<TestUtils::MatchDriver>(
				*this->battle, this->left, this->right,
				TestUtils::MatchDriver::initData(folder + "/chr.json", true),
				TestUtils::MatchDriver::initData(folder + "/chr.json", false)
			);
			this->left._computeFrameDataCache();
			this->right._computeFrameDataCache();
			this->driver->startRound();
			// Little guard left, so that the second blocked attack breaks it.
			this->right._guardBar = 10;
		}
	};
}

TEST_F(CharacterHitsMatchTest, HitsBlocksAGuardBreakAndAVoidParryReplayFromARestoredImage)
{
	constexpr int beforeRestore = 155;
	constexpr int total = 190;
	std::set<unsigned> rightActions;
	bool guardBroken = false;
	bool parried = false;
	std::vector<TestUtils::MatchDriver::Snapshot> first;
	TestUtils::MatchDriver::Snapshot saved;

	for (int frame = 1; frame <= total; frame++) {
		this->driver->tick();
		rightActions.insert(this->right._action);
		guardBroken = guardBroken || this->right._guardCooldown;
		parried = parried || this->left._forcedCounterHit;
		if (frame == beforeRestore) {
			saved = this->driver->save();
			// The parry's reward is still to be spent.
			EXPECT_TRUE(this->left._forcedCounterHit);
			EXPECT_FALSE(this->right._counter);
		} else if (frame > beforeRestore)
			first.push_back(this->driver->save());
	}
	// Real play happened: a landed hit, a block, a wrong block, the guard break, the parry and the
	// counter hit it earned, which took twice the 5N's damage.
	EXPECT_TRUE(rightActions.count(29));
	EXPECT_TRUE(rightActions.count(25));
	EXPECT_TRUE(rightActions.count(58));
	EXPECT_TRUE(guardBroken);
	EXPECT_TRUE(parried);
	EXPECT_TRUE(this->right._counter);
	EXPECT_FALSE(this->left._forcedCounterHit);
	EXPECT_LT(this->right._hp, 9000);

	uint16_t hpAtEnd = this->right._hp;

	this->driver->restore(saved);
	// The image brings the parry's reward back with it.
	EXPECT_TRUE(this->left._forcedCounterHit);
	EXPECT_FALSE(this->right._counter);
	EXPECT_EQ(this->driver->save().image, saved.image);
	this->leftInput->seek(beforeRestore);
	this->rightInput->seek(beforeRestore);
	for (int frame = beforeRestore + 1; frame <= total; frame++) {
		this->driver->tick();

		auto again = this->driver->save();

		ASSERT_EQ(again.image, first[frame - beforeRestore - 1].image) << "frame " << frame;
		ASSERT_EQ(again.random.count, first[frame - beforeRestore - 1].random.count) << "frame " << frame;
	}
	EXPECT_TRUE(this->right._counter);
	EXPECT_EQ(this->right._hp, hpAtEnd);
}
