#include <cstdio>
#include <stdexcept>
#include "Game/NetworkInGame.hpp"
#include "LibCore/Inputs/DelayInput.hpp"
#include "LibCore/Inputs/RemoteInput.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Network/Connection.hpp"
#include "LibCore/Resources/Network/ServerConnection.hpp"

namespace Emberlattice
{
	namespace
	{
		constexpr size_t OVERLAY_SIZE = 400;
		constexpr float OVERLAY_WIDTH = 145;

		DelayInput *delayedDevice(Character *chr)
		{
			auto *input = dynamic_cast<DelayInput *>(chr->getInput().get());

			if (!input)
				throw std::invalid_argument("An online match needs delayed devices");
			return input;
		}

		/// A key press of Escape.
		bool isEscape(const sf::Event &event)
		{
			return event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::Escape;
		}
	}

	NetworkInGame::NetworkInGame(
		std::shared_ptr<RemoteInput> remoteRealInput,
		const GameParams &params,
		const std::vector<PlatformSkeleton> &platforms,
		const StageEntry &stage,
		Character *leftChr,
		Character *rightChr,
		unsigned leftIcon,
		unsigned rightIcon,
		const nlohmann::json &leftJson,
		const nlohmann::json &rightJson,
		DesyncWarning::TimeSource source
	) :
		InGame(params, platforms, stage, leftChr, rightChr, leftIcon, rightIcon, leftJson, rightJson, true, ""),
		_leftInput(delayedDevice(leftChr)),
		_rightInput(delayedDevice(rightChr)),
		_rollback(leftChr, rightChr),
		_remoteRealInput(std::move(remoteRealInput)),
		_desync(std::move(source))
	{
		if (!game->connection)
			return;
		// The main loop dispatches packets meanwhile: the swap happens under the connection's lock.
		game->connection->wrapDesyncCallback([this](Connection::DesyncCallback kept) -> Connection::DesyncCallback {
			return [this, kept = std::move(kept)](Connection::Remote &peer, unsigned frame, unsigned computed, unsigned received) {
				// The machine's own callback writes the dump.
				if (kept)
					kept(peer, frame, computed, received);
				this->_desync.report(frame, computed, received);
			};
		});
	}

	NetworkInGame::~NetworkInGame()
	{
		if (game->connection)
			game->connection->wrapDesyncCallback([](Connection::DesyncCallback) { return Connection::DesyncCallback{}; });
	}

	void NetworkInGame::update()
	{
		if (this->_remoteRealInput)
			this->_remoteRealInput->refreshInputs();
		this->_desync.expire();
		this->_leftInput->fillBuffer();
		this->_rightInput->fillBuffer();

		auto status = this->_rollback.update(true, true);

		if (status == RollbackMachine::GAME_OVER)
			this->_onGameEnd();
	}

	void NetworkInGame::render() const
	{
		InGame::render();

		auto &screen = *game->screen;
		char buffer[OVERLAY_SIZE];
		auto random = game->battleRandom.serialize();
		auto times = this->_rollback.getLastTimes();
		auto &avgTimes = this->_rollback.getLastAvgTimes();

		screen.borderColor(2, sf::Color::Black);
		screen.fillColor(sf::Color::White);
		screen.textSize(20);
		std::snprintf(buffer, sizeof(buffer), "Rand %08llx|%llu", static_cast<unsigned long long>(random.seed), static_cast<unsigned long long>(random.count));
		screen.displayElement(buffer, {-50, 25}, OVERLAY_WIDTH, Screen::ALIGN_LEFT);
		std::snprintf(buffer, sizeof(buffer), "Delay %u (%llu:%llu)", static_cast<unsigned>(this->_leftInput->getDelay()),
			static_cast<unsigned long long>(this->_leftInput->getBufferSize()), static_cast<unsigned long long>(this->_rightInput->getBufferSize()));
		screen.displayElement(buffer, {-50, 50}, OVERLAY_WIDTH, Screen::ALIGN_LEFT);
		std::snprintf(buffer, sizeof(buffer), "Rollback %zu/%zu", this->_rollback.getBufferSize(), this->_rollback.getMaxBufferSize());
		screen.displayElement(buffer, {-50, 75}, OVERLAY_WIDTH, Screen::ALIGN_LEFT);
		std::snprintf(buffer, sizeof(buffer), "Net delay %.2fms|%.2fms", static_cast<float>(times.second) / 1000.f, static_cast<float>(times.first) / 1000.f);
		screen.displayElement(buffer, {900, 25}, OVERLAY_WIDTH, Screen::ALIGN_RIGHT);
		std::snprintf(buffer, sizeof(buffer), "Avg net delay %.2fms|%.2fms", static_cast<float>(avgTimes.second) / 1000.f, static_cast<float>(avgTimes.first) / 1000.f);
		screen.displayElement(buffer, {900, 0}, OVERLAY_WIDTH, Screen::ALIGN_RIGHT);
		if (game->connection) {
			auto &names = game->connection->getNames();

			screen.textSize(15);
			screen.displayElement(names.first, {-50, -592}, 340, Screen::ALIGN_CENTER);
			screen.displayElement(names.second, {710, -592}, 340, Screen::ALIGN_CENTER);
		}
		screen.textSize(30);
		screen.borderColor(0, sf::Color::Transparent);
		if (auto lines = this->_desync.lines()) {
			screen.fillColor(sf::Color::Red);
			screen.displayElement("Desync detected!", {-50, -262}, 1100, Screen::ALIGN_CENTER);
			screen.displayElement(lines->first, {-50, -232}, 1100, Screen::ALIGN_CENTER);
			screen.displayElement(lines->second, {-50, -202}, 1100, Screen::ALIGN_CENTER);
			screen.fillColor(sf::Color::White);
		}
	}

	void NetworkInGame::consumeEvent(const sf::Event &event)
	{
		this->_rollback.consumeEvent(event);
		InGame::consumeEvent(event);
	}

	void ServerInGame::consumeEvent(const sf::Event &event)
	{
		if (!isEscape(event)) {
			NetworkInGame::consumeEvent(event);
			return;
		}
		game->soundMgr.play(BASICSOUND_MENU_CANCEL);
		this->_onGameEnd();
	}

	void ServerInGame::_onGameEnd()
	{
		if (auto *server = dynamic_cast<ServerConnection *>(game->connection.get()))
			server->switchToChrLoadingScreen();
	}

	void ClientInGame::consumeEvent(const sf::Event &event)
	{
		if (!isEscape(event)) {
			NetworkInGame::consumeEvent(event);
			return;
		}
		game->soundMgr.play(BASICSOUND_MENU_CANCEL);
		if (game->connection)
			game->connection->quitGame();
	}

	void ClientInGame::_onGameEnd()
	{
		// The host brings both sides back.
	}
}
