#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Objects/Character.hpp"

namespace Emberlattice
{
	void BattleManager::render() {}
	void BattleManager::renderInputs() {}
	void BattleManager::renderLeftInputs() {}
	void BattleManager::renderRightInputs() {}
	void BattleManager::_renderCharacter(const Character &character) { character.render(); }
	void BattleManager::_renderInputs(const std::vector<ReplayData> &, Vector2f, bool) {}
	void BattleManager::_renderButton(unsigned, float, int, Vector2f) {}
}
