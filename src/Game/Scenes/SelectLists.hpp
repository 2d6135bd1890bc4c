#ifndef EMBERLATTICE_SELECTLISTS_HPP
#define EMBERLATTICE_SELECTLISTS_HPP

#include <vector>
#include "Game/Scenes/CharacterEntry.hpp"
#include "Game/Scenes/StageEntry.hpp"

namespace Emberlattice
{
	/// The stage list's file, relative to the working directory.
	constexpr const char *STAGE_LIST_PATH = "assets/stages/list.json";

	/// The roster: every character folder of the context but the hidden ones, sorted by "pos".
	/// Folders come in path order and the sort is stable, so equal positions order alike on every
	/// machine (roster positions go into replays and to the peer). Every failure of a chr.json or
	/// charSelect.json propagates.
	std::vector<CharacterEntry> loadRoster();
	/// The stages of STAGE_LIST_PATH in file order. Every failure of the file or a stage propagates.
	std::vector<StageEntry> loadStages();
	/// Throws std::invalid_argument with a text fit for the loading screen when the roster or the stage
	/// list is empty, or when a stage has no platform layout (the text names the stage).
	void checkSelectable(const std::vector<CharacterEntry> &roster, const std::vector<StageEntry> &stages);
}

#endif //EMBERLATTICE_SELECTLISTS_HPP
