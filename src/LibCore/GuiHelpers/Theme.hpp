#ifndef EMBERLATTICE_GUIHELPERS_THEME_HPP
#define EMBERLATTICE_GUIHELPERS_THEME_HPP

#include <memory>
#include "Gui/TGUI.hpp"

// The theme every GUI helper and dialog gives its widgets. GUI thread only.
namespace Emberlattice::Utils
{
	/// The theme of the GUI helpers ("assets/gui/themes/Black.txt"), loaded on the first call and kept
	/// until the process ends; throws tgui::Exception (and tries again next time) when it cannot be loaded.
	tgui::Theme *getTheme();
	/// Gives the widget the theme's renderer for its type; a type the theme lacks leaves the widget unchanged.
	void setRenderer(const std::shared_ptr<tgui::Widget> &widget);
}

#endif //EMBERLATTICE_GUIHELPERS_THEME_HPP
