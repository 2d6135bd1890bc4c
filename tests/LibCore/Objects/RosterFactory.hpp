#ifndef EMBERLATTICE_TESTS_ROSTERFACTORY_HPP
#define EMBERLATTICE_TESTS_ROSTERFACTORY_HPP

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <random>
#include <nlohmann/json.hpp>
#include "LibCore/Inputs/StreamInputs.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Characters/Zadoveva.hpp"
#include "LibCore/Objects/MatchDriver.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Objects/Characters/QuellithStar/QuellithStar.hpp"

namespace TestUtils::Roster
{
	/// The hidden test fighter, in the roster only while no other fighter is.
	inline const std::string sparringFolder = "assets/characters/sparring";
	inline const std::string sparringName = "sparring";

	/// The "chr.json" of a fighter's folder; throws what the JSON library throws.
	inline nlohmann::json chrJson(const std::string &folder)
	{
		std::ifstream stream{folder + "/chr.json"};

		return nlohmann::json::parse(stream);
	}

	/// The demo roster under root, sorted: every folder whose "chr.json" is not "hidden", or the test
	/// fighter alone when there is none. Folders without a "chr.json" are no fighters.
	inline std::vector<std::string> demoRoster(const std::string &root = "assets/characters")
	{
		std::vector<std::string> folders;

		for (auto &entry : std::filesystem::directory_iterator(root)) {
			if (!entry.is_directory() || !std::filesystem::exists(entry.path() / "chr.json"))
				continue;

			auto folder = (std::filesystem::path(root) / entry.path().filename()).string();

			if (!chrJson(folder).value("hidden", false))
				folders.push_back(folder);
		}
		std::sort(folders.begin(), folders.end());
		if (folders.empty())
			folders.push_back((std::filesystem::path(root) / sparringName).string());
		return folders;
	}

	/// The last component of a folder's path: the name the roster and the fighters know it by.
	inline std::string folderName(const std::string &folder)
	{
		return std::filesystem::path(folder).filename().string();
	}

	/// The fighter of the folder's class ("class" 1 Zadoveva, 2 QuellithStar, anything else a plain
	/// Character); QuellithStar is told the opponent's folder name, as the game does.
	inline std::unique_ptr<Emberlattice::Character> makeFighter(unsigned index, const std::string &folder, const std::string &opponentFolder,
		std::shared_ptr<Emberlattice::IInput> input, const std::pair<std::vector<Emberlattice::Color>, std::vector<Emberlattice::Color>> &palette = {})
	{
		switch (chrJson(folder).value("class", 0)) {
		case 1:
			return std::make_unique<Emberlattice::Zadoveva>(index, folder, palette, std::move(input));
		case 2:
			return std::make_unique<Emberlattice::QuellithStar>(index, folder, palette, std::move(input), folderName(opponentFolder));
		default:
			return std::make_unique<Emberlattice::Character>(index, folder, palette, std::move(input));
		}
	}

	/// The battle manager's parameters for a fighter of the folder, from its "chr.json"; hp, when not 0,
	/// replaces the file's hit points (shorter matches).
	inline Emberlattice::BattleManager::CharacterParams params(const std::string &folder, Emberlattice::Character *chr, unsigned icon, uint16_t hp = 0)
	{
		auto data = MatchDriver::initData(folder + "/chr.json", true);

		return {
			chr, icon, hp ? hp : data.hp, data.gravity, data.maxJumps, data.maxAirDash, data.maxAirMovement,
			data.maxMana, data.startMana, data.manaRegen, data.maxGuardBar, data.maxGuardCooldown, data.maxOdCooldown,
			data.groundDrag, data.airDrag,
		};
	}

	/// Appends part to rows; returns the frames it holds.
	inline size_t appendRows(std::vector<Emberlattice::ScriptedInput::Row> &rows, const std::vector<Emberlattice::ScriptedInput::Row> &part)
	{
		size_t frames = 0;

		for (auto &row : part) {
			rows.push_back(row);
			frames += row.frames;
		}
		return frames;
	}

	/// Seeded play with walks towards the opponent and special motions spliced in: quarter circles
	/// both ways with each attack button, so specials and projectiles come out whichever way a fighter
	/// faces. left: the side starts on the left, so walks right to close in.
	inline std::vector<Emberlattice::ScriptedInput::Row> playRows(uint32_t seed, size_t frames, bool left)
	{
		static const char *const motions[][3] = {{"2", "3", "6"}, {"2", "1", "4"}};
		static const char *const buttons[] = {"n", "m", "s", "v"};
		std::mt19937 generator{seed};
		std::vector<Emberlattice::ScriptedInput::Row> rows;

		for (size_t total = 0; total < frames;) {
			size_t walk = 10 + generator() % 30;

			rows.push_back({walk, left ? "6" : "4"});
			total += walk + appendRows(rows, Emberlattice::seededRows(generator(), 40));

			auto &motion = motions[generator() % std::size(motions)];

			rows.push_back({2, motion[0]});
			rows.push_back({2, motion[1]});
			rows.push_back({3, std::string(motion[2]) + buttons[generator() % std::size(buttons)]});
			total += 7;
		}
		return rows;
	}

	/// Quellith Star's summons in turn, each special both ways round so that it comes out whichever way
	/// she faces: every shadow (5S, 214S, 5V, 6V, 214V, 214M), the orb (236N), the flower (crouching),
	/// the butterflies' attack (6S) and the shadows' activation (5A).
	inline const std::vector<Emberlattice::ScriptedInput::Row> &summonRows()
	{
		static const std::vector<Emberlattice::ScriptedInput::Row> rows = {
			{3, "s"}, {16, "5"},
			{2, "2"}, {2, "1"}, {3, "4s"}, {16, "5"}, {2, "2"}, {2, "3"}, {3, "6s"}, {16, "5"},
			{3, "v"}, {16, "5"},
			{3, "6v"}, {16, "5"}, {3, "4v"}, {16, "5"},
			{2, "2"}, {2, "1"}, {3, "4v"}, {16, "5"}, {2, "2"}, {2, "3"}, {3, "6v"}, {16, "5"},
			{2, "2"}, {2, "1"}, {3, "4m"}, {16, "5"}, {2, "2"}, {2, "3"}, {3, "6m"}, {16, "5"},
			{2, "2"}, {2, "3"}, {3, "6n"}, {16, "5"}, {2, "2"}, {2, "1"}, {3, "4n"}, {16, "5"},
			{30, "2"},
			{3, "6s"}, {16, "5"}, {3, "4s"}, {16, "5"},
			{3, "a"}, {20, "5"},
		};

		return rows;
	}

	/// The busiest play of a side from a seed: for Quellith Star ("class" 2), a walk towards the
	/// opponent, all her summons and 60 frames of seeded play, over and over, with the summons of both
	/// sides of a mirror on the same frames; for any other fighter, playRows.
	inline std::vector<Emberlattice::ScriptedInput::Row> busyRows(const std::string &folder, uint32_t seed, size_t frames, bool left)
	{
		constexpr size_t PLAY = 60;

		if (chrJson(folder).value("class", 0) != 2)
			return playRows(seed, frames, left);

		// The walks take their lengths from one generator for both sides, the play from the side's.
		std::mt19937 walks{7};
		std::mt19937 play{seed};
		std::vector<Emberlattice::ScriptedInput::Row> rows;

		for (size_t total = 0; total < frames;) {
			size_t walk = 10 + walks() % 20;

			rows.push_back({walk, left ? "6" : "4"});
			total += walk + appendRows(rows, summonRows());

			// Cut to its length, so that the next summons start on the same frame on both sides.
			size_t played = 0;

			for (auto &row : Emberlattice::seededRows(play(), PLAY)) {
				size_t length = std::min(row.frames, PLAY - played);

				if (length == 0)
					break;
				rows.push_back({length, row.keys});
				played += length;
			}
			total += played;
		}
		return rows;
	}

	/// Every pair of the roster, mirrors included, each once: {left, right} with left not after right.
	inline std::vector<std::pair<std::string, std::string>> pairs(const std::vector<std::string> &roster)
	{
		std::vector<std::pair<std::string, std::string>> result;

		for (size_t i = 0; i < roster.size(); i++)
			for (size_t j = i; j < roster.size(); j++)
				result.emplace_back(roster[i], roster[j]);
		return result;
	}
}

#endif //EMBERLATTICE_TESTS_ROSTERFACTORY_HPP
