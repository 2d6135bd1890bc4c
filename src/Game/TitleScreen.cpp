/*
 * Runs the title scene: its menu, the device prompts, hosting and joining, and the start of a
 * replay. Events feed the menu devices, update() reads the one in use and sends direction, cancel
 * and confirm to handlers that choose by the open layer: connection, spectator prompt, key
 * editing, device box, then the plain menu. The selected menu item stays the memory of what the
 * device box was opened for. Connection callbacks capture the scene, so they must be unhooked
 * before it goes away. A replay is checked completely before any game state changes.
 */
#include <cerrno>
#include <cmath>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>
#include "Game/TitleScreen.hpp"
#include "Game/CharacterSelect.hpp"
#include "Game/LobbyAddress.hpp"
#include "Game/LobbyPeerText.hpp"
#include "Game/ReplayInGame.hpp"
#include "Game/Replay/ReplayFile.hpp"
#include "Game/Scenes/SelectLists.hpp"
#include "LibCore/Utils.hpp"
#include "LibCore/Assert.hpp"
#include "LibCore/Inputs/ControllerInput.hpp"
#include "LibCore/Inputs/InputEnum.hpp"
#include "LibCore/Inputs/KeyboardInput.hpp"
#include "LibCore/Inputs/VirtualController.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Dialogs/MessageBox.hpp"
#include "LibCore/Os/Clipboard.hpp"
#include "LibCore/Resources/Network/ClientConnection.hpp"
#include "LibCore/Resources/Network/ServerConnection.hpp"

namespace Emberlattice
{
	namespace
	{
		// Loaded into _inputIcons by index, so the rows must follow InputEnum.
		const char *const iconPaths[INPUT_NUMBER] = {
			"assets/icons/inputs/4.png",
			"assets/icons/inputs/6.png",
			"assets/icons/inputs/8.png",
			"assets/icons/inputs/2.png",
			"assets/icons/inputs/neutral.png",
			"assets/icons/inputs/spirit.png",
			"assets/icons/inputs/matter.png",
			"assets/icons/inputs/void.png",
			"assets/icons/inputs/ascend.png",
			"assets/icons/inputs/dash.png",
			"assets/icons/inputs/pause.png",
		};
		const sf::Color boxColor{80, 80, 80, 255};
		/// Directions repeat every 6 steps once held longer than this.
		constexpr int REPEAT_DELAY = 36;
		constexpr unsigned MESSAGE_STEPS = 180;

		void loadSprite(Sprite &sprite, const std::string &path)
		{
			// The handle must be set before setTexture can use it. Each load takes a texture
			// reference that the destructor gives back.
			sprite.textureHandle = game->textureMgr.load(path);
			game->textureMgr.setTexture(sprite);
		}

		/// Empties the lobby's callbacks on the side if it still exists; never keeps it alive.
		template<typename Side>
		std::function<void ()> unhookAction(const std::shared_ptr<Side> &side)
		{
			// The lobby callbacks capture the title scene, while the connection may outlive it in
			// game->connection. Emptying them keeps a late event from reaching a destroyed scene.
			return [weak = std::weak_ptr<Side>(side)] {
				if (auto connection = weak.lock()) {
					// onError is left in place: logPeerError is a free function and captures no
					// scene.
					connection->onConnection = nullptr;
					connection->onDisconnect = nullptr;
				}
			};
		}

		void logPeerError(Connection::Remote &remote, const PacketError &error)
		{
			game->logger.error(remote.ip.toString() + " -> " + error.toString());
		}

		/// 1 for a press or a repeat toward positive, -1 toward negative, 0 otherwise.
		int repeatedDirection(int axis)
		{
			// The axis counts held ticks, with the direction as its sign. 1 fires at once; 36 is a
			// multiple of 6 but not above the delay, so the first repeat comes at 42, then 48, 54
			// and so on.
			if (axis == 1 || (axis > REPEAT_DELAY && axis % 6 == 0))
				return 1;
			if (axis == -1 || (axis < -REPEAT_DELAY && axis % 6 == 0))
				return -1;
			return 0;
		}
	}

	// The order of the items must match the item constants compared with getSelectedItem(). Four
	// of them only open the device box; _onInputsChosen later looks at the selected item to decide
	// what to start.
	TitleScreen::TitleScreen(SceneArguments *args) :
		_menu({
			{"vsplayer", "Play a game against a human opponent", [this] { this->_askInputs = true; }},
			{"practicemode", "Free training", [this] { this->_askInputs = true; }},
			{"replays", "Select a replay to watch", [this] { this->_pickReplay(); }},
			{"host", "Host an online game (on port 10800)", [this] { this->_askInputs = true; }},
			{"connect", "Connect to ip from clipboard", [this] { this->_askInputs = true; }},
			{"settings", "Change inputs", [this] { this->_editMode = 1; this->_editCursor = 0; }},
			{"quit", "Quit game", [] { game->screen->close(); }},
		}),
		_menuInput(game->menuInputs.first.get())
	{
		game->logger.info("Title scene created");
		// With no arguments, or arguments of another type, the cast gives null and the scene opens
		// without a message.
		if (auto titleArgs = dynamic_cast<Connection::TitleScreenArguments *>(args))
			this->_message = titleArgs->message;
		loadSprite(this->_background, "assets/ui/titlebackground.png");
		loadSprite(this->_title, "assets/ui/title.png");
		loadSprite(this->_logo, "assets/ui/ember.png");
		this->_title.setPosition(275, 31);
		// The origin is the pivot of the rotation that update() applies, and the position below
		// says where that pivot lies on screen.
		this->_logo.setOrigin(140, 131);
		this->_logo.setPosition(328, 139);
		this->_titleSound = game->soundMgr.load("assets/sfxs/se/057.ogg");
		this->_inputIcons.resize(INPUT_NUMBER);
		for (unsigned i = 0; i < INPUT_NUMBER; i++)
			loadSprite(this->_inputIcons[i], iconPaths[i]);
		this->_menu.shown = true;
	}

	TitleScreen::~TitleScreen()
	{
		// Done first, while the members the callbacks use are still alive.
		if (this->_unhook)
			this->_unhook();
		game->logger.debug("~TitleScreen");
		game->soundMgr.remove(this->_titleSound);
		game->textureMgr.remove(this->_background.textureHandle);
		game->textureMgr.remove(this->_title.textureHandle);
		game->textureMgr.remove(this->_logo.textureHandle);
		for (auto &icon : this->_inputIcons)
			game->textureMgr.remove(icon.textureHandle);
	}

	IScene *TitleScreen::create(SceneArguments *args)
	{
		return new TitleScreen(args);
	}

	void TitleScreen::_useKeyboard()
	{
		// Device ids: 0 is the keyboard, 1 the virtual controller, and joystick n is n + 2.
		// _p1Device and _p2Device store the id plus one, so that 0 can mean unclaimed.
		this->_currentDevice = 0;
		this->_menuInput = game->menuInputs.first.get();
	}

	void TitleScreen::_useController(unsigned joystick)
	{
		this->_currentDevice = joystick + 2;
		this->_menuInput = game->menuInputs.second.get();
	}

	void TitleScreen::_releaseDevices()
	{
		// Both consumeEvent and update call this, since either may come first; the flag limits the
		// release to once per scene.
		if (this->_devicesReleased)
			return;
		// The menu devices heard nothing since this scene last fed them, and the player devices hear
		// nothing here: a release that went to another scene would leave its key held for good, and
		// swallow its next press.
		for (auto *pair : {&game->menuInputs, &game->p1Inputs, &game->p2Inputs}) {
			if (pair->first)
				pair->first->releaseAll();
			if (pair->second)
				pair->second->releaseAll();
		}
		this->_devicesReleased = true;
	}

	void TitleScreen::consumeEvent(const sf::Event &event)
	{
		// Before the event is handled, or the release would undo the press it brings.
		this->_releaseDevices();
		switch (event.type) {
		case sf::Event::KeyPressed:
			// A handler that returns true has used up the event, which then does not reach the
			// menu devices.
			if (this->_onKeyPressed(event.key))
				return;
			break;
		case sf::Event::MouseButtonPressed:
		case sf::Event::MouseMoved:
		case sf::Event::TouchBegan:
		case sf::Event::TouchMoved:
			// While bindings are edited, pointer movement does not take the menu away from the
			// keyboard or controller in use.
			if (!this->_editMode) {
				this->_currentDevice = 1;
				this->_menuInput = game->virtualController.get();
			}
			break;
		case sf::Event::JoystickButtonPressed:
			if (this->_onJoystickPressed(event.joystickButton))
				return;
			break;
		case sf::Event::JoystickMoved:
			if (this->_onJoystickMoved(event.joystickMove))
				return;
			break;
		default:
			break;
		}
		// Both devices hear the event whichever is in use, so that switching between them finds
		// their state current.
		game->menuInputs.first->consumeEvent(event);
		game->menuInputs.second->consumeEvent(event);
	}

	void TitleScreen::update()
	{
		this->_releaseDevices();
		// A quarter degree per tick is one turn in 1440 ticks; fmod brings 360 back to 0.
		this->_logo.setRotation(std::fmod(this->_logo.getRotation() + 0.25f, 360.f));
		game->menuInputs.first->update();
		game->menuInputs.second->update();

		// One snapshot serves the whole tick, even if a handler below changes the scene's state.
		InputStruct input = this->_menuInput->getInputs();

		// Comes before the input handling: once the dead connection is gone, the handlers below,
		// which ignore most input while one exists, react again in this same tick.
		if (game->connection && game->connection->isTerminated()) {
			if (this->_connecting) {
				this->_message = "Failed to connect";
				this->_connecting = false;
			}
			this->_peer.clear();
			game->connection.reset();
		}
		if (!this->_message.empty()) {
			// A timer of 0 marks the first tick of a message, so the sound plays once.
			if (this->_messageTimer == 0)
				game->soundMgr.play(BASICSOUND_MENU_CANCEL);
			// The timer climbs from 0 to 180, and the tick that finds it at 180 clears the
			// message, the 181st. Directions are ignored until then, but cancel and confirm below
			// still work.
			if (this->_messageTimer + 1u > MESSAGE_STEPS) {
				this->_message.clear();
				this->_messageTimer = 0;
			} else
				this->_messageTimer++;
		} else {
			// Positive is up on this axis.
			int vertical = repeatedDirection(input.verticalAxis);
			int horizontal = repeatedDirection(input.horizontalAxis);

			if (vertical > 0)
				this->_onGoUp();
			else if (vertical < 0)
				this->_onGoDown();
			if (horizontal > 0)
				this->_onGoRight();
			else if (horizontal < 0)
				this->_onGoLeft();
		}
		// A count of 1 is the first tick of a press, so holding the button does not repeat the
		// action. Cancel is handled before confirm when both arrive together.
		if (input.s == 1)
			this->_onCancel();
		if (input.n == 1)
			this->_onConfirm(this->_currentDevice);
		// While another layer is open the menu gets an empty input and cannot act behind it. The
		// test comes after the handlers on purpose: a confirm on the plain menu finds no box in
		// _onConfirm and reaches the menu only here, so the press that opens the device box cannot
		// also claim player 1.
		if (game->connection || this->_askSpectators || this->_editMode || this->_askInputs)
			this->_menu.update(InputStruct{});
		else
			this->_menu.update(input);
	}

	void TitleScreen::_onGoUp()
	{
		if (game->connection || this->_askSpectators)
			return;
		if (this->_editMode) {
			// On a ring of 11 inputs, 10 steps forward are one step back.
			this->_moveEditCursor(INPUT_NUMBER - 1);
			return;
		}
		if (this->_askInputs)
			return;
		game->soundMgr.play(BASICSOUND_MENU_MOVE);
		// The cast to int lets the first item give -1 instead of a huge unsigned number.
		this->_menu.setSelectedItem(static_cast<int>(this->_menu.getSelectedItem()) - 1);
	}

	void TitleScreen::_onGoDown()
	{
		if (game->connection)
			return;
		if (this->_editMode) {
			this->_moveEditCursor(1);
			return;
		}
		if (this->_askSpectators || this->_askInputs)
			return;
		game->soundMgr.play(BASICSOUND_MENU_MOVE);
		this->_menu.setSelectedItem(static_cast<int>(this->_menu.getSelectedItem()) + 1);
	}

	void TitleScreen::_onGoLeft()
	{
		if (game->connection)
			return;
		if (this->_askSpectators)
			this->_spectatorsEnabled = !this->_spectatorsEnabled;
		else if (this->_editMode)
			this->_changeEditMode(false);
	}

	void TitleScreen::_onGoRight()
	{
		if (game->connection)
			return;
		if (this->_askSpectators)
			this->_spectatorsEnabled = !this->_spectatorsEnabled;
		else if (this->_editMode)
			this->_changeEditMode(true);
	}

	bool TitleScreen::_isTwoPlayerItem() const
	{
		auto item = this->_menu.getSelectedItem();

		return item == VS_PLAYER || item == PRACTICE;
	}

	// Advances the open layer by one step. In the device box of a two-player item, the keyboard
	// claiming first sets _p1Device to 1, joystick 0 then sets _p2Device to 3, and a third confirm
	// starts. A one-player item starts on the second confirm.
	void TitleScreen::_onConfirm(unsigned deviceId)
	{
		if (game->connection)
			return;
		if (this->_askSpectators) {
			// The prompt stays marked open: cancelling the hosting shows it again.
			game->soundMgr.play(BASICSOUND_MENU_CONFIRM);
			this->_host(this->_spectatorsEnabled);
			return;
		}
		if (this->_editMode) {
			this->_waitingForKey = true;
			game->soundMgr.play(BASICSOUND_MENU_CONFIRM);
			return;
		}
		// No layer is open: the press belongs to the menu, which update() feeds afterwards.
		if (!this->_askInputs)
			return;
		if (this->_p2Device)
			this->_onInputsChosen();
		else if (!this->_p1Device)
			this->_p1Device = deviceId + 1;
		else if (this->_isTwoPlayerItem()) {
			// A game controller cannot serve both players; the keyboard and the pad can.
			if (deviceId > 1 && deviceId + 1 == this->_p1Device)
				return;
			// The second claim only fills the slot; starting takes one more confirm, from
			// whichever device.
			this->_p2Device = deviceId + 1;
		} else
			this->_onInputsChosen();
		game->soundMgr.play(BASICSOUND_MENU_CONFIRM);
	}

	// Closes one layer per press, the innermost first. Ending a hosted connection therefore shows
	// the spectator prompt again, and the next cancel returns to the device box.
	void TitleScreen::_onCancel()
	{
		game->soundMgr.play(BASICSOUND_MENU_CANCEL);
		if (game->connection) {
			this->_connecting = false;
			// The next connection starts without a peer shown.
			this->_peer.clear();
			// The member is emptied before the call, so the destructor does not run the action
			// again. Unhooking comes before the reset so that closing the connection cannot call
			// back into this scene.
			if (this->_unhook)
				std::exchange(this->_unhook, nullptr)();
			game->connection.reset();
		} else if (this->_askSpectators)
			this->_askSpectators = false;
		else if (this->_editMode)
			this->_editMode = 0;
		else if (this->_askInputs) {
			// Claims are taken back in reverse order, player 2 and then player 1; the box closes
			// only when none is left.
			if (this->_isTwoPlayerItem() && this->_p2Device)
				this->_p2Device = 0;
			else if (this->_p1Device)
				this->_p1Device = 0;
			else
				this->_askInputs = false;
		} else
			this->_menu.setSelectedItem(QUIT);
	}

	// Takes a device id, not a stored claim: callers subtract 1 first. A claim of 4 becomes id 3,
	// which is joystick 1 of the given pair.
	std::shared_ptr<IInput> TitleScreen::_getInputFromId(unsigned id, InputPair &pair)
	{
		if (id == 0)
			return pair.first;
		if (id == 1)
			return game->virtualController;
		// Retargets the pair's own controller object, so everyone sharing that controller follows
		// the new joystick.
		pair.second->setJoystickId(id - 2);
		return pair.second;
	}

	void TitleScreen::_onInputsChosen()
	{
		auto item = this->_menu.getSelectedItem();

		switch (item) {
		case VS_PLAYER:
		case PRACTICE: {
			auto args = new CharacterSelect::Arguments();

			args->leftInput = _getInputFromId(this->_p1Device - 1, game->p1Inputs);
			args->rightInput = _getInputFromId(this->_p2Device - 1, game->p2Inputs);
			// Both cursors start on the same character, and the different palettes tell the two
			// sides apart.
			args->leftPos = args->rightPos = args->leftPalette = 0;
			args->rightPalette = 1;
			args->stage = args->platformCfg = 0;
			// The select scene is shared; this name carries the menu choice through it to the
			// match.
			args->inGameSceneName = item == VS_PLAYER ? "in_game" : "practice_in_game";
			game->sceneMgr.switchScene("char_select", args);
			break;
		}
		case HOST:
			// _askInputs and the claim stay set, so cancelling this prompt leads back to the
			// device box.
			this->_askSpectators = true;
			break;
		case CONNECT:
			this->_connect();
			break;
		default:
			break;
		}
	}

	bool TitleScreen::_canGoOnline(const char *selectScene)
	{
		// Checked before a connection exists, so a refusal leaves nothing to undo. The message set
		// below is shown and timed by update().
		if (game->sceneMgr.hasScene(selectScene))
			return true;
		// The connection would switch to it once a peer joins.
		game->logger.error(std::string("No scene \"") + selectScene + "\": online play is not available in this build");
		this->_message = "Online play is not available in this build";
		return false;
	}

	void TitleScreen::_chooseOnlineInput()
	{
		// The one online player is always claim 1 and uses player 1's bindings.
		game->netplayInput = _getInputFromId(this->_p1Device - 1, game->p1Inputs);
	}

	void TitleScreen::_host(bool spectatorsEnabled)
	{
		if (!this->_canGoOnline("server_char_select"))
			return;
		this->_chooseOnlineInput();

		auto connection = std::make_shared<ServerConnection>("Emberlattice::ServerConnection");

		game->connection = connection;
		// The callbacks are set before host() starts the connection, so an early peer is not
		// missed.
		connection->onConnection = [this](Connection::Remote &remote, PacketInitRequest &request) {
			game->logger.info(boundedPeerText(request.playerName) + " connected with game version " + boundedPeerText(request.gameVersion));
			this->_onConnect(remote.ip, remote.port);
		};
		connection->onError = logPeerError;
		connection->onDisconnect = [this](Connection::Remote &remote) {
			this->_onDisconnect(remote.ip, remote.port);
		};
		connection->spectatorsEnabled = spectatorsEnabled;
		// A failure to host shows as a terminated connection, tested below, rather than being left
		// for update() to find.
		connection->host(hostPort);
		this->_unhook = unhookAction(connection);
		if (connection->isTerminated()) {
			// The core logged why; the player sees it too instead of the box vanishing.
			this->_message = "Cannot host on port " + std::to_string(hostPort);
			// Same order as in _onCancel: unhook, then drop. The spectator prompt is still marked
			// open and shows again once the message has gone.
			std::exchange(this->_unhook, nullptr)();
			game->connection.reset();
		}
	}

	void TitleScreen::_connect()
	{
		if (!this->_canGoOnline("client_char_select"))
			return;
		this->_chooseOnlineInput();

		auto connection = std::make_shared<ClientConnection>("Emberlattice::ClientConnection");
		// Parsed before game->connection is set: with a bad clipboard the local connection simply
		// ends with this function and the device box stays open.
		auto address = LobbyAddress::parse(Os::getClipboard());

		if (address.status != LobbyAddress::VALID) {
			Dialogs::MessageBox::show(
				"Error",
				address.status == LobbyAddress::EMPTY ? "No ip is copied to the clipboard" : "Clipboard doesn't contain a valid IP address",
				Dialogs::MB_ICONERROR,
				game->screen.get()
			);
			return;
		}
		game->connection = connection;
		// Kept in the game because _showConnectMessage prints them while waiting.
		game->lastIp = address.ip.toString();
		game->lastPort = address.port;
		connection->onConnection = [this](Connection::Remote &remote, PacketInitSuccess &success) {
			game->logger.info("Connected to " + boundedPeerText(success.playerName) + " with game version " + boundedPeerText(success.gameVersion));
			this->_onConnect(remote.ip, remote.port);
		};
		connection->onError = logPeerError;
		connection->onDisconnect = [this](Connection::Remote &remote) {
			this->_onDisconnect(remote.ip, remote.port);
		};
		connection->connect(address.ip, address.port);
		// Makes render() choose the client's box over the host's, and update() report a failure
		// when the connection terminates.
		this->_connecting = true;
		this->_unhook = unhookAction(connection);
	}

	void TitleScreen::_onConnect(const sf::IpAddress &ip, unsigned short port)
	{
		auto address = ip.toString();

		game->logger.info(address + " connected");
		// Only the first peer is shown and announced by the sound; later ones are just logged
		// until it leaves.
		if (!this->_peer.empty())
			return;
		game->soundMgr.play(this->_titleSound);
		this->_peer = address;
		this->_peerPort = port;
	}

	void TitleScreen::_onDisconnect(const sf::IpAddress &ip, unsigned short port)
	{
		auto address = ip.toString();

		game->logger.info(address + " disconnected");
		// Other players of one machine share its address: only the shown peer's own port is it. The
		// connection stays, as the other peers (the opponent among them) do.
		if (address != this->_peer || port != this->_peerPort)
			return;
		// An empty peer brings back the waiting text and lets the next one to connect be shown.
		this->_peer.clear();
		this->_peerPort = 0;
	}

	void TitleScreen::_showChooseSpecCount() const
	{
		auto &screen = *game->screen;

		screen.displayElement({620, 280, 440, 100}, boxColor);
		screen.fillColor(sf::Color::White);
		screen.displayElement("Enable spectating?", {640, 280}, 400, Screen::ALIGN_CENTER);
		screen.displayElement(this->_spectatorsEnabled ? "Spectating enabled" : "Spectating disabled", {640, 340}, 400, Screen::ALIGN_CENTER);
	}

	void TitleScreen::_showHostMessage() const
	{
		auto &screen = *game->screen;

		screen.fillColor(sf::Color::White);
		// An empty _peer means nobody has joined, which also decides the height of the box.
		if (this->_peer.empty()) {
			screen.displayElement({640, 280, 400, 100}, boxColor);
			screen.displayElement("Hosting on port " + std::to_string(game->connection->getLocalPort()), {640, 300}, 400, Screen::ALIGN_CENTER);
			return;
		}
		screen.displayElement({620, 280, 440, 200}, boxColor);
		screen.displayElement(this->_peer + " joined.", {640, 300}, 400, Screen::ALIGN_CENTER);
		screen.displayElement("Select delay   < " + std::to_string(this->_delay) + " frame(s) >", {640, 340}, 400, Screen::ALIGN_CENTER);
		screen.displayElement("Calculating ping...", {620, 380}, 440, Screen::ALIGN_CENTER);
	}

	void TitleScreen::_showConnectMessage() const
	{
		auto &screen = *game->screen;

		screen.fillColor(sf::Color::White);
		if (this->_peer.empty()) {
			screen.displayElement({540, 280, 600, 100}, boxColor);
			screen.displayElement("Connecting to " + game->lastIp + " on port " + std::to_string(game->lastPort), {540, 300}, 600, Screen::ALIGN_CENTER);
			return;
		}
		screen.displayElement({540, 280, 600, 130}, boxColor);
		screen.displayElement("Connected to " + this->_peer + ".", {540, 300}, 600, Screen::ALIGN_CENTER);
		screen.displayElement("Waiting for host to select delay.", {540, 330}, 600, Screen::ALIGN_CENTER);
	}

	// Takes a stored claim, so the numbers are one above the device ids. Joystick 0 is claim 3 and
	// reads "#1": the number shown counts from one.
	std::string TitleScreen::_claimName(unsigned claim, const InputPair &pair) const
	{
		if (claim == 0)
			return "Press [Confirm]";
		if (claim == 1)
			return pair.first->getName();
		if (claim == 2)
			return game->virtualController->getName();
		return pair.second->getName() + " #" + std::to_string(claim - 2);
	}

	void TitleScreen::_showAskInputBox() const
	{
		auto &screen = *game->screen;
		bool twoPlayers = this->_isTwoPlayerItem();

		screen.displayElement({540, 180, 600, 300}, boxColor);
		screen.fillColor(this->_p1Device ? sf::Color::Green : sf::Color::White);
		screen.displayElement("P1", {660, 190}, 0, Screen::ALIGN_LEFT);
		screen.fillColor(sf::Color::White);
		screen.displayElement(this->_claimName(this->_p1Device, game->p1Inputs), {540, 260}, 300, Screen::ALIGN_CENTER);
		// Player 2's label is dark grey when the item has one player, green once claimed, white
		// when it is player 2's turn and light grey while player 1 is still to choose.
		if (!twoPlayers)
			screen.fillColor({128, 128, 128, 255});
		else if (this->_p2Device)
			screen.fillColor(sf::Color::Green);
		else if (this->_p1Device)
			screen.fillColor(sf::Color::White);
		else
			screen.fillColor({160, 160, 160, 255});
		screen.displayElement("P2", {960, 190}, 0, Screen::ALIGN_LEFT);
		screen.fillColor(sf::Color::White);
		// The prompt for player 2 waits for player 1, as _onConfirm fills the slots in that order.
		if (twoPlayers && this->_p1Device)
			screen.displayElement(this->_claimName(this->_p2Device, game->p2Inputs), {840, 260}, 300, Screen::ALIGN_CENTER);
		// The same condition under which _onConfirm goes on to _onInputsChosen.
		if (this->_p1Device && (this->_p2Device || !twoPlayers))
			screen.displayElement("Press [Confirm] to confirm", {540, 360}, 600, Screen::ALIGN_CENTER);
		screen.fillColor(sf::Color::White);
	}

	void TitleScreen::_showMessageBox() const
	{
		auto &screen = *game->screen;

		screen.displayElement({540, 280, 600, 100}, boxColor);
		screen.fillColor(sf::Color::White);
		screen.displayElement(this->_message, {540, 300}, 600, Screen::ALIGN_CENTER);
	}

	void TitleScreen::render() const
	{
		// The coordinates used in this scene are in this 1680 by 960 view, whatever the window's
		// size.
		game->screen->setView(sf::View(sf::FloatRect(0, 0, 1680, 960)));
		game->textureMgr.render(this->_background);
		game->textureMgr.render(this->_logo);
		game->textureMgr.render(this->_title);
		this->_menu.render();
		// At most one box of this chain is drawn, and a message hides the others. _connecting is
		// tested before the connection because a client has both, while a host has only the
		// connection.
		if (!this->_message.empty())
			this->_showMessageBox();
		else if (this->_connecting)
			this->_showConnectMessage();
		else if (game->connection)
			this->_showHostMessage();
		else if (this->_askSpectators)
			this->_showChooseSpecCount();
		else if (this->_askInputs)
			this->_showAskInputBox();
		// Outside the chain, so the key editor is drawn over whatever came before.
		if (this->_editMode)
			this->_showEditKeysMenu();
	}

	void TitleScreen::_pickReplay()
	{
		auto path = Utils::openFileDialog("Open replay", "./replays", {{".+[.]replay", "Replay file"}}, false, true);

		if (path.empty())
			return;
		// Whatever fails while loading ends in this box and the title scene goes on: _loadReplay
		// changes the generator and the scene only in its last lines.
		try {
			this->_loadReplay(path);
		} catch (std::exception &e) {
			Dialogs::MessageBox::show(
				"Replay loading failed",
				std::string("This replay is invalid, corrupted or was created for an different version of the game: ") + e.what(),
				Dialogs::MB_ICONERROR,
				nullptr
			);
		}
	}

	void TitleScreen::_loadReplay(const std::filesystem::path &path)
	{
		// Cleared so that an older error is not taken for this one. If opening fails without
		// setting errno, ENOENT stands in.
		errno = 0;
		std::ifstream stream{path, std::ios::binary};
		// Saved now, since loadStages() reads files and may change errno before the stream is
		// tested.
		int openError = errno ? errno : ENOENT;
		// A missing or broken stage list fails first, whatever the file.
		auto stages = loadStages();

		if (!stream)
			throw std::invalid_argument("Cannot load " + path.string() + ": " + std::strerror(openError));
		game->logger.info("Loading replay " + path.string());

		std::error_code sizeError;
		// The overload with an error code does not throw; a failed query is refused like a file
		// that is too large.
		auto size = std::filesystem::file_size(path, sizeError);

		// Only a file of bounded size is read at all.
		if (sizeError || size > MAX_REPLAY_BYTES)
			throw std::invalid_argument(std::string(ReplayCodes::INVALID_LENGTH));

		std::string bytes{std::istreambuf_iterator<char>(stream), {}};
		// The positions mean what they mean in the character select: the same roster order.
		auto roster = loadRoster();
		ReplaySizes sizes;

		// Palette counts by roster position and layout counts by stage index: the limits
		// readReplay gets for the numbers stored in the file.
		for (auto &entry : roster)
			sizes.paletteCounts.push_back(entry.palettes.size());
		for (auto &stage : stages)
			sizes.layoutCounts.push_back(stage.platforms.size());

		auto result = readReplay(bytes, sizes);

		// Logged before the result is tested, so a refused replay leaves its details in the log
		// too.
		for (auto &line : result.debugLines)
			game->logger.debug(line);
		if (!result.replay)
			throw std::invalid_argument(result.code);

		auto &replay = *result.replay;
		// The indexes are used directly here; the counts in sizes are what ties them to these
		// lists.
		auto &stage = stages[replay.stage];
		auto &left = roster[replay.left.position];
		auto &right = roster[replay.right.position];
		// Held by a unique_ptr so that a throw below frees it; release() hands it over only at the
		// switch.
		auto args = std::make_unique<ReplayInGame::Arguments>(left, right, stage);

		args->p1pos = replay.left.position;
		args->p1palette = replay.left.palette;
		args->p1input = std::make_shared<ReplayInput>(std::deque<ReplayData>(replay.left.records.begin(), replay.left.records.end()));
		args->p2pos = replay.right.position;
		args->p2palette = replay.right.palette;
		args->p2input = std::make_shared<ReplayInput>(std::deque<ReplayData>(replay.right.records.begin(), replay.right.records.end()));
		args->params = {replay.stage, replay.music, replay.platforms};
		args->frameCount = replay.frameCount;
		args->platforms = stage.platforms[replay.platforms];
		args->lJson = left.entry;
		args->rJson = right.entry;
		// Every check passed: the generator goes back to where the recorded scene found it.
		game->battleRandom.seed(replay.seed);
		// Skips the numbers already drawn when the recording began: with a drawCount of 3, the
		// next draw is the fourth after the seed.
		game->battleRandom.discard(replay.drawCount);
		game->sceneMgr.switchScene("replay_in_game", args.release());
	}
}
