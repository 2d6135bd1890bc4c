#include <gtest/gtest.h>
#include "LibCore/ContextFixture.hpp"

using namespace Emberlattice;

TEST(GameSounds, BasicSoundsHaveTheirIds)
{
	TestUtils::Context context;

	ASSERT_NE(game, nullptr);
	EXPECT_EQ(BASICSOUND_WALL_BOUNCE, BASICSOUND_KNOCKDOWN);
	EXPECT_EQ(BASICSOUND_GROUND_SLAM, BASICSOUND_KNOCKDOWN);
	// Every basic sound is loaded: loading its file again returns its constant.
	EXPECT_EQ(game->soundMgr.load("assets/sfxs/se/039.ogg"), BASICSOUND_MENU_MOVE);
	EXPECT_EQ(game->soundMgr.load("assets/sfxs/se/extra/052.ogg"), BASICSOUND_INSTALL_START);
	// Id 4 holds three references, and now a fourth: three removes leave it loaded.
	EXPECT_EQ(game->soundMgr.load("assets/sfxs/se/022.ogg"), BASICSOUND_KNOCKDOWN);
	for (int i = 0; i < 3; i++)
		game->soundMgr.remove(BASICSOUND_KNOCKDOWN);
	EXPECT_EQ(game->soundMgr.load("assets\\sfxs\\se\\022.ogg"), BASICSOUND_KNOCKDOWN);
	// A file that is no sound is read, then refused.
	EXPECT_EQ(game->soundMgr.load("assets/gameIcon.png"), 0U);

	auto lines = context.finish();

	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Loading file assets/sfxs/se/022.ogg"), 1);
	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Loading file assets/gameIcon.png"), 1);
	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Loading file assets/sfxs/se/extra/052.ogg"), 1);
}
