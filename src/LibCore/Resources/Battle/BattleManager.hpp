#ifndef EMBERLATTICE_BATTLEMANAGER_HPP
#define EMBERLATTICE_BATTLEMANAGER_HPP

namespace Emberlattice
{
	/// One running match, owned by the game context and deleted through its virtual destructor,
	/// which releases the match's characters, objects and texture handles.
	class BattleManager {
	public:
		BattleManager() = default;
		virtual ~BattleManager() = default;
		BattleManager(const BattleManager &) = delete;
		BattleManager &operator=(const BattleManager &) = delete;
	};
}

#endif //EMBERLATTICE_BATTLEMANAGER_HPP
