#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <SFML/Graphics/Image.hpp>
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Battle/BattleData.hpp"
#include "ProgramFixture.hpp"

// A whole versus match in the real game program: title screen, select, loading, match and back.
namespace
{
	using namespace ProgramTest;

	/// Hit points of the fighters in this run: a match of two knock-outs takes about 1000 steps.
	constexpr unsigned LOW_HP = 1000;

	class GameMatchProgramTest : public ProgramFixture {
	protected:
		void SetUp() override
		{
			this->layAssets(LOW_HP);
		}

		sf::Image shot(const std::string &name) const
		{
			sf::Image image;

			EXPECT_TRUE(image.loadFromFile(this->dir.file(name))) << name;
			return image;
		}

		static bool same(const sf::Image &a, const sf::Image &b)
		{
			auto size = a.getSize();

			return size == b.getSize() && size.x && std::memcmp(a.getPixelsPtr(), b.getPixelsPtr(), size.x * size.y * 4) == 0;
		}
	};
}

TEST_F(GameMatchProgramTest, AKeyboardPlayerBeatsAnIdleControllerAndTheSelectComesBackWithTheirPicks)
{
	this->start(
		VERSUS_TO_SELECT +
		// A slow frame runs several steps before it is drawn: the screenshots keep clear of the taps.
		"30 screenshot initial.png\n"
		// Player 1 takes the next fighter in its next palette.
		"60 key tap 72\n"
		"2 key tap 73\n"
		"30 screenshot picked.png\n"
		// The character, then the stage.
		"60 key tap 22\n"
		"2 key tap 22\n"
		"0 wait in_game " + bound(1200) + "\n"
		+ WIN_UNTIL_SELECT +
		"30 screenshot back.png\n"
		"1 state final.bin\n"
		"1 close\n"
	);

	// The script bounds the run in steps; this only catches a program that hangs outside them.
	this->finishCleanly(std::chrono::seconds(100));
	ASSERT_FALSE(this->HasFailure());

	// The battle manager outlives its scene: its image is the match's last state.
	auto header = battleHeader(this->read("final.bin"));

	// Rounds only end by knock-out: player 1 took both, the idle side none.
	EXPECT_EQ(header.leftHUDData.score, 2);
	EXPECT_EQ(header.rightHUDData.score, 0);
	EXPECT_EQ(header.currentRound, 2u);
	EXPECT_EQ(header.ended, 1);

	// The select scene shows the very picks of the match, which differ from its opening cursors.
	auto initial = this->shot("initial.png");
	auto picked = this->shot("picked.png");
	auto back = this->shot("back.png");

	EXPECT_FALSE(same(initial, picked));
	EXPECT_TRUE(same(picked, back));
}
