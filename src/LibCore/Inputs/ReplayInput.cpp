/*
 * Plays run-length records: each holds one set of key states for a number of frames, which update
 * counts down before moving to the next record.
 */
#include "LibCore/Inputs/ReplayInput.hpp"
#include "LibCore/Inputs/HoldCounts.hpp"
#include "LibCore/Inputs/InputBits.hpp"

namespace Emberlattice
{
	ReplayInput::ReplayInput(const std::deque<ReplayData> &inputs) :
		_remainingTime(0),
		_inputs(inputs)
	{
		// A record lasts time + 1 frames, so two records with times 2 and 0 give 3 + 1 = 4 frames.
		for (auto &record : this->_inputs)
			this->_remainingTime += record.time + 1U;
		this->_fillStates();
	}

	void ReplayInput::_fillStates()
	{
		if (this->_inputs.empty())
			this->_keyStates.reset();
		else
			this->_keyStates = InputBits::keyStates(this->_inputs.front());
	}

	bool ReplayInput::isPressed(InputEnum input) const
	{
		return HoldCounts::isPressed(this->_keyDuration, this->_keyStates, input);
	}

	InputStruct ReplayInput::getInputs() const
	{
		return InputStruct::fromHoldCounts(this->_keyDuration);
	}

	void ReplayInput::update()
	{
		// Returning here also keeps the remaining time from wrapping below 0.
		if (this->_inputs.empty()) {
			this->_keyStates.reset();
			this->_keyDuration.fill(0);
			return;
		}
		this->_fillStates();
		HoldCounts::advance(this->_keyDuration, this->_keyStates);
		this->_remainingTime--;

		auto &front = this->_inputs.front();

		// A record with time 2 is played at 2, 1 and 0, then dropped. The key states were copied
		// before that, so the last frame stays held until the next update.
		if (front.time > 0)
			front.time = front.time - 1;
		else
			this->_inputs.pop_front();
	}

	void ReplayInput::consumeEvent(const sf::Event &)
	{
	}

	std::string ReplayInput::getName() const
	{
		return "Replay input";
	}

	std::vector<std::string> ReplayInput::getKeyNames() const
	{
		return std::vector<std::string>(INPUT_NUMBER);
	}

	bool ReplayInput::hasData() const
	{
		return !this->_inputs.empty();
	}

	uint64_t ReplayInput::getRemainingTime() const
	{
		return this->_remainingTime;
	}
}
