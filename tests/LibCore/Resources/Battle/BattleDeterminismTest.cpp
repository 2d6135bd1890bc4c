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
	/// Both sides walk, jump, crouch and press every button, then stand.
	const std::vector<ScriptedInput::Row> leftScript = {
		{30, "6"}, {10, "5"}, {5, "6n"}, {12, "2m"}, {8, "9"}, {20, "5"}, {6, "3s"}, {15, "4v"}, {4, "5a"}, {40, "6"}, {10, "2d"},
	};
	const std::vector<ScriptedInput::Row> rightScript = {
		{20, "4"}, {10, "2"}, {5, "5m"}, {30, "7"}, {9, "1n"}, {25, "4"}, {3, "5s"}, {14, "6v"}, {7, "8a"}, {50, "4"},
	};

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
	};
	const Case cases[] = {
		{"mid-round", [](BattleDeterminism &t) { t.run(200); }, {1, 60, 300}},
		{"round end", [](BattleDeterminism &t) {
			t.run(10);
			t.right->_hp = 0;
			t.run(25);
			ASSERT_GT(t.battle->roundEndTimer, 0U);
		}, {1, 100, 300}},
		{"sub-objects alive", [](BattleDeterminism &t) {
			t.run(10);
			t.left->_subobjects[0] = t.left->_spawnSubObject(*t.battle, 0, true);
			t.right->_subobjects[3] = t.right->_spawnSubObject(*t.battle, 0, true);
			t.run(3);
			ASSERT_EQ(t.battle->_objects.size(), 2U);
			// Both saves fall while the two live; the long run outlives them.
		}, {1, 250}},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->TearDown();
		this->SetUp();
		c.reach(*this);
		for (auto n : c.lengths)
			this->replays(n);
	}
}
