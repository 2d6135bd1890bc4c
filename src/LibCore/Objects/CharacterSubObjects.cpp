/*
 * Turns a character's JSON table of sub-objects into projectiles placed in the battle. Loading
 * fills _projectileData by index, and spawning looks an index up there, works out facing and then
 * position, and builds the projectile, so the table must be loaded before anything is spawned.
 * Spawned objects can be registered with the battle manager under an id, and resolveSubObjects
 * uses such ids to fetch the pointers held in the character's slots again.
 */
#include <stdexcept>
#include "LibCore/Assert.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Characters/Projectile.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	namespace
	{
		/// Where the stage's x span ends; the border and stage anchors read it on either axis.
		constexpr float STAGE_MAX = 1000;

		// Scans the table in order and compares whole words, case included. An unknown word throws
		// with its kind in the message, such as "Invalid dir 'up'", so a typo in the data stops
		// the load.
		template<typename Enum, size_t N>
		Enum fromWord(const std::pair<const char *, Enum> (&words)[N], const std::string &word, const char *kind)
		{
			for (auto &[text, value] : words)
				if (word == text)
					return value;
			throw std::invalid_argument(std::string("Invalid ") + kind + " '" + word + "'");
		}
	}

	Character::SubObjectAnchor Character::anchorFromString(const std::string &word)
	{
		static const std::pair<const char *, SubObjectAnchor> words[] = {
			{"owner", ANCHOR_OWNER},
			{"opponent", ANCHOR_OPPONENT},
			{"border_front", ANCHOR_BORDER_FRONT},
			{"border_back", ANCHOR_BORDER_BACK},
			{"stage_min", ANCHOR_STAGE_MIN},
			{"stage_max", ANCHOR_STAGE_MAX},
			{"stage_center", ANCHOR_STAGE_CENTER},
		};

		return fromWord(words, word, "anchor");
	}

	Character::SubObjectDirection Character::directionFromString(const std::string &word)
	{
		static const std::pair<const char *, SubObjectDirection> words[] = {
			{"front", DIRECTION_FRONT},
			{"back", DIRECTION_BACK},
			{"left", DIRECTION_LEFT},
			{"right", DIRECTION_RIGHT},
			{"op_front", DIRECTION_OP_FRONT},
			{"op_back", DIRECTION_OP_BACK},
		};

		return fromWord(words, word, "dir");
	}

	void Character::_loadProjectileData(const std::string &path)
	{
		auto json = nlohmann::json::parse(game->fileMgr.readFull(path));

		// at() throws on a missing key where a const operator[] would read out of bounds.
		for (const auto &entry : json) {
			SubObjectData data;

			// The whole entry is kept as well as the parsed fields, because the projectile's
			// constructor receives it at spawn time.
			data.json = entry;
			data.action = entry.at("action").get<unsigned>();

			const auto &offset = entry.at("spawn_offset");

			data.offset.x = offset.at("x").get<float>();
			data.offset.y = offset.at("y").get<float>();
			data.anchorX = anchorFromString(offset.at("anchorX").get<std::string>());
			data.anchorY = anchorFromString(offset.at("anchorY").get<std::string>());
			data.dir = directionFromString(entry.at("dir").get<std::string>());
			// A repeated index replaces the earlier entry. If a later entry throws, those already
			// stored remain in the table.
			this->_projectileData[entry.at("index").get<unsigned>()] = std::move(data);
		}
	}

	// Gives the anchor's coordinate on one axis, before any offset. The front border is the stage
	// edge the character faces: 1000 when facing right, 0 when facing left.
	float Character::_getAnchoredPos(const SubObjectData &data, bool y)
	{
		auto pick = [y](Vector2f position) { return y ? position.y : position.x; };

		switch (y ? data.anchorY : data.anchorX) {
		case ANCHOR_OWNER:
			return pick(this->_position);
		case ANCHOR_OPPONENT:
			return pick(this->_opponent->_position);
		case ANCHOR_BORDER_FRONT:
			return this->_direction ? STAGE_MAX : 0;
		case ANCHOR_BORDER_BACK:
			return this->_direction ? 0 : STAGE_MAX;
		case ANCHOR_STAGE_MIN:
			return 0;
		case ANCHOR_STAGE_MAX:
			return STAGE_MAX;
		case ANCHOR_STAGE_CENTER:
			return STAGE_MAX / 2;
		}
		DEBUG_ASSERT(false);
	}

	// Only the x offset is mirrored. With the owner at x = 300 as anchor and an offset of 50, the
	// result is 350 for a sign of 1 and 250 for -1.
	Vector2f Character::_calcProjectilePosition(const SubObjectData &data, float dirSign)
	{
		float x = dirSign * data.offset.x + this->_getAnchoredPos(data, false);

		return {x, this->_getAnchoredPos(data, true) + data.offset.y};
	}

	// True means facing right. The front and back words follow the owner's or the opponent's
	// facing at the moment of the call, while left and right ignore both.
	bool Character::_getProjectileDirection(const SubObjectData &data)
	{
		switch (data.dir) {
		case DIRECTION_FRONT:
			return this->_direction;
		case DIRECTION_BACK:
			return !this->_direction;
		case DIRECTION_LEFT:
			return false;
		case DIRECTION_RIGHT:
			return true;
		case DIRECTION_OP_FRONT:
			return this->_opponent->_direction;
		case DIRECTION_OP_BACK:
			return !this->_opponent->_direction;
		}
		DEBUG_ASSERT(false);
	}

	std::pair<unsigned, std::shared_ptr<IObject>> Character::_spawnSubObject(BattleManager &battle, unsigned id, bool registerIt)
	{
		auto entry = this->_projectileData.find(id);

		DEBUG_ASSERT_MSG(this->_projectileData.find(id) != this->_projectileData.end(), "Cannot find subobject " + std::to_string(id));

		auto &data = entry->second;
		bool facing = this->_getProjectileDirection(data);
		// The sign comes from the projectile's facing, not the owner's, so a "back" projectile
		// also has its x offset mirrored to the owner's rear.
		auto position = this->_calcProjectilePosition(data, facing ? 1 : -1);
		if (!this->_subObjectsData.contains(data.action))
			throw std::invalid_argument("Cannot find subobject action id " + std::to_string(id));

		std::shared_ptr<IObject> object = std::make_shared<Projectile>(
			this->_subObjectsData.entry(data.action), this->_team, facing, position, this->_team != 0, this, id, data.json
		);

		// An unregistered object comes back with id 0, the value resolveSubObjects treats as
		// having nothing to look up.
		if (!registerIt)
			return {0, object};
		return {battle.registerObject(object), object};
	}

	// Releases the pointers but leaves the slots and their ids in place, so a later
	// resolveSubObjects would look those ids up again.
	void Character::_removeSubobjects()
	{
		for (auto &slot : this->_subobjects)
			slot.second.reset();
	}

	void Character::resolveSubObjects(const BattleManager &battle)
	{
		// Slots with id 0 are skipped and keep whatever pointer they hold.
		for (auto &slot : this->_subobjects)
			if (slot.first)
				slot.second = battle.getObjectFromId(slot.first);
	}
}
