#ifndef EMBERLATTICE_NETWORKCHARACTERSELECT_HPP
#define EMBERLATTICE_NETWORKCHARACTERSELECT_HPP

#include <memory>
#include "Game/CharacterSelect.hpp"
#include "LibCore/Inputs/DelayInput.hpp"
#include "LibCore/Inputs/NetworkInput.hpp"
#include "LibCore/Inputs/RemoteInput.hpp"
#include "LibCore/Resources/Network/Connection.hpp"

namespace Emberlattice
{
	/// The character select played by two machines in lockstep over Game::connection: the local device
	/// (Game::netplayInput) drives one cursor and goes to the peer, the peer's frames drive the other, both
	/// through delay queues. The host is the left player.
	///
	/// Threads: the constructors, createParams and flushInputs run on the loading thread, the rest on the
	/// main thread. The constructors take the given connection, or Game::connection when none is given;
	/// they throw std::invalid_argument without Game::netplayInput or a connection, and what the base throws.
	class NetworkCharacterSelect : public CharacterSelect {
	protected:
		/// Declared in this order: released in reverse. The inputs refer to the connection, which the
		/// scene keeps for as long as they live.
		std::shared_ptr<Connection> _connection;
		std::shared_ptr<NetworkInput> _localRealInput;
		std::shared_ptr<RemoteInput> _remoteRealInput;
		std::shared_ptr<DelayInput> _localInput;
		std::shared_ptr<DelayInput> _remoteInput;

		/// Throws std::invalid_argument naming the first game start value the local lists lack, after
		/// ending the connection: a peer's number is never used as an index unchecked.
		void _checkStart(const Connection::GameStartParams &params) const;

		/// The base's devices: the host plays the left side, the client the right one.
		void _takeSide(bool host);

		/// The factory of both sides: Scene is built fresh or on the previous game's choices on the
		/// arguments' connection, then the menu switch is reported and the peer awaited. Throws
		/// std::invalid_argument when that connection no longer exists.
		template<typename Scene>
		static IScene *_create(SceneArguments *args);

	public:
		explicit NetworkCharacterSelect(std::shared_ptr<Connection> connection = nullptr);
		/// Starts on the previous game's choices; a value the local lists lack ends the connection and
		/// throws std::invalid_argument.
		NetworkCharacterSelect(int leftPos, int rightPos, int leftPalette, int rightPalette, int stage, int platformCfg,
			std::shared_ptr<Connection> connection = nullptr);
		~NetworkCharacterSelect() override;

		std::shared_ptr<RemoteInput> getRemoteRealInput();
		/// Refills both queues with neutral frames up to the delay, never more than Connection::MAX_DELAY.
		void flushInputs(unsigned delay);
		/// The match of a game start: both fighters on the delayed devices. A value the local lists lack
		/// ends the connection and throws std::invalid_argument; the seed is not used here.
		InGame::InitParams createParams(SceneArguments *args, const Connection::GameStartParams &params);

		void render() const override;
		/// Fills both queues, and steps the selection only when the peer's frame is there.
		void update() override;
	};

	/// "server_char_select": the host's side, which sets the delay (B and N) and starts the game.
	class ServerCharacterSelect : public NetworkCharacterSelect {
	protected:
		/// Settles the random picks and clashes on Game::random, then starts the game with a fresh seed.
		void _launchGame() override;

	public:
		explicit ServerCharacterSelect(std::shared_ptr<Connection> connection = nullptr);
		ServerCharacterSelect(int leftPos, int rightPos, int leftPalette, int rightPalette, int stage, int platformCfg,
			std::shared_ptr<Connection> connection = nullptr);

		/// The factory; its arguments are Connection::CharSelectArguments.
		static IScene *create(SceneArguments *args);
		/// B lowers the delay, N raises it, within 0 .. Connection::MAX_DELAY; then the base's handling.
		void consumeEvent(const sf::Event &event) override;
	};

	/// "client_char_select": the joining side; its launch only plays the sound and waits for the host.
	class ClientCharacterSelect : public NetworkCharacterSelect {
	protected:
		void _launchGame() override;

	public:
		explicit ClientCharacterSelect(std::shared_ptr<Connection> connection = nullptr);
		ClientCharacterSelect(int leftPos, int rightPos, int leftPalette, int rightPalette, int stage, int platformCfg,
			std::shared_ptr<Connection> connection = nullptr);

		/// The factory; its arguments are Connection::CharSelectArguments.
		static IScene *create(SceneArguments *args);
	};
}

#endif //EMBERLATTICE_NETWORKCHARACTERSELECT_HPP
