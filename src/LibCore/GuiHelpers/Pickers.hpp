#ifndef EMBERLATTICE_GUIHELPERS_PICKERS_HPP
#define EMBERLATTICE_GUIHELPERS_PICKERS_HPP

#include <functional>
#include <SFML/Graphics/Color.hpp>
#include "Gui/TGUI.hpp"

// The picker windows, opened with openWindowWithFocus and themed with getTheme. GUI thread only.
namespace Emberlattice::Utils
{
	/// Opens the colour picker (form "assets/gui/color.gui") showing the colour; its OK button hands the
	/// colour of the hexadecimal box, with alpha 255, to the callback (when not empty) and closes it.
	tgui::ChildWindow::Ptr makeColorPickWindow(tgui::Gui &gui, const std::function<void (sf::Color)> &callback, sf::Color color);
	/// Opens the number picker (form "assets/gui/slider.gui"); its Ok button hands the slider's value to
	/// the callback (when not empty) and closes it.
	tgui::ChildWindow::Ptr makeSliderWindow(tgui::Gui &gui, const std::function<void (float)> &callback, float value, float minimum, float maximum, float step);
}

#endif //EMBERLATTICE_GUIHELPERS_PICKERS_HPP
