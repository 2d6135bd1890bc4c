/*
 * Checks how a butterfly is written to bytes, read back and printed from them. The tests give the
 * saved members known values, take the image with copyToBuffer, then compare it with hand-built
 * bytes, restore it into another butterfly, or pass it to printContent and printDifference and
 * compare the log. A butterfly without a twin appends a 48-byte block to its Object image, while
 * one with a twin appends nothing, so both kinds are tried. Log tests set the mark before the
 * first print and read the lines back after the last one.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "ButterflyFixture.hpp"

using namespace Emberlattice;
using TestUtils::ButterflyProbe;

namespace
{
	class ButterflyImageTest : public TestUtils::ButterflyFixture {
	protected:
		static std::vector<char> image(const ButterflyProbe &butterfly)
		{
			// The size depends on the butterfly, since one with a twin has no block of its own, so
			// it is asked for each time.
			std::vector<char> bytes(butterfly.getBufferSize());

			butterfly.copyToBuffer(bytes.data());
			return bytes;
		}

		/// Gives every saved member a value of its own.
		static void fill(ButterflyProbe &b)
		{
			// Distinct values make two swapped fields show up. The fractions are exact in binary,
			// so the six decimals in the dump match the text in fieldLines.
			b._counter = 123.25f;
			b._target = {1.5f, -2.5f};
			b._base = {3, 4};
			b._attackPos = {840, -20};
			b._attackPosStep = {0.125f, -0.75f};
			// Four different bytes reveal a wrong byte order or width. The dump shows it in
			// decimal: 1 * 16777216 + 2 * 65536 + 3 * 256 + 4 = 16909060.
			b._attackId = 0x01020304;
			b._attackFadeCtr = 11;
			b._attackAppearCtr = 12;
			b._attackAttackCtr = 13;
			b._attackTravelCtr = 14;
			b._defenseCtr = 15;
			b._ctr = 7;
			b._maxAlpha = 175;
			b._attackFadeTime = 16;
		}

		template<typename T>
		static void append(std::vector<char> &bytes, T value)
		{
			// Copies the value's own bytes in the machine's order, with no padding between calls.
			// The type of the argument therefore decides how many bytes are added.
			char raw[sizeof(T)];

			std::memcpy(raw, &value, sizeof(T));
			bytes.insert(bytes.end(), raw, raw + sizeof(T));
		}

		static std::vector<std::string> fieldLines(const std::string &prefix)
		{
			// The values come from fill and must change with it. The order is that of the dump,
			// which starts at _attackPos, whereas the image starts at _counter.
			std::vector<std::string> lines = {
				"Butterfly::_attackPos.x: 840.000000",
				"Butterfly::_attackPos.y: -20.000000",
				"Butterfly::_attackPosStep.x: 0.125000",
				"Butterfly::_attackPosStep.y: -0.750000",
				"Butterfly::_attackAppearCtr: 12",
				"Butterfly::_attackId: 16909060",
				"Butterfly::_attackFadeCtr: 11",
				"Butterfly::_attackAttackCtr: 13",
				"Butterfly::_attackTravelCtr: 14",
				"Butterfly::_counter: 123.250000",
				"Butterfly::_defenseCtr: 15",
				"Butterfly::_target.x: 1.500000",
				"Butterfly::_target.y: -2.500000",
				"Butterfly::_base.x: 3.000000",
				"Butterfly::_base.y: 4.000000",
				"Butterfly::_ctr: 7",
				"Butterfly::_maxAlpha: 175",
				"Butterfly::_attackFadeTime: 16",
			};

			for (auto &line : lines)
				line = "[INFO]: " + prefix + line;
			return lines;
		}
	};
}

TEST_F(ButterflyImageTest, TheBlockHoldsItsFieldsInOrder)
{
	auto butterfly = this->happy(3);

	fill(*butterfly);

	auto bytes = image(*butterfly);
	// The qualified call skips the butterfly's override and gives the size of the Object part
	// alone, which is the offset where the block starts.
	unsigned base = butterfly->Object::getBufferSize();
	std::vector<char> expected;

	for (float value : {123.25f, 1.5f, -2.5f, 3.f, 4.f, 840.f, -20.f, 0.125f, -0.75f})
		append(expected, value);
	append(expected, uint32_t{0x01020304});
	for (uint8_t value : {11, 12, 13, 14, 15, 7, 175, 16})
		append(expected, value);
	// Nine floats, one 32-bit id and eight single bytes make 36 + 4 + 8 = 48. This must hold
	// before the next line, which builds a range starting at base.
	ASSERT_EQ(bytes.size(), base + 48);
	EXPECT_EQ(std::vector<char>(bytes.begin() + base, bytes.end()), expected);
}

TEST_F(ButterflyImageTest, ARestoreGivesBackEverySavedMemberBitForBit)
{
	auto butterfly = this->happy(3);

	// The tick comes before fill because an update could change the counters that fill sets.
	butterfly->tick();
	fill(*butterfly);
	// A NaN must come back as the same bits.
	butterfly->_counter = std::numeric_limits<float>::quiet_NaN();
	// Negative zero compares equal to zero, so only the signbit check below can tell that the sign
	// survived.
	butterfly->_target.y = -0.f;

	auto bytes = image(*butterfly);
	auto restored = this->happy(3);

	// Both are set on the receiving butterfly before the restore, so that a restore that wrote to
	// them would be noticed.
	restored->_blend = 0.25f;
	restored->_hidden = true;
	restored->restoreFromBuffer(bytes.data());
	EXPECT_EQ(image(*restored), bytes);
	EXPECT_TRUE(std::isnan(restored->_counter));
	EXPECT_TRUE(std::signbit(restored->_target.y));
	EXPECT_EQ(restored->_target.x, 1.5f);
	EXPECT_EQ(restored->_base, (Vector2f{3, 4}));
	EXPECT_EQ(restored->_attackPos, (Vector2f{840, -20}));
	EXPECT_EQ(restored->_attackPosStep, (Vector2f{0.125f, -0.75f}));
	EXPECT_EQ(restored->_attackId, 0x01020304U);
	EXPECT_EQ(restored->_attackFadeCtr, 11);
	EXPECT_EQ(restored->_attackAppearCtr, 12);
	EXPECT_EQ(restored->_attackAttackCtr, 13);
	EXPECT_EQ(restored->_attackTravelCtr, 14);
	EXPECT_EQ(restored->_defenseCtr, 15);
	EXPECT_EQ(restored->_ctr, 7);
	EXPECT_EQ(restored->_maxAlpha, 175);
	EXPECT_EQ(restored->_attackFadeTime, 16);
	EXPECT_EQ(restored->_position, butterfly->_position);
	// The drawing members are not saved.
	EXPECT_EQ(restored->_blend, 0.25f);
	EXPECT_TRUE(restored->_hidden);
}

TEST_F(ButterflyImageTest, TwinsSaveOnlyTheirObjectImage)
{
	auto butterfly = this->happy(1);
	auto twin = this->weird(*butterfly);

	fill(*twin);
	// The happy butterfly is larger by exactly the block, and the twin's size equals the plain
	// Object size.
	EXPECT_EQ(butterfly->getBufferSize(), twin->getBufferSize() + 48);
	EXPECT_EQ(twin->getBufferSize(), twin->Object::getBufferSize());

	auto bytes = image(*twin);
	auto other = this->weird(*butterfly);

	// Restoring into a twin reads no block, even from a buffer that has one after the Object image.
	bytes.resize(bytes.size() + 48, 0x7F);
	other->restoreFromBuffer(bytes.data());
	// These are the values the new twin had before the restore. Had the 0x7F filler been read as a
	// block, _ctr would be 127 instead of 1.
	EXPECT_EQ(other->_counter, 0);
	EXPECT_EQ(other->_ctr, 1);
	EXPECT_EQ(other->_maxAlpha, 0);
}

TEST_F(ButterflyImageTest, ContentDumpsEveryFieldOrRefusesAShortInput)
{
	auto butterfly = this->happy(3);
	auto twin = this->weird(*butterfly);

	fill(*butterfly);

	auto bytes = image(*butterfly);
	auto twinBytes = image(*twin);
	unsigned base = butterfly->Object::getBufferSize();
	unsigned size = bytes.size();

	TestUtils::markLog();
	EXPECT_EQ(butterfly->printContent("c: ", bytes.data(), 0, size), size);
	// One byte short makes the call return 0 instead of the size read. The heading is still
	// logged, but no field line follows it.
	EXPECT_EQ(butterfly->printContent("s: ", bytes.data(), 0, size - 1), 0U);
	// An image further into the input: the heading gives its offset there.
	EXPECT_EQ(butterfly->printContent("o: ", bytes.data(), 100, size + 100), size);
	EXPECT_EQ(twin->printContent("t: ", twinBytes.data(), 0, twinBytes.size()), twinBytes.size());

	auto expected = std::vector<std::string>{"[INFO]: Butterfly @" + std::to_string(base)};
	auto c = fieldLines("c: ");
	auto o = fieldLines("o: ");

	expected.insert(expected.end(), c.begin(), c.end());
	expected.push_back("[INFO]: Butterfly @" + std::to_string(base));
	expected.push_back("[INFO]: Butterfly @" + std::to_string(base + 100));
	expected.insert(expected.end(), o.begin(), o.end());
	expected.push_back("[INFO]: Butterfly @" + std::to_string(base));

	// The filter keeps the headings and field lines and drops what the Object part logs, so the
	// list can be compared whole.
	auto lines = this->linesOf("utterfly");

	EXPECT_EQ(lines, expected);

	auto all = TestUtils::readLines(this->context.dir.file("test.log"));

	// The refusal messages are not among the filtered lines, so they are counted in the full log.
	// One of each is expected, as only one of the four calls was given too short an input.
	EXPECT_EQ(TestUtils::countLines(all, "Object is 1 bytes bigger than input"), 1);
	EXPECT_EQ(TestUtils::countLines(all, "Invalid input frame"), 1);
}

TEST_F(ButterflyImageTest, DifferenceDumpsTheFieldsThatDiffer)
{
	auto butterfly = this->happy(3);

	fill(*butterfly);

	auto a = image(*butterfly);
	unsigned base = butterfly->Object::getBufferSize();
	struct Case {
		const char *name;
		void (*change)(ButterflyProbe &);
		std::vector<std::string> lines;
	};
	// Each case changes a freshly filled butterfly and lists the lines expected after the heading.
	// The second case assigns its members in another order than the dump's, which shows that the
	// output order is fixed. The last changes nothing and expects the heading alone.
	const Case cases[] = {
		{"counter", [](ButterflyProbe &b) { b._counter = 2.5f; }, {"[FATAL]: d: Butterfly::_counter: 123.250000 vs 2.500000"}},
		{"in dump order", [](ButterflyProbe &b) {
			b._maxAlpha = 0;
			b._target.y = 9;
			b._attackAppearCtr = 1;
			b._attackPos.x = 0;
		}, {
			"[FATAL]: d: Butterfly::_attackPos.x: 840.000000 vs 0.000000",
			"[FATAL]: d: Butterfly::_attackAppearCtr: 12 vs 1",
			"[FATAL]: d: Butterfly::_target.y: -2.500000 vs 9.000000",
			"[FATAL]: d: Butterfly::_maxAlpha: 175 vs 0",
		}},
		{"same", [](ButterflyProbe &) {}, {}},
	};
	std::vector<std::string> expected;

	TestUtils::markLog();
	for (auto &c : cases) {
		auto other = this->happy(3);

		fill(*other);
		c.change(*other);

		auto b = image(*other);

		// The return value is the full image size, whether or not fields differ.
		EXPECT_EQ(butterfly->printDifference("d: ", a.data(), b.data(), 0), a.size()) << c.name;
		expected.push_back("[INFO]: Butterfly @" + std::to_string(base));
		expected.insert(expected.end(), c.lines.begin(), c.lines.end());
	}

	// NaN against itself still counts as a difference.
	auto nan = this->happy(3);

	fill(*nan);
	nan->_counter = std::numeric_limits<float>::quiet_NaN();

	auto n = image(*nan);

	// The same buffer is passed twice, so the reported line can only come from NaN comparing
	// unequal to itself.
	EXPECT_EQ(nan->printDifference("n: ", n.data(), n.data(), 0), n.size());
	expected.push_back("[INFO]: Butterfly @" + std::to_string(base));
	expected.push_back("[FATAL]: n: Butterfly::_counter: nan vs nan");

	// A twin adds only its heading to the Object comparison.
	auto twin = this->weird(*butterfly);
	auto t1 = image(*twin);

	// Neither member is in a twin's image, so the two images give no field line despite the
	// change.
	twin->_counter = 5;
	twin->_maxAlpha = 9;

	auto t2 = image(*twin);

	EXPECT_EQ(twin->printDifference("t: ", t1.data(), t2.data(), 0), twin->Object::getBufferSize());
	expected.push_back("[INFO]: Butterfly @" + std::to_string(base));
	// One comparison covers all the calls since the mark, so expected must be filled in the order
	// the calls were made.
	EXPECT_EQ(this->linesOf("utterfly"), expected);
}
