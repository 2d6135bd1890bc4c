/*
 * Applies each structural edit to the object first, then moves the panel's navigation widgets to
 * the resulting index, so that their handlers bring the display in line. Additions refresh the
 * right panel before setting a value, since the new index may lie past the old range. Removing a
 * frame or a block works through the widgets instead, and removing an action refreshes the panel
 * only when something was removed.
 */
#include "Gui/Widgets/Slider.hpp"
#include "Gui/Widgets/SpinButton.hpp"
#include "FrameDataEditor/BoxView.hpp"
#include "FrameDataEditor/FormLookup.hpp"
#include "FrameDataEditor/MoveOperations.hpp"
#include "FrameDataEditor/Navigation.hpp"
#include "FrameDataEditor/PanelRefresh.hpp"
#include "FrameDataEditor/StructureCommands.hpp"

namespace Emberlattice
{
	namespace
	{
		// After a hard refresh: the block's navigation, unless it already shows it, then the frame's.
		void showFrame(const std::shared_ptr<tgui::Panel> &panel, unsigned block, unsigned frame)
		{
			// Block before frame: a frame index only has a meaning within the block being shown.
			formWidget<tgui::SpinButton>(*panel, "Block")->setValue(static_cast<float>(block));
			formWidget<tgui::Slider>(*panel, "Progress")->setValue(static_cast<float>(frame));
		}
	}

	void newFrameCallback(tgui::Gui &gui, std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &panel)
	{
		// Noted before the edit and the refresh, so nothing they do to the object's cursors can
		// change which block is shown.
		unsigned block = object->_actionBlock;
		// With frame 2 current, the copy takes index 2 and the frame to show again is 3.
		unsigned frame = insertFrameCopy(*object);

		refreshRightPanel(gui, object, false);
		showFrame(panel, block, frame);
	}

	void newEndFrameCallback(tgui::Gui &gui, std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &panel)
	{
		unsigned block = object->_actionBlock;
		unsigned frame = appendFrameCopy(*object);

		refreshRightPanel(gui, object, false);
		showFrame(panel, block, frame);
	}

	void newAnimBlockCallback(tgui::Gui &gui, std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &panel)
	{
		appendBlockCopy(*object);
		refreshRightPanel(gui, object, false);

		auto block = formWidget<tgui::SpinButton>(*panel, "Block");

		block->setMaximum(static_cast<float>(object->_actionBlock));
		block->setValue(static_cast<float>(object->_moves.at(object->_action).size() - 1));
	}

	void removeFrameCallback(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &boxes, const std::shared_ptr<tgui::Panel> &panel)
	{
		removeCurrentFrame(*object);
		refreshBoxes(boxes, object->currentFrame(), object);
		// Drops the selection, which could still refer to a box of the removed frame.
		selectBox(nullptr, {});
		// Through "Progress", whose handler mirrors "Frame" and runs the soft refresh once: the
		// ranges shrink to the block before anyone can choose the removed index.
		chooseValue(*formWidget<tgui::Slider>(*panel, "Progress"), static_cast<float>(object->_animation));
	}

	void removeAnimationBlockCallback(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &panel)
	{
		removeCurrentBlock(*object);

		auto block = formWidget<tgui::SpinButton>(*panel, "Block");
		// Read before the maximum shrinks, because lowering it can already move the value.
		// Removing block 1 of three with the index staying 1 leaves the value equal, so the
		// handler is run by hand; removing block 2 moves the value to 1 and the toolkit signals
		// it.
		auto before = block->getValue();
		auto index = static_cast<float>(object->_actionBlock);

		block->setMaximum(static_cast<float>(object->_moves.at(object->_action).size() - 1));
		block->setValue(index);
		// The toolkit stays silent when nothing changed; the block's content did.
		if (before == block->getValue())
			block->onValueChange.emit(block.get(), index);
	}

	void removeActionCallback(tgui::Gui &gui, std::unique_ptr<EditableObject> &object)
	{
		if (removeCurrentAction(*object))
			refreshRightPanel(gui, object, true);
	}
}
