#ifndef EMBERLATTICE_TESTS_CHAOSRELAY_HPP
#define EMBERLATTICE_TESTS_CHAOSRELAY_HPP

#include <atomic>
#include <cstdint>
#include <map>
#include <random>
#include <thread>
#include <vector>
#include <SFML/Network/IpAddress.hpp>
#include <SFML/Network/SocketSelector.hpp>
#include <SFML/Network/UdpSocket.hpp>
#include <SFML/System/Clock.hpp>

namespace NetTest
{
	/// What the relay does to the datagrams of one direction. Rates are probabilities from 0 to 1.
	struct Chaos {
		double loss = 0;
		double duplication = 0;
		/// A reordered datagram is held back behind the ones that follow it.
		double reordering = 0;
		sf::Time delay = sf::Time::Zero;
		/// Added to the delay, uniformly from 0 to this.
		sf::Time jitter = sf::Time::Zero;
	};

	/// A UDP relay on 127.0.0.1 between one host and the first other sender (the client), spoiling each
	/// direction as told, from a seed. It runs on its own thread until stopped, destroyed, or its lifetime ends.
	class ChaosRelay {
	public:
		struct Counts {
			std::atomic<unsigned> forwarded{0};
			std::atomic<unsigned> lost{0};
			std::atomic<unsigned> duplicated{0};
			std::atomic<unsigned> reordered{0};
		};

		/// Toward the host and toward the client.
		Counts toHost;
		Counts toClient;

	private:
		struct Pending {
			std::vector<unsigned char> bytes;
			bool toHost;
		};

		sf::UdpSocket _socket;
		sf::IpAddress _hostIp;
		unsigned short _hostPort;
		Chaos _toHost;
		Chaos _toClient;
		std::mt19937 _random;
		sf::Time _lifetime;
		std::atomic<bool> _stop{false};
		sf::Clock _clock;
		/// Every datagram received before this time of _clock (microseconds) is lost.
		std::atomic<sf::Int64> _blackOutEnd{-1};
		std::thread _thread;

		double _draw()
		{
			return std::uniform_real_distribution<double>(0, 1)(this->_random);
		}

		sf::Time _lateness(const Chaos &chaos)
		{
			return chaos.delay + sf::microseconds(static_cast<sf::Int64>(this->_draw() * chaos.jitter.asMicroseconds()));
		}

		void _run()
		{
			auto &clock = this->_clock;
			sf::SocketSelector selector;
			std::multimap<sf::Int64, Pending> pending;
			sf::IpAddress clientIp;
			unsigned short clientPort = 0;
			std::vector<unsigned char> buffer(4096);

			selector.add(this->_socket);
			while (!this->_stop && clock.getElapsedTime() < this->_lifetime) {
				selector.wait(sf::milliseconds(1));
				for (;;) {
					std::size_t size = 0;
					sf::IpAddress from;
					unsigned short fromPort;

					if (this->_socket.receive(buffer.data(), buffer.size(), size, from, fromPort) != sf::Socket::Done)
						break;

					bool toHost = !(from == this->_hostIp && fromPort == this->_hostPort);

					if (toHost) {
						clientIp = from;
						clientPort = fromPort;
					}

					auto &chaos = toHost ? this->_toHost : this->_toClient;
					auto &counts = toHost ? this->toHost : this->toClient;
					Pending datagram{{buffer.begin(), buffer.begin() + size}, toHost};
					auto now = clock.getElapsedTime();

					if (now.asMicroseconds() < this->_blackOutEnd || this->_draw() < chaos.loss) {
						counts.lost++;
						continue;
					}
					if (this->_draw() < chaos.duplication) {
						counts.duplicated++;
						pending.emplace((now + this->_lateness(chaos)).asMicroseconds(), datagram);
					}

					auto release = now + this->_lateness(chaos);

					if (this->_draw() < chaos.reordering) {
						counts.reordered++;
						release += chaos.delay + chaos.jitter + sf::milliseconds(15);
					}
					pending.emplace(release.asMicroseconds(), std::move(datagram));
				}

				auto now = clock.getElapsedTime().asMicroseconds();

				while (!pending.empty() && pending.begin()->first <= now) {
					auto &datagram = pending.begin()->second;

					if (datagram.toHost)
						this->_socket.send(datagram.bytes.data(), datagram.bytes.size(), this->_hostIp, this->_hostPort);
					else if (clientPort)
						this->_socket.send(datagram.bytes.data(), datagram.bytes.size(), clientIp, clientPort);
					(datagram.toHost ? this->toHost : this->toClient).forwarded++;
					pending.erase(pending.begin());
				}
			}
		}

	public:
		ChaosRelay(const sf::IpAddress &hostIp, unsigned short hostPort, Chaos toHost, Chaos toClient, uint32_t seed, sf::Time lifetime = sf::seconds(60)) :
			_hostIp(hostIp),
			_hostPort(hostPort),
			_toHost(toHost),
			_toClient(toClient),
			_random(seed),
			_lifetime(lifetime)
		{
			this->_socket.bind(sf::Socket::AnyPort, sf::IpAddress::LocalHost);
			this->_socket.setBlocking(false);
			this->_thread = std::thread([this] { this->_run(); });
		}

		~ChaosRelay()
		{
			this->stop();
		}

		ChaosRelay(const ChaosRelay &) = delete;
		ChaosRelay &operator=(const ChaosRelay &) = delete;

		void stop()
		{
			this->_stop = true;
			if (this->_thread.joinable())
				this->_thread.join();
		}

		/// Loses every datagram of both directions for the given time from now.
		void blackOut(sf::Time length)
		{
			this->_blackOutEnd = (this->_clock.getElapsedTime() + length).asMicroseconds();
		}

		/// The port the client sends to.
		unsigned short port() const
		{
			return this->_socket.getLocalPort();
		}
	};
}

#endif //EMBERLATTICE_TESTS_CHAOSRELAY_HPP
