#ifndef EMBERLATTICE_BOXREF_HPP
#define EMBERLATTICE_BOXREF_HPP

#include "LibCore/Resources/Assets/FrameData.hpp"

namespace Emberlattice
{
	/// A hurt, hit or collision box of a frame, named by its list and index rather than by address:
	/// replacing or reallocating the frame's boxes can never leave it pointing into freed storage.
	/// A reference whose box is gone reads as none.
	struct BoxRef {
		enum List : unsigned char {
			NONE,
			HURT,
			HIT,
			COLLISION,
		};

		List list = NONE;
		/// Index in the hurt or hit list; 0 for the collision box.
		unsigned index = 0;

		/// The box in that frame; null when the frame has no such box (or for NONE).
		Box *in(FrameData &frame) const
		{
			switch (this->list) {
			case HURT:
				return this->index < frame.hurtBoxes.size() ? &frame.hurtBoxes[this->index] : nullptr;
			case HIT:
				return this->index < frame.hitBoxes.size() ? &frame.hitBoxes[this->index] : nullptr;
			case COLLISION:
				return frame.collisionBox;
			default:
				return nullptr;
			}
		}

		bool operator==(const BoxRef &other) const = default;
	};
}

#endif //EMBERLATTICE_BOXREF_HPP
