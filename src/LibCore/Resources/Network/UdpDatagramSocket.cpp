#include "LibCore/Resources/Network/UdpDatagramSocket.hpp"

namespace Emberlattice
{
	UdpDatagramSocket::UdpDatagramSocket()
	{
		this->_socket.setBlocking(false);
	}

	sf::Socket::Status UdpDatagramSocket::bind(unsigned short port, const sf::IpAddress &address)
	{
		return this->_socket.bind(port, address);
	}

	void UdpDatagramSocket::unbind()
	{
		this->_socket.unbind();
	}

	unsigned short UdpDatagramSocket::getLocalPort() const
	{
		return this->_socket.getLocalPort();
	}

	sf::Socket::Status UdpDatagramSocket::send(const void *data, std::size_t size, const sf::IpAddress &address, unsigned short port)
	{
		return this->_socket.send(data, size, address, port);
	}

	sf::Socket::Status UdpDatagramSocket::receive(void *data, std::size_t capacity, std::size_t &received, sf::IpAddress &address, unsigned short &port)
	{
		// A client's socket gets its port at its first send: until then nothing can have arrived, and
		// the system would call the read on a socket that does not exist yet an error.
		if (this->_socket.getLocalPort() == 0)
			return sf::Socket::NotReady;

		sf::IpAddress sender = address;
		unsigned short senderPort = port;
		auto status = this->_socket.receive(data, capacity, received, sender, senderPort);

		if (status != sf::Socket::NotReady) {
			address = sender;
			port = senderPort;
		}
		return status;
	}
}
