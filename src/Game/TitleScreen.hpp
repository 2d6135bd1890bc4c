#ifndef EMBERLATTICE_TITLESCREEN_HPP
#define EMBERLATTICE_TITLESCREEN_HPP

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <SFML/Network/IpAddress.hpp>
#include "Game/Menu.hpp"
#include "Game/Settings.hpp"
#include "LibCore/Inputs/IInput.hpp"
#include "LibCore/Resources/IScene.hpp"
#include "LibCore/Resources/SceneArguments.hpp"
#include "LibCore/Resources/Assets/Sprite.hpp"

namespace Emberlattice
{
	/// The first scene ("title_screen"): the title artwork, the menu, the players' device claims and the
	/// key editor. Device ids: 0 the keyboard, 1 the on-screen pad, n + 2 game controller n; a claim holds
	/// id + 1 (0: none). Built on the main thread or the scene manager's worker; used on the main thread.
	class ControllerKey;

	class TitleScreen : public IScene {
	public:
		/// The menu entries, by index.
		enum Item { VS_PLAYER, PRACTICE, REPLAYS, HOST, CONNECT, SETTINGS, QUIT, ITEM_COUNT };

	private:
		mutable Sprite _background;
		mutable Sprite _title;
		mutable Sprite _logo;
		mutable std::vector<Sprite> _inputIcons;
		Menu _menu;
		unsigned _currentDevice = 0;
		unsigned _p1Device = 0;
		unsigned _p2Device = 0;
		unsigned _delay = 0;
		unsigned _titleSound = 0;
		bool _connecting = false;
		bool _waitingForKey = false;
		bool _askInputs = false;
		bool _askSpectators = false;
		bool _spectatorsEnabled = true;
		/// The local devices were released when the scene took over.
		bool _devicesReleased = false;
		uint8_t _editMode = 0;
		uint8_t _editCursor = 0;
		uint8_t _messageTimer = 0;
		IInput *_menuInput;
		std::string _peer;
		/// The shown peer's port: players of one machine differ by it alone.
		unsigned short _peerPort = 0;
		std::string _message;
		std::function<void ()> _unhook;

		/// At the scene's first event or step (main thread): every local device released.
		void _releaseDevices();
		bool _onKeyPressed(const sf::Event::KeyEvent &event);
		bool _onJoystickPressed(const sf::Event::JoystickButtonEvent &event);
		bool _onJoystickMoved(const sf::Event::JoystickMoveEvent &event);
		void _onGoUp();
		void _onGoDown();
		void _onGoLeft();
		void _onGoRight();
		void _onConfirm(unsigned deviceId);
		void _onCancel();
		void _onInputsChosen();
		void _showAskInputBox() const;
		void _showMessageBox() const;
		void _showEditKeysMenu() const;
		/// The pair the key editor changes: menu inputs, player 1's or player 2's.
		InputPair &_editedPair() const;
		/// The edited pair's device of the current device's kind.
		IInput &_shownDevice() const;
		/// Gives the key (owned by the controller from then on) to the edited pair's controller.
		void _bindControllerKey(ControllerKey *key);
		void _moveEditCursor(unsigned step);
		void _changeEditMode(bool right);
		void _useKeyboard();
		void _useController(unsigned joystick);
		bool _isTwoPlayerItem() const;
		std::string _claimName(unsigned claim, const InputPair &pair) const;
		static std::shared_ptr<IInput> _getInputFromId(unsigned id, InputPair &pair);

		// The online lobby. Its callbacks run on the main thread inside Connection::update.
		/// Whether the online select this side switches to exists; otherwise shows why nothing starts.
		bool _canGoOnline(const char *selectScene);
		/// Game::netplayInput := player 1's claimed device.
		void _chooseOnlineInput();
		void _host(bool spectatorsEnabled);
		void _connect();
		/// The first peer accepted becomes the shown one.
		void _onConnect(const sf::IpAddress &ip, unsigned short port);
		/// Forgets the shown peer when it is the one that left (same address and port).
		void _onDisconnect(const sf::IpAddress &ip, unsigned short port);
		void _showChooseSpecCount() const;
		void _showHostMessage() const;
		void _showConnectMessage() const;

		/// The "replays" action: the open dialog, then the reader; a refusal is shown in the
		/// "Replay loading failed" box and the title screen stays.
		void _pickReplay();
		/// Reads and checks the replay file against the roster and the stage list, sets the battle
		/// generator (only once every check passed) and switches to "replay_in_game".
		/// Throws std::invalid_argument with the refusal's code, or "Cannot load <path>: <error>";
		/// the errors of the lists' loading pass through.
		void _loadReplay(const std::filesystem::path &path);

	public:
		/// args, when given, are the connection's title screen arguments: their message is shown.
		explicit TitleScreen(SceneArguments *args = nullptr);
		~TitleScreen() override;

		void render() const override;
		void update() override;
		void consumeEvent(const sf::Event &event) override;

		/// The "title_screen" factory.
		static IScene *create(SceneArguments *args);

		// Read-only views for the tests and the render checks.
		const Menu &menu() const { return this->_menu; }
		unsigned currentDevice() const { return this->_currentDevice; }
		unsigned p1Device() const { return this->_p1Device; }
		unsigned p2Device() const { return this->_p2Device; }
		bool askingInputs() const { return this->_askInputs; }
		bool askingSpectators() const { return this->_askSpectators; }
		bool waitingForKey() const { return this->_waitingForKey; }
		uint8_t editMode() const { return this->_editMode; }
		uint8_t editCursor() const { return this->_editCursor; }
		const std::string &message() const { return this->_message; }
		const IInput *menuInput() const { return this->_menuInput; }
		bool connecting() const { return this->_connecting; }
		bool spectatorsEnabled() const { return this->_spectatorsEnabled; }
		/// Address text of the peer shown in the lobby box, empty when none.
		const std::string &peer() const { return this->_peer; }

		/// The UDP port "host" binds: 10800; tests set 0 for a free one (the box shows the port bound).
		static inline unsigned short hostPort = 10800;
		/// Replay files longer than this are refused unread ("INVALID_LENGTH"): far beyond hours of play.
		static constexpr std::uintmax_t MAX_REPLAY_BYTES = 64u << 20;
	};
}

#endif //EMBERLATTICE_TITLESCREEN_HPP
