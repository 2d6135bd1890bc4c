/*
 * Puts a non-blocking SFML UDP socket behind the datagram interface; calls pass straight through,
 * except that a receive on a socket without a local port reports NotReady.
 */
#ifndef EMBERLATTICE_UDPDATAGRAMSOCKET_HPP
#define EMBERLATTICE_UDPDATAGRAMSOCKET_HPP

#include <SFML/Network/UdpSocket.hpp>
#include "LibCore/Resources/Network/DatagramSocket.hpp"

namespace Emberlattice
{
	/// The endpoint of online play: a non-blocking UDP socket.
	class UdpDatagramSocket : public DatagramSocket {
	private:
		sf::UdpSocket _socket;

	public:
		UdpDatagramSocket();

		sf::Socket::Status bind(unsigned short port, const sf::IpAddress &address) override;
		void unbind() override;
		unsigned short getLocalPort() const override;
		sf::Socket::Status send(const void *data, std::size_t size, const sf::IpAddress &address, unsigned short port) override;
		// On NotReady the caller's address and port keep their values; any other status overwrites
		// them.
		sf::Socket::Status receive(void *data, std::size_t capacity, std::size_t &received, sf::IpAddress &address, unsigned short &port) override;
	};
}

#endif //EMBERLATTICE_UDPDATAGRAMSOCKET_HPP
