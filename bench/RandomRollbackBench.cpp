#include <random>
#include <vector>
#include <benchmark/benchmark.h>
#include "LibCore/Resources/RandomWrapper.hpp"

// Winding back a rollback's worth of draws after a long match, the cached restore against reseeding
// and discarding. The engine regenerates its state once per 624 draws and the generator keeps a
// snapshot every 256, so the cost depends on the draw count: the runs below spread it across a whole
// 624-draw cycle and also take the worst count, and every run checks the draw after the rollback
// against a fresh generator's.
namespace
{
	constexpr uint64_t drawn = 1000000;
	constexpr uint64_t back = 100;
	constexpr uint64_t cycle = 624;

	struct Target {
		uint64_t count;
		uint32_t next;
	};

	uint32_t freshDraw(uint64_t count)
	{
		std::mt19937 engine(1);

		engine.discard(count);
		return engine();
	}

	/// The counts drawn - back - 0 .. drawn - back - 623: every position of the engine's cycle.
	const std::vector<Target> &spread()
	{
		static const std::vector<Target> targets = [] {
			std::vector<Target> result;

			for (uint64_t i = 0; i < cycle; i++) {
				uint64_t count = drawn - back - i;

				result.push_back({count, freshDraw(count)});
			}
			return result;
		}();

		return targets;
	}

	/// The dearest count near drawn - back: the farthest from its snapshot, with the engine's
	/// regeneration falling among the draws the rollback replays or on the draw after it.
	const Target &worst()
	{
		static const Target target = [] {
			uint64_t interval = Emberlattice::RandomWrapper::SNAPSHOT_INTERVAL;

			for (uint64_t count = drawn - back; ; count--) {
				uint64_t snapshot = count / interval * interval;

				if (count % interval == interval - 1 && count / cycle * cycle >= snapshot)
					return Target{count, freshDraw(count)};
			}
		}();

		return target;
	}

	bool check(benchmark::State &state, uint32_t value, const Target &target)
	{
		if (value == target.next)
			return true;
		state.SkipWithError(("wrong draw after winding to " + std::to_string(target.count)).c_str());
		return false;
	}

	void cachedRollbackSpread(benchmark::State &state)
	{
		Emberlattice::RandomWrapper random(1);
		auto &targets = spread();
		size_t i = 0;

		random.discard(drawn);
		for (auto _ : state) {
			auto &target = targets[i];

			random.rollback(target.count);
			if (!check(state, random(), target))
				break;
			i = i + 1 == targets.size() ? 0 : i + 1;
		}
		state.counters["counts"] = static_cast<double>(targets.size());
	}

	void cachedRollbackWorst(benchmark::State &state)
	{
		Emberlattice::RandomWrapper random(1);
		auto &target = worst();

		random.discard(drawn);
		for (auto _ : state) {
			random.rollback(target.count);
			if (!check(state, random(), target))
				break;
		}
		state.counters["count"] = static_cast<double>(target.count);
	}

	void reseedAndDiscard(benchmark::State &state)
	{
		auto &target = worst();

		for (auto _ : state) {
			std::mt19937 engine(1);

			engine.discard(target.count);
			if (!check(state, engine(), target))
				break;
		}
	}
}

BENCHMARK(cachedRollbackSpread);
BENCHMARK(cachedRollbackWorst);
BENCHMARK(reseedAndDiscard)->Unit(benchmark::kMillisecond);
