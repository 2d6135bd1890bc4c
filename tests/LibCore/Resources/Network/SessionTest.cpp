/*
 * Checks that a host and a client agree on scene, game id, delay and inputs from the handshake
 * through the character select into a match and back. SessionPair runs both sides over one
 * in-memory network, while the Bench tests run a single side and exchange packets with it by hand.
 * The switches list grows with each scene change, so tests wait for its size and then read the new
 * entry. After a change, meet() has both sides report their menu and waits until each knows the
 * other's.
 */
#include <gtest/gtest.h>
#include "LibCore/Resources/Network/NetTestTools.hpp"

using namespace NetTest;
using namespace Emberlattice;

namespace
{
	/// A host and a client on one memory network, stepped by hand frame by frame.
	struct SessionPair {
		// Declared before the two sides, which take their sockets from it while they are
		// constructed.
		std::shared_ptr<MemoryNetwork> network = std::make_shared<MemoryNetwork>();
		HostProbe host{"hal", network->socket(SELF)};
		ClientProbe client{"cleo", network->socket(PEER)};

		// Only starts the connection: the handshake needs later steps, which enterSelect() runs.
		SessionPair()
		{
			this->host.host(SELF_PORT, SELF);
			this->client.connect(SELF, SELF_PORT);
		}

		void step(int frames = 1)
		{
			for (int i = 0; i < frames; i++) {
				this->client.update();
				this->host.update();
			}
		}

		/// Steps until the condition holds, at most 100 frames.
		bool stepUntil(const std::function<bool ()> &condition)
		{
			// The condition is tested before each step, so one that already holds costs no frame,
			// and again after the loop, which covers the 100th step. On success it runs twice, so
			// it must have no side effects.
			for (int i = 0; i < 100 && !condition(); i++)
				this->step();
			return condition();
		}

		/// Both scenes of the menu (1 the select, 2 the match) are built: each side reports it, and each
		/// learns the other's.
		void meet(unsigned menu)
		{
			// Both report before the first step. On a timeout ASSERT_TRUE leaves only this helper,
			// and the calling test goes on.
			this->host.notifySwitchMenu();
			this->client.notifySwitchMenu();
			ASSERT_TRUE(this->stepUntil([this, menu]{ return this->host.opponentMenu() == menu && this->client.opponentMenu() == menu; }));
		}

		/// Both sides reach the character select, their scenes built.
		void enterSelect()
		{
			ASSERT_TRUE(this->stepUntil([this]{ return !this->host.switches.empty() && !this->client.switches.empty(); }));
			this->meet(1);
		}

		/// Frames of neutral inputs sent both ways: the frame numbers the host, then the client accepted.
		std::pair<std::vector<unsigned>, std::vector<unsigned>> crossInputs(int frames)
		{
			std::vector<unsigned> hostGot, clientGot;

			this->host.onInput = [&](Connection::Remote &, unsigned frame) { hostGot.push_back(frame); };
			this->client.onInput = [&](Connection::Remote &, unsigned frame) { clientGot.push_back(frame); };
			for (int frame = 0; frame < frames; frame++) {
				// Both send before either receives, so neither side's input for a frame waits on
				// the other's.
				this->host.send(InputStruct{});
				this->client.send(InputStruct{});
				this->host.receive();
				this->client.receive();
				this->step();
			}
			// The callbacks hold references to the two local vectors, so they must be gone before
			// this returns: later steps may still receive inputs.
			this->host.onInput = nullptr;
			this->client.onInput = nullptr;
			return {hostGot, clientGot};
		}
	};

	TEST(Session, HandshakeSelectAndMatchKeepBothSidesInStep)
	{
		SessionPair pair;

		pair.enterSelect();
		EXPECT_EQ(pair.host.switchNames(), std::vector<std::string>{"server_char_select"});
		EXPECT_EQ(pair.client.switchNames(), std::vector<std::string>{"client_char_select"});
		EXPECT_EQ(pair.host.getNames(), (std::pair<std::string, std::string>{"hal", "cleo"}));
		EXPECT_EQ(pair.client.getNames(), (std::pair<std::string, std::string>{"hal", "cleo"}));
		EXPECT_EQ(pair.host.gameId(), pair.client.gameId());

		pair.host.startGame(77, 1, 2, 0, 3, 1, 2);
		ASSERT_TRUE(pair.stepUntil([&]{ return pair.client.switches.size() == 2; }));
		ASSERT_EQ(pair.client.switches[1].name, "client_in_game");
		// In order: seed 77, p1chr 1, p1pal 2, p2chr 0, p2pal 3, stage 1, platformConfig 2.
		EXPECT_EQ(pair.client.switches[1].as<Connection::InGameArguments>()->startParams, (Connection::GameStartParams{77, 1, 2, 0, 3, 1, 2}));
		EXPECT_EQ(pair.host.switches[1].name, "server_in_game");
		pair.meet(2);
		EXPECT_EQ(pair.host.gameId(), pair.client.gameId());

		// Inputs cross in both directions under the same game id.
		auto crossed = pair.crossInputs(5);

		EXPECT_EQ(crossed.first, (std::vector<unsigned>{0, 1, 2, 3, 4}));
		EXPECT_EQ(crossed.second, (std::vector<unsigned>{0, 1, 2, 3, 4}));
		// One more exchange carries the last acknowledgements.
		pair.host.receive();
		pair.client.receive();
		pair.step();
		EXPECT_EQ(pair.host.sendQueueSize(), 0U);
		EXPECT_EQ(pair.client.sendQueueSize(), 0U);

		// After the match the client follows the host back and keeps its choices.
		pair.host.switchToChrLoadingScreen();
		ASSERT_TRUE(pair.stepUntil([&]{ return pair.client.switches.size() == 3; }));
		ASSERT_EQ(pair.client.switches[2].name, "client_char_select");
		EXPECT_TRUE(pair.client.switches[2].as<Connection::CharSelectArguments>()->restore);
		EXPECT_TRUE(pair.host.switches[2].as<Connection::CharSelectArguments>()->restore);
		EXPECT_EQ(pair.host.gameId(), pair.client.gameId());
	}

	TEST(Session, ALateCopyOfTheLastGameStartLeavesTheClientInTheSelectAndTheNextMatchPlays)
	{
		SessionPair pair;
		Connection::GameStartParams first{77, 1, 2, 0, 3, 1, 2};

		pair.enterSelect();
		pair.host.startGame(first.seed, first.p1chr, first.p1pal, first.p2chr, first.p2pal, first.stage, first.platformConfig);
		ASSERT_TRUE(pair.stepUntil([&]{ return pair.client.switches.size() == 2; }));
		pair.meet(2);
		pair.host.switchToChrLoadingScreen();
		ASSERT_TRUE(pair.stepUntil([&]{ return pair.client.switches.size() == 3; }));
		pair.meet(1);
		ASSERT_EQ(pair.host.gameId(), pair.client.gameId());

		// The copy the host sent while the client was still loading the match arrives now.
		pair.network->post({SELF, SELF_PORT, PEER, pair.client.getLocalPort(),
			bytesOf(PacketGameStart{first.seed, first.p1chr, first.p1pal, first.p2chr, first.p2pal, first.stage, first.platformConfig})});
		// The checks below expect that nothing happens, so the client gets ten frames in which it
		// could react. Its three switches stay select, match, select.
		pair.step(10);
		EXPECT_EQ(pair.client.switches.size(), 3U) << "no stale match on the client";
		EXPECT_EQ(pair.client.currentMenu(), 1U);
		EXPECT_EQ(pair.host.opponentMenu(), 1U);
		EXPECT_EQ(pair.host.gameId(), pair.client.gameId());

		// The next match starts on both sides, and its inputs cross.
		pair.host.startGame(78, 0, 0, 1, 1, 0, 0);
		ASSERT_TRUE(pair.stepUntil([&]{ return pair.client.switches.size() == 4; }));
		ASSERT_EQ(pair.client.switches[3].name, "client_in_game");
		// Seed 78 differs from the first match's 77, so the late copy can't pass for this start.
		EXPECT_EQ(pair.client.switches[3].as<Connection::InGameArguments>()->startParams, (Connection::GameStartParams{78, 0, 0, 1, 1, 0, 0}));
		pair.meet(2);
		EXPECT_EQ(pair.host.gameId(), pair.client.gameId());

		auto crossed = pair.crossInputs(3);

		EXPECT_EQ(crossed.first, (std::vector<unsigned>{0, 1, 2}));
		EXPECT_EQ(crossed.second, (std::vector<unsigned>{0, 1, 2}));
	}

	TEST(Session, TheMatchStartsWithTheHostsDelayWhenEveryDelayUpdateIsLost)
	{
		SessionPair pair;
		int gameStartsDropped = 0;

		pair.enterSelect();
		// Returning false drops the datagram. Until two game starts have been dropped, delay
		// updates to the client are dropped too; after that everything passes, so the client can
		// enter the match only through a later copy of the game start.
		pair.network->setFilter([&](const MemoryNetwork::Datagram &datagram) {
			if (datagram.bytes[0] == OPCODE_DELAY_UPDATE && datagram.toAddress == PEER)
				return gameStartsDropped >= 2;
			if (datagram.bytes[0] == OPCODE_GAME_START && gameStartsDropped < 2) {
				gameStartsDropped++;
				return false;
			}
			return true;
		});
		pair.host.updateDelay(4);
		pair.host.startGame(1, 0, 0, 0, 0, 0, 0);
		pair.step();
		ASSERT_EQ(gameStartsDropped, 2);
		ASSERT_TRUE(pair.stepUntil([&]{ return pair.client.switches.size() == 2; }));
		EXPECT_EQ(pair.client.getCurrentDelay(), 4U);
		EXPECT_EQ(pair.host.getCurrentDelay(), 4U);
	}

	TEST(Session, ANumberedDelayNeverGoesBackToAnOlderOne)
	{
		Bench<ClientConnection> bench;
		struct Step { unsigned delay, number, expected; };

		bench.side->addPeer(PEER, PEER_PORT, 1);
		// Each row is delay, number, expected delay. After {5, 2}, number 1 is older and the delay
		// stays 5, while a second number 2 is taken and gives 3. Number 4 gives 6, and number 3
		// then changes nothing. Number 0 is applied although it is below 4, and number 4 is still
		// accepted after it.
		for (auto step : std::vector<Step>{{5, 2, 5}, {2, 1, 5}, {3, 2, 3}, {6, 4, 6}, {1, 3, 6}, {0, 0, 0}, {7, 4, 7}}) {
			bench.deliver(bytesOf(PacketDelayUpdate{step.delay, step.number}));
			EXPECT_EQ(bench.side->getCurrentDelay(), step.expected) << "delay " << step.delay << " numbered " << step.number;
		}
	}

	TEST(Session, TheHostNumbersItsDelayUpdates)
	{
		Bench<ServerConnection> bench;

		bench.side->addPeer(PEER, PEER_PORT, 1);
		bench.side->updateDelay(3);
		bench.side->startGame(1, 0, 0, 0, 0, 0, 0);

		std::vector<std::pair<unsigned, unsigned>> delays;

		for (auto &bytes : bench.peer.take())
			if (bytes[0] == OPCODE_DELAY_UPDATE)
				delays.emplace_back(u32At(bytes, 1), u32At(bytes, 5));
		// The pairs are {number, delay}, the reverse of the order in which PacketDelayUpdate is
		// built. Copies of one update share a number, here 1 four times; the next update takes 2
		// even though the delay is still 3.
		EXPECT_EQ(delays, (std::vector<std::pair<unsigned, unsigned>>{{1, 3}, {1, 3}, {1, 3}, {1, 3}, {2, 3}}));
	}

	TEST(Session, ALateInitSuccessInTheMatchOnlyRepeatsTheMenus)
	{
		SessionPair pair;

		pair.enterSelect();
		pair.host.startGame(1, 0, 0, 0, 0, 0, 0);
		ASSERT_TRUE(pair.stepUntil([&]{ return pair.client.switches.size() == 2; }));
		pair.client.notifySwitchMenu();
		pair.host.notifySwitchMenu();
		pair.step(3);

		auto gameId = pair.client.gameId();

		pair.network->post({SELF, SELF_PORT, PEER, pair.client.getLocalPort(), bytesOf(PacketInitSuccess{"hal", "alpha 0.4.1"})});
		pair.step(5);
		EXPECT_EQ(pair.client.switches.size(), 2U) << "no new character select in the middle of the match";
		EXPECT_EQ(pair.client.gameId(), gameId);
		EXPECT_EQ(pair.client.currentMenu(), 2U);
		EXPECT_EQ(pair.host.gameId(), pair.client.gameId());
	}

	TEST(Session, AClientInTheMatchFollowsTheHostBackAndOneInTheSelectWaitsForGameStart)
	{
		Bench<ClientConnection> bench;

		bench.side->addPeer(PEER, PEER_PORT, 1);
		bench.side->setMenus(2, 2);
		// A menu packet holds the sender's own menu, then the one it believes the other side is
		// in. {1, 2} says the host is in the select and knows the client is in the match, so the
		// client follows and answers {3, 1}: 3 is its menu right after switching back.
		bench.peer.send(bytesOf(PacketMenuSwitch{1, 2}), SELF, SELF_PORT);
		// The qualified call runs Connection's own update, bypassing any override in a derived
		// class.
		bench.side->Connection::update();
		EXPECT_EQ(bench.peer.take(), std::vector<Bytes>{bytesOf(PacketMenuSwitch{3, 1})});
		ASSERT_EQ(bench.side->switchNames(), std::vector<std::string>{"client_char_select"});
		EXPECT_TRUE(bench.side->switches[0].as<Connection::CharSelectArguments>()->restore);

		bench.side->setMenus(1, 1);
		// The reverse case: the host is in the match and the client in the select. The client only
		// records the 2; it sends no answer and its one earlier switch stays the last.
		bench.peer.send(bytesOf(PacketMenuSwitch{2, 1}), SELF, SELF_PORT);
		bench.side->Connection::update();
		EXPECT_TRUE(bench.peer.take().empty());
		EXPECT_EQ(bench.side->opponentMenu(), 2U);
		EXPECT_EQ(bench.side->switches.size(), 1U);
	}

	TEST(Session, AStaleMenuSwitchFromBeforeTheMatchLeavesTheClientInIt)
	{
		Bench<ClientConnection> bench;

		bench.side->addPeer(PEER, PEER_PORT, 1);
		for (unsigned current : {2U, 4U}) {
			bench.side->setMenus(current, 2);
			// With 0, 1 or 3 the host shows it hadn't yet learned that the client was in the
			// match, so its packet is out of date. The client stays, keeps 2 as the host's menu
			// and answers with its own state, which is 2 or 4 here.
			for (unsigned opmenu : {0U, 1U, 3U}) {
				bench.peer.send(bytesOf(PacketMenuSwitch{3, opmenu}), SELF, SELF_PORT);
				bench.side->Connection::update();
				EXPECT_EQ(bench.peer.take(), std::vector<Bytes>{bytesOf(PacketMenuSwitch{current, 2})}) << "it tells the host where it is";
				EXPECT_TRUE(bench.side->switches.empty());
				EXPECT_EQ(bench.side->opponentMenu(), 2U);
			}
		}
	}

	TEST(Session, TheHostGoesBackToAFreshSelectWhenTheOpponentQuitsTheMatch)
	{
		Bench<ServerConnection> bench;

		bench.side->addPeer(PEER, PEER_PORT, 1);
		bench.side->setMenus(2, 2);
		bench.peer.send(blank(OPCODE_GAME_QUIT, 1), SELF, SELF_PORT);
		bench.side->Connection::update();
		ASSERT_EQ(bench.side->switchNames(), std::vector<std::string>{"server_char_select"});
		// Unlike a return through switchToChrLoadingScreen(), where restore is true, a quit
		// doesn't bring the earlier choices back.
		EXPECT_FALSE(bench.side->switches[0].as<Connection::CharSelectArguments>()->restore);
		EXPECT_EQ(bench.side->currentMenu(), 3U);
		// One update sends three equal copies. The second value is still 2, because the quit
		// packet doesn't change the menu recorded for the opponent.
		EXPECT_EQ(bench.peer.take(), std::vector<Bytes>(3, bytesOf(PacketMenuSwitch{3, 2})));
	}
}
