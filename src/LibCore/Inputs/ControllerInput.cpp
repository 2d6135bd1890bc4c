/*
 * Turns joystick events into hold counts. consumeEvent() updates the bindings and latches new
 * presses; update() then merges latches and held states into the counts that getInputs() reads.
 * Events must therefore be fed before the update meant to count them.
 */
#include "LibCore/Inputs/ControllerInput.hpp"
#include "LibCore/Inputs/HoldCounts.hpp"

namespace Emberlattice
{
	ControllerInput::ControllerInput(const std::map<InputEnum, ControllerKey *> &keyMap)
	{
		// Each pointer must be a distinct object allocated with new, since a unique_ptr will
		// delete it.
		for (auto &[input, key] : keyMap)
			this->_keyMap[input].reset(key);
	}

	bool ControllerInput::isPressed(InputEnum input) const
	{
		// These two read the counts, so an event shows in them only after update().
		if (input == INPUT_LEFT || input == INPUT_RIGHT)
			return HoldCounts::sidePressed(this->_keyDuration, input);
		auto &key = this->_keyMap.at(input);

		return this->_presses.held(input, key->isPressed());
	}

	InputStruct ControllerInput::getInputs() const
	{
		return InputStruct::fromHoldCounts(this->_keyDuration);
	}

	void ControllerInput::update()
	{
		for (auto &[input, key] : this->_keyMap)
			this->_keyDuration.at(input) = this->_presses.advance(input, this->_keyDuration.at(input), key->isPressed());
	}

	void ControllerInput::consumeEvent(const sf::Event &event)
	{
		for (auto &[input, key] : this->_keyMap) {
			// Comparing before and after latches only the change to pressed: further moves of an
			// axis already past its threshold add no press.
			bool down = key->isPressed();

			key->consumeEvent(event);
			if (!down && key->isPressed())
				this->_presses.press(input);
		}
	}

	void ControllerInput::releaseAll()
	{
		for (auto &[input, key] : this->_keyMap)
			key->release();
		this->_keyDuration = {};
		// A latch left here would count as a press at the next update.
		this->_presses.clear();
	}

	std::string ControllerInput::getName() const
	{
		return "Controller";
	}

	std::vector<std::string> ControllerInput::getKeyNames() const
	{
		std::vector<std::string> names(INPUT_NUMBER, "Not mapped");

		for (auto &[input, key] : this->_keyMap)
			names.at(input) = key->toString();
		return names;
	}

	void ControllerInput::setJoystickId(unsigned joystickId)
	{
		for (auto &[input, key] : this->_keyMap)
			key->setJoystickId(joystickId);
	}

	void ControllerInput::changeInput(InputEnum input, ControllerKey *key)
	{
		this->_keyMap[input].reset(key);
	}

	void ControllerInput::save(std::ostream &stream) const
	{
		// Records carry neither input nor count, so a reader depends on this order.
		for (auto &[input, key] : this->_keyMap) {
			auto record = key->toRecord();

			stream.write(record.data(), record.size());
		}
	}
}
