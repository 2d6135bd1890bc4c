/*
 * Shared base for devices fed with key states instead of events: a derived class sets the flags,
 * then update turns them into the hold counts that both queries read.
 */
#include "LibCore/Inputs/RollbackInput.hpp"
#include "LibCore/Inputs/HoldCounts.hpp"

namespace Emberlattice
{
	bool RollbackInput::isPressed(InputEnum input) const
	{
		return HoldCounts::isPressed(this->_keyDuration, this->_keyStates, input);
	}

	InputStruct RollbackInput::getInputs() const
	{
		return InputStruct::fromHoldCounts(this->_keyDuration);
	}

	void RollbackInput::update()
	{
		// A flag set for three updates counts 1, 2, 3, and the first update without it gives 0.
		HoldCounts::advance(this->_keyDuration, this->_keyStates);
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
