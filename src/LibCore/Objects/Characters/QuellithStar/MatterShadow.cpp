/*
 * Gives a shadow that answers a survived hit by activating, with everything else left to Shadow.
 */
#include "LibCore/Objects/Characters/QuellithStar/MatterShadow.hpp"

namespace Emberlattice
{
	namespace
	{
		constexpr unsigned COUNTER_INVINCIBILITY = 60;
	}

	MatterShadow::MatterShadow(const MoveTable &moves, unsigned hp, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, bool tint) :
		Shadow(moves, hp, direction, position, owner, ownerObj, id, tint ? sf::Color(187, 94, 0, 255) : sf::Color::White, 7)
	{
	}

	Shadow *MatterShadow::create(const MoveTable &moves, unsigned hp, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, bool tint)
	{
		return new MatterShadow(moves, hp, direction, position, owner, ownerObj, id, tint);
	}

	void MatterShadow::getHit(IObject &other, const FrameData *data)
	{
		// Has to run first, because the health tested below must be the value after this hit. At 0
		// the shadow gets neither the invincibility nor the activation.
		this->Shadow::getHit(other, data);
		// Still standing: the hit came from the opponent, answer it. Renewed even while activating.
		if (this->_hp == 0)
			return;
		this->_invincibleTime = COUNTER_INVINCIBILITY;
		this->activate();
	}
}
