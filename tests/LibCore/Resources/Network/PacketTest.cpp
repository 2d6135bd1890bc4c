/*
 * Pins the bytes that packets put on the wire, so that separately built programs understand each
 * other. Constructed packets are compared with hand-written little-endian bytes or passed back
 * through PacketReader, which shows that sender and receiver agree. Other tests cover the version
 * magic of HELLO, the packing of sampled inputs into a 16-bit word, the fixed-width text fields
 * and the assertions on bad arguments. The assertion tests look up line numbers in Packet.cpp, so
 * they need the source tree at run time.
 */
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <gtest/gtest.h>
#include "LibCore/Resources/Network/Packet.hpp"
#include "LibCore/Resources/Network/PacketReader.hpp"
#include "LibCore/AssertionText.hpp"
#include "LibCore/Resources/Network/PacketBytes.hpp"

using namespace Emberlattice;
using PacketBytes::Bytes;

namespace
{
	constexpr const char *version = "alpha 0.4.1";
	// 32-bit FNV-1a of "alpha 0.4.1": pinned so that every build on every machine sends the same magic.
	constexpr uint32_t versionMagic = 0x75C2C01C;

	struct ByteCase {
		const char *name;
		Bytes actual;
		Bytes expected;
	};

	// Sets all 16 bits, the unused ones included, which the named fields would make awkward. The
	// cast compiles only while PacketInput is exactly 16 bits wide.
	PacketInput inputWord(uint16_t raw)
	{
		return std::bit_cast<PacketInput>(raw);
	}

	uint16_t rawWord(const PacketInput &input)
	{
		return std::bit_cast<uint16_t>(input);
	}

	std::string sourceFile()
	{
		return std::string(EMBER_SOURCE_DIR) + "/src/LibCore/Resources/Network/Packet.cpp";
	}

	/// Checks an assertion text: its expression, its file and line, and the function it names.
	void expectAssertion(const std::function<void ()> &fn, const std::string &expression, const std::string &function)
	{
		auto text = TestUtils::thrownText(fn);
		// The line is found by searching for the assertion's text, so edits elsewhere in
		// Packet.cpp don't break the test. The expression must match the source character for
		// character, spaces included.
		auto line = TestUtils::sourceLine(sourceFile(), "DEBUG_ASSERT(" + expression + ")");

		// Searching backwards from position 0 can only match at 0, so this tests for a prefix.
		EXPECT_EQ(text.rfind("Debug Assertion " + expression + " failed in ", 0), 0U) << text;
		EXPECT_NE(text.find("src/LibCore/Resources/Network/Packet.cpp at line " + line + " in "), std::string::npos) << text;
		EXPECT_NE(text.find(function), std::string::npos) << text;
	}
}

TEST(Packet, FixedPacketsWireBytes)
{
	// Argument order is not always wire order: PacketSyncTest(258, 60) sends 60 (3C 00 00 00)
	// before 258 (02 01 00 00), and PacketDelayUpdate also sends its second argument first.
	const ByteCase cases[] = {
		{"DELAY_UPDATE", PacketBytes::of(PacketDelayUpdate(3, 0)), {0x0B, 0, 0, 0, 0, 0x03, 0, 0, 0}},
		{"SYNC_TEST", PacketBytes::of(PacketSyncTest(258, 60)), {0x0D, 0x3C, 0, 0, 0, 0x02, 0x01, 0, 0}},
		{"ERROR", PacketBytes::of(PacketError(3, OPCODE_SYNC_TEST, 8)), {0x0A, 0x03, 0, 0, 0, 0x0D, 0x08, 0, 0, 0, 0, 0, 0, 0}},
		// 192.168.0.1 with its first octet in the most significant byte, port 10800.
		{"HELLO", PacketBytes::of(PacketHello(version, 0xC0A80001, 10800)),
		 {0x00, 0x1C, 0xC0, 0xC2, 0x75, 0x01, 0x00, 0xA8, 0xC0, 0x30, 0x2A, 0, 0}},
		{"GAME_START", PacketBytes::of(PacketGameStart(0x01020304, 1, 2, 3, 4, 5, 0x10000)),
		 {0x06, 0x04, 0x03, 0x02, 0x01, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 0, 0, 1, 0}},
		{"REDIRECT", PacketBytes::of(PacketRedirect(0x7F000001, 65535)), {0x02, 0x01, 0, 0, 0x7F, 0xFF, 0xFF, 0, 0}},
		{"PUNCH", PacketBytes::of(PacketPunch(0x0A000002, 1)), {0x03, 0x02, 0, 0, 0x0A, 0x01, 0, 0, 0}},
		{"PING", PacketBytes::of(PacketPing(0xDEADBEEF)), {0x04, 0xEF, 0xBE, 0xAD, 0xDE}},
		{"PONG", PacketBytes::of(PacketPong(7)), {0x05, 7, 0, 0, 0}},
		{"MENU_SWITCH", PacketBytes::of(PacketMenuSwitch(1, 4)), {0x0C, 1, 0, 0, 0, 4, 0, 0, 0}},
		{"DESYNC_DETECTED", PacketBytes::of(PacketDesyncDetected(0xA1B2C3, 255, 120)),
		 {0x12, 0xC3, 0xB2, 0xA1, 0, 0xFF, 0, 0, 0, 120, 0, 0, 0}},
		{"OLLEH", PacketBytes::of(PacketOlleh()), {0x01}},
		{"QUIT", PacketBytes::of(PacketQuit()), {0x10}},
		{"GAME_QUIT", PacketBytes::of(PacketGameQuit()), {0x11}},
		{"STATE", PacketBytes::of(PacketState()), {0x0E, 0, 0, 0, 0}},
		{"REPLAY", PacketBytes::of(PacketReplay()), {0x0F, 0, 0, 0, 0}},
	};

	// Comparing hex text makes a failure show both packets in readable form.
	for (auto &c : cases)
		EXPECT_EQ(PacketBytes::hex(c.actual), PacketBytes::hex(c.expected)) << c.name;
}

TEST(Packet, HelloMagic)
{
	PacketHello hello{version, 0, 0};

	EXPECT_EQ(PacketHello::computeMagic(version), versionMagic);
	EXPECT_EQ(hello.getMagic(), versionMagic);
	// A change of one character, an empty text and a trailing space must each give another magic.
	EXPECT_NE(PacketHello::computeMagic("alpha 0.4.2"), versionMagic);
	EXPECT_NE(PacketHello::computeMagic(""), versionMagic);
	EXPECT_NE(PacketHello::computeMagic("alpha 0.4.1 "), versionMagic);
}

// Prints the magic for HelloMagicIsTheSameInAnotherProcess; does nothing in an ordinary run.
TEST(Packet, HelloMagicChild)
{
	if (!std::getenv("EMBER_PRINT_MAGIC"))
		GTEST_SKIP() << "only run as the child of HelloMagicIsTheSameInAnotherProcess";
	// The parent test searches for this exact text, so both formats must change together.
	std::printf("magic=%u\n", PacketHello::computeMagic(version));
}

TEST(Packet, HelloMagicIsTheSameInAnotherProcess)
{
	// A new process (another address space layout, another start time) computes the same value.
	std::string command = "EMBER_PRINT_MAGIC=1 /proc/" + std::to_string(getpid()) +
		"/exe --gtest_filter=Packet.HelloMagicChild 2>&1";
	// The path uses this process's number because /proc/self/exe would name the shell that popen
	// starts. The filter keeps the child to the one printing test, so it does not start children
	// of its own.
	FILE *child = popen(command.c_str(), "r");
	std::string output;
	char buffer[256];

	ASSERT_NE(child, nullptr);
	// Reads to the end of the output before pclose waits for the child; a line longer than the
	// buffer arrives in pieces and is joined again.
	while (std::fgets(buffer, sizeof(buffer), child))
		output += buffer;
	EXPECT_EQ(pclose(child), 0) << output;
	// Exit status 0 is not enough, since a skipped test also gives it. The newline in the pattern
	// keeps a longer number from matching by its first digits.
	EXPECT_NE(output.find("magic=" + std::to_string(PacketHello::computeMagic(version)) + "\n"), std::string::npos) << output;
}

TEST(Packet, GameFrameFromAQueue)
{
	std::list<std::pair<unsigned, PacketInput>> one{{40, inputWord(0x01D0)}};
	auto packet = PacketGameFrame::create(one, 38, 2);

	EXPECT_EQ(packet->getSize(), 19U);
	EXPECT_EQ(PacketBytes::hex(PacketBytes::of(packet)), PacketBytes::hex(
		{0x07, 2, 0, 0, 0, 40, 0, 0, 0, 38, 0, 0, 0, 1, 0, 0, 0, 0xD0, 0x01}));

	// The largest that fits one datagram; frame numbers after the first are not carried.
	std::list<std::pair<unsigned, PacketInput>> queue;

	// Frame numbers run 100, 103, 106 and so on, to show that only the first is sent. Since 1015
	// is below 1024, the mask changes nothing and each input word equals its index.
	for (unsigned i = 0; i < 1015; i++)
		queue.emplace_back(i * 3 + 100, inputWord(static_cast<uint16_t>(i & 0x3FF)));
	packet = PacketGameFrame::create(queue, 7, 9);
	// 17 + 2 * 1015 = 2047; one more input would make 2049.
	EXPECT_EQ(packet->getSize(), 2047U);
	EXPECT_LE(packet->getSize(), RECV_BUFFER_SIZE);
	EXPECT_EQ(+packet->nbInputs, 1015U);
	EXPECT_EQ(+packet->frameId, 100U);
	EXPECT_EQ(+packet->expecting, 7U);
	EXPECT_EQ(+packet->gameId, 9U);

	auto bytes = PacketBytes::of(packet);
	auto frame = PacketReader(bytes.data(), bytes.size()).readGameFrame();

	ASSERT_TRUE(frame);
	ASSERT_EQ(frame->inputs.size(), 1015U);
	for (unsigned i = 0; i < 1015; i++) {
		EXPECT_EQ(rawWord(frame->inputs[i]), i & 0x3FF) << i;
		EXPECT_EQ(rawWord(packet->getInput(i)), i & 0x3FF) << i;
	}
}

TEST(Packet, GameFrameSendsTheUnusedBitsAsZero)
{
	std::list<std::pair<unsigned, PacketInput>> queue{{0, inputWord(0xFFFF)}, {1, inputWord(0xFC01)}};
	auto bytes = PacketBytes::of(PacketGameFrame::create(queue, 0, 0));

	// Skips the 17-byte head. Only the low ten bits survive: 0xFFFF becomes 0x03FF and 0xFC01
	// becomes 0x0001, each sent low byte first.
	EXPECT_EQ(PacketBytes::hex({bytes.begin() + 17, bytes.end()}), "FF 03 01 00");
}

TEST(Packet, TimeSyncFromAQueue)
{
	std::list<std::pair<unsigned, long long>> one{{4, -120}};
	auto packet = PacketTimeSync::create(one, 2);

	EXPECT_EQ(packet->getSize(), 21U);
	// -120 goes out as a 64-bit two's complement number, low byte first: 0x88 and then seven bytes
	// of 0xFF.
	EXPECT_EQ(PacketBytes::hex(PacketBytes::of(packet)), PacketBytes::hex(
		{0x13, 4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0x88, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

	// Frames 5 and 9 go out as the entries of frames 5 and 6.
	std::list<std::pair<unsigned, long long>> gap{{5, 1000}, {9, -(1LL << 40)}};
	auto bytes = PacketBytes::of(PacketTimeSync::create(gap, 3));
	auto sync = PacketReader(bytes.data(), bytes.size()).readTimeSync();

	ASSERT_EQ(bytes.size(), 29U);
	ASSERT_TRUE(sync);
	EXPECT_EQ(sync->frameId, 5U);
	EXPECT_EQ(sync->expecting, 3U);
	// -(1LL << 40) does not fit in 32 bits, so this fails if an entry is narrowed on either side.
	EXPECT_EQ(sync->diffs, (std::vector<long long>{1000, -(1LL << 40)}));

	// The largest that fits one datagram.
	std::list<std::pair<unsigned, long long>> full;

	for (long long i = 0; i < 254; i++)
		full.emplace_back(static_cast<unsigned>(i), -i * 1000003);
	packet = PacketTimeSync::create(full, 0);
	// 13 + 8 * 254 = 2045; another entry would make 2053.
	EXPECT_EQ(packet->getSize(), 2045U);
	EXPECT_EQ(packet->getDiff(253), -253LL * 1000003);
}

TEST(Packet, EmptyQueuesFailTheirAssertions)
{
	std::list<std::pair<unsigned, PacketInput>> inputs;
	std::list<std::pair<unsigned, long long>> diffs;

	// The frame number sent is that of the first entry, which an empty queue doesn't have.
	expectAssertion([&inputs] { PacketGameFrame::create(inputs, 0, 0); }, "!inputs.empty()",
		"Emberlattice::PacketGameFrame::create(");
	expectAssertion([&diffs] { PacketTimeSync::create(diffs, 0); }, "!diffs.empty()",
		"Emberlattice::PacketTimeSync::create(");
}

TEST(Packet, SizesAreFormedInSixtyFourBits)
{
	PacketGameFrame frame;
	PacketTimeSync sync;

	// The size follows from the count alone, so no entries have to exist. In 32 bits the sums
	// would wrap to 15 and 5, less than the heads themselves.
	frame.nbInputs = 0xFFFFFFFF;
	sync.nbDiffs = 0xFFFFFFFF;
	EXPECT_EQ(frame.getSize(), 17 + 2 * 0xFFFFFFFFULL);
	EXPECT_EQ(sync.getSize(), 13 + 8 * 0xFFFFFFFFULL);
}

TEST(Packet, InputWordFromASampledRecord)
{
	struct Case {
		InputStruct inputs;
		uint16_t word;
	};
	// Fields: horizontalAxis, verticalAxis, n, m, s, v, a, d, pause; the word goes n, m, v, s, a, d.
	const Case cases[] = {
		{{-4, 2, 0, 0, 0, 0, 1, 0, 0}, 0x01D0},
		{{0, 0, 1, 0, 0, 0, 0, 0, 0}, 0x0001},
		{{0, 0, 0, 3, 0, 0, 0, 0, 0}, 0x0002},
		{{0, 0, 0, 0, 0, 1, 0, 0, 0}, 0x0004},
		{{0, 0, 0, 0, 1, 0, 0, 0, 0}, 0x0008},
		{{0, 0, 0, 0, 0, 0, 0, -1, 0}, 0x0020},
		{{7, -1, 0, 0, 0, 0, 0, 0, 0}, 0x0340},
		{{0, 0, 0, 0, 0, 0, 0, 0, 9}, 0x0000},
	};

	for (auto &c : cases)
		EXPECT_EQ(rawWord(toPacketInput(c.inputs)), c.word) << &c - cases;
}

TEST(Packet, InitRequestTexts)
{
	// The longest name allowed: 31 characters and a zero byte fill the field of 32.
	std::string name31(31, 'n');
	PacketInitRequest request{name31.c_str(), version, true};

	EXPECT_EQ(request.spectator, 1);
	// The explicit length of 32 compares the whole field, including the zero bytes at which a
	// plain C string would stop.
	EXPECT_EQ(std::string(request.playerName, 32), name31 + '\0');
	EXPECT_EQ(std::string(request.gameVersion, 32), std::string(version) + std::string(32 - strlen(version), '\0'));
	EXPECT_EQ(textField(request.playerName), name31);
	EXPECT_EQ(PacketInitRequest("", "", false).spectator, 0);

	std::string name32(32, 'n');
	const char *signature = "Emberlattice::PacketInitRequest::PacketInitRequest(const char*, const char*, bool)";

	expectAssertion([&name32] { PacketInitRequest(name32.c_str(), version, false); },
		"strlen(name) < sizeof(this->playerName)", signature);
	// The name has to be valid here, or its assertion would fire before the one on the version.
	expectAssertion([&name32] { PacketInitRequest("player", name32.c_str(), false); },
		"strlen(version) < sizeof(this->gameVersion)", signature);
	// The name is checked first.
	expectAssertion([&name32] { PacketInitRequest(name32.c_str(), name32.c_str(), false); },
		"strlen(name) < sizeof(this->playerName)", signature);
}

TEST(Packet, InitSuccessTexts)
{
	// 40 characters, 8 more than the field holds. Unlike PacketInitRequest, this constructor cuts
	// a long name instead of asserting.
	std::string name40 = std::string(32, 'x') + "overflow";
	PacketInitSuccess success{name40.c_str(), "v1"};

	EXPECT_EQ(std::string(success.playerName, 32), std::string(32, 'x')) << "at most 32 characters, no zero byte";
	EXPECT_EQ(std::string(success.gameVersion, 32), "v1" + std::string(30, '\0'));

	// A reader takes the 32 characters of a field without a zero byte, and never reads into the next field.
	auto bytes = PacketBytes::of(success);
	auto read = PacketReader(bytes.data(), bytes.size()).read<PacketInitSuccess>();

	ASSERT_TRUE(read);
	// With no zero byte in the name, the length has to stop at the field's 32 bytes, where strlen
	// would run on.
	EXPECT_EQ(textFieldLength(read->playerName), 32U);
	EXPECT_EQ(textField(read->playerName), std::string(32, 'x'));
	EXPECT_EQ(textField(read->gameVersion), "v1");
}
