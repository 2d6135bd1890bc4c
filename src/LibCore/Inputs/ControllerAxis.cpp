/*
 * Remembers the latest position of one joystick axis from its events and compares it with a signed
 * threshold when asked. For storage, save() packs the axis and threshold into one integer, which
 * unpack() splits again. The two must keep the same bit layout, or saved bindings would come back
 * changed.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include "LibCore/Inputs/ControllerAxis.hpp"

namespace Emberlattice
{
	// Indexed by the value of sf::Joystick::Axis, so the order must follow that enum.
	static const char *const axisNames[] = {"X", "Y", "Z", "R", "U", "V", "PadX", "PadY"};

	ControllerAxis::ControllerAxis(unsigned joystickId, sf::Joystick::Axis axis, float threshold) :
		_joystickId(joystickId),
		_threshold(threshold),
		_axis(axis)
	{
	}

	bool ControllerAxis::isPressed()
	{
		// With a threshold of -50, a position of -60 is held, while -40 and 60 are not.
		return std::signbit(this->_value) == std::signbit(this->_threshold) &&
			std::fabs(this->_value) >= std::fabs(this->_threshold);
	}

	void ControllerAxis::consumeEvent(const sf::Event &event)
	{
		switch (event.type) {
		case sf::Event::JoystickMoved:
			if (_matches(this->_joystickId, event.joystickMove.joystickId) && event.joystickMove.axis == this->_axis)
				this->_value = event.joystickMove.position;
			break;
		case sf::Event::JoystickDisconnected:
			// The event data is a union: a disconnection fills joystickConnect, not joystickMove.
			if (_matches(this->_joystickId, event.joystickConnect.joystickId))
				this->_value = 0;
			break;
		default:
			break;
		}
	}

	void ControllerAxis::release()
	{
		this->_value = 0;
	}

	void ControllerAxis::setJoystickId(unsigned joystickId)
	{
		this->_joystickId = joystickId;
	}

	std::string ControllerAxis::toString()
	{
		unsigned axis = this->_axis;
		std::string name = axis < std::size(axisNames) ? axisNames[axis] : std::to_string(axis);

		return "Axis " + name + (this->_threshold < 0 ? "-" : "+");
	}

	std::pair<bool, int> ControllerAxis::save()
	{
		return {true, pack(this->_axis, this->_threshold)};
	}

	int32_t ControllerAxis::pack(sf::Joystick::Axis axis, float threshold)
	{
		// Truncate toward zero inside the 32-bit range, so that the conversion is defined for any float.
		double truncated = std::isnan(threshold) ? 0 : std::trunc(std::clamp<double>(threshold, INT32_MIN, INT32_MAX));
		// One byte is kept, so whole thresholds from -128 to 127 survive a round trip.
		auto low = static_cast<uint32_t>(static_cast<int32_t>(truncated)) & 0xFF;
		// Sign-extend the low byte, then shift on unsigned bits.
		uint32_t shifted = (low & 0x80 ? low | 0xFFFFFF00U : low) << 3;

		// The shift left the low 3 bits free for the axis. Axis 1 with threshold -50 gives -400 |
		// 1 = -399.
		return static_cast<int32_t>(shifted | (static_cast<uint32_t>(axis) & 7));
	}

	std::pair<sf::Joystick::Axis, float> ControllerAxis::unpack(int32_t value)
	{
		auto bits = static_cast<uint32_t>(value);
		int threshold = static_cast<int>((bits >> 3) & 0xFF);

		// Undoes the byte's sign: -399 yields 206 here, which becomes -50.
		if (threshold & 0x80)
			threshold -= 0x100;
		return {static_cast<sf::Joystick::Axis>(bits & 7), static_cast<float>(threshold)};
	}
}
