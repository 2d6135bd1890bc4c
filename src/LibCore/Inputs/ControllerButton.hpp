#ifndef EMBERLATTICE_CONTROLLERBUTTON_HPP
#define EMBERLATTICE_CONTROLLERBUTTON_HPP

#include "LibCore/Inputs/ControllerKey.hpp"

namespace Emberlattice
{
	/// A binding to one button of a joystick.
	class ControllerButton : public ControllerKey {
	private:
		unsigned _joystickId;
		unsigned _buttonId;
		bool _pressed = false;

	public:
		/// Released until the button's press event.
		ControllerButton(unsigned joystickId, unsigned buttonId);
		~ControllerButton() override = default;

		bool isPressed() override;
		/// Press and release of the button; a disconnection of the joystick releases it.
		void consumeEvent(const sf::Event &event) override;
		void release() override;
		void setJoystickId(unsigned joystickId) override;
		/// "Button " followed by the button number.
		std::string toString() override;
		/// Not an axis; the button number.
		std::pair<bool, int> save() override;
	};
}

#endif //EMBERLATTICE_CONTROLLERBUTTON_HPP
