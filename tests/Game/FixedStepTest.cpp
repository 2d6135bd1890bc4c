#include <vector>
#include <gtest/gtest.h>
#include "Game/FixedStep.hpp"

using Emberlattice::FixedStep::STEP;
using Emberlattice::FixedStep::take;

namespace
{
	struct StepCase {
		double accumulator;
		double elapsed;
		unsigned steps;
	};

	class FixedStepCases : public testing::TestWithParam<StepCase> {};
}

TEST_P(FixedStepCases, TakesWholeStepsAndKeepsTheRemainder)
{
	auto [accumulator, elapsed, steps] = GetParam();
	auto result = take(accumulator, elapsed);

	EXPECT_EQ(result.count, steps);
	EXPECT_GE(result.remainder, 0);
	EXPECT_LT(result.remainder, STEP);

	double rest = accumulator + elapsed;

	for (unsigned i = 0; i < steps; i++)
		rest -= STEP;
	EXPECT_EQ(result.remainder, rest);
}

INSTANTIATE_TEST_SUITE_P(Frames, FixedStepCases, testing::Values(
	// A slow frame of 50 ms runs three steps; the clock's single precision time as well.
	StepCase{0, 0.05, 3},
	StepCase{0, static_cast<double>(0.05f), 3},
	// A fast frame after a remainder of 0 runs none.
	StepCase{0, 0.01, 0},
	// The remainder of one frame completes a step in the next.
	StepCase{0.01, 0.01, 1},
	StepCase{0, STEP, 1},
	// No cap on the steps of a very slow frame.
	StepCase{0, 2.0, 120}
));

TEST(FixedStep, RemainderCarriesOverFrames)
{
	// Six frames of 10 ms make 60 ms: three steps in all, one every other frame.
	double accumulator = 0;
	unsigned steps = 0;
	std::vector<unsigned> perFrame;

	for (int i = 0; i < 6; i++) {
		auto result = take(accumulator, 0.01);

		accumulator = result.remainder;
		steps += result.count;
		perFrame.push_back(result.count);
	}
	EXPECT_EQ(steps, 3U);
	EXPECT_EQ(perFrame, (std::vector<unsigned>{0, 1, 0, 1, 1, 0}));
}
