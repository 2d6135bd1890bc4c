/*
 * Converts an array of hold counts into the record that devices report, with opposite directions
 * folded into one signed axis.
 */
#include "LibCore/Inputs/InputStruct.hpp"
#include "LibCore/Inputs/InputEnum.hpp"
#include "LibCore/Assert.hpp"

namespace Emberlattice
{
	InputStruct InputStruct::fromHoldCounts(std::span<const int> counts)
	{
		DEBUG_ASSERT(counts.size() >= INPUT_PAUSE);
		// Left held for 5 ticks and right for 2 give a horizontal axis of -3.
		return {
			counts[INPUT_RIGHT] - counts[INPUT_LEFT],
			counts[INPUT_UP] - counts[INPUT_DOWN],
			counts[INPUT_N],
			counts[INPUT_M],
			counts[INPUT_S],
			counts[INPUT_V],
			counts[INPUT_A],
			counts[INPUT_D],
			counts.size() > INPUT_PAUSE ? counts[INPUT_PAUSE] : 0
		};
	}
}
