#ifndef EMBERLATTICE_TESTS_UDPPEER_HPP
#define EMBERLATTICE_TESTS_UDPPEER_HPP

#include <chrono>
#include <functional>
#include <optional>
#include <vector>
#include <SFML/Network/SocketSelector.hpp>
#include <SFML/Network/UdpSocket.hpp>
#include <SFML/System/Clock.hpp>
#include "HangBound.hpp"

namespace NetTest
{
	/// A scripted peer on 127.0.0.1 speaking raw UDP: the test writes every byte it sends and reads every
	/// byte it gets. Every wait is bounded.
	class UdpPeer {
	private:
		sf::UdpSocket _socket;

	public:
		using Bytes = std::vector<unsigned char>;

		UdpPeer()
		{
			this->_socket.bind(sf::Socket::AnyPort, sf::IpAddress::LocalHost);
		}

		unsigned short port() const
		{
			return this->_socket.getLocalPort();
		}

		void send(const Bytes &bytes, unsigned short toPort, const sf::IpAddress &to = sf::IpAddress::LocalHost)
		{
			this->_socket.send(bytes.data(), bytes.size(), to, toPort);
		}

		/// The next datagram received within the time-out, if any.
		std::optional<Bytes> receive(sf::Time timeout)
		{
			sf::SocketSelector selector;
			Bytes buffer(4096);
			std::size_t size = 0;
			sf::IpAddress from;
			unsigned short fromPort;

			selector.add(this->_socket);
			if (!selector.wait(timeout) || this->_socket.receive(buffer.data(), buffer.size(), size, from, fromPort) != sf::Socket::Done)
				return std::nullopt;
			buffer.resize(size);
			return buffer;
		}

		/// The first datagram that matches within the time-out, skipping the others; step runs between waits
		/// (the test's frame of the connection under test). The time-out only catches a hang: it is given
		/// for the plain build and scaled for this one.
		std::optional<Bytes> expect(const std::function<bool (const Bytes &)> &match, sf::Time timeout, const std::function<void ()> &step = {})
		{
			auto deadline = std::chrono::steady_clock::now() + TestUtils::hangBound(std::chrono::microseconds(timeout.asMicroseconds()));

			while (std::chrono::steady_clock::now() < deadline) {
				if (step)
					step();
				if (auto bytes = this->receive(sf::milliseconds(2)); bytes && match(*bytes))
					return bytes;
			}
			return std::nullopt;
		}
	};
}

#endif //EMBERLATTICE_TESTS_UDPPEER_HPP
