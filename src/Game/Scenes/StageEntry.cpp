/*
 * Builds a stage from its JSON object and manages the reference it holds on its background
 * texture. The constructor acquires the reference, the copy constructor adds one, and the
 * destructor gives one back. Assignment goes through a copy and swaps, so it needs no counting of
 * its own.
 */
#include <utility>
#include "Game/Scenes/RequiredKeys.hpp"
#include "Game/Scenes/StageEntry.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	StageEntry::StageEntry(const nlohmann::json &json) :
		entry(json)
	{
		for (auto key : {"name", "credits", "image", "platforms"})
			RequiredKeys::require(json, key);
		this->name = json["name"].get<std::string>();
		this->credits = json["credits"].get<std::string>();
		this->imagePath = json["image"].get<std::string>();
		// The one optional key; without it objectPath stays empty.
		if (json.contains("objects"))
			this->objectPath = json["objects"].get<std::string>();
		for (auto &layout : json["platforms"]) {
			// The reference stays valid because the inner loop grows this layout, not the outer
			// list.
			auto &platforms = this->platforms.emplace_back();

			for (auto &platform : layout)
				platforms.emplace_back(platform);
		}
		// Loaded last: nothing throws after it, so the destructor always releases it.
		this->image = game->textureMgr.load(this->imagePath);
	}

	StageEntry::StageEntry(const StageEntry &other) :
		entry(other.entry),
		name(other.name),
		credits(other.credits),
		objectPath(other.objectPath),
		imagePath(other.imagePath),
		image(other.image),
		platforms(other.platforms)
	{
		// Runs after the member copies: if one of them throws, no reference has been taken and
		// none leaks.
		game->textureMgr.addRef(this->image);
	}

	StageEntry &StageEntry::operator=(const StageEntry &other)
	{
		// Copy, then swap: the copy's destructor releases our old image, and a throw leaves us intact.
		StageEntry copy(other);

		std::swap(this->entry, copy.entry);
		std::swap(this->name, copy.name);
		std::swap(this->credits, copy.credits);
		std::swap(this->objectPath, copy.objectPath);
		std::swap(this->imagePath, copy.imagePath);
		std::swap(this->image, copy.image);
		std::swap(this->platforms, copy.platforms);
		return *this;
	}

	StageEntry::~StageEntry()
	{
		game->textureMgr.remove(this->image);
	}
}
