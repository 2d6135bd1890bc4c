#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <SFML/Graphics/Image.hpp>
#include "Game/Settings.hpp"
#include "ProgramFixture.hpp"

// The real game program, driven by a script in a folder of its own that links to the assets.
namespace
{
	using namespace ProgramTest;

	class GameProgramTest : public ProgramFixture {
	protected:
		void SetUp() override
		{
			fs::create_directory_symlink(fs::path(EMBER_SOURCE_DIR) / "assets", this->dir.path() / "assets");
		}

		/// The pixel at a point of the 1680 by 960 menu view.
		static sf::Color at(const sf::Image &image, float x, float y)
		{
			return image.getPixel(
				static_cast<unsigned>(x * image.getSize().x / 1680),
				static_cast<unsigned>(y * image.getSize().y / 960)
			);
		}
	};
}

TEST_F(GameProgramTest, ShowsTheTitleMenuAndSavesTheSettingsOnClose)
{
	this->start(
		"0 wait title_screen\n"
		"200 screenshot menu.png\n"
		"1 close\n"
	);
	int status = this->finish();

	ASSERT_TRUE(WIFEXITED(status)) << status;
	EXPECT_EQ(WEXITSTATUS(status), 0) << this->log();
	EXPECT_NE(this->log().find("Title scene created"), std::string::npos);
	ASSERT_TRUE(fs::exists(this->dir.path() / "settings.dat"));
	EXPECT_EQ(fs::file_size(this->dir.path() / "settings.dat"), Emberlattice::Settings::FILE_SIZE);
	EXPECT_EQ(Emberlattice::Settings::FILE_SIZE, 348u);

	sf::Image shot;

	ASSERT_TRUE(shot.loadFromFile(this->dir.file("menu.png")));

	// The separator's orange strip runs down the middle, left of the entries' bars.
	auto strip = at(shot, 839, 500);

	EXPECT_GT(strip.r, 200) << "strip " << +strip.r << "," << +strip.g << "," << +strip.b;
	EXPECT_GT(strip.g, 120);
	EXPECT_LT(strip.b, 140);
	// Above the separator's top cap only the background shows: dark blue.
	auto above = at(shot, 839, 200);

	EXPECT_LT(above.r, 120);
	// The "quit" entry's label is drawn in white once it appeared.
	bool white = false;

	for (float x = 870; x < 1000 && !white; x++)
		for (float y = 733; y < 770 && !white; y++) {
			auto c = at(shot, x, y);

			white = c.r > 240 && c.g > 240 && c.b > 240;
		}
	EXPECT_TRUE(white);
	// The title's first letter, right of the ember.
	auto title = at(shot, 490, 45);

	EXPECT_GT(title.r, 230);
	EXPECT_GT(title.g, 150);
}

TEST_F(GameProgramTest, AKeyBoundInTheEditorReachesTheSettingsFile)
{
	// Down five times to "settings", confirm (W), right to player 1, confirm on "left", then K (10).
	std::string script = "0 wait title_screen\n70 key press 74\n";

	for (int i = 0; i < 5; i++)
		script += (i ? "2 key press 74\n" : "") + std::string("2 key release 74\n");
	script +=
		"2 key press 22\n2 key release 22\n"
		"2 key press 72\n2 key release 72\n"
		"2 key press 22\n2 key release 22\n"
		"2 key press 10\n2 key release 10\n"
		"2 close\n";
	this->start(script);

	int status = this->finish();

	ASSERT_TRUE(WIFEXITED(status)) << status;
	EXPECT_EQ(WEXITSTATUS(status), 0) << this->log();

	std::ifstream stream(this->dir.file("settings.dat"), std::ios::binary);
	int32_t codes[2] = {};

	ASSERT_TRUE(stream.read(reinterpret_cast<char *>(codes), sizeof(codes)));
	EXPECT_EQ(codes[0], 10) << "player 1's left";
	EXPECT_EQ(codes[1], 72) << "player 1's right is untouched";
}

TEST_F(GameProgramTest, ACrashWritesADumpAndEndsByTheSignal)
{
	this->start(
		"0 wait title_screen\n"
		"1 screenshot ready.png\n"
		"3000 close\n"
	);

	auto deadline = Clock::now() + TestUtils::hangBound(std::chrono::seconds(60));

	while (!fs::exists(this->dir.path() / "ready.png") && Clock::now() < deadline)
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	ASSERT_TRUE(fs::exists(this->dir.path() / "ready.png")) << this->log();
	kill(this->pid, SIGSEGV);

	int status = this->finish();

	ASSERT_TRUE(WIFSIGNALED(status)) << status;
	EXPECT_EQ(WTERMSIG(status), SIGSEGV);

	int dumps = 0;

	for (auto &entry : fs::directory_iterator(this->dir.path() / "crashes")) {
		auto name = entry.path().filename().string();

		dumps += name.rfind("crash_", 0) == 0 && entry.path().extension() == ".dmp";
	}
	EXPECT_EQ(dumps, 1);
}
