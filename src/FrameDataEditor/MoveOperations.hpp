#ifndef EMBERLATTICE_MOVEOPERATIONS_HPP
#define EMBERLATTICE_MOVEOPERATIONS_HPP

#include <optional>
#include <string>
#include <vector>
#include "LibCore/Resources/Assets/FrameData.hpp"
#include "FrameDataEditor/BoxRef.hpp"
#include "FrameDataEditor/EditableObject.hpp"

// The editing operations on an open file's actions, blocks, frames and boxes, without any widget: the
// menu commands run one of these, then bring the box view and the panel in line. Each keeps the object's
// invariant (the current action exists, every action holds a block and every block a frame) and action
// 0 is never removed. The current action is looked up with at (std::out_of_range "map::at" when it is
// missing). Main thread only.
namespace Emberlattice
{
	using ActionBlocks = std::vector<std::vector<FrameData>>;

	/// A new hurt or hit box: 20 x 20, centred on the origin.
	Box newHurtOrHitBox();
	/// A new collision box for a sprite of that size: as wide and tall, centred horizontally on the
	/// origin and extending down from it (the half width taken as a signed integer, toward zero).
	Box newCollisionBox(Vector2u spriteSize);
	/// Replaces the frame's collision box (deleting the old one) by a copy of box.
	void setCollisionBox(FrameData &frame, const Box &box);
	/// Deletes the frame's collision box, if any.
	void deleteCollisionBox(FrameData &frame);

	/// Appends a new hurt box (hit box when hit) to the current frame; returns its reference.
	BoxRef addBox(EditableObject &object, bool hit);
	/// Gives the current frame its new collision box unless it has one; true when it was added.
	bool addCollisionBox(EditableObject &object);
	/// Erases the box from the current frame's list; the boxes after it move one index down. False when
	/// the current frame has no such box (nothing changes then).
	bool eraseBox(EditableObject &object, BoxRef box);

	/// Replaces the current frame's hurt and hit boxes by copies of those of the previous frame (next
	/// when next) of its block; its collision box stays. False, changing nothing, at the block's edge.
	bool copyBoxesFromNeighbour(EditableObject &object, bool next);
	/// Gives every frame of the blocks that has a collision box a copy of the reference's. A null
	/// reference is the first frame, in block and frame order, that has one. Nothing happens when there
	/// is no reference or it has no collision box. Collision boxes are never added or removed.
	void flattenCollisionBoxes(ActionBlocks &blocks, const FrameData *reference);
	/// Flattens every action on its first boxed frame, ascending ids; before that, the boxed first frame
	/// of an action from 1 to 99 takes action 0's first frame's collision box when that one has a box,
	/// and keeps its own otherwise.
	void flattenAllCollisionBoxes(FrameData::ActionMap &moves);

	/// Inserts a copy of the current frame before it, so that _animation names the copy; returns the
	/// new index of the frame that was current, for the navigation that shows it.
	unsigned insertFrameCopy(EditableObject &object);
	/// Appends a copy of the current frame to its block; returns the copy's index. The indices stay.
	unsigned appendFrameCopy(EditableObject &object);
	/// Appends a block holding a copy of the current frame to the action and makes its frame current.
	void appendBlockCopy(EditableObject &object);
	/// Erases the current frame, or resets it to a default frame when it is the block's only one. The
	/// frame that followed becomes current, or the new last frame.
	void removeCurrentFrame(EditableObject &object);
	/// Erases the current block, or resets it to one default frame when it is the action's only one.
	/// Frame 0 of the block that followed becomes current, or of the new last block.
	void removeCurrentBlock(EditableObject &object);
	/// An action id typed by the user, read as strtoul reads it: leading white space skipped, an optional
	/// sign (a minus negating modulo 2^32), the digits up to the first other character. Empty for a text
	/// without digits or a value past 32 bits.
	std::optional<unsigned> parseActionId(const std::string &text);
	/// Makes the action current. An id absent from the file, or holding no block, first becomes a copy
	/// of the current action. The block and frame indices are left to the navigation that follows.
	void selectAction(EditableObject &object, unsigned id);
	/// Makes the block of the current action current, giving it one default frame when it has none.
	void selectBlock(EditableObject &object, unsigned block);

	/// Erases the current action and makes frame 0 of block 0 of action 0 current; false, changing
	/// nothing, for action 0.
	bool removeCurrentAction(EditableObject &object);
}

#endif //EMBERLATTICE_MOVEOPERATIONS_HPP
