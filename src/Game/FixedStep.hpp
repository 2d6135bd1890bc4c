#ifndef EMBERLATTICE_FIXEDSTEP_HPP
#define EMBERLATTICE_FIXEDSTEP_HPP

namespace Emberlattice::FixedStep
{
	/// One simulation step, 1/60 s: both the threshold and the amount taken per step.
	constexpr double STEP = 0.016666666666666666;

	/// The steps a frame runs and the time left over for the next frame.
	struct Steps {
		unsigned count;
		double remainder;
	};

	/// Adds the frame's elapsed time to the unsimulated time and takes whole steps out of it, with no cap.
	constexpr Steps take(double accumulator, double elapsed)
	{
		Steps steps{0, accumulator + elapsed};

		while (steps.remainder >= STEP) {
			steps.count++;
			steps.remainder -= STEP;
		}
		return steps;
	}
}

#endif //EMBERLATTICE_FIXEDSTEP_HPP
