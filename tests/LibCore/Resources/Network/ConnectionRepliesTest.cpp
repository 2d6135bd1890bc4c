/*
 * Checks, row by row, what a host or a client answers to one datagram from a peer in a given
 * state. Each row builds a new Bench, puts the peer straight into its state, sends the datagram,
 * runs one base update and compares the replies in order. No row depends on another, so rows can
 * be added or moved freely. An empty reply list is a check too: the packet must be taken, or
 * ignored, without an answer.
 */
#include <gtest/gtest.h>
#include "LibCore/Resources/Network/NetTestTools.hpp"

using namespace NetTest;
using namespace Emberlattice;

namespace
{
	// Chooses which connection class ReplyTable::run is built with.
	enum class Side { Host, Client };

	struct ReplyCase {
		// Also becomes the name of the generated test, so it has to be unique in the table and use
		// only letters and digits.
		const char *name;
		Side side;
		/// State of the sending peer: 0 new, 1 the opponent, 3 the host being joined.
		int peerState;
		unsigned char opcode;
		// Used with opcode only when datagram is empty. Rows that give their own bytes repeat both
		// values just to be readable.
		std::size_t length;
		/// Replies expected, in order.
		std::vector<Reply> replies;
		/// The datagram when it is not opcode + zero bytes.
		Bytes datagram = {};
	};

	// GoogleTest finds this by its name and argument type, and prints the row's name in a failure
	// instead of the raw bytes of the struct.
	void PrintTo(const ReplyCase &c, std::ostream *os)
	{
		*os << c.name;
	}

	// A HELLO of a chosen version. The length changes only the size, so a wrong length can be
	// tested with contents that are otherwise right.
	Bytes hello(const char *version, std::size_t length = 13)
	{
		auto bytes = bytesOf(PacketHello{version, 0x7F000001, 10800});

		// Cuts the packet or pads it with a zero byte: 12 drops the last byte of the 13, and 14
		// adds one.
		bytes.resize(length);
		return bytes;
	}

	// A full 66-byte request with the matching version, so only the spectator flag decides the
	// answer.
	Bytes initRequest(bool spectator)
	{
		return bytesOf(PacketInitRequest{"joiner", "alpha 0.4.1", spectator});
	}

	class ReplyTable : public testing::TestWithParam<ReplyCase> {
	protected:
		// The test body picks the side at run time but Bench needs it as a type, so there is one
		// instance for each side.
		template<typename S>
		std::vector<Reply> run(const ReplyCase &c)
		{
			Bench<S> bench;
			// An empty datagram stands for "not given", so a row cannot send a datagram of zero
			// bytes.
			auto datagram = c.datagram.empty() ? blank(c.opcode, c.length) : c.datagram;

			// Sets the state directly, without a handshake whose own replies would mix with the
			// row's.
			bench.side->addPeer(PEER, PEER_PORT, c.peerState);
			bench.peer.send(datagram, SELF, SELF_PORT);
			// The base update alone: the sides' own updates add their per-frame HELLO and MENU_SWITCH.
			bench.side->Connection::update();
			return bench.peer.replies();
		}
	};

	TEST_P(ReplyTable, AnswersEachPacketAsItsSideAndPeerStateRequire)
	{
		auto &c = GetParam();
		// Both branches return the same type, so one comparison serves hosts and clients.
		auto replies = c.side == Side::Host ? this->run<ServerConnection>(c) : this->run<ClientConnection>(c);

		EXPECT_EQ(replies, c.replies);
	}

	// Short names that keep each row of the table on one line.
	constexpr auto H = Side::Host;
	constexpr auto C = Side::Client;

	// An expected error lists its code, the refused opcode and the length received. In these rows
	// 0 answers packets the client does not implement, 1 an opcode that does not fit the side or
	// state, 2 an unknown opcode, 3 a wrong length, 4 another version and 5 a spectator who comes
	// too early. Packets with a count must match it exactly: an all-zero GAME_FRAME is accepted at
	// 17 bytes, lacks part of its header at 16, and at 18 has a byte that its count of zero does
	// not cover.
	INSTANTIATE_TEST_SUITE_P(Connection, ReplyTable, testing::Values(
		// Base handling, on both sides.
		ReplyCase{"HelloShort", H, 0, OPCODE_HELLO, 12, {error(3, 0, 12)}, hello("alpha 0.4.1", 12)},
		ReplyCase{"HelloLong", H, 0, OPCODE_HELLO, 14, {error(3, 0, 14)}, hello("alpha 0.4.1", 14)},
		ReplyCase{"HelloOtherVersion", H, 0, OPCODE_HELLO, 13, {error(4, 0, 13)}, hello("alpha 0.4.0")},
		ReplyCase{"HelloMatching", H, 0, OPCODE_HELLO, 13, {only(OPCODE_OLLEH)}, hello("alpha 0.4.1")},
		ReplyCase{"HelloOnClient", C, 3, OPCODE_HELLO, 13, {only(OPCODE_OLLEH)}, hello("alpha 0.4.1")},
		ReplyCase{"PingAnswered", H, 0, OPCODE_PING, 5, {only(OPCODE_PONG)}},
		ReplyCase{"PingShort", C, 3, OPCODE_PING, 4, {error(3, 4, 4)}},
		ReplyCase{"PongAnyLength", H, 0, OPCODE_PONG, 9, {}},
		ReplyCase{"InvalidOpcode", H, 0, 200, 3, {error(2, 200, 3)}},
		ReplyCase{"InvalidOpcode20", C, 1, 20, 1, {error(2, 20, 1)}},
		ReplyCase{"GameFrameFromStranger", H, 0, OPCODE_GAME_FRAME, 19, {error(1, 7, 19)}},
		ReplyCase{"GameFrameCountMismatch", H, 1, OPCODE_GAME_FRAME, 18, {error(3, 7, 18)}},
		ReplyCase{"GameFrameNoHeader", C, 1, OPCODE_GAME_FRAME, 16, {error(3, 7, 16)}},
		ReplyCase{"GameFrameEmptyAccepted", H, 1, OPCODE_GAME_FRAME, 17, {}},
		ReplyCase{"TimeSyncFromStranger", H, 0, OPCODE_TIME_SYNC, 21, {error(1, 19, 21)}},
		ReplyCase{"TimeSyncNoHeader", H, 1, OPCODE_TIME_SYNC, 12, {error(3, 19, 12)}},
		ReplyCase{"TimeSyncCountMismatch", C, 1, OPCODE_TIME_SYNC, 14, {error(3, 19, 14)}},
		ReplyCase{"TimeSyncEmptyAccepted", C, 1, OPCODE_TIME_SYNC, 13, {}},
		ReplyCase{"ErrorShort", C, 1, OPCODE_ERROR, 13, {error(3, 10, 13)}},
		ReplyCase{"ErrorShortOnHost", H, 1, OPCODE_ERROR, 6, {error(3, 10, 6)}},
		ReplyCase{"ErrorNotAnswered", H, 0, OPCODE_ERROR, 14, {}},
		ReplyCase{"SyncTestLong", H, 1, OPCODE_SYNC_TEST, 10, {error(3, 13, 10)}},
		ReplyCase{"SyncTestFromStranger", H, 0, OPCODE_SYNC_TEST, 9, {error(1, 13, 9)}},
		ReplyCase{"SyncTestUnknownFrame", C, 1, OPCODE_SYNC_TEST, 9, {}},
		ReplyCase{"DesyncShort", H, 1, OPCODE_DESYNC_DETECTED, 12, {error(3, 18, 12)}},
		ReplyCase{"DesyncFromStranger", C, 0, OPCODE_DESYNC_DETECTED, 13, {error(1, 18, 13)}},
		ReplyCase{"DesyncUnknownFrame", H, 1, OPCODE_DESYNC_DETECTED, 13, {}},
		ReplyCase{"QuitLongFromStranger", H, 0, OPCODE_QUIT, 2, {error(3, 16, 2)}},
		ReplyCase{"QuitFromStranger", C, 0, OPCODE_QUIT, 1, {}},
		// The host's replacements.
		ReplyCase{"HostOlleh", H, 0, OPCODE_OLLEH, 1, {error(1, 1, 1)}},
		ReplyCase{"HostRedirect", H, 1, OPCODE_REDIRECT, 9, {error(1, 2, 9)}},
		ReplyCase{"HostPunch", H, 0, OPCODE_PUNCH, 4, {error(1, 3, 4)}},
		ReplyCase{"HostInitRequestShort", H, 0, OPCODE_INIT_REQUEST, 65, {error(3, 8, 65)}},
		ReplyCase{"HostInitRequestPlayer", H, 0, OPCODE_INIT_REQUEST, 66, {only(OPCODE_INIT_SUCCESS)}, initRequest(false)},
		ReplyCase{"HostInitRequestSpectatorEarly", H, 0, OPCODE_INIT_REQUEST, 66, {error(5, 8, 66)}, initRequest(true)},
		ReplyCase{"HostInitSuccess", H, 1, OPCODE_INIT_SUCCESS, 65, {error(1, 9, 65)}},
		ReplyCase{"HostDelayUpdate", H, 1, OPCODE_DELAY_UPDATE, 9, {error(1, 11, 9)}},
		ReplyCase{"HostMenuSwitchFromStranger", H, 0, OPCODE_MENU_SWITCH, 9, {error(1, 12, 9)}},
		ReplyCase{"HostMenuSwitchShort", H, 1, OPCODE_MENU_SWITCH, 8, {error(3, 12, 8)}},
		ReplyCase{"HostMenuSwitchAgreeing", H, 1, OPCODE_MENU_SWITCH, 9, {}},
		ReplyCase{"HostState", H, 1, OPCODE_STATE, 5, {error(1, 14, 5)}},
		ReplyCase{"HostReplay", H, 0, OPCODE_REPLAY, 5, {error(1, 15, 5)}},
		ReplyCase{"HostGameStart", H, 1, OPCODE_GAME_START, 29, {error(1, 6, 29)}},
		ReplyCase{"HostGameQuitFromStranger", H, 0, OPCODE_GAME_QUIT, 1, {error(1, 17, 1)}},
		ReplyCase{"HostGameQuitOutsideMatch", H, 1, OPCODE_GAME_QUIT, 1, {}},
		// The client's replacements.
		ReplyCase{"ClientOllehFromStranger", C, 0, OPCODE_OLLEH, 1, {error(1, 1, 1)}},
		ReplyCase{"ClientOllehLong", C, 3, OPCODE_OLLEH, 2, {error(3, 1, 2)}},
		ReplyCase{"ClientOlleh", C, 3, OPCODE_OLLEH, 1, {only(OPCODE_INIT_REQUEST)}},
		ReplyCase{"ClientRedirect", C, 3, OPCODE_REDIRECT, 9, {error(0, 2, 9)}},
		ReplyCase{"ClientPunch", C, 1, OPCODE_PUNCH, 9, {error(0, 3, 9)}},
		ReplyCase{"ClientInitRequest", C, 1, OPCODE_INIT_REQUEST, 66, {error(0, 8, 66)}},
		ReplyCase{"ClientInitSuccessFromStranger", C, 0, OPCODE_INIT_SUCCESS, 65, {error(1, 9, 65)}},
		ReplyCase{"ClientInitSuccessShort", C, 3, OPCODE_INIT_SUCCESS, 64, {error(3, 9, 64)}},
		ReplyCase{"ClientInitSuccess", C, 3, OPCODE_INIT_SUCCESS, 65, {only(OPCODE_MENU_SWITCH)}},
		ReplyCase{"ClientDelayFromStranger", C, 0, OPCODE_DELAY_UPDATE, 9, {error(1, 11, 9)}},
		ReplyCase{"ClientDelayShort", C, 1, OPCODE_DELAY_UPDATE, 8, {error(3, 11, 8)}},
		ReplyCase{"ClientDelay", C, 1, OPCODE_DELAY_UPDATE, 9, {}},
		ReplyCase{"ClientMenuSwitchFromHostBeingJoined", C, 3, OPCODE_MENU_SWITCH, 9, {error(1, 12, 9)}},
		ReplyCase{"ClientMenuSwitchLong", C, 1, OPCODE_MENU_SWITCH, 10, {error(3, 12, 10)}},
		ReplyCase{"ClientState", C, 1, OPCODE_STATE, 5, {error(0, 14, 5)}},
		ReplyCase{"ClientReplay", C, 1, OPCODE_REPLAY, 5, {error(1, 15, 5)}},
		ReplyCase{"ClientGameStartFromStranger", C, 0, OPCODE_GAME_START, 29, {error(1, 6, 29)}},
		ReplyCase{"ClientGameStartShort", C, 1, OPCODE_GAME_START, 28, {error(3, 6, 28)}},
		ReplyCase{"ClientGameQuit", C, 1, OPCODE_GAME_QUIT, 1, {error(1, 17, 1)}}
	), [](const testing::TestParamInfo<ReplyCase> &info) { return std::string(info.param.name); });
}
