/*
 * Gives both dump functions empty bodies, so calling them does nothing.
 */
#include "LibCore/Resources/Battle/BattleManager.hpp"

namespace Emberlattice
{
	void BattleManager::logDifference(void *, size_t, void *, size_t) {}
	void BattleManager::printContent(void *, size_t) {}
}
