/*
 * Checks how a finished replay reaches the disk: saveReplayFile is given a root folder, a clock
 * value, two player names and the bytes, and the tests look at the resulting path, the content and
 * the error text. The fixture gives each test its own root and fixes the time zone, because the
 * dated folder and the file name come from local time. The tests cover name collisions within one
 * second, player names with characters unfit for a path, and folders that can't be created.
 */
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <gtest/gtest.h>
#include "Game/Replay/ReplaySaving.hpp"

using namespace Emberlattice;
namespace fs = std::filesystem;

namespace
{
	/// A fresh folder per test and the local zone set to UTC, so the clock value gives known names.
	class ReplaySaving : public ::testing::Test {
	protected:
		// The process id and the test's name are part of it, so test processes running side by
		// side don't share a folder.
		fs::path root;
		std::string oldZone;
		// Tells an unset TZ from one set to an empty string, which have to be restored
		// differently.
		bool hadZone = false;
		// 2026-03-04 05:06:07 UTC.
		std::chrono::system_clock::time_point when = std::chrono::system_clock::from_time_t(1772600767);

		void SetUp() override
		{
			if (const char *zone = std::getenv("TZ")) {
				hadZone = true;
				// Copied, because the pointer from getenv may not survive the setenv below.
				oldZone = zone;
			}
			setenv("TZ", "UTC", 1);
			// Makes the C library take up the new TZ for its local time conversions.
			tzset();
			root = fs::temp_directory_path() / ("ember_replay_" + std::to_string(::getpid()) + "_" +
				::testing::UnitTest::GetInstance()->current_test_info()->name());
			// A process id can come round again, so leftovers of an earlier run are removed first.
			fs::remove_all(root);
			fs::create_directories(root);
		}

		void TearDown() override
		{
			std::error_code ignored;

			// Owner rights come back before the removal, which needs them to empty the folder. The
			// error_code overloads keep a failed cleanup from throwing.
			fs::permissions(root, fs::perms::owner_all, ignored);
			fs::remove_all(root, ignored);
			if (hadZone)
				setenv("TZ", oldZone.c_str(), 1);
			else
				unsetenv("TZ");
			tzset();
		}

		// A file that can't be opened reads as an empty string.
		static std::string read(const fs::path &path)
		{
			std::ifstream stream{path, std::ios::binary};

			return {std::istreambuf_iterator<char>(stream), {}};
		}
	};
}

TEST_F(ReplaySaving, NamePatternAndContent)
{
	auto result = saveReplayFile(root, when, "Ana", "Bo", std::string("\x4F\xF8\x53\xF1", 4));

	ASSERT_TRUE(result.saved) << result.error;
	EXPECT_EQ(result.path, root / "replays/2026-03-04/05_06_07_(Ana_vs_Bo).replay");
	EXPECT_EQ(read(result.path), std::string("\x4F\xF8\x53\xF1", 4));
	EXPECT_TRUE(result.error.empty());
}

TEST_F(ReplaySaving, WritesInOneSecondKeepEveryFile)
{
	const char *expected[] = {"05_06_07_(A_vs_B).replay", "05_06_07_(A_vs_B)_2.replay", "05_06_07_(A_vs_B)_3.replay"};

	for (unsigned i = 0; i < 3; i++) {
		// The content differs per file ("0", "1", "2"), so an overwritten one can be told apart.
		auto result = saveReplayFile(root, when, "A", "B", std::string(1, static_cast<char>('0' + i)));

		ASSERT_TRUE(result.saved) << result.error;
		EXPECT_EQ(result.path.filename(), expected[i]);
	}
	// Read back after the last write, since a later save could have replaced an earlier file.
	for (unsigned i = 0; i < 3; i++)
		EXPECT_EQ(read(root / "replays/2026-03-04" / expected[i]), std::string(1, static_cast<char>('0' + i)));
}

TEST_F(ReplaySaving, UnsafeNamesStayInsideTheDatedFolder)
{
	struct Case {
		std::string name;
		std::string safe;
	};
	// Separators turn into underscores and leading dots are dropped: "../../etc" becomes
	// ".._.._etc" and then "_.._etc". From ".." nothing remains, which gives "_", as the empty
	// name does.
	const Case cases[] = {
		{"a/b\\c", "a_b_c"},
		{"..", "_"},
		{"../../etc", "_.._etc"},
		{".hidden", "hidden"},
		{"tab\there\nnl\x7f", "tab_here_nl_"},
		{"x:*?\"<>|y", "x_______y"},
		{std::string(300, 'z'), std::string(ReplayNames::MAX_NAME_BYTES, 'z')},
		// "é" is two bytes: 63 of them and a cut at 64 would split the 32nd.
		{std::string(63, 'a') + "\xC3\xA9", std::string(63, 'a')},
		{std::string(62, 'a') + "\xC3\xA9", std::string(62, 'a') + "\xC3\xA9"},
		{"", "_"},
	};

	for (const auto &c : cases) {
		EXPECT_EQ(safeReplayName(c.name), c.safe) << c.name;

		auto result = saveReplayFile(root, when, c.name, "B", "x");

		ASSERT_TRUE(result.saved) << result.error;
		EXPECT_EQ(result.path.parent_path(), root / "replays/2026-03-04") << c.name;
		// A prefix match, because ".." and "" both become "_" within the same second and the later
		// file gets a numbered suffix.
		EXPECT_EQ(result.path.filename().string().rfind("05_06_07_(" + c.safe + "_vs_B)", 0), 0U) << c.name;
		EXPECT_TRUE(fs::is_regular_file(result.path)) << c.name;
	}
	// One dated folder in replays and one entry in the root: no name created anything beside them.
	EXPECT_EQ(std::distance(fs::directory_iterator(root / "replays"), fs::directory_iterator()), 1);
	EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);
}

TEST_F(ReplaySaving, FolderFailuresGiveTheirTexts)
{
	// A file where a folder should be fails for any user, root included.
	std::ofstream{root / "replays"} << "x";
	auto first = saveReplayFile(root, when, "A", "B", "x");

	EXPECT_FALSE(first.saved);
	// Only the start is compared, as the system's own error text follows it.
	EXPECT_EQ(first.error.rfind("Failed to create replays folder: ", 0), 0U) << first.error;

	// Clears the first obstacle, so the next save gets as far as the dated folder.
	fs::remove(root / "replays");
	fs::create_directory(root / "replays");
	std::ofstream{root / "replays/2026-03-04"} << "x";
	auto second = saveReplayFile(root, when, "A", "B", "x");

	EXPECT_FALSE(second.saved);
	EXPECT_EQ(second.error.rfind("Failed to create replays/2026-03-04 folder: ", 0), 0U) << second.error;

	fs::remove(root / "replays/2026-03-04");
	fs::create_directory(root / "replays/2026-03-04");
	// Succeeds once both folders are real, and its path is the unsuffixed name that the next step
	// blocks.
	auto third = saveReplayFile(root, when, "A", "B", "x");

	ASSERT_TRUE(third.saved) << third.error;
	fs::remove(third.path);
	fs::create_directory(third.path);
	fs::create_directory(root / "replays/2026-03-04/05_06_07_(A_vs_B)_2.replay");
	// Every suffix taken by a folder: creation keeps failing with "exists" until the suffixes run out.
	for (unsigned suffix = 3; suffix <= ReplayNames::MAX_SUFFIX; suffix++)
		fs::create_directory(root / ("replays/2026-03-04/05_06_07_(A_vs_B)_" + std::to_string(suffix) + ".replay"));
	auto fourth = saveReplayFile(root, when, "A", "B", "x");

	EXPECT_FALSE(fourth.saved);
	// The error names the last candidate tried, the one with suffix 1000.
	EXPECT_EQ(fourth.error.rfind("Failed to create " + (root / "replays/2026-03-04").string() + "/05_06_07_(A_vs_B)_1000.replay: ", 0), 0U) << fourth.error;
}
