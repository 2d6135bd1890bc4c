/*
 * Turns a spawn-table index into one of QuellithStar's helper objects and relinks those objects
 * after the battle state is restored. _spawnSubObject takes the fixed butterfly and flower ids
 * first and looks up the rest in _projectileData, where an entry with a "shadow" word becomes a
 * shadow and another becomes a projectile. With needRegister the object enters the battle and its
 * registered id is returned, otherwise that id is 0. resolveSubObjects later uses the registered
 * ids to renew the pointers kept beside them.
 */
#include <map>
#include <stdexcept>
#include <string>
#include "LibCore/Assert.hpp"
#include "LibCore/Objects/Characters/QuellithStar/Butterfly.hpp"
#include "LibCore/Objects/Characters/QuellithStar/Flower.hpp"
#include "LibCore/Objects/Characters/QuellithStar/MatterShadow.hpp"
#include "LibCore/Objects/Characters/QuellithStar/NeutralShadow.hpp"
#include "LibCore/Objects/Characters/QuellithStar/QuellithProjectile.hpp"
#include "LibCore/Objects/Characters/QuellithStar/QuellithStar.hpp"
#include "LibCore/Objects/Characters/QuellithStar/SpiritShadow.hpp"
#include "LibCore/Objects/Characters/QuellithStar/VoidShadow.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"

namespace Emberlattice
{
	namespace
	{
		/// The shadow makers by the "shadow" word of a spawn-table entry; built before main, never changed.
		const std::map<std::string, ShadowCreate> shadowConstructors{
			{"matter", MatterShadow::create},
			{"neutral", NeutralShadow::create},
			{"spirit", SpiritShadow::create},
			{"void", VoidShadow::create},
		};

		/// Flowers come out this far in front of her.
		constexpr float FLOWER_DISTANCE = 30;
	}

	// Looks the word up in the same map _spawnSubObject uses, so a word accepted here has a maker
	// there; the match is exact, including case.
	bool QuellithStar::isShadowType(const std::string &word)
	{
		return shadowConstructors.contains(word);
	}

	std::pair<unsigned, std::shared_ptr<IObject>> QuellithStar::_spawnSubObject(BattleManager &battle, unsigned id, bool needRegister)
	{
		bool ownerSide = this->_team != 0;

		if (id >= HAPPY_BUTTERFLY_ID && id < FLOWER_ID) {
			bool weird = id >= WEIRD_BUTTERFLY_ID;
			auto moves = this->_subObjectsData.entry(weird ? ACTION_WEIRD_BUTTERFLY : ACTION_HAPPY_BUTTERFLY);
			// A weird butterfly is paired by offset: id WEIRD_BUTTERFLY_ID + 1 gets the happy
			// butterfly in slot 1 as its twin, so that slot has to be filled before this spawn.
			Butterfly *twin = weird ? this->_happyButterflies[id - WEIRD_BUTTERFLY_ID].second : nullptr;
			std::shared_ptr<IObject> object = std::make_shared<Butterfly>(this, this->_opponent, ownerSide, twin, moves, id);

			return {needRegister ? battle.registerObject(object) : 0, object};
		}
		if (id == FLOWER_ID) {
			auto moves = this->_subObjectsData.entry(FLOWER_ACTION);
			// _dir carries the facing: from x 400 the flower stands at 430 with _dir 1 and at 370
			// with _dir -1.
			Vector2f position{this->_position.x + FLOWER_DISTANCE * this->_dir, this->_position.y};
			std::shared_ptr<IObject> object = std::make_shared<Flower>(this, moves, this->_direction, position, ownerSide, id);

			return {needRegister ? battle.registerObject(object) : 0, object};
		}

		auto entry = this->_projectileData.find(id);

		DEBUG_ASSERT_MSG(this->_projectileData.find(id) != this->_projectileData.end(), "Cannot find subobject " + std::to_string(id));

		const auto &data = entry->second;
		const auto &json = data.json;
		bool facing = this->_getProjectileDirection(data);
		float sign = facing ? 1 : -1;

		if (json.is_object() && json.contains("shadow")) {
			auto tint = json.at("tint").get<unsigned>();
			auto type = json.at("shadow").get<std::string>();

			try {
				// at throws std::out_of_range for a word without a maker, which the handler below
				// reports as an invalid shadow type.
				auto create = shadowConstructors.at(type);
				auto position = this->_calcProjectilePosition(data, sign);
				auto hp = json.at("hp").get<unsigned>();
				// A nonzero tint selects the tinted move table here and the element's colour
				// through the last argument of create.
				auto moves = tint ? this->_tintedShadowMoves : this->_subObjectsData.entry(ACTION_SHADOW);
				std::shared_ptr<Shadow> shadow{create(moves, hp, facing, position, ownerSide, this, id, tint != 0)};

				// An unregistered shadow has no id to be found by later, so it stays out of
				// _shadows.
				if (!needRegister)
					return {0, shadow};

				auto registered = battle.registerObject(shadow);

				this->_shadows.emplace_back(registered, shadow);
				return {registered, shadow};
			} catch (std::out_of_range &) {
				throw std::invalid_argument("Invalid shadow type '" + type + "'");
			}
		}
		try {
			auto position = this->_calcProjectilePosition(data, sign);
			auto moves = this->_subObjectsData.entry(data.action);
			std::shared_ptr<IObject> object = std::make_shared<QuellithProjectile>(moves, this->_team, facing, position, ownerSide, this, id, data.json);

			return {needRegister ? battle.registerObject(object) : 0, object};
		} catch (std::out_of_range &) {
			throw std::invalid_argument("Cannot find subobject action id " + std::to_string(id));
		}
	}

	void QuellithStar::resolveSubObjects(const BattleManager &battle)
	{
		for (auto &[id, butterfly] : this->_happyButterflies)
			butterfly = dynamic_cast<Butterfly *>(battle.getObjectFromId(id).get());
		// Runs after the loop above because a weird butterfly takes the already renewed pointer of
		// the happy one in the same slot, the pairing _spawnSubObject makes.
		for (size_t k = 0; k < this->_weirdButterflies.size(); k++) {
			auto &[id, butterfly] = this->_weirdButterflies[k];

			butterfly = dynamic_cast<Butterfly *>(battle.getObjectFromId(id).get());
			// Restored with the partner of before the restore, which no longer exists.
			if (butterfly)
				butterfly->setTwin(this->_happyButterflies[k].second);
		}
		for (auto &[id, shadow] : this->_shadows)
			shadow = std::dynamic_pointer_cast<Shadow>(battle.getObjectFromId(id));
		if (this->_flower)
			this->_flower->second = std::dynamic_pointer_cast<Flower>(battle.getObjectFromId(this->_flower->first));
		this->Character::resolveSubObjects(battle);
	}
}
