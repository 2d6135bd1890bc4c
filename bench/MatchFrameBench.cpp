#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>
#include <benchmark/benchmark.h>
#include "MatchBench.hpp"
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Objects/ObjectReach.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"

// Frames of a running versus match in the game's window, HUD included, without the frame limit:
// one scene update, the drawing and the display per frame. The left fighter walks in and attacks,
// the right one stands and crouches, so hits, effects and the input history all show.
namespace
{
	using namespace Emberlattice;
	using Clock = std::chrono::steady_clock;

	constexpr int FRAMES = 600;
	constexpr int WARM_UP = 300;

	std::vector<ScriptedInput::Row> attacks()
	{
		std::vector<ScriptedInput::Row> rows;

		for (int i = 0; i < 100; i++)
			rows.insert(rows.end(), {{2, "6n"}, {12, "6"}, {2, "6m"}, {12, "6"}});
		return rows;
	}

	std::vector<ScriptedInput::Row> defence()
	{
		std::vector<ScriptedInput::Row> rows;

		for (int i = 0; i < 60; i++)
			rows.insert(rows.end(), {{40, "5"}, {20, "2"}});
		return rows;
	}

	void BM_MatchFrame(benchmark::State &state)
	{
		auto &context = MatchBench::context();
		std::unique_ptr<InGame> scene(MatchBench::versus(std::make_shared<ScriptedInput>(attacks()), std::make_shared<ScriptedInput>(defence())));
		// The round's opening sequence is over before the first timed frame.
		for (int i = 0; i < WARM_UP; i++)
			scene->update();

		double worst = 0;
		double total = 0;
		// Where the time goes: the scene's update, its drawing, the display (the GL work finishing).
		double updating = 0;
		double drawing = 0;
		int frames = 0;
		uint32_t start = context.battleMgr->getCurrentFrame();
		auto &defender = *context.battleMgr->getRightCharacter();
		unsigned life = ObjectReach::hp(defender);

		for (auto _ : state) {
			auto begin = Clock::now();

			scene->update();

			auto updated = Clock::now();

			context.screen->clear();
			scene->render();

			auto drawn = Clock::now();

			context.screen->display();

			double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();

			updating += std::chrono::duration<double, std::milli>(updated - begin).count();
			drawing += std::chrono::duration<double, std::milli>(drawn - updated).count();
			worst = std::max(worst, ms);
			total += ms;
			frames++;
		}
		// Every frame was simulated: the match neither ended nor stalled.
		if (context.battleMgr->getCurrentFrame() - start != static_cast<uint32_t>(frames))
			state.SkipWithError("a frame was not simulated");
		// Real play: the attacks landed.
		else if (ObjectReach::hp(defender) >= life)
			state.SkipWithError("the right fighter lost no life");
		state.counters["hp_lost"] = life - ObjectReach::hp(defender);
		state.counters["mean_ms"] = total / frames;
		state.counters["worst_ms"] = worst;
		state.counters["update_ms"] = updating / frames;
		state.counters["render_ms"] = drawing / frames;
		state.counters["display_ms"] = (total - updating - drawing) / frames;
		state.counters["frames"] = frames;
		scene.reset();
		context.battleMgr.reset();
	}
}

BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMillisecond)->Iterations(FRAMES);
