#ifndef EMBERLATTICE_FLOWER_HPP
#define EMBERLATTICE_FLOWER_HPP

#include <vector>
#include "LibCore/Objects/Characters/SubObject.hpp"

namespace Emberlattice
{
	/// The flower a fighter has while crouching: one move of three blocks, 0 bloom, 1 in bloom (loops
	/// while the owner's action is 1 or 2), 2 wither, after which it is dead. Its image is the Object
	/// image; the owner pointer is not saved. A move without block 1 fails an assertion when the bloom
	/// ends; a move without block 2 dies when the owner stands up instead of withering.
	/// Used on the battle's thread only.
	class Flower : public SubObject {
	protected:
		/// Not owned.
		Character *_master;

	public:
		Flower(Character *owner, const MoveTable &moves, bool direction, Vector2f position, bool ownerSide, unsigned id);
		~Flower() override = default;

		void update() override;

	protected:
		void _onMoveEnd(const FrameData &lastData) override;
	};
}

#endif //EMBERLATTICE_FLOWER_HPP
