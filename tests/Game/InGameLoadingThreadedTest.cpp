#include <gtest/gtest.h>
#include "InGameFixture.hpp"
#include "Game/LoadingScene.hpp"
#include "LibCore/Resources/SceneTestScenes.hpp"

using namespace InGameTest;

namespace
{
	/// The scene built behind the loading scene, on its thread, as the game builds a match.
	class InGameLoadingThreaded : public Fixture {
	protected:
		void SetUp() override
		{
			Fixture::SetUp();
			game->sceneMgr.registerScene("loading", LoadingScene::create, false);
			game->sceneMgr.registerScene("in_game", [this](SceneArguments *) -> IScene * {
				return this->build(std::make_shared<PadInput>(), std::make_shared<PadInput>()).release();
			}, true);
			game->sceneMgr.switchScene("title_screen");
			// The loading scene is shown by the next update.
			game->sceneMgr.switchScene("in_game");
			game->sceneMgr.update();
		}

		void TearDown() override
		{
			// The loader thread must be done before the fixture's state goes: a failed build has ended
			// it, any other is waited for.
			if (!loading() || !loading()->hasFailed()) {
				EXPECT_TRUE(SceneTest::waitUntil([] { return !game->sceneMgr.isLoading(); }, [] { game->sceneMgr.update(); }));
			}
			Fixture::TearDown();
		}

		static LoadingScene *loading()
		{
			return dynamic_cast<LoadingScene *>(game->sceneMgr.getCurrentScene().second);
		}
	};
}

TEST_F(InGameLoadingThreaded, TheMatchIsBuiltBehindTheLoadingSceneAndThenRuns)
{
	ASSERT_NE(loading(), nullptr);
	ASSERT_TRUE(SceneTest::waitUntil([] { return !game->sceneMgr.isLoading(); }, [] { game->sceneMgr.update(); }));

	auto *scene = dynamic_cast<InGame *>(game->sceneMgr.getCurrentScene().second);

	ASSERT_NE(scene, nullptr);
	EXPECT_EQ(game->sceneMgr.getCurrentScene().first, "in_game");
	game->sceneMgr.update();
	EXPECT_EQ(game->battleMgr->getCurrentFrame(), 1U);
}

TEST_F(InGameLoadingThreaded, AMissingObjectsFileShowsTheErrorOnTheLoadingScene)
{
	// Built anew, after the first build is under way: a later match with a missing file.
	ASSERT_TRUE(SceneTest::waitUntil([] { return !game->sceneMgr.isLoading(); }, [] { game->sceneMgr.update(); }));

	auto *previous = game->battleMgr.get();
	auto path = this->context.dir.file("absent.json");

	this->stage.emplace(stageJson(path));
	game->sceneMgr.switchScene("title_screen");
	ASSERT_TRUE(SceneTest::waitUntil([] { return game->sceneMgr.getCurrentScene().first == "title_screen" && !game->sceneMgr.isLoading(); },
		[] { game->sceneMgr.update(); }));
	game->sceneMgr.switchScene("in_game");
	game->sceneMgr.update();
	ASSERT_NE(loading(), nullptr);
	ASSERT_TRUE(SceneTest::waitUntil([] { return loading()->hasFailed(); }, [] { game->sceneMgr.update(); }));
	EXPECT_NE(loading()->getStatus().toAnsiString().find("Cannot stat " + path), std::string::npos) << loading()->getStatus().toAnsiString();
	EXPECT_EQ(game->battleMgr.get(), previous) << "the match before stays";
}
