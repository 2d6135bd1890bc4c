#ifndef EMBERLATTICE_MEMORYNETWORK_HPP
#define EMBERLATTICE_MEMORYNETWORK_HPP

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>
#include "LibCore/Resources/Network/DatagramSocket.hpp"

namespace Emberlattice
{
	/// A datagram network inside the process: endpoints are (address, port) pairs, delivery is instant and in order,
	/// nothing is lost. Drives connections without sockets in tests and fuzzing. Every operation is thread safe.
	class MemoryNetwork : public std::enable_shared_from_this<MemoryNetwork> {
	public:
		/// One datagram in flight or recorded.
		struct Datagram {
			sf::IpAddress fromAddress;
			unsigned short fromPort = 0;
			sf::IpAddress toAddress;
			unsigned short toPort = 0;
			std::vector<unsigned char> bytes;
		};
		using Endpoint = std::pair<uint32_t, unsigned short>;
		/// Sees every datagram posted; false drops it. Called under the network's lock: it must not use the network.
		using Filter = std::function<bool (const Datagram &)>;

	private:
		mutable std::mutex _lock;
		std::map<Endpoint, std::deque<Datagram>> _queues;
		std::vector<Datagram> _sent;
		bool _recording = false;
		Filter _filter;
		unsigned short _nextFreePort = 40000;

	public:
		/// Reserves a port on an address; 0 takes a free one. Returns the port, or 0 when it is taken.
		unsigned short open(const sf::IpAddress &address, unsigned short port);
		/// Releases a port; pending datagrams to it are lost.
		void close(const sf::IpAddress &address, unsigned short port);
		/// Queues a datagram at its destination (dropped when nothing is open there).
		void post(Datagram datagram);
		/// Takes the oldest datagram pending at an endpoint, false when there is none.
		bool take(const sf::IpAddress &address, unsigned short port, Datagram &datagram);
		/// Takes every datagram pending at an endpoint, oldest first.
		std::vector<Datagram> takeAll(const sf::IpAddress &address, unsigned short port);
		/// Installs a filter (empty passes everything).
		void setFilter(Filter filter);
		/// Starts or stops keeping a copy of every datagram posted (off at first).
		void record(bool enabled);
		/// Every datagram posted while recording, oldest first, and forgets them.
		std::vector<Datagram> takeRecord();
		/// A new endpoint on this network for a local address.
		std::unique_ptr<DatagramSocket> socket(const sf::IpAddress &address);
	};
}

#endif //EMBERLATTICE_MEMORYNETWORK_HPP
