#ifndef EMBERLATTICE_MATTERSHADOW_HPP
#define EMBERLATTICE_MATTERSHADOW_HPP

#include "LibCore/Objects/Characters/QuellithStar/Shadow.hpp"

namespace Emberlattice
{
	/// The orange shadow: a hit it survives makes it invincible for 60 ticks and activates it at once.
	class MatterShadow : public Shadow {
	public:
		/// Orange when tinted, white otherwise; activates with block 7.
		MatterShadow(const MoveTable &moves, unsigned hp, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, bool tint);

		/// A ShadowCreate.
		static Shadow *create(const MoveTable &moves, unsigned hp, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, bool tint);

		void getHit(IObject &other, const FrameData *data) override;
	};
}

#endif //EMBERLATTICE_MATTERSHADOW_HPP
