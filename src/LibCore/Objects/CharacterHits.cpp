#include "LibCore/Objects/Character.hpp"

// Being hit. Not written yet: Object's hit rules run.
namespace Emberlattice
{
	bool Character::hits(const IObject &other) const { return Object::hits(other); }
	void Character::hit(IObject &other, const FrameData *data) { Object::hit(other, data); }
	void Character::getHit(IObject &other, const FrameData *data) { Object::getHit(other, data); }
	void Character::_mutateHitFramedata(FrameData &) const {}
	void Character::_getHitByMove(Object *, const FrameData &) {}
	void Character::_manaCrush() {}
	void Character::_onSubObjectHit() {}
}
