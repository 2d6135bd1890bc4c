#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "BattleFixture.hpp"
#include "LibCore/Objects/CharacterFolder.hpp"

using namespace Emberlattice;

namespace
{
	using BattleMatch = TestUtils::MatchFixture;
	using TestUtils::textureRefs;

	/// Paths that a match of two test fighters on the full stage loads, among them the fighters' own.
	const std::vector<std::string> sharedPaths = {
		"assets/characters/sparring/idle.png",
		"assets/characters/sparring/attack.png",
		"assets/effects/neutralHit.png",
		"assets/stages/platforms/platform.png",
		"assets/stages/cinder_terrace.png",
		"assets/icons/inputs/236.png",
		"assets/battleui/lifebar_texture.png",
		"assets/battleui/neutral_limit2.png",
		"assets/effects/oosBubbleMask.png",
	};
}

TEST_F(BattleMatch, ADemoMatchGivesBackEveryTextureItLoadedOrReferenced)
{
	TestUtils::HeldTextures held(sharedPaths);

	auto &battle = this->startMatch(this->fullStage(), {{30, "6"}, {10, "5"}, {5, "6n"}, {40, "4"}}, {{20, "4"}, {10, "2"}, {5, "5m"}});

	for (auto count : held.counts())
		EXPECT_GT(count, 1U);
	EXPECT_EQ(textureRefs(this->leftIcon), 2U);
	for (int frame = 0; frame < 200; frame++)
		ASSERT_TRUE(battle.update());
	EXPECT_EQ(battle.getCurrentFrame(), 200U);
	EXPECT_EQ(battle.roundStartTimer, 140);
	EXPECT_EQ(battle._limitAnimTimer, 200U);
	// The tick timing keeps the last 60 ticks.
	EXPECT_EQ(battle._tpsTimes.size(), 60U);
	game->battleMgr.reset();

	EXPECT_EQ(held.counts(), std::vector<unsigned>(sharedPaths.size(), 1));
	EXPECT_EQ(textureRefs(this->leftIcon), 1U);
	EXPECT_EQ(textureRefs(this->rightIcon), 1U);
}

TEST_F(BattleMatch, ADecorationWhoseBoxesCoverTheStageHitsNobody)
{
	// One hit box over the whole stage, a team of its own, damage and hit stop.
	auto file = TestUtils::writeLooks(this->context.dir, {{0, 1, 300, 0, {
		{"hit_boxes", {{{"left", -2000}, {"top", -2000}, {"width", 4000}, {"height", 4000}}}},
		{"damage", 500}, {"hit_opponent_hit_stop", 12},
	}}});
	StageObject *decoration = nullptr;
	auto stage = stageWith([] { return std::vector<Platform *>{}; }, [&] {
		nlohmann::json entry = {{"framedata", file}, {"action", 0}, {"x", 500}, {"y", 0}, {"team", 7}, {"dir", true}};

		decoration = new StageObject(entry);
		return std::vector<IObject *>{decoration};
	});
	auto probe = [](unsigned index) {
		return new TestUtils::CharacterProbe(index, "assets/characters/sparring", {}, std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{}));
	};
	auto left = probe(0);
	auto right = probe(1);
	auto &battle = this->startMatch(stage, TestUtils::sparringParams(left, this->leftIcon), TestUtils::sparringParams(right, this->rightIcon));

	for (int frame = 0; frame < 30; frame++)
		battle._gameUpdate();
	// Asked directly it would hit both fighters; the match never asks it.
	EXPECT_TRUE(decoration->hits(*left));
	EXPECT_TRUE(decoration->hits(*right));
	for (auto chr : {left, right}) {
		EXPECT_EQ(chr->_hp, chr->_baseHp);
		EXPECT_EQ(chr->_hitStop, 0);
	}
}

TEST_F(BattleMatch, ADoubleKnockOutAtOneNilEndsTheMatchThoughTheWinnerStaysDown)
{
	auto probe = [](unsigned index) {
		return new TestUtils::CharacterProbe(index, "assets/characters/sparring", {}, std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{}));
	};
	auto left = probe(0);
	auto right = probe(1);
	auto &battle = this->startMatch(this->fullStage(), TestUtils::sparringParams(left, this->leftIcon), TestUtils::sparringParams(right, this->rightIcon));

	for (int frame = 0; frame < 150; frame++)
		ASSERT_TRUE(battle.update());
	// Both fall with no life left while the left side is at match point.
	battle._leftHUDData.score = 1;
	for (auto chr : {left, right}) {
		chr->_hp = 0;
		chr->_forceStartMove(ACTION_BEING_KNOCKED_DOWN);
	}

	unsigned frames = 0;

	while (battle.update())
		ASSERT_LT(++frames, 3000U) << "the match waits for a winner that never stands";
	EXPECT_TRUE(battle.ended);
	EXPECT_EQ(battle._leftHUDData.score, 2);
	EXPECT_EQ(battle._rightHUDData.score, 1);
	EXPECT_EQ(left->_action, ACTION_KNOCKED_DOWN);
	EXPECT_EQ(right->_action, ACTION_KNOCKED_DOWN);
}

TEST_F(BattleMatch, AFighterBuiltWithoutLifeOrMaximaFallsAtOnceAndLosesTheMatchByKnockOut)
{
	auto probe = [](unsigned index) {
		return new TestUtils::CharacterProbe(index, "assets/characters/sparring", {}, std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{}));
	};
	auto left = probe(0);
	auto right = probe(1);
	auto broken = TestUtils::sparringParams(left, this->leftIcon);

	broken.hp = 0;
	broken.maxJumps = broken.maxAirDash = broken.maxAirMovement = 0;
	broken.maxMana = broken.startMana = broken.maxGuardBar = broken.maxGuardCooldown = broken.maxOdCooldown = 0;
	broken.manaRegen = 0;

	auto &battle = this->startMatch(this->emptyStage(), broken, TestUtils::sparringParams(right, this->rightIcon));

	// The fighter gets the 0 it was given, and falls by itself in each round: nobody touches it.
	EXPECT_EQ(left->_hp, 0);
	EXPECT_EQ(left->_baseHp, 0);

	std::vector<unsigned> firstActions;
	unsigned calls = 1;

	while (battle.update()) {
		if (firstActions.size() < 30)
			firstActions.push_back(left->_action);
		ASSERT_LT(++calls, 5000U) << "round " << battle.currentRound;
	}
	EXPECT_NE(std::find(firstActions.begin(), firstActions.end(), ACTION_BEING_KNOCKED_DOWN), firstActions.end());
	EXPECT_NE(std::find(firstActions.begin(), firstActions.end(), ACTION_KNOCKED_DOWN), firstActions.end());
	EXPECT_TRUE(battle.ended);
	EXPECT_EQ(battle._leftHUDData.score, 0);
	EXPECT_EQ(battle._rightHUDData.score, 2);
	EXPECT_EQ(battle.currentRound, 2U);
	EXPECT_EQ(right->_hp, right->_baseHp);
	EXPECT_EQ(battle.getCurrentFrame(), calls);
}

namespace
{
	/// A match of two test fighters in which the left one walks in and jabs again and again while the
	/// right one, made with the given parameters, stands; every texture's count is checked after it.
	class JabMatch : public TestUtils::MatchFixture {
	protected:
		void playToTheEnd(const std::function<void (BattleManager::CharacterParams &)> &adjustRight)
		{
			TestUtils::HeldTextures held(sharedPaths);

			std::vector<ScriptedInput::Row> jabs{{60, "6"}};

			for (int i = 0; i < 600; i++)
				jabs.insert(jabs.end(), {{2, "6n"}, {24, "6"}});

			auto rightParams = TestUtils::sparringParams(sparring(1, {}), this->rightIcon);

			adjustRight(rightParams);

			auto &battle = this->startMatch(this->fullStage(), TestUtils::sparringParams(sparring(0, jabs), this->leftIcon), rightParams);
			unsigned frames = 1;

			while (battle.update())
				ASSERT_LT(++frames, 20000U) << "round " << battle.currentRound;
			EXPECT_EQ(battle._leftHUDData.score, 2);
			EXPECT_EQ(battle._rightHUDData.score, 0);
			EXPECT_EQ(battle.currentRound, 2U);
			EXPECT_TRUE(battle.ended);
			EXPECT_EQ(battle.roundStartTimer, 141);
			EXPECT_EQ(battle.getCurrentFrame(), frames);
			// Real hits did it: the left side's combo display shows the last one.
			EXPECT_GT(battle._leftHUDData.hitCtr, 0U);
			EXPECT_GT(battle._leftHUDData.totalDamage, 0U);
			game->battleMgr.reset();
			EXPECT_EQ(held.counts(), std::vector<unsigned>(sharedPaths.size(), 1));
			EXPECT_EQ(textureRefs(this->leftIcon), 1U);
			EXPECT_EQ(textureRefs(this->rightIcon), 1U);
		}
	};
}

TEST_F(JabMatch, TwoDemoFightersWithScriptedInputsPlayAMatchToItsEnd)
{
	// Short rounds: a few jabs knock the right fighter out.
	this->playToTheEnd([](auto &right) { right.hp = 1000; });
}

TEST_F(JabMatch, AFighterOfOneHitPointWithoutMaximaStillPlaysTheMatchToItsEnd)
{
	// One jab a round knocks it out (with none it falls by itself, as a test above shows).
	this->playToTheEnd([](auto &right) {
		right.hp = 1;
		right.maxJumps = right.maxAirDash = right.maxAirMovement = 0;
		right.maxMana = right.startMana = right.maxGuardBar = right.maxGuardCooldown = right.maxOdCooldown = 0;
		right.manaRegen = 0;
	});
}
