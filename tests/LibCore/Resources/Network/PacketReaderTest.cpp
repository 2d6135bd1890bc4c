/*
 * Checks that a datagram is read as a packet only when its opcode matches and its length is
 * exactly the size its head announces. One well-formed sample per opcode feeds the tests of sizes,
 * cross reads, truncation and padding, while bare heads with a chosen entry count probe the two
 * variable-length packets, GAME_FRAME and TIME_SYNC. A Datagram owns the bytes its reader looks
 * at, so it has to outlive the reads. The last test lays out its own buffers to shift packets off
 * their alignment.
 */
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include "LibCore/Resources/Network/PacketReader.hpp"
#include "LibCore/Resources/Network/PacketBytes.hpp"

using namespace Emberlattice;
using PacketBytes::Bytes;
using PacketBytes::Datagram;

namespace
{
	/// A well-formed datagram of each valid opcode, with the size of its packet.
	struct Sample {
		Opcode opcode;
		Bytes bytes;
		uint64_t size;
	};

	std::vector<Sample> samples()
	{
		// Three inputs of 2 bytes after the 17-byte head give GAME_FRAME its 23 bytes; two
		// differences of 8 bytes after a 13-byte head give TIME_SYNC its 29.
		std::list<std::pair<unsigned, PacketInput>> inputs{{10, {}}, {11, {}}, {12, {}}};
		std::list<std::pair<unsigned, long long>> diffs{{3, -1}, {4, 2}};

		// The sizes are written out instead of taken from sizeof, so a changed field or slipped-in
		// padding fails the test. INIT_REQUEST, for example, is the opcode, two texts of 32 bytes
		// and the spectator byte: 66.
		return {
			{OPCODE_HELLO, PacketBytes::of(PacketHello("v", 1, 2)), 13},
			{OPCODE_OLLEH, PacketBytes::of(PacketOlleh()), 1},
			{OPCODE_REDIRECT, PacketBytes::of(PacketRedirect(1, 2)), 9},
			{OPCODE_PUNCH, PacketBytes::of(PacketPunch(1, 2)), 9},
			{OPCODE_PING, PacketBytes::of(PacketPing(1)), 5},
			{OPCODE_PONG, PacketBytes::of(PacketPong(1)), 5},
			{OPCODE_GAME_START, PacketBytes::of(PacketGameStart(1, 2, 3, 4, 5, 6, 7)), 29},
			{OPCODE_GAME_FRAME, PacketBytes::of(PacketGameFrame::create(inputs, 1, 2)), 23},
			{OPCODE_INIT_REQUEST, PacketBytes::of(PacketInitRequest("a", "b", false)), 66},
			{OPCODE_INIT_SUCCESS, PacketBytes::of(PacketInitSuccess("a", "b")), 65},
			{OPCODE_ERROR, PacketBytes::of(PacketError(1, OPCODE_PING, 5)), 14},
			{OPCODE_DELAY_UPDATE, PacketBytes::of(PacketDelayUpdate(1, 0)), 9},
			{OPCODE_MENU_SWITCH, PacketBytes::of(PacketMenuSwitch(1, 2)), 9},
			{OPCODE_SYNC_TEST, PacketBytes::of(PacketSyncTest(1, 2)), 9},
			{OPCODE_STATE, PacketBytes::of(PacketState()), 5},
			{OPCODE_REPLAY, PacketBytes::of(PacketReplay()), 5},
			{OPCODE_QUIT, PacketBytes::of(PacketQuit()), 1},
			{OPCODE_GAME_QUIT, PacketBytes::of(PacketGameQuit()), 1},
			{OPCODE_DESYNC_DETECTED, PacketBytes::of(PacketDesyncDetected(1, 2, 3)), 13},
			{OPCODE_TIME_SYNC, PacketBytes::of(PacketTimeSync::create(diffs, 1)), 29},
		};
	}

	/// Whether the reads of the datagram's own opcode succeed (reads of other opcodes must always fail).
	bool readsAs(const PacketReader &reader, Opcode opcode)
	{
		// A new opcode needs a case here as well as a sample, or its own read falls through to
		// false and is reported as failing.
		switch (opcode) {
		case OPCODE_HELLO: return reader.read<PacketHello>().has_value();
		case OPCODE_OLLEH: return reader.read<PacketOlleh>().has_value();
		case OPCODE_REDIRECT: return reader.read<PacketRedirect>().has_value();
		case OPCODE_PUNCH: return reader.read<PacketPunch>().has_value();
		case OPCODE_PING: return reader.read<PacketPing>().has_value();
		case OPCODE_PONG: return reader.read<PacketPong>().has_value();
		case OPCODE_GAME_START: return reader.read<PacketGameStart>().has_value();
		case OPCODE_GAME_FRAME: return reader.readGameFrame().has_value();
		case OPCODE_INIT_REQUEST: return reader.read<PacketInitRequest>().has_value();
		case OPCODE_INIT_SUCCESS: return reader.read<PacketInitSuccess>().has_value();
		case OPCODE_ERROR: return reader.read<PacketError>().has_value();
		case OPCODE_DELAY_UPDATE: return reader.read<PacketDelayUpdate>().has_value();
		case OPCODE_MENU_SWITCH: return reader.read<PacketMenuSwitch>().has_value();
		case OPCODE_SYNC_TEST: return reader.read<PacketSyncTest>().has_value();
		case OPCODE_STATE: return reader.read<PacketState>().has_value();
		case OPCODE_REPLAY: return reader.read<PacketReplay>().has_value();
		case OPCODE_QUIT: return reader.read<PacketQuit>().has_value();
		case OPCODE_GAME_QUIT: return reader.read<PacketGameQuit>().has_value();
		case OPCODE_DESYNC_DETECTED: return reader.read<PacketDesyncDetected>().has_value();
		case OPCODE_TIME_SYNC: return reader.readTimeSync().has_value();
		}
		return false;
	}

	// Builds only the head of a counted packet, whatever count it claims: 17 bytes for GAME_FRAME,
	// 13 for TIME_SYNC. A caller that wants a whole packet appends the entries itself.
	Bytes countedHead(Opcode opcode, uint32_t count)
	{
		// Braces make one byte holding the opcode; parentheses would make that many zero bytes.
		Bytes bytes{opcode};

		// GAME_FRAME: gameId, frameId, expecting; TIME_SYNC: frameId, expecting.
		for (int i = 0; i < (opcode == OPCODE_GAME_FRAME ? 3 : 2); i++)
			PacketBytes::append<uint32_t>(bytes, 1);
		PacketBytes::append(bytes, count);
		return bytes;
	}
}

TEST(PacketReader, EachOpcodeHasItsSizeAndOnlyItsOwnRead)
{
	auto all = samples();

	ASSERT_EQ(all.size(), 20U);
	for (auto &s : all) {
		Datagram datagram{s.bytes};
		auto reader = datagram.reader();

		// The unary plus prints the opcode as a number instead of a character.
		EXPECT_EQ(s.bytes.size(), s.size) << +s.opcode;
		EXPECT_EQ(reader.getOpcode(), s.opcode);
		EXPECT_EQ(reader.getExpectedSize(), s.size) << +s.opcode;
		EXPECT_TRUE(reader.hasExpectedSize()) << +s.opcode;
		// Each sample is read as all 20 opcodes, and only the read of its own may succeed.
		for (auto &other : all)
			EXPECT_EQ(readsAs(reader, other.opcode), other.opcode == s.opcode) << +s.opcode << " read as " << +other.opcode;
	}
}

TEST(PacketReader, ShortAndLongDatagramsAreRefused)
{
	for (auto &s : samples()) {
		// Covers each proper prefix, from the empty datagram to one byte short. For the counted
		// packets some of these cut off the count itself.
		for (size_t length = 0; length < s.bytes.size(); length++) {
			Datagram datagram{{s.bytes.begin(), s.bytes.begin() + static_cast<ptrdiff_t>(length)}};

			EXPECT_FALSE(datagram.reader().hasExpectedSize()) << +s.opcode << " of " << length;
			EXPECT_FALSE(readsAs(datagram.reader(), s.opcode)) << +s.opcode << " of " << length;
		}

		Bytes longer = s.bytes;

		longer.push_back(0);
		// The announced size comes from the opcode and the count, so the extra byte leaves it
		// unchanged and the read fails on the differing length.
		EXPECT_FALSE(readsAs(Datagram(longer).reader(), s.opcode)) << +s.opcode;
		EXPECT_EQ(Datagram(longer).reader().getExpectedSize(), s.size) << +s.opcode;
	}
}

TEST(PacketReader, ExpectedSizes)
{
	struct Case {
		const char *name;
		Bytes bytes;
		// Empty when the bytes cannot tell a size: no opcode, an unknown one, or a count that is
		// cut off.
		std::optional<uint64_t> size;
	};
	Bytes shortHead = countedHead(OPCODE_GAME_FRAME, 1);

	shortHead.pop_back();

	// In 32 bits, 13 + 8 * 2^31 would wrap to 13, exactly the length of the bare head, and a
	// packet claiming 2^31 entries would pass as complete.
	const Case cases[] = {
		{"empty", {}, std::nullopt},
		{"opcode 20", {20}, std::nullopt},
		{"opcode 255", {255, 0, 0, 0, 0}, std::nullopt},
		{"GAME_FRAME without its count", shortHead, std::nullopt},
		{"GAME_FRAME head of 0 inputs", countedHead(OPCODE_GAME_FRAME, 0), 17},
		{"GAME_FRAME of 1015 inputs", countedHead(OPCODE_GAME_FRAME, 1015), 2047},
		// Formed in 64 bits: no wrap to a small size.
		{"GAME_FRAME of 2^32 - 1 inputs", countedHead(OPCODE_GAME_FRAME, 0xFFFFFFFF), 17 + 2 * 0xFFFFFFFFULL},
		{"TIME_SYNC of 2^31 entries", countedHead(OPCODE_TIME_SYNC, 0x80000000), 13 + 8 * 0x80000000ULL},
		{"TIME_SYNC of 254 entries", countedHead(OPCODE_TIME_SYNC, 254), 2045},
		{"TIME_SYNC of 2^32 - 1 entries", countedHead(OPCODE_TIME_SYNC, 0xFFFFFFFF), 13 + 8 * 0xFFFFFFFFULL},
	};

	for (auto &c : cases) {
		Datagram datagram{c.bytes};

		EXPECT_EQ(datagram.reader().getExpectedSize(), c.size) << c.name;
		// An empty optional is unequal to any length, so a datagram without a known size must not
		// count as complete.
		EXPECT_EQ(datagram.reader().hasExpectedSize(), c.size == c.bytes.size()) << c.name;
		EXPECT_FALSE(datagram.reader().readGameFrame() && c.size != c.bytes.size()) << c.name;
		EXPECT_FALSE(datagram.reader().readTimeSync() && c.size != c.bytes.size()) << c.name;
	}
	// A head of zero entries is a whole packet.
	auto empty = Datagram(countedHead(OPCODE_TIME_SYNC, 0)).reader().readTimeSync();

	// The temporary Datagram is already destroyed here, so the result must own its entries.
	ASSERT_TRUE(empty);
	EXPECT_TRUE(empty->diffs.empty());
}

TEST(PacketReader, FieldsAreCopiedFromAnyAlignment)
{
	// Odd offsets: a cast in place would read misaligned words (UndefinedBehaviorSanitizer reports that).
	Bytes error = PacketBytes::of(PacketError(ERROR_SIZE_MISMATCH, static_cast<Opcode>(200), 0x0102030405060708ULL));
	for (size_t offset = 0; offset < 4; offset++) {
		Bytes buffer(offset + error.size());

		std::copy(error.begin(), error.end(), buffer.begin() + static_cast<ptrdiff_t>(offset));

		auto read = PacketReader(buffer.data() + offset, error.size()).read<PacketError>();

		ASSERT_TRUE(read);
		// The braces copy each field out of the packed packet, since EXPECT_EQ takes its arguments
		// by reference.
		EXPECT_EQ(uint32_t{read->code}, ERROR_SIZE_MISMATCH);
		EXPECT_EQ(uint8_t{read->faultingOpcode}, 200);
		EXPECT_EQ(uint64_t{read->faultingSize}, 0x0102030405060708ULL);
	}

	// The byte inserted in front puts the packet at offset 1 of the buffer and its first 32-bit
	// field at offset 2.
	Bytes frame = countedHead(OPCODE_GAME_FRAME, 2);

	frame.insert(frame.begin(), 0);
	// 0x0341 sets bit 0 (n), 01 in bits 6-7 (horizontal 1) and 11 in bits 8-9 (vertical -1, as the
	// axes are signed two-bit fields).
	PacketBytes::append<uint16_t>(frame, 0x0341);
	PacketBytes::append<uint16_t>(frame, 0xFC10);

	auto read = PacketReader(frame.data() + 1, frame.size() - 1).readGameFrame();

	ASSERT_TRUE(read);
	ASSERT_EQ(read->inputs.size(), 2U);
	EXPECT_TRUE(read->inputs[0].n);
	EXPECT_EQ(read->inputs[0].horizontalAxis, 1);
	EXPECT_EQ(read->inputs[0].verticalAxis, -1);
	EXPECT_TRUE(read->inputs[1].a);
	EXPECT_EQ(read->inputs[1].unused, 0) << "bits 10-15 are ignored on arrival";
}
