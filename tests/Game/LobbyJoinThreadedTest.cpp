#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Game/NetworkCharacterSelect.hpp"
#include "LibCore/Resources/Network/ServerConnection.hpp"
#include "HangBound.hpp"
#include "LobbyFixture.hpp"
#include "LibCore/Resources/Network/NetTestTools.hpp"
#include "LibCore/Resources/Network/UdpPeer.hpp"

using namespace Emberlattice;

namespace
{
	/// The lobby hosting with the real host select, built on the scene manager's worker as in the game,
	/// and a player joining by raw datagrams while other sockets of its machine come and go.
	class LobbyJoinThreadedTest : public LobbyTest::Fixture {
	protected:
		NetTest::ManualClock clock;
		NetTest::UdpPeer player;
		/// What the player received.
		std::vector<NetTest::Bytes> received;

		LobbyJoinThreadedTest()
		{
			this->standIns = {"client_char_select", "shown_before"};
		}

		void SetUp() override
		{
			LobbyTest::Fixture::SetUp();
			game->sceneMgr.registerScene("server_char_select", ServerCharacterSelect::create, false);
			// A scene shown already, so that the select is built on the worker rather than at once.
			game->sceneMgr.switchScene("shown_before");
		}

		void TearDown() override
		{
			// The select holds the connection: the fixture's release must end it.
			if (game && game->connection)
				game->connection->terminate();
			LobbyTest::Fixture::TearDown();
		}

		unsigned short hostedPort() const
		{
			return game->connection ? game->connection->getLocalPort() : 0;
		}

		/// A main loop frame of the host, then the player's mail.
		void frame()
		{
			this->steps(1);
			game->sceneMgr.update();
			while (auto bytes = this->player.receive(sf::milliseconds(1)))
				this->received.push_back(*bytes);
		}

		bool frameUntil(const std::function<bool ()> &condition)
		{
			auto deadline = std::chrono::steady_clock::now() + TestUtils::hangBound(std::chrono::seconds(60));

			while (!condition()) {
				// Only catches a hang: the select loads the demo roster.
				if (std::chrono::steady_clock::now() > deadline)
					return false;
				this->frame();
			}
			return true;
		}

		bool playerGot(Opcode opcode) const
		{
			return std::any_of(this->received.begin(), this->received.end(), [opcode](const NetTest::Bytes &bytes) {
				return !bytes.empty() && bytes[0] == opcode;
			});
		}
	};
}

TEST_F(LobbyJoinThreadedTest, APlayerReachesTheSelectWhileOtherPortsOfItsAddressLeave)
{
	using Others = std::vector<std::unique_ptr<NetTest::UdpPeer>>;
	using Hook = std::function<void (Others &, unsigned short port, NetTest::ManualClock &)>;
	struct Row {
		const char *what;
		/// Other sockets of the player's machine: before its request, at once after it, once it is in.
		Hook before, afterRequest, joined;
	};
	auto knock = [](Others &others, unsigned short port) {
		others.push_back(std::make_unique<NetTest::UdpPeer>());
		others.back()->send(NetTest::bytesOf(PacketPing{7}), port);
	};
	const std::vector<Row> rows = {
		{"a QUIT from another port", {}, [](Others &others, unsigned short port, NetTest::ManualClock &) {
			others.push_back(std::make_unique<NetTest::UdpPeer>());
			others.back()->send(NetTest::bytesOf(PacketQuit{}), port);
		}, {}},
		{"the sweep of a silent peer", [&knock](Others &others, unsigned short port, NetTest::ManualClock &) {
			knock(others, port);
		}, [](Others &, unsigned short, NetTest::ManualClock &clock) {
			clock.advance(sf::seconds(5));
		}, [](Others &, unsigned short, NetTest::ManualClock &clock) {
			// Silent for 10.5 seconds, the player for 5.5.
			clock.advance(sf::seconds(5.5f));
		}},
		{"an eviction by the peer cap", {}, [&knock](Others &others, unsigned short port, NetTest::ManualClock &) {
			for (size_t i = 0; i < Connection::MAX_PEERS; i++)
				knock(others, port);
		}, {}},
	};

	for (auto &row : rows) {
		SCOPED_TRACE(row.what);
		this->title = std::make_unique<TitleScreen>();
		this->steps(60);
		this->host();

		// Held weakly, as the game holds it: only the lobby and the scenes keep it alive.
		std::weak_ptr<Connection> hosted = game->connection;

		ASSERT_TRUE(std::dynamic_pointer_cast<ServerConnection>(game->connection));
		game->connection->setTimeSource(this->clock.source());

		Others others;
		auto port = this->hostedPort();

		if (row.before) {
			row.before(others, port, this->clock);
			this->frame();
		}
		this->player.send(NetTest::bytesOf(PacketInitRequest{"alice", Connection::VERSION, false}), port);
		if (row.afterRequest)
			row.afterRequest(others, port, this->clock);
		ASSERT_TRUE(this->frameUntil([this] { return this->playerGot(OPCODE_INIT_SUCCESS); }));
		if (row.joined)
			row.joined(others, port, this->clock);
		// The player follows the host into the select: its menu is the one the host loads.
		ASSERT_TRUE(this->frameUntil([this, port] {
			this->player.send(NetTest::bytesOf(PacketMenuSwitch{1, 1}), port);
			return dynamic_cast<ServerCharacterSelect *>(game->sceneMgr.getCurrentScene().second) != nullptr;
		}));
		ASSERT_TRUE(game->connection) << "the host goes on";
		EXPECT_EQ(game->connection, hosted.lock());
		EXPECT_FALSE(game->connection->isTerminated());
		EXPECT_FALSE(this->playerGot(OPCODE_QUIT));
		EXPECT_EQ(this->title->peer(), "127.0.0.1");

		// The select goes, with the connection it holds.
		game->connection->terminate();
		game->connection.reset();
		game->sceneMgr.switchScene("shown_before");
		ASSERT_TRUE(this->frameUntil([] { return game->sceneMgr.getCurrentScene().first == "shown_before"; }));
		this->frame();
		this->received.clear();
	}

	// Each row's other socket did leave: the QUIT's, the silent one and the one evicted.
	EXPECT_EQ(LobbyTest::countContaining(this->finishLog(), "[INFO]: 127.0.0.1 disconnected"), 3);
}
