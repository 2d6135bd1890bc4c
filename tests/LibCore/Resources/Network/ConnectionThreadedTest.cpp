/*
 * Runs connections together with the threads that real play involves: a main loop that updates,
 * and loading threads that wait for the opponent. The first test takes a host and a client over
 * loopback UDP through handshake, character select, a match and back, once directly and once
 * through a relay that loses, repeats and reorders datagrams. The others use a scripted peer, or
 * one that never agrees, to check that a client is accepted and that a blocked wait ends when the
 * game is deleted or a terminate is requested. A wait ends only if another thread acts, so the
 * loops and the deletion have time bounds.
 */
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <gtest/gtest.h>
#include "LibCore/ContextFixture.hpp"
#include "LibCore/Resources/SceneTestScenes.hpp"
#include "LibCore/Resources/Network/ChaosRelay.hpp"
#include "LibCore/Resources/Network/NetTestTools.hpp"
#include "LibCore/Resources/Network/UdpPeer.hpp"
#include "HangBound.hpp"

using namespace NetTest;
using namespace Emberlattice;

namespace
{
	/// One side on real UDP whose scene switches start a loading thread that does what an online scene's
	/// construction does: notifySwitchMenu, then waitForOpponent. Like the scene manager's, a switch takes
	/// effect at the next frame, once the handler that asked for it has finished.
	template<typename Side>
	class LoadingSide : public Probe<Side> {
	private:
		// Switches asked for since the last update began, which the next update turns into loading
		// threads.
		std::vector<std::string> _pending;
		std::vector<std::thread> _loaders;
		// Guards _built, which the loading threads fill while the main loop reads it.
		std::mutex _lock;
		std::vector<std::string> _built;

	public:
		explicit LoadingSide(const std::string &name) :
			Probe<Side>(name)
		{
			// The title screen is left out because it has no opponent to wait for. A loader
			// started for it would only get in the way of the counts the tests compare.
			this->onSwitch = [this](const std::string &name, SceneArguments *) {
				if (name != "title_screen")
					this->_pending.push_back(name);
			};
		}

		void update() override
		{
			// The exchange empties the list before Probe::update runs. A switch asked for during
			// that update therefore stays in _pending until the next frame.
			for (auto &name : std::exchange(this->_pending, {}))
				this->_loaders.emplace_back([this, name] {
					this->notifySwitchMenu();
					// Blocks this thread while the main loop keeps updating, and those updates
					// bring in the opponent's messages that can end the wait.
					this->waitForOpponent();

					// Taken only after the wait. Held any earlier, it would block the main loop in
					// built(), and with it the updates the wait depends on.
					std::lock_guard<std::mutex> guard(this->_lock);

					this->_built.push_back(name);
				});
			Probe<Side>::update();
		}

		// Terminating comes first because it wakes loaders that are still waiting; joining first
		// could hang. Both must happen here, while the members the loaders use still exist.
		~LoadingSide() override
		{
			this->terminate();
			this->join();
		}

		void join()
		{
			// Threads already joined are skipped, so a second call does no harm.
			for (auto &thread : this->_loaders)
				if (thread.joinable())
					thread.join();
		}

		// Returns a copy made under the lock, so the caller can index it while loaders add more
		// names.
		std::vector<std::string> built()
		{
			std::lock_guard<std::mutex> guard(this->_lock);

			return this->_built;
		}
	};

	struct LoopbackCase {
		const char *name;
		bool relay;
	};

	class ConnectionThreaded : public testing::TestWithParam<LoopbackCase> {};

	// Both sides run in one main loop, and each phase starts only when both have built the scene
	// of the phase before.
	TEST_P(ConnectionThreaded, HostAndClientPassHandshakeSelectAndMatchOnLoopback)
	{
		Chaos chaos{0.4, 0.1, 0.1, sf::milliseconds(1), sf::milliseconds(3)};
		auto bound = sf::milliseconds(static_cast<sf::Int32>(TestUtils::hangBound(std::chrono::seconds(20)).count()));
		LoadingSide<ServerConnection> host{"hal"};
		LoadingSide<ClientConnection> client{"cleo"};

		// The host comes first because the client, or the relay, needs the port the system gives
		// it.
		host.host(0, sf::IpAddress::LocalHost);
		ASSERT_FALSE(host.isTerminated());

		std::unique_ptr<ChaosRelay> relay;

		if (GetParam().relay)
			relay = std::make_unique<ChaosRelay>(sf::IpAddress::LocalHost, host.getLocalPort(), chaos, chaos, 1234, bound * 3.f);
		// With the relay in between, its port is the host as far as the client knows, since a
		// client listens to the address it connected to and no other.
		client.connect(sf::IpAddress::LocalHost, relay ? relay->port() : host.getLocalPort());

		// The main loop: one update of each side per frame, paced at about a millisecond, within a hang bound.
		sf::Clock clock;
		// The clock is never restarted, so all phases share one bound. The condition is checked
		// once more on the way out, which tells success from running out of time.
		auto runUntil = [&](const std::function<bool ()> &condition, const std::function<void ()> &tick = {}) {
			while (!condition() && clock.getElapsedTime() < bound) {
				if (tick)
					tick();
				host.update();
				client.update();
				std::this_thread::sleep_for(std::chrono::milliseconds(1));
			}
			return condition();
		};

		// An ASSERT, since the lines below index the lists of built scenes.
		ASSERT_TRUE(runUntil([&]{ return host.built().size() == 1 && client.built().size() == 1; })) << "character select: menus "
			<< host.currentMenu() << host.opponentMenu() << client.currentMenu() << client.opponentMenu() << " built " << host.built().size() << client.built().size()
			<< " switches " << host.switches.size() << client.switches.size() << " peers " << host.remotes().size() << client.remotes().size();
		EXPECT_EQ(host.built()[0], "server_char_select");
		EXPECT_EQ(client.built()[0], "client_char_select");
		EXPECT_EQ(host.gameId(), client.gameId());
		EXPECT_EQ(client.getNames().first, "hal");
		EXPECT_EQ(host.getNames().second, "cleo");

		// The client must show this delay by the time its match scene is built, which is checked
		// after the start.
		host.updateDelay(2);
		host.startGame(5, 1, 0, 1, 1, 0, 0);
		ASSERT_TRUE(runUntil([&]{ return host.built().size() == 2 && client.built().size() == 2; })) << "match: menus "
			<< host.currentMenu() << host.opponentMenu() << client.currentMenu() << client.opponentMenu() << " built " << host.built().size() << client.built().size();
		EXPECT_EQ(client.built()[1], "client_in_game");
		EXPECT_EQ(client.startParams(), (Connection::GameStartParams{5, 1, 0, 1, 1, 0, 0}));
		EXPECT_EQ(client.getCurrentDelay(), 2U);
		EXPECT_EQ(host.gameId(), client.gameId());

		// 120 frames of inputs each way, every one delivered once and in order despite the chaos.
		std::vector<unsigned> hostGot, clientGot;
		unsigned sent = 0;

		host.onInput = [&](Connection::Remote &, unsigned frame) { hostGot.push_back(frame); };
		client.onInput = [&](Connection::Remote &, unsigned frame) { clientGot.push_back(frame); };
		// Requires exactly 120 on both sides: if a repeated input were delivered, a count could
		// pass 120 and the condition would never hold.
		ASSERT_TRUE(runUntil([&]{ return hostGot.size() == 120 && clientGot.size() == 120; }, [&] {
			// One input per side and frame for the first 120 frames. After that the loop goes on
			// updating and receiving, since inputs lost on the way still have to arrive.
			if (sent < 120) {
				host.send(InputStruct{});
				client.send(InputStruct{});
				sent++;
			}
			host.receive();
			client.receive();
		})) << "inputs: host " << hostGot.size() << ", client " << clientGot.size() << " queues " << host.sendQueueSize() << " " << client.sendQueueSize()
			<< " expected " << host.expectedInputFrame() << " " << client.expectedInputFrame() << " games " << host.gameId() << " " << client.gameId()
			<< " menus " << host.currentMenu() << host.opponentMenu() << client.currentMenu() << client.opponentMenu()
			<< " relay " << (relay ? relay->toHost.forwarded.load() : 0) << " " << (relay ? relay->toClient.forwarded.load() : 0) << " term " << host.isTerminated() << client.isTerminated();
		// A count of 120 could hide a gap and a repeat together, so each position is compared with
		// its frame number.
		for (unsigned i = 0; i < 120; i++) {
			EXPECT_EQ(hostGot[i], i);
			EXPECT_EQ(clientGot[i], i);
		}

		host.switchToChrLoadingScreen();
		ASSERT_TRUE(runUntil([&]{ return host.built().size() == 3 && client.built().size() == 3; })) << "back to select";
		EXPECT_EQ(client.built()[2], "client_char_select");
		// The flag is set on the way back from a match, while the first character select after the
		// handshake has it false.
		EXPECT_TRUE(client.switches.back().as<Connection::CharSelectArguments>()->restore);
		EXPECT_EQ(host.gameId(), client.gameId());
		if (relay) {
			// Stopped before the counters are read, so they no longer change.
			relay->stop();
			// Shows that the relay really did harm the traffic; without that, passing through it
			// would prove nothing.
			EXPECT_GT(relay->toHost.lost + relay->toClient.lost, 0U);
			EXPECT_GT(relay->toHost.duplicated + relay->toClient.duplicated, 0U);
			EXPECT_GT(relay->toHost.reordered + relay->toClient.reordered, 0U);
		}
	}

	INSTANTIATE_TEST_SUITE_P(Loopback, ConnectionThreaded, testing::Values(
		LoopbackCase{"Clean", false},
		LoopbackCase{"ThroughChaos", true}
	), [](const testing::TestParamInfo<LoopbackCase> &info) { return std::string(info.param.name); });

	// Everything runs on this one thread. While expect waits for a matching datagram it calls
	// step, and that is what keeps the client updating.
	TEST(ConnectionThreaded, AScriptedPeerSeesOneHelloPerFrameAndIsAccepted)
	{
		UdpPeer hostPeer;
		ClientConnection client{"cleo"};
		unsigned frames = 0;

		client.connect(sf::IpAddress::LocalHost, hostPeer.port());
		auto step = [&] { client.update(); frames++; };
		auto hello = hostPeer.expect([](const UdpPeer::Bytes &bytes) { return bytes.size() == 13 && bytes[0] == OPCODE_HELLO; }, sf::seconds(5), step);

		ASSERT_TRUE(hello);
		hostPeer.send({OPCODE_OLLEH}, client.getLocalPort());

		// HELLOs still on their way do not match the condition, so only the INIT_REQUEST ends this
		// wait.
		auto request = hostPeer.expect([](const UdpPeer::Bytes &bytes) { return bytes[0] == OPCODE_INIT_REQUEST; }, sf::seconds(5), step);

		ASSERT_TRUE(request);
		EXPECT_EQ(request->size(), 66U);
		EXPECT_EQ(std::string(reinterpret_cast<const char *>(request->data() + 2)), "cleo");
		EXPECT_GT(frames, 0U);
		client.terminate();
		EXPECT_TRUE(client.isTerminated());
	}

	// A loading thread waits for an opponent who never answers, and deleting the game has to end
	// that wait before it can finish.
	TEST(ConnectionThreaded, DeletingTheGameEndsAWaitForASilentOpponent)
	{
		TestUtils::Context context;
		SceneTest::Journal journal;
		SceneTest::Gate waiting;
		std::atomic<bool> returned = false;
		auto network = std::make_shared<MemoryNetwork>();
		auto connection = std::make_shared<HostProbe>("hal", network->socket(SELF));
		// The game takes over ownership below, so the scene factory and the watchdog reach the
		// connection through this pointer.
		Connection *raw = connection.get();
		auto &manager = game->sceneMgr;

		connection->addPeer(PEER, PEER_PORT, 1);
		// The two sides' menus differ and the peer never sends anything, so the wait cannot end by
		// agreement.
		connection->setMenus(3, 0);
		connection->start();
		game->connection = std::move(connection);
		manager.registerScene("loading", [&journal](SceneArguments *args) {
			return new SceneTest::LoadingScene(journal, *dynamic_cast<LoadingArguments *>(args));
		}, false);
		manager.registerScene("title", [&journal](SceneArguments *args) {
			return new SceneTest::Scene(journal, "title", args, nullptr);
		}, false);
		// Registered with true, so it is built on a loading thread. Otherwise manager.update()
		// would itself block in the wait.
		manager.registerScene("server_char_select", [&](SceneArguments *args) {
			raw->notifySwitchMenu();
			// Opens at once: only says the wait is about to start.
			waiting.open();
			waiting.pass();
			raw->waitForOpponent();
			returned = true;
			return new SceneTest::Scene(journal, "select", args, nullptr);
		}, true);
		manager.switchScene("title");
		manager.switchScene("server_char_select");
		manager.update();
		// Makes sure the loader is about to wait before the deletion starts.
		ASSERT_TRUE(waiting.waitReached());

		// If the wait were never ended the deletion would hang: a watchdog ends it after a hang bound and the
		// test fails.
		std::mutex lock;
		std::condition_variable cv;
		bool done = false;
		bool rescued = false;
		std::thread watchdog([&] {
			std::unique_lock<std::mutex> guard(lock);

			// False only if the bound passed with done still unset. The condition also covers a
			// wake-up without cause and a done set before this wait began.
			if (!cv.wait_for(guard, TestUtils::hangBound(std::chrono::seconds(10)), [&] { return done; })) {
				rescued = true;
				raw->terminate();
			}
		});

		context.finish();
		{
			std::lock_guard<std::mutex> guard(lock);

			// Changed under the lock, so the watchdog cannot miss it between checking the
			// condition and going to sleep.
			done = true;
		}
		cv.notify_all();
		// The join must come before rescued is read, as the watchdog writes that plain bool.
		watchdog.join();
		EXPECT_FALSE(rescued);
		EXPECT_TRUE(returned);
		EXPECT_TRUE(SceneTest::waitForLoaderThreads());
	}
	// requestTerminate wakes waiting threads and leaves the rest to the next update, so the peer
	// list is never cleared under an update that is walking it.
	TEST(ConnectionThreaded, ATerminateRequestedOffTheMainThreadIsCarriedOutByTheNextUpdate)
	{
		Bench<ServerConnection> bench{"hal"};
		auto &host = *bench.side;
		SceneTest::Gate updating;
		std::atomic<bool> requestMade = false;
		std::atomic<bool> waitReturned = false;

		host.addPeer(PEER, PEER_PORT, 1);
		// The menus differ, so the waiter blocks until the request wakes it.
		host.setMenus(1, 0);

		// A loading thread waiting for a silent opponent, and one that finds a bad game start while the
		// main thread goes on updating (the peer pings all along, so every update walks the peers).
		std::thread waiter([&] {
			host.waitForOpponent();
			waitReturned = true;
		});
		std::thread requester([&] {
			updating.pass();
			host.requestTerminate();
			requestMade = true;
		});

		EXPECT_TRUE(updating.waitReached());
		updating.open();

		auto deadline = std::chrono::steady_clock::now() + TestUtils::hangBound(std::chrono::seconds(10));
		bool sawRequest = false;

		// Ends with an update that starts after the request: that one must carry it out.
		while (!sawRequest && std::chrono::steady_clock::now() < deadline) {
			// Read before the update, not after it. Once it is true, the request came before this
			// update, whereas a check afterwards could end the loop on an update that began too
			// early.
			sawRequest = requestMade;
			bench.peer.send(bytesOf(PacketPing{7}), SELF, SELF_PORT);
			host.update();
		}
		requester.join();
		waiter.join();
		EXPECT_TRUE(sawRequest);
		EXPECT_TRUE(waitReturned) << "the request wakes a waiting loading thread";
		EXPECT_TRUE(host.isTerminated());
		EXPECT_TRUE(host.remotes().empty());
		EXPECT_EQ(host.opponent(), nullptr);
		EXPECT_TRUE(host.switches.empty()) << "terminate itself switches no scene";

		auto replies = bench.peer.replies();

		ASSERT_GE(replies.size(), 2U);
		// The two QUITs are the last datagrams sent and the only QUITs, so the terminate was
		// carried out once and no PONG followed it.
		EXPECT_EQ(replies.back(), only(OPCODE_QUIT));
		EXPECT_EQ(replies[replies.size() - 2], only(OPCODE_QUIT));
		EXPECT_EQ(std::count(replies.begin(), replies.end(), only(OPCODE_QUIT)), 2);

		// A late request, once terminated, does not end the next connection.
		host.requestTerminate();
		EXPECT_TRUE(host.isTerminated());
		// Starting again must drop the late request; if it lingered, the update below would carry
		// it out and end the new connection.
		host.start();
		host.addPeer(PEER, PEER_PORT, 1);
		host.update();
		EXPECT_FALSE(host.isTerminated());
		EXPECT_EQ(host.remotes().size(), 1U);
	}
}
