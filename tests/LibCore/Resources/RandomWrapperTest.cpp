/*
 * Compares the wrapped generator with a plain std::mt19937 of the same seed, which tells what each
 * position of the sequence must hold. The wrapper's state is a seed and a count of draws, so
 * seeking, copying and rebuilding are checked by reading the count and then the next value.
 * Reading that value moves the count on by one. The remaining tests pin how random_distrib maps a
 * draw to a range.
 */
#include <sstream>
#include <gtest/gtest.h>
#include "LibCore/Resources/RandomWrapper.hpp"

using Emberlattice::RandomWrapper;

namespace
{
	// The published first outputs of MT19937 seeded with 0.
	const std::vector<uint32_t> seedZero = {2357136044U, 2546248239U, 3071714933U, 3626093760U, 2588848963U};

	std::vector<uint32_t> referenceDraws(unsigned seed, size_t count)
	{
		std::mt19937 engine(seed);
		std::vector<uint32_t> result(count);

		for (auto &v : result)
			v = engine();
		return result;
	}
}

TEST(RandomWrapper, SeedZeroGivesPublishedSequenceAndReseedRestarts)
{
	RandomWrapper random;

	random.seed(0);
	for (auto expected : seedZero)
		EXPECT_EQ(random(), expected);
	EXPECT_EQ(random.serialize().count, 5U);
	random.seed(0);
	EXPECT_EQ(random.serialize().count, 0U);
	EXPECT_EQ(random(), seedZero[0]);
}

TEST(RandomWrapper, ANeverSeededGeneratorWindsBackToItsOwnSequence)
{
	// Past the engine's first 624-word block, and back to the start and to the middle.
	RandomWrapper random;
	// The seed is not known beforehand, so it is read from the saved form and given to the
	// reference.
	auto saved = random.serialize();
	std::vector<uint32_t> drawn(1000);

	for (auto &v : drawn)
		v = random();
	EXPECT_EQ(drawn, referenceDraws(saved.seed, drawn.size()));
	for (uint32_t count : {0U, 300U}) {
		random.rollback(saved.count + count);
		EXPECT_EQ(random(), drawn[count]) << count;
	}

	RandomWrapper rebuilt(saved);

	EXPECT_EQ(rebuilt(), drawn[0]);
}

TEST(RandomWrapper, DistribAfterSeedZero)
{
	RandomWrapper random(0);
	std::vector<uint64_t> values;

	for (int i = 0; i < 5; i++)
		values.push_back(Emberlattice::random_distrib(random, 0, 20));
	// The first draw, 2357136044, is about 0.549 of the full range: times 20 that is 10.98,
	// rounded down to 10.
	EXPECT_EQ(values, (std::vector<uint64_t>{10, 11, 14, 16, 12}));
}

TEST(RandomWrapper, DistribBounds)
{
	struct Case { uint32_t draw; uint64_t min, max, expected; };
	std::vector<Case> cases = {
		{0, 5, 9, 5},
		{4294967295U, 5, 9, 9},
		{4294967294U, 5, 9, 8},
		{4294967295U, 7, 7, 7},
		{123456, 7, 7, 7},
		{2147483648U, 0, 100, 50},
	};

	for (auto &c : cases) {
		int calls = 0;
		// A generator with a fixed result: it gives the exact edge draws and counts how often it
		// is asked. Even a range of one value, 7 to 7, must use up one draw.
		auto gen = [&] { calls++; return c.draw; };

		EXPECT_EQ(Emberlattice::random_distrib(gen, c.min, c.max), c.expected) << c.draw;
		EXPECT_EQ(calls, 1);
	}
}

TEST(RandomWrapper, RollbackAndDiscardLandOnTheSameDraw)
{
	auto reference = referenceDraws(1234, 40000);

	// Targets before, on and after snapshot boundaries, near and far from the current position.
	for (uint64_t drawn : {10ULL, 300ULL, 20000ULL, 39000ULL}) {
		for (uint64_t target : std::initializer_list<uint64_t>{0ULL, 1ULL, 255ULL, 256ULL, 257ULL, 5000ULL, drawn - 1, drawn, drawn + 700}) {
			RandomWrapper random(1234);

			for (uint64_t i = 0; i < drawn; i++)
				random();
			random.rollback(target);
			EXPECT_EQ(random.serialize().count, target);
			EXPECT_EQ(random(), reference[target]) << "drawn " << drawn << " target " << target;
			EXPECT_EQ(random.serialize().count, target + 1);
		}
	}
}

TEST(RandomWrapper, RollbackUsesLowWordAndRepeatedRollbacksStayExact)
{
	auto reference = referenceDraws(7, 3000);
	RandomWrapper random(7);

	random.discard(2000);
	// Only the low 32 bits of the target count, so this seeks to 100.
	random.rollback((1ULL << 32) + 100);
	EXPECT_EQ(random.serialize().count, 100U);
	EXPECT_EQ(random(), reference[100]);
	// The draw above left the count at 101; this moves it to 1601, and the rollback goes back 51
	// draws.
	random.discard(1500);
	random.rollback(1550);
	EXPECT_EQ(random(), reference[1550]);
	random.rollback(0);
	EXPECT_EQ(random(), reference[0]);
}

TEST(RandomWrapper, DiscardMatchesDrawing)
{
	for (unsigned long long n : {0ULL, 1ULL, 623ULL, 624ULL, 20000ULL}) {
		RandomWrapper skipped(99);
		RandomWrapper drawn(99);

		skipped();
		skipped.discard(n);
		drawn();
		for (unsigned long long i = 0; i < n; i++)
			drawn();
		EXPECT_EQ(skipped(), drawn()) << n;
		// One draw before the skip, n skipped and one after it.
		EXPECT_EQ(skipped.serialize().count, n + 2);
	}
}

TEST(RandomWrapper, BuiltFromSavedFormsContinueTheSequence)
{
	auto reference = referenceDraws(42, 1000);
	RandomWrapper fromRecord(RandomWrapper::SerializedWrapper{42, 777});
	// Both fields are little-endian 32-bit words: 0x0309 is 3 * 256 + 9 = 777.
	std::string bytes = {42, 0, 0, 0, 0x09, 0x03, 0, 0};	// seed 42, count 777
	std::istringstream stream(bytes);
	RandomWrapper fromStream(stream);

	EXPECT_EQ(fromRecord(), reference[777]);
	EXPECT_EQ(fromStream(), reference[777]);
	EXPECT_EQ(fromStream.serialize().seed, 42U);

	// Two bytes fill neither field: the seed still reads as 5 and the count as 0.
	std::istringstream shortStream(std::string{5, 0});
	RandomWrapper fromShort(shortStream);

	EXPECT_EQ(fromShort.serialize().seed, 5U);
	EXPECT_EQ(fromShort.serialize().count, 0U);
	EXPECT_EQ(fromShort(), referenceDraws(5, 1)[0]);
}

TEST(RandomWrapper, CopiesAreIndependentValues)
{
	RandomWrapper a(3);

	a.discard(600);

	RandomWrapper b = a;

	EXPECT_EQ(a(), b());
	a.rollback(10);
	// 600 skipped and one drawn; winding a back has not moved b.
	EXPECT_EQ(b.serialize().count, 601U);
	EXPECT_EQ(a(), referenceDraws(3, 11)[10]);
}
