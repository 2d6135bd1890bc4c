#ifndef EMBERLATTICE_CONTROLLERINPUT_HPP
#define EMBERLATTICE_CONTROLLERINPUT_HPP

#include <array>
#include <fstream>
#include <map>
#include <memory>
#include "LibCore/Inputs/IInput.hpp"
#include "LibCore/Inputs/ControllerKey.hpp"
#include "LibCore/Inputs/PressLatches.hpp"

namespace Emberlattice
{
	/// A game controller: each input bound to at most one button or axis direction.
	/// Everything follows joystick events; the joystick's live state is never polled.
	class ControllerInput : public IInput {
	private:
		/// The bindings, owned by the device.
		std::map<InputEnum, std::unique_ptr<ControllerKey>> _keyMap;
		/// Hold counts by InputEnum.
		std::array<int, INPUT_NUMBER> _keyDuration{};
		/// Bindings pressed since the latest update, so that a tap between two updates counts for one.
		PressLatches _presses;

	public:
		/// Takes ownership of every binding of the map.
		explicit ControllerInput(const std::map<InputEnum, ControllerKey *> &keyMap);
		~ControllerInput() override = default;

		/// Left and right by hold count; any other input by its binding, now, or pressed and released
		/// before the latest update (counted for that update only).
		/// An input without a binding throws std::out_of_range.
		bool isPressed(InputEnum input) const override;
		InputStruct getInputs() const override;
		/// Hold counts of bound inputs grow while their binding is pressed and drop to 0 otherwise; a
		/// binding pressed since the latest update restarts at 1, even when released again.
		void update() override;
		/// Hands the event to every binding, in InputEnum order.
		void consumeEvent(const sf::Event &event) override;
		/// Every binding released, every hold count 0 and no press pending, until the next event: for a
		/// scene that starts feeding the device, whose releases may have gone elsewhere meanwhile.
		void releaseAll();
		/// "Controller".
		std::string getName() const override;
		/// Each binding's name, "Not mapped" for unbound inputs.
		std::vector<std::string> getKeyNames() const override;

		/// Binds every binding to the joystick; JOYSTICK_ANY makes the device follow every joystick.
		void setJoystickId(unsigned joystickId);
		/// Takes ownership of the binding, which replaces and destroys the input's previous one.
		/// The hold count goes on from its current value.
		void changeInput(InputEnum input, ControllerKey *key);
		/// Writes the 8-byte record of every binding, in InputEnum order.
		void save(std::ostream &stream) const;
	};
}

#endif //EMBERLATTICE_CONTROLLERINPUT_HPP
