#ifndef EMBERLATTICE_SERVERCONNECTION_HPP
#define EMBERLATTICE_SERVERCONNECTION_HPP

#include "LibCore/Resources/Network/Connection.hpp"

namespace Emberlattice
{
	/// The host of an online match: binds a port, accepts one player (answers spectators), leads the menus
	/// and starts the matches. Main thread only, like Connection.
	class ServerConnection : public Connection {
	protected:
		bool _gameStarted = false;

	public:
		bool spectatorsEnabled = true;
		/// A player or spectator was accepted (a spectator at each of its requests).
		std::function<void (Remote &, PacketInitRequest &)> onConnection;

		/// The host player's name; the endpoint is the given one, or UDP.
		explicit ServerConnection(const std::string &playerName, std::unique_ptr<DatagramSocket> socket = nullptr);
		~ServerConnection() override;

		/// Binds the port (0 takes a free one, see getLocalPort) and starts the connection;
		/// a port that cannot be bound leaves it terminated, with an error line.
		void host(unsigned short port, sf::IpAddress address = sf::IpAddress::Any);
		/// Stores the match, sends it, and enters the match.
		void startGame(unsigned seed, unsigned p1chr, unsigned p1pal, unsigned p2chr, unsigned p2pal, unsigned stage, unsigned platformConfig);
		/// Back to the character select after a match, keeping the choices.
		void switchToChrLoadingScreen();
		/// Enters a menu (1 character select, 2 match); fresh asks for a new character select.
		void switchMenu(unsigned menu, bool fresh);
		void update() override;

	protected:
		void _checkOpponentState();
		/// Sends the delay (numbered) and the match to the opponent.
		void _sendGameStart();

		void _handlePacket(Remote &remote, PacketOlleh &packet, size_t size) override;
		void _handlePacket(Remote &remote, PacketRedirect &packet, size_t size) override;
		void _handlePacket(Remote &remote, PacketPunch &packet, size_t size) override;
		void _handlePacket(Remote &remote, PacketInitRequest &packet, size_t size) override;
		void _handlePacket(Remote &remote, PacketInitSuccess &packet, size_t size) override;
		void _handlePacket(Remote &remote, PacketError &packet, size_t size) override;
		void _handlePacket(Remote &remote, PacketDelayUpdate &packet, size_t size) override;
		void _handlePacket(Remote &remote, PacketMenuSwitch &packet, size_t size) override;
		void _handlePacket(Remote &remote, PacketState &packet, size_t size) override;
		void _handlePacket(Remote &remote, PacketReplay &packet, size_t size) override;
		void _handlePacket(Remote &remote, PacketGameStart &packet, size_t size) override;
		void _handlePacket(Remote &remote, PacketGameQuit &packet, size_t size) override;
		using Connection::_handlePacket;
	};
}

#endif //EMBERLATTICE_SERVERCONNECTION_HPP
