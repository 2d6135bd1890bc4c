/*
 * Delivers datagrams between endpoints of one process through a queue for each open (address,
 * port) pair. A socket's send posts into the destination's queue and its receive takes from its
 * own, so data passes only through the shared MemoryNetwork, whose single mutex guards queues,
 * filter and record. A queue exists exactly while its port is open, which makes the map the
 * register of ports in use too.
 */
#include <algorithm>
#include <cstring>
#include "LibCore/Resources/Network/MemoryNetwork.hpp"

namespace Emberlattice
{
	namespace
	{
		class MemorySocket : public DatagramSocket {
		private:
			// Shared ownership keeps the network alive until the last socket has closed its port
			// in its destructor.
			std::shared_ptr<MemoryNetwork> _network;
			sf::IpAddress _address;
			unsigned short _port = 0;

		public:
			MemorySocket(std::shared_ptr<MemoryNetwork> network, const sf::IpAddress &address) :
				_network(std::move(network)),
				_address(address)
			{
			}

			~MemorySocket() override
			{
				this->unbind();
			}

			sf::Socket::Status bind(unsigned short port, const sf::IpAddress &) override
			{
				// The old port goes first, so binding again to the same number succeeds; when the
				// new port is taken, the socket ends up unbound. The address argument is ignored
				// in favour of the one given at construction.
				this->unbind();
				this->_port = this->_network->open(this->_address, port);
				return this->_port ? sf::Socket::Done : sf::Socket::Error;
			}

			void unbind() override
			{
				if (this->_port)
					this->_network->close(this->_address, this->_port);
				this->_port = 0;
			}

			unsigned short getLocalPort() const override
			{
				return this->_port;
			}

			sf::Socket::Status send(const void *data, std::size_t size, const sf::IpAddress &address, unsigned short port) override
			{
				// The sender needs a port of its own before posting, as the receiver replies to
				// fromPort.
				if (!this->_port && this->bind(0, this->_address) != sf::Socket::Done)
					return sf::Socket::Error;

				MemoryNetwork::Datagram datagram{this->_address, this->_port, address, port, {}};
				auto bytes = static_cast<const unsigned char *>(data);

				datagram.bytes.assign(bytes, bytes + size);
				this->_network->post(std::move(datagram));
				// Done says only that the datagram was posted: a filter or a closed destination
				// may still have dropped it, as with UDP.
				return sf::Socket::Done;
			}

			sf::Socket::Status receive(void *data, std::size_t capacity, std::size_t &received, sf::IpAddress &address, unsigned short &port) override
			{
				MemoryNetwork::Datagram datagram;

				received = 0;
				if (!this->_port || !this->_network->take(this->_address, this->_port, datagram))
					return sf::Socket::NotReady;
				address = datagram.fromAddress;
				port = datagram.fromPort;
				// Like a UDP socket, a datagram longer than the buffer is an error and is lost.
				if (datagram.bytes.size() > capacity)
					return sf::Socket::Error;
				received = datagram.bytes.size();
				// An empty datagram is still delivered as Done with size 0; its data pointer may
				// be null, so the copy is skipped.
				if (received)
					std::memcpy(data, datagram.bytes.data(), received);
				return sf::Socket::Done;
			}
		};
	}

	unsigned short MemoryNetwork::open(const sf::IpAddress &address, unsigned short port)
	{
		std::lock_guard<std::mutex> lock{this->_lock};

		if (port == 0) {
			// Port 0 is passed over when the counter wraps after 65535. With 40000 already open on
			// this address, the first call moves on to 40001.
			do
				port = this->_nextFreePort++;
			while (port == 0 || this->_queues.contains({address.toInteger(), port}));
		}
		// try_emplace leaves an existing queue untouched, so a refused open costs the current
		// owner nothing.
		return this->_queues.try_emplace({address.toInteger(), port}).second ? port : 0;
	}

	void MemoryNetwork::close(const sf::IpAddress &address, unsigned short port)
	{
		std::lock_guard<std::mutex> lock{this->_lock};

		this->_queues.erase({address.toInteger(), port});
	}

	void MemoryNetwork::post(Datagram datagram)
	{
		std::lock_guard<std::mutex> lock{this->_lock};
		auto it = this->_queues.find({datagram.toAddress.toInteger(), datagram.toPort});

		// The filter runs before the recording, so a dropped datagram is not in the record, while
		// one sent to a closed port is.
		if (this->_filter && !this->_filter(datagram))
			return;
		if (this->_recording)
			this->_sent.push_back(datagram);
		if (it != this->_queues.end())
			it->second.push_back(std::move(datagram));
	}

	bool MemoryNetwork::take(const sf::IpAddress &address, unsigned short port, Datagram &datagram)
	{
		std::lock_guard<std::mutex> lock{this->_lock};
		auto it = this->_queues.find({address.toInteger(), port});

		if (it == this->_queues.end() || it->second.empty())
			return false;
		datagram = std::move(it->second.front());
		it->second.pop_front();
		return true;
	}

	std::vector<MemoryNetwork::Datagram> MemoryNetwork::takeAll(const sf::IpAddress &address, unsigned short port)
	{
		std::vector<Datagram> result;
		Datagram datagram;

		// Each take locks by itself, as holding the non-recursive mutex here would deadlock; a
		// datagram posted meanwhile is taken too.
		while (this->take(address, port, datagram))
			result.push_back(std::move(datagram));
		return result;
	}

	void MemoryNetwork::setFilter(Filter filter)
	{
		std::lock_guard<std::mutex> lock{this->_lock};

		this->_filter = std::move(filter);
	}

	void MemoryNetwork::record(bool enabled)
	{
		std::lock_guard<std::mutex> lock{this->_lock};

		this->_recording = enabled;
	}

	std::vector<MemoryNetwork::Datagram> MemoryNetwork::takeRecord()
	{
		std::lock_guard<std::mutex> lock{this->_lock};

		return std::exchange(this->_sent, {});
	}

	std::unique_ptr<DatagramSocket> MemoryNetwork::socket(const sf::IpAddress &address)
	{
		// shared_from_this throws unless a shared_ptr already owns the network.
		return std::make_unique<MemorySocket>(this->shared_from_this(), address);
	}
}
