/*
 * Checks the operating system layer against the real system: directories and file status in a
 * temporary folder, local time under a changed TZ, the clipboard and the display lookup. Failures
 * are read as a return of -1 with the reason in errno. The clipboard test needs a display and is
 * skipped without one.
 */
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include "LibCore/Os/Clipboard.hpp"
#include "LibCore/Os/Display.hpp"
#include "LibCore/Os/FileSystem.hpp"
#include <SFML/Graphics/RenderWindow.hpp>
#include "TestUtils.hpp"
#include "ScopedEnv.hpp"

using namespace Emberlattice;

TEST(PlatformFileSystem, MakeDirectory)
{
	TestUtils::TempDir dir;

	EXPECT_EQ(Os::makeDirectory(dir.file("replays")), 0);
	EXPECT_TRUE(std::filesystem::is_directory(dir.file("replays")));
	// Cleared so that an older error cannot pass for the one expected here.
	errno = 0;
	EXPECT_EQ(Os::makeDirectory(dir.file("replays")), -1);
	EXPECT_EQ(errno, EEXIST);
	EXPECT_EQ(Os::makeDirectory(dir.file("missing/child")), -1);
	EXPECT_EQ(errno, ENOENT);
}

TEST(PlatformFileSystem, FileStatus)
{
	TestUtils::TempDir dir;
	Os::FileStatus status;

	TestUtils::writeFile(dir.file("settings.dat"), std::string(348, 'x'));
	// Two days back, so a status reporting the current time would miss the 5 second tolerance
	// below.
	std::filesystem::last_write_time(dir.file("settings.dat"), std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
	ASSERT_EQ(Os::fileStatus(dir.file("settings.dat"), status), 0);
	EXPECT_EQ(status.size, 348U);
	EXPECT_FALSE(status.isDirectory);
	EXPECT_NEAR(static_cast<double>(status.modified), static_cast<double>(std::time(nullptr) - 48 * 3600), 5);
	ASSERT_EQ(Os::fileStatus(dir.path().string(), status), 0);
	EXPECT_TRUE(status.isDirectory);
	errno = 0;
	EXPECT_EQ(Os::fileStatus(dir.file("none"), status), -1);
	EXPECT_EQ(errno, ENOENT);
}

TEST(PlatformFileSystem, LocalTimeFollowsTimeZone)
{
	ScopedEnv tz("TZ", "UTC");

	EXPECT_EQ(Os::formatLocalTime("%Y-%m-%d %H_%M_%S", 0), "1970-01-01 00_00_00");
	tz.set("EST5");
	// EST5 is five hours behind UTC without summer time: 365 days after the epoch is midnight on
	// 1971-01-01 in UTC, thus 19:00 the day before. tm_year counts from 1900, hence 69 below.
	EXPECT_EQ(Os::formatLocalTime("%Y-%m-%d %H_%M_%S", 86400 * 365), "1970-12-31 19_00_00");
	EXPECT_EQ(Os::localTime(0).tm_hour, 19);
	EXPECT_EQ(Os::localTime(0).tm_year, 69);
}

TEST(PlatformClipboard, RoundTripsUtf8)
{
	if (!Os::hasDisplay())
		GTEST_SKIP() << "no display";
	Os::setClipboard("127.0.0.1:10800 \xC3\xA9\xE2\x9C\x93");
	EXPECT_EQ(Os::getClipboard(), "127.0.0.1:10800 \xC3\xA9\xE2\x9C\x93");
	Os::setClipboard("{\"hit_sound\": 0}");
	EXPECT_EQ(Os::getClipboard(), "{\"hit_sound\": 0}");

	// A window opened after the clipboard was used works (the clipboard leaves an X error behind).
	sf::RenderWindow window(sf::VideoMode(100, 100), "after the clipboard");

	window.display();
	EXPECT_TRUE(window.isOpen());
	EXPECT_EQ(Os::getClipboard(), "{\"hit_sound\": 0}");
}

TEST(PlatformDisplay, AbsentDisplayIsSeen)
{
	ScopedEnv display("DISPLAY", std::nullopt);

	EXPECT_FALSE(Os::hasDisplay());
	// A display that is named but has no server behind it must count as absent too.
	display.set(":987");
	EXPECT_FALSE(Os::hasDisplay());
}
