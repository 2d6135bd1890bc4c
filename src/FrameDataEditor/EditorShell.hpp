#ifndef EMBERLATTICE_EDITORSHELL_HPP
#define EMBERLATTICE_EDITORSHELL_HPP

#include <memory>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/Window/Event.hpp>
#include "Gui/Gui.hpp"
#include "Gui/Widgets/Slider.hpp"
#include "FrameDataEditor/EditableObject.hpp"

// The editor program: start-up, the main loop with its playback pacing and event dispatch, the quit
// confirmation and shut-down. Everything runs on the main thread.
namespace Emberlattice
{
	class ScriptRunner;

	/// The program: installs the crash handler, creates the context with "./editor.log", runs the
	/// editor and deletes the context. A script named by EMBER_SCRIPT drives the run.
	/// \return 0 after a normal close, 1 after an escaped std::exception (shown in a "Fatal error" box)
	int editorMain(int argc, char **argv);
	/// Window, form, views and the loop until the window closes. Exceptions pass through.
	void run(ScriptRunner *script = nullptr);
	/// The Quit menu item: asks the loop to quit after the next display.
	void quitCallback();

	/// The world view of a window of that size: (0, 0) lies 100 pixels right of the left edge and 300
	/// pixels below the middle.
	sf::View editorWorldView(unsigned width, unsigned height);
	/// One loop iteration's playback: timer grows by 1, and the object updates once when timer has
	/// reached updateTimer or a single step was asked for; progress then shows the object's frame.
	/// \return whether the object was updated
	bool advancePreview(EditableObject &object, tgui::Slider &progress);
	/// What a loop iteration draws before the form: the window cleared to black, the background, and the
	/// object (when one is open) after its playback step.
	void drawWorld(const sf::Sprite &background, EditableObject *object, tgui::Slider &progress);
	/// The mouse part of the event dispatch, after the GUI has seen the event: tracks the left press
	/// in held, ends a drag once the button is up and hands moves of a drag to handleDrag.
	void handleMouseEvent(const sf::Event &event, bool &held, bool leftDown, tgui::Gui &gui, std::unique_ptr<EditableObject> &object);
	/// After a display: a pending quit request closes the window without a file, or opens the
	/// "QuitConfirm" window (once) with a file.
	void handleQuitRequest(tgui::Gui &gui, std::unique_ptr<EditableObject> &object, sf::Window &window);
	/// Opens the "QuitConfirm" window: Yes saves (asking for a path when there is none) and closes the
	/// editor when the file was written, No closes without saving, Cancel closes the question.
	void openQuitConfirm(tgui::Gui &gui, std::unique_ptr<EditableObject> &object, sf::Window &window);
}

#endif //EMBERLATTICE_EDITORSHELL_HPP
