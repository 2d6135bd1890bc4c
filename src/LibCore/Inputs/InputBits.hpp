#ifndef EMBERLATTICE_INPUTBITS_HPP
#define EMBERLATTICE_INPUTBITS_HPP

#include <bitset>
#include "LibCore/Inputs/InputEnum.hpp"
#include "LibCore/Inputs/InputStruct.hpp"

/// The ten key states (INPUT_LEFT to INPUT_D, bit i for input i) of the 16-bit input words,
/// ReplayData and PacketInput: button bits n, m, v, s, a, d and two 2-bit signed directions.
namespace Emberlattice::InputBits
{
	/// The held inputs of a word. A direction field of 10 reads as left or down, like 11.
	template<typename Word>
	std::bitset<10> keyStates(const Word &word)
	{
		std::bitset<10> states;

		states[INPUT_LEFT] = word.horizontalAxis < 0;
		states[INPUT_RIGHT] = word.horizontalAxis == 1;
		states[INPUT_UP] = word.verticalAxis == 1;
		states[INPUT_DOWN] = word.verticalAxis < 0;
		states[INPUT_N] = word.n;
		states[INPUT_S] = word.s;
		states[INPUT_M] = word.m;
		states[INPUT_V] = word.v;
		states[INPUT_A] = word.a;
		states[INPUT_D] = word.d;
		return states;
	}

	/// Writes the held inputs into a word's ten input bits; left wins over right and down over up.
	template<typename Word>
	void setKeyStates(Word &word, const std::bitset<10> &states)
	{
		word.horizontalAxis = states[INPUT_LEFT] ? -1 : states[INPUT_RIGHT] ? 1 : 0;
		word.verticalAxis = states[INPUT_DOWN] ? -1 : states[INPUT_UP] ? 1 : 0;
		word.n = states[INPUT_N];
		word.s = states[INPUT_S];
		word.m = states[INPUT_M];
		word.v = states[INPUT_V];
		word.a = states[INPUT_A];
		word.d = states[INPUT_D];
	}

	/// The held inputs of a sampled record: a direction from the sign of its axis,
	/// a button while its counter is not 0. Pause has no state.
	inline std::bitset<10> keyStates(const InputStruct &inputs)
	{
		std::bitset<10> states;

		states[INPUT_LEFT] = inputs.horizontalAxis < 0;
		states[INPUT_RIGHT] = inputs.horizontalAxis > 0;
		states[INPUT_UP] = inputs.verticalAxis > 0;
		states[INPUT_DOWN] = inputs.verticalAxis < 0;
		states[INPUT_N] = inputs.n != 0;
		states[INPUT_S] = inputs.s != 0;
		states[INPUT_M] = inputs.m != 0;
		states[INPUT_V] = inputs.v != 0;
		states[INPUT_A] = inputs.a != 0;
		states[INPUT_D] = inputs.d != 0;
		return states;
	}
}

#endif //EMBERLATTICE_INPUTBITS_HPP
