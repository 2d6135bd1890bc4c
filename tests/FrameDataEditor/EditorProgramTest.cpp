#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <SFML/Window/VideoMode.hpp>
#include "Gui/Font.hpp"
#include "Gui/TGUI.hpp"
#include "LibCore/Dialogs/FallbackFonts.hpp"
#include "LibCore/GuiHelpers/ModalWindow.hpp"
#include "LibCore/Os/Display.hpp"
#include "LibCore/Resources/Assets/FrameData.hpp"
#include "LibCore/ContextFixture.hpp"
#include "TestUtils.hpp"
#include "HangBound.hpp"

using namespace Emberlattice;
namespace fs = std::filesystem;

namespace
{
	/// The editor program, run from a temporary working folder that sees the repository's assets.
	class EditorProgramTest : public testing::Test {
	protected:
		TestUtils::TempDir dir;
		fs::path editor;

		void SetUp() override
		{
			if (!Os::hasDisplay())
				GTEST_SKIP() << "no display";
			this->editor = fs::read_symlink("/proc/self/exe").parent_path() / "editor";
			ASSERT_TRUE(fs::exists(this->editor)) << this->editor;
			fs::create_directory_symlink(fs::absolute("assets"), this->dir.path() / "assets");
			fs::create_directories(this->dir.path() / "data");
		}

		/// Starts the editor with the script; returns its process id.
		pid_t start(const std::string &script)
		{
			auto scriptPath = this->dir.file("script.txt");

			std::ofstream(scriptPath) << script;

			std::vector<std::string> environment;

			for (char **entry = environ; *entry; entry++)
				if (std::string(*entry).rfind("EMBER_SCRIPT=", 0) != 0)
					environment.emplace_back(*entry);
			environment.push_back("EMBER_SCRIPT=" + scriptPath);

			std::vector<char *> envp;

			for (auto &entry : environment)
				envp.push_back(entry.data());
			envp.push_back(nullptr);

			std::string program = this->editor.string();
			std::string folder = this->dir.path().string();
			char *argv[] = {program.data(), nullptr};
			pid_t pid = fork();

			if (pid == 0) {
				if (chdir(folder.c_str()) == 0)
					execve(program.c_str(), argv, envp.data());
				_exit(127);
			}
			return pid;
		}

		/// Waits up to the hang bound (given for the plain build, scaled for this one) for the process to end;
		/// kills it when it does not. The wait status.
		static int finish(pid_t pid, std::chrono::seconds bound)
		{
			int status = 0;
			auto deadline = std::chrono::steady_clock::now() + TestUtils::hangBound(bound);

			while (waitpid(pid, &status, WNOHANG) == 0) {
				if (std::chrono::steady_clock::now() > deadline) {
					kill(pid, SIGKILL);
					waitpid(pid, &status, 0);
					ADD_FAILURE() << "the editor did not end in time";
					return status;
				}
				std::this_thread::sleep_for(std::chrono::milliseconds(20));
			}
			return status;
		}
	};

	/// The centre of a button of the quit question as the editor lays it out in a window of that size.
	sf::Vector2i quitButtonCentre(const std::string &name, sf::Vector2u size)
	{
		tgui::setGlobalFontFallbacks(Dialogs::fallbackFontPaths());

		tgui::Gui gui;

		gui.setView(sf::View(sf::FloatRect(0, 0, static_cast<float>(size.x), static_cast<float>(size.y))));

		auto window = Utils::openWindowWithFocus(gui, 260, 90, "QuitConfirm");

		window->loadWidgetsFromFile("assets/gui/quitConfirm.gui");

		auto button = window->get(name);
		auto centre = button->getAbsolutePosition() + button->getSize() / 2.f;

		return {static_cast<int>(centre.x), static_cast<int>(centre.y)};
	}

	const char *const ORIGINAL = R"([
{"action": 0, "framedata": [[
  {"sprite": "", "duration": 3, "hurt_boxes": [{"left": -20, "top": -80, "width": 40, "height": 40}],
   "hit_boxes": [{"left": 30, "top": -60, "width": 20, "height": 10}]},
  {"sprite": "", "duration": 2}
]]},
{"action": 7, "framedata": [[{"sprite": "", "duration": 9}]]}
])";
}

TEST_F(EditorProgramTest, OpensDragsAHurtBoxSavesAndQuits)
{
	auto data = this->dir.file("data/moves.json");

	std::ofstream(data) << ORIGINAL;

	// The window is the desktop less 40 pixels of height; world (0, 0) is 100 pixels from the left
	// and 300 below the middle, so the hurt box's button covers (80, h/2 + 220) to (120, h/2 + 260).
	auto desktop = sf::VideoMode::getDesktopMode();
	sf::Vector2u size{desktop.width, desktop.height - 40};
	int x = 100;
	int y = static_cast<int>(size.y / 2) + 240;
	auto no = quitButtonCentre("No", size);
	std::string script =
		"5 dialog " + data + "\n"
		"0 key press 14 ctrl\n"
		"1 key release 14 ctrl\n"
		"5 mouse move " + std::to_string(x) + " " + std::to_string(y) + "\n"
		"1 mouse press 0 " + std::to_string(x) + " " + std::to_string(y) + "\n"
		"1 mouse move " + std::to_string(x + 15) + " " + std::to_string(y) + "\n"
		"1 mouse move " + std::to_string(x + 40) + " " + std::to_string(y + 30) + "\n"
		"1 mouse release 0 " + std::to_string(x + 40) + " " + std::to_string(y + 30) + "\n"
		"2 key press 18 ctrl\n"
		"1 key release 18 ctrl\n"
		"2 key press 16\n"
		"1 key release 16\n"
		"5 mouse move " + std::to_string(no.x) + " " + std::to_string(no.y) + "\n"
		"1 mouse press 0 " + std::to_string(no.x) + " " + std::to_string(no.y) + "\n"
		"1 mouse release 0 " + std::to_string(no.x) + " " + std::to_string(no.y) + "\n";
	int status = finish(this->start(script), std::chrono::seconds(60));

	ASSERT_TRUE(WIFEXITED(status)) << status;
	EXPECT_EQ(WEXITSTATUS(status), 0) << TestUtils::readFile(this->dir.file("editor.log"));

	TestUtils::Context context;
	auto saved = FrameData::loadFile(data, this->dir.file("data"), {});
	auto expected = FrameData::loadFileJson(nlohmann::json::parse(ORIGINAL), this->dir.file("data"), {});

	expected[0][0][0].hurtBoxes[0].pos = {20, -50};
	ASSERT_EQ(saved.size(), expected.size());
	for (auto &[id, blocks] : expected)
		for (size_t b = 0; b < blocks.size(); b++)
			for (size_t f = 0; f < blocks[b].size(); f++)
				EXPECT_EQ(saved.at(id).at(b).at(f).toJson(), blocks[b][f].toJson()) << id << " " << b << " " << f;
	EXPECT_NE(TestUtils::readFile(data).find("\n  {\n    \"action\": 0,"), std::string::npos);
}

TEST_F(EditorProgramTest, ASegmentationFaultWritesACrashDump)
{
	// The log is written through a buffer: the script's screenshot tells that the main loop runs, with
	// the handler in place. The close comes only if the signal was missed.
	pid_t pid = this->start("1 screenshot ready.png\n3000 close\n");
	auto ready = this->dir.path() / "ready.png";
	auto deadline = std::chrono::steady_clock::now() + TestUtils::hangBound(std::chrono::seconds(30));

	while (!fs::exists(ready) && std::chrono::steady_clock::now() < deadline)
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	EXPECT_TRUE(fs::exists(ready)) << "no frame drawn";
	kill(pid, SIGSEGV);

	int status = finish(pid, std::chrono::seconds(30));

	EXPECT_TRUE(WIFSIGNALED(status)) << status;

	std::regex name("crash_[0-9]{14}\\.dmp");
	int dumps = 0;

	for (auto &entry : fs::directory_iterator(this->dir.path()))
		dumps += std::regex_match(entry.path().filename().string(), name);
	EXPECT_EQ(dumps, 1);
}
