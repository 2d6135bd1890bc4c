#include "LibCore/Resources/Battle/BattleManager.hpp"

namespace Emberlattice
{
	unsigned BattleManager::getBufferSize() const { return 0; }
	void BattleManager::copyToBuffer(void *) const {}
	void BattleManager::restoreFromBuffer(void *) {}
	uint32_t BattleManager::getFrame(void *) { return 0; }
}
