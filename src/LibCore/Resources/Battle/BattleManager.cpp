#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Assert.hpp"
#include "LibCore/Objects/IObject.hpp"

namespace Emberlattice
{
	unsigned BattleManager::registerObject(const std::shared_ptr<IObject> &object)
	{
		this->lastObjectId++;
		this->_objects.emplace_back(this->lastObjectId, object);
		return this->lastObjectId;
	}

	std::shared_ptr<IObject> BattleManager::getObjectFromId(unsigned id) const
	{
		for (auto &[objectId, object] : this->_objects)
			if (objectId == id)
				return object;
		DEBUG_ASSERT(false);
	}

	const std::vector<std::pair<uint32_t, std::shared_ptr<IObject>>> &BattleManager::getObjects() const
	{
		return this->_objects;
	}

	const std::vector<std::shared_ptr<Platform>> &BattleManager::getPlatforms() const
	{
		return this->_platforms;
	}
}
