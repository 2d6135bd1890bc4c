/*
 * Keeps the list of remote inputs to empty together, under one mutex.
 */
#include <algorithm>
#include "LibCore/Resources/Network/IConnection.hpp"
#include "LibCore/Inputs/RemoteInput.hpp"

namespace Emberlattice
{
	void IConnection::registerRemoteInput(RemoteInput *input)
	{
		std::lock_guard<std::mutex> lock{this->_remoteInputsMutex};

		this->_remoteInputs.push_back(input);
	}

	void IConnection::unregisterRemoteInput(RemoteInput *input)
	{
		std::lock_guard<std::mutex> lock{this->_remoteInputsMutex};

		std::erase(this->_remoteInputs, input);
	}

	void IConnection::_flushRemoteInputs()
	{
		std::lock_guard<std::mutex> lock{this->_remoteInputsMutex};

		// The lock is held through every flush, so no input can unregister midway; flush must not
		// call back into the registry, as the mutex is not recursive.
		for (auto input : this->_remoteInputs)
			input->flush();
	}
}
