/*
 * Pins down which texts the FieldText readers accept and what they return, without a frame or a
 * widget. Single numbers follow the C library: leading blanks are skipped, a tail is ignored, and
 * a text with no number or one out of range gives an empty optional. The pair and box readers are
 * built from several such numbers and return nothing if one they need is missing.
 */
#include <cmath>
#include <optional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "FrameDataEditor/FieldText.hpp"

using namespace Emberlattice;
using namespace Emberlattice::FieldText;

TEST(FieldText, UnsignedReadsAsTheCLibrary)
{
	// The width sets the range and the wrap of negative numbers; the result is 64 bits wide in
	// both cases.
	struct Case { std::string text; unsigned bits; std::optional<uint64_t> value; };
	// A minus sign wraps at the given width: "-4294967295" on 32 bits is 4294967296 - 4294967295 =
	// 1. The digits themselves must fit, so "-4294967296" is refused. The sign must touch its
	// digits, which rules out " - 1", and reading is in base ten, so "0x10" stops at the x and
	// gives 0.
	std::vector<Case> cases = {
		{"0", 32, 0},
		{"12abc", 32, 12},
		{"  \t7", 32, 7},
		{"+9", 32, 9},
		{"-1", 32, 4294967295u},
		{"-1", 64, UINT64_MAX},
		{"-4294967295", 32, 1},
		{"4294967295", 32, 4294967295u},
		{"4294967296", 32, std::nullopt},
		{"-4294967296", 32, std::nullopt},
		{"17179869184", 64, 17179869184u},
		{"18446744073709551615", 64, UINT64_MAX},
		{"18446744073709551616", 64, std::nullopt},
		{"99999999999999999999999", 64, std::nullopt},
		{"abc", 32, std::nullopt},
		{"", 32, std::nullopt},
		{"-", 32, std::nullopt},
		{" - 1", 32, std::nullopt},
		{"0x10", 32, 0},
	};

	for (auto &c : cases)
		EXPECT_EQ(readUnsigned(c.text, c.bits), c.value) << '"' << c.text << "\" on " << c.bits << " bits";
}

TEST(FieldText, SignedStaysWithin32Bits)
{
	struct Case { std::string text; std::optional<int32_t> value; };
	// Unlike the unsigned reader this one does not wrap: one step past either end of the range
	// gives no value.
	std::vector<Case> cases = {
		{"-3", -3},
		{"2147483647", 2147483647},
		{"-2147483648", INT32_MIN},
		{"2147483648", std::nullopt},
		{"-2147483649", std::nullopt},
		{" 15px", 15},
		{"x1", std::nullopt},
	};

	for (auto &c : cases)
		EXPECT_EQ(readSigned(c.text), c.value) << '"' << c.text << '"';
}

TEST(FieldText, FloatReadsAsStrtof)
{
	EXPECT_EQ(readFloat("0.8"), 0.8f);
	// The number ends at the parenthesis, so a closing one after it does no harm.
	EXPECT_EQ(readFloat("-0.5)"), -0.5f);
	EXPECT_EQ(readFloat("1e3"), 1000.f);
	EXPECT_TRUE(std::isinf(*readFloat("inf")));
	// NaN is unequal to itself, so it cannot be checked with EXPECT_EQ.
	EXPECT_TRUE(std::isnan(*readFloat("nan")));
	// Too large for a float is not a number; too small is still one.
	EXPECT_EQ(readFloat("1e39"), std::nullopt);
	// Just the presence of a value is checked, not how far it was rounded towards zero.
	EXPECT_TRUE(readFloat("1e-50").has_value());
	EXPECT_EQ(readFloat("x"), std::nullopt);
	EXPECT_EQ(readFloat(""), std::nullopt);
}

TEST(FieldText, PairsSkipTheirFirstCharacter)
{
	struct Case { std::string text; std::optional<Vector2i> value; };
	// The first character is dropped whatever it is, so "15,3" gives (5, 3). The closing
	// parenthesis may be missing and a third number is ignored, but one bad half refuses the pair.
	std::vector<Case> cases = {
		{"(5,-3)", Vector2i(5, -3)},
		{"5,3", std::nullopt},
		{"15,3", Vector2i(5, 3)},
		{"(5)", std::nullopt},
		{"(12,3", Vector2i(12, 3)},
		{"(,3)", std::nullopt},
		{"(1,2,3)", Vector2i(1, 2)},
		{"(", std::nullopt},
		{"(2147483648,0)", std::nullopt},
	};

	for (auto &c : cases)
		EXPECT_EQ(readSignedPair(c.text), c.value) << '"' << c.text << '"';
	// Each half follows the unsigned rules: -1 wraps, and 4294967296 is refused.
	EXPECT_EQ(readUnsignedPair("(-1,20)"), Vector2u(4294967295u, 20));
	EXPECT_EQ(readUnsignedPair("(4294967296,20)"), std::nullopt);
}

TEST(FieldText, OptionalPairsNeedTheirParentheses)
{
	struct Case { std::string text; std::optional<Vector2f> value; };
	// Both parentheses are required here, in contrast to the integer pairs. An empty text and a
	// malformed one give the same empty result, so a caller cannot tell them apart.
	std::vector<Case> cases = {
		{"(0,-0.5)", Vector2f(0, -0.5f)},
		{"(1.5,2)", Vector2f(1.5f, 2)},
		{"", std::nullopt},
		{"()", std::nullopt},
		{"(0;1)", std::nullopt},
		{"(x,1)", std::nullopt},
		{"(1,x)", std::nullopt},
		{"0,1)", std::nullopt},
		{"(0,1", std::nullopt},
		{"(,)", std::nullopt},
	};

	for (auto &c : cases)
		EXPECT_EQ(readOptionalPair(c.text), c.value) << '"' << c.text << '"';
}

TEST(FieldText, BoxNeedsFourNumbers)
{
	struct Case { std::string text; std::optional<Box> value; };
	// A fifth number is ignored, but a gap in the first four refuses the box. 4294967295 is above
	// the signed range yet accepted, and comes back as 4294967295 - 4294967296 = -1.
	std::vector<Case> cases = {
		{"(1,2,3,4)", Box{{1, 2}, {3, 4}}},
		{"(1,2,3)", std::nullopt},
		{"(-8,-16,32,32)", Box{{-8, -16}, {32, 32}}},
		{"(1,2,3,4,5)", Box{{1, 2}, {3, 4}}},
		{"(1,2,x,4)", std::nullopt},
		{"(1,2,3,)", std::nullopt},
		{"", std::nullopt},
		{"(4294967295,0,1,1)", Box{{-1, 0}, {1, 1}}},
	};

	for (auto &c : cases)
		EXPECT_EQ(readBox(c.text), c.value) << '"' << c.text << '"';
}
