/*
 * Checks a random source that gives out queued values first, in order, and turns to the real
 * device once the queue is empty. The tests follow two numbers: queued() falls to zero as the
 * script is used up, while draws() counts scripted and device draws alike. The context's generator
 * takes queued values too, which lets a test fix what random_distrib returns.
 */
#include <algorithm>
#include <set>
#include <thread>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/RandomDevice.hpp"
#include "LibCore/Resources/RandomWrapper.hpp"
#include "LibCore/ContextFixture.hpp"

using namespace Emberlattice;

TEST(RandomDevice, QueuedValuesComeFirstThenTheDevice)
{
	RandomDevice random;
	std::set<RandomDevice::result_type> afterQueue;

	random.queue({7, 0xFFFFFFFF});
	random.queue({0});
	EXPECT_EQ(random.queued(), 3U);
	EXPECT_EQ(random(), 7U);
	EXPECT_EQ(random(), 0xFFFFFFFFU);
	EXPECT_EQ(random(), 0U);
	EXPECT_EQ(random.queued(), 0U);
	EXPECT_EQ(random.draws(), 3U);
	// 64 equal draws from the device would be a one in 2^2016 chance.
	for (int i = 0; i < 64; i++)
		afterQueue.insert(random());
	EXPECT_GT(afterQueue.size(), 1U);
	// Three scripted draws and 64 from the device.
	EXPECT_EQ(random.draws(), 67U);
}

TEST(RandomDevice, UnscriptedDrawsComeFromTheDevice)
{
	RandomDevice random;
	std::set<RandomDevice::result_type> values;

	for (int i = 0; i < 64; i++)
		values.insert(random());
	EXPECT_GT(values.size(), 1U);
	EXPECT_EQ(random.draws(), 64U);
	EXPECT_EQ(random.queued(), 0U);
}

TEST(RandomDevice, ContextGeneratorScalesQueuedDraws)
{
	TestUtils::Context context;
	auto &random = game->random;

	// The expected values fit min + draw * (max - min) / 0xFFFFFFFF, rounded down: in 10 to 20
	// only the largest draw gives 20, and 0xFFFFFFFE still gives 19.
	random.queue({0, 0xFFFFFFFE, 0xFFFFFFFF, 0x80000000});
	EXPECT_EQ(random_distrib(random, 10, 20), 10U);
	EXPECT_EQ(random_distrib(random, 10, 20), 19U);
	EXPECT_EQ(random_distrib(random, 10, 20), 20U);
	EXPECT_EQ(random_distrib(random, 0, 2), 1U);
	EXPECT_EQ(random.draws(), 4U);
	// The battle generator is a generator of its own.
	EXPECT_EQ(game->battleRandom.serialize().count, 0U);
}

TEST(RandomDeviceThreaded, EveryQueuedValueIsDrawnOnce)
{
	constexpr unsigned perThread = 2000;
	RandomDevice random;
	std::vector<RandomDevice::result_type> values(2 * perThread);
	std::vector<RandomDevice::result_type> first;
	std::vector<RandomDevice::result_type> second;

	for (unsigned i = 0; i < values.size(); i++)
		values[i] = i;
	// The queue holds exactly what both threads draw together, so no draw falls through to the
	// device.
	random.queue(values);

	auto draw = [&random](std::vector<RandomDevice::result_type> &out) {
		for (unsigned i = 0; i < perThread; i++)
			out.push_back(random());
	};
	std::thread a(draw, std::ref(first));
	std::thread b(draw, std::ref(second));

	a.join();
	b.join();
	// Each thread sees its share of the queue in order, and together they drew all of it once.
	EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
	EXPECT_TRUE(std::is_sorted(second.begin(), second.end()));
	// How the threads share the queue varies between runs, so only the sorted union can be
	// compared.
	first.insert(first.end(), second.begin(), second.end());
	std::sort(first.begin(), first.end());
	EXPECT_EQ(first, values);
	EXPECT_EQ(random.draws(), 2U * perThread);
}
