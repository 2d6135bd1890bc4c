/*
 * Checks what a Logger writes to its file and to stdout: tag, stamp, routing by level, truncation,
 * and whole lines when threads share it. Where the file matters, a test logs into a temporary
 * folder, lets the logger go out of scope and only then reads the file back, so the result does
 * not depend on when text is flushed. Stdout is captured around the calls whose output is
 * compared.
 */
#include <cstdio>
#include <ctime>
#include <regex>
#include <thread>
#include <gtest/gtest.h>
#include "LibCore/Logger.hpp"
#include "TestUtils.hpp"
#include "ScopedEnv.hpp"

using Emberlattice::Logger;

namespace
{
	const std::regex linePattern(R"(^\[\d{2}-\d{2}-\d{4}\]\[\d{2}:\d{2}:\d{2}\](\[[A-Z]+\]): (.*)$)");

	struct LevelCase {
		void (Logger::*write)(const std::string &);
		std::string tag;
		bool toStdout;
	};
}

class LoggerLevels : public testing::TestWithParam<LevelCase> {};

TEST_P(LoggerLevels, WritesTaggedLineToFileAndStdoutByLevel)
{
	TestUtils::TempDir dir;
	auto path = dir.file("test.log");
	std::string out;

	{
		Logger logger(path);

		testing::internal::CaptureStdout();
		(logger.*GetParam().write)("Goodbye !");
		out = testing::internal::GetCapturedStdout();
	}

	auto file = TestUtils::readFile(path);
	std::smatch match;

	ASSERT_TRUE(std::regex_match(file, match, std::regex(R"(^(\[\d{2}-\d{2}-\d{4}\]\[\d{2}:\d{2}:\d{2}\])(\[[A-Z]+\]): Goodbye !\n$)")));
	EXPECT_EQ(match[2], GetParam().tag);
	// Stdout must carry the same bytes as the file, stamp included; for debug it must stay empty.
	EXPECT_EQ(out, GetParam().toStdout ? file : "");
}

INSTANTIATE_TEST_SUITE_P(All, LoggerLevels, testing::Values(
	LevelCase{&Logger::debug, "[DBUG]", false},
	LevelCase{&Logger::info, "[INFO]", true},
	LevelCase{&Logger::warn, "[WARN]", true},
	LevelCase{&Logger::error, "[ERROR]", true},
	LevelCase{&Logger::fatal, "[FATAL]", true}
), [](const testing::TestParamInfo<LevelCase> &info) {
	// GoogleTest names may not contain brackets, so "[DBUG]" becomes DBUG.
	return info.param.tag.substr(1, info.param.tag.size() - 2);
});

TEST(Logger, StampIsLocalDayMonthYearThenTime)
{
	// Five hours east of UTC, so that a stamp in UTC or with its fields swapped shows.
	ScopedEnv zone("TZ", "XYZ-5");
	TestUtils::TempDir dir;
	auto path = dir.file("test.log");
	auto expectedStamp = [](std::time_t t) {
		std::tm utc{};
		char text[64];

		// A POSIX zone string counts hours west, so XYZ-5 is five hours ahead. Adding 18000
		// seconds before gmtime_r gives that local time without relying on TZ: 22:30 UTC becomes
		// 03:30 the next day.
		t += 5 * 3600;
		gmtime_r(&t, &utc);
		std::snprintf(text, sizeof(text), "[%02d-%02d-%04d][%02d:%02d:%02d]",
			utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
		return std::string(text);
	};
	auto before = std::time(nullptr);

	{
		Logger logger(path);

		logger.debug("stamped");
	}

	auto after = std::time(nullptr);
	auto lines = TestUtils::readLines(path);

	ASSERT_EQ(lines.size(), 1U);

	auto stamp = lines[0].substr(0, lines[0].find("[DBUG]"));
	bool matches = false;

	// The clock may tick while the line is written, so a stamp from any second between the two
	// readings is accepted.
	for (auto t = before; t <= after; t++)
		matches |= stamp == expectedStamp(t);
	EXPECT_TRUE(matches) << stamp << " expected " << expectedStamp(before);
}

TEST(Logger, VerboseWritesNothing)
{
	TestUtils::TempDir dir;
	auto path = dir.file("test.log");
	std::string out;

	{
		Logger logger(path);

		testing::internal::CaptureStdout();
		logger.verbose("hidden");
		out = testing::internal::GetCapturedStdout();
	}
	EXPECT_EQ(TestUtils::readFile(path), "");
	EXPECT_EQ(out, "");
}

TEST(Logger, TruncatesOldLogAndKeepsEmptyAndMultilineMessages)
{
	TestUtils::TempDir dir;
	auto path = dir.file("test.log");

	TestUtils::writeFile(path, "old run\n");
	{
		Logger logger(path);

		logger.debug("");
		logger.debug("first\nsecond");
	}

	auto lines = TestUtils::readLines(path);

	// The old run is gone, the empty message keeps its prefix, and the text after the line break
	// gets no stamp of its own.
	ASSERT_EQ(lines.size(), 3U);
	EXPECT_TRUE(TestUtils::endsWith(lines[0], "[DBUG]: "));
	EXPECT_TRUE(TestUtils::endsWith(lines[1], "[DBUG]: first"));
	EXPECT_EQ(lines[2], "second");
}

TEST(Logger, UnopenableFileStillWritesStdout)
{
	testing::internal::CaptureStdout();
	{
		// The missing folders make the open fail, yet neither the constructor nor info may throw.
		Logger logger("/nonexistent-folder/for/sure/test.log");

		logger.info("still here");
	}

	auto out = testing::internal::GetCapturedStdout();

	EXPECT_TRUE(TestUtils::endsWith(out, "[INFO]: still here\n"));
}

TEST(LoggerThreaded, ConcurrentWritersProduceWholeLines)
{
	TestUtils::TempDir dir;
	auto path = dir.file("test.log");
	constexpr int perThread = 2000;

	{
		Logger logger(path);
		std::vector<std::thread> threads;

		for (int t = 0; t < 4; t++)
			threads.emplace_back([&logger, t] {
				std::string msg(50, static_cast<char>('a' + t));

				for (int i = 0; i < perThread; i++)
					logger.debug(msg);
			});
		for (auto &thread : threads)
			thread.join();
	}

	auto lines = TestUtils::readLines(path);

	ASSERT_EQ(lines.size(), 4U * perThread);
	for (auto &line : lines) {
		std::smatch match;

		ASSERT_TRUE(std::regex_match(line, match, linePattern)) << line;
		// Each thread repeats its own letter 50 times, thread 0 "a", thread 1 "b" and so on, so
		// mixed letters or another length mean that two writes ran together.
		ASSERT_EQ(match[2].str(), std::string(50, match[2].str()[0]));
	}
}
