/*
 * Loads what the select screens offer, the roster and the stages, through the global game's file
 * manager. The loaders return an empty list as it is; checkSelectable is the separate step that
 * turns an empty result into an error. Roster order matters beyond display, since replays store
 * positions in it.
 */
#include <algorithm>
#include <stdexcept>
#include "Game/Scenes/SelectLists.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	std::vector<CharacterEntry> loadRoster()
	{
		std::vector<CharacterEntry> result;

		for (auto &folder : game->getCharacters()) {
			auto path = folder + "/chr.json";

			game->logger.debug("Loading character from " + path);

			auto json = nlohmann::json::parse(game->fileMgr.readFull(path));

			// Tested before the entry is built, so a hidden folder needs only a chr.json that
			// parses.
			if (json.is_object() && json.contains("hidden") && json["hidden"].get<bool>())
				continue;
			result.emplace_back(json, folder);
		}
		std::stable_sort(result.begin(), result.end(), [](const CharacterEntry &a, const CharacterEntry &b) {
			return a.pos < b.pos;
		});
		return result;
	}

	std::vector<StageEntry> loadStages()
	{
		std::vector<StageEntry> result;
		auto json = nlohmann::json::parse(game->fileMgr.readFull(STAGE_LIST_PATH));

		for (auto &stage : json)
			result.emplace_back(stage);
		return result;
	}

	void checkSelectable(const std::vector<CharacterEntry> &roster, const std::vector<StageEntry> &stages)
	{
		if (roster.empty())
			throw std::invalid_argument("No character to select: no visible character in assets/characters");
		if (stages.empty())
			throw std::invalid_argument(std::string("No stage to select in ") + STAGE_LIST_PATH);
		// One stage without a layout fails the whole list, even if others have one.
		for (auto &stage : stages)
			if (stage.platforms.empty())
				throw std::invalid_argument("Stage \"" + stage.name + "\" has no platform layout");
	}
}
