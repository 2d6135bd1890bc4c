#ifndef EMBERLATTICE_PANELWIRING_HPP
#define EMBERLATTICE_PANELWIRING_HPP

#include <memory>
#include "Gui/Gui.hpp"
#include "Gui/Widgets/Panel.hpp"
#include "FrameDataEditor/EditableObject.hpp"

namespace Emberlattice
{
	/// Connects the frame-data panel's 114 handlers, once, after the form is loaded and before a file
	/// is open: picker, box view click, navigation and playback, field editors, collision toggles and
	/// flag editors. The handlers see the object through its owner, so they always act on the open one;
	/// they must not run while none is open (the panel stays disabled until the first hard refresh).
	/// Every widget is looked up first; a missing one, or one of another kind, throws std::runtime_error
	/// naming it and nothing is connected. Handlers that point back at a widget holding them ("Frame"
	/// to "Progress", the flag check boxes to their text) hold it weakly, so the form can be freed.
	/// Main thread only.
	void placeAnimPanelHooks(tgui::Gui &gui, const std::shared_ptr<tgui::Panel> &panel, const std::shared_ptr<tgui::Panel> &boxes, std::unique_ptr<EditableObject> &object);
}

#endif //EMBERLATTICE_PANELWIRING_HPP
