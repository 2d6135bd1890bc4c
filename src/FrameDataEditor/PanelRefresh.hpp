#ifndef EMBERLATTICE_PANELREFRESH_HPP
#define EMBERLATTICE_PANELREFRESH_HPP

#include <memory>
#include <string>
#include "Gui/Gui.hpp"
#include "Gui/Widgets/Panel.hpp"
#include "FrameDataEditor/EditableObject.hpp"

// Bringing the frame-data panel "Panel1" in line with the open file. Main thread only; a widget the
// form lacks throws std::runtime_error naming it (formWidget).
namespace Emberlattice
{
	/// The float as "%.2f" prints it.
	std::string floatToString(float value);

	/// The soft refresh: writes every field widget of panel from the current frame under the guard c,
	/// so no handler stores what it shows, then deselects and rebuilds the box view. An object must be
	/// open; a missing current action throws std::out_of_range before anything is written. Nothing for
	/// a null panel.
	void refreshFrameDataPanel(const std::shared_ptr<tgui::Panel> &panel, const std::shared_ptr<tgui::Panel> &boxes, std::unique_ptr<EditableObject> &object);
	/// The hard refresh after the object was replaced or its structure changed: enables "Panel1" exactly
	/// while an object is open (without one it empties "Boxes" and stops), gives action 0 a block of one
	/// default frame when it has none, returns to action 0 through "Action" when resetAction, pauses
	/// through "Speed", then runs the soft refresh.
	void refreshRightPanel(tgui::Gui &gui, std::unique_ptr<EditableObject> &object, bool resetAction);
}

#endif //EMBERLATTICE_PANELREFRESH_HPP
