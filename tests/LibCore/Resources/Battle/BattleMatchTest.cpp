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
	const char *const sharedPaths[] = {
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
	std::vector<unsigned> held;

	for (auto path : sharedPaths) {
		held.push_back(game->textureMgr.load(path));
		ASSERT_NE(held.back(), 0U) << path;
	}

	auto &battle = this->startMatch(this->fullStage(), {{30, "6"}, {10, "5"}, {5, "6n"}, {40, "4"}}, {{20, "4"}, {10, "2"}, {5, "5m"}});

	for (size_t i = 0; i < held.size(); i++)
		EXPECT_GT(textureRefs(held[i]), 1U) << sharedPaths[i];
	EXPECT_EQ(textureRefs(this->leftIcon), 2U);
	for (int frame = 0; frame < 200; frame++)
		ASSERT_TRUE(battle.update());
	EXPECT_EQ(battle.getCurrentFrame(), 200U);
	EXPECT_EQ(battle.roundStartTimer, 140);
	EXPECT_EQ(battle._limitAnimTimer, 200U);
	// The tick timing keeps the last 60 ticks.
	EXPECT_EQ(battle._tpsTimes.size(), 60U);
	game->battleMgr.reset();

	for (size_t i = 0; i < held.size(); i++) {
		EXPECT_EQ(textureRefs(held[i]), 1U) << sharedPaths[i];
		game->textureMgr.remove(held[i]);
	}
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
