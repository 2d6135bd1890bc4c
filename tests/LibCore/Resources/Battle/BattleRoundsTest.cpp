/*
 * Checks how a battle counts its rounds: the start banners, the knock-out and its scoring, the
 * pause, and the winner's victory at the end of the match. The state sits in two timers,
 * roundStartTimer and roundEndTimer, plus the scores and the round count. The tests set these and
 * the fighters' hit points and actions by hand, then call either update or a single animation
 * step. A start runs from 0 to 140; a knock-out moves the end timer to 120, where it waits for the
 * fallen, and sets the start timer to -120 for the pause before the next round.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "ScriptedMatch.hpp"

using namespace Emberlattice;

namespace
{
	using TestUtils::Events;
	using TestUtils::ScriptedFighter;

	// Indexes of the round textures.
	enum : size_t { KO, START, P1WIN, P2WIN, ID, ROUND1, ROUND2, ROUND3 };

	/// A match of two scripted fighters whose hit points, actions and victory the tests set.
	class BattleRounds : public TestUtils::ScriptedMatch {
	protected:
		// Builds a fresh match for each test; the victory test also calls it by hand, after
		// TearDown, to get one per winner.
		void SetUp() override
		{
			ScriptedMatch::SetUp();
			this->start();
		}

		/// Puts the match in the middle of a round's fight.
		void fighting()
		{
			// 140 is where the start sequence stops, and an end timer of 0 means that no knock-out
			// has been handled yet. Attacks are enabled by hand because the step at 120 that does
			// it is skipped.
			this->battle->roundStartTimer = 140;
			this->battle->roundEndTimer = 0;
			this->left->setAttacksDisabled(false);
			this->right->setAttacksDisabled(false);
		}

		/// Whether the last update ran the game update, seen by the left fighter's update.
		bool updateRan()
		{
			// Cleared first, so that an entry left by an earlier update cannot be taken for this
			// one's.
			this->events.clear();
			this->battle->update();
			return std::find(this->events.begin(), this->events.end(), "L.update") != this->events.end();
		}

		const sf::Texture *bannerTexture() const
		{
			// A sprite keeps a pointer to its texture, so comparing addresses tells which banner
			// is shown.
			return this->battle->_roundSprite.getTexture();
		}

		const sf::Texture *texture(size_t index) const
		{
			return &this->battle->_roundTextures[index];
		}
	};
}

TEST_F(BattleRounds, BannersAreLoadedAndTheFightersStartWithAttacksDisabled)
{
	// An assertion that stops the test, since the enum's indexes go up to 7.
	ASSERT_EQ(this->battle->_roundTextures.size(), 8U);
	// The generated banners are eight different images.
	std::vector<std::vector<sf::Uint8>> images;

	for (auto &texture : this->battle->_roundTextures) {
		auto image = texture.copyToImage();
		auto pixels = image.getPixelsPtr();

		ASSERT_GT(image.getSize().x, 0U);
		// Four bytes per pixel. The pixels are copied because the pointer belongs to the image,
		// which dies at the end of this pass.
		images.emplace_back(pixels, pixels + image.getSize().x * image.getSize().y * 4);
	}
	// With j below i each pair is compared once, 28 pairs for eight banners.
	for (size_t i = 0; i < images.size(); i++)
		for (size_t j = 0; j < i; j++)
			EXPECT_NE(images[i], images[j]) << i << " and " << j << " look alike";
	EXPECT_TRUE(this->left->_atkDisabled);
	EXPECT_TRUE(this->right->_atkDisabled);
	EXPECT_EQ(this->battle->roundStartTimer, 0);
	EXPECT_EQ(this->battle->_currentFrame, 0U);
	EXPECT_EQ(this->battle->_speed, 60);
}

TEST_F(BattleRounds, KoScoresDoubleKosAndMatchPointForBoth)
{
	struct Case { uint8_t leftScore, rightScore; bool leftDown, rightDown; uint8_t leftAfter, rightAfter; };
	// A double knock-out gives both sides a point, except at 1-1, where neither gets one and
	// another round follows. At 1-0 it gives 2-1, so the side already at match point wins.
	const Case cases[] = {
		{0, 0, true, true, 1, 1},
		{1, 1, true, true, 1, 1},
		{1, 0, true, true, 2, 1},
		{0, 1, true, true, 1, 2},
		{0, 0, false, true, 1, 0},
		{1, 1, true, false, 1, 2},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(testing::Message() << int(c.leftScore) << "-" << int(c.rightScore) << " down " << c.leftDown << c.rightDown);
		// Puts the end timer back to 0, the value at which the knock-out is scored; without it the
		// second case would go on from timer 1.
		this->fighting();
		this->battle->currentRound = 2;
		this->battle->_leftHUDData.score = c.leftScore;
		this->battle->_rightHUDData.score = c.rightScore;
		this->left->_hp = c.leftDown ? 0 : 10;
		this->right->_hp = c.rightDown ? 0 : 10;
		this->battle->_updateRoundEndAnimation();
		EXPECT_EQ(this->battle->_leftHUDData.score, c.leftAfter);
		EXPECT_EQ(this->battle->_rightHUDData.score, c.rightAfter);
		EXPECT_EQ(this->battle->currentRound, 3U);
		EXPECT_EQ(this->battle->roundEndTimer, 1U);
		EXPECT_EQ(this->battle->roundStartTimer, -120);
		EXPECT_TRUE(this->left->_atkDisabled);
		EXPECT_TRUE(this->right->_atkDisabled);
	}
}

TEST_F(BattleRounds, BannerTexturesScalesAndAlphas)
{
	enum Sequence { START_SEQUENCE, END_SEQUENCE, MATCH_SEQUENCE };
	struct Case { Sequence sequence; int counter; size_t texture; float scale; sf::Uint8 alpha; };
	// A start banner shrinks as 1 + exp(-s / 2) and gains 15 alpha a frame, so s = 2 gives 30 and
	// s = 17 gives 255. From 120 on, the next banner grows as exp((s - 120) / 10) and fades over
	// 20 frames: at 130, half of 255 is cut to 127. The KO banner grows to 1 in 17 frames, then by
	// 1/206 a frame, jumps to 1.5 at 103 and loses 15 alpha a frame: at 111, 255 - 8 * 15 = 135.
	// The match banner starts fading at 120 and stays at 0 from 137.
	const Case cases[] = {
		{START_SEQUENCE, 0, ROUND1, 2, 0},
		{START_SEQUENCE, 2, ROUND1, 1 + std::exp(-1.f), 30},
		{START_SEQUENCE, 17, ROUND1, 1 + std::exp(-8.5f), 255},
		{START_SEQUENCE, 119, ROUND1, 1 + std::exp(-59.5f), 255},
		{START_SEQUENCE, 120, START, 1, 255},
		{START_SEQUENCE, 130, START, std::exp(1.f), 127},
		{START_SEQUENCE, 139, START, std::exp(1.9f), 12},
		{END_SEQUENCE, 0, KO, 0, 0},
		{END_SEQUENCE, 16, KO, 16.f / 17, 240},
		{END_SEQUENCE, 17, KO, 1, 255},
		{END_SEQUENCE, 102, KO, 1 + 85.f / 206, 255},
		{END_SEQUENCE, 103, KO, 1.5f, 255},
		{END_SEQUENCE, 111, KO, 1.5f + 8 / 8.5f, 135},
		{END_SEQUENCE, 119, KO, 1.5f + 16 / 8.5f, 15},
		{MATCH_SEQUENCE, 8, P1WIN, 8.f / 17, 120},
		{MATCH_SEQUENCE, 17, P1WIN, 1, 255},
		{MATCH_SEQUENCE, 119, P1WIN, 1 + 102.f / 206, 255},
		{MATCH_SEQUENCE, 120, P1WIN, 1 + 103.f / 206, 255},
		{MATCH_SEQUENCE, 136, P1WIN, 1 + 119.f / 206, 15},
		{MATCH_SEQUENCE, 137, P1WIN, 1 + 120.f / 206, 0},
		{MATCH_SEQUENCE, 140, P1WIN, 1 + 123.f / 206, 0},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(testing::Message() << "sequence " << c.sequence << " at " << c.counter);
		// An end case leaves the right fighter at 0, so both get hit points again before each
		// case.
		this->left->_hp = 10;
		this->right->_hp = 10;
		switch (c.sequence) {
		case START_SEQUENCE:
			this->battle->roundStartTimer = c.counter;
			this->battle->_updateRoundStartAnimation();
			EXPECT_EQ(this->battle->roundStartTimer, c.counter + 1);
			break;
		case END_SEQUENCE:
			this->right->_hp = 0;
			this->battle->roundEndTimer = static_cast<uint32_t>(c.counter);
			this->battle->_updateRoundEndAnimation();
			EXPECT_EQ(this->battle->roundEndTimer, static_cast<uint32_t>(c.counter + 1));
			break;
		case MATCH_SEQUENCE:
			this->battle->_leftHUDData.score = 2;
			this->battle->ended = true;
			this->battle->roundStartTimer = c.counter;
			// The last step, at 140, is the one that returns false.
			EXPECT_EQ(this->battle->_updateEndGameAnimation(), c.counter < 140);
			break;
		}

		auto &sprite = this->battle->_roundSprite;
		auto size = this->battle->_roundTextures[c.texture].getSize();

		EXPECT_EQ(this->bannerTexture(), this->texture(c.texture));
		EXPECT_EQ(sprite.getTextureRect(), sf::IntRect(0, 0, size.x, size.y));
		EXPECT_FLOAT_EQ(sprite.getScale().x, c.scale);
		EXPECT_FLOAT_EQ(sprite.getScale().y, c.scale);
		EXPECT_EQ(sprite.getColor(), sf::Color(255, 255, 255, c.alpha));
		EXPECT_EQ(sprite.getOrigin(), sf::Vector2f(size.x * 0.5f, size.y * 0.5f));
		EXPECT_EQ(sprite.getPosition(), sf::Vector2f(500, -250));
		// Undoes the 2 set by a match case and the point scored by the end case at timer 0. The
		// flag ended stays set, but the match cases come last in the table, so no start or end
		// case runs after it.
		this->battle->_leftHUDData.score = 0;
	}
}

TEST_F(BattleRounds, TheRoundBannerFollowsTheRoundCountAndTheIdBannerFromTheFourth)
{
	struct Case { uint32_t round; size_t texture; };
	// Rounds count from 0, so 2 is the third round and the last one with a banner of its own.
	const Case cases[] = {{0, ROUND1}, {1, ROUND2}, {2, ROUND3}, {3, ID}, {4, ID}, {40, ID}};

	for (auto &c : cases) {
		this->battle->currentRound = c.round;
		// The first, a middle and the last value before the START banner takes over at 120.
		for (int s : {0, 60, 119}) {
			this->battle->roundStartTimer = s;
			this->battle->_updateRoundStartAnimation();
			EXPECT_EQ(this->bannerTexture(), this->texture(c.texture)) << "round " << c.round << " at " << s;
		}
	}
}

TEST_F(BattleRounds, TheFirstFrameResetsTheFightersAndAttacksStartAt120)
{
	// Values that differ from the base ones, so that a reset can be told from fighters left as
	// they were.
	this->left->_hp = 3;
	this->right->_hp = 4;
	this->left->_gravity = {5, 5};
	this->left->_position = {321, 0};
	EXPECT_TRUE(this->battle->update());
	// Gravity and hit points come back; the position carries over.
	EXPECT_EQ(this->left->_hp, this->left->_baseHp);
	EXPECT_EQ(this->right->_hp, this->right->_baseHp);
	EXPECT_EQ(this->left->_gravity, this->left->_baseGravity);
	EXPECT_EQ(this->left->_position.x, 321);
	EXPECT_EQ(this->battle->roundStartTimer, 1);

	// A reset happens on s = 0 only.
	this->left->_hp = 7;
	// The update above used up timer 0. These 119 bring it to 120, and attacks are enabled by the
	// update that starts from 120, not by the one that reaches it.
	for (int frame = 1; frame < 120; frame++)
		this->battle->update();
	EXPECT_EQ(this->left->_hp, 7);
	EXPECT_EQ(this->battle->roundStartTimer, 120);
	EXPECT_TRUE(this->left->_atkDisabled);
	EXPECT_TRUE(this->right->_atkDisabled);
	this->battle->update();
	EXPECT_FALSE(this->left->_atkDisabled);
	EXPECT_FALSE(this->right->_atkDisabled);
	// 39 more updates make 1 + 119 + 1 + 39 = 160 frames. The timer gains 19 to reach 140 and
	// stays there, while the frame count goes on.
	for (int frame = 121; frame < 160; frame++)
		this->battle->update();
	// The fight: the sequence stops at 140.
	EXPECT_EQ(this->battle->roundStartTimer, 140);
	EXPECT_EQ(this->battle->_currentFrame, 160U);
}

TEST_F(BattleRounds, ARoundEndRunsTheGameAtHalfSpeedAndHoldsUntilTheFallenLieDown)
{
	this->fighting();
	this->right->_hp = 0;
	// An action other than 41, the one that counts as lying down, so the end timer will be held at
	// 120.
	this->right->_action = 29;

	// Timers 0 to 119: the game update on even values only, the frame count on every call.
	for (uint32_t timer = 0; timer < 120; timer++) {
		ASSERT_EQ(this->battle->roundEndTimer, timer);

		uint32_t frame = this->battle->_currentFrame;

		EXPECT_EQ(this->updateRan(), timer % 2 == 0) << timer;
		EXPECT_EQ(this->battle->_currentFrame, frame + 1);
	}
	// Held at 120 while the fallen fighter is not knocked down; the game runs every frame then.
	for (int frame = 0; frame < 10; frame++) {
		EXPECT_TRUE(this->updateRan());
		EXPECT_EQ(this->battle->roundEndTimer, 120U);
		EXPECT_EQ(this->battle->roundStartTimer, -120);
	}
	// Once the fighter lies down, the same update lets the timer go on to 121.
	this->right->_action = 41;
	EXPECT_TRUE(this->updateRan());
	EXPECT_EQ(this->battle->roundEndTimer, 121U);
	EXPECT_EQ(this->battle->_leftHUDData.score, 1);

	// The pause, then the next round starts and clears the round end.
	for (int frame = 0; frame < 120; frame++)
		EXPECT_TRUE(this->updateRan());
	// The pause takes the start timer from -120 to 0 in 120 updates. The end timer keeps its 121
	// until the update that starts from 0, which also restores the hit points.
	EXPECT_EQ(this->battle->roundStartTimer, 0);
	EXPECT_EQ(this->battle->roundEndTimer, 121U);
	this->battle->update();
	EXPECT_EQ(this->battle->roundEndTimer, 0U);
	EXPECT_EQ(this->right->_hp, this->right->_baseHp);
	EXPECT_EQ(this->bannerTexture(), this->texture(ROUND2));
}

TEST_F(BattleRounds, ADoubleKoWaitsForBothFallenFighters)
{
	this->fighting();
	this->left->_hp = 0;
	this->right->_hp = 0;
	// 120 updates reach the hold and ten more show that it lasts.
	for (int frame = 0; frame < 130; frame++)
		this->battle->update();
	EXPECT_EQ(this->battle->roundEndTimer, 120U);
	// One fighter lying down is not enough while the other is also out of hit points.
	this->right->_action = 41;
	this->battle->update();
	EXPECT_EQ(this->battle->roundEndTimer, 120U);
	this->left->_action = 41;
	this->battle->update();
	EXPECT_EQ(this->battle->roundEndTimer, 121U);
}

TEST_F(BattleRounds, TheMatchEndWaitsForTheWinnerToStandThenPlaysItsVictory)
{
	for (bool rightWins : {false, true}) {
		SCOPED_TRACE(rightWins ? "right wins" : "left wins");
		// The match is rebuilt because the first pass leaves it ended, with scores and counters
		// set.
		this->TearDown();
		this->SetUp();

		auto winner = rightWins ? this->right : this->left;
		auto loser = rightWins ? this->left : this->right;
		const unsigned victoryFrames = 30;

		this->fighting();
		(rightWins ? this->battle->_rightHUDData : this->battle->_leftHUDData).score = 2;
		// The state right after the fallen have lain down, with the pause not yet begun.
		this->battle->roundEndTimer = 121;
		this->battle->roundStartTimer = -120;
		winner->victoryFrames = victoryFrames;
		// The winner is lying down too, so the match has to wait and the start timer stays at
		// -120.
		winner->_action = 41;
		for (int frame = 0; frame < 50; frame++)
			ASSERT_TRUE(this->battle->update());
		EXPECT_EQ(winner->matchEnds, 0U);
		EXPECT_EQ(this->battle->roundStartTimer, -120);
		EXPECT_TRUE(this->left->_inputDisabled);
		EXPECT_TRUE(this->right->_inputDisabled);

		winner->_action = 0;

		unsigned calls = 0;

		// The loop leaves on the update that returns false, which calls does not count; hence the
		// calls + 1 below. With 30 victory frames that makes 291 updates.
		while (this->battle->update()) {
			calls++;
			ASSERT_LT(calls, 1000U);
			// A scale of 0 keeps the banner out of sight while the victory plays.
			if (calls <= victoryFrames) {
				EXPECT_EQ(this->battle->_roundSprite.getScale().x, 0) << calls;
			}
		}
		// The frame that started the victory, the victory's frames, then 260 banner frames, the last false.
		EXPECT_EQ(calls + 1, 1 + victoryFrames + 260);
		EXPECT_EQ(winner->matchEnds, 1U);
		EXPECT_EQ(loser->matchEnds, 0U);
		EXPECT_EQ(winner->victoryUpdates, victoryFrames + 1);
		EXPECT_TRUE(this->battle->ended);
		EXPECT_EQ(this->battle->roundStartTimer, 141);
		EXPECT_EQ(this->bannerTexture(), this->texture(rightWins ? P2WIN : P1WIN));
	}
}

TEST_F(BattleRounds, ADoubleKoAtOneNilWinsForTheLeftSideWithoutWaitingForItToStand)
{
	this->fighting();
	// Match point for the left side, the 1-0 row of the scoring table, now played through whole
	// updates.
	this->battle->_leftHUDData.score = 1;
	this->left->_hp = 0;
	this->right->_hp = 0;
	this->left->_action = 41;
	this->right->_action = 41;

	unsigned calls = 0;

	while (this->battle->roundEndTimer != 121)
		ASSERT_TRUE(this->battle->update()) << ++calls;
	EXPECT_EQ(this->battle->_leftHUDData.score, 2);
	EXPECT_EQ(this->battle->_rightHUDData.score, 1);
	// A knocked-out winner never stands again: the match ends with its banner and no victory.
	calls = 0;
	// The limit turns a match that never ends into a failure instead of a hang.
	while (this->battle->update())
		ASSERT_LT(++calls, 2000U);
	EXPECT_TRUE(this->battle->ended);
	EXPECT_EQ(this->left->matchEnds, 0U);
	EXPECT_EQ(this->left->victoryUpdates, 0U);
	EXPECT_EQ(this->right->matchEnds, 0U);
	EXPECT_EQ(this->left->_action, 41U);
	EXPECT_EQ(this->bannerTexture(), this->texture(P1WIN));
	EXPECT_EQ(this->battle->roundStartTimer, 141);
}
