/*
 * Plays a host's opponent datagram by datagram and checks how ServerConnection handles match
 * traffic: inputs, time-sync samples and checksum reports. MatchBench posts raw packets through
 * deliver(), which also runs update(), and its callbacks log what the connection reports. Outgoing
 * traffic is read back as bytes, so the tests pin sizes and offsets too. Inputs and samples share
 * one scheme: they stay queued and are resent until a packet's expecting field moves past them.
 */
#include <gtest/gtest.h>
#include "LibCore/Resources/Network/NetTestTools.hpp"

using namespace NetTest;
using namespace Emberlattice;

namespace
{
	/// A host whose opponent is the test's peer, in its first game.
	struct MatchBench : Bench<ServerConnection> {
		std::vector<unsigned> inputFrames;
		std::vector<std::pair<unsigned, long long>> samples;
		std::vector<std::vector<unsigned>> desyncs;

		MatchBench()
		{
			this->side->addPeer(PEER, PEER_PORT, 1);
			this->side->nextGame();
			this->side->onInput = [this](Connection::Remote &, unsigned frame) { this->inputFrames.push_back(frame); };
			this->side->onTimeSync = [this](Connection::Remote &, unsigned frame, long long diff) { this->samples.emplace_back(frame, diff); };
			this->side->onDesync = [this](Connection::Remote &, unsigned frame, unsigned ours, unsigned theirs) {
				this->desyncs.push_back({frame, ours, theirs});
			};
		}

		void queueInputs(unsigned count)
		{
			for (unsigned i = 0; i < count; i++)
				this->side->send(InputStruct{});
		}

		/// The datagrams receive() sends, as raw bytes.
		std::vector<Bytes> resend()
		{
			// Datagrams left from earlier deliveries are dropped first, so the second take()
			// returns just what receive() sent.
			this->peer.take();
			this->side->receive();
			return this->peer.take();
		}
	};

	struct OrderCase {
		const char *name;
		unsigned firstFrame;
		unsigned count;
		bool otherGame;
		// Doubles as the expected input words: gameFrame() gives frame f the input f & 0x3F, and
		// these frames are below 64.
		std::vector<unsigned> delivered;
		/// Queue left of five local inputs (frames 0 to 4) once the packet's expecting 3 was read.
		std::size_t queueLeft;
	};

	class InOrderAcceptance : public testing::TestWithParam<OrderCase> {};

	TEST_P(InOrderAcceptance, TakesOnlyTheExpectedFrameOnwardsAndAcknowledgesWithinTheGame)
	{
		auto &c = GetParam();
		MatchBench bench;

		bench.queueInputs(5);
		bench.side->setExpectedInputFrame(7);
		// Expecting 3 acknowledges local frames 0 to 2 and leaves 3 and 4 queued; under the other
		// game id all five must stay.
		bench.deliver(gameFrame(bench.side->gameId() + (c.otherGame ? 1 : 0), c.firstFrame, 3, c.count));
		EXPECT_EQ(bench.inputFrames, c.delivered);
		EXPECT_EQ(bench.side->expectedInputFrame(), 7 + c.delivered.size());
		EXPECT_EQ(bench.side->sendQueueSize(), c.queueLeft);

		// The inputs handed over are those of the frames delivered, in frame order.
		auto inputs = bench.side->receive();
		std::vector<unsigned> words;

		for (auto &input : inputs) {
			uint16_t raw;

			std::memcpy(&raw, &input, 2);
			words.push_back(raw);
		}
		EXPECT_EQ(words, c.delivered);
		EXPECT_TRUE(bench.side->receive().empty());
	}

	// Frames5To9 overlaps what was already taken: 5 and 6 are skipped, 7 to 9 delivered, and the
	// expected frame becomes 10. Frames10To12 would leave a hole at 7 to 9, so none is taken, yet
	// its acknowledgement still counts.
	INSTANTIATE_TEST_SUITE_P(Connection, InOrderAcceptance, testing::Values(
		OrderCase{"Frames5To9", 5, 5, false, {7, 8, 9}, 2},
		OrderCase{"Frames10To12", 10, 3, false, {}, 2},
		OrderCase{"Frames7Only", 7, 1, false, {7}, 2},
		OrderCase{"Frames0To6", 0, 7, false, {}, 2},
		OrderCase{"OtherGame", 5, 5, true, {}, 5}
	), [](const testing::TestParamInfo<OrderCase> &info) { return std::string(info.param.name); });

	TEST(Connection, ResendsTheUnacknowledgedInputsOnEveryReceive)
	{
		MatchBench bench;

		bench.queueInputs(7);
		bench.deliver(gameFrame(bench.side->gameId(), 0, 4, 0));
		for (int call = 0; call < 2; call++) {
			auto sent = bench.resend();

			ASSERT_EQ(sent.size(), 1U);
			// A 17-byte header and three 2-byte inputs, frames 4 to 6: 17 + 2 * 3 = 23.
			EXPECT_EQ(sent[0].size(), 23U);
			EXPECT_EQ(sent[0][0], OPCODE_GAME_FRAME);
			EXPECT_EQ(u32At(sent[0], 5), 4U) << "first frame carried";
		}
		// Expecting 7 covers the last queued frame, 6; with both queues empty, receive() sends no
		// datagram at all.
		bench.deliver(gameFrame(bench.side->gameId(), 0, 7, 0));
		EXPECT_TRUE(bench.resend().empty());
	}

	TEST(Connection, AnExpectingPastTheLastQueuedFrameAcknowledgesNothing)
	{
		MatchBench bench;

		bench.queueInputs(3);
		bench.side->timeSync(10, 0);
		bench.side->timeSync(11, 1);
		bench.side->timeSync(12, 2);
		// With frames 0 to 2 queued, 3 is the highest meaningful expecting. 4 would acknowledge a
		// frame never queued, so both queues must stay whole.
		bench.deliver(gameFrame(bench.side->gameId(), 0, 4, 0));
		bench.deliver(timeSyncPacket(0, 4, {}));
		EXPECT_EQ(bench.side->sendQueueSize(), 3U);
		EXPECT_EQ(bench.side->timeSyncQueue().size(), 3U);
		bench.deliver(gameFrame(bench.side->gameId(), 0, 3, 0));
		bench.deliver(timeSyncPacket(0, 3, {}));
		EXPECT_EQ(bench.side->sendQueueSize(), 0U);
		EXPECT_TRUE(bench.side->timeSyncQueue().empty());
	}

	TEST(Connection, SendsOnlyTheOldestEntriesThatFitOneDatagram)
	{
		MatchBench bench;

		bench.queueInputs(2000);
		// Each sample is its negated frame, so a value read at an offset tells which frame it
		// belongs to.
		for (unsigned frame = 0; frame < 300; frame++)
			bench.side->timeSync(-static_cast<long long>(frame), frame);

		auto sent = bench.resend();

		ASSERT_EQ(sent.size(), 2U);
		// The inputs take 17 + 2 * 1015 = 2047 bytes, and one more would make 2049. The samples
		// take 13 + 8 * 254 = 2045, and one more would make 2053.
		EXPECT_EQ(sent[0].size(), 2047U);
		EXPECT_EQ(u32At(sent[0], 5), 0U);
		EXPECT_EQ(u32At(sent[0], 13), 1015U);
		EXPECT_EQ(sent[1].size(), 2045U);
		EXPECT_EQ(u32At(sent[1], 9), 254U);
		EXPECT_EQ(static_cast<long long>(u64At(sent[1], 13 + 8 * 253)), -253);

		// Once the first part is acknowledged, the rest follows.
		bench.deliver(gameFrame(bench.side->gameId(), 0, 1015, 0));
		bench.deliver(timeSyncPacket(0, 254, {}));
		sent = bench.resend();
		// What remains is 2000 - 1015 = 985 inputs and 300 - 254 = 46 samples.
		ASSERT_EQ(sent.size(), 2U);
		EXPECT_EQ(u32At(sent[0], 5), 1015U);
		EXPECT_EQ(u32At(sent[0], 13), 985U);
		EXPECT_EQ(sent[0].size(), 17U + 2 * 985);
		EXPECT_EQ(u32At(sent[1], 1), 254U);
		EXPECT_EQ(u32At(sent[1], 9), 46U);
	}

	TEST(Connection, KeepsTheTimeSyncQueueConsecutive)
	{
		MatchBench bench;
		using Queue = std::vector<std::pair<unsigned, long long>>;

		bench.side->timeSync(-5, 0);
		bench.side->timeSync(7, 3);
		EXPECT_EQ(bench.side->timeSyncQueue(), (Queue{{0, -5}, {1, 0}, {2, 0}, {3, 7}})) << "a gap is filled with zero samples";
		bench.side->timeSync(9, 2);
		bench.side->timeSync(9, 3);
		EXPECT_EQ(bench.side->timeSyncQueue().size(), 4U) << "frames already queued are dropped";
		// Expecting 4 empties the queue, but the connection must still know that 4 comes next:
		// frame 1 is refused, and frame 4 is queued without zero samples before it.
		bench.deliver(timeSyncPacket(0, 4, {}));
		ASSERT_TRUE(bench.side->timeSyncQueue().empty());
		bench.side->timeSync(1, 1);
		EXPECT_TRUE(bench.side->timeSyncQueue().empty()) << "an acknowledged frame is dropped";
		bench.side->timeSync(2, 4);
		EXPECT_EQ(bench.side->timeSyncQueue(), (Queue{{4, 2}}));

		// The peer reads entries by position: what it receives is exactly the samples of their frames.
		bench.side->timeSync(6, 6);

		auto sent = bench.resend();

		ASSERT_EQ(sent.size(), 1U);
		EXPECT_EQ(u32At(sent[0], 1), 4U);
		EXPECT_EQ(u32At(sent[0], 9), 3U);
		EXPECT_EQ(static_cast<long long>(u64At(sent[0], 13)), 2);
		EXPECT_EQ(static_cast<long long>(u64At(sent[0], 21)), 0);
		EXPECT_EQ(static_cast<long long>(u64At(sent[0], 29)), 6);
	}

	TEST(Connection, AcceptsTimeSyncEntriesInFrameOrderOnly)
	{
		MatchBench bench;
		using Samples = std::vector<std::pair<unsigned, long long>>;

		// Starts at frame 1 while 0 is expected, so neither entry may be taken.
		bench.deliver(timeSyncPacket(1, 0, {5, 6}));
		EXPECT_TRUE(bench.samples.empty());
		bench.deliver(timeSyncPacket(0, 0, {-40, 3, -2}));
		// Frame 2 is a repeat and is skipped; frame 3 is new, which moves the expected frame to 4.
		bench.deliver(timeSyncPacket(2, 0, {-2, 8}));
		EXPECT_EQ(bench.samples, (Samples{{0, -40}, {1, 3}, {2, -2}, {3, 8}}));
		EXPECT_EQ(bench.side->expectedDiffFrame(), 4U);
	}

	TEST(Connection, ComparesChecksumsOfTheOpponentOncePerFrame)
	{
		MatchBench bench;

		bench.side->reportChecksum(258, 60);

		auto sent = bench.peer.take();

		ASSERT_EQ(sent.size(), 1U);
		// The frame precedes the checksum on the wire, both little-endian: 60 is 3C 00 00 00, 258
		// is 02 01 00 00.
		EXPECT_EQ(sent[0], (Bytes{0x0D, 0x3C, 0, 0, 0, 0x02, 0x01, 0, 0}));
		EXPECT_EQ(bench.side->checksums().at(60), 258U);

		bench.deliver(bytesOf(PacketSyncTest{258, 60}));
		bench.deliver(bytesOf(PacketSyncTest{5, 120}));
		EXPECT_TRUE(bench.peer.take().empty()) << "a match, and a frame without a checksum here, are quiet";
		EXPECT_TRUE(bench.desyncs.empty());

		bench.deliver(bytesOf(PacketSyncTest{999, 60}));
		sent = bench.peer.take();
		ASSERT_EQ(sent.size(), 1U);
		// The sender's own checksum comes first, then the one it received. In a report from the
		// peer the two are therefore swapped, and the callback must turn them back into ours and
		// theirs.
		EXPECT_EQ(sent[0], bytesOf(PacketDesyncDetected{258, 999, 60}));
		EXPECT_EQ(bench.desyncs, (std::vector<std::vector<unsigned>>{{60, 258, 999}}));

		// The peer's own report of the same frame, and a repeat, call nobody again.
		bench.deliver(bytesOf(PacketDesyncDetected{999, 258, 60}));
		bench.deliver(bytesOf(PacketSyncTest{999, 60}));
		EXPECT_EQ(bench.desyncs.size(), 1U);

		// A report for a frame this side has no checksum of is ignored; a frame with one is reported.
		bench.deliver(bytesOf(PacketDesyncDetected{1, 2, 180}));
		EXPECT_EQ(bench.desyncs.size(), 1U);
		bench.side->reportChecksum(7, 240);
		bench.deliver(bytesOf(PacketDesyncDetected{8, 7, 240}));
		EXPECT_EQ(bench.desyncs.back(), (std::vector<unsigned>{240, 7, 8}));

		// A new game forgets the checksums and the frames reported.
		bench.side->nextGame();
		// Frame 60 was already reported in the previous game, so a third callback proves that
		// nextGame() cleared that record.
		bench.side->reportChecksum(258, 60);
		bench.deliver(bytesOf(PacketSyncTest{999, 60}));
		EXPECT_EQ(bench.desyncs.size(), 3U);
	}

	TEST(Connection, KnowsTheNewestFrameTheOpponentCheckedInTheMatch)
	{
		MatchBench bench;
		struct Step { unsigned menu, frame, expected; };

		// Only reports that come while this side is in or entering the match count: a late one of the
		// match just left would speak for the next.
		for (auto step : std::vector<Step>{{2, 60, 60}, {2, 121, 121}, {2, 120, 121}, {4, 180, 180}, {3, 600, 180}, {1, 600, 180}}) {
			// The steps share one bench, so the value carries over: 120 does not lower 121, 180
			// under menu 4 raises it, and 600 is ignored under menus 3 and 1.
			bench.side->setMenus(step.menu, 2);
			bench.deliver(bytesOf(PacketSyncTest{1, step.frame}));
			EXPECT_EQ(bench.side->getPeerCheckedFrame(), step.expected) << "menu " << step.menu << ", frame " << step.frame;
		}
		bench.side->nextGame();
		EXPECT_EQ(bench.side->getPeerCheckedFrame(), 0U);
	}
}
