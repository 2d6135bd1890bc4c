/*
 * Runs an online match on a rollback machine. The factory gets the fighters from the online
 * character select, seeds the battle generator, refills the input queues, builds the scene, then
 * notifies the peer and waits for it. Each update() takes in the peer's inputs, fills both queues
 * and steps the machine; once that reports the game over, the host leads the way back while the
 * client stays passive. The constructor hooks a desync callback into the connection, and the
 * destructor has to unhook it.
 */
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>
#include "Game/NetworkInGame.hpp"
#include "Game/LobbyPeerText.hpp"
#include "Game/NetworkCharacterSelect.hpp"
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

		// The returned pointer is borrowed: the fighter keeps the device alive. A fighter without
		// a device throws too, as dynamic_cast passes null through.
		DelayInput *delayedDevice(Character *chr)
		{
			auto *input = dynamic_cast<DelayInput *>(chr->getInput().get());

			if (!input)
				throw std::invalid_argument("An online match needs delayed devices");
			return input;
		}

		Connection::InGameArguments &matchArguments(SceneArguments *args)
		{
			auto *arguments = dynamic_cast<Connection::InGameArguments *>(args);

			if (!arguments || arguments->connection.expired())
				throw std::invalid_argument("The online match needs its Connection::InGameArguments");
			return *arguments;
		}

		/// A key press of Escape.
		bool isEscape(const sf::Event &event)
		{
			return event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::Escape;
		}
	}

	template<typename Scene>
	IScene *NetworkInGame::_create(SceneArguments *args)
	{
		auto &arguments = matchArguments(args);
		auto &start = arguments.startParams;
		// Held until the scene holds it: the main thread may drop its own reference meanwhile.
		auto connection = arguments.connection.lock();

		if (!connection)
			throw std::invalid_argument("The online match's connection has ended");

		// Starts only once the connection is known to exist, because the catch block uses it. A
		// throw while waiting for the peer is covered as well.
		try {
			auto *select = dynamic_cast<NetworkCharacterSelect *>(arguments.currentScene);

			if (!select)
				throw std::invalid_argument("The online match is started from the online character select");

			auto params = select->createParams(args, start);
			// Taken over at once, so a throw before the scene takes the fighters frees both.
			std::unique_ptr<Character> left{params.leftChr};
			std::unique_ptr<Character> right{params.rightChr};

			// Both sides draw the same battle from here on.
			game->battleRandom.seed(start.seed);
			// Reads the delay at this moment, so the host's B and N presses during the selection
			// count for the match.
			select->flushInputs(connection->getCurrentDelay());
			if (arguments.reportProgressA)
				arguments.reportProgressA("Creating scene...");

			// The allocation comes before the arguments: the scene owns the fighters from the call on.
			std::unique_ptr<Scene> scene{new Scene(
				select->getRemoteRealInput(), params.params, *params.platforms, *params.stage,
				left.release(), right.release(), params.leftIcon, params.rightIcon, *params.leftJson, *params.rightJson,
				DesyncWarning::TimeSource{}, connection
			)};

			connection->notifySwitchMenu();
			if (arguments.reportProgressA)
				arguments.reportProgressA("Waiting for opponent to finish loading...");
			connection->waitForOpponent();
			return scene.release();
		} catch (...) {
			// The peer waits for this side's match: it must learn the game ended (at the main loop's next update,
			// as this is the loading thread).
			connection->requestTerminate();
			// Unwinding has already freed what the try block built; the connection is declared
			// outside it and is still held.
			throw;
		}
	}

	// With no connection given and none in Game, the match still runs, without desync callback or
	// names. Later uses therefore test _connection.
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
		DesyncWarning::TimeSource source,
		std::shared_ptr<Connection> connection
	) :
		InGame(params, platforms, stage, leftChr, rightChr, leftIcon, rightIcon, leftJson, rightJson, true, ""),
		_connection(connection ? std::move(connection) : game->connection),
		_leftInput(delayedDevice(leftChr)),
		_rightInput(delayedDevice(rightChr)),
		_rollback(leftChr, rightChr),
		_remoteRealInput(std::move(remoteRealInput)),
		_desync(std::move(source))
	{
		if (!this->_connection)
			return;
		// The main loop dispatches packets meanwhile: the swap happens under the connection's lock.
		this->_connection->wrapDesyncCallback([this](Connection::DesyncCallback kept) -> Connection::DesyncCallback {
			// Captures this, so it must not outlive the scene. The callback kept from before may
			// be empty and runs first.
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
		// Both sides agree on the confirmed frames only: the replay holds them, up to the end once confirmed.
		if (game->battleMgr)
			this->_rollback.rewindToConfirmed();
		this->saveReplay();
		// The empty callback replaces the installed one together with the one it kept, so later
		// packets cannot call into a destroyed scene.
		if (this->_connection)
			this->_connection->wrapDesyncCallback([](Connection::DesyncCallback) { return Connection::DesyncCallback{}; });
	}

	void NetworkInGame::update()
	{
		if (this->_remoteRealInput)
			this->_remoteRealInput->refreshInputs();
		this->_desync.expire();
		this->_leftInput->fillBuffer();
		this->_rightInput->fillBuffer();

		// Unlike the character select, nothing here waits for a peer frame before stepping.
		auto status = this->_rollback.update(true, true);

		// The hook runs on each update that reports GAME_OVER, not just once; the host measures
		// its wait by these calls.
		if (status == RollbackMachine::GAME_OVER)
			this->_onGameEnd();
	}

	void NetworkInGame::render() const
	{
		InGame::render();
		this->_renderOverlay();
	}

	void NetworkInGame::_renderOverlay() const
	{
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
		// Dividing by 1000 gives milliseconds, so a stored 16700 prints as 16.70ms. The pair's
		// second value is printed first.
		std::snprintf(buffer, sizeof(buffer), "Net delay %.2fms|%.2fms", static_cast<float>(times.second) / 1000.f, static_cast<float>(times.first) / 1000.f);
		screen.displayElement(buffer, {900, 25}, OVERLAY_WIDTH, Screen::ALIGN_RIGHT);
		std::snprintf(buffer, sizeof(buffer), "Avg net delay %.2fms|%.2fms", static_cast<float>(avgTimes.second) / 1000.f, static_cast<float>(avgTimes.first) / 1000.f);
		screen.displayElement(buffer, {900, 0}, OVERLAY_WIDTH, Screen::ALIGN_RIGHT);
		if (this->_connection) {
			auto &names = this->_connection->getNames();

			screen.textSize(15);
			screen.displayElement(drawnPeerText(names.first), {-50, -592}, 340, Screen::ALIGN_CENTER);
			screen.displayElement(drawnPeerText(names.second), {710, -592}, 340, Screen::ALIGN_CENTER);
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

	IScene *ServerInGame::create(SceneArguments *args)
	{
		return _create<ServerInGame>(args);
	}

	// Escape reaches neither the rollback machine nor InGame; it leaves at once, without waiting
	// for the client's confirmation.
	void ServerInGame::consumeEvent(const sf::Event &event)
	{
		if (!isEscape(event)) {
			NetworkInGame::consumeEvent(event);
			return;
		}
		game->soundMgr.play(BASICSOUND_MENU_CANCEL);
		this->_leave();
	}

	void ServerInGame::_onGameEnd()
	{
		// The client has confirmed when its checked frame reaches the end frame: for an end at
		// 3600, 3600 is enough and 3599 is not. The counter rises only on calls without
		// confirmation, so a silent client cannot hold the host beyond END_WAIT calls.
		bool clientConfirmed = this->_connection && this->_connection->getPeerCheckedFrame() >= this->_rollback.getEndFrame();

		if (clientConfirmed || ++this->_endWait >= END_WAIT)
			this->_leave();
	}

	void ServerInGame::_leave()
	{
		// Here _left means having left, not a side. exchange() sets it and returns the old value,
		// so Escape after the game's end, or further GAME_OVER steps, cannot ask for the switch
		// twice.
		if (std::exchange(this->_left, true))
			return;
		// Null for a missing or non-host connection; no switch is requested then.
		if (auto *server = dynamic_cast<ServerConnection *>(this->_connection.get()))
			server->switchToChrLoadingScreen();
	}

	IScene *ClientInGame::create(SceneArguments *args)
	{
		return _create<ClientInGame>(args);
	}

	// On Escape the client only reports that it quits; it neither switches the scene nor ends the
	// connection here.
	void ClientInGame::consumeEvent(const sf::Event &event)
	{
		if (!isEscape(event)) {
			NetworkInGame::consumeEvent(event);
			return;
		}
		game->soundMgr.play(BASICSOUND_MENU_CANCEL);
		if (this->_connection)
			this->_connection->quitGame();
	}

	void ClientInGame::_onGameEnd()
	{
		// The host brings both sides back.
	}
}
