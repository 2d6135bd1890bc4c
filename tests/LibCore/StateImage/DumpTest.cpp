#include <cstdint>
#include <limits>
#include <string>
#include <vector>
#include "LibCore/StateImage/Block.hpp"
#include "LibCore/StateImage/Dump.hpp"
#include "LibCore/ContextFixture.hpp"

using namespace Emberlattice;

namespace
{
	enum class Mode : uint8_t { Idle = 0, Hit = 7 };

	/// Runs body with a fresh game context and returns the messages it logged, each with its level tag.
	template<typename F>
	std::vector<std::string> messagesOf(F &&body)
	{
		TestUtils::Context context;

		TestUtils::markLog();
		body();
		return TestUtils::messagesSinceMark(context.finish());
	}
}

TEST(StateImageDumpText, ValuesAreWrittenAsTheDumpsWriteThem)
{
	EXPECT_EQ(StateImage::value(uint8_t{200}), "200");
	EXPECT_EQ(StateImage::value(int32_t{-5}), "-5");
	EXPECT_EQ(StateImage::value(std::numeric_limits<uint32_t>::max()), "4294967295");
	EXPECT_EQ(StateImage::value(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
	EXPECT_EQ(StateImage::value(true), "1");
	EXPECT_EQ(StateImage::value(Mode::Hit), "7");
	EXPECT_EQ(StateImage::value(0.5f), "0.500000");
	EXPECT_EQ(StateImage::value(-1.25), "-1.250000");
	EXPECT_EQ(StateImage::value(std::numeric_limits<float>::max()), "340282346638528859811704183484516925440.000000");
	EXPECT_EQ(StateImage::value(std::string("a.png")), "a.png");
	EXPECT_EQ(StateImage::value(Vector2i{-1, 2}), "-1, 2)");
	EXPECT_EQ(StateImage::value(Vector2f{0.5f, 1}), "0.500000, 1.000000)");
	EXPECT_EQ(StateImage::difference(3u, 4u), "3 vs 4");
	EXPECT_EQ(StateImage::difference(Vector2u{1, 2}, Vector2u{3, 4}), "1, 2) vs (3, 4)");
}

// One walk serves both: ContentLines dumps every row of the first block, DifferenceLines only the
// comparable rows that differ.
TEST(StateImageDump, LinesOfOneWalkDumpAndCompare)
{
	auto walk = [](int a, int b, Vector2i pa, Vector2i pb, auto &&row) {
		row("Obj::value: ", a, b, true);
		row("Obj::pos: (", pa, pb);
		row("Obj::optional: ", a, b, false);
	};

	auto lines = messagesOf([&] {
		StateImage::heading("Obj", 12);
		walk(1, 2, {3, 4}, {3, 5}, StateImage::ContentLines{"P1 "});
		walk(1, 2, {3, 4}, {3, 5}, StateImage::DifferenceLines{"P2 "});
		walk(1, 1, {3, 4}, {3, 4}, StateImage::DifferenceLines{"P2 "});
	});
	std::vector<std::string> expected{
		"[INFO]: Obj @12",
		"[INFO]: P1 Obj::value: 1",
		"[INFO]: P1 Obj::pos: (3, 4)",
		"[INFO]: P1 Obj::optional: 1",
		"[FATAL]: P2 Obj::value: 1 vs 2",
		"[FATAL]: P2 Obj::pos: (3, 4) vs (3, 5)",
	};

	EXPECT_EQ(lines, expected);
}

TEST(StateImageDump, FitsReportsHowFarABlockOverrunsItsInput)
{
	struct Case {
		uint64_t start;
		uint64_t size;
		size_t dataSize;
		bool fits;
		const char *overrun;
	};
	const Case cases[] = {
		{0, 0, 0, true, nullptr},
		{10, 20, 30, true, nullptr},
		{10, 20, 29, false, "Object is 1 bytes bigger than input"},
		{0, 724, 100, false, "Object is 624 bytes bigger than input"},
		{std::numeric_limits<uint32_t>::max(), 16, 16, false, "Object is 4294967295 bytes bigger than input"},
	};

	for (auto &c : cases) {
		auto lines = messagesOf([&] {
			EXPECT_EQ(StateImage::fits(c.start, c.size, c.dataSize), c.fits) << c.start << " " << c.size;
		});

		if (c.fits)
			EXPECT_TRUE(lines.empty()) << c.start << " " << c.size;
		else
			EXPECT_EQ(lines, (std::vector<std::string>{std::string("[WARN]: ") + c.overrun, "[FATAL]: Invalid input frame"}));
	}
}

// A dump may read any bytes: a flag's byte that is neither 0 nor 1 is written as that byte, and two
// such bytes differ as bytes, without ever being loaded as a bool.
TEST(StateImageDump, FlagsAreDumpedAndComparedByTheirBytes)
{
	struct Case {
		uint8_t a;
		uint8_t b;
		std::vector<std::string> expected;
	};
	const Case cases[] = {
		{1, 1, {"[INFO]: Obj::flag: 1"}},
		{0, 2, {"[INFO]: Obj::flag: 0", "[FATAL]: Obj::flag: 0 vs 2"}},
		{255, 1, {"[INFO]: Obj::flag: 255", "[FATAL]: Obj::flag: 255 vs 1"}},
		{7, 7, {"[INFO]: Obj::flag: 7"}},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(+c.a);

		// The flags lie in storage filled with the raw bytes, as a block copied out of an image does.
		StateImage::Aligned<bool> a{&c.a};
		StateImage::Aligned<bool> b{&c.b};
		auto lines = messagesOf([&] {
			StateImage::ContentLines{""}("Obj::flag: ", a.fields, b.fields);
			StateImage::DifferenceLines{""}("Obj::flag: ", a.fields, b.fields);
		});

		EXPECT_EQ(lines, c.expected);
	}
}
