/*
 * Tracks one joystick button purely from events, so isPressed() only reads a flag. Disconnection
 * clears it too, so that a button held while the joystick is unplugged does not stay held.
 */
#include "LibCore/Inputs/ControllerButton.hpp"

namespace Emberlattice
{
	ControllerButton::ControllerButton(unsigned joystickId, unsigned buttonId) :
		_joystickId(joystickId),
		_buttonId(buttonId)
	{
	}

	bool ControllerButton::isPressed()
	{
		return this->_pressed;
	}

	void ControllerButton::consumeEvent(const sf::Event &event)
	{
		switch (event.type) {
		case sf::Event::JoystickButtonPressed:
		case sf::Event::JoystickButtonReleased:
			// Press and release both fill joystickButton, so one test serves both and the event
			// type gives the new state.
			if (_matches(this->_joystickId, event.joystickButton.joystickId) && event.joystickButton.button == this->_buttonId)
				this->_pressed = event.type == sf::Event::JoystickButtonPressed;
			break;
		case sf::Event::JoystickDisconnected:
			if (_matches(this->_joystickId, event.joystickConnect.joystickId))
				this->_pressed = false;
			break;
		default:
			break;
		}
	}

	void ControllerButton::release()
	{
		this->_pressed = false;
	}

	void ControllerButton::setJoystickId(unsigned joystickId)
	{
		this->_joystickId = joystickId;
	}

	std::string ControllerButton::toString()
	{
		return "Button " + std::to_string(this->_buttonId);
	}

	std::pair<bool, int> ControllerButton::save()
	{
		// The cast is undone by fromRecord(), which converts the value back to unsigned.
		return {false, static_cast<int>(this->_buttonId)};
	}
}
