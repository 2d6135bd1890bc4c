#ifndef EMBERLATTICE_CLIENTCONNECTION_HPP
#define EMBERLATTICE_CLIENTCONNECTION_HPP

#include <optional>
#include "LibCore/Resources/Network/Connection.hpp"

namespace Emberlattice
{
	/// The joining side of an online match: knocks at the host until accepted, then follows its menus.
	/// It takes datagrams from its host only. Main thread only, like Connection.
	class ClientConnection : public Connection {
	protected:
		/// The last match start acted on; a copy of it arriving in the select is refused.
		std::optional<GameStartParams> _acceptedStart;

	public:
		/// Set by the title screen; nothing here calls it.
		std::function<void (Remote &, PacketInitSuccess &)> onConnection;
		/// Whether the host's match parameters can be played here (roster, palettes, stage, layout).
		/// Refused ones end the connection instead of starting a match; unset accepts every one.
		std::function<bool (const GameStartParams &)> checkStartParams;

		/// The client player's name; the endpoint is the given one, or UDP.
		explicit ClientConnection(const std::string &playerName, std::unique_ptr<DatagramSocket> socket = nullptr);
		~ClientConnection() override;

		/// Starts knocking at the host.
		void connect(sf::IpAddress address, unsigned short port);
		void update() override;

	protected:
		void _handlePacket(Remote &remote, PacketOlleh &packet, size_t size) override;
		void _handlePacket(Remote &remote, PacketRedirect &packet, size_t size) override;
		void _handlePacket(Remote &remote, PacketPunch &packet, size_t size) override;
		void _handlePacket(Remote &remote, PacketInitRequest &packet, size_t size) override;
		void _handlePacket(Remote &remote, PacketInitSuccess &packet, size_t size) override;
		void _handlePacket(Remote &remote, PacketDelayUpdate &packet, size_t size) override;
		void _handlePacket(Remote &remote, PacketMenuSwitch &packet, size_t size) override;
		void _handlePacket(Remote &remote, PacketState &packet, size_t size) override;
		void _handlePacket(Remote &remote, PacketReplay &packet, size_t size) override;
		void _handlePacket(Remote &remote, PacketGameStart &packet, size_t size) override;
		void _handlePacket(Remote &remote, PacketGameQuit &packet, size_t size) override;
		using Connection::_handlePacket;
	};
}

#endif //EMBERLATTICE_CLIENTCONNECTION_HPP
