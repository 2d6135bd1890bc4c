#ifndef EMBERLATTICE_TESTS_PROGRAMFIXTURE_HPP
#define EMBERLATTICE_TESTS_PROGRAMFIXTURE_HPP

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Battle/BattleData.hpp"
#include "HangBound.hpp"
#include "LowHpAssets.hpp"
#include "TestUtils.hpp"

namespace ProgramTest
{
	namespace fs = std::filesystem;
	using Clock = std::chrono::steady_clock;

	// Key codes in the scripts: W 22 (confirm, and neutral), X 23 (matter attack), Right 72, Up 73, Down 74.

	/// The bound of a script's wait or repeat, in steps. The program steps in real time whatever a frame
	/// costs, so the steps of a wait for a load or a peer count wall-clock time: a hang bound.
	inline std::string bound(unsigned plainSteps)
	{
		return std::to_string(TestUtils::hangSteps(plainSteps));
	}

	/// Script lines from the start to the character select of a versus match: "vsplayer" opens the
	/// device box; player 1 claims the keyboard, player 2 controller 0, then the keyboard confirms.
	inline const std::string VERSUS_TO_SELECT =
		"0 wait title_screen\n"
		"70 key tap 22\n"
		"2 key tap 22\n"
		"2 joystick press 0 0\n"
		"1 joystick release 0 0\n"
		"2 key tap 22\n"
		"0 wait char_select " + bound(600) + "\n";
	/// Script lines from the start of a match with an idle player 2 until the select scene is back:
	/// player 1 walks at the opponent with a forward attack every 8 steps. The repeat fails the run
	/// when the match and the select's load have not ended within its bound.
	inline const std::string WIN_UNTIL_SELECT =
		"1 key press 72\n"
		"0 repeat 8 char_select " + bound(3600) + " key tap 23\n"
		"1 key release 72\n";

	/// The header of a battle state image; all zero, with a failure, when the image is shorter.
	inline Emberlattice::BattleManager::Data battleHeader(const std::string &image)
	{
		Emberlattice::BattleManager::Data header{};

		EXPECT_GE(image.size(), sizeof(header));
		if (image.size() >= sizeof(header))
			std::memcpy(&header, image.data(), sizeof(header));
		return header;
	}

	/// One run of the real game program by a script, in a folder of its own that the test lays out.
	/// The program still running when the run is destroyed is killed.
	class ProgramRun {
	public:
		TestUtils::TempDir dir;
		pid_t pid = -1;

		ProgramRun() = default;
		ProgramRun(const ProgramRun &) = delete;
		ProgramRun &operator=(const ProgramRun &) = delete;
		~ProgramRun()
		{
			this->stop();
		}

		/// Kills the program if it still runs.
		void stop()
		{
			if (this->pid > 0) {
				kill(this->pid, SIGKILL);
				waitpid(this->pid, nullptr, 0);
				this->pid = -1;
			}
		}

		static fs::path program()
		{
			return fs::read_symlink("/proc/self/exe").parent_path() / "gameapp";
		}

		/// The source assets linked into the folder, but for the fighters' records, whose hit points
		/// become hp (copied, so that a match ends in the steps a script allows).
		void layAssets(unsigned hp)
		{
			TestUtils::layAssetsWithHp(this->dir.path(), hp);
		}

		/// Writes the script and starts the program on it in the folder.
		void start(const std::string &script)
		{
			std::ofstream(this->dir.file("run.script")) << script;
			ASSERT_TRUE(fs::exists(program())) << program();
			this->pid = fork();
			ASSERT_GE(this->pid, 0);
			if (this->pid == 0) {
				if (chdir(this->dir.path().c_str()) != 0)
					_exit(126);
				setenv("EMBER_SCRIPT", "run.script", 1);
				// Under the address sanitizer the GL driver, unloaded at exit, leaves leaks that no
				// suppression can name; the program's own code is leak-checked by the in-process tests.
				const char *asan = std::getenv("ASAN_OPTIONS");

				setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
				execl(program().c_str(), "gameapp", nullptr);
				_exit(127);
			}
		}

		/// The wait status once the program ends; fails (and leaves it to the destructor) after the hang
		/// bound, given for the plain build and scaled for this one.
		int finish(std::chrono::seconds bound = std::chrono::seconds(60))
		{
			int status = 0;
			auto deadline = Clock::now() + TestUtils::hangBound(bound);

			while (waitpid(this->pid, &status, WNOHANG) == 0) {
				if (Clock::now() > deadline) {
					ADD_FAILURE() << "the program did not end";
					return -1;
				}
				std::this_thread::sleep_for(std::chrono::milliseconds(20));
			}
			this->pid = -1;
			return status;
		}

		/// Waits for the program (see finish) and checks that it exited with 0 and logged no error;
		/// the log of the run.
		std::string finishCleanly(std::chrono::seconds bound)
		{
			int status = this->finish(bound);
			auto log = this->log();

			EXPECT_TRUE(WIFEXITED(status)) << status << "\n" << log;
			EXPECT_EQ(WEXITSTATUS(status), 0) << log;
			EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
			return log;
		}

		/// A file of the folder, empty when it does not exist.
		std::string read(const std::string &name) const
		{
			std::ifstream stream(this->dir.file(name), std::ios::binary);

			return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
		}

		std::string log() const
		{
			return this->read("latest.log");
		}
	};

	/// A test of one program run.
	class ProgramFixture : public ::testing::Test, protected ProgramRun {
	protected:
		void TearDown() override
		{
			this->stop();
		}
	};
}

#endif //EMBERLATTICE_TESTS_PROGRAMFIXTURE_HPP
