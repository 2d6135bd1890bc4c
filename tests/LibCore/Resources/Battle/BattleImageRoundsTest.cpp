/*
 * Plays a match through two knock-outs, then rewinds it with an image taken before the first
 * update. The images of the first 150 frames are recorded on the way, and after the restore the
 * same frames are played again and compared one by one. State that those frames depend on but the
 * image lacks would show up as a difference.
 */
#include <cstdint>
#include <vector>
#include <gtest/gtest.h>
#include "BattleImageFixture.hpp"
#include "ScriptedMatch.hpp"

using namespace Emberlattice;

namespace
{
	class BattleImageRounds : public TestUtils::ScriptedMatch {
	protected:
		std::vector<char> image() const { return TestUtils::stateImage(*this->battle); }

		/// Runs the round start, knocks the fighter down and runs until the next round has begun.
		void knockOut(TestUtils::ScriptedFighter &fighter)
		{
			// Noted first, because the second loop waits for the round to change and for the end
			// timer to be back at 0. The 1000-frame limits turn a stuck match into a failed
			// assertion.
			auto round = this->battle->currentRound;

			for (int frame = 0; frame < 1000 && this->battle->roundStartTimer < 140; frame++)
				this->battle->update();
			ASSERT_EQ(this->battle->roundStartTimer, 140);
			fighter._hp = 0;
			fighter._action = 41;
			for (int frame = 0; frame < 1000 && (this->battle->currentRound == round || this->battle->roundEndTimer != 0); frame++)
				this->battle->update();
			ASSERT_EQ(this->battle->currentRound, round + 1);
		}
	};
}

TEST_F(BattleImageRounds, AnImageOfTheStartBringsBackTheFirstRoundFromItsBeginning)
{
	this->start();

	auto atStart = this->image();

	EXPECT_EQ(StateImage::read<uint32_t>(atStart.data(), 24), 0U);
	EXPECT_EQ(BattleManager::getFrame(atStart.data()), 0U);

	// The first frames of the round start, as the match played them.
	std::vector<std::vector<char>> firstFrames;

	for (int frame = 0; frame < 150; frame++) {
		this->battle->update();
		firstFrames.push_back(this->image());
	}
	this->knockOut(*this->right);
	this->knockOut(*this->left);
	ASSERT_EQ(this->battle->_leftHUDData.score, 1);
	ASSERT_EQ(this->battle->_rightHUDData.score, 1);
	ASSERT_EQ(this->battle->currentRound, 2U);

	this->battle->restoreFromBuffer(atStart.data());

	EXPECT_EQ(this->battle->_leftHUDData.score, 0);
	EXPECT_EQ(this->battle->_rightHUDData.score, 0);
	EXPECT_EQ(this->battle->currentRound, 0U);
	EXPECT_EQ(this->battle->roundStartTimer, 0);
	EXPECT_EQ(this->battle->roundEndTimer, 0U);
	EXPECT_EQ(this->image(), atStart);
	for (size_t frame = 0; frame < firstFrames.size(); frame++) {
		// The update comes first, since firstFrames[0] was taken after one update.
		this->battle->update();
		ASSERT_EQ(this->image(), firstFrames[frame]) << frame;
	}
}
