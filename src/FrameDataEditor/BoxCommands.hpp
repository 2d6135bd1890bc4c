#ifndef EMBERLATTICE_BOXCOMMANDS_HPP
#define EMBERLATTICE_BOXCOMMANDS_HPP

#include <memory>
#include <string>
#include "Gui/Widgets/Panel.hpp"
#include "FrameDataEditor/BoxRef.hpp"
#include "FrameDataEditor/EditableObject.hpp"

// The box commands of the menus and the "Collision" check box: each changes the current frame's boxes
// through MoveOperations, then rebuilds the box view of the "Boxes" panel. Afterwards the selection
// always names a box of the current frame or nothing, so no drag, handle or removal can act on a box
// that was replaced. A file must be open (object non-null). Main thread only.
namespace Emberlattice
{
	/// The name of a box's button in the "Boxes" panel: "HurtBox<i>", "HitBox<i>" or "CollisionBox".
	std::string boxButtonName(BoxRef box);

	/// Appends a new hurt box to the current frame and selects it.
	void newHurtBoxCallback(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes);
	/// Appends a new hit box to the current frame and selects it.
	void newHitBoxCallback(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes);
	/// Removes the selected box; a selected collision box through panel's "Collision" check box.
	/// Nothing when no box is selected. A selection the current frame does not hold fails a debug
	/// assertion.
	void removeBoxCallback(const std::shared_ptr<tgui::Panel> &boxes, std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &panel);
	/// Copies the hurt and hit boxes of the previous frame of the block; nothing on its first frame.
	void copyBoxesFromLastFrame(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes);
	/// Copies the hurt and hit boxes of the next frame of the block; nothing on its last frame.
	void copyBoxesFromNextFrame(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes);
	/// Gives every boxed frame of the current action the current frame's collision box.
	void flattenThisMoveCollisionBoxes(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes);
	/// Flattens the collision boxes of every action (see flattenAllCollisionBoxes).
	void flattenAllCollisionBoxes(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes);
	/// "Checked" of "Collision": gives the current frame a collision box unless it has one. Nothing while
	/// the refresh guard is set.
	void onCollisionChecked(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes);
	/// "Unchecked" of "Collision": deletes the current frame's collision box, deselecting it. Nothing
	/// while the refresh guard is set.
	void onCollisionUnchecked(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes);
}

#endif //EMBERLATTICE_BOXCOMMANDS_HPP
