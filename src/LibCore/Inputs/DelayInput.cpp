/*
 * Delays a device by queueing its sampled frames: fillBuffer adds to the back of the queue, update
 * plays the front, and calling fillBuffer before each update keeps the queue length steady.
 */
#include "LibCore/Inputs/DelayInput.hpp"
#include "LibCore/Inputs/InputBits.hpp"
#include "LibCore/Assert.hpp"

namespace Emberlattice
{
	DelayInput::DelayInput(std::shared_ptr<IInput> input) :
		_input(std::move(input))
	{
	}

	void DelayInput::setDelay(unsigned delay)
	{
		this->_delay = delay;
		while (this->_delayBuffer.size() > delay)
			this->_delayBuffer.pop_front();
		if (this->_delayBuffer.size() < delay)
			this->_delayBuffer.resize(delay, InputStruct{});
	}

	void DelayInput::flush(unsigned delay)
	{
		this->_delay = delay;
		this->_delayBuffer.assign(delay, InputStruct{});
	}

	void DelayInput::fillBuffer()
	{
		// With delay 2 and two frames buffered, one sample raises the size to 3 and ends the loop;
		// the next update brings it back to 2.
		while (this->_input->hasInputs() && this->_delayBuffer.size() <= this->_delay) {
			this->_input->update();
			this->_delayBuffer.push_back(this->_input->getInputs());
		}
	}

	uint32_t DelayInput::getDelay() const
	{
		return this->_delay;
	}

	uint64_t DelayInput::getBufferSize() const
	{
		return this->_delayBuffer.size();
	}

	bool DelayInput::hasInputs()
	{
		return !this->_delayBuffer.empty();
	}

	void DelayInput::update()
	{
		DEBUG_ASSERT(!this->_delayBuffer.empty());
		// Only held or not is taken from the frame; RollbackInput::update then rebuilds the
		// counts.
		this->_keyStates = InputBits::keyStates(this->_delayBuffer.front());
		this->_delayBuffer.pop_front();
		RollbackInput::update();
		if (this->_delayBuffer.empty())
			this->fillBuffer();
	}

	void DelayInput::consumeEvent(const sf::Event &event)
	{
		this->_input->consumeEvent(event);
	}
}
