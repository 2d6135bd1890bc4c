#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Objects/CharacterFolder.hpp"
#include "BattleImageFixture.hpp"

using namespace Emberlattice;

namespace
{
	/// The pattern repeated times over: both sides walk, jump, crouch and press every button.
	std::vector<ScriptedInput::Row> repeated(const std::vector<ScriptedInput::Row> &pattern, int times)
	{
		std::vector<ScriptedInput::Row> rows;

		for (int i = 0; i < times; i++)
			rows.insert(rows.end(), pattern.begin(), pattern.end());
		return rows;
	}

	// The sides close in, then trade presses of every button with a few moves between them: 160
	// frames each, played five times, longer than any case runs.
	const std::vector<ScriptedInput::Row> leftScript = repeated({
		{40, "6"}, {2, "5n"}, {6, "5"}, {2, "5m"}, {6, "5"}, {2, "2s"}, {8, "5"}, {2, "6v"}, {10, "5"}, {2, "5a"}, {8, "5"},
		{12, "6"}, {2, "2n"}, {6, "5"}, {8, "9"}, {2, "5d"}, {10, "5"}, {2, "3m"}, {8, "5"}, {20, "4"},
	}, 5);
	const std::vector<ScriptedInput::Row> rightScript = repeated({
		{35, "4"}, {2, "5m"}, {7, "5"}, {2, "5n"}, {7, "5"}, {2, "2v"}, {9, "5"}, {2, "4s"}, {9, "5"}, {2, "5d"}, {9, "5"},
		{10, "4"}, {2, "2m"}, {7, "5"}, {9, "7"}, {2, "5a"}, {10, "5"}, {2, "1n"}, {8, "5"}, {22, "6"},
	}, 5);

	/// A match of two test fighters on the full stage whose input devices the test rewinds.
	class BattleDeterminism : public TestUtils::MatchFixture {
	public:
		std::shared_ptr<ScriptedInput> leftInput;
		std::shared_ptr<ScriptedInput> rightInput;
		TestUtils::CharacterProbe *left = nullptr;
		TestUtils::CharacterProbe *right = nullptr;
		TestUtils::BattleProbe *battle = nullptr;

		void SetUp() override
		{
			MatchFixture::SetUp();
			game->battleRandom.seed(20261227);
			this->leftInput = std::make_shared<ScriptedInput>(leftScript);
			this->rightInput = std::make_shared<ScriptedInput>(rightScript);
			this->left = new TestUtils::CharacterProbe(0, "assets/characters/sparring", {}, this->leftInput);
			this->right = new TestUtils::CharacterProbe(1, "assets/characters/sparring", {}, this->rightInput);
			this->battle = &this->startMatch(this->fullStage(), TestUtils::sparringParams(this->left, this->leftIcon),
				TestUtils::sparringParams(this->right, this->rightIcon));
		}

		std::vector<char> image() const { return TestUtils::stateImage(*this->battle); }

		void run(size_t frames)
		{
			for (size_t i = 0; i < frames; i++)
				this->battle->update();
		}

		/// Saves, runs n frames, restores with the devices rewound and runs the same n frames: the
		/// second image must be the first one, byte for byte. Ends in the state after the second run.
		void replays(size_t n)
		{
			SCOPED_TRACE(n);

			auto saved = this->image();
			auto leftFrame = this->leftInput->frame();
			auto rightFrame = this->rightInput->frame();
			auto count = game->battleRandom.serialize().count;

			this->run(n);

			auto first = this->image();

			ASSERT_NE(first, saved);
			this->battle->restoreFromBuffer(saved.data());
			ASSERT_EQ(game->battleRandom.serialize().count, count);
			ASSERT_EQ(this->image(), saved);
			this->leftInput->seek(leftFrame);
			this->rightInput->seek(rightFrame);
			this->run(n);
			ASSERT_EQ(this->image(), first);
		}
	};
}

TEST_F(BattleDeterminism, ARestoredMatchReplaysTheSameFramesByteForByte)
{
	struct Case {
		const char *name;
		std::function<void (BattleDeterminism &)> reach;
		std::vector<size_t> lengths;
		std::function<bool (BattleDeterminism &)> played;
	};
	auto hurt = [](BattleDeterminism &t) { return t.left->_hp < t.left->_baseHp || t.right->_hp < t.right->_baseHp; };
	const Case cases[] = {
		{"mid-round", [](BattleDeterminism &t) { t.run(200); }, {1, 60, 300}, hurt},
		{"round end", [](BattleDeterminism &t) {
			t.run(10);
			t.right->_hp = 0;
			t.run(25);
			ASSERT_GT(t.battle->roundEndTimer, 0U);
		}, {1, 100, 300}, [](BattleDeterminism &t) { return t.battle->currentRound == 1 && t.battle->_leftHUDData.score == 1; }},
		{"sub-objects alive", [](BattleDeterminism &t) {
			t.run(10);
			t.left->_subobjects[0] = t.left->_spawnSubObject(*t.battle, 0, true);
			t.right->_subobjects[3] = t.right->_spawnSubObject(*t.battle, 0, true);
			t.run(3);
			ASSERT_EQ(t.battle->_objects.size(), 2U);
			// Both saves fall while the two live; the long run outlives them.
		}, {1, 250}, hurt},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->TearDown();
		this->SetUp();
		c.reach(*this);
		for (auto n : c.lengths)
			this->replays(n);
		// What the replayed frames did: hits landed, or the round ended and the next one began.
		EXPECT_TRUE(c.played(*this));
	}
}
