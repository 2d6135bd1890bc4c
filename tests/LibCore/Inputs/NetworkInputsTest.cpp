/*
 * Checks how input frames travel between a device, a connection and a playback buffer.
 * NetworkInput updates a real device and queues a packed copy of its inputs, RemoteInput plays
 * packed frames taken from the connection, and DelayInput holds sampled frames back for a set
 * number of ticks. Both playback classes must have a frame buffered before update, otherwise a
 * debug assertion throws. A frame tells them just which inputs are down, and they keep hold counts
 * of their own. The connection also keeps a registry of its remote inputs, through which a new
 * game empties their buffers.
 */
#include <deque>
#include <memory>
#include <thread>
#include <gtest/gtest.h>
#include "LibCore/Inputs/DelayInput.hpp"
#include "LibCore/Inputs/KeyboardInput.hpp"
#include "LibCore/Inputs/NetworkInput.hpp"
#include "LibCore/Inputs/RemoteInput.hpp"
#include "LibCore/Assert.hpp"
#include "LibCore/AssertionText.hpp"
#include "LibCore/Inputs/FakeConnection.hpp"
#include "LibCore/Inputs/InputTestUtils.hpp"

using namespace Emberlattice;
using InputTestUtils::FakeConnection;
using InputTestUtils::raw;
using InputTestUtils::word;

namespace
{
	/// A device that plays a script of records; with "endless" set it repeats neutral frames once the script ends.
	class ScriptedInput : public IInput {
	public:
		std::deque<InputStruct> script;
		bool endless = true;
		InputStruct current{};
		int updates = 0;
		int events = 0;

		// This answer is fixed, so the frames a DelayInput plays in these tests have to come from
		// getInputs.
		bool isPressed(InputEnum) const override { return false; }
		InputStruct getInputs() const override { return this->current; }
		void update() override
		{
			this->updates++;
			// The old frame is cleared first, so an update after the end of the script yields a
			// neutral frame and not a repeat of the last one.
			this->current = {};
			if (!this->script.empty()) {
				this->current = this->script.front();
				this->script.pop_front();
			}
		}
		void consumeEvent(const sf::Event &) override { this->events++; }
		std::string getName() const override { return "Scripted"; }
		std::vector<std::string> getKeyNames() const override { return {}; }
		// Without "endless" the device reports itself dry after its last frame, which lets the
		// tests see when a DelayInput stops sampling.
		bool hasInputs() override { return this->endless || !this->script.empty(); }
	};

	/// Distinct frames: one input each.
	const InputStruct frameN{0, 0, 1, 0, 0, 0, 0, 0, 0};
	// The fifth field is S and the fourth is M, the reverse of their order in the enum.
	const InputStruct frameS{0, 0, 0, 0, 1, 0, 0, 0, 0};
	const InputStruct frameM{0, 0, 0, 1, 0, 0, 0, 0, 0};
	const InputStruct frameV{0, 0, 0, 0, 0, 1, 0, 0, 0};
	const InputStruct frameA{0, 0, 0, 0, 0, 0, 1, 0, 0};

	/// The input a DelayInput or RemoteInput holds after its update, or -1 when none.
	int heldInput(const RollbackInput &input)
	{
		int found = -1;

		for (unsigned i = INPUT_UP; i < INPUT_PAUSE; i++)
			if (input.isPressed(static_cast<InputEnum>(i)))
				found = found == -1 ? static_cast<int>(i) : -2;
		return found;
	}

	using TestUtils::thrownText;

	// Looks the line number up in the source text, so moving the assertion does not break the
	// tests. Changing its expression does, because the search uses that exact text.
	std::string expectedAssertion(const std::string &file, const std::string &expression, const std::string &function)
	{
		auto line = TestUtils::sourceLine(std::string(EMBER_SOURCE_DIR) + "/" + file, "DEBUG_ASSERT(" + expression + ")");

		return file + " at line " + line + " in " + function;
	}
}

// Frames wait in the connection until refreshInputs moves them into the device's own buffer, and
// each update then uses up one.
TEST(RemoteInput, PlaysReceivedFramesInOrder)
{
	FakeConnection connection;
	RemoteInput input{connection};

	EXPECT_EQ(input.getName(), "Remote input");
	EXPECT_FALSE(input.hasInputs());
	for (int i = 0; i < 3; i++)
		connection.deliver(word<PacketInput>(0x040));
	input.refreshInputs();
	EXPECT_TRUE(connection.receive().empty()) << "receive forgets what it handed over";

	// The same frame three times is one long hold, so the axis counts 1, 2, 3 although the packets
	// carry just a direction.
	for (int i = 1; i <= 3; i++) {
		ASSERT_TRUE(input.hasInputs());
		input.update();
		EXPECT_EQ(input.getInputs().horizontalAxis, i);
		EXPECT_TRUE(input.isPressed(INPUT_RIGHT));
	}
	EXPECT_FALSE(input.hasInputs());

	connection.deliver(word<PacketInput>(0x001));
	input.refreshInputs();
	connection.deliver(word<PacketInput>(0x008));
	connection.deliver(word<PacketInput>(0x000));
	// The second refresh adds S and the neutral frame behind N, which has not been played yet.
	// Replacing the buffer here would lose N.
	input.refreshInputs();

	const int held[] = {INPUT_N, INPUT_S, -1};

	for (int expected : held) {
		input.update();
		EXPECT_EQ(heldInput(input), expected);
	}
	EXPECT_EQ(input.getInputs(), InputStruct{}) << "the counts are the device's own";
}

// Bits 0 to 5 are N, M, V, S, A and D. Bits 6 and 7 form the horizontal direction and bits 8 and 9
// the vertical one, each as a signed two-bit value: 01 is positive, 11 and 10 are both negative.
// The upper six bits are ignored, so 0xFC00 is a neutral frame.
TEST(RemoteInput, PacketBitsDriveTheFlags)
{
	struct Case {
		uint16_t raw;
		InputStruct expected;
	};
	const Case cases[] = {
		{0x0080, {-1, 0, 0, 0, 0, 0, 0, 0, 0}},
		{0x00C0, {-1, 0, 0, 0, 0, 0, 0, 0, 0}},
		{0x0200, {0, -1, 0, 0, 0, 0, 0, 0, 0}},
		{0x0100, {0, 1, 0, 0, 0, 0, 0, 0, 0}},
		{0xFC00, {}},
		{0xFC3F, {0, 0, 1, 1, 1, 1, 1, 1, 0}},
		{0x0002, {0, 0, 0, 1, 0, 0, 0, 0, 0}},
		{0x0004, {0, 0, 0, 0, 0, 1, 0, 0, 0}},
	};

	for (auto &c : cases) {
		FakeConnection connection;
		RemoteInput input{connection};

		connection.deliver(word<PacketInput>(c.raw));
		input.refreshInputs();
		input.update();
		EXPECT_EQ(input.getInputs(), c.expected) << std::hex << c.raw;
	}
}

TEST(RemoteInput, EmptyBufferAssertion)
{
	FakeConnection connection;
	RemoteInput input{connection};
	auto text = thrownText([&input] { input.update(); });

	// Searching backwards from position 0 can match just at the start, so this is a prefix check.
	// The middle of the text is left unchecked, and the end is compared below.
	EXPECT_EQ(text.rfind("Debug Assertion !this->_inputBuffer.empty() failed in ", 0), 0U) << text;
	EXPECT_TRUE(TestUtils::endsWith(text, expectedAssertion("src/LibCore/Inputs/RemoteInput.cpp",
		"!this->_inputBuffer.empty()", "virtual void Emberlattice::RemoteInput::update()"))) << text;
}

// A remote input enters the registry when it is built and leaves it when it is destroyed. The
// connection holds plain pointers, so an entry that outlived its device would be followed by the
// next nextGame.
TEST(RemoteInput, RegistryAndNewGames)
{
	FakeConnection connection;
	auto first = std::make_unique<RemoteInput>(connection);
	auto second = std::make_unique<RemoteInput>(connection);

	EXPECT_EQ(connection.registry(), (std::vector<RemoteInput *>{first.get(), second.get()}));

	connection.deliver(word<PacketInput>(0x001));
	connection.deliver(word<PacketInput>(0x001));
	second->refreshInputs();
	// Two frames were taken over and one is played. The other stays in the buffer so that the new
	// game has something to empty.
	second->update();
	EXPECT_TRUE(second->hasInputs());

	// A stale entry of the same device: destruction removes every one of them.
	connection.registerRemoteInput(first.get());
	first.reset();
	EXPECT_EQ(connection.registry(), (std::vector<RemoteInput *>{second.get()}));

	connection.send(InputStruct{});
	connection.deliver(word<PacketInput>(0x040));
	connection.fillEveryQueue();
	// Clears the frame left in the device, the packet not yet fetched and the send queues, and
	// moves the game number from 0 to 1.
	connection.nextGame();
	EXPECT_FALSE(second->hasInputs()) << "a new game empties every registered remote input";
	EXPECT_TRUE(second->isPressed(INPUT_N)) << "flush keeps states and counts";
	EXPECT_EQ(second->getInputs().n, 1);
	EXPECT_TRUE(connection.everyQueueEmpty());
	EXPECT_EQ(connection.gameId(), 1U);
	EXPECT_TRUE(connection.receive().empty());

	second.reset();
	EXPECT_TRUE(connection.registry().empty());
	// Starting a game with no remote input registered must work too, and the number still goes up.
	connection.nextGame();
	EXPECT_EQ(connection.gameId(), 2U);
}

// One thread keeps adding and removing remote inputs while the other walks the registry in
// nextGame. Unguarded access could crash or leave wrong entries behind.
TEST(RemoteInputThreaded, RegistryChangesWhileGamesStart)
{
	FakeConnection connection;
	RemoteInput kept{connection};
	std::atomic<bool> done = false;
	std::thread loader([&connection, &done] {
		for (int i = 0; i < 2000; i++)
			RemoteInput input{connection};
		done = true;
	});

	// The loop ends when the loader is done. The upper bound keeps the test finite whatever the
	// speed of the two threads.
	for (int i = 0; i < 100000 && !done; i++)
		connection.nextGame();
	// The join comes before the registry is read, so the loader's last device is gone and just the
	// kept one may remain.
	loader.join();
	EXPECT_EQ(connection.registry(), (std::vector<RemoteInput *>{&kept}));
}

// Packing keeps signs and drops sizes: -3 on the horizontal axis becomes 0x00C0 and 7 becomes
// 0x0040. Pause has no bit, so a frame with Pause alone is sent as 0. The last case adds up to
// 0x00C0 + 0x0100 + 0x003F = 0x01FF.
TEST(Connection, SendQueuesPackedInputsUnderFrameNumbers)
{
	struct Case {
		InputStruct inputs;
		uint16_t raw;
	};
	const Case cases[] = {
		{{}, 0x0000},
		{{-3, 0, 0, 0, 0, 0, 0, 0, 0}, 0x00C0},
		{{7, 0, 0, 0, 0, 0, 0, 0, 0}, 0x0040},
		{{0, 2, 0, 0, 0, 0, 0, 0, 0}, 0x0100},
		{{0, -1, 0, 0, 0, 0, 0, 0, 0}, 0x0300},
		{{0, 0, 1, 0, 0, 0, 0, 0, 0}, 0x0001},
		{{0, 0, 0, 4, 0, 0, 0, 0, 0}, 0x0002},
		{{0, 0, 0, 0, 9, 0, 0, 0, 0}, 0x0008},
		{{0, 0, 0, 0, 0, 1, 0, 0, 0}, 0x0004},
		{{0, 0, 0, 0, 0, 0, 1, 0, 0}, 0x0010},
		{{0, 0, 0, 0, 0, 0, 0, 1, 0}, 0x0020},
		{{0, 0, 0, 0, 0, 0, 0, 0, 30}, 0x0000},
		{{-1, 1, 1, 1, 1, 1, 1, 1, 1}, 0x01FF},
	};
	FakeConnection connection;

	for (auto &c : cases)
		EXPECT_TRUE(connection.send(c.inputs));

	auto queue = connection.sendQueue();

	ASSERT_EQ(queue.size(), std::size(cases));
	for (unsigned i = 0; i < queue.size(); i++) {
		// Frame numbers start at 0 and follow the order of the calls, with neutral frames numbered
		// like the others.
		EXPECT_EQ(queue[i].first, i);
		EXPECT_EQ(raw(queue[i].second), cases[i].raw) << i;
	}
	connection.nextGame();
	connection.send(InputStruct{});
	EXPECT_EQ(connection.sendQueue().front().first, 0U) << "a new game numbers frames from 0";
}

// The wrapper keeps no input state of its own: events, names and states go to and come from the
// keyboard. Its update moves the keyboard on by one tick and then queues the result.
TEST(NetworkInput, ForwardsToTheDeviceAndSendsEveryTick)
{
	FakeConnection connection;
	KeyboardInput keyboard{{{sf::Keyboard::W, INPUT_N}, {sf::Keyboard::Q, INPUT_LEFT}, {sf::Keyboard::C, INPUT_M}}, KeyboardInput::Block::Player};
	NetworkInput input{keyboard, connection};

	EXPECT_EQ(input.getName(), "Network Input bundling Keyboard");
	EXPECT_EQ(input.getKeyNames(), keyboard.getKeyNames());
	EXPECT_TRUE(input.hasInputs());

	input.consumeEvent(InputTestUtils::keyEvent(sf::Event::KeyPressed, sf::Keyboard::W));
	EXPECT_TRUE(input.isPressed(INPUT_N));
	input.update();
	input.consumeEvent(InputTestUtils::keyEvent(sf::Event::KeyPressed, sf::Keyboard::Q));
	input.update();
	EXPECT_EQ(input.getInputs(), keyboard.getInputs());
	EXPECT_EQ(keyboard.getInputs(), (InputStruct{-1, 0, 2, 0, 0, 0, 0, 0, 0})) << "updated once per tick";
	EXPECT_TRUE(input.isPressed(INPUT_LEFT));

	auto queue = connection.sendQueue();

	ASSERT_EQ(queue.size(), 2U);
	EXPECT_EQ(queue[0].first, 0U);
	EXPECT_EQ(raw(queue[0].second), 0x0001);
	EXPECT_EQ(queue[1].first, 1U);
	// N (0x0001) is still held while left (0x00C0) has just begun. The count of 2 on N is not
	// sent.
	EXPECT_EQ(raw(queue[1].second), 0x00C1);
}

// A tick is one fillBuffer followed by one update. The fill brings the buffer to delay + 1 frames
// and the update takes one off, so a frame comes out exactly delay ticks after it was sampled.
TEST(DelayInput, FlushPadsWithNeutralFrames)
{
	auto device = std::make_shared<ScriptedInput>();
	DelayInput input{device};

	device->script = {frameN, frameS, frameM};
	EXPECT_EQ(input.getName(), "Remote input");
	EXPECT_EQ(input.getDelay(), 0U);
	// The device has frames ready, but a DelayInput answers for its own buffer, which is still
	// empty.
	EXPECT_FALSE(input.hasInputs());
	input.flush(3);
	EXPECT_EQ(input.getDelay(), 3U);
	EXPECT_EQ(input.getBufferSize(), 3U);

	// Three ticks of padding, then the script, then a neutral frame from the endless device. Seven
	// ticks sample the device seven times.
	const int played[] = {-1, -1, -1, INPUT_N, INPUT_S, INPUT_M, -1};

	for (int expected : played) {
		input.fillBuffer();
		EXPECT_EQ(input.getBufferSize(), 4U);
		input.update();
		EXPECT_EQ(heldInput(input), expected);
		EXPECT_EQ(input.getBufferSize(), 3U);
	}
	EXPECT_EQ(device->updates, 7);
}

TEST(DelayInput, NoDelaySamplesAtOnce)
{
	auto device = std::make_shared<ScriptedInput>();
	DelayInput input{device};

	device->script = {frameN, frameS, frameM};
	input.fillBuffer();
	EXPECT_EQ(input.getBufferSize(), 1U);
	input.fillBuffer();
	EXPECT_EQ(input.getBufferSize(), 1U) << "a buffer of delay + 1 frames is full";
	input.update();
	EXPECT_EQ(heldInput(input), INPUT_N);
	EXPECT_EQ(input.getBufferSize(), 1U) << "an emptied buffer samples the next frame at once";
	// The first sample came from fillBuffer and the second from the update that emptied the
	// buffer. The refused fill took none, so no frame is lost.
	EXPECT_EQ(device->updates, 2);
	input.fillBuffer();
	input.update();
	EXPECT_EQ(heldInput(input), INPUT_S);
	EXPECT_EQ(input.getInputs().s, 1);
}

TEST(DelayInput, SetDelayDropsTheOldestAndPadsBehind)
{
	auto device = std::make_shared<ScriptedInput>();
	DelayInput input{device};

	device->script = {frameN, frameS, frameM, frameV, frameA};
	device->endless = false;
	// Five sampled frames: each fill adds one once the delay matches the buffer.
	for (unsigned i = 0; i < 5; i++) {
		input.setDelay(i);
		input.fillBuffer();
	}
	ASSERT_EQ(input.getBufferSize(), 5U);
	// The buffer goes from N, S, M, V, A to V, A. Dropping from the front skips old frames and
	// keeps the latest ones.
	input.setDelay(2);
	EXPECT_EQ(input.getBufferSize(), 2U);
	EXPECT_EQ(input.getDelay(), 2U);
	input.update();
	EXPECT_EQ(heldInput(input), INPUT_V);
	input.update();
	EXPECT_EQ(heldInput(input), INPUT_A);
	EXPECT_FALSE(input.hasInputs()) << "the device ran dry";

	auto other = std::make_shared<ScriptedInput>();
	DelayInput one{other};

	other->script = {frameM};
	other->endless = false;
	one.fillBuffer();
	ASSERT_EQ(one.getBufferSize(), 1U);
	// Three neutral frames go behind M, giving four in all. Padding in front would hold back a
	// frame that is already due.
	one.setDelay(4);
	EXPECT_EQ(one.getBufferSize(), 4U);
	one.update();
	EXPECT_EQ(heldInput(one), INPUT_M) << "the padding goes behind the buffered frame";
	for (int i = 0; i < 3; i++) {
		one.update();
		EXPECT_EQ(heldInput(one), -1);
	}
	EXPECT_FALSE(one.hasInputs());

	// The buffer is empty at this point, so it is filled with two neutral frames even though the
	// device is dry.
	one.setDelay(2);
	EXPECT_EQ(one.getBufferSize(), 2U);
	one.flush(0);
	EXPECT_EQ(one.getBufferSize(), 0U);
	EXPECT_FALSE(one.hasInputs());
	one.flush(0);
	one.fillBuffer();
	EXPECT_FALSE(one.hasInputs()) << "a dry device adds nothing";
}

TEST(DelayInput, FillLeavesAnOverfullBufferAlone)
{
	auto device = std::make_shared<ScriptedInput>();
	DelayInput input{device};

	input.flush(5);
	// The delay and the buffer are both 5 already, so this call must leave the padding alone.
	input.setDelay(5);
	input.fillBuffer();
	EXPECT_EQ(input.getBufferSize(), 6U);
	// The same delay again still trims: the fill left 6 frames, and setDelay brings the buffer
	// back to exactly 5.
	input.setDelay(5);
	EXPECT_EQ(input.getBufferSize(), 5U);
	input.flush(2);
	input.fillBuffer();
	input.fillBuffer();
	EXPECT_EQ(input.getBufferSize(), 3U);
	// One sample for each fill that found room; flush and setDelay pad without touching the
	// device.
	EXPECT_EQ(device->updates, 2);
}

// A remote device may have fewer frames than the buffer has room for. The fill then stops early,
// because updating an empty RemoteInput would trip its assertion.
TEST(DelayInput, AroundARemoteInput)
{
	FakeConnection connection;
	auto remote = std::make_shared<RemoteInput>(connection);
	DelayInput input{remote};

	input.flush(2);
	input.fillBuffer();
	EXPECT_EQ(input.getBufferSize(), 2U) << "nothing received, nothing added";
	input.update();
	input.update();
	EXPECT_FALSE(input.hasInputs());

	connection.deliver(word<PacketInput>(0x0100));
	connection.deliver(word<PacketInput>(0x0020));
	remote->refreshInputs();
	// Room for three frames, but two were received, so one call takes both and stops.
	input.fillBuffer();
	EXPECT_EQ(input.getBufferSize(), 2U) << "sampled while the remote input has frames";
	input.update();
	EXPECT_EQ(heldInput(input), INPUT_UP);
	input.update();
	EXPECT_EQ(heldInput(input), INPUT_D);
	EXPECT_FALSE(input.hasInputs());
}

// The device's counters serve as flags: any value but zero means held, and the sign of an axis
// gives its side. The axis values -9 and -2 therefore play as -1 and -2, a count that starts with
// this device's first frame.
TEST(DelayInput, PlaysSignsAndCountersAsFlagsWithoutPause)
{
	auto device = std::make_shared<ScriptedInput>();
	DelayInput input{device};

	device->script = {
		{-9, 4, 0, 0, 0, 0, 0, 0, 12},
		{-2, 5, 3, 0, 0, -1, 0, 0, 13},
		{6, 0, 3, 0, 0, 0, 0, 0, 14},
	};
	device->endless = false;
	// One fill is enough for three updates, because with no delay an update that empties the
	// buffer samples the next frame itself.
	input.fillBuffer();
	input.update();
	EXPECT_EQ(input.getInputs(), (InputStruct{-1, 1, 0, 0, 0, 0, 0, 0, 0}));
	input.update();
	// The -1 in the sixth field still counts as V held, and N starts at 1 although the device says
	// 3.
	EXPECT_EQ(input.getInputs(), (InputStruct{-2, 2, 1, 0, 0, 1, 0, 0, 0}));
	EXPECT_FALSE(input.isPressed(INPUT_PAUSE));
	input.update();
	// The side changed, so right starts at 1 and the left count is gone, while N runs on to 2.
	EXPECT_EQ(input.getInputs(), (InputStruct{1, 0, 2, 0, 0, 0, 0, 0, 0})) << "its counts are its own";
	EXPECT_TRUE(input.isPressed(INPUT_RIGHT));
	EXPECT_FALSE(input.isPressed(INPUT_PAUSE));

	input.consumeEvent(InputTestUtils::keyEvent(sf::Event::KeyPressed, sf::Keyboard::A));
	EXPECT_EQ(device->events, 1);
	EXPECT_EQ(input.getKeyNames(), std::vector<std::string>(11));
}

TEST(DelayInput, EmptyBufferAssertion)
{
	auto device = std::make_shared<ScriptedInput>();
	DelayInput input{device};
	auto text = thrownText([&input] { input.update(); });

	EXPECT_EQ(text.rfind("Debug Assertion !this->_delayBuffer.empty() failed in ", 0), 0U) << text;
	EXPECT_TRUE(TestUtils::endsWith(text, expectedAssertion("src/LibCore/Inputs/DelayInput.cpp",
		"!this->_delayBuffer.empty()", "virtual void Emberlattice::DelayInput::update()"))) << text;
	// The assertion fires before any sampling, so update does not fetch a missing first frame by
	// itself.
	EXPECT_EQ(device->updates, 0);
}
