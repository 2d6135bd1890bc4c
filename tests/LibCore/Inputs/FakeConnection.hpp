#ifndef EMBERLATTICE_TESTS_FAKECONNECTION_HPP
#define EMBERLATTICE_TESTS_FAKECONNECTION_HPP

#include <cstring>
#include <list>
#include <memory>
#include <vector>
#include "LibCore/Resources/Network/Connection.hpp"
#include "LibCore/Resources/Network/MemoryNetwork.hpp"

namespace InputTestUtils
{
	/// A connection on an in-process network whose opponent the test plays: remote inputs arrive as GAME_FRAME
	/// datagrams through the connection's own receive path.
	class FakeConnection : public Emberlattice::Connection {
	private:
		std::shared_ptr<Emberlattice::MemoryNetwork> _network = std::make_shared<Emberlattice::MemoryNetwork>();
		sf::IpAddress _self{10, 0, 0, 1};
		sf::IpAddress _peer{10, 0, 0, 2};
		static constexpr unsigned short PORT = 10800;

		void _post(const void *bytes, std::size_t size)
		{
			auto raw = static_cast<const unsigned char *>(bytes);

			this->_network->post({this->_peer, PORT, this->_self, PORT, {raw, raw + size}});
			this->update();
		}

	public:
		FakeConnection() :
			Connection(nullptr)
		{
			this->_socket = this->_network->socket(this->_self);
			this->_socket->bind(PORT, this->_self);
			this->_opponent = &this->_remotes.emplace_back(*this, this->_peer, PORT);
			this->_opponent->state = 1;
			this->_terminated = false;
		}

		/// The opponent sends the input of the frame this side expects next.
		void deliver(Emberlattice::PacketInput input)
		{
			std::list<std::pair<unsigned, Emberlattice::PacketInput>> inputs{{this->_expectedInputFrame, input}};
			auto packet = Emberlattice::PacketGameFrame::create(inputs, 0, this->_gameId);

			this->_post(packet.get(), packet->getSize());
		}

		std::vector<std::pair<unsigned, Emberlattice::PacketInput>> sendQueue() const
		{
			return {this->_sendQueue.begin(), this->_sendQueue.end()};
		}

		std::vector<Emberlattice::RemoteInput *> registry()
		{
			std::lock_guard<std::mutex> lock{this->_remoteInputsMutex};

			return this->_remoteInputs;
		}

		unsigned gameId() const { return this->_gameId; }

		/// Leaves something in every queue and counter nextGame resets, through the public operations and the wire.
		void fillEveryQueue()
		{
			std::list<std::pair<unsigned, long long>> diffs{{0, 5}, {1, 6}};
			auto packet = Emberlattice::PacketTimeSync::create(diffs, 0);

			this->timeSync(-40, 3);
			this->reportChecksum(1234, 60);
			this->_post(packet.get(), packet->getSize());
		}

		bool everyQueueEmpty() const
		{
			return this->_receivedInputs.empty() && this->_sendQueue.empty() && this->_timeSyncQueue.empty() &&
				this->_checksums.empty() && this->_nextInputFrame == 0 && this->_expectedInputFrame == 0 &&
				this->_expectedDiffFrame == 0;
		}
	};

	/// A 16-bit input word from its raw value, bit 0 first.
	template<typename Word>
	Word word(uint16_t raw)
	{
		unsigned char bytes[2] = {static_cast<unsigned char>(raw & 0xFF), static_cast<unsigned char>(raw >> 8)};
		Word result;

		static_assert(sizeof(Word) == 2);
		std::memcpy(&result, bytes, 2);
		return result;
	}

	template<typename Word>
	uint16_t raw(const Word &word)
	{
		unsigned char bytes[2];

		std::memcpy(bytes, &word, 2);
		return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
	}
}

#endif //EMBERLATTICE_TESTS_FAKECONNECTION_HPP
