#ifndef EMBERLATTICE_BENCH_MATCHBENCH_HPP
#define EMBERLATTICE_BENCH_MATCHBENCH_HPP

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include "Game/CharacterSelect.hpp"
#include "Game/InGame.hpp"
#include "Game/LoadingScene.hpp"
#include "Game/Scenes/SelectLists.hpp"
#include "LibCore/Inputs/IInput.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Assets/FileManager.hpp"

// What the match benchmarks share: a game context with its window and font, and the versus match
// between the first two characters of the roster (the two demo fighters) on the first stage and
// layout, as the select scene would launch it. Run from the repository root under xvfb-run.
namespace MatchBench
{
	using namespace Emberlattice;

	/// The process's one context, with the window shown without a frame limit and the scenes the
	/// benchmarks switch between: "loading" and an empty "idle".
	inline Game &context()
	{
		static Game *instance = [] {
			auto *created = new Game("/dev/null");

			if (!created->font.loadFromFile("assets/fonts/game.ttf"))
				throw std::runtime_error("assets/fonts/game.ttf cannot be read: run from the repository root");
			created->screen = std::make_unique<Screen>("match bench");
			created->screen->setFont(created->font);
			created->screen->setFramerateLimit(0);
			created->screen->setVerticalSyncEnabled(false);
			created->sceneMgr.registerScene("loading", LoadingScene::create, false);
			return created;
		}();

		return *instance;
	}

	/// Where versus spent its time, in milliseconds added up over calls.
	struct LoadTimes {
		double lists = 0;
		double fighters = 0;
		double scene = 0;
	};

	/// The match of the first two roster characters on the first stage and layout, each fighter made
	/// as the select scene makes it, with the devices given; whatever fails throws.
	inline InGame *versus(std::shared_ptr<IInput> left, std::shared_ptr<IInput> right, LoadTimes *times = nullptr)
	{
		using Clock = std::chrono::steady_clock;
		auto between = [](Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double, std::milli>(to - from).count(); };
		auto start = Clock::now();
		auto roster = loadRoster();
		auto stages = loadStages();

		checkSelectable(roster, stages);
		if (roster.size() < 2)
			throw std::runtime_error("The match benchmarks need two roster characters");

		auto &stage = stages.front();
		auto listed = Clock::now();
		std::unique_ptr<Character> leftChr(CharacterSelect::createCharacter(roster[0], roster[1], 0, 0, std::move(left)));
		std::unique_ptr<Character> rightChr(CharacterSelect::createCharacter(roster[1], roster[0], 1, 0, std::move(right)));
		auto loaded = Clock::now();
		auto *scene = new InGame(
			InGame::GameParams{0, 0, 0}, stage.platforms.front(), stage, leftChr.release(), rightChr.release(),
			roster[0].icon.front().textureHandle, roster[1].icon.front().textureHandle,
			roster[0].entry, roster[1].entry, false, "idle"
		);

		if (times) {
			times->lists += between(start, listed);
			times->fighters += between(listed, loaded);
			times->scene += between(loaded, Clock::now());
		}
		return scene;
	}
}

#endif //EMBERLATTICE_BENCH_MATCHBENCH_HPP
