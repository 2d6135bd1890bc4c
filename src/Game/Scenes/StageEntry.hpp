#ifndef EMBERLATTICE_STAGEENTRY_HPP
#define EMBERLATTICE_STAGEENTRY_HPP

#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "Game/Scenes/PlatformSkeleton.hpp"

namespace Emberlattice
{
	/// One stage of "assets/stages/list.json".
	/// Every live entry holds one texture reference to its background image; copies take their own.
	class StageEntry {
	public:
		/// A copy of the stage's object.
		nlohmann::json entry;
		std::string name;
		/// Shown as "Credits to " + credits.
		std::string credits;
		/// The stage-objects file; empty when the stage has none.
		std::string objectPath;
		std::string imagePath;
		/// Texture handle of the background image; 0 when it cannot be read.
		unsigned image = 0;
		/// The platform layouts in file order; a stage may have none, a layout may be empty.
		std::vector<std::vector<PlatformSkeleton>> platforms;

		/// Reads a stage object. Throws std::invalid_argument "<key> is missing" for a missing required
		/// key, and whatever a platform throws; nothing is held after a throw.
		explicit StageEntry(const nlohmann::json &json);
		StageEntry(const StageEntry &other);
		StageEntry &operator=(const StageEntry &other);
		~StageEntry();
	};
}

#endif //EMBERLATTICE_STAGEENTRY_HPP
