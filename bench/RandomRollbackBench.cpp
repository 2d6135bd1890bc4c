#include <random>
#include <benchmark/benchmark.h>
#include "LibCore/Resources/RandomWrapper.hpp"

// Winding back 100 draws after a long match: the cached restore against reseeding and discarding.
namespace
{
	constexpr uint64_t drawn = 1000000;
	constexpr uint64_t back = 100;

	void cachedRollback(benchmark::State &state)
	{
		Emberlattice::RandomWrapper random(1);

		random.discard(drawn);
		for (auto _ : state) {
			random.rollback(drawn - back);
			random.discard(back);
			benchmark::DoNotOptimize(random());
			random.rollback(drawn);
		}
	}

	void reseedAndDiscard(benchmark::State &state)
	{
		for (auto _ : state) {
			std::mt19937 engine(1);

			engine.discard(drawn - back);
			engine.discard(back);
			benchmark::DoNotOptimize(engine());
		}
	}
}

BENCHMARK(cachedRollback);
BENCHMARK(reseedAndDiscard);
