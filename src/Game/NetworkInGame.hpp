#ifndef EMBERLATTICE_NETWORKINGAME_HPP
#define EMBERLATTICE_NETWORKINGAME_HPP

#include <memory>
#include <vector>
#include <nlohmann/json.hpp>
#include "Game/DesyncWarning.hpp"
#include "Game/InGame.hpp"
#include "LibCore/Resources/Network/RollbackMachine.hpp"

namespace Emberlattice
{
	class Connection;
	class DelayInput;
	class RemoteInput;

	/// The online match: the versus scene driven by a RollbackMachine on both sides' delayed inputs,
	/// with a network overlay and a red desync warning kept two seconds after the last report. It
	/// never pauses; the concrete host and client scenes take Escape and say how a match ends.
	///
	/// Threads: built on the loading thread by the factories, which read the online select scene (not
	/// updated or drawn meanwhile) and block until the peer has built its match; the desync callback is
	/// wrapped under the connection's match lock. update, render, consumeEvent, the desync callback and
	/// the destructor run on the main thread.
	class NetworkInGame : public InGame {
	protected:
		/// The match's connection, kept while the inputs that refer to it live; may be empty.
		std::shared_ptr<Connection> _connection;
		/// The fighters' delayed devices at construction; owned by the select scene's inputs.
		DelayInput *_leftInput;
		DelayInput *_rightInput;
		RollbackMachine _rollback;
		/// The peer's received inputs, shared with the select scene.
		std::shared_ptr<RemoteInput> _remoteRealInput;
		DesyncWarning _desync;

		/// Called on every update once the match's end is confirmed here.
		virtual void _onGameEnd() = 0;
		/// The connection's figures, the players' names and the desync warning, over the match.
		void _renderOverlay() const;

		/// The factory of both sides (Connection::InGameArguments): the select scene builds the game start's
		/// match, the battle generator takes its seed, both queues restart at the connection's delay (at most
		/// Connection::MAX_DELAY), then the menu switch is reported and the peer awaited. Throws
		/// std::invalid_argument without a connection or an online select; any throw ends the connection.
		template<typename Scene>
		static IScene *_create(SceneArguments *args);

	public:
		/// The whole match; takes ownership of both fighters, whose devices must be DelayInputs
		/// (std::invalid_argument otherwise). Plays over the given connection, Game::connection when none
		/// is given, and wraps its desync callback when there is one. remoteRealInput may be null (nothing
		/// to move in each tick). source: the desync warning's time, a steady clock when empty.
		NetworkInGame(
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
			DesyncWarning::TimeSource source = {},
			std::shared_ptr<Connection> connection = nullptr
		);
		/// Writes the replay of the confirmed frames, up to the match's end when it was confirmed, then
		/// empties the connection's desync callback before the machine goes.
		~NetworkInGame() override;

		void update() override;
		void render() const override;
		void consumeEvent(const sf::Event &event) override;
	};

	/// The host's match ("server_in_game"), player 1 on the left: Escape and the match's end bring both
	/// sides back to the online select. After the end it waits until the client has confirmed the end too
	/// (its checksum of the end frame arrives), at most END_WAIT updates, so both replays hold the whole match.
	class ServerInGame : public NetworkInGame {
	protected:
		unsigned _endWait = 0;
		bool _left = false;

		void _onGameEnd() override;
		/// Brings both sides back to the select, once.
		void _leave();

	public:
		/// Updates the host waits after the end for the client's: three seconds.
		static constexpr unsigned END_WAIT = 180;

		using NetworkInGame::NetworkInGame;

		/// The factory; its arguments are Connection::InGameArguments.
		static IScene *create(SceneArguments *args);
		void consumeEvent(const sf::Event &event) override;
	};

	/// The joining side's match ("client_in_game"), player 2 on the right: the host drives the return;
	/// Escape only tells the host.
	class ClientInGame : public NetworkInGame {
	protected:
		void _onGameEnd() override;

	public:
		using NetworkInGame::NetworkInGame;

		/// The factory; its arguments are Connection::InGameArguments.
		static IScene *create(SceneArguments *args);
		void consumeEvent(const sf::Event &event) override;
	};
}

#endif //EMBERLATTICE_NETWORKINGAME_HPP
