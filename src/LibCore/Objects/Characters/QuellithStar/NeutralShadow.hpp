#ifndef EMBERLATTICE_NEUTRALSHADOW_HPP
#define EMBERLATTICE_NEUTRALSHADOW_HPP

#include "LibCore/Objects/Characters/QuellithStar/Shadow.hpp"

namespace Emberlattice
{
	/// The grey shadow: from its 120th idle tick it fades out 5 alpha a tick until activated (a hit
	/// shows it again for the tick), and its hurt boxes are 20 pixels larger on every side while idle.
	class NeutralShadow : public Shadow {
	public:
		/// Grey when tinted, white otherwise; activates with block 4.
		NeutralShadow(const MoveTable &moves, unsigned hp, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, bool tint);

		/// A ShadowCreate.
		static Shadow *create(const MoveTable &moves, unsigned hp, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, bool tint);

		void _computeFrameDataCache() override;
		void update() override;
		void getHit(IObject &other, const FrameData *data) override;
		/// Also shows it fully and restarts its idle count, even while already activating.
		void activate() override;
	};
}

#endif //EMBERLATTICE_NEUTRALSHADOW_HPP
