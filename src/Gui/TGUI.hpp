#ifndef EMBERLATTICE_TGUI_TGUI_HPP
#define EMBERLATTICE_TGUI_TGUI_HPP

/// The widget layer over SFML: everything a user of the layer needs.

#include "Gui/Borders.hpp"
#include "Gui/Color.hpp"
#include "Gui/Container.hpp"
#include "Gui/Exception.hpp"
#include "Gui/Font.hpp"
#include "Gui/Gui.hpp"
#include "Gui/Layout.hpp"
#include "Gui/Layout2d.hpp"
#include "Gui/Signal.hpp"
#include "Gui/Texture.hpp"
#include "Gui/Theme.hpp"
#include "Gui/Widget.hpp"
#include "Gui/Widgets/Button.hpp"
#include "Gui/Widgets/CheckBox.hpp"
#include "Gui/Widgets/ChildWindow.hpp"
#include "Gui/Widgets/EditBox.hpp"
#include "Gui/Widgets/Label.hpp"
#include "Gui/Widgets/MenuBar.hpp"
#include "Gui/Widgets/Panel.hpp"
#include "Gui/Widgets/Picture.hpp"
#include "Gui/Widgets/ScrollablePanel.hpp"
#include "Gui/Widgets/Slider.hpp"
#include "Gui/Widgets/SpinButton.hpp"
#include "Gui/Widgets/TextBox.hpp"

#endif //EMBERLATTICE_TGUI_TGUI_HPP
