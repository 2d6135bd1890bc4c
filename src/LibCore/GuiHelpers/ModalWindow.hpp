#ifndef EMBERLATTICE_GUIHELPERS_MODALWINDOW_HPP
#define EMBERLATTICE_GUIHELPERS_MODALWINDOW_HPP

#include <string>
#include "Gui/TGUI.hpp"

namespace Emberlattice::Utils
{
	/// Opens a modal window centred in the Gui, over a panel that dims everything behind it, and gives it
	/// the focus. A click on the panel, the close button, Escape or close() removes both and puts the
	/// Gui's tab-key setting back as it was. GUI thread only; the Gui must outlive the window.
	/// \param name  the name the window is added under (as "QuitConfirm"), so that callers can find it
	tgui::ChildWindow::Ptr openWindowWithFocus(tgui::Gui &gui, tgui::Layout width, tgui::Layout height, const std::string &name = "");
}

#endif //EMBERLATTICE_GUIHELPERS_MODALWINDOW_HPP
