#ifndef EMBERLATTICE_DISPLAY_HPP
#define EMBERLATTICE_DISPLAY_HPP

#include <SFML/Window/WindowHandle.hpp>

namespace Emberlattice::Os
{
	/// Whether windows can be opened: the X display named by the environment answers.
	/// Checked before opening a dialog, because the window library ends the process without one.
	bool hasDisplay();
	/// Makes X protocol errors non-fatal for the whole process (they are logged at debug level).
	/// The window library's clipboard leaves an error behind that would otherwise end the process
	/// at its next window; called by hasDisplay and by the clipboard functions.
	void keepXErrorsNonFatal();
	/// Asks the window manager to keep a dialog above its owner window.
	void setOwner(sf::WindowHandle dialog, sf::WindowHandle owner);
}

#endif //EMBERLATTICE_DISPLAY_HPP
