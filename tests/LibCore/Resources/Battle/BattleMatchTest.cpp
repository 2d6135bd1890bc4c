#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "BattleFixture.hpp"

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
	game->battleMgr.reset();

	for (size_t i = 0; i < held.size(); i++) {
		EXPECT_EQ(textureRefs(held[i]), 1U) << sharedPaths[i];
		game->textureMgr.remove(held[i]);
	}
	EXPECT_EQ(textureRefs(this->leftIcon), 1U);
	EXPECT_EQ(textureRefs(this->rightIcon), 1U);
}
