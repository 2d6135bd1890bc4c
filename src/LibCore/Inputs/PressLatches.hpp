#ifndef EMBERLATTICE_PRESSLATCHES_HPP
#define EMBERLATTICE_PRESSLATCHES_HPP

#include <array>
#include <cstddef>
#include "LibCore/Inputs/InputEnum.hpp"

namespace Emberlattice
{
	/// The presses an event-driven device (keys, buttons) saw since its latest update, by InputEnum, so
	/// that a press released before the next simulation step still counts as held for that one step:
	/// every tap reaches the game, whatever the frame rate. The device's own thread rules hold.
	class PressLatches {
	private:
		/// Went from up to down since the latest update.
		std::array<bool, INPUT_NUMBER> _pending{};
		/// Counted as held by the latest update, though already up again.
		std::array<bool, INPUT_NUMBER> _tapped{};

	public:
		/// The input went from up to down.
		void press(size_t input)
		{
			this->_pending.at(input) = true;
		}

		/// One update of the input's hold count from whether it is down now: a press since the latest
		/// update restarts it at 1 (a press already released included), a held input adds one, any
		/// other gets 0.
		int advance(size_t input, int count, bool down)
		{
			bool pressed = this->_pending.at(input);

			this->_pending[input] = false;
			this->_tapped[input] = pressed && !down;
			return pressed ? 1 : down ? count + 1 : 0;
		}

		/// Whether the input counts as held now: down, or tapped before the latest update.
		bool held(size_t input, bool down) const
		{
			return down || this->_tapped.at(input);
		}

		/// Forgets every press.
		void clear()
		{
			this->_pending = {};
			this->_tapped = {};
		}
	};
}

#endif //EMBERLATTICE_PRESSLATCHES_HPP
