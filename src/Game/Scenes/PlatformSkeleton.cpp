/*
 * Builds one platform of a stage layout from its JSON object. Presence checks come first, then the
 * typed reads, and last the frame data file, from which a single frame is kept for drawing. A
 * failure at any step leaves by exception, so a constructed platform has a preview and hit points
 * in range.
 */
#include <stdexcept>
#include "Game/Scenes/PlatformSkeleton.hpp"
#include "Game/Scenes/RequiredKeys.hpp"

namespace Emberlattice
{
	PlatformSkeleton::PlatformSkeleton(const nlohmann::json &json) :
		entry(json)
	{
		for (auto key : {"framedata", "class", "width", "hp", "cd"})
			RequiredKeys::require(json, key);
		RequiredKeys::requireVector(json, "pos");
		this->framedata = json["framedata"].get<std::string>();
		this->classId = json["class"].get<unsigned>();
		this->width = json["width"].get<float>();

		// Read wide first: a negative or huge value must not wrap into range.
		auto hp = json["hp"].get<double>();

		// The negated form also refuses a value that compares false with everything. 32767 passes;
		// -1 and 32768 throw.
		if (!(hp >= 0 && hp <= MAX_HP))
			throw std::invalid_argument("Platform " + this->framedata + ": hp " + json["hp"].dump() + " is out of range (0 to " + std::to_string(MAX_HP) + ")");
		this->hp = json["hp"].get<unsigned>();
		this->cd = json["cd"].get<unsigned>();
		this->pos = RequiredKeys::vector(json, "pos");

		// The folder is the path up to its last slash: "a/b/c.json" gives "a/b".
		auto slash = this->framedata.rfind('/');
		auto folder = slash == std::string::npos ? this->framedata : this->framedata.substr(0, slash);
		auto actions = FrameData::loadFile(this->framedata, folder, {});
		auto action = actions.find(0);

		// Tested from the outside in, so front() is not called on an empty list.
		if (action == actions.end() || action->second.empty() || action->second.front().empty())
			throw std::invalid_argument("Platform " + this->framedata + " has no frame 0 in block 0 of action 0");
		this->preview = action->second.front().front();
	}
}
