#ifndef EMBERLATTICE_GUIHELPERS_PICKERBUTTONS_HPP
#define EMBERLATTICE_GUIHELPERS_PICKERBUTTONS_HPP

#include <memory>
#include <string>
#include "Gui/TGUI.hpp"

namespace Emberlattice::Utils
{
	/// Makes a click on the window's button of that name (when it has one) close the window.
	inline void closeOnClick(const tgui::ChildWindow::Ptr &window, const std::string &buttonName)
	{
		if (auto button = window->get<tgui::Button>(buttonName))
			button->connect("Clicked", [weakWindow = std::weak_ptr<tgui::ChildWindow>(window)] {
				if (auto window = weakWindow.lock())
					window->close();
			});
	}
}

#endif //EMBERLATTICE_GUIHELPERS_PICKERBUTTONS_HPP
