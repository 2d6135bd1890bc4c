/*
 * Runs a character select that two machines play in step over one connection. The create()
 * factories build the scene, fresh or on the last game's choices, notify the peer and wait for it.
 * Each update() fills both input queues and moves the selection on only when a peer frame is
 * there. The host's launch sends the game start; createParams() turns a start into fighters and a
 * stage once _checkStart() has compared its numbers with the local lists.
 */
#include <algorithm>
#include <stdexcept>
#include <string>
#include "Game/LobbyPeerText.hpp"
#include "Game/NetworkCharacterSelect.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Network/ServerConnection.hpp"

namespace Emberlattice
{
	namespace
	{
		IInput &requireDevice()
		{
			if (!game->netplayInput)
				throw std::invalid_argument("The online character select needs the online player's device");
			return *game->netplayInput;
		}

		// Never returns null, which lets the initialisers that follow dereference _connection.
		std::shared_ptr<Connection> requireConnection(std::shared_ptr<Connection> given)
		{
			auto connection = given ? std::move(given) : game->connection;

			if (!connection)
				throw std::invalid_argument("The online character select needs a connection");
			return connection;
		}

		// A null args throws too, as dynamic_cast passes null through. The connection can still
		// end after this test, so _create() tests the locked pointer again.
		Connection::CharSelectArguments &selectArguments(SceneArguments *args)
		{
			auto *arguments = dynamic_cast<Connection::CharSelectArguments *>(args);

			if (!arguments || arguments->connection.expired())
				throw std::invalid_argument("The online character select needs its Connection::CharSelectArguments");
			return *arguments;
		}
	}

	// The initialisers rely on the members' declared order: each queue shares a real input, and
	// each real input refers to the connection, so those must be built first.
	NetworkCharacterSelect::NetworkCharacterSelect(std::shared_ptr<Connection> connection) :
		CharacterSelect(nullptr, nullptr, ""),
		_connection(requireConnection(std::move(connection))),
		_localRealInput(std::make_shared<NetworkInput>(requireDevice(), *this->_connection)),
		_remoteRealInput(std::make_shared<RemoteInput>(*this->_connection)),
		_localInput(std::make_shared<DelayInput>(this->_localRealInput)),
		_remoteInput(std::make_shared<DelayInput>(this->_remoteRealInput))
	{
		this->_localInput->setDelay(0);
		this->_remoteInput->setDelay(0);
	}

	// Delegates first, so the base and the inputs are complete when the numbers are checked, and a
	// throw from the check runs the destructor. Negative values need no test of their own: -1
	// becomes 4294967295 as unsigned and fails the upper bound.
	NetworkCharacterSelect::NetworkCharacterSelect(int leftPos, int rightPos, int leftPalette, int rightPalette, int stage, int platformCfg,
		std::shared_ptr<Connection> connection) :
		NetworkCharacterSelect(std::move(connection))
	{
		// The previous game's numbers come from the peer's game start: check them as the start itself.
		this->_checkStart({
			0,
			static_cast<unsigned>(leftPos), static_cast<unsigned>(leftPalette),
			static_cast<unsigned>(rightPos), static_cast<unsigned>(rightPalette),
			static_cast<unsigned>(stage), static_cast<unsigned>(platformCfg)
		});
		this->_leftPos = leftPos;
		this->_rightPos = rightPos;
		this->_leftPalette = leftPalette;
		this->_rightPalette = rightPalette;
		this->_stage = stage;
		this->_platformCfg = platformCfg;
	}

	NetworkCharacterSelect::~NetworkCharacterSelect()
	{
		// The queues hold the real inputs: release them first (the base's copies too), then the real inputs,
		// while the connection they refer to is still held.
		this->_leftInput.reset();
		// On the host this is the same queue as _remoteInput, on the client the same as
		// _localInput, so each queue needs both of its pointers reset.
		this->_rightInput.reset();
		this->_remoteInput.reset();
		this->_localInput.reset();
		this->_remoteRealInput.reset();
		this->_localRealInput.reset();
	}

	void NetworkCharacterSelect::_checkStart(const Connection::GameStartParams &params) const
	{
		std::string fault;
		auto characters = this->_entries.size();
		// A character without palettes wears palette 0 only.
		auto paletteFault = [this](const char *player, unsigned chr, unsigned palette) -> std::string {
			auto &entry = this->_entries[chr];
			// Icons limit the count too, because createParams() indexes them by palette. With 8
			// palettes and 6 icons the count is 6 and palette 6 is refused; with no icons it is 0
			// and no palette passes.
			auto count = std::min(std::max<size_t>(entry.palettes.size(), 1), entry.icon.size());

			if (palette < count)
				return {};
			return std::string(player) + "'s palette " + std::to_string(palette) + " is not among the " + std::to_string(count) + " palettes of " + std::to_string(chr);
		};

		// Characters are tested before palettes and the stage before its layouts, as each later
		// test indexes by the earlier number. The palette branch stores its text inside the
		// condition, so its empty body is enough to stop the chain with the fault kept.
		if (params.p1chr >= characters)
			fault = "P1's character " + std::to_string(params.p1chr) + " is not among the " + std::to_string(characters) + " characters";
		else if (params.p2chr >= characters)
			fault = "P2's character " + std::to_string(params.p2chr) + " is not among the " + std::to_string(characters) + " characters";
		else if (!(fault = paletteFault("P1", params.p1chr, params.p1pal)).empty() || !(fault = paletteFault("P2", params.p2chr, params.p2pal)).empty())
			;
		else if (params.stage >= this->_stages.size())
			fault = "stage " + std::to_string(params.stage) + " is not among the " + std::to_string(this->_stages.size()) + " stages";
		else if (params.platformConfig >= this->_stages[params.stage].platforms.size())
			fault = "platform layout " + std::to_string(params.platformConfig) + " is not among the " + std::to_string(this->_stages[params.stage].platforms.size()) + " layouts of stage " + std::to_string(params.stage);
		if (fault.empty())
			return;
		// The peer's game differs from ours: playing on would desync or index out of range. This runs on the
		// loading thread, so the main loop's next connection update ends the connection.
		this->_connection->requestTerminate();
		throw std::invalid_argument("Invalid game start from the peer: " + fault);
	}

	template<typename Scene>
	IScene *NetworkCharacterSelect::_create(SceneArguments *args)
	{
		auto &arguments = selectArguments(args);
		// Held until the scene holds it: the main thread may drop its own reference meanwhile.
		auto connection = arguments.connection.lock();

		if (!connection)
			throw std::invalid_argument("The online character select's connection has ended");
		if (arguments.reportProgressA)
			arguments.reportProgressA("Loading assets...");

		auto &previous = arguments.startParams;
		std::unique_ptr<Scene> scene;

		try {
			// The connection passed here is not null, so requireConnection() does not fall back to
			// Game's pointer, which the main thread may have dropped.
			scene = arguments.restore ? std::make_unique<Scene>(
				static_cast<int>(previous.p1chr), static_cast<int>(previous.p2chr),
				static_cast<int>(previous.p1pal), static_cast<int>(previous.p2pal),
				static_cast<int>(previous.stage), static_cast<int>(previous.platformConfig),
				connection
			) : std::make_unique<Scene>(connection);
		} catch (...) {
			// The peer waits for this side's menu: it must learn the game ended (at the main loop's next update).
			connection->requestTerminate();
			throw;
		}
		// Sent only once the scene is built, and before the wait: two sides that waited first
		// would wait for each other.
		connection->notifySwitchMenu();
		if (arguments.reportProgressA)
			arguments.reportProgressA("Waiting for opponent to finish loading...");
		connection->waitForOpponent();
		return scene.release();
	}

	// Shares the queues instead of copying them: update() fills them as local and remote, then
	// advances the same objects as left and right. Each derived constructor has to call this,
	// since the base is built with null pointers.
	void NetworkCharacterSelect::_takeSide(bool host)
	{
		this->_leftInput = host ? this->_localInput : this->_remoteInput;
		this->_rightInput = host ? this->_remoteInput : this->_localInput;
	}

	std::shared_ptr<RemoteInput> NetworkCharacterSelect::getRemoteRealInput()
	{
		return this->_remoteRealInput;
	}

	void NetworkCharacterSelect::flushInputs(unsigned delay)
	{
		delay = std::min(delay, Connection::MAX_DELAY);
		this->_localInput->flush(delay);
		this->_remoteInput->flush(delay);
	}

	// The caller must take over both raw fighter pointers. The stage, layout and JSON pointers
	// lead into this scene's lists, so the scene has to outlive their use.
	InGame::InitParams NetworkCharacterSelect::createParams(SceneArguments *args, const Connection::GameStartParams &params)
	{
		this->_checkStart(params);

		auto &left = this->_entries[params.p1chr];
		auto &right = this->_entries[params.p2chr];
		auto &stage = this->_stages[params.stage];
		InGame::InitParams result{};

		if (args && args->reportProgressW)
			args->reportProgressW(L"Loading P1's character (" + left.name + L")");

		// Held by a unique_ptr while the right fighter is built, so a throw there frees this one.
		std::unique_ptr<Character> leftChr{this->_createCharacter(static_cast<int>(params.p1chr), static_cast<int>(params.p2chr), static_cast<int>(params.p1pal), this->_leftInput)};

		if (args && args->reportProgressW)
			args->reportProgressW(L"Loading P2's character (" + right.name + L")");
		result.rightChr = this->_createCharacter(static_cast<int>(params.p2chr), static_cast<int>(params.p1chr), static_cast<int>(params.p2pal), this->_rightInput);
		result.leftChr = leftChr.release();
		result.params.stage = params.stage;
		result.params.music = 0;
		result.params.platforms = params.platformConfig;
		result.platforms = &stage.platforms[params.platformConfig];
		result.stage = &stage;
		result.leftIcon = left.icon[params.p1pal].textureHandle;
		result.rightIcon = right.icon[params.p2pal].textureHandle;
		result.leftJson = &left.entry;
		result.rightJson = &right.entry;
		return result;
	}

	void NetworkCharacterSelect::update()
	{
		// Filled before the wait below, so a side that is held up still feeds its queues.
		this->_localInput->fillBuffer();
		this->_remoteInput->fillBuffer();
		this->_remoteRealInput->refreshInputs();
		// Without the peer's frame neither side may step: both machines step on the same frames.
		if (!this->_remoteInput->hasInputs())
			return;
		this->_leftInput->update();
		this->_rightInput->update();
		// Tested after the devices are updated, so quitting also waits for a peer frame.
		// quitGame() comes first, while the connection is still up; the return keeps the selection
		// from stepping after the scene switch.
		if (this->_quit) {
			this->_connection->quitGame();
			this->_connection->terminate();
			game->sceneMgr.switchScene("title_screen");
			return;
		}
		this->_selectionStep();
	}

	void NetworkCharacterSelect::render() const
	{
		CharacterSelect::render();

		auto &screen = *game->screen;

		screen.textSize(20);

		auto &names = this->_connection->getNames();

		screen.displayElement(drawnPeerText(names.first), {0, 2}, 540, Screen::ALIGN_CENTER);
		screen.displayElement(drawnPeerText(names.second), {1140, 2}, 540, Screen::ALIGN_CENTER);
		screen.textSize(30);
		screen.displayElement("Delay " + std::to_string(this->_connection->getCurrentDelay()), {0, 920}, 0, Screen::ALIGN_LEFT);
	}

	ServerCharacterSelect::ServerCharacterSelect(std::shared_ptr<Connection> connection) :
		NetworkCharacterSelect(std::move(connection))
	{
		this->_takeSide(true);
	}

	ServerCharacterSelect::ServerCharacterSelect(int leftPos, int rightPos, int leftPalette, int rightPalette, int stage, int platformCfg,
		std::shared_ptr<Connection> connection) :
		NetworkCharacterSelect(leftPos, rightPos, leftPalette, rightPalette, stage, platformCfg, std::move(connection))
	{
		this->_takeSide(true);
	}

	IScene *ServerCharacterSelect::create(SceneArguments *args)
	{
		return _create<ServerCharacterSelect>(args);
	}

	void ServerCharacterSelect::consumeEvent(const sf::Event &event)
	{
		if (event.type == sf::Event::KeyPressed) {
			// The delay is unsigned: without the lower bound, B at 0 would ask for 4294967295. B
			// and N still go on to the base afterwards.
			unsigned delay = this->_connection->getCurrentDelay();

			if (event.key.code == sf::Keyboard::B && delay > 0)
				this->_connection->updateDelay(delay - 1);
			else if (event.key.code == sf::Keyboard::N && delay < Connection::MAX_DELAY)
				this->_connection->updateDelay(delay + 1);
		}
		CharacterSelect::consumeEvent(event);
	}

	void ServerCharacterSelect::_launchGame()
	{
		// Settled before the numbers are sent, so the peer receives final choices.
		this->_resolveChoices();
		game->soundMgr.play(BASICSOUND_GAME_LAUNCH);

		auto server = std::dynamic_pointer_cast<ServerConnection>(this->_connection);

		if (!server)
			throw std::logic_error("The host's character select runs on a host connection");
		server->startGame(
			game->random(),
			static_cast<unsigned>(this->_leftPos), static_cast<unsigned>(this->_leftPalette),
			static_cast<unsigned>(this->_rightPos), static_cast<unsigned>(this->_rightPalette),
			static_cast<unsigned>(this->_stage), static_cast<unsigned>(this->_platformCfg)
		);
	}

	ClientCharacterSelect::ClientCharacterSelect(std::shared_ptr<Connection> connection) :
		NetworkCharacterSelect(std::move(connection))
	{
		this->_takeSide(false);
	}

	ClientCharacterSelect::ClientCharacterSelect(int leftPos, int rightPos, int leftPalette, int rightPalette, int stage, int platformCfg,
		std::shared_ptr<Connection> connection) :
		NetworkCharacterSelect(leftPos, rightPos, leftPalette, rightPalette, stage, platformCfg, std::move(connection))
	{
		this->_takeSide(false);
	}

	IScene *ClientCharacterSelect::create(SceneArguments *args)
	{
		return _create<ClientCharacterSelect>(args);
	}

	void ClientCharacterSelect::_launchGame()
	{
		// No picks are resolved here: the fighters are built from the host's start, and picks
		// drawn on this machine could differ from it.
		game->soundMgr.play(BASICSOUND_GAME_LAUNCH);
	}
}
