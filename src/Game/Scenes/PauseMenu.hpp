#ifndef EMBERLATTICE_PAUSEMENU_HPP
#define EMBERLATTICE_PAUSEMENU_HPP

#include "LibCore/Inputs/InputStruct.hpp"

/// The input rules the match scenes' pause menu and move list page share.
namespace Emberlattice::PauseMenu
{
	/// Hold count of a direction from which it repeats, every REPEAT_EVERY ticks.
	constexpr int REPEAT_AFTER = 36;
	constexpr int REPEAT_EVERY = 6;

	/// The cursor step a vertical axis hold count gives this tick: -1 up, 1 down, 0 none. A press
	/// moves at once; a held direction again at REPEAT_AFTER ticks and every REPEAT_EVERY after.
	constexpr int cursorStep(int verticalAxis)
	{
		if (verticalAxis == 1 || (verticalAxis >= REPEAT_AFTER && verticalAxis % REPEAT_EVERY == 0))
			return -1;
		if (verticalAxis == -1 || (verticalAxis <= -REPEAT_AFTER && verticalAxis % REPEAT_EVERY == 0))
			return 1;
		return 0;
	}

	/// Whether every button and direction of the record is released.
	constexpr bool released(const InputStruct &input)
	{
		return input == InputStruct{};
	}
}

#endif //EMBERLATTICE_PAUSEMENU_HPP
