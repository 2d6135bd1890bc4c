/*
 * Pins the exact one-line text that network packets are turned into for people to read. Packets
 * are built through their constructors or byte by byte, flattened to a datagram, and passed
 * through a reader whose text is compared with a full literal. The tests go from well-formed
 * packets to unknown opcodes, datagrams too short or too long for their opcode, and names holding
 * control bytes. One rule runs through them: a field the datagram does not hold in full prints as
 * "?", and a size mismatch adds a note at the end.
 */
#include <gtest/gtest.h>
#include "LibCore/Resources/Network/PacketReader.hpp"
#include "LibCore/Resources/Network/PacketBytes.hpp"

using namespace Emberlattice;
using PacketBytes::Bytes;
using PacketBytes::Datagram;

namespace
{
	// One row of a table test: a datagram, the whole text expected of it, and a label printed when
	// they differ, since the bytes alone would not tell which row failed.
	struct TextCase {
		const char *name;
		Bytes bytes;
		std::string text;
	};

	// The Datagram is a temporary that lives to the end of the full expression, so the reader is
	// used within it and only the finished string leaves.
	std::string textOf(const Bytes &bytes)
	{
		return Datagram(bytes).reader().toString();
	}

	// Builds a datagram by hand: raw bytes first, usually just the opcode, then 4 bytes for each
	// word. It allows headers whose count does not match what follows, as in head({14}, {4096}),
	// which is 5 bytes announcing 4096.
	Bytes head(std::initializer_list<uint8_t> bytes, std::initializer_list<uint32_t> words)
	{
		Bytes result{bytes};

		for (auto w : words)
			PacketBytes::append(result, w);
		return result;
	}

	std::string repeated(const std::string &piece, int times)
	{
		std::string s;

		for (int i = 0; i < times; i++)
			s += piece;
		return s;
	}

	// The first length bytes of a packet, as if the rest had not arrived. A length above the
	// packet's size would pad with zeros instead of cutting.
	template<typename T>
	Bytes cut(const T &packet, size_t length)
	{
		Bytes bytes = PacketBytes::of(packet);

		bytes.resize(length);
		return bytes;
	}
}

TEST(PacketText, WholePackets)
{
	std::list<std::pair<unsigned, PacketInput>> inputs{{40, {}}, {41, {}}, {42, {}}};
	// Pairs of frame and time difference. The text shows the first frame, 4, and then numbers the
	// values by position, so the 5 appears nowhere in it.
	std::list<std::pair<unsigned, long long>> diffs{{4, -120}, {5, 33}};
	// Codes, sizes and counts print in decimal, but checksums print in lowercase hex without
	// padding: 255 gives "ff" and 0 gives "0". Sizes are unsigned 64-bit, hence the row with
	// twenty digits.
	const TextCase cases[] = {
		{"ERROR, known code and opcode", PacketBytes::of(PacketError(3, OPCODE_SYNC_TEST, 10)),
		 "Packet ERROR: code 3 (Size mismatch). Faulting packet: 13 (Sync test) of size 10 bytes."},
		{"ERROR, unknown code and opcode", PacketBytes::of(PacketError(12, static_cast<Opcode>(200), 0)),
		 "Packet ERROR: code 12 (Unknown code). Faulting packet: 200 (Unknown opcode) of size 0 bytes."},
		{"ERROR, last code and opcode 10", PacketBytes::of(PacketError(8, OPCODE_ERROR, 0xFFFFFFFFFFFFFFFFULL)),
		 "Packet ERROR: code 8 (Blacklisted). Faulting packet: 10 (Init error) of size 18446744073709551615 bytes."},
		{"ERROR, first past the tables", PacketBytes::of(PacketError(9, static_cast<Opcode>(20), 1)),
		 "Packet ERROR: code 9 (Unknown code). Faulting packet: 20 (Unknown opcode) of size 1 bytes."},
		{"DESYNC_DETECTED", PacketBytes::of(PacketDesyncDetected(0xA1B2C3, 255, 120)),
		 "Packet DESYNC_DETECTED: frameId 120 computedChecksum a1b2c3 receivedChecksum ff"},
		{"DESYNC_DETECTED, extremes", PacketBytes::of(PacketDesyncDetected(0, 0xFFFFFFFF, 0)),
		 "Packet DESYNC_DETECTED: frameId 0 computedChecksum 0 receivedChecksum ffffffff"},
		{"TIME_SYNC", PacketBytes::of(PacketTimeSync::create(diffs, 2)),
		 "Packet TIME_SYNC: 2 diffs from frame 4 expecting 2 [0] -120 [1] 33"},
		{"GAME_FRAME", PacketBytes::of(PacketGameFrame::create(inputs, 38, 2)),
		 "Packet GAMEFRAME: 3 inputs in game 2 from frame 40 expecting 38"},
		// Bytes in field order, so an address a.b.c.d reads d.c.b.a, each byte 0 to 255.
		{"REDIRECT", PacketBytes::of(PacketRedirect(0xC0A80001, 10800)), "Packet REDIRECT: targetIp 1.0.168.192 targetPort 10800"},
		{"PUNCH", PacketBytes::of(PacketPunch(0xFF80C0A8, 1)), "Packet PUNCH: targetIp 168.192.128.255 targetPort 1"},
		{"HELLO", PacketBytes::of(PacketHello("alpha 0.4.1", 0x7F000001, 10800)),
		 "Packet HELLO: magic 1975697436 targetIp 1.0.0.127 targetPort 10800"},
		{"OLLEH", PacketBytes::of(PacketOlleh()), "Packet OLLEH"},
		{"PING", PacketBytes::of(PacketPing(4294967295U)), "Packet PING: seqId 4294967295"},
		{"PONG", PacketBytes::of(PacketPong(0)), "Packet PONG: seqId 0"},
		{"GAME_START", PacketBytes::of(PacketGameStart(123456, 1, 2, 3, 4, 5, 6)),
		 "Packet GAMESTART seed:123456 p1chr:1 p1pal:2 p2chr:3 p2pal:4 stage:5 platformConfig:6"},
		{"INIT_REQUEST, player", PacketBytes::of(PacketInitRequest("Alice", "alpha 0.4.1", false)),
		 "Packet INITREQUEST: As player from player Alice using game version alpha 0.4.1"},
		{"INIT_REQUEST, spectator", PacketBytes::of(PacketInitRequest("", "v", true)),
		 "Packet INITREQUEST: As spectator from player  using game version v"},
		{"INIT_REQUEST, spectator byte 2", [] {
			Bytes b = PacketBytes::of(PacketInitRequest("Bob", "v", false));

			// Byte 1, right after the opcode, is the spectator flag. The constructor takes a bool
			// and cannot produce a 2, which a peer can still send and which must read as spectator
			// just like 1.
			b[1] = 2;
			return b;
		}(), "Packet INITREQUEST: As spectator from player Bob using game version v"},
		{"INIT_SUCCESS, 32 characters", PacketBytes::of(PacketInitSuccess(std::string(40, 'z').c_str(), "alpha 0.4.1")),
		 "Packet INITSUCCESS: From player " + std::string(32, 'z') + " using game version alpha 0.4.1"},
		{"DELAY_UPDATE", PacketBytes::of(PacketDelayUpdate(3, 0)), "Packet DELAYUPDATE: delay 3 frameId 0"},
		{"MENU_SWITCH", PacketBytes::of(PacketMenuSwitch(2, 1)), "Packet MENUSWITCH: menuId 2 opmenuId 1"},
		{"SYNC_TEST", PacketBytes::of(PacketSyncTest(258, 60)), "Packet SYNCTEST: stateChecksum 258 frameId 60"},
		{"STATE", head({14}, {4096}), "Packet STATE: 4096 compressed bytes"},
		{"REPLAY", head({15}, {7}), "Packet REPLAY: 7 compressed bytes"},
		{"QUIT", PacketBytes::of(PacketQuit()), "Packet QUIT"},
		{"GAME_QUIT", PacketBytes::of(PacketGameQuit()), "Packet GAME_QUIT"},
	};

	for (auto &c : cases)
		EXPECT_EQ(textOf(c.bytes), c.text) << c.name;
}

TEST(PacketText, PacketToStringDispatchesOnTheOpcode)
{
	std::list<std::pair<unsigned, long long>> diffs{{4, -120}, {5, 33}};
	auto sync = PacketTimeSync::create(diffs, 2);
	PacketError error{3, OPCODE_SYNC_TEST, 10};
	PacketHello hello{"alpha 0.4.1", 0x7F000001, 10800};
	// Through the base reference the static type says nothing of the fields after the opcode, yet
	// the text must still show them.
	const Packet &asHead = error;

	EXPECT_EQ(asHead.toString(), "Packet ERROR: code 3 (Size mismatch). Faulting packet: 13 (Sync test) of size 10 bytes.");
	// Both routes, from the packet object and from its bytes, must give the same text.
	EXPECT_EQ(hello.toString(), textOf(PacketBytes::of(hello)));
	EXPECT_EQ(static_cast<const Packet &>(*sync).toString(), "Packet TIME_SYNC: 2 diffs from frame 4 expecting 2 [0] -120 [1] 33");
	EXPECT_EQ(PacketQuit().toString(), "Packet QUIT");
	// A bare Packet has no fields of a concrete packet behind it, so the text must come from the
	// opcode alone.
	EXPECT_EQ(Packet(static_cast<Opcode>(20)).toString(), "Packet UNKNOWN");
	EXPECT_EQ(Packet(static_cast<Opcode>(255)).toString(), "Packet UNKNOWN");
}

// An unknown opcode has no expected size, so no length adds the size note. 20 is the first value
// after OPCODE_TIME_SYNC, and 128 and 255 have the top bit set, which would turn negative in a
// signed byte.
TEST(PacketText, InvalidOpcodesWhateverTheLength)
{
	for (unsigned opcode : {20U, 21U, 128U, 255U})
		for (size_t length : {size_t{1}, size_t{2}, size_t{13}, size_t{17}, RECV_BUFFER_SIZE}) {
			Bytes bytes(length, 0xFF);

			bytes[0] = static_cast<uint8_t>(opcode);
			EXPECT_EQ(textOf(bytes), "Packet UNKNOWN") << opcode << " of " << length;
		}
	// With no first byte there is no opcode to look at, so this case has its own text without the
	// "Packet" prefix.
	EXPECT_EQ(textOf({}), "Empty datagram");
}

TEST(PacketText, ShortAndLongDatagramsShowTheFieldsTheyHold)
{
	std::list<std::pair<unsigned, PacketInput>> inputs{{40, {}}, {41, {}}, {42, {}}};
	// 23 bytes: a 17-byte header ending in the 4-byte count, then 2 bytes for each of the 3
	// inputs. Cut at 13 it loses just the count, so the full size is only known as "at least 17".
	auto frame = PacketBytes::of(PacketGameFrame::create(inputs, 38, 2));
	Bytes longPing = PacketBytes::of(PacketPing(5));

	longPing.push_back(0);

	// A field cut partway counts as missing. INIT_SUCCESS is 1 + 32 + 32 = 65 bytes; cut at 40 it
	// keeps 7 bytes of the version, enough for "alpha", but the version still prints as "?".
	const TextCase cases[] = {
		{"HELLO of 7 bytes", cut(PacketHello("alpha 0.4.1", 0x7F000001, 10800), 7),
		 "Packet HELLO: magic 1975697436 targetIp ? targetPort ? (datagram of 7 bytes, packet of 13)"},
		{"HELLO of 1 byte", {0}, "Packet HELLO: magic ? targetIp ? targetPort ? (datagram of 1 bytes, packet of 13)"},
		{"ERROR of 6 bytes", cut(PacketError(3, OPCODE_SYNC_TEST, 10), 6),
		 "Packet ERROR: code 3 (Size mismatch). Faulting packet: 13 (Sync test) of size ? bytes. (datagram of 6 bytes, packet of 14)"},
		{"ERROR of 3 bytes", cut(PacketError(3, OPCODE_SYNC_TEST, 10), 3),
		 "Packet ERROR: code ? (?). Faulting packet: ? (?) of size ? bytes. (datagram of 3 bytes, packet of 14)"},
		{"GAME_FRAME without its count", {frame.begin(), frame.begin() + 13},
		 "Packet GAMEFRAME: ? inputs in game 2 from frame 40 expecting 38 (datagram of 13 bytes, packet of at least 17)"},
		{"GAME_FRAME missing an input", {frame.begin(), frame.end() - 1},
		 "Packet GAMEFRAME: 3 inputs in game 2 from frame 40 expecting 38 (datagram of 22 bytes, packet of 23)"},
		{"INIT_SUCCESS cut in its version", cut(PacketInitSuccess("Alice", "alpha"), 40),
		 "Packet INITSUCCESS: From player Alice using game version ? (datagram of 40 bytes, packet of 65)"},
		{"INIT_REQUEST of 1 byte", {8}, "Packet INITREQUEST: As ? from player ? using game version ? (datagram of 1 bytes, packet of 66)"},
		{"PING of 6 bytes", longPing, "Packet PING: seqId 5 (datagram of 6 bytes, packet of 5)"},
		{"QUIT of 3 bytes", {16, 0, 0}, "Packet QUIT (datagram of 3 bytes, packet of 1)"},
		// A count of four billion lists only the entries the datagram holds.
		{"TIME_SYNC claiming 4e9 entries", [] {
			// The announced size is 13 + 8 * 4000000000 = 32000000013, which does not fit in 32
			// bits, so the size must be computed in a wider type.
			Bytes b = head({19}, {4, 2, 4000000000U});

			// The explicit type matters: a plain -120 is an int and would not make an 8-byte
			// entry.
			PacketBytes::append<int64_t>(b, -120);
			PacketBytes::append<int64_t>(b, 33);
			// One byte of a third entry: 13 + 16 + 1 = 30. An incomplete entry is not listed.
			b.push_back(0xAA);
			return b;
		}(), "Packet TIME_SYNC: 4000000000 diffs from frame 4 expecting 2 [0] -120 [1] 33 "
		     "(datagram of 30 bytes, packet of 32000000013)"},
		{"TIME_SYNC with more bytes than entries", [] {
			// The opposite case: the count is 1 but two entries follow. The count limits the list,
			// so 33 is left out and the packet size stays 13 + 8 = 21.
			Bytes b = head({19}, {4, 2, 1});

			PacketBytes::append<int64_t>(b, INT64_MIN);
			PacketBytes::append<int64_t>(b, 33);
			return b;
		}(), "Packet TIME_SYNC: 1 diffs from frame 4 expecting 2 [0] -9223372036854775808 (datagram of 29 bytes, packet of 21)"},
		{"TIME_SYNC without its count", head({19}, {4, 2}),
		 "Packet TIME_SYNC: ? diffs from frame 4 expecting 2 (datagram of 9 bytes, packet of at least 13)"},
	};

	for (auto &c : cases)
		EXPECT_EQ(textOf(c.bytes), c.text) << c.name;
}

TEST(PacketText, EveryCutOfEveryOpcodeStaysInItsDatagram)
{
	// Every length of every opcode from 0 to past the whole packet, filled with 0xFF (the largest counts),
	// each in a heap block of exactly its length: AddressSanitizer reports any read past it.
	for (unsigned opcode = 0; opcode <= OPCODE_TIME_SYNC; opcode++)
		for (size_t length = 1; length <= 80; length++) {
			Bytes bytes(length, 0xFF);

			bytes[0] = static_cast<uint8_t>(opcode);

			auto text = textOf(bytes);
			// Tells whether the length is the one the opcode calls for, asked of the reader
			// separately from the text so that the two can be checked against each other.
			auto whole = Datagram(bytes).reader().hasExpectedSize();

			EXPECT_EQ(text.rfind("Packet ", 0), 0U) << text;
			EXPECT_EQ(text.find("Packet UNKNOWN"), std::string::npos) << text;
			// The size note must appear exactly when the sizes disagree. For opcode 0, whose
			// packet is 13 bytes, it is absent at length 13 and present at the other 79 lengths.
			EXPECT_EQ(text.find(" (datagram of " + std::to_string(length) + " bytes, packet of ") != std::string::npos, !whole) << text;
			EXPECT_EQ(text.find('\n'), std::string::npos) << text;
			// Bounds the output whatever the counts claim. The longest escaped text comes from two
			// 32-byte names of 0xFF, at four characters a byte: 256 characters plus the fixed
			// words.
			EXPECT_LT(text.size(), 400U) << text;
		}
}

// Text from a peer must not break the line or pass for another entry. Bytes outside printable
// ASCII become \x and two hex digits, and a backslash is doubled, so a name that literally
// contains \x0a stays distinct from one holding a newline.
TEST(PacketText, PeerTextIsEscaped)
{
	const TextCase cases[] = {
		{"newline in a name", PacketBytes::of(PacketInitRequest("Eve\n[<1.2.3.4:5] Packet QUIT", "v", false)),
		 "Packet INITREQUEST: As player from player Eve\\x0a[<1.2.3.4:5] Packet QUIT using game version v"},
		{"control and high bytes", PacketBytes::of(PacketInitSuccess("\r\t\x1b\x7f\x80\xff~ ", "a\\x0a")),
		 "Packet INITSUCCESS: From player \\x0d\\x09\\x1b\\x7f\\x80\\xff~  using game version a\\\\x0a"},
		// The text of a field without a zero byte ends with the field.
		{"32 bytes then the version", PacketBytes::of(PacketInitSuccess(std::string(32, '\x01').c_str(), "ok")),
		 "Packet INITSUCCESS: From player " + repeated("\\x01", 32) + " using game version ok"},
	};

	for (auto &c : cases)
		EXPECT_EQ(textOf(c.bytes), c.text) << c.name;
}
