/*
 * Queues frames taken from the connection and plays them one per update, so refreshInputs must
 * have delivered a frame, as hasInputs tells, before update is called.
 */
#include "LibCore/Inputs/RemoteInput.hpp"
#include "LibCore/Resources/Network/IConnection.hpp"
#include "LibCore/Inputs/InputBits.hpp"
#include "LibCore/Assert.hpp"

namespace Emberlattice
{
	RemoteInput::RemoteInput(IConnection &connection) :
		_connection(connection)
	{
		this->_connection.registerRemoteInput(this);
	}

	RemoteInput::~RemoteInput()
	{
		this->_connection.unregisterRemoteInput(this);
	}

	void RemoteInput::refreshInputs()
	{
		// Splicing moves the received nodes to the back, so frames play in the order they were
		// handed over.
		this->_inputBuffer.splice(this->_inputBuffer.end(), this->_connection.receive());
	}

	void RemoteInput::flush()
	{
		this->_inputBuffer.clear();
	}

	bool RemoteInput::hasInputs()
	{
		return !this->_inputBuffer.empty();
	}

	void RemoteInput::update()
	{
		DEBUG_ASSERT(!this->_inputBuffer.empty());
		// The flags must be set before RollbackInput::update, which advances the counts from them.
		this->_keyStates = InputBits::keyStates(this->_inputBuffer.front());
		this->_inputBuffer.pop_front();
		RollbackInput::update();
	}

	std::string RemoteInput::getName() const
	{
		return "Remote input";
	}
}
