#ifndef EMBERLATTICE_BOXVIEW_HPP
#define EMBERLATTICE_BOXVIEW_HPP

#include <memory>
#include <string>
#include "Gui/Gui.hpp"
#include "Gui/Layout2d.hpp"
#include "Gui/Widgets/Button.hpp"
#include "Gui/Widgets/Panel.hpp"
#include "FrameDataEditor/BoxRef.hpp"
#include "FrameDataEditor/EditableObject.hpp"

// The box view: the current frame's sprite rectangle, hurt, hit and collision boxes as buttons of the
// "Boxes" panel over the preview, their selection, and dragging and resizing them with the mouse.
// Box coordinates are pixels from the object's origin, x right, y down; the panel shows (x, y) at
// (100 + x, height / 2 + 300 + y). Main thread only; the selection lives in the editor's state.
namespace Emberlattice
{
	/// The layout of a button of the "Boxes" panel whose top-left corner is (x, y) in box coordinates.
	tgui::Layout2d boxViewPosition(int x, int y);
	/// The same for a resize handle, which lives in the GUI's root and measures from the "Boxes" panel.
	tgui::Layout2d handlePosition(int x, int y);

	/// Empties the panel and fills it with the frame's buttons, later ones above: "SpriteBox",
	/// "HurtBox<i>", "HitBox<i>", then "CollisionBox" when the frame has one. A press on a button selects
	/// its rectangle and allows a drag. The selection and the handles are left as they were.
	void refreshBoxes(std::shared_ptr<tgui::Panel> panel, FrameData &frame, std::unique_ptr<EditableObject> &object);
	/// Places the eight resize handles around the selected rectangle; nothing when nothing is selected.
	/// The object gives the current frame, whose rectangles the selection names.
	void arrangeButtons(EditableObject *object);
	/// Selects the sprite rectangle, button being the "SpriteBox" button: highlight and handles.
	void selectSprite(std::shared_ptr<tgui::Button> button, std::unique_ptr<EditableObject> &object);
	/// Selects the box with its button; a null button and BoxRef{} deselect. The handles show only for
	/// a box that the object's current frame has (object may be null for a deselection).
	void selectBox(std::shared_ptr<tgui::Button> button, BoxRef box, EditableObject *object = nullptr);
	/// The "Clicked" handler of the "Boxes" panel: a plain click on empty space deselects, the end of a
	/// press on a button or a handle, or of a drag, keeps the selection.
	void onBoxesClicked();

	/// Creates the eight hidden 8 x 8 resize handles in the GUI's root, into resizeButtons; a press on
	/// handle i runs pressResizeHandle(i).
	void createResizeButtons(tgui::Gui &gui);
	/// The press on handle i (0 top-left ... 7 bottom-right): allows a drag and chooses its edges.
	void pressResizeHandle(unsigned index);

	/// One drag step to the mouse position (x, y) in window pixels: nothing until the mouse has once been
	/// more than 10 pixels from the press point, then the selection moves, or the pressed handle's edges.
	/// A dragged sprite writes its offset and size into the "Offset" and "Size" edit boxes of gui.
	void handleDrag(tgui::Gui &gui, std::unique_ptr<EditableObject> &object, int x, int y);
}

#endif //EMBERLATTICE_BOXVIEW_HPP
