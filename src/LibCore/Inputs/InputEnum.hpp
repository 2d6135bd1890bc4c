#ifndef EMBERLATTICE_INPUTENUM_HPP
#define EMBERLATTICE_INPUTENUM_HPP

namespace Emberlattice
{
	/// The eleven inputs of every device; the values index every per-input array and name vector.
	enum InputEnum {
		INPUT_LEFT,
		INPUT_RIGHT,
		INPUT_UP,
		INPUT_DOWN,
		INPUT_N,
		INPUT_S,
		INPUT_M,
		INPUT_V,
		INPUT_A,
		INPUT_D,
		INPUT_PAUSE
	};

	/// Number of inputs.
	constexpr unsigned INPUT_NUMBER = INPUT_PAUSE + 1;
}

#endif //EMBERLATTICE_INPUTENUM_HPP
