#include "LibCore/Objects/Character.hpp"

// The fighter's tick. Not written yet: Object's tick runs.
namespace Emberlattice
{
	void Character::update() { Object::update(); }
	void Character::_checkPlatforms(Vector2f oldPos) { Object::_checkPlatforms(oldPos); }
	bool Character::_isOnPlatform() const { return Object::_isOnPlatform(); }
	void Character::_processWallSlams() {}
	void Character::_processGroundSlams() {}
	void Character::_calculateCornerPriority() {}
	void Character::postUpdate() {}
	void Character::onMatchEnd() {}
	bool Character::matchEndUpdate() { return false; }
}
