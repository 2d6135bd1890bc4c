/*
 * Table-driven checks of the path, text conversion and exception name helpers in Utils. The
 * conversion cases concentrate on boundaries and broken input, where one direction substitutes a
 * replacement character and the other throws.
 */
#include <stdexcept>
#include <gtest/gtest.h>
#include "LibCore/Utils.hpp"

using namespace Emberlattice;

TEST(Utils, CleanPath)
{
	// Only the backslash separates parts, and empty parts are dropped, including leading and
	// trailing ones. A ".." never removes the first part: in a\..\..\b both leave "a" in place,
	// giving a\b.
	std::vector<std::pair<std::string, std::string>> cases = {
		{R"(C:\a\.\b\..\c)", R"(C:\a\c)"},
		{R"(a\..\..\b)", R"(a\b)"},
		{R"(\x\\y\)", R"(x\y)"},
		{R"(a/b\..\c)", R"(a/b\c)"},
		{R"(a\b\c\..\..)", "a"},
		{R"(a\b\..\..\..\c\d)", R"(a\c\d)"},
		{"plain", "plain"},
		{"", ""},
		{".", ""},
		{"..", ""},
		{R"(\\\)", ""},
	};

	for (auto &[path, expected] : cases)
		EXPECT_EQ(Utils::cleanPath(path), expected) << path;
}

// A code point above 0xFFFF comes back as a single wchar_t, not as a surrogate pair, so these
// cases need a 32-bit wchar_t.
TEST(Utils, Utf8ToUtf16)
{
	const wchar_t R = L'?';
	// Some literals are split, as in "\xFF" "a", because a hex escape would otherwise swallow the
	// following letter as another digit.
	std::vector<std::pair<std::string, std::wstring>> cases = {
		{"", L""},
		{"\x41\xC3\xA9", {0x41, 0xE9}},
		// Cut short: one replacement, and nothing past the end is read.
		{"\xE2\x82", {R}},
		{"\xF0\x9F\x98", {R}},
		// An encoded surrogate is no character.
		{"\xED\xA0\x80", {R}},
		{"\xED\x9F\xBF", {0xD7FF}},
		{"\xF0\x9F\x98\x80", {0x1F600}},
		{"a\xF4\x8F\xBF\xBF" "b", {L'a', 0x10FFFF, L'b'}},
		{"\x80", {R}},
		{"\xFF" "a", {R, L'a'}},
		// A broken sequence consumes the length its lead byte announces.
		{"\xC3\x41", {R}},
		{"\xC3\x41" "b", {R, L'b'}},
		{"\xE2\x41\x42" "c", {R, L'c'}},
		// Overlong forms are accepted.
		{"\xC0\x80", {L'\0'}},
	};

	for (auto &[input, expected] : cases)
		EXPECT_EQ(Utils::utf8ToUtf16(input, R), expected) << testing::PrintToString(input);
	// The replacement is the caller's choice, not a fixed character.
	EXPECT_EQ(Utils::utf8ToUtf16("\x80", L'#'), std::wstring{L'#'});
	// Whole code points convert back to the same bytes.
	for (const std::string text : {"caf\xC3\xA9", "\xE2\x82\xAC", "x\xF0\x9F\x98\x80y"})
		EXPECT_EQ(Utils::wstringToUtf8(Utils::utf8ToUtf16(text, R)), text);
}

TEST(Utils, WstringToUtf8)
{
	// The values sit on both sides of each change in encoded length. A surrogate pair and the
	// whole code point must give the same bytes: 0xD83D, 0xDE00 and 0x1F600 both become F0 9F 98
	// 80.
	std::vector<std::pair<std::wstring, std::string>> valid = {
		{L"", ""},
		{L"Fatal error", "Fatal error"},
		{std::wstring{0x7F, 0x80, 0x7FF}, "\x7F\xC2\x80\xDF\xBF"},
		{std::wstring{0x800, 0xFFFF}, "\xE0\xA0\x80\xEF\xBF\xBF"},
		{std::wstring{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
		{std::wstring{0x1F600}, "\xF0\x9F\x98\x80"},
		{std::wstring{0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF"},
		{std::wstring{0x10FFFF}, "\xF4\x8F\xBF\xBF"},
		{std::wstring{L'a', 0xE9, L'b'}, "a\xC3\xA9" "b"},
	};
	// Surrogates without their partner, a pair in the wrong order, and a value just above the last
	// code point, 0x10FFFF.
	std::vector<std::wstring> invalid = {
		{0xD800},
		{L'a', 0xDC00},
		{0xD83D, L'x'},
		{0xDE00, 0xD83D},
		{0x110000},
	};

	for (auto &[text, expected] : valid)
		EXPECT_EQ(Utils::wstringToUtf8(text), expected);
	for (auto &text : invalid) {
		try {
			Utils::wstringToUtf8(text);
			ADD_FAILURE() << "no exception for code " << static_cast<unsigned>(text.back());
		} catch (const std::range_error &e) {
			EXPECT_STREQ(e.what(), "wstring_convert::to_bytes");
		}
	}
}

namespace
{
	struct LocalError {};
}

// The name exists only while a handler is running; before and after, the result is "No exception".
// Types not derived from std::exception, even int, must be named too.
TEST(Utils, GetLastExceptionName)
{
	EXPECT_EQ(Utils::getLastExceptionName(), "No exception");
	try {
		throw std::runtime_error("x");
	} catch (...) {
		EXPECT_EQ(Utils::getLastExceptionName(), "std::runtime_error");
	}
	try {
		throw 3;
	} catch (...) {
		EXPECT_EQ(Utils::getLastExceptionName(), "int");
	}
	try {
		throw LocalError();
	} catch (...) {
		EXPECT_EQ(Utils::getLastExceptionName(), "(anonymous namespace)::LocalError");
	}
	EXPECT_EQ(Utils::getLastExceptionName(), "No exception");
}
