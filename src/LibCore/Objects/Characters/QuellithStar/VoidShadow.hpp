#ifndef EMBERLATTICE_VOIDSHADOW_HPP
#define EMBERLATTICE_VOIDSHADOW_HPP

#include "LibCore/Objects/Characters/QuellithStar/Shadow.hpp"

namespace Emberlattice
{
	/// The purple shadow: from its 120th idle tick it fades in and waits for its owner's opponent to be
	/// in a hit reaction; it then fades out 30 alpha a tick while its activation block plays, jumps onto
	/// the opponent once nearly transparent and fades in again. After the activation block it idles
	/// anew instead of dying. Reads the running battle through the game.
	///
	/// Its alpha decides the tick of the jump, so its image holds it along with the attack flag.
	class VoidShadow : public Shadow {
	public:
#pragma pack(push, 1)
		/// The VoidShadow block of a state image: 2 bytes after the Shadow block.
		struct Data {
			uint8_t attacking;
			uint8_t alpha;
		};
#pragma pack(pop)

	protected:
		/// Between the trigger of its attack and its arrival on the opponent.
		bool _attacking = false;

	public:
		/// Purple when tinted, white otherwise; activates with block 6.
		VoidShadow(const MoveTable &moves, unsigned hp, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, bool tint);

		/// A ShadowCreate.
		static Shadow *create(const MoveTable &moves, unsigned hp, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, bool tint);

		void update() override;
		unsigned getBufferSize() const override;
		void copyToBuffer(void *data) const override;
		void restoreFromBuffer(void *data) override;
		size_t printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset) const override;
		size_t printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize) const override;

	protected:
		/// The end of the activation block returns it to idle, counting from 0 with its boxes reset.
		void _onMoveEnd(const FrameData &lastData) override;
	};
	static_assert(sizeof(VoidShadow::Data) == 2);
}

#endif //EMBERLATTICE_VOIDSHADOW_HPP
