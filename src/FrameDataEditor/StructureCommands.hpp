#ifndef EMBERLATTICE_STRUCTURECOMMANDS_HPP
#define EMBERLATTICE_STRUCTURECOMMANDS_HPP

#include <memory>
#include "Gui/Gui.hpp"
#include "Gui/Widgets/Panel.hpp"
#include "FrameDataEditor/EditableObject.hpp"

// The commands that add or remove frames, blocks and actions of the open file (MoveOperations), then
// show the resulting frame through the panel's navigation widgets, so that "Block", "Progress" and
// "Frame" never offer an index past the block. panel is "Panel1"; a file must be open. Main thread only.
namespace Emberlattice
{
	/// Inserts a copy of the current frame before it and shows the frame that was current again.
	void newFrameCallback(tgui::Gui &gui, std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &panel);
	/// Appends a copy of the current frame to the block and shows it.
	void newEndFrameCallback(tgui::Gui &gui, std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &panel);
	/// Appends a block holding a copy of the current frame and shows it.
	void newAnimBlockCallback(tgui::Gui &gui, std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &panel);
	/// Removes the current frame (resetting a block's only one) and shows the frame that followed, or
	/// the new last one, with the panel refreshed.
	void removeFrameCallback(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes, const std::shared_ptr<tgui::Panel> &panel);
	/// Removes the current block (resetting an action's only one) and shows frame 0 of the block now current.
	void removeAnimationBlockCallback(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &panel);
	/// Removes the current action and shows action 0; nothing on action 0.
	void removeActionCallback(tgui::Gui &gui, std::unique_ptr<EditableObject> &object);
}

#endif //EMBERLATTICE_STRUCTURECOMMANDS_HPP
