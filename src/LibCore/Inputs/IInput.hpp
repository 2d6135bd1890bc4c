#ifndef EMBERLATTICE_IINPUT_HPP
#define EMBERLATTICE_IINPUT_HPP

#include <string>
#include <vector>
#include <SFML/Window/Event.hpp>
#include "LibCore/Inputs/InputEnum.hpp"
#include "LibCore/Inputs/InputStruct.hpp"

namespace Emberlattice
{
	/// A source of player or menu input, reporting hold counts once per simulation tick.
	class IInput {
	public:
		virtual ~IInput() = default;

		/// Whether the input counts as held now.
		/// Left and right: only the side held longer; any other input: its current state.
		virtual bool isPressed(InputEnum input) const = 0;
		/// The hold counts of the latest update.
		virtual InputStruct getInputs() const = 0;
		/// Advances the device by one tick.
		virtual void update() = 0;
		/// Hands the device a window event; foreign events are ignored.
		virtual void consumeEvent(const sf::Event &event) = 0;
		/// The display name of the device.
		virtual std::string getName() const = 0;
		/// Eleven names by InputEnum, naming what each input is bound to.
		virtual std::vector<std::string> getKeyNames() const = 0;
		/// Whether the device has a frame for its next update.
		virtual bool hasInputs() { return true; }
	};
}

#endif //EMBERLATTICE_IINPUT_HPP
