/*
 * Loads a roster character from its parsed JSON and keeps the reference counts of its icon
 * textures balanced. The constructor checks the required keys first, then reads palettes and frame
 * data, and loads textures last. A copy adds one reference per icon and the destructor drops one,
 * so assignment only has to copy and swap. Both go through the global game, whose texture manager
 * must outlive the entries.
 */
#include <algorithm>
#include <utility>
#include "Game/Scenes/CharacterEntry.hpp"
#include "Game/Scenes/RequiredKeys.hpp"
#include "LibCore/Assert.hpp"
#include "LibCore/Utils.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	namespace
	{
		/// The number keys of chr.json between "air_drag" and "gravity", and after "gravity", in check order.
		const char *const STATS_BEFORE_GRAVITY[] = {"hp", "guard_bar", "guard_break_cooldown", "overdrive_cooldown"};
		const char *const STATS_AFTER_GRAVITY[] = {"jump_count", "air_dash_count", "air_movements", "mana_max", "mana_start", "mana_regen", "palettes"};

		// Runs before the values are read, since operator[] on a const json object must not be
		// given a missing key. The order here decides which of several missing keys is reported.
		void checkPresence(const nlohmann::json &json)
		{
			RequiredKeys::require(json, "pos");
			RequiredKeys::require(json, "name");
			RequiredKeys::require(json, "ground_drag");
			RequiredKeys::requireVector(json, "air_drag");
			for (auto key : STATS_BEFORE_GRAVITY)
				RequiredKeys::require(json, key);
			RequiredKeys::requireVector(json, "gravity");
			for (auto key : STATS_AFTER_GRAVITY)
				RequiredKeys::require(json, key);
		}

		Color readColor(const nlohmann::json &color)
		{
			RequiredKeys::require(color, "r", "c.r");
			RequiredKeys::require(color, "g", "c.g");
			RequiredKeys::require(color, "b", "c.b");
			return {color["r"].get<uint8_t>(), color["g"].get<uint8_t>(), color["b"].get<uint8_t>(), 255};
		}
	}

	// entry is initialised with parentheses because braces can make nlohmann::json wrap the value
	// in a one-element array.
	CharacterEntry::CharacterEntry(const nlohmann::json &json, const std::string &folder) :
		entry(json)
	{
		checkPresence(json);
		for (auto &palette : json["palettes"]) {
			auto &colors = this->palettes.emplace_back();

			for (auto &color : palette)
				colors.push_back(readColor(color));
			// Comparing neighbours is enough, as the earlier pairs were already checked. The size
			// 1 test comes first because size() - 2 would wrap around.
			DEBUG_ASSERT(this->palettes.size() == 1 || this->palettes[this->palettes.size() - 2].size() == this->palettes.back().size());
		}
		this->pos = json["pos"].get<int>();
		this->name = Utils::utf8ToUtf16(json["name"].get<std::string>(), L'?');
		if (json.contains("class"))
			this->classId = json["class"].get<unsigned>();
		this->folder = folder;
		// Loaded before the icons because it may throw: the destructor does not run for an object
		// whose constructor throws, so texture references already taken would never be released.
		this->framedata = FrameData::loadFile(folder + "/charSelect.json", folder, {});

		// Nothing throws past this point, so every reference taken here is released by the destructor.
		auto iconPath = folder + "/icon.png";
		auto addIcon = [this](unsigned handle, Vector2u size) {
			auto &sprite = this->icon.emplace_back();

			sprite.textureHandle = handle;
			sprite.setTextureRect({0, 0, static_cast<int>(size.x), static_cast<int>(size.y)});
		};

		// Room for every icon, or for the single plain one, keeps emplace_back from reallocating,
		// and so from throwing, once a texture is held.
		this->icon.reserve(std::max<size_t>(this->palettes.size(), 1));
		if (this->palettes.empty()) {
			Vector2u size;
			unsigned handle = game->textureMgr.load(iconPath, &size);

			addIcon(handle, size);
		} else
			for (auto &palette : this->palettes) {
				Vector2u size;
				unsigned handle = game->textureMgr.load(iconPath, Palette{this->palettes[0], palette}, &size);

				addIcon(handle, size);
			}
	}

	CharacterEntry::CharacterEntry(const CharacterEntry &other) :
		entry(other.entry),
		pos(other.pos),
		classId(other.classId),
		name(other.name),
		folder(other.folder),
		palettes(other.palettes),
		icon(other.icon),
		framedata(other.framedata)
	{
		// The member copies brought over only the handles. References are added last, so a member
		// copy that throws has taken none.
		for (auto &sprite : this->icon)
			game->textureMgr.addRef(sprite.textureHandle);
	}

	CharacterEntry &CharacterEntry::operator=(const CharacterEntry &other)
	{
		// Copy, then swap: the copy's destructor releases our old icons, and a throw leaves us intact.
		CharacterEntry copy(other);

		std::swap(this->entry, copy.entry);
		std::swap(this->pos, copy.pos);
		std::swap(this->classId, copy.classId);
		std::swap(this->name, copy.name);
		std::swap(this->folder, copy.folder);
		std::swap(this->palettes, copy.palettes);
		std::swap(this->icon, copy.icon);
		std::swap(this->framedata, copy.framedata);
		return *this;
	}

	CharacterEntry::~CharacterEntry()
	{
		this->_releaseIcons();
	}

	void CharacterEntry::_releaseIcons() const
	{
		for (auto &sprite : this->icon)
			game->textureMgr.remove(sprite.textureHandle);
	}
}
