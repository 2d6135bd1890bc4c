#include "RollbackInput.hpp"

namespace Emberlattice
{
	bool RollbackInput::isPressed(InputEnum input) const
	{
		switch (input) {
		case INPUT_LEFT:
			return this->_keyDuration[INPUT_LEFT] > this->_keyDuration[INPUT_RIGHT];
		case INPUT_RIGHT:
			return this->_keyDuration[INPUT_RIGHT] > this->_keyDuration[INPUT_LEFT];
		case INPUT_PAUSE:
			return false;
		default:
			return this->_keyStates.test(input);
		}
	}

	InputStruct RollbackInput::getInputs() const
	{
		return InputStruct::fromHoldCounts(this->_keyDuration);
	}

	void RollbackInput::update()
	{
		for (size_t i = 0; i < this->_keyStates.size(); i++)
			this->_keyDuration[i] = this->_keyStates[i] ? this->_keyDuration[i] + 1 : 0;
	}

	void RollbackInput::consumeEvent(const sf::Event &)
	{
	}

	std::string RollbackInput::getName() const
	{
		return "Remote input";
	}

	std::vector<std::string> RollbackInput::getKeyNames() const
	{
		return std::vector<std::string>(INPUT_NUMBER);
	}
}
