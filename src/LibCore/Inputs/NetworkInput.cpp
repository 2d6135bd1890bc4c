/*
 * Puts a network tap on a local device: queries and events pass straight through to it, while each
 * update also sends the sampled inputs.
 */
#include "LibCore/Inputs/NetworkInput.hpp"
#include "LibCore/Resources/Network/Connection.hpp"

namespace Emberlattice
{
	NetworkInput::NetworkInput(IInput &input, Connection &connection) :
		_input(input),
		_connection(connection)
	{
	}

	bool NetworkInput::isPressed(InputEnum input) const
	{
		return this->_input.isPressed(input);
	}

	InputStruct NetworkInput::getInputs() const
	{
		return this->_input.getInputs();
	}

	void NetworkInput::update()
	{
		this->_input.update();
		// Sending has to follow the device's update; the other way round, the connection would get
		// the previous tick's counts.
		this->_connection.send(this->getInputs());
	}

	void NetworkInput::consumeEvent(const sf::Event &event)
	{
		this->_input.consumeEvent(event);
	}

	std::string NetworkInput::getName() const
	{
		return "Network Input bundling " + this->_input.getName();
	}

	std::vector<std::string> NetworkInput::getKeyNames() const
	{
		return this->_input.getKeyNames();
	}
}
