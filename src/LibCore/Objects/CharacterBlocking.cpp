#include "LibCore/Objects/Character.hpp"

// Blocking, parries and guard. Not written yet: nothing is blocked.
namespace Emberlattice
{
	bool Character::_isBlocking() const { return false; }
	unsigned char Character::_checkHitPos(const Object *) const { return 0; }
	void Character::_blockMove(Object *, const FrameData &) {}
	void Character::_parryEffect(Object *) {}
	void Character::_parryVoidEffect(Object *, bool) {}
	void Character::_parryMatterEffect(Object *, bool) {}
	void Character::_parrySpiritEffect(Object *, bool) {}
	void Character::_reduceGuard(unsigned, unsigned, bool) {}
}
