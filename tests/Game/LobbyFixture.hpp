#ifndef EMBERLATTICE_TESTS_LOBBYFIXTURE_HPP
#define EMBERLATTICE_TESTS_LOBBYFIXTURE_HPP

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <SFML/System/Clock.hpp>
#include "LibCore/Dialogs/MessageBox.hpp"
#include "LibCore/Resources/Network/Connection.hpp"
#include "LibCore/Resources/Network/Packet.hpp"
#include "HangBound.hpp"
#include "TitleFixture.hpp"

namespace LobbyTest
{
	using namespace Emberlattice;

	/// Stands in for an online select: only the switch to it is seen.
	class StandInScene : public IScene {
	public:
		void render() const override {}
		void update() override {}
		void consumeEvent(const sf::Event &) override {}
	};

	/// The title screen with the online selects registered as stand-ins, hosting on a free port, and every
	/// message box answered and recorded instead of shown.
	class Fixture : public TitleTest::ScreenFixture {
	protected:
		/// "title|text" of each box shown.
		std::vector<std::string> boxes;
		/// The online selects registered at set-up.
		std::vector<std::string> standIns{"server_char_select", "client_char_select"};

		void SetUp() override
		{
			TitleTest::ScreenFixture::SetUp();
			for (auto &name : this->standIns)
				game->sceneMgr.registerScene(name, [](SceneArguments *) { return new StandInScene(); }, false);
			TitleScreen::hostPort = 0;
			Dialogs::MessageBox::setHandler([this](const std::string &title, const std::string &text, int, sf::RenderWindow *) {
				this->boxes.push_back(title + "|" + text);
				return 1;
			});
			this->title = std::make_unique<TitleScreen>();
			this->steps(60);
		}

		void TearDown() override
		{
			this->title.reset();
			// finishLog may have ended the context already.
			if (game)
				game->connection.reset();
			Dialogs::MessageBox::setHandler(nullptr);
			TitleScreen::hostPort = 10800;
			TitleTest::ScreenFixture::TearDown();
		}

		/// Title screen steps with the main loop's connection update after each.
		void steps(unsigned count)
		{
			for (unsigned i = 0; i < count; i++) {
				this->title->update();
				if (auto connection = game->connection)
					connection->update();
			}
		}

		/// Steps until the condition holds, within a hang bound.
		bool stepUntil(const std::function<bool ()> &condition)
		{
			auto deadline = std::chrono::steady_clock::now() + TestUtils::hangBound(std::chrono::seconds(5));

			while (!condition()) {
				if (std::chrono::steady_clock::now() > deadline)
					return false;
				this->steps(1);
			}
			return true;
		}

		/// From the plain menu: the item confirmed on the keyboard, then player 1's claim and the final
		/// confirm made with the claiming device (the keyboard, or that joystick's button 0).
		void reachLobby(unsigned item, bool keyboard = true, unsigned joystick = 0)
		{
			for (int i = 0; i < TitleScreen::ITEM_COUNT && this->title->menu().getSelectedItem() != item; i++)
				this->keyTap(this->title->menu().getSelectedItem() > item ? sf::Keyboard::Up : sf::Keyboard::Down);
			ASSERT_EQ(this->title->menu().getSelectedItem(), item);
			this->keyTap(sf::Keyboard::W);
			for (int i = 0; i < 2; i++) {
				if (keyboard)
					this->keyTap(sf::Keyboard::W);
				else
					this->buttonTap(joystick, 0);
			}
		}

		/// Hosting with the spectator prompt's default answer.
		void host()
		{
			this->reachLobby(TitleScreen::HOST);
			ASSERT_TRUE(this->title->askingSpectators());
			this->keyTap(sf::Keyboard::W);
		}

		/// The log so far, read once the context is gone.
		std::vector<std::string> finishLog()
		{
			this->title.reset();
			game->connection.reset();
			return this->context.finish();
		}
	};

	/// The name and version a forging peer sends: 32 bytes each, no zero byte, line breaks inside.
	inline const std::string FORGED_NAME = "Mallory\n[ERROR]: forged line....";
	inline const std::string FORGED_VERSION = "v\r\n12345678901234567890123456789";
	/// How they may appear in a log line or on screen.
	inline const std::string SHOWN_NAME = "Mallory?[ERROR]: forged line....";
	inline const std::string SHOWN_VERSION = "v??12345678901234567890123456789";

	/// A request whose 32-byte fields hold the forged texts.
	inline PacketInitRequest forgingRequest(bool spectator)
	{
		PacketInitRequest request{"", "", spectator};

		static_assert(sizeof(request.playerName) == 32 && sizeof(request.gameVersion) == 32);
		std::memcpy(request.playerName, FORGED_NAME.data(), 32);
		std::memcpy(request.gameVersion, FORGED_VERSION.data(), 32);
		return request;
	}

	inline long countContaining(const std::vector<std::string> &lines, const std::string &text)
	{
		return std::count_if(lines.begin(), lines.end(), [&text](const std::string &line) {
			return line.find(text) != std::string::npos;
		});
	}
}

#endif //EMBERLATTICE_TESTS_LOBBYFIXTURE_HPP
