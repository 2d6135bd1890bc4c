#include <chrono>
#include <memory>
#include <benchmark/benchmark.h>
#include "MatchBench.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"

// From the switch that shows the loading scene to the first simulated frame of the match: the
// roster and stage lists, both fighters, the stage objects and platforms, the battle manager and one
// step, the main thread drawing the loading scene meanwhile as the game's loop does.
namespace
{
	using namespace Emberlattice;

	class IdleScene : public IScene {
	public:
		void render() const override {}
		void update() override {}
		void consumeEvent(const sf::Event &) override {}
	};

	class IdleInput : public IInput {
	public:
		bool isPressed(InputEnum) const override { return false; }
		InputStruct getInputs() const override { return {}; }
		void update() override {}
		void consumeEvent(const sf::Event &) override {}
		std::string getName() const override { return "Idle"; }
		std::vector<std::string> getKeyNames() const override { return std::vector<std::string>(INPUT_NUMBER); }
	};

	void BM_MatchLoad(benchmark::State &state)
	{
		auto &context = MatchBench::context();
		// Written on the loader thread; read once the scene manager handed the scene over.
		static MatchBench::LoadTimes times;

		times = {};

		context.sceneMgr.registerScene("idle", [](SceneArguments *) -> IScene * { return new IdleScene(); }, false);
		context.sceneMgr.registerScene("in_game", [](SceneArguments *) -> IScene * {
			return MatchBench::versus(std::make_shared<IdleInput>(), std::make_shared<IdleInput>(), &times);
		}, true);
		if (context.sceneMgr.getCurrentScene().first != "idle")
			context.sceneMgr.switchScene("idle");
		while (context.sceneMgr.getCurrentScene().first != "idle" || context.sceneMgr.isLoading())
			context.sceneMgr.update();

		for (auto _ : state) {
			context.sceneMgr.switchScene("in_game");

			unsigned steps = 0;

			// The switch is applied by the next update; the match exists once the loading scene handed it over.
			while (context.sceneMgr.getCurrentScene().first != "in_game" || context.sceneMgr.isLoading() || !context.battleMgr || context.battleMgr->getCurrentFrame() == 0) {
				context.sceneMgr.update();
				context.sceneMgr.render();
				context.screen->display();
				auto *loading = dynamic_cast<LoadingScene *>(context.sceneMgr.getCurrentScene().second);

				if (loading && loading->hasFailed()) {
					state.SkipWithError(loading->getStatus().toAnsiString().c_str());
					return;
				}
				if (++steps > 100000) {
					state.SkipWithError("the match did not load");
					return;
				}
			}
			if (context.battleMgr->getCurrentFrame() != 1 || !context.battleMgr->getLeftCharacter() || !context.battleMgr->getRightCharacter()) {
				state.SkipWithError("the loaded match is not at its first frame");
				return;
			}

			state.PauseTiming();
			context.sceneMgr.switchScene("idle");
			while (context.sceneMgr.getCurrentScene().first != "idle" || context.sceneMgr.isLoading())
				context.sceneMgr.update();
			state.ResumeTiming();
		}
		// Where the time goes, per load: the roster and stage lists, both fighters, the scene with its
		// stage objects, platforms and battle manager; the rest is the loading scene's hand-over and the first step.
		state.counters["lists_ms"] = times.lists / static_cast<double>(state.iterations());
		state.counters["fighters_ms"] = times.fighters / static_cast<double>(state.iterations());
		state.counters["scene_ms"] = times.scene / static_cast<double>(state.iterations());
	}
}

BENCHMARK(BM_MatchLoad)->Unit(benchmark::kMillisecond)->Iterations(20);
