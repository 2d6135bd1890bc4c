/*
 * Carries out the box commands in a fixed order: change the current frame's data, rebuild the
 * panel's buttons from it, then settle the selection. The rebuild discards every button, so a
 * selection survives only by looking up the new button under the name derived from its list and
 * index. Commands that keep the box lists' order let the selection follow its box, while removal
 * clears it.
 */
#include "LibCore/Assert.hpp"
#include "Gui/Widgets/Button.hpp"
#include "Gui/Widgets/CheckBox.hpp"
#include "FrameDataEditor/BoxCommands.hpp"
#include "FrameDataEditor/BoxView.hpp"
#include "FrameDataEditor/EditorState.hpp"
#include "FrameDataEditor/MoveOperations.hpp"

namespace Emberlattice
{
	namespace
	{
		void rebuild(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes)
		{
			refreshBoxes(boxes, object->currentFrame(), object);
		}

		void deselect()
		{
			selectBox(nullptr, {});
		}

		// After the box lists were replaced: a selection whose list and index still hold a box follows
		// it onto its new button, any other box selection is cleared.
		void rebuildKeepingSelection(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes)
		{
			rebuild(object, boxes);
			if (selectedBox.list == BoxRef::NONE)
				return;
			if (selectedBox.in(object->currentFrame()))
				selectBox(boxes->get<tgui::Button>(boxButtonName(selectedBox)), selectedBox, object.get());
			else
				deselect();
		}

		void newBox(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes, bool hit)
		{
			// The reference names the box by list and index, so it stays usable after the rebuild,
			// which has to come first because the new box has no button until then.
			BoxRef box = addBox(*object, hit);

			rebuild(object, boxes);
			selectBox(boxes->get<tgui::Button>(boxButtonName(box)), box, object.get());
		}

		void copyBoxes(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes, bool next)
		{
			// When nothing was copied the frame is unchanged, and the existing buttons and
			// selection stay as they are.
			if (copyBoxesFromNeighbour(*object, next))
				rebuildKeepingSelection(object, boxes);
		}
	}

	// These names must match the ones refreshBoxes gives its buttons, or the lookup after a
	// rebuild finds nothing: list HIT with index 2 gives "HitBox2".
	std::string boxButtonName(BoxRef box)
	{
		switch (box.list) {
		case BoxRef::HURT:
			return "HurtBox" + std::to_string(box.index);
		case BoxRef::HIT:
			return "HitBox" + std::to_string(box.index);
		case BoxRef::COLLISION:
			return "CollisionBox";
		default:
			return "";
		}
	}

	void newHurtBoxCallback(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes)
	{
		newBox(object, boxes, false);
	}

	void newHitBoxCallback(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes)
	{
		newBox(object, boxes, true);
	}

	void removeBoxCallback(const std::shared_ptr<tgui::Panel> &boxes, std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &panel)
	{
		if (selectedBox.list == BoxRef::NONE)
			return;
		if (selectedBox.list == BoxRef::COLLISION && object->currentFrame().collisionBox) {
			// Through the check box, so that it shows the box gone; its handler deletes it.
			if (auto check = panel->get<tgui::CheckBox>("Collision"))
				check->setChecked(false);
			// The box is still there if the panel has no such check box or it was already
			// unchecked, since then no signal ran the handler.
			if (object->currentFrame().collisionBox)
				onCollisionUnchecked(object, boxes);
			deselect();
			return;
		}
		// Erasing outside the assertion makes it happen whatever the macro does with its argument.
		bool erased = eraseBox(*object, selectedBox);

		DEBUG_ASSERT(erased);
		rebuild(object, boxes);
		// The selection is not carried over: after erasing index 1 of three boxes, index 1 names
		// the former third box.
		deselect();
	}

	void copyBoxesFromLastFrame(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes)
	{
		copyBoxes(object, boxes, false);
	}

	void copyBoxesFromNextFrame(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes)
	{
		copyBoxes(object, boxes, true);
	}

	void flattenThisMoveCollisionBoxes(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes)
	{
		// The action must exist in the move map, as at() throws otherwise.
		flattenCollisionBoxes(object->_moves.at(object->_action), &object->currentFrame());
		rebuildKeepingSelection(object, boxes);
	}

	void flattenAllCollisionBoxes(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes)
	{
		// The move map as argument selects the overload from MoveOperations, so this is not a
		// recursive call.
		flattenAllCollisionBoxes(object->_moves);
		rebuildKeepingSelection(object, boxes);
	}

	void onCollisionChecked(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes)
	{
		if (*c)
			return;
		addCollisionBox(*object);
		// The rebuild replaces the selected button: the selection follows it.
		rebuildKeepingSelection(object, boxes);
	}

	void onCollisionUnchecked(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes)
	{
		if (*c)
			return;
		// Once cleared here, the selection is left alone by the rebuild below, while a selected
		// hurt or hit box keeps its own.
		if (selectedBox.list == BoxRef::COLLISION)
			deselect();
		deleteCollisionBox(object->currentFrame());
		rebuildKeepingSelection(object, boxes);
	}
}
