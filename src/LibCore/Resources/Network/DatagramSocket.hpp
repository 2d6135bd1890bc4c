#ifndef EMBERLATTICE_DATAGRAMSOCKET_HPP
#define EMBERLATTICE_DATAGRAMSOCKET_HPP

#include <cstddef>
#include <SFML/Network/IpAddress.hpp>
#include <SFML/Network/Socket.hpp>

namespace Emberlattice
{
	/// What a connection needs of its endpoint: datagrams sent to an address and received with their sender.
	/// Never blocks. Used from one thread at a time (the connection's mutex orders the loading thread's sends).
	class DatagramSocket {
	public:
		virtual ~DatagramSocket() = default;

		/// Binds to a port (0 takes a free one) on one local address; Error when the port is taken.
		virtual sf::Socket::Status bind(unsigned short port, const sf::IpAddress &address) = 0;
		/// Releases the port; nothing happens when none is bound.
		virtual void unbind() = 0;
		/// The bound port, 0 when none is.
		virtual unsigned short getLocalPort() const = 0;
		/// Sends one datagram; an unbound endpoint takes a free port first.
		virtual sf::Socket::Status send(const void *data, std::size_t size, const sf::IpAddress &address, unsigned short port) = 0;
		/// Takes one pending datagram of at most capacity bytes with its sender. NotReady when none is pending;
		/// address and port are left untouched then.
		virtual sf::Socket::Status receive(void *data, std::size_t capacity, std::size_t &received, sf::IpAddress &address, unsigned short &port) = 0;
	};
}

#endif //EMBERLATTICE_DATAGRAMSOCKET_HPP
