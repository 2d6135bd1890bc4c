#include "LibCore/Resources/Network/Connection.hpp"

namespace Emberlattice
{
	std::list<PacketInput> Connection::receive()
	{
		std::list<PacketInput> received;

		received.swap(this->_receivedInputs);
		return received;
	}

	bool Connection::send(const InputStruct &inputs)
	{
		this->_sendQueue.emplace_back(this->_nextInputFrame, toPacketInput(inputs));
		this->_nextInputFrame++;
		return true;
	}

	void Connection::nextGame()
	{
		this->_gameId++;
		this->_receivedInputs.clear();
		this->_sendQueue.clear();
		this->_timeSyncQueue.clear();
		this->_nextInputFrame = 0;
		this->_expectedInputFrame = 0;
		this->_expectedDiffFrame = 0;
		this->_checksums.clear();
		this->_flushRemoteInputs();
	}
}
