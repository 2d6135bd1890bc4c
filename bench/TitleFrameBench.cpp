#include <functional>
#include <set>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <benchmark/benchmark.h>
#include "FrameBench.hpp"
#include "MatchBench.hpp"
#include "Game/CharacterSelect.hpp"
#include "Game/LoadingScene.hpp"
#include "Game/NetworkCharacterSelect.hpp"
#include "Game/Settings.hpp"
#include "Game/TitleScreen.hpp"
#include "LibCore/Inputs/ControllerInput.hpp"
#include "LibCore/Inputs/KeyboardInput.hpp"
#include "LibCore/Inputs/VirtualController.hpp"
#include "LibCore/Resources/Network/MemoryNetwork.hpp"
#include "LibCore/Resources/Network/ServerConnection.hpp"

// Frames of the scenes around the matches as the main loop makes them, without its frame limit: the
// scene's update, its drawing, the on-screen pad (untouched), the display. The title screen with its
// menu open, the character and the stage select, the loading scene and the host's online select;
// the floor of the same window is timed between their frames (see FrameBench.hpp). Each checks that
// the scene drew over its first image: something besides the background is on screen.
namespace
{
	using namespace Emberlattice;

	constexpr int FRAMES = 360;

	Game &context()
	{
		static bool prepared = [] {
			auto &game = MatchBench::context();
			std::istringstream none;

			game.virtualController = std::make_shared<VirtualController>();
			game.p1Inputs = loadPlayerInputs(none);
			game.p2Inputs = loadPlayerInputs(none);
			game.menuInputs = loadMenuInputs(none);
			return true;
		}();

		(void)prepared;
		return *Emberlattice::game;
	}

	// The scenes' protected switches.
	struct StageSelect : CharacterSelect {
		using CharacterSelect::CharacterSelect;

		/// The stage select on the first stage, as confirming both characters opens it.
		void showStages()
		{
			this->_selectingStage = true;
			this->_stage = 0;
			this->_stageSprite.textureHandle = this->_stages[0].image;
		}
	};

	/// Times the scene's frames, updating it when update is set; then checks that its picture holds
	/// more than a plain background: at least minimum distinct colours.
	void measure(benchmark::State &state, IScene &scene, bool update, unsigned minimum)
	{
		auto &game = context();
		auto frame = [&] {
			if (update)
				scene.update();
			scene.render();
			game.virtualController->render();
		};

		FrameBench::run(state, *game.screen, frame);
		frame();

		auto image = FrameBench::capture(*game.screen);
		std::set<uint32_t> colours;

		game.screen->display();
		for (unsigned y = 0; y < image.getSize().y; y += 3)
			for (unsigned x = 0; x < image.getSize().x; x += 3)
				colours.insert(image.getPixel(x, y).toInteger());
		if (colours.size() < minimum)
			state.SkipWithError("the scene drew too few colours");
		state.counters["colours"] = static_cast<double>(colours.size());
	}

	void BM_TitleScreen(benchmark::State &state)
	{
		context();

		TitleScreen title;

		// The menu slides in first.
		for (int i = 0; i < 120; i++)
			title.update();
		measure(state, title, true, 200);
	}

	void BM_CharacterSelect(benchmark::State &state)
	{
		auto &game = context();
		CharacterSelect select(game.p1Inputs.first, game.p2Inputs.first, "in_game");

		measure(state, select, true, 20);
	}

	void BM_StageSelect(benchmark::State &state)
	{
		auto &game = context();
		StageSelect select(game.p1Inputs.first, game.p2Inputs.first, "in_game");

		select.showStages();
		measure(state, select, true, 20);
	}

	void BM_Loading(benchmark::State &state)
	{
		context();

		// The build waits for the frames to be timed.
		std::promise<void> timed;
		auto done = timed.get_future().share();
		LoadingScene loading([done](LoadingScene *scene) -> IScene * {
			scene->setStatus("Creating scene...");
			done.wait();
			return nullptr;
		}, [](IScene *) {}, {});

		measure(state, loading, true, 3);
		timed.set_value();
	}

	// The host's select over an in-memory network; drawn only, as its update waits for a peer.
	void BM_OnlineSelect(benchmark::State &state)
	{
		auto &game = context();
		auto network = std::make_shared<MemoryNetwork>();

		game.connection = std::make_shared<ServerConnection>("host", network->socket({10, 0, 0, 1}));
		game.netplayInput = game.p1Inputs.first;
		{
			ServerCharacterSelect online;

			measure(state, online, false, 20);
		}
		game.netplayInput.reset();
		game.connection.reset();
	}
}

BENCHMARK(BM_TitleScreen)->Unit(benchmark::kMillisecond)->Iterations(FRAMES)->UseManualTime();
BENCHMARK(BM_CharacterSelect)->Unit(benchmark::kMillisecond)->Iterations(FRAMES)->UseManualTime();
BENCHMARK(BM_StageSelect)->Unit(benchmark::kMillisecond)->Iterations(FRAMES)->UseManualTime();
BENCHMARK(BM_Loading)->Unit(benchmark::kMillisecond)->Iterations(FRAMES)->UseManualTime();
BENCHMARK(BM_OnlineSelect)->Unit(benchmark::kMillisecond)->Iterations(FRAMES)->UseManualTime();
