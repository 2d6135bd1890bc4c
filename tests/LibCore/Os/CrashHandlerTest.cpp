/*
 * Crashes on purpose in forked children, since a fatal signal would end the test process too, and
 * checks what each child leaves behind: its wait status, its captured standard error and its
 * report file. crashInChild installs the handler in the child alone and then runs one of the crash
 * functions, while the parent waits and returns the results with the times around the run. The
 * tests search the temporary folder for the report afterwards, so the TempDir has to outlive those
 * checks.
 */
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <regex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <gtest/gtest.h>
#include "LibCore/Os/CrashHandler.hpp"
#include "LibCore/Os/FileSystem.hpp"
#include "TestUtils.hpp"

using Emberlattice::Os::CrashHandler;

namespace
{
	// status is the raw value from waitpid and needs WIFSIGNALED and WTERMSIG to be read. before
	// and after enclose the child's whole life, in full seconds.
	struct CrashRun {
		int status = 0;
		std::string stderrText;
		std::time_t before = 0;
		std::time_t after = 0;
	};

	// Runs the crash in a child working in the folder, with its standard error kept in a file there.
	CrashRun crashInChild(const TestUtils::TempDir &dir, const std::string &pathFormat, const std::string &timeFormat, void (*crash)())
	{
		CrashRun run;
		auto errPath = dir.file("stderr.txt");

		run.before = std::time(nullptr);

		pid_t pid = fork();

		// The child leaves by _exit, which skips the exit handlers and stream flushes inherited
		// from the test process. Codes 90 (setup failed) and 91 (the crash function returned) both
		// make WIFSIGNALED false; on Linux the raw status then prints as 23040 or 23296.
		if (pid == 0) {
			int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

			// The relative report paths given by the tests resolve against this folder.
			if (fd < 0 || dup2(fd, STDERR_FILENO) < 0 || chdir(dir.path().c_str()) < 0)
				_exit(90);
			CrashHandler::install(pathFormat, timeFormat, "Game crashed!");
			crash();
			_exit(91);
		}
		waitpid(pid, &run.status, 0);
		run.after = std::time(nullptr);
		run.stderrText = TestUtils::readFile(errPath);
		return run;
	}

	// Volatile, so that the compiler sees neither the bad address nor the endless recursion.
	volatile int *volatile badAddress = reinterpret_cast<volatile int *>(16);
	// recurse counts up from 0, so its depth does not meet -1 before the stack runs out.
	volatile int neverReached = -1;

	// The address written to is 16, which the expected reports show as 0x10.
	void segfault()
	{
		*badAddress = 1;
	}

	void doAbort()
	{
		std::abort();
	}

	// Raises the signal itself, as an integer division by zero is undefined in C++ and does not
	// trap on every processor.
	void divideByZero()
	{
		raise(SIGFPE);
	}

	// Each call keeps a block of 1024 bytes, so a stack of 8 MiB holds fewer than 8192 calls.
	// Reading the block after the inner call keeps the recursion from being turned into a loop.
	int recurse(int depth)
	{
		volatile char block[1024];

		block[0] = static_cast<char>(depth);
		if (depth == neverReached)
			return 0;
		return recurse(depth + 1) + block[0];
	}

	void overflowStack()
	{
		recurse(0);
	}

	std::vector<std::filesystem::path> filesMatching(const std::filesystem::path &folder, const std::regex &name)
	{
		std::vector<std::filesystem::path> result;

		// A missing folder gives an empty list, so the caller's count check fails with the child's
		// output instead of an exception.
		if (!std::filesystem::is_directory(folder))
			return result;
		for (auto &entry : std::filesystem::directory_iterator(folder))
			if (std::regex_match(entry.path().filename().string(), name))
				result.push_back(entry.path());
		return result;
	}

	// Whether the crash time in the name lies between the two moments, formatted the same way.
	// time() may lag the precise clock the handler reads by one tick, hence the second more.
	bool stampBetween(const std::string &stamp, const std::string &format, std::time_t before, std::time_t after)
	{
		// Tries every second as text, so no stamp has to be parsed: 100 to 101 tries 100, 101 and
		// 102.
		for (auto t = before; t <= after + 1; t++)
			if (Emberlattice::Os::formatLocalTime(format, t) == stamp)
				return true;
		return false;
	}
}

TEST(CrashHandler, FaultWritesReportInCrashesFolder)
{
	TestUtils::TempDir dir;
	auto run = crashInChild(dir, "crashes/crash_%s.dmp", "%Y-%m-%d-%H-%M-%S", segfault);

	ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
	EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);

	auto reports = filesMatching(dir.path() / "crashes", std::regex(R"(crash_(\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d)\.dmp)"));

	ASSERT_EQ(reports.size(), 1U) << run.stderrText;

	auto name = reports[0].filename().string();
	auto report = TestUtils::readFile(reports[0].string());

	// The stamp follows the 6 characters of "crash_" and is 19 long, as in 1970-01-01-00-00-00.
	EXPECT_TRUE(stampBetween(name.substr(6, 19), "%Y-%m-%d-%H-%M-%S", run.before, run.after)) << name;
	// rfind limited to position 0 matches only at the start of the report.
	EXPECT_EQ(report.rfind("Game crashed!\nReceived fatal signal 11 (SIGSEGV) at address 0x10.\n", 0), 0U) << report;
	EXPECT_NE(report.find("\nTime: "), std::string::npos) << report;
	EXPECT_NE(report.find("\nBacktrace:\n"), std::string::npos) << report;
	// At least the handler's and the faulting function's frames follow.
	EXPECT_GE(std::count(report.begin() + report.find("Backtrace:"), report.end(), '\n'), 3) << report;
	EXPECT_NE(run.stderrText.find("Game crashed!\nReceived fatal signal 11 (SIGSEGV) at address 0x10.\n"
		"Crash report written to crashes/" + name + "\n"), std::string::npos) << run.stderrText;
}

TEST(CrashHandler, AbortWritesReportInWorkingFolder)
{
	TestUtils::TempDir dir;
	auto run = crashInChild(dir, "crash_%s.dmp", "%Y%m%d%H%M%S", doAbort);

	ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
	EXPECT_EQ(WTERMSIG(run.status), SIGABRT);

	auto reports = filesMatching(dir.path(), std::regex(R"(crash_\d{14}\.dmp)"));

	ASSERT_EQ(reports.size(), 1U) << run.stderrText;
	EXPECT_TRUE(stampBetween(reports[0].filename().string().substr(6, 14), "%Y%m%d%H%M%S", run.before, run.after));
	// abort sends the signal: there is no fault address.
	EXPECT_NE(TestUtils::readFile(reports[0].string()).find("Received fatal signal 6 (SIGABRT) at address 0x0.\n"), std::string::npos);
}

TEST(CrashHandler, UnwritableFolderIsReportedAndProcessStillDies)
{
	TestUtils::TempDir dir;

	// Opening a path below a plain file fails with ENOTDIR, which is the error 20 expected below
	// on Linux.
	TestUtils::writeFile(dir.file("crashes"), "a file where the folder should be");

	auto run = crashInChild(dir, "crashes/crash_%s.dmp", "%Y-%m-%d-%H-%M-%S", divideByZero);

	ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
	EXPECT_EQ(WTERMSIG(run.status), SIGFPE);
	EXPECT_TRUE(std::regex_search(run.stderrText, std::regex(
		R"(Game crashed!\nReceived fatal signal 8 \(SIGFPE\) at address 0x[0-9a-f]+\.\n)"
		R"(Could not create the crash report crashes/crash_[0-9-]{19}\.dmp \(error 20\)\n)"))) << run.stderrText;
}

// With the ordinary stack used up, a handler running on it could not start and the child would
// still die of SIGSEGV. The signal therefore proves little here; the report and the message show
// that the handler ran.
TEST(CrashHandler, StackOverflowIsReportedFromItsOwnStack)
{
	TestUtils::TempDir dir;
	auto run = crashInChild(dir, "crash_%s.dmp", "%Y%m%d%H%M%S", overflowStack);

	ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
	EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
	EXPECT_EQ(filesMatching(dir.path(), std::regex(R"(crash_\d{14}\.dmp)")).size(), 1U) << run.stderrText;
	EXPECT_NE(run.stderrText.find("Crash report written to crash_"), std::string::npos) << run.stderrText;
}

TEST(CrashHandler, LongestPathFormatIsHandledWithinItsBuffers)
{
	TestUtils::TempDir dir;
	// The format at its limit; the time stamp makes the path longer than the format.
	std::string folder = "crashes/" + std::string(200, 'd') + "/" + std::string(200, 'e') + "/" + std::string(200, 'f') + "/";
	std::string name = "crash_%s.dmp";
	// Pads the file name so that the format has exactly maxPathLength characters. The 19
	// characters of the stamp replace the 2 of "%s", so the final path is 17 longer.
	std::string format = folder + std::string(CrashHandler::maxPathLength - folder.size() - name.size(), 'n') + name;

	ASSERT_EQ(format.size(), CrashHandler::maxPathLength);

	auto run = crashInChild(dir, format, "%Y-%m-%d-%H-%M-%S", segfault);

	ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status << run.stderrText;
	EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
	// Its folders are missing, so the report cannot be made; the whole path is told.
	EXPECT_TRUE(std::regex_search(run.stderrText, std::regex(
		"Could not create the crash report " + folder + "n+crash_[0-9-]{19}\\.dmp \\(error [0-9]+\\)\n"))) << run.stderrText;
}

namespace
{
	// A second thread fails while the first is writing its report (as soon as the report exists).
	void crashInTwoThreads()
	{
		std::thread second([] {
			while (access("crash.dmp", F_OK) != 0)
				;
			raise(SIGBUS);
		});

		// Gives the second thread time to start polling before the report appears.
		usleep(20000);
		segfault();
		second.join();
	}
}

TEST(CrashHandler, SecondCrashWaitsForTheFirstReport)
{
	TestUtils::TempDir dir;
	auto run = crashInChild(dir, "crash.dmp", "%Y", crashInTwoThreads);

	ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
	// SIGSEGV rather than SIGBUS shows that the first crash ended the process.
	EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);

	auto report = TestUtils::readFile(dir.file("crash.dmp"));

	EXPECT_EQ(report.rfind("Game crashed!\nReceived fatal signal 11 (SIGSEGV)", 0), 0U) << report;
	// min turns a failed find into the report's end, so a missing backtrace counts 0 lines instead
	// of reading out of bounds.
	EXPECT_GE(std::count(report.begin() + std::min(report.size(), report.find("Backtrace:")), report.end(), '\n'), 3) << report;
	EXPECT_NE(run.stderrText.find("Crash report written to crash.dmp\n"), std::string::npos) << run.stderrText;
}
