/*
 * Holds what battle objects spawned by a character share: the link to the owner, a hit test that
 * spares characters at their limit, and the spawning of further objects through that owner when a
 * new frame asks for it.
 */
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Characters/SubObject.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	SubObject::SubObject(unsigned id, bool owner, Character *ownerObj) :
		_id(id),
		_owner(owner),
		_ownerObj(ownerObj)
	{
	}

	bool SubObject::hits(const IObject &other) const
	{
		if (!this->showsHitBoxes())
			return false;
		if (auto chr = Character::characterOf(other))
			for (auto limit : chr->getLimit())
				if (limit > 99)
					return false;
		return this->Object::hits(other);
	}

	unsigned SubObject::getClassId() const
	{
		return 2;
	}

	int SubObject::getLayer() const
	{
		return 100;
	}

	unsigned SubObject::getKinds() const
	{
		return this->Object::getKinds() | KIND_SUBOBJECT;
	}

	void SubObject::prepareReuse()
	{
		this->fdCacheValid = false;
		this->showBoxes = false;
		this->_fdCacheAction = 0;
		this->_sprite.setColor(sf::Color::White);
	}

	void SubObject::_applyNewAnimFlags()
	{
		if (!this->_newAnim)
			return;

		int spawn = this->Object::getCurrentFrameData()->subObjectSpawn;

		this->Object::_applyNewAnimFlags();
		// The frame stores the table index plus one: 1 spawns entry 0, while 0 or less spawns
		// nothing.
		if (spawn > 0)
			this->_ownerObj->_spawnSubObject(*game->battleMgr, spawn - 1, true);
	}
}
