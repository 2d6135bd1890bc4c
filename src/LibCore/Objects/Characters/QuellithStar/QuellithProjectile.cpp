#include "LibCore/Objects/Characters/QuellithStar/OwnShadowHits.hpp"
#include "LibCore/Objects/Characters/QuellithStar/QuellithProjectile.hpp"

namespace Emberlattice
{
	QuellithProjectile::QuellithProjectile(const MoveTable &moves, unsigned team, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, const nlohmann::json &json) :
		Projectile(moves, team, direction, position, owner, ownerObj, id, json)
	{
	}

	bool QuellithProjectile::hits(const IObject &other) const
	{
		if (!this->showsHitBoxes())
			return false;

		// hits is const, but the own-shadow rule tests as if this move had not hit yet.
		auto &hasHit = const_cast<bool &>(this->_hasHit);

		return OwnShadowHits::test(other, this->_team, hasHit, [&] {
			return this->Object::hits(other);
		});
	}
}
