#ifndef EMBERLATTICE_HOLDCOUNTS_HPP
#define EMBERLATTICE_HOLDCOUNTS_HPP

#include <bitset>
#include <span>
#include "LibCore/Inputs/InputEnum.hpp"

/// Hold counts indexed by InputEnum, and the key states (INPUT_LEFT to INPUT_D) that drive them.
namespace Emberlattice::HoldCounts
{
	/// Whether left or right is the side held longer; equal counts press neither.
	inline bool sidePressed(std::span<const int> counts, InputEnum side)
	{
		InputEnum other = side == INPUT_LEFT ? INPUT_RIGHT : INPUT_LEFT;

		return counts[side] > counts[other];
	}

	/// Left and right by hold count, up to dash by key state, pause never.
	inline bool isPressed(std::span<const int> counts, const std::bitset<10> &states, InputEnum input)
	{
		if (input == INPUT_LEFT || input == INPUT_RIGHT)
			return sidePressed(counts, input);
		if (input == INPUT_PAUSE)
			return false;
		return states.test(input);
	}

	/// The counts of inputs 0 to 9 grow by one while their state is set and drop to 0 otherwise.
	inline void advance(std::span<int> counts, const std::bitset<10> &states)
	{
		for (size_t i = 0; i < states.size(); i++)
			counts[i] = states[i] ? counts[i] + 1 : 0;
	}
}

#endif //EMBERLATTICE_HOLDCOUNTS_HPP
