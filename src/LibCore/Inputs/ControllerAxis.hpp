#ifndef EMBERLATTICE_CONTROLLERAXIS_HPP
#define EMBERLATTICE_CONTROLLERAXIS_HPP

#include <cstdint>
#include <SFML/Window/Joystick.hpp>
#include "LibCore/Inputs/ControllerKey.hpp"

namespace Emberlattice
{
	/// A binding to one direction of a joystick axis, held once the position reaches the threshold.
	class ControllerAxis : public ControllerKey {
	private:
		unsigned _joystickId;
		/// Its sign gives the direction, its magnitude the position to reach (positions run from -100 to 100).
		float _threshold;
		/// The latest position reported for the axis.
		float _value = 0;
		sf::Joystick::Axis _axis;

	public:
		/// The axis starts at position 0.
		ControllerAxis(unsigned joystickId, sf::Joystick::Axis axis, float threshold);
		~ControllerAxis() override = default;

		/// The position lies on the threshold's side (by sign bit) and reaches its magnitude.
		bool isPressed() override;
		/// Moves of the axis; a disconnection of the joystick puts it back to 0.
		void consumeEvent(const sf::Event &event) override;
		void release() override;
		void setJoystickId(unsigned joystickId) override;
		/// "Axis " followed by the axis name and the direction, "-" or "+".
		std::string toString() override;
		/// An axis; the packed threshold and axis.
		std::pair<bool, int> save() override;

		/// The threshold, truncated to a signed byte, times 8, plus the axis number in the low 3 bits.
		static int32_t pack(sf::Joystick::Axis axis, float threshold);
		/// The axis (low 3 bits) and threshold (bits 3 to 10, as a signed byte) of a packed value.
		static std::pair<sf::Joystick::Axis, float> unpack(int32_t value);
	};
}

#endif //EMBERLATTICE_CONTROLLERAXIS_HPP
