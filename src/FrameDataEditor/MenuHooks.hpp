#ifndef EMBERLATTICE_MENUHOOKS_HPP
#define EMBERLATTICE_MENUHOOKS_HPP

#include <memory>
#include <SFML/Window/Event.hpp>
#include "Gui/Gui.hpp"
#include "FrameDataEditor/EditableObject.hpp"

// The editor's menus and keyboard shortcuts: one command set reached both ways. The form must hold
// "main_bar", "Panel1" and "Boxes" (std::runtime_error naming the widget otherwise). Main thread only.
namespace Emberlattice
{
	/// Once, after the form is loaded: wires the panel, disables the menus "New", "Remove" and "Misc",
	/// connects every menu item and creates the 8 resize handles. The commands read object when they run.
	void placeGuiHooks(tgui::Gui &gui, std::unique_ptr<EditableObject> &object);
	/// Runs the shortcut of a key press (key code, Ctrl and Shift only). Save, Save as, quit, New and
	/// Open act without a file; every other shortcut needs one.
	void handleKeyPress(sf::Event::KeyEvent event, std::unique_ptr<EditableObject> &object, tgui::Gui &gui);
	/// Whether an edit box inside "Panel1" holds the keyboard focus.
	bool panelFieldFocused(tgui::Gui &gui);
	/// The main loop's focus rule: a key press reaches the shortcuts unless a panel field has the focus
	/// and the key is typed (no Ctrl) or is Ctrl+C or Ctrl+V, which the field uses itself.
	bool shortcutAllowed(const sf::Event::KeyEvent &event, tgui::Gui &gui);
}

#endif //EMBERLATTICE_MENUHOOKS_HPP
