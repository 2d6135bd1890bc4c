#ifndef EMBERLATTICE_NAVIGATION_HPP
#define EMBERLATTICE_NAVIGATION_HPP

#include <memory>
#include <string>
#include "Gui/Widgets/Label.hpp"
#include "Gui/Widgets/Panel.hpp"
#include "Gui/Widgets/Slider.hpp"
#include "Gui/Widgets/SpinButton.hpp"
#include "FrameDataEditor/EditableObject.hpp"

// The handlers that choose the shown frame ("Action", "Block", "Progress", "Frame") and pace the
// preview ("Play", "Step", "Speed"). They cascade: an action selects its block 0, a block its frame 0,
// a frame runs the soft refresh. None of them looks at the refresh guard. Main thread only; an object
// must be open for the first four.
namespace Emberlattice
{
	/// "ReturnKeyPressed" of "Action": selects the typed id (see parseActionId), an unknown or
	/// blockless one becoming a copy of the current action, then its block 0 through "Block". An
	/// empty or rejected text changes nothing.
	void onActionEntered(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::SpinButton> &block, const std::string &text);
	/// "ValueChanged" of "Block": selects the block (an empty one gains a default frame), sets the
	/// frame ranges and selects frame 0 through "Progress".
	void onBlockChanged(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Label> &label1, const std::shared_ptr<tgui::Slider> &progress, const std::shared_ptr<tgui::SpinButton> &frame, float value);
	/// "ValueChanged" of "Progress": selects the frame, mirrors it into "Frame" with that one's signal
	/// off, and runs the soft refresh of panel (nothing when it is gone) with it still off.
	void onProgressChanged(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Label> &label2, const std::shared_ptr<tgui::SpinButton> &frame, const std::weak_ptr<tgui::Panel> &panel, const std::shared_ptr<tgui::Panel> &boxes, float value);
	/// "ValueChanged" of "Frame": as onProgressChanged with the two widgets' roles exchanged.
	void onFrameChanged(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Label> &label2, const std::shared_ptr<tgui::Slider> &progress, const std::weak_ptr<tgui::Panel> &panel, const std::shared_ptr<tgui::Panel> &boxes, float value);
	/// "Clicked" of "Play": speed 1.
	void onPlay(const std::shared_ptr<tgui::SpinButton> &speed);
	/// "Clicked" of "Step": one update on the next loop iteration, then speed 0.
	void onStep(const std::shared_ptr<tgui::SpinButton> &speed);
	/// "ValueChanged" of "Speed": the label ("Paused" or "x%f"), timer 0, updateTimer 1 / value, and
	/// "AnimPanel" enabled exactly while paused.
	void onSpeedChanged(const std::shared_ptr<tgui::Label> &speedLabel, const std::shared_ptr<tgui::Panel> &animPanel, float value);
	/// Sets the ranged widget to value, or emits its "ValueChanged" with value when it holds it already:
	/// either way its handlers run once for value.
	template<typename T>
	void chooseValue(T &widget, float value)
	{
		if (widget.getValue() != value)
			widget.setValue(value);
		else
			widget.onValueChange.emit(&widget, value);
	}

	/// The text of "SpeedLabel" for a speed.
	std::string speedText(float value);
}

#endif //EMBERLATTICE_NAVIGATION_HPP
