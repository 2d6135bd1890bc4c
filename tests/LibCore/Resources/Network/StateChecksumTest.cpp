#include <cstdint>
#include <random>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Resources/Network/StateChecksum.hpp"
#include "LibCore/Resources/Network/TimeSync.hpp"

using namespace Emberlattice;

namespace
{
	// The sum as peers of the original build compute it: signed 32-bit sums wrapping around, with
	// arithmetic shifts. Done here in 64 bits and wrapped by hand, so the test has no overflow of its own.
	int32_t wrap(int64_t value)
	{
		auto bits = static_cast<uint32_t>(static_cast<uint64_t>(value));

		return bits >= 0x80000000U ? static_cast<int32_t>(static_cast<int64_t>(bits) - 0x100000000LL) : static_cast<int32_t>(bits);
	}

	int32_t floorShift16(int32_t value)
	{
		// Division rounding down is the arithmetic shift, for either sign.
		int64_t wide = value;

		return static_cast<int32_t>(wide >= 0 ? wide / 65536 : -((-wide + 65535) / 65536));
	}

	uint32_t signedReference(const std::vector<unsigned char> &bytes)
	{
		size_t words = bytes.size() / 2;
		int32_t sum1 = 0xFFFF;
		int32_t sum2 = 0xFFFF;

		if (!words)
			return 0xFFFFFFFF;
		for (size_t start = 0; start < words; start += 360) {
			for (size_t i = start; i < std::min(words, start + 360); i++) {
				int16_t word = static_cast<int16_t>(bytes[i * 2] | (bytes[i * 2 + 1] << 8));

				sum1 = wrap(int64_t{sum1} + word);
				sum2 = wrap(int64_t{sum2} + sum1);
			}
			sum1 = wrap(int64_t{sum1 & 0xFFFF} + floorShift16(sum1));
			sum2 = wrap(int64_t{sum2 & 0xFFFF} + floorShift16(sum2));
		}

		auto high = static_cast<uint32_t>(wrap(int64_t{sum2} + floorShift16(sum2))) << 16;
		auto low = static_cast<uint32_t>(wrap(int64_t{sum1 & 0xFFFF} + floorShift16(sum1)));

		return high | low;
	}
}

TEST(StateChecksum, KnownVectors)
{
	const struct {
		std::vector<unsigned char> bytes;
		uint32_t expected;
	} cases[] = {
		{{0x01, 0x00, 0x02, 0x00}, 0x00040003},
		// Read as a signed word: a sum over unsigned words would give 0xFFFFFFFF.
		{{0xFF, 0xFF}, 0xFFFEFFFE},
		// No whole word.
		{{0x7F}, 0xFFFFFFFF},
		{{}, 0xFFFFFFFF},
		// The odd last byte is not covered.
		{{0x01, 0x00, 0x02, 0x00, 0x55}, 0x00040003},
	};

	for (auto &test : cases)
		EXPECT_EQ(imageChecksum(test.bytes.data(), test.bytes.size()), test.expected) << test.bytes.size();
}

TEST(StateChecksum, MatchesTheSignedSumOverBlocksAndNegativeWords)
{
	std::mt19937 generator{1234};

	// Sizes around the 360-word block, images of real sizes, and all-negative words that drive both
	// sums below zero, where the shifts must keep their sign.
	for (size_t size : {2u, 718u, 720u, 722u, 1441u, 5000u, 24001u}) {
		std::vector<unsigned char> random(size);
		std::vector<unsigned char> negative(size, 0x80);

		for (auto &byte : random)
			byte = static_cast<unsigned char>(generator());
		EXPECT_EQ(imageChecksum(random.data(), size), signedReference(random)) << size;
		EXPECT_EQ(imageChecksum(negative.data(), size), signedReference(negative)) << size;
	}
}

TEST(TimeSync, PacingStepIsAQuarterClampedToAMillisecond)
{
	const std::pair<int64_t, int64_t> rows[] = {
		{5000, 1000}, {4003, 1000}, {4000, 1000}, {3999, 999}, {7, 1}, {3, 0}, {0, 0},
		{-3, 0}, {-7, -1}, {-4003, -1000}, {-4004, -1000}, {-1000000, -1000}, {INT64_MAX, 1000}, {INT64_MIN, -1000},
	};

	for (auto [difference, step] : rows)
		EXPECT_EQ(TimeSync::pacingStep(difference), step) << difference;
}

TEST(TimeSync, RunningValueDividesByTheSamplesHeldAndPeerSamplesAreClamped)
{
	std::deque<int64_t> samples;
	int64_t value = 0;

	value = TimeSync::addSample(samples, value, 300);
	EXPECT_EQ(value, 300);
	// (300 + 600) / 2, then (450 - 90) / 3: not the mean of the samples (270).
	value = TimeSync::addSample(samples, value, 600);
	EXPECT_EQ(value, 450);
	value = TimeSync::addSample(samples, value, -90);
	EXPECT_EQ(value, 120);
	EXPECT_EQ(samples.size(), 3u);

	EXPECT_EQ(TimeSync::clampPeerSample(INT64_MAX), 1000000);
	EXPECT_EQ(TimeSync::clampPeerSample(INT64_MIN), -1000000);
	EXPECT_EQ(TimeSync::clampPeerSample(-999999), -999999);
}
