/*
 * Checks the replay file format in both directions: bytes assembled by hand go through readReplay,
 * and a replay built in memory goes through writeReplay and is compared with such bytes. The hand
 * assembly calls none of the format's own code, so a layout mistake shared by reader and writer
 * can't cancel itself out. The refusal tests start from one valid default file, change a field or
 * the length, and look at the returned code, the replay and the debug lines. The limits they probe
 * come from SIZES.
 */
#include <cstdint>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Game/Replay/ReplayFile.hpp"

using namespace Emberlattice;

namespace
{
	// Puts the low byte first whatever the host's byte order: 0x0120 becomes 20 01.
	void put16(std::string &out, uint16_t value)
	{
		out += static_cast<char>(value & 0xFF);
		out += static_cast<char>(value >> 8);
	}

	// The low half goes first, the cast dropping the upper 16 bits: 0xF153F84F becomes 4F F8 53
	// F1.
	void put32(std::string &out, uint32_t value)
	{
		put16(out, static_cast<uint16_t>(value));
		put16(out, static_cast<uint16_t>(value >> 16));
	}

	/// Fields of a hand-built file, laid out at the format's offsets without the writer.
	struct Fields {
		uint32_t magic = 0xF153F84F;
		uint32_t frames = 3600;
		uint32_t seed = 0xDEADBEEF;
		uint32_t draws = 17;
		uint32_t stage = 1;
		uint32_t music = 0;
		uint32_t platforms = 2;
		uint16_t p1Pos = 1, p1Pal = 2;
		std::vector<uint16_t> p1Records = {0x0001, 0xFC40};
		uint16_t p2Pos = 2, p2Pal = 0;
		std::vector<uint16_t> p2Records = {0x0120};
		// UINT32_MAX means that the true record count is written. Another value is written as it
		// stands, so a count can disagree with the records after it; a test that wants a huge
		// count has to stop at UINT32_MAX - 1.
		uint32_t n1Override = UINT32_MAX, n2Override = UINT32_MAX;
	};

	std::string build(const Fields &f)
	{
		std::string out;

		put32(out, f.magic);
		put32(out, f.frames);
		put32(out, f.seed);
		put32(out, f.draws);
		put32(out, f.stage);
		put32(out, f.music);
		put32(out, f.platforms);
		put16(out, f.p1Pos);
		put16(out, f.p1Pal);
		put32(out, f.n1Override != UINT32_MAX ? f.n1Override : static_cast<uint32_t>(f.p1Records.size()));
		for (auto r : f.p1Records)
			put16(out, r);
		put16(out, f.p2Pos);
		put16(out, f.p2Pal);
		put32(out, f.n2Override != UINT32_MAX ? f.n2Override : static_cast<uint32_t>(f.p2Records.size()));
		for (auto r : f.p2Records)
			put16(out, r);
		return out;
	}

	/// Three characters (the last without palettes), two stages with 1 and 3 layouts.
	const ReplaySizes SIZES{{4, 3, 0}, {1, 3}};
}

TEST(ReplayFile, MagicValue)
{
	EXPECT_EQ(getMagic(), 4048812111U);
}

TEST(ReplayFile, HandBuiltFileReadsFieldByFieldAndWritesBackByteForByte)
{
	std::string bytes = build({});

	// Seven 32-bit fields take 28 bytes, and position, palette and count take 8 for each player,
	// which gives 44; the three records add two bytes each.
	ASSERT_EQ(bytes.size(), 44U + 2 * 3);
	auto result = readReplay(bytes, SIZES);

	ASSERT_TRUE(result.replay) << result.code;
	const Replay &r = *result.replay;

	EXPECT_EQ(r.frameCount, 3600U);
	EXPECT_EQ(r.seed, 0xDEADBEEFU);
	EXPECT_EQ(r.drawCount, 17U);
	EXPECT_EQ(r.stage, 1U);
	EXPECT_EQ(r.music, 0U);
	EXPECT_EQ(r.platforms, 2U);
	EXPECT_EQ(r.left.position, 1);
	EXPECT_EQ(r.left.palette, 2);
	ASSERT_EQ(r.left.records.size(), 2U);
	EXPECT_TRUE(r.left.records[0].n);
	EXPECT_FALSE(r.left.records[0].m);
	// 0xFC40: time 63, horizontal +1, nothing held.
	EXPECT_EQ(r.left.records[1].time, 63);
	EXPECT_EQ(r.left.records[1].horizontalAxis, 1);
	EXPECT_EQ(r.left.records[1].verticalAxis, 0);
	// Position 2 is the character without palettes, for which palette 0 is still accepted.
	EXPECT_EQ(r.right.position, 2);
	ASSERT_EQ(r.right.records.size(), 1U);
	// 0x0120: d held, vertical +1.
	EXPECT_TRUE(r.right.records[0].d);
	EXPECT_EQ(r.right.records[0].verticalAxis, 1);
	EXPECT_EQ(writeReplay(r), bytes);
	EXPECT_EQ(result.debugLines.at(0), "Expected magic 4048812111 vs Replay magic 4048812111");
	EXPECT_EQ(result.debugLines.at(1), "Params: stageID 1, platformsID 2, musicID 0");
	EXPECT_EQ(result.debugLines.at(2), "Reading P1 entry: pos 1, pal 2");
	EXPECT_EQ(result.debugLines.at(3), "P1 has 2inputs");
}

TEST(ReplayFile, EveryRecordWordSurvivesDecodeAndEncode)
{
	// The counter is wider than 16 bits because a uint16_t would wrap from 0xFFFF to 0 and the
	// loop would never end.
	for (unsigned word = 0; word <= 0xFFFF; word++)
		ASSERT_EQ(encodeRecord(decodeRecord(static_cast<uint16_t>(word))), word);

	ReplayData left;

	left.horizontalAxis = -1;
	left.verticalAxis = -1;
	left.s = true;
	// Each axis takes two bits, with -1 stored as 11: 0x0300 for vertical, 0x00C0 for horizontal,
	// plus 0x0008 for s.
	EXPECT_EQ(encodeRecord(left), 0x03C8);
}

TEST(ReplayFile, EachCodeAtItsBoundary)
{
	struct Case {
		const char *name;
		void (*change)(Fields &);
		// Empty where the file must be accepted.
		std::string code;
	};
	// There are two stages, so stage 2 is the first one refused. Layout 1 is refused on stage 0,
	// which has one layout, while layout 2 passes on stage 1, which has three. 0x80000000 records
	// of two bytes make 2^32 bytes, a size that would wrap to 0 in 32-bit arithmetic.
	const Case cases[] = {
		{"magic", [](Fields &f) { f.magic = 0xF153F84E; }, "INVALID_MAGIC"},
		{"stage = count", [](Fields &f) { f.stage = 2; }, "INVALID_STAGE"},
		{"stage huge", [](Fields &f) { f.stage = UINT32_MAX; }, "INVALID_STAGE"},
		{"layout = count", [](Fields &f) { f.platforms = 3; }, "INVALID_PLAT_CONF"},
		{"layout = count of stage 0", [](Fields &f) { f.stage = 0; f.platforms = 1; }, "INVALID_PLAT_CONF"},
		{"last layout", [](Fields &f) { f.platforms = 2; }, ""},
		{"draws at bound", [](Fields &f) { f.draws = ReplayLayout::MAX_DRAW_COUNT; }, ""},
		{"draws past bound", [](Fields &f) { f.draws = ReplayLayout::MAX_DRAW_COUNT + 1; }, "INVALID_DRAW_COUNT"},
		{"P1 pos = roster", [](Fields &f) { f.p1Pos = 3; }, "INVALID_P1POS"},
		{"P1 pal = palettes", [](Fields &f) { f.p1Pal = 3; }, "INVALID_P1PAL"},
		{"P1 last pal", [](Fields &f) { f.p1Pos = 0; f.p1Pal = 3; }, ""},
		{"P2 pos = roster", [](Fields &f) { f.p2Pos = 3; }, "INVALID_P2POS"},
		{"P2 pal = palettes", [](Fields &f) { f.p2Pos = 1; f.p2Pal = 3; }, "INVALID_P2PAL"},
		{"palette-less P1 with 0", [](Fields &f) { f.p1Pos = 2; f.p1Pal = 0; }, ""},
		{"palette-less P1 with 1", [](Fields &f) { f.p1Pos = 2; f.p1Pal = 1; }, "INVALID_P1PAL"},
		{"palette-less P2 with 1", [](Fields &f) { f.p2Pal = 1; }, "INVALID_P2PAL"},
		{"no records", [](Fields &f) { f.p1Records.clear(); f.p2Records.clear(); }, ""},
		{"N1 one too many", [](Fields &f) { f.n1Override = 3; }, "INVALID_LENGTH"},
		{"N1 one too few", [](Fields &f) { f.n1Override = 1; }, "INVALID_LENGTH"},
		{"N2 one too many", [](Fields &f) { f.n2Override = 2; }, "INVALID_LENGTH"},
		{"N2 one too few", [](Fields &f) { f.n2Override = 0; }, "INVALID_LENGTH"},
		{"N1 huge", [](Fields &f) { f.n1Override = UINT32_MAX - 1; }, "INVALID_LENGTH"},
		{"N2 huge", [](Fields &f) { f.n2Override = 0x80000000U; }, "INVALID_LENGTH"},
	};

	for (const auto &c : cases) {
		// Fresh defaults for each case, so that one change doesn't carry over into the next.
		Fields fields;

		c.change(fields);
		auto result = readReplay(build(fields), SIZES);

		EXPECT_EQ(result.code, c.code) << c.name;
		EXPECT_EQ(result.replay.has_value(), c.code.empty()) << c.name;
	}
}

TEST(ReplayFile, WrongMagicGivesItsDebugLine)
{
	Fields fields;

	fields.magic = 7;
	auto result = readReplay(build(fields), SIZES);

	EXPECT_EQ(result.code, "INVALID_MAGIC");
	// A single line means the reader stopped before it logged the stage parameters.
	ASSERT_EQ(result.debugLines.size(), 1U);
	EXPECT_EQ(result.debugLines[0], "Expected magic 4048812111 vs Replay magic 7");
}

TEST(ReplayFile, EveryCutOrExtendedFileIsRefusedByLength)
{
	std::string bytes = build({});

	// Sizes 0 to 3 don't even hold the whole magic, yet the length code is expected there too, not
	// INVALID_MAGIC.
	for (size_t size = 0; size < bytes.size(); size++) {
		auto result = readReplay(bytes.substr(0, size), SIZES);

		EXPECT_EQ(result.code, "INVALID_LENGTH") << size;
		EXPECT_FALSE(result.replay) << size;
	}
	EXPECT_EQ(readReplay(bytes + '\0', SIZES).code, "INVALID_LENGTH");
	// Two extra bytes are exactly one record's size, but neither count accounts for them.
	EXPECT_EQ(readReplay(bytes + std::string(2, '\0'), SIZES).code, "INVALID_LENGTH");
}

TEST(ReplayFile, WriterLaysOutFieldsAtTheirOffsets)
{
	Replay replay;

	// Four different bytes, so a swapped byte order would show.
	replay.frameCount = 0x01020304;
	replay.seed = 5;
	replay.drawCount = 6;
	replay.stage = 1;
	replay.platforms = 2;
	replay.left = {1, 2, {decodeRecord(0x0001), decodeRecord(0xFC40)}};
	replay.right = {2, 0, {decodeRecord(0x0120)}};

	Fields fields;

	fields.frames = 0x01020304;
	fields.seed = 5;
	fields.draws = 6;
	// The replay has no magic set here, so the writer has to supply it.
	EXPECT_EQ(writeReplay(replay), build(fields));
}
