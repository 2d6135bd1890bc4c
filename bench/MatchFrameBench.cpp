#include <algorithm>
#include <sstream>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <benchmark/benchmark.h>
#include "FrameBench.hpp"
#include "MatchBench.hpp"
#include "Game/DemoMatch.hpp"
#include "Game/NetworkInGame.hpp"
#include "Game/PracticeInGame.hpp"
#include "Game/ReplayInGame.hpp"
#include "Game/Settings.hpp"
#include "Game/SyncTestInGame.hpp"
#include "LibCore/Inputs/DelayInput.hpp"
#include "LibCore/Inputs/ReplayInput.hpp"
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Inputs/VirtualController.hpp"
#include "LibCore/Objects/ObjectReach.hpp"
#include "LibCore/Objects/Characters/QuellithStar/Butterfly.hpp"
#include "LibCore/Objects/Characters/QuellithStar/QuellithProjectile.hpp"
#include "LibCore/Objects/Characters/QuellithStar/Shadow.hpp"
#include "LibCore/Resources/Battle/PracticeBattleManager.hpp"

// Frames of the match scenes in the game's window as the main loop makes them, without its frame limit:
// the scene's update, its drawing, the on-screen pad (untouched), the display. Each scene is one
// benchmark; the floor of the same window is timed between its frames (see FrameBench.hpp). The left
// fighter walks in and attacks; the right one, the star-robed fighter, leaves shadows, throws her
// projectile and sends her butterflies. The practice scene with both input histories, the boxes and
// the gap overlay is the busiest drawing of all.
namespace
{
	using namespace Emberlattice;

	constexpr int FRAMES = 240;
	// The round's opening sequence is over, and the shadows are out, before the first timed frame.
	constexpr int WARM_UP = 300;

	/// What a match scene drew over the timed frames.
	struct Seen {
		std::set<std::string> kinds;
		unsigned framesWithAll = 0;
		uint32_t longestCombo = 0;
	};

	void look(Seen &seen)
	{
		auto &battle = *game->battleMgr;

		seen.longestCombo = std::max({seen.longestCombo, battle.getLeftCharacter()->getComboCtr(), battle.getRightCharacter()->getComboCtr()});
		bool shadow = false;
		bool butterfly = false;
		bool projectile = false;

		for (auto &[id, object] : battle.getObjects()) {
			shadow |= dynamic_cast<Shadow *>(object.get()) != nullptr;
			butterfly |= dynamic_cast<Butterfly *>(object.get()) != nullptr;
			projectile |= dynamic_cast<QuellithProjectile *>(object.get()) != nullptr;
		}
		if (shadow)
			seen.kinds.insert("shadow");
		if (butterfly)
			seen.kinds.insert("butterfly");
		if (projectile)
			seen.kinds.insert("projectile");
		seen.framesWithAll += shadow && butterfly && projectile;
	}

	// The scenes' protected switches.
	struct ShownPractice : PracticeInGame {
		using PracticeInGame::PracticeInGame;

		void showEverything()
		{
			this->_inputDisplay = 3;
			this->_manager->_showBoxes = true;
		}
	};

	struct ShownSyncTest : SyncTestInGame {
		using SyncTestInGame::SyncTestInGame;

		void showInputs() { this->_showInputs = true; }
	};

	/// Times the scene's frames as the main loop makes them, then checks that the match was played and
	/// drew what a match draws: every frame simulated, hits landed, the shadows, butterflies and
	/// projectile out, both HUD halves and, when the scene shows them, both input histories over the
	/// stage image.
	void measure(benchmark::State &state, std::unique_ptr<IScene> scene, bool inputHistories)
	{
		auto &context = MatchBench::context();

		// The main loop's pad, and the players' devices, which the replay's viewer reads.
		if (!context.virtualController) {
			std::istringstream none;

			context.virtualController = std::make_shared<VirtualController>();
			context.p1Inputs = loadPlayerInputs(none);
			context.p2Inputs = loadPlayerInputs(none);
		}
		for (int i = 0; i < WARM_UP; i++)
			scene->update();

		auto &battle = *context.battleMgr;
		uint32_t start = battle.getCurrentFrame();
		Seen seen;
		auto figures = FrameBench::run(state, *context.screen, [&] {
			scene->update();
			scene->render();
			context.virtualController->render();
			look(seen);
		});

		scene->update();
		scene->render();
		context.virtualController->render();

		auto image = FrameBench::capture(*context.screen);
		sf::Image stage;
		auto &screen = *context.screen;
		// Points of the battle view: the middle of each life bar, and of each input history's first row.
		std::vector<sf::Vector2f> drawn{{240, -549}, {740, -549}};

		context.screen->display();
		if (inputHistories)
			drawn.insert(drawn.end(), {{75, -483}, {975, -483}});

		bool covered = stage.loadFromFile(loadStages().front().imagePath);

		for (auto point : drawn) {
			auto pixel = screen.mapCoordsToPixel(point);
			sf::Vector2u texel{static_cast<unsigned>(point.x + 50), static_cast<unsigned>(point.y + 600)};

			covered = covered && image.getPixel(static_cast<unsigned>(pixel.x), static_cast<unsigned>(pixel.y)) != stage.getPixel(texel.x, texel.y);
		}
		if (battle.getCurrentFrame() - start < figures.frames)
			state.SkipWithError("a frame was not simulated");
		else if (seen.longestCombo == 0)
			state.SkipWithError("no hit landed");
		else if (seen.kinds.size() != 3)
			state.SkipWithError("the shadows, the butterflies or the projectile never showed");
		else if (!covered)
			state.SkipWithError("the HUD or an input history is not drawn over the stage");
		state.counters["longest_combo"] = seen.longestCombo;
		state.counters["frames_with_all"] = seen.framesWithAll;
		scene.reset();
		context.battleMgr.reset();
	}

	std::shared_ptr<ScriptedInput> leftInput() { return std::make_shared<ScriptedInput>(DemoMatch::attacks()); }
	std::shared_ptr<ScriptedInput> rightInput() { return std::make_shared<ScriptedInput>(DemoMatch::summons()); }

	/// The demo match's pieces, in the benchmarks' context.
	DemoMatch::Parts parts(std::shared_ptr<IInput> left, std::shared_ptr<IInput> right)
	{
		MatchBench::context();
		return DemoMatch::Parts(std::move(left), std::move(right));
	}

	void BM_Versus(benchmark::State &state)
	{
		measure(state, std::unique_ptr<IScene>(parts(leftInput(), rightInput()).versus()), false);
	}

	void BM_Practice(benchmark::State &state)
	{
		auto *scene = parts(leftInput(), rightInput()).build<ShownPractice>(InGame::GameParams{0, 0, 0});

		scene->showEverything();
		measure(state, std::unique_ptr<IScene>(scene), true);
	}

	void BM_SyncTest(benchmark::State &state)
	{
		auto *scene = parts(leftInput(), rightInput()).build<ShownSyncTest>(InGame::GameParams{0, 0, 0});

		scene->showInputs();
		measure(state, std::unique_ptr<IScene>(scene), true);
	}

	void BM_OnlineMatch(benchmark::State &state)
	{
		auto left = std::make_shared<DelayInput>(leftInput());
		auto right = std::make_shared<DelayInput>(rightInput());

		left->flush(2);
		right->flush(2);

		measure(state, std::unique_ptr<IScene>(parts(left, right).build<ServerInGame>(nullptr, InGame::GameParams{0, 0, 0})), false);
	}

	void BM_Replay(benchmark::State &state)
	{
		// The recording: the same match played as a versus, long enough for the warm-up and every frame.
		std::deque<ReplayData> leftRecord;
		std::deque<ReplayData> rightRecord;
		size_t played = WARM_UP + 2 * FRAMES;
		{
			std::unique_ptr<IScene> versus(parts(leftInput(), rightInput()).versus());

			for (size_t i = 0; i < played; i++)
				versus->update();
			leftRecord.assign(game->battleMgr->getLeftReplayData().begin(), game->battleMgr->getLeftReplayData().end());
			rightRecord.assign(game->battleMgr->getRightReplayData().begin(), game->battleMgr->getRightReplayData().end());
			versus.reset();
			game->battleMgr.reset();
		}

		auto *scene = parts(std::make_shared<ReplayInput>(leftRecord), std::make_shared<ReplayInput>(rightRecord)).build<ReplayInGame>(InGame::GameParams{0, 0, 0}, played);

		measure(state, std::unique_ptr<IScene>(scene), false);
	}
}

BENCHMARK(BM_Practice)->Unit(benchmark::kMillisecond)->Iterations(FRAMES)->UseManualTime();
BENCHMARK(BM_Versus)->Unit(benchmark::kMillisecond)->Iterations(FRAMES)->UseManualTime();
BENCHMARK(BM_Replay)->Unit(benchmark::kMillisecond)->Iterations(FRAMES)->UseManualTime();
BENCHMARK(BM_SyncTest)->Unit(benchmark::kMillisecond)->Iterations(FRAMES)->UseManualTime();
BENCHMARK(BM_OnlineMatch)->Unit(benchmark::kMillisecond)->Iterations(FRAMES)->UseManualTime();
