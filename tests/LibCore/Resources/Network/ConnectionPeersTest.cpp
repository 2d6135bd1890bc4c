/*
 * Drives host and client connections by hand and checks which peers they keep, when they drop
 * them, what they answer and how they end. Most tests build a Bench, which joins the side under
 * test to a scripted peer on an in-memory network, with a clock the test moves, so a ten-second
 * timeout takes no real time. A datagram that a peer sends waits until the side's next update,
 * while deliver sends and updates in one go. Reading the answers with take or replies also removes
 * them, so each check sees just what came since the last one. The hosting test and the
 * UdpDatagramSocket test use real loopback sockets instead.
 */
#include <chrono>
#include <functional>
#include <thread>
#include <gtest/gtest.h>
#include <SFML/Network/UdpSocket.hpp>
#include "LibCore/ContextFixture.hpp"
#include "LibCore/Resources/Network/NetTestTools.hpp"
#include "LibCore/Resources/Network/UdpDatagramSocket.hpp"

using namespace NetTest;
using namespace Emberlattice;

namespace
{
	// Differs from the bench peer's address. Tests that need many strangers keep this address and
	// vary the port, since address and port together tell peers apart.
	const sf::IpAddress STRANGER{10, 0, 0, 9};

	// A PONG is taken at any length and never answered, so it makes or refreshes a peer without
	// adding a reply to those being checked.
	Bytes pong()
	{
		return blank(OPCODE_PONG, 5);
	}

	// The time limit runs from the peer's last datagram, not its first, and is reached at exactly
	// ten seconds. Losing a peer that is not the opponent leaves the host running.
	TEST(Connection, DropsAPeerTenSecondsAfterItsLastDatagram)
	{
		Bench<ServerConnection> bench;
		std::vector<unsigned short> dropped;

		bench.side->onDisconnect = [&dropped](Connection::Remote &peer) { dropped.push_back(peer.port); };
		// A host refuses an OLLEH with an error, yet the sender is still listed, in state 0.
		bench.deliver(blank(OPCODE_OLLEH, 1));
		ASSERT_EQ(bench.side->remotes().size(), 1U) << "a refused packet's sender is a peer too";
		EXPECT_EQ(bench.side->remotes().front().state, 0);
		// Takes the error reply away, so that the QUIT is all that remains to be compared further
		// down.
		bench.peer.take();

		bench.clock.advance(sf::seconds(9));
		bench.deliver(pong());
		// Now 18.9 seconds after the first datagram but 9.9 after the PONG, so the peer survives
		// only if the PONG restarted its clock.
		bench.clock.advance(sf::seconds(9.9f));
		bench.side->update();
		EXPECT_EQ(bench.side->remotes().size(), 1U) << "every datagram restarts the peer's clock";
		// 9.9 + 0.1 makes ten seconds of silence, which is already enough to be dropped.
		bench.clock.advance(sf::seconds(0.1f));
		bench.side->update();
		EXPECT_TRUE(bench.side->remotes().empty());
		EXPECT_EQ(dropped, std::vector<unsigned short>{PEER_PORT});
		EXPECT_EQ(bench.peer.replies(), std::vector<Reply>{only(OPCODE_QUIT)}) << "a dropped open peer gets a QUIT";
		EXPECT_FALSE(bench.side->isTerminated());
	}

	// When the silent peer is the opponent, the whole connection ends: the scene goes back to the
	// title screen with a message, and onDisconnect is not called.
	TEST(Connection, ASilentOpponentEndsTheConnection)
	{
		Bench<ClientConnection> bench;
		bool disconnected = false;

		bench.side->onDisconnect = [&disconnected](Connection::Remote &) { disconnected = true; };
		// State 1 makes this peer the opponent at once, with no handshake to play through.
		bench.side->addPeer(PEER, PEER_PORT, 1);
		bench.clock.advance(sf::seconds(10));
		bench.side->update();
		EXPECT_TRUE(bench.side->isTerminated());
		EXPECT_FALSE(disconnected);
		// An ASSERT, because the next line reads the first switch and must not run on an empty
		// list.
		ASSERT_EQ(bench.side->switchNames(), std::vector<std::string>{"title_screen"});
		EXPECT_EQ(bench.side->switches[0].as<Connection::TitleScreenArguments>()->message, "Connection lost.");
		// Ending the connection sends a QUIT twice, whereas a single peer dropped for silence gets
		// one.
		EXPECT_EQ(bench.peer.replies(), (std::vector<Reply>{only(OPCODE_QUIT), only(OPCODE_QUIT)}));
		EXPECT_EQ(bench.side->opponent(), nullptr);
	}

	// Three datagrams are handled in one update. The QUIT in the middle ends the connection and
	// clears the peers, and the one after it starts a new peer list.
	TEST(Connection, QuitOfTheOpponentEndsTheConnectionAndLaterDatagramsFindANewPeer)
	{
		Bench<ServerConnection> bench;
		MemoryPeer other{bench.network, STRANGER, 7000};

		bench.side->addPeer(PEER, PEER_PORT, 1);
		// Sent first, so that the stranger is already a peer when the opponent's QUIT is handled
		// and is told about the end as well.
		other.send(pong(), SELF, SELF_PORT);
		bench.peer.send(blank(OPCODE_QUIT, 1), SELF, SELF_PORT);
		// The sender was the opponent a moment ago, but its QUIT cleared the list. It now counts
		// as a new peer in state 0, so its 19-byte frame is refused with error 1.
		bench.peer.send(gameFrame(0, 0, 0, 1), SELF, SELF_PORT);
		bench.side->update();

		EXPECT_TRUE(bench.side->isTerminated());
		ASSERT_EQ(bench.side->switchNames(), std::vector<std::string>{"title_screen"});
		EXPECT_EQ(bench.side->switches[0].as<Connection::TitleScreenArguments>()->message, "Your opponent left.");
		EXPECT_EQ(other.replies(), (std::vector<Reply>{only(OPCODE_QUIT), only(OPCODE_QUIT)})) << "every open peer hears two QUITs";
		// The datagram after the QUIT was still handled in that update, from a new peer.
		EXPECT_EQ(bench.peer.replies(), (std::vector<Reply>{only(OPCODE_QUIT), only(OPCODE_QUIT), error(1, OPCODE_GAME_FRAME, 19)}));
		ASSERT_EQ(bench.side->remotes().size(), 1U);
		EXPECT_EQ(bench.side->remotes().front().state, 0);
	}

	// A QUIT of two bytes is answered with the wrong-length error, but it still closes the peer.
	// Unlike a peer dropped for silence, a closed one gets no QUIT back.
	TEST(Connection, AClosedPeerIsDroppedInTheSameUpdateWithoutAQuit)
	{
		Bench<ServerConnection> bench;
		int dropped = 0;

		// The callback sees the peer already closed, in state -1.
		bench.side->onDisconnect = [&dropped](Connection::Remote &peer) { dropped++; EXPECT_EQ(peer.state, -1); };
		bench.deliver(blank(OPCODE_QUIT, 2));
		EXPECT_EQ(bench.peer.replies(), std::vector<Reply>{error(3, OPCODE_QUIT, 2)});
		EXPECT_TRUE(bench.side->remotes().empty());
		EXPECT_EQ(dropped, 1);
	}

	// With nobody in the peer list there is no address for a QUIT, but the connection must still
	// count as terminated.
	TEST(Connection, TerminateWithoutPeersSendsNothing)
	{
		auto network = std::make_shared<MemoryNetwork>();
		ServerConnection host{"host", network->socket(SELF)};

		network->record(true);
		host.terminate();
		EXPECT_TRUE(network->takeRecord().empty());
		EXPECT_TRUE(host.isTerminated());
	}

	// Fifteen strangers and the opponent fill the list. The sixteenth stranger, 7015, then pushes
	// out the state 0 peer that has been silent longest, and that peer gets a QUIT.
	TEST(Connection, AtMostSixteenPeersAndTheOpponentKeepsItsPlace)
	{
		Bench<ServerConnection> bench;
		std::vector<std::unique_ptr<MemoryPeer>> strangers;
		std::vector<unsigned short> dropped;

		bench.side->onDisconnect = [&dropped](Connection::Remote &peer) { dropped.push_back(peer.port); };
		bench.side->addPeer(PEER, PEER_PORT, 1);
		for (unsigned short i = 0; i < 16; i++) {
			// The steps give each stranger its own last-heard time: 7000 at 0.5 seconds, 7001 at
			// 1.0, up to 7015 at 8.0. The total stays below ten seconds, so no peer is dropped for
			// silence and every drop comes from the lack of room.
			bench.clock.advance(sf::seconds(0.5f));
			strangers.push_back(std::make_unique<MemoryPeer>(bench.network, STRANGER, 7000 + i));
			strangers.back()->send(pong(), SELF, SELF_PORT);
			bench.side->update();
		}
		// The opponent was the longest silent, but only newcomers make room: 7000 first, then 7001.
		EXPECT_EQ(dropped, std::vector<unsigned short>{7000});
		EXPECT_EQ(bench.side->remotes().size(), Connection::MAX_PEERS);
		EXPECT_EQ(bench.side->opponent()->port, PEER_PORT);
		EXPECT_EQ(strangers[0]->replies(), std::vector<Reply>{only(OPCODE_QUIT)});

		// Moves 7001 from 1.0 to 8.0 seconds. That leaves 7002, last heard at 1.5, as the longest
		// silent when port 8000 arrives.
		strangers[1]->send(pong(), SELF, SELF_PORT);
		bench.side->update();
		strangers.push_back(std::make_unique<MemoryPeer>(bench.network, STRANGER, 8000));
		strangers.back()->send(pong(), SELF, SELF_PORT);
		bench.side->update();
		EXPECT_EQ(dropped, (std::vector<unsigned short>{7000, 7002})) << "a peer heard from again is no longer the longest silent";
	}

	// Peers in state 3 do not make room for a newcomer. With the list full of them, the PING gets
	// no PONG, no error and no place in the list.
	TEST(Connection, ANewcomerFindsNoRoomAmongPlayers)
	{
		Bench<ServerConnection> bench;

		for (unsigned short i = 0; i < Connection::MAX_PEERS; i++)
			bench.side->addPeer(STRANGER, 7000 + i, 3);
		bench.deliver(blank(OPCODE_PING, 5));
		EXPECT_TRUE(bench.peer.take().empty());
		EXPECT_EQ(bench.side->remotes().size(), Connection::MAX_PEERS);
	}

	// Each refused OLLEH asks for one error, so thirty of them exceed the budget of a second.
	// Whatever is over the budget is handled without an answer.
	TEST(Connection, AnswersAtMostTwentyErrorsPerPeerAndSecond)
	{
		Bench<ServerConnection> bench;

		for (int i = 0; i < 30; i++)
			bench.peer.send(blank(OPCODE_OLLEH, 1), SELF, SELF_PORT);
		bench.side->update();
		EXPECT_EQ(bench.peer.take().size(), Connection::MAX_ERRORS_PER_SECOND);

		// The clock has not moved since the flood, so this peer arrives within the same second.
		MemoryPeer other{bench.network, STRANGER, 7000};

		other.send(blank(OPCODE_OLLEH, 1), SELF, SELF_PORT);
		// The stranger's datagram and this one are handled in the same update: the stranger gets
		// its error, while the flooding peer's budget is still used up.
		bench.deliver(blank(OPCODE_OLLEH, 1));
		EXPECT_EQ(other.take().size(), 1U) << "the budget is per peer";
		EXPECT_TRUE(bench.peer.take().empty());

		// One second later the budget is whole again, so a second flood gets as many errors as the
		// first.
		bench.clock.advance(sf::seconds(1));
		for (int i = 0; i < 30; i++)
			bench.peer.send(blank(OPCODE_OLLEH, 1), SELF, SELF_PORT);
		bench.side->update();
		EXPECT_EQ(bench.peer.take().size(), Connection::MAX_ERRORS_PER_SECOND);
	}

	// Each row floods the host from one peer, sends a single datagram from another, and counts the
	// log lines that name each of them. Lines over the budget are summed up in one closing line.
	TEST(Connection, LogsAtMostTwentyLinesAPeerCausesPerSecondThenHowManyWereLeftOut)
	{
		struct Row {
			const char *what;
			Bytes datagram;
			/// The lines each datagram asks for: received, then answered or shown as an error (twice).
			unsigned linesEach;
			// The first byte of the expected answers, or -1 where the packet must not be answered
			// at all.
			int answer;
			// The level of the closing line, which differs by row: error for ERROR packets, debug
			// for PINGs.
			std::string countLevel;
		};
		const std::vector<Row> rows = {
			{"ERROR packets", bytesOf(PacketError{ERROR_NOT_IMPLEMENTED, OPCODE_PING, 5}), 3, -1, "[ERROR]"},
			{"PINGs, every one answered", bytesOf(PacketPing{9}), 2, OPCODE_PONG, "[DBUG]"},
		};
		// More than one update handles, so the flood is spread over two.
		constexpr unsigned FLOOD = 500;

		for (auto &row : rows) {
			SCOPED_TRACE(row.what);

			// A new context for each row gives it a log of its own, so lines from the row before
			// are not counted.
			TestUtils::Context context;
			Bench<ServerConnection> bench;
			MemoryPeer other{bench.network, STRANGER, 7000};

			bench.side->onError = [](Connection::Remote &remote, const PacketError &) {
				// The line names the peer, so about() finds it. Written once for each packet, it
				// would push the flooder far past its budget.
				game->logger.error("shown " + remote.ip.toString() + ":" + std::to_string(remote.port));
			};
			for (unsigned i = 0; i < FLOOD; i++)
				bench.peer.send(row.datagram, SELF, SELF_PORT);
			other.send(row.datagram, SELF, SELF_PORT);
			// 500 datagrams from the flooder and one from the other peer make 501. This update
			// handles 256 and the next one the remaining 245.
			bench.side->update();
			bench.side->update();

			auto answered = bench.peer.take();

			if (row.answer >= 0) {
				// The budget holds back log lines only: each of the 500 PINGs still gets its PONG.
				EXPECT_EQ(std::count_if(answered.begin(), answered.end(), [&row](const Bytes &bytes) { return bytes[0] == row.answer; }), FLOOD);
			} else {
				EXPECT_TRUE(answered.empty());
			}
			// The count comes once the second is over, with no datagram needed.
			bench.clock.advance(sf::seconds(1));
			bench.side->update();

			auto lines = context.finish();
			// Picks the lines that contain a peer's address and port, whoever wrote them.
			auto about = [&lines](const std::string &peer) {
				std::vector<std::string> found;

				for (auto &line : lines)
					if (line.find(peer) != std::string::npos)
						found.push_back(line);
				return found;
			};
			auto flooder = about("10.0.0.2:5000");

			// The budgeted lines plus the one with the count.
			ASSERT_EQ(flooder.size(), Connection::MAX_LOG_LINES_PER_SECOND + 1);
			// With a budget of twenty, 500 ERROR packets at three lines each leave 1500 - 20 =
			// 1480 lines out, and 500 PINGs at two lines each leave 1000 - 20 = 980.
			EXPECT_NE(flooder.back().find(row.countLevel + ": [<10.0.0.2:5000] " +
				std::to_string(FLOOD * row.linesEach - Connection::MAX_LOG_LINES_PER_SECOND) + " more lines left out"), std::string::npos) << flooder.back();
			EXPECT_EQ(about("10.0.0.9:7000").size(), row.linesEach) << "the budget is per peer";
		}
	}

	// The rest of a flood is not lost but waits in the socket: 300 PINGs are answered as 256 in
	// the first update and 44 in the second.
	TEST(Connection, HandlesAtMost256DatagramsPerUpdateAndIgnoresEmptyOnes)
	{
		Bench<ServerConnection> bench;

		for (int i = 0; i < 300; i++)
			bench.peer.send(blank(OPCODE_PING, 5), SELF, SELF_PORT);
		bench.side->update();
		EXPECT_EQ(bench.peer.take().size(), Connection::MAX_DATAGRAMS_PER_UPDATE);
		bench.side->update();
		EXPECT_EQ(bench.peer.take().size(), 300U - Connection::MAX_DATAGRAMS_PER_UPDATE);

		MemoryPeer other{bench.network, STRANGER, 7000};

		// The bench peer is already listed, so a count that stays at one shows that this sender
		// was not added.
		other.send({}, SELF, SELF_PORT);
		bench.side->update();
		EXPECT_TRUE(other.take().empty());
		EXPECT_EQ(bench.side->remotes().size(), 1U) << "an empty datagram makes no peer";
	}

	TEST(Connection, HostingOnABusyPortFailsAndPortZeroTakesAFreeOne)
	{
		TestUtils::Context context;
		sf::UdpSocket taken;

		// Stays bound for the whole test, so the first host cannot get this port on the same
		// address.
		ASSERT_EQ(taken.bind(sf::Socket::AnyPort, sf::IpAddress::LocalHost), sf::Socket::Done);
		{
			ServerConnection host{"host"};

			host.host(taken.getLocalPort(), sf::IpAddress::LocalHost);
			// A failed bind leaves the connection terminated, which is how a caller can tell.
			EXPECT_TRUE(host.isTerminated());
		}
		{
			ServerConnection host{"host"};

			host.host(0, sf::IpAddress::LocalHost);
			EXPECT_FALSE(host.isTerminated());
			// Reports the port the system chose, not the zero that was asked for.
			EXPECT_NE(host.getLocalPort(), 0);
			EXPECT_NE(host.getLocalPort(), taken.getLocalPort());
		}

		auto lines = context.finish();

		EXPECT_EQ(TestUtils::countLines(lines, "Failed to bind port."), 1);
		// The second host got another port, so this one match comes from the attempt that failed.
		EXPECT_EQ(TestUtils::countLines(lines, "Hosting on port " + std::to_string(taken.getLocalPort())), 1);
	}

	// Once connected, a client lists its host alone and drops everything that comes from another
	// address, even well-formed packets.
	TEST(ClientConnection, TakesDatagramsFromItsHostOnlyAndKnocksUntilAccepted)
	{
		auto network = std::make_shared<MemoryNetwork>();
		ClientProbe client{"client", network->socket(SELF)};
		MemoryPeer host{network, PEER, PEER_PORT};
		MemoryPeer stranger{network, STRANGER, 7000};

		client.connect(PEER, PEER_PORT);
		for (int frame = 0; frame < 3; frame++) {
			// This HELLO has the matching version and would get an OLLEH if it came from the host.
			// The INIT_SUCCESS after it would open character select.
			stranger.send(bytesOf(PacketHello{"alpha 0.4.1", 0, 0}), SELF, client.getLocalPort());
			stranger.send(bytesOf(PacketInitSuccess{"evil", "alpha 0.4.1"}), SELF, client.getLocalPort());
			client.update();
		}
		EXPECT_TRUE(stranger.take().empty()) << "no reply to a stranger";
		EXPECT_EQ(client.remotes().size(), 1U);

		auto knocks = host.take();

		ASSERT_EQ(knocks.size(), 3U) << "one HELLO per update";
		// The HELLO carries the version, then the address and port the client is knocking at.
		EXPECT_EQ(knocks[0], bytesOf(PacketHello{"alpha 0.4.1", PEER.toInteger(), PEER_PORT}));
		EXPECT_TRUE(client.switches.empty());
	}

	// The name field holds 31 characters and a terminator, so a name of 40 is cut and the request
	// keeps its 66 bytes.
	TEST(ClientConnection, CutsALongNameBeforeTheInitRequest)
	{
		Bench<ClientConnection> bench{std::string(40, 'x')};

		bench.side->addPeer(PEER, PEER_PORT, 3);
		bench.peer.send(blank(OPCODE_OLLEH, 1), SELF, SELF_PORT);
		// The base update alone, because the client's own update would add a HELLO and there would
		// be two datagrams.
		bench.side->Connection::update();

		auto sent = bench.peer.take();

		ASSERT_EQ(sent.size(), 1U);
		ASSERT_EQ(sent[0].size(), 66U);
		// The name begins at byte 2. It is read as a C string, so the check also needs the
		// terminator to be there.
		EXPECT_EQ(std::string(reinterpret_cast<const char *>(sent[0].data() + 2)), std::string(31, 'x'));
	}

	// Follows the host through a first player, the same player asking again, a second player, and
	// a spectator before and after spectators are turned off.
	TEST(ServerConnection, AcceptsOnePlayerAndAnswersSpectatorsWithoutTakingTheirNames)
	{
		Bench<ServerConnection> bench{"host"};
		MemoryPeer second{bench.network, STRANGER, 7000};
		MemoryPeer watcher{bench.network, STRANGER, 7001};
		std::vector<std::string> connections;

		bench.side->onConnection = [&connections](Connection::Remote &, PacketInitRequest &request) {
			connections.emplace_back(request.playerName);
		};
		bench.deliver(bytesOf(PacketInitRequest{"alice", "alpha 0.4.1", false}));
		EXPECT_EQ(bench.peer.replies(), std::vector<Reply>{only(OPCODE_INIT_SUCCESS)});
		ASSERT_EQ(bench.side->switchNames(), std::vector<std::string>{"server_char_select"});
		EXPECT_FALSE(bench.side->switches[0].as<Connection::CharSelectArguments>()->restore);
		// The scene's arguments hold a weak pointer, which must lead back to this very connection.
		EXPECT_EQ(bench.side->switches[0].as<Connection::CharSelectArguments>()->connection.lock(), bench.side);
		EXPECT_EQ(bench.side->currentMenu(), 3U);
		EXPECT_EQ(bench.side->getNames(), (std::pair<std::string, std::string>{"host", "alice"}));

		// The player's repeated request is answered again and changes nothing else.
		bench.peer.send(bytesOf(PacketInitRequest{"alice", "alpha 0.4.1", false}), SELF, SELF_PORT);
		bench.side->Connection::update();
		EXPECT_EQ(bench.peer.replies(), std::vector<Reply>{only(OPCODE_INIT_SUCCESS)});
		EXPECT_EQ(bench.side->switches.size(), 1U);
		EXPECT_EQ(connections.size(), 1U);

		second.send(bytesOf(PacketInitRequest{"bob", "alpha 0.4.1", false}), SELF, SELF_PORT);
		for (int i = 0; i < 2; i++)
			watcher.send(bytesOf(PacketInitRequest{"mallory", "alpha 0.4.1", true}), SELF, SELF_PORT);
		bench.side->Connection::update();
		// With an opponent in place, another player is refused with error 6, while a spectator's
		// request of the same size is accepted.
		EXPECT_EQ(second.replies(), std::vector<Reply>{error(6, OPCODE_INIT_REQUEST, 66)});
		EXPECT_EQ(watcher.replies(), (std::vector<Reply>{only(OPCODE_INIT_SUCCESS), only(OPCODE_INIT_SUCCESS)}));
		// A spectator's repeated request calls onConnection again, whereas the player's repeat did
		// not.
		EXPECT_EQ(connections, (std::vector<std::string>{"alice", "mallory", "mallory"}));
		EXPECT_EQ(bench.side->getNames().second, "alice") << "a spectator never renames the opponent";

		// Takes effect even for a watcher accepted earlier: its next request is refused with error
		// 7.
		bench.side->spectatorsEnabled = false;
		watcher.send(bytesOf(PacketInitRequest{"mallory", "alpha 0.4.1", true}), SELF, SELF_PORT);
		bench.side->Connection::update();
		EXPECT_EQ(watcher.replies(), std::vector<Reply>{error(7, OPCODE_INIT_REQUEST, 66)});
	}

	// A client that has not yet seen INIT_SUCCESS refuses the host's 9-byte MENU_SWITCH with error
	// 1. The host takes that as a sign to send INIT_SUCCESS again and does not pass the error on
	// to onError.
	TEST(ServerConnection, SaysHelloAgainWhenTheOpponentMissedIt)
	{
		Bench<ServerConnection> bench;
		MemoryPeer other{bench.network, STRANGER, 7000};
		std::vector<unsigned> errors;

		bench.side->onError = [&errors](Connection::Remote &, const PacketError &packet) { errors.push_back(unsigned{packet.code}); };
		bench.side->addPeer(PEER, PEER_PORT, 1);
		bench.deliver(bytesOf(PacketError{ERROR_UNEXPECTED_OPCODE, OPCODE_MENU_SWITCH, 9}));
		EXPECT_EQ(bench.peer.replies(), std::vector<Reply>{only(OPCODE_INIT_SUCCESS)});
		EXPECT_TRUE(errors.empty());

		// Here the sender is not the opponent, and in the next datagram the length is 10 instead
		// of 9. Neither fits the special case, so both reach onError and nothing is sent.
		other.send(bytesOf(PacketError{ERROR_UNEXPECTED_OPCODE, OPCODE_MENU_SWITCH, 9}), SELF, SELF_PORT);
		bench.deliver(bytesOf(PacketError{ERROR_UNEXPECTED_OPCODE, OPCODE_MENU_SWITCH, 10}));
		EXPECT_TRUE(other.take().empty());
		EXPECT_TRUE(bench.peer.take().empty());
		EXPECT_EQ(errors, (std::vector<unsigned>{1, 1}));
	}

	// 8 is the highest delay taken. A larger one, up to the highest 32-bit value, leaves the
	// current delay as it was, and a later valid one still gets through.
	TEST(ClientConnection, IgnoresADelayAboveTheLimit)
	{
		Bench<ClientConnection> bench;

		bench.side->addPeer(PEER, PEER_PORT, 1);
		bench.deliver(bytesOf(PacketDelayUpdate{8, 0}));
		EXPECT_EQ(bench.side->getCurrentDelay(), 8U);
		bench.deliver(bytesOf(PacketDelayUpdate{9, 0}));
		bench.deliver(bytesOf(PacketDelayUpdate{0xFFFFFFFF, 0}));
		EXPECT_EQ(bench.side->getCurrentDelay(), 8U);
		bench.deliver(bytesOf(PacketDelayUpdate{2, 0}));
		EXPECT_EQ(bench.side->getCurrentDelay(), 2U);
	}

	// A client may refuse the host's match settings through checkStartParams. It then ends the
	// connection and goes to the title screen, and no match scene is opened.
	TEST(ClientConnection, RefusedMatchSettingsEndTheConnectionInsteadOfAMatch)
	{
		Bench<ClientConnection> bench;

		bench.side->addPeer(PEER, PEER_PORT, 1);
		bench.side->setMenus(1, 1);
		bench.side->checkStartParams = [](const Connection::GameStartParams &params) { return params.p1chr < 2 && params.p2chr < 2; };
		// The 7 is the only value here that is not below 2, so it is what the check refuses.
		bench.deliver(bytesOf(PacketGameStart{1, 0, 0, 7, 0, 0, 0}));
		EXPECT_TRUE(bench.side->isTerminated());
		ASSERT_EQ(bench.side->switchNames(), std::vector<std::string>{"title_screen"});
		// Asks only that the player is told something, so the wording is free to change.
		EXPECT_FALSE(bench.side->switches[0].as<Connection::TitleScreenArguments>()->message.empty());
		EXPECT_EQ(bench.peer.replies(), (std::vector<Reply>{only(OPCODE_QUIT), only(OPCODE_QUIT)}));
	}
}

namespace
{
	// Destroying a host that was never terminated still tells the opponent, with one QUIT where
	// terminate sends two.
	TEST(ServerConnection, SaysGoodbyeFromItsOwnPortWhenDestroyed)
	{
		Bench<ServerConnection> bench;

		bench.side->addPeer(PEER, PEER_PORT, 1);
		bench.side.reset();

		// Reads the raw datagrams instead of the replies, because the port they came from matters
		// here.
		auto datagrams = bench.network->takeAll(PEER, PEER_PORT);

		ASSERT_EQ(datagrams.size(), 1U);
		EXPECT_EQ(datagrams[0].bytes, Bytes{OPCODE_QUIT});
		EXPECT_EQ(datagrams[0].fromPort, SELF_PORT) << "the client takes datagrams from the host's port only";
	}

	// The socket has no port until its first send, and receiving before that reports NotReady. The
	// send gives it a port, to which the peer can then reply.
	TEST(UdpDatagramSocket, HasNothingToReceiveBeforeItsFirstSendAndThenHearsTheReply)
	{
		UdpDatagramSocket socket;
		sf::UdpSocket peer;
		unsigned char buffer[16];
		std::size_t received = 0;
		sf::IpAddress sender = sf::IpAddress::Any;
		unsigned short senderPort = 0;

		// A client polls before it has sent anything: that is no receive error.
		EXPECT_EQ(socket.receive(buffer, sizeof(buffer), received, sender, senderPort), sf::Socket::NotReady);
		ASSERT_EQ(peer.bind(sf::Socket::AnyPort, sf::IpAddress::LocalHost), sf::Socket::Done);

		unsigned char hello = OPCODE_HELLO;

		ASSERT_EQ(socket.send(&hello, 1, sf::IpAddress::LocalHost, peer.getLocalPort()), sf::Socket::Done);
		EXPECT_NE(socket.getLocalPort(), 0);

		std::size_t got = 0;
		sf::IpAddress from;
		unsigned short fromPort = 0;

		// Lets poll limit the wait, where a blocking receive could hang the test.
		peer.setBlocking(false);

		// Tries again every millisecond, up to 5000 times, while nothing has arrived. Any other
		// status ends the loop at once, so a real error is not waited out.
		auto poll = [](const std::function<sf::Socket::Status ()> &receive) {
			auto status = receive();

			for (int i = 0; i < 5000 && status == sf::Socket::NotReady; i++) {
				std::this_thread::sleep_for(std::chrono::milliseconds(1));
				status = receive();
			}
			return status;
		};

		ASSERT_EQ(poll([&] { return peer.receive(buffer, sizeof(buffer), got, from, fromPort); }), sf::Socket::Done);
		// Goes to the port the hello came from, which shows that the socket still listens where it
		// sent from.
		ASSERT_EQ(peer.send(&hello, 1, sf::IpAddress::LocalHost, fromPort), sf::Socket::Done);

		EXPECT_EQ(poll([&] { return socket.receive(buffer, sizeof(buffer), received, sender, senderPort); }), sf::Socket::Done);
		EXPECT_EQ(received, 1U);
		EXPECT_EQ(senderPort, peer.getLocalPort());
	}
}
