#ifndef EMBERLATTICE_TESTS_FAKECONNECTION_HPP
#define EMBERLATTICE_TESTS_FAKECONNECTION_HPP

#include <cstring>
#include <vector>
#include "LibCore/Resources/Network/Connection.hpp"

namespace InputTestUtils
{
	/// A connection without a socket: the test plays the packet layer by delivering remote inputs.
	class FakeConnection : public Emberlattice::Connection {
	public:
		/// What the packet layer does with an accepted remote input.
		void deliver(Emberlattice::PacketInput input)
		{
			this->_receivedInputs.push_back(input);
			this->_expectedInputFrame++;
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

		void fillEveryQueue()
		{
			this->_timeSyncQueue.emplace_back(3, -40);
			this->_checksums[60] = 1234;
			this->_expectedDiffFrame = 9;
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
