/*
 * Pins down the wording and the lifetime of the desync warning. The parameterised cases send a
 * frame and two checksums through report() and read them back with lines(), then compare the same
 * text with the raw buffer from format(). The timed test replaces the clock with a local variable,
 * so two seconds pass without waiting.
 */
#include <cstring>
#include <string>
#include <gtest/gtest.h>
#include "Game/DesyncWarning.hpp"

using namespace Emberlattice;

namespace
{
	struct FormatCase {
		unsigned frame;
		unsigned computed;
		unsigned received;
		const char *first;
		const char *second;
	};

	class DesyncText : public ::testing::TestWithParam<FormatCase> {};
}

TEST_P(DesyncText, TwoLinesWithEightUpperCaseDigitsEach)
{
	auto &param = GetParam();
	DesyncWarning warning{[] { return sf::Time::Zero; }};

	warning.report(param.frame, param.computed, param.received);

	auto lines = warning.lines();

	ASSERT_TRUE(lines);
	EXPECT_EQ(lines->first, param.first);
	EXPECT_EQ(lines->second, param.second);

	// The buffer itself holds the two lines as consecutive strings.
	auto buffer = DesyncWarning::format(param.frame, param.computed, param.received);

	EXPECT_STREQ(buffer.get(), param.first);
	// The second string begins one past the first one's terminator: for frame 0 the first line has
	// 27 characters, so the second starts at offset 28.
	EXPECT_STREQ(buffer.get() + std::strlen(param.first) + 1, param.second);
}

INSTANTIATE_TEST_SUITE_P(Reports, DesyncText, ::testing::Values(
	FormatCase{120, 0x1A2B, 0xDEADBEEF, "Invalid checksum on frame 120", "00001A2B computed but received DEADBEEF"},
	FormatCase{0, 0, 0xFFFFFFFF, "Invalid checksum on frame 0", "00000000 computed but received FFFFFFFF"},
	FormatCase{4294967295U, 0xabcdef01, 7, "Invalid checksum on frame 4294967295", "ABCDEF01 computed but received 00000007"}
));

TEST(DesyncWarningTime, StaysTwoSecondsAfterTheLastReport)
{
	sf::Time now = sf::Time::Zero;
	// The clock captures now by reference, so each assignment below moves the warning's time.
	DesyncWarning warning{[&now] { return now; }};

	warning.expire();
	EXPECT_FALSE(warning.lines()) << "no text before a report";

	warning.report(60, 1, 2);
	now = sf::seconds(1.5f);
	warning.expire();
	ASSERT_TRUE(warning.lines());

	warning.report(120, 3, 4);
	now = sf::seconds(3.0f);
	warning.expire();
	ASSERT_TRUE(warning.lines()) << "2 s after the first report, only 1.5 s after the second";
	EXPECT_EQ(warning.lines()->first, "Invalid checksum on frame 120") << "the second report replaced the first";

	now = sf::seconds(3.49f);
	warning.expire();
	EXPECT_TRUE(warning.lines());

	// The second report came at 1.5 s, so this is exactly 2 s later: the limit itself already
	// counts as expired, while 3.49 s did not.
	now = sf::seconds(3.5f);
	warning.expire();
	EXPECT_FALSE(warning.lines()) << "gone 2 s after the second report";
}
