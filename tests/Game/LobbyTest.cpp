/*
 * Drives the title screen's lobby through hosting, joining, cancelling and failing, with real UDP
 * sockets on the local machine as the other players. The title screen and the tests meet in
 * `game->connection`: hosting fills it, cancelling empties it, and the tests read the port and the
 * callbacks from it. Datagrams arrive in real time, so a test steps the lobby until an effect
 * shows instead of counting steps; step counts serve where the lobby's own timing is checked. The
 * last fixture draws the lobby on a window and probes pixels to tell which box is up.
 */
#include <algorithm>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <SFML/Network/UdpSocket.hpp>
#include "LibCore/Inputs/KeyboardInput.hpp"
#include "LibCore/Os/Display.hpp"
#include "LibCore/Resources/Screen.hpp"
#include "LibCore/Resources/Network/ServerConnection.hpp"
#include "LobbyFixture.hpp"
#include "LibCore/Resources/Network/NetTestTools.hpp"
#include "LibCore/Resources/Network/UdpPeer.hpp"

using namespace Emberlattice;

namespace
{
	class LobbyHostTest : public LobbyTest::Fixture {
	protected:
		// Gives 0 when nothing is hosted, so a test has to host before it sends a datagram here.
		unsigned short hostedPort() const
		{
			return game->connection ? game->connection->getLocalPort() : 0;
		}
	};
}

TEST_F(LobbyHostTest, PlayerJoinsThenASpectatorIsOnlyLoggedAndNamesAreBounded)
{
	// The forged strings have to fill all 32 bytes for the length bound to be exercised; shorter
	// ones would pass without reaching it.
	ASSERT_EQ(LobbyTest::FORGED_NAME.size(), 32u);
	ASSERT_EQ(LobbyTest::FORGED_VERSION.size(), 32u);
	this->host();

	// This extra reference keeps the connection alive after the title screen is destroyed below,
	// so that its callbacks can still be read.
	auto server = std::dynamic_pointer_cast<ServerConnection>(game->connection);

	ASSERT_TRUE(server);
	ASSERT_FALSE(server->isTerminated());
	EXPECT_TRUE(server->spectatorsEnabled);
	ASSERT_NE(this->hostedPort(), 0);

	NetTest::UdpPeer player;
	NetTest::UdpPeer watcher;
	// Taking the sounds also empties the log, so the second look shows just what the spectator
	// caused.
	TitleTest::SoundLog sounds;

	// The log counts below start from here, which leaves out what hosting itself logged.
	TestUtils::markLog();
	player.send(NetTest::bytesOf(LobbyTest::forgingRequest(false)), this->hostedPort());
	ASSERT_TRUE(this->stepUntil([] { return game->sceneMgr.getCurrentScene().first == "server_char_select"; }));
	EXPECT_EQ(this->title->peer(), "127.0.0.1");
	// The title sound is not one of the basic sounds.
	EXPECT_EQ(sounds.take(), std::vector<unsigned>{0});

	watcher.send(NetTest::bytesOf(LobbyTest::forgingRequest(true)), this->hostedPort());
	// The answer needs the host to run, hence the single step between two looks at the socket. The
	// first byte of a datagram is its opcode.
	ASSERT_TRUE(watcher.expect([](const NetTest::Bytes &bytes) { return bytes[0] == OPCODE_INIT_SUCCESS; }, sf::seconds(5), [this] { this->steps(1); }));
	// Two further steps give the title screen time to react to the spectator before the checks
	// that nothing changed.
	this->steps(2);
	EXPECT_EQ(this->title->peer(), "127.0.0.1");
	EXPECT_TRUE(sounds.take().empty()) << "a spectator plays no sound";
	EXPECT_EQ(game->connection, server) << "a spectator changes nothing";
	// The select took over: the title screen, once gone, is called back no more.
	this->title.reset();
	EXPECT_FALSE(server->onConnection);
	EXPECT_FALSE(server->onDisconnect);
	server.reset();

	auto messages = TestUtils::messagesSinceMark(this->finishLog());
	auto joined = "[INFO]: " + LobbyTest::SHOWN_NAME + " connected with game version " + LobbyTest::SHOWN_VERSION;

	// Whole lines are compared, so a name cut at another length or cleaned in another way would
	// not be counted.
	EXPECT_EQ(std::count(messages.begin(), messages.end(), joined), 2) << "player and spectator";
	EXPECT_EQ(std::count(messages.begin(), messages.end(), "[INFO]: 127.0.0.1 connected"), 2);
	// A forged line would start a log line of its own, without the name before it.
	EXPECT_GE(LobbyTest::countContaining(messages, "forged"), 2);
	for (auto &message : messages) {
		// The forged text may appear only behind the name it was sent in, which shows that it did
		// not open a line of its own.
		if (message.find("forged") != std::string::npos) {
			EXPECT_NE(message.find("Mallory"), std::string::npos) << message;
		}
		EXPECT_EQ(message.find('\r'), std::string::npos) << message;
	}
}

TEST_F(LobbyHostTest, SpectatorAnswerReachesTheConnection)
{
	this->reachLobby(TitleScreen::HOST);
	ASSERT_TRUE(this->title->askingSpectators());
	this->keyTap(sf::Keyboard::Left);
	EXPECT_FALSE(this->title->spectatorsEnabled());
	this->keyTap(sf::Keyboard::W);

	auto server = std::dynamic_pointer_cast<ServerConnection>(game->connection);

	ASSERT_TRUE(server);
	EXPECT_FALSE(server->spectatorsEnabled);
	// Confirming with W makes the first of P1's inputs the netplay device. The conversion gives
	// both sides the same pointer type to compare.
	EXPECT_EQ(game->netplayInput, std::shared_ptr<IInput>(game->p1Inputs.first));

	// Cancel drops the hosting; the prompt, still open, shows again.
	std::weak_ptr<Connection> weak = game->connection;

	// The local reference has to go first, or the weak pointer could not expire when the lobby
	// drops its own.
	server.reset();
	this->keyTap(sf::Keyboard::C);
	EXPECT_FALSE(game->connection);
	EXPECT_TRUE(weak.expired());
	EXPECT_TRUE(this->title->askingSpectators());
	EXPECT_TRUE(this->title->askingInputs());
}

TEST_F(LobbyHostTest, APortInUseShowsATimedMessage)
{
	sf::UdpSocket taken;

	ASSERT_EQ(taken.bind(sf::Socket::AnyPort), sf::Socket::Done);
	// The socket above keeps this port bound until the test ends, so hosting on it must fail. The
	// port is set before hosting starts.
	TitleScreen::hostPort = taken.getLocalPort();
	this->host();

	auto expected = "Cannot host on port " + std::to_string(taken.getLocalPort());

	EXPECT_FALSE(game->connection);
	EXPECT_EQ(this->title->message(), expected);
	// The message is still up after 179 steps and gone after 184, which brackets its end without
	// pinning the exact step.
	this->steps(179);
	EXPECT_EQ(this->title->message(), expected);
	this->steps(5);
	EXPECT_EQ(this->title->message(), "");
	EXPECT_TRUE(this->title->askingSpectators()) << "the prompt shows again";
	EXPECT_EQ(TestUtils::countLines(this->finishLog(), "Failed to bind port."), 1);
}

namespace
{
	class LobbyWithoutClientSelectTest : public LobbyTest::Fixture {
	public:
		LobbyWithoutClientSelectTest()
		{
			this->standIns = {"server_char_select"};
		}
	};
}

TEST_F(LobbyWithoutClientSelectTest, OnlyTheSideWhoseSelectExistsStarts)
{
	this->reachLobby(TitleScreen::CONNECT);
	EXPECT_FALSE(game->connection);
	EXPECT_FALSE(this->title->connecting());
	EXPECT_EQ(this->title->message(), "Online play is not available in this build");
	EXPECT_TRUE(this->boxes.empty()) << "the clipboard is not read";

	// Outlasts the timed message, so that the empty text checked after hosting is not merely an
	// old one that ran out.
	this->steps(200);
	ASSERT_EQ(this->title->message(), "");
	this->keyTap(sf::Keyboard::C);
	this->keyTap(sf::Keyboard::C);
	ASSERT_FALSE(this->title->askingInputs());
	this->host();
	EXPECT_TRUE(std::dynamic_pointer_cast<ServerConnection>(game->connection));
	EXPECT_EQ(this->title->message(), "");
}

namespace
{
	/// The lobby drawn on a window: which of a few probe points carry the box colour.
	class LobbyBoxesTest : public LobbyHostTest {
	protected:
		void SetUp() override
		{
			LobbyHostTest::SetUp();
			// A skip here leaves out the test body, but TearDown still runs and meets a screen
			// that was never created.
			if (!Os::hasDisplay())
				GTEST_SKIP() << "no display";
			ASSERT_TRUE(game->font.loadFromFile("assets/fonts/game.ttf"));
			game->screen = std::make_unique<Screen>("lobby");
			game->screen->setFont(game->font);
		}
		void TearDown() override
		{
			LobbyHostTest::TearDown();
			// The base's TearDown may already have dropped the game, hence the check before
			// touching its screen.
			if (game)
				game->screen.reset();
		}

		/// For each point of the logical 1680 by 960 screen, whether it has the boxes' grey.
		std::vector<bool> boxAt(const std::vector<sf::Vector2f> &points)
		{
			auto &screen = *game->screen;

			// Starting from black keeps the grey of an earlier state's box from being counted
			// again.
			screen.clear(sf::Color::Black);
			this->title->render();

			auto image = TestUtils::capture(screen);
			std::vector<bool> result;

			for (auto point : points) {
				// The points are in view coordinates; mapping them keeps the probes right whatever
				// size the window has.
				auto pixel = screen.mapCoordsToPixel(point);

				// The match is exact, so a probe point must lie on bare box, clear of any text.
				result.push_back(image.getPixel(pixel.x, pixel.y) == sf::Color{80, 80, 80, 255});
			}
			return result;
		}
	};
}

TEST_F(LobbyBoxesTest, EachLobbyStateDrawsItsBox)
{
	// Inside every box; the client's and the prompt's left edges only; the host-with-peer box's
	// lower part (the input box's too); the input box's upper part.
	const std::vector<sf::Vector2f> points{{1030, 377}, {545, 377}, {625, 377}, {1030, 470}, {1100, 190}};
	using Row = std::vector<bool>;

	EXPECT_EQ(this->boxAt(points), (Row{false, false, false, false, false})) << "the plain menu";
	this->reachLobby(TitleScreen::HOST);
	EXPECT_EQ(this->boxAt(points), (Row{true, false, true, false, false})) << "the spectator prompt";
	this->keyTap(sf::Keyboard::W);
	ASSERT_TRUE(game->connection);
	// The hosting box is narrower than the prompt: the point at x = 625 goes dark while the one at
	// 1030 stays grey.
	EXPECT_EQ(this->boxAt(points), (Row{true, false, false, false, false})) << "hosting";

	NetTest::UdpPeer player;

	player.send(NetTest::bytesOf(PacketInitRequest{"alice", Connection::VERSION, false}), this->hostedPort());
	ASSERT_TRUE(this->stepUntil([this] { return !this->title->peer().empty(); }));
	EXPECT_EQ(this->boxAt(points), (Row{true, false, true, true, false})) << "a peer joined";
	this->keyTap(sf::Keyboard::C);
	EXPECT_EQ(this->boxAt(points), (Row{true, false, true, false, false})) << "the prompt again";
	EXPECT_EQ(this->title->peer(), "") << "a new hosting shows no stale peer";
	// The first cancel dropped the hosting and brought back the prompt; this one closes the prompt
	// and uncovers the input box.
	this->keyTap(sf::Keyboard::C);
	EXPECT_EQ(this->boxAt(points), (Row{true, true, true, true, true})) << "the input box";
}
