#ifndef EMBERLATTICE_FAKEOBJECT_HPP
#define EMBERLATTICE_FAKEOBJECT_HPP

#include "LibCore/Objects/Object.hpp"

namespace Emberlattice
{
	/// The move-list preview: plays a fighter's moves from its own copy of the move data, always
	/// shows its boxes, is drawn at a fixed place, plays no sound, and after each move returns to
	/// the resting actions the way the fighter would. The scene that shows it starts its moves,
	/// ticks it and draws it.
	class FakeObject : public Object {
	public:
		/// Where the preview is drawn, whatever its world position.
		static constexpr Vector2f PREVIEW_POSITION = {700, 190};

		/// Copies the move data; each copied frame takes its own texture and sound references.
		explicit FakeObject(const FrameData::ActionMap &frameData);
		~FakeObject() override = default;

		/// Draws as Object does, sprite and boxes, but at PREVIEW_POSITION; the position is kept.
		void render() const override;

		/// Starts a move at its first frame; fails an assertion when the move data lacks it.
		using Object::_forceStartMove;

	protected:
		/// The resting behaviour of a fighter after the block of the current action ends.
		void _onMoveEnd(const FrameData &lastData) override;
		/// Gravity, hit reset and rotation reset of the frame in effect, on every tick and without sound.
		void _applyNewAnimFlags() override;

	private:
		/// Idle or crouch (after a crouching last frame) on the ground, falling in the air.
		unsigned _restAction(const FrameData &lastData) const;
	};
}

#endif //EMBERLATTICE_FAKEOBJECT_HPP
