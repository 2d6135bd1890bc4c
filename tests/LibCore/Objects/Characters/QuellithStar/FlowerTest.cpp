/*
 * Drives a flower through its blocks for bloom, in bloom and wither by changing the owner's action
 * between ticks. While that action is 1 or 2 the in-bloom block loops. Otherwise the flower goes
 * on to the wither block, whose end kills it. Each tick() of the probe is one update, and the
 * frame lengths come from small tables, so the tests can work out by hand on which tick a block
 * changes.
 */
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/AssertionText.hpp"
#include "LibCore/Objects/Characters/QuellithStar/Flower.hpp"
#include "ShadowFixture.hpp"

using namespace Emberlattice;

namespace
{
	class FlowerProbe : public Flower {
	public:
		using Flower::Flower;
		using Flower::_position;
		using Flower::_team;
		using Flower::_direction;
		using Flower::_dir;
		using Flower::_dead;
		using Flower::_action;
		using Flower::_actionBlock;
		using Flower::_animation;
		using Flower::_animationCtr;
		using Flower::_newAnim;

		// The cache is marked stale first and rebuilt last, so after the call it describes the
		// frame the update has moved to.
		void tick()
		{
			this->fdCacheValid = false;
			this->update();
			this->_computeFrameDataCache();
		}
	};

	/// Blocks of the given frame lengths.
	std::vector<std::vector<FrameData>> blocksOf(const std::vector<std::vector<unsigned>> &durations)
	{
		std::vector<std::vector<FrameData>> blocks;

		for (auto &block : durations) {
			blocks.emplace_back();
			for (auto duration : block)
				blocks.back().push_back(TestUtils::shadowFrame(duration));
		}
		return blocks;
	}

	/// Bloom 20 ticks (2 x 10), in bloom 12 (3 x 4), wither 10 (2 x 5).
	const std::vector<std::vector<unsigned>> flowerMove = {{10, 10}, {4, 4, 4}, {5, 5}};

	class FlowerTest : public TestUtils::ShadowFixture {
	protected:
		// Fills the frame cache before handing the flower over, so the first tick() starts from a
		// current frame.
		std::unique_ptr<FlowerProbe> flower(const std::vector<std::vector<unsigned>> &durations = flowerMove)
		{
			auto flower = std::make_unique<FlowerProbe>(this->owner, blocksOf(durations), true, Vector2f{2030, 0}, false, 1016);

			flower->_computeFrameDataCache();
			return flower;
		}
	};
}

TEST_F(FlowerTest, ItSpawnsWhereAndHowItIsTold)
{
	// The mirrored case: the opponent owns it, the side is true for team 1, and it faces left.
	FlowerProbe flower(this->opponent, blocksOf(flowerMove), false, {1970, 12}, true, 1016);
	// A bare Object to compare sizes with: if they are equal, the flower adds nothing to the saved
	// image.
	Object scratch;

	EXPECT_EQ(flower._position, (Vector2f{1970, 12}));
	EXPECT_FALSE(flower._direction);
	EXPECT_EQ(flower._dir, -1);
	EXPECT_EQ(flower._team, 1U);
	EXPECT_TRUE(flower.getOwner());
	EXPECT_EQ(flower.getOwnerObj(), this->opponent);
	EXPECT_EQ(flower.getId(), 1016U);
	EXPECT_EQ(flower.getClassId(), 2U);
	EXPECT_EQ(flower.getLayer(), 100);
	EXPECT_EQ(flower._action, 0);
	EXPECT_EQ(flower._actionBlock, 0);
	EXPECT_EQ(flower._animation, 0);
	// Its image is the Object image.
	EXPECT_EQ(flower.getBufferSize(), scratch.getBufferSize());

	auto right = this->flower();

	EXPECT_EQ(right->_dir, 1);
	EXPECT_TRUE(right->_direction);
	EXPECT_EQ(right->_team, 0U);
}

TEST_F(FlowerTest, ItBloomsWhileTheOwnerCrouchesThenWithersAndDies)
{
	auto flower = this->flower();

	for (int tick = 1; tick <= 200; tick++) {
		// Alternates 1 and 2 because both count as crouching. A rule that knew just one of them
		// would let the flower wither early.
		this->owner->_action = tick % 2 ? 1 : 2;
		flower->tick();
		EXPECT_EQ(flower->_actionBlock, tick < 20 ? 0 : 1) << tick;
		EXPECT_FALSE(flower->_dead);
	}
	// 180 ticks into the 12-tick bloom loop: frame 0 again.
	EXPECT_EQ(flower->_animation, 0);
	EXPECT_EQ(flower->_animationCtr, 0);
	this->owner->_action = 0;
	flower->tick();
	EXPECT_EQ(flower->_actionBlock, 2);
	EXPECT_EQ(flower->_animation, 0);
	// The tick counter goes on from the in-bloom frame.
	EXPECT_EQ(flower->_animationCtr, 1);
	EXPECT_TRUE(flower->_newAnim);
	// Tick 201 was the first of the ten wither ticks, so the flower has to live until tick 210 has
	// run.
	for (int tick = 202; tick <= 210; tick++) {
		// Crouching again does not bring the bloom back.
		this->owner->_action = 1;
		EXPECT_FALSE(flower->_dead) << tick;
		flower->tick();
		EXPECT_EQ(flower->_actionBlock, 2) << tick;
	}
	EXPECT_TRUE(flower->_dead);
	EXPECT_TRUE(flower->isDead());
}

TEST_F(FlowerTest, StandingUpDuringTheBloomWithersRightAfterIt)
{
	auto flower = this->flower();

	this->owner->_action = 1;
	for (int tick = 1; tick <= 4; tick++)
		flower->tick();
	// From tick 5 on the owner stands, but the bloom is not cut short: block 0 still runs its full
	// 20 ticks.
	this->owner->_action = 0;
	for (int tick = 5; tick < 20; tick++) {
		flower->tick();
		EXPECT_EQ(flower->_actionBlock, 0) << tick;
	}
	// Block 0 ends: block 1 and, in the same update, block 2 from its first frame.
	flower->tick();
	EXPECT_EQ(flower->_actionBlock, 2);
	EXPECT_EQ(flower->_animation, 0);
	EXPECT_FALSE(flower->_dead);
}

TEST_F(FlowerTest, ShortMovesFailOrEndWithoutReadingPastThem)
{
	// A single block of two ticks: the second tick ends it and asks for block 1, which does not
	// exist.
	auto single = this->flower({{2}});
	auto what = TestUtils::thrownText([&] {
		single->tick();
		single->tick();
	});

	// The message is checked in pieces because the line number inside it changes with the source.
	EXPECT_NE(what.find("Debug Assertion this->_moves.at(this->_action).size() > this->_actionBlock failed in "), std::string::npos) << what;
	EXPECT_NE(what.find("QuellithStar/Flower.cpp at line "), std::string::npos) << what;
	EXPECT_NE(what.find(" in virtual void Emberlattice::Flower::_onMoveEnd(const Emberlattice::FrameData&): "), std::string::npos) << what;
	EXPECT_TRUE(what.ends_with(": Flower is missing block 1")) << what;
	// The block number has already moved on when the assertion throws.
	EXPECT_EQ(single->_actionBlock, 1);

	// Without a wither block it goes when the owner stands up, staying on a frame it has.
	auto two = this->flower({{1}, {3, 3}});

	this->owner->_action = 2;
	two->tick();
	// The first tick ended the one-tick block 0, and this one plays inside the loop of block 1.
	two->tick();
	EXPECT_EQ(two->_actionBlock, 1);
	this->owner->_action = 0;
	two->tick();
	EXPECT_TRUE(two->_dead);
	EXPECT_EQ(two->_actionBlock, 1);
	// Block 1 exists, so the frame of the dead flower can still be read.
	EXPECT_NO_THROW(two->getCurrentFrameData());
}
