#ifndef EMBERLATTICE_CONTROLLERKEY_HPP
#define EMBERLATTICE_CONTROLLERKEY_HPP

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <SFML/Window/Event.hpp>

namespace Emberlattice
{
	/// One controller binding: a button or one direction of an axis, following joystick events.
	class ControllerKey {
	public:
		/// The joystick number of a binding that follows every joystick.
		static constexpr unsigned JOYSTICK_ANY = 0xFFFFFFFF;
		/// Size of a binding record.
		static constexpr size_t RECORD_SIZE = 8;

		virtual ~ControllerKey() = default;

		/// Whether the binding is held now.
		virtual bool isPressed() = 0;
		/// Follows the events of the bound joystick.
		virtual void consumeEvent(const sf::Event &event) = 0;
		/// Forgets the held state: released (an axis at 0) until the next event.
		virtual void release() = 0;
		/// Binds to another joystick number, keeping the current state.
		virtual void setJoystickId(unsigned joystickId) = 0;
		/// The name shown by the key editor.
		virtual std::string toString() = 0;
		/// Whether the binding is an axis, and the value of its record.
		virtual std::pair<bool, int> save() = 0;

		/// The 8 bytes of the binding's record: the kind byte (1 for an axis), three zero bytes,
		/// then the value as a little-endian signed 32-bit integer.
		std::array<char, RECORD_SIZE> toRecord();
		/// Rebuilds a binding on the given joystick from its record: an axis when the kind byte is not 0.
		static std::unique_ptr<ControllerKey> fromRecord(const std::array<char, RECORD_SIZE> &record, unsigned joystickId);

	protected:
		/// Whether an event of the given joystick concerns a binding on joystickId.
		static bool _matches(unsigned joystickId, unsigned eventJoystick);
	};
}

#endif //EMBERLATTICE_CONTROLLERKEY_HPP
