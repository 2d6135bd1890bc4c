#ifndef EMBERLATTICE_BATTLEMANAGER_HPP
#define EMBERLATTICE_BATTLEMANAGER_HPP

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Emberlattice
{
	class IObject;
	class Platform;

	/// One running match, owned by the game context and deleted through its virtual destructor,
	/// which releases the match's characters, objects and texture handles.
	/// Objects reach it through the game context every tick, on the battle's thread.
	class BattleManager {
	protected:
		/// The stage's platforms, in the order the stage gave them.
		std::vector<std::shared_ptr<Platform>> _platforms;
		/// The registered objects with their ids, in registration order.
		std::vector<std::pair<uint32_t, std::shared_ptr<IObject>>> _objects;
		/// The last id handed out; ids are never reused.
		uint32_t lastObjectId = 0;

		/// An empty match, for managers that fill the members themselves.
		BattleManager() = default;

	public:
		virtual ~BattleManager() = default;
		BattleManager(const BattleManager &) = delete;
		BattleManager &operator=(const BattleManager &) = delete;

		/// Registers the object under the next id (the first is 1) and returns that id.
		unsigned registerObject(const std::shared_ptr<IObject> &object);
		/// The registered object with the id; fails an assertion when there is none.
		std::shared_ptr<IObject> getObjectFromId(unsigned id) const;
		const std::vector<std::pair<uint32_t, std::shared_ptr<IObject>>> &getObjects() const;
		const std::vector<std::shared_ptr<Platform>> &getPlatforms() const;
	};
}

#endif //EMBERLATTICE_BATTLEMANAGER_HPP
