#ifndef EMBERLATTICE_INPUTSTRUCT_HPP
#define EMBERLATTICE_INPUTSTRUCT_HPP

#include <cstdint>
#include <span>

namespace Emberlattice
{
	/// One tick of a device: the hold count of every input, the axes as signed counts.
	/// Note the field order n, m, s, v, which is not the order of InputEnum.
	struct InputStruct {
		/// Hold count of right minus hold count of left.
		int32_t horizontalAxis;
		/// Hold count of up minus hold count of down.
		int32_t verticalAxis;
		int32_t n;
		int32_t m;
		int32_t s;
		int32_t v;
		int32_t a;
		int32_t d;
		int32_t pause;

		bool operator==(const InputStruct &) const = default;

		/// Builds the record from hold counts indexed by InputEnum.
		/// A span without the INPUT_PAUSE entry (ten counts) gives pause 0.
		static InputStruct fromHoldCounts(std::span<const int> counts);
	};
	static_assert(sizeof(InputStruct) == 9 * sizeof(int32_t));
}

#endif //EMBERLATTICE_INPUTSTRUCT_HPP
