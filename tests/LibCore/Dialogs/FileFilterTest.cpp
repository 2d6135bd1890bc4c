/*
 * Checks how pairs of expression and description become file filters: their wildcards, the filter
 * text and the matching of names. The tests share no state, and each table row is a case of its
 * own.
 */
#include <gtest/gtest.h>
#include "LibCore/Dialogs/FileFilter.hpp"

using Emberlattice::Dialogs::FileFilter;

TEST(FileFilter, ToWildcard)
{
	// An unescaped dot becomes a star even inside brackets, so "[.]" gives "[*]". A backslash
	// keeps the next character as it is, and one at the end vanishes.
	std::vector<std::pair<std::string, std::string>> cases = {
		{R"(.*\.json)", "*.json"},
		{R"(.*\.in)", "*.in"},
		{R"(.+[.]replay)", "*+[*]replay"},
		{R"(a\\b)", R"(a\b)"},
		{R"(\*x)", "*x"},
		{R"(abc\)", "abc"},
		{"", ""},
	};

	for (auto &[expression, wildcard] : cases)
		EXPECT_EQ(FileFilter::toWildcard(expression), wildcard) << expression;
}

TEST(FileFilter, FilterTextEndsWithAllFiles)
{
	using namespace std::string_literals;

	// The s suffix keeps the embedded NULs in the comparison; a plain literal would end at the
	// first one.
	EXPECT_EQ(FileFilter::toFilterText(FileFilter::fromList({{R"(.*\.json)", "Frame data file"}})),
		"Frame data file\0*.json\0All Files\0*.*\0\0"s);
	EXPECT_EQ(FileFilter::toFilterText(FileFilter::fromList({})), "All Files\0*.*\0\0"s);
	EXPECT_EQ(FileFilter::toFilterText(FileFilter::fromList({{R"(.*\.in)", "Input files"}, {".+[.]replay", "Replay file"}})),
		"Input files\0*.in\0Replay file\0*+[*]replay\0All Files\0*.*\0\0"s);
}

TEST(FileFilter, MatchesWholeFileNames)
{
	// The expression that cannot compile still takes index 2, so the added "All Files" entry lands
	// at 3.
	auto filters = FileFilter::fromList({{R"(.*\.json)", "Frame data file"}, {".+[.]replay", "Replay file"}, {"([", "Broken"}});
	struct Case { size_t filter; std::string name; bool match; };
	std::vector<Case> cases = {
		{0, "framedata.json", true},
		{0, ".json", true},
		{0, "framedata.json.bak", false},
		{0, "framedatajson", false},
		{1, "12_00_00_(a_vs_b).replay", true},
		{1, ".replay", false},
		{2, "([", false},
		{3, "anything at all", true},
		{3, "", true},
	};

	ASSERT_EQ(filters.size(), 4U);
	EXPECT_EQ(filters[3].description, "All Files");
	for (auto &c : cases)
		EXPECT_EQ(filters[c.filter].matches(c.name), c.match) << c.filter << " " << c.name;
}
