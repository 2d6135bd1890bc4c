/*
 * Runs the title screen's connect path from the clipboard text to a client connection, with a UDP
 * peer on loopback playing the host where one is needed. The helper puts the text on the clipboard
 * and walks the menu; the tests then step the screen and the connection together and look at the
 * box, the message and the connection left in the game. Most cases end by dropping the connection,
 * and the checks cover who still refers to it.
 */
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Inputs/ControllerInput.hpp"
#include "LibCore/Os/Clipboard.hpp"
#include "LibCore/Resources/Network/ClientConnection.hpp"
#include "LobbyFixture.hpp"
#include "LibCore/Resources/Network/NetTestTools.hpp"
#include "LibCore/Resources/Network/UdpPeer.hpp"

using namespace Emberlattice;

// Every test here sets the display's clipboard.
namespace
{
	class LobbyClipboardTest : public LobbyTest::Fixture {
	protected:
		/// "connect" with the text on the clipboard, from the plain menu.
		void connectTo(const std::string &clipboard, bool keyboard = true, unsigned joystick = 0)
		{
			// Set before the menu is walked, because the last confirm in there already acts on the
			// text.
			Os::setClipboard(clipboard);
			this->reachLobby(TitleScreen::CONNECT, keyboard, joystick);
		}
		static std::string hostText(const NetTest::UdpPeer &host)
		{
			return "127.0.0.1:" + std::to_string(host.port());
		}
	};
}

TEST_F(LobbyClipboardTest, ClipboardChoosesTheHostOrTheErrorBox)
{
	// A null box marks a text that must start a connection; otherwise it is the recorded
	// "title|text", and the port is unused.
	struct Case {
		const char *clipboard;
		const char *box;
		unsigned short port;
	};
	const std::string noIp = "Error|No ip is copied to the clipboard";
	const std::string invalid = "Error|Clipboard doesn't contain a valid IP address";
	const Case cases[] = {
		{"127.0.0.1", nullptr, 10800},
		{"127.0.0.1\n", nullptr, 10800},
		{"  127.0.0.1:65535\r\n", nullptr, 65535},
		{"127.0.0.1:65536", invalid.c_str(), 0},
		{"127.0.0.1:x", invalid.c_str(), 0},
		// A resolver would find this one: it is refused without a lookup.
		{"localhost", invalid.c_str(), 0},
		{"", noIp.c_str(), 0},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(std::string("clipboard \"") + c.clipboard + "\"");
		// A fresh screen for each row, stepped like the one in SetUp, so no state of the previous
		// row carries over.
		this->title = std::make_unique<TitleScreen>();
		this->steps(60);
		this->boxes.clear();
		// Marker values: a refused text must leave the last address as it was, and an accepted one
		// must replace both.
		game->lastIp = "unchanged";
		game->lastPort = 1;

		// A name lookup or a blocking connect would show up as time spent here.
		sf::Clock clock;

		this->connectTo(c.clipboard);
		EXPECT_LT(clock.getElapsedTime(), sf::seconds(2)) << "nothing blocks the loop";
		if (c.box) {
			EXPECT_EQ(this->boxes, std::vector<std::string>{c.box});
			EXPECT_FALSE(game->connection);
			EXPECT_FALSE(this->title->connecting());
			EXPECT_EQ(game->lastIp, "unchanged");
			EXPECT_EQ(game->lastPort, 1);
			continue;
		}
		EXPECT_TRUE(this->boxes.empty());
		EXPECT_TRUE(std::dynamic_pointer_cast<ClientConnection>(game->connection));
		EXPECT_FALSE(game->connection->isTerminated());
		EXPECT_TRUE(this->title->connecting());
		EXPECT_EQ(game->lastIp, "127.0.0.1");
		EXPECT_EQ(game->lastPort, c.port);
		// Dropped before any datagram is read: nothing here waits for a host at that port.
		this->keyTap(sf::Keyboard::C);
		EXPECT_FALSE(game->connection);
	}
}

TEST_F(LobbyClipboardTest, Player1OnController2PlaysOnlineOnJoystick2)
{
	NetTest::UdpPeer host;

	this->connectTo(hostText(host), false, 2);
	// Joystick 2 gives 5 here, while a claim on the keyboard gives 1.
	ASSERT_EQ(this->title->p1Device(), 5u);
	ASSERT_TRUE(this->title->connecting());
	ASSERT_EQ(game->netplayInput, std::shared_ptr<IInput>(game->p1Inputs.second));

	struct Case {
		unsigned joystick;
		bool followed;
	};
	// Only the claiming joystick may drive the netplay input; its neighbours on either side must
	// leave it empty.
	for (auto c : {Case{1, false}, Case{2, true}, Case{3, false}}) {
		SCOPED_TRACE("joystick " + std::to_string(c.joystick));
		game->netplayInput->consumeEvent(button(c.joystick, 0));
		game->netplayInput->update();
		EXPECT_EQ(game->netplayInput->getInputs() != InputStruct{}, c.followed);
		// Release and update, so that the next joystick starts with nothing held.
		game->netplayInput->consumeEvent(button(c.joystick, 0, false));
		game->netplayInput->update();
		game->netplayInput->update();
	}
}

TEST_F(LobbyClipboardTest, CancelWhileConnectingDropsTheConnection)
{
	NetTest::UdpPeer host;

	this->connectTo(hostText(host));
	ASSERT_TRUE(this->title->connecting());
	// The client knocks at the host.
	ASSERT_TRUE(host.expect([](const NetTest::Bytes &) { return true; }, sf::seconds(5), [this] { this->steps(1); }));

	// A second owner keeps the connection alive past the cancel, so its callbacks can still be
	// inspected.
	auto client = std::dynamic_pointer_cast<ClientConnection>(game->connection);
	TitleTest::SoundLog sounds;

	ASSERT_TRUE(client);
	this->keyTap(sf::Keyboard::C);
	EXPECT_EQ(sounds.take(), std::vector<unsigned>{BASICSOUND_MENU_CANCEL});
	EXPECT_FALSE(game->connection);
	EXPECT_FALSE(this->title->connecting());
	// Cancel goes back one step, to the input prompt, and player 1's claim is kept.
	EXPECT_TRUE(this->title->askingInputs());
	EXPECT_EQ(this->title->p1Device(), 1u);
	// Whoever still holds the connection gets no call into the title screen any more.
	EXPECT_FALSE(client->onConnection);
	EXPECT_FALSE(client->onDisconnect);

	std::weak_ptr<Connection> weak = client;

	// This was the test's own reference; if the pointer does not expire now, the game or the
	// screen still holds another.
	client.reset();
	EXPECT_TRUE(weak.expired());
	// Leaving the title screen does not reach the dropped connection (a sanitizer build sees any use).
	this->title.reset();
	EXPECT_TRUE(weak.expired());
}

TEST_F(LobbyClipboardTest, ErrorPacketFromTheHostIsLoggedOnceAndKeepsTheBox)
{
	NetTest::UdpPeer host;

	this->connectTo(hostText(host));
	ASSERT_TRUE(host.expect([](const NetTest::Bytes &) { return true; }, sf::seconds(5), [this] { this->steps(1); }));

	PacketError error{ERROR_VERSION_MISMATCH, OPCODE_HELLO, 13};

	// Marks the log before sending, so the count covers what the packet caused.
	TestUtils::markLog();
	host.send(NetTest::bytesOf(error), game->connection->getLocalPort());
	// A loopback datagram is waiting once sent: the next update reads it.
	this->steps(10);
	EXPECT_TRUE(this->title->connecting());
	EXPECT_TRUE(game->connection);
	EXPECT_EQ(this->title->message(), "");

	// finishLog destroys the screen and ends the context, so the checks on them come before it.
	auto messages = TestUtils::messagesSinceMark(this->finishLog());

	EXPECT_EQ(std::count(messages.begin(), messages.end(), "[ERROR]: 127.0.0.1 -> " + error.toString()), 1);
}

TEST_F(LobbyClipboardTest, HostThatLeavesBeforeAcceptingEndsInFailedToConnect)
{
	NetTest::UdpPeer host;

	this->connectTo(hostText(host));
	ASSERT_TRUE(host.expect([](const NetTest::Bytes &) { return true; }, sf::seconds(5), [this] { this->steps(1); }));
	// Without a peer left, the client ends itself.
	host.send(NetTest::bytesOf(PacketQuit{}), game->connection->getLocalPort());
	// The quit has to be read and the client has to end before the message appears, so the number
	// of steps is left open within a time limit.
	ASSERT_TRUE(this->stepUntil([this] { return !this->title->message().empty(); }));
	EXPECT_EQ(this->title->message(), "Failed to connect");
	EXPECT_FALSE(this->title->connecting());
	EXPECT_FALSE(game->connection);
}
