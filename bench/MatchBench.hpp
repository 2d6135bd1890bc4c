#ifndef EMBERLATTICE_BENCH_MATCHBENCH_HPP
#define EMBERLATTICE_BENCH_MATCHBENCH_HPP

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "Game/InGame.hpp"
#include "Game/LoadingScene.hpp"
#include "Game/Scenes/SelectLists.hpp"
#include "LibCore/Inputs/IInput.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Characters/Zadoveva.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Assets/FileManager.hpp"

// What the match benchmarks share: a game context with its window and font, and the versus match
// between the first two characters of the roster on the first stage and layout, as the select scene
// would launch it. Run from the repository root under xvfb-run.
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

	/// The fighter that stands in for missing roster characters.
	inline const std::string TEST_FIGHTER = "assets/characters/sparring";

	/// One side of the match: what its roster entry gives the match, with one reference of its own
	/// to the icon.
	struct Side {
		std::string folder;
		unsigned classId;
		nlohmann::json json;
		unsigned icon;

		Side(std::string folder, unsigned classId, nlohmann::json json, unsigned icon) :
			folder(std::move(folder)), classId(classId), json(std::move(json)), icon(icon)
		{
			game->textureMgr.addRef(this->icon);
		}
		Side(const Side &other) : Side(other.folder, other.classId, other.json, other.icon) {}
		Side &operator=(const Side &) = delete;
		~Side() { game->textureMgr.remove(this->icon); }

		/// The fighter of the side: the class of its chr.json chooses the constructor.
		Character *fighter(unsigned index, std::shared_ptr<IInput> input) const
		{
			if (this->classId == 1)
				return new Zadoveva(index, this->folder, {}, std::move(input));
			return new Character(index, this->folder, {}, std::move(input));
		}
	};

	/// Where versus spent its time, in milliseconds added up over calls.
	struct LoadTimes {
		double lists = 0;
		double fighters = 0;
		double scene = 0;
	};

	/// The match of the first two roster characters (the test fighter for each one the roster lacks)
	/// on the first stage and layout, with the devices given; whatever fails throws.
	inline InGame *versus(std::shared_ptr<IInput> left, std::shared_ptr<IInput> right, LoadTimes *times = nullptr)
	{
		using Clock = std::chrono::steady_clock;
		auto between = [](Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double, std::milli>(to - from).count(); };
		auto start = Clock::now();
		auto roster = loadRoster();
		auto stages = loadStages();
		std::vector<Side> sides;

		sides.reserve(2);

		for (size_t i = 0; i < 2; i++)
			if (i < roster.size())
				sides.emplace_back(roster[i].folder, roster[i].classId, roster[i].entry, roster[i].icon.front().textureHandle);
			else {
				// The test fighter has no icon: the platform's image stands in.
				unsigned icon = game->textureMgr.load("assets/stages/platforms/platform.png");

				sides.emplace_back(TEST_FIGHTER, 0, nlohmann::json::parse(game->fileMgr.readFull(TEST_FIGHTER + "/chr.json")), icon);
				game->textureMgr.remove(icon);
			}
		if (stages.empty() || stages.front().platforms.empty())
			throw std::runtime_error("The first demo stage has no platform layout");

		auto &stage = stages.front();
		auto listed = Clock::now();
		std::unique_ptr<Character> leftChr(sides[0].fighter(0, std::move(left)));
		std::unique_ptr<Character> rightChr(sides[1].fighter(1, std::move(right)));
		auto loaded = Clock::now();
		auto *scene = new InGame(
			InGame::GameParams{0, 0, 0}, stage.platforms.front(), stage, leftChr.release(), rightChr.release(),
			sides[0].icon, sides[1].icon, sides[0].json, sides[1].json, false, "idle"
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
