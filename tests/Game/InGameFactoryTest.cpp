/*
 * Covers InGame::create from both ends: a CharacterSelect passed by pointer in the arguments
 * becomes a match in game->battleMgr, and arguments without one are refused with
 * std::invalid_argument.
 */
#include <gtest/gtest.h>
#include "InGameFixture.hpp"
#include "Game/Scenes/SelectLists.hpp"

using namespace InGameTest;

namespace
{
	class InGameFactory : public Fixture {};
}

TEST_F(InGameFactory, BuildsTheMatchTheSelectSceneResolved)
{
	auto left = std::make_shared<PadInput>();
	auto right = std::make_shared<PadInput>();
	auto roster = loadRoster();

	ASSERT_GE(roster.size(), 2U) << "the demo roster";

	// Left takes roster entry 1 and right entry 0, the reverse of the roster's order, so swapped
	// sides or ignored picks fail the index and name checks below.
	CharacterSelect select(left, right, 1, 0, 0, 0, 0, 0, "in_game");
	InGame::Arguments args;
	std::vector<std::string> reports;

	args.characterSelect = &select;
	args.returnScene = "char_select";
	args.saveReplay = false;
	args.reportProgressA = [&reports](const std::string &text) { reports.push_back(text); };

	std::unique_ptr<IScene> scene(InGame::create(&args));
	ASSERT_NE(dynamic_cast<InGame *>(scene.get()), nullptr);
	ASSERT_FALSE(reports.empty());
	EXPECT_EQ(reports.front(), "Generating data...");
	EXPECT_EQ(reports.back(), "Creating scene...");
	ASSERT_NE(game->battleMgr, nullptr);
	EXPECT_EQ(game->battleMgr->getLeftCharacter()->index, 1U);
	EXPECT_EQ(game->battleMgr->getRightCharacter()->index, 0U);
	EXPECT_EQ(game->battleMgr->getLeftCharacter()->name, roster[1].name);
	EXPECT_EQ(game->battleMgr->getRightCharacter()->name, roster[0].name);
}

TEST_F(InGameFactory, RefusesArgumentsWithoutASelectScene)
{
	InGame::Arguments none;
	SceneArguments other;

	// Three different refusals: the right type with no select scene set, a plain SceneArguments,
	// and a null pointer.
	EXPECT_THROW(InGame::create(&none), std::invalid_argument);
	EXPECT_THROW(InGame::create(&other), std::invalid_argument);
	EXPECT_THROW(InGame::create(nullptr), std::invalid_argument);
}
