/*
 * Gives the editor's commands two ways in: placeGuiHooks binds them to the menu items, and
 * handleKeyPress calls them for key events. Both find the bar and the panels by name through
 * FormParts. shortcutAllowed tells whether a key event may act as a shortcut or belongs to an edit
 * box being typed in. handleKeyPress does not ask it, so the caller has to do that first.
 */
#include "Gui/Widgets/EditBox.hpp"
#include "Gui/Widgets/MenuBar.hpp"
#include "Gui/Widgets/Panel.hpp"
#include "LibCore/Logger.hpp"
#include "LibCore/Resources/Game.hpp"
#include "FrameDataEditor/BoxCommands.hpp"
#include "FrameDataEditor/BoxView.hpp"
#include "FrameDataEditor/EditorShell.hpp"
#include "FrameDataEditor/FormLookup.hpp"
#include "FrameDataEditor/FrameDataFile.hpp"
#include "FrameDataEditor/MenuHooks.hpp"
#include "FrameDataEditor/PanelWiring.hpp"
#include "FrameDataEditor/ShellState.hpp"
#include "FrameDataEditor/StructureCommands.hpp"

namespace Emberlattice
{
	namespace
	{
		// The widgets that the commands work on, looked up afresh at each construction. formWidget
		// throws when one is missing or of another kind, so a FormParts that exists has all three.
		struct FormParts {
			std::shared_ptr<tgui::MenuBar> bar;
			std::shared_ptr<tgui::Panel> panel;
			std::shared_ptr<tgui::Panel> boxes;

			explicit FormParts(tgui::Gui &gui) :
				bar(formWidget<tgui::MenuBar>(*gui.getContainer(), "main_bar")),
				panel(formWidget<tgui::Panel>(*gui.getContainer(), "Panel1")),
				boxes(formWidget<tgui::Panel>(*gui.getContainer(), "Boxes"))
			{
			}
		};
	}

	void placeGuiHooks(tgui::Gui &gui, std::unique_ptr<EditableObject> &object)
	{
		FormParts form(gui);
		auto &bar = form.bar;
		auto &panel = form.panel;
		auto &boxes = form.boxes;
		// The handlers keep the address of the caller's unique_ptr, not of the object in it,
		// because new and open replace that object. Both the pointer and the gui must outlive the
		// handlers.
		auto *o = &object;
		auto *g = &gui;

		game->logger.debug("Placing hooks");
		placeAnimPanelHooks(gui, panel, boxes, object);
		// The same names as FILE_MENUS in FrameDataFile.cpp, which new and open enable again.
		// Until then the commands that need an open object cannot be chosen from the bar.
		for (auto menu : {"New", "Remove", "Misc"})
			bar->setMenuEnabled(menu, false);

		// The bar holds these handlers: it is reached through a weak reference, never kept alive by itself.
		std::weak_ptr<tgui::MenuBar> weakBar = bar;
		// Wraps a command that needs the bar. The locked pointer holds the bar during the call,
		// and if the bar is gone the command does not run.
		auto withBar = [weakBar](auto command) {
			return [weakBar, command] {
				if (auto bar = weakBar.lock())
					command(bar);
			};
		};

		bar->connectMenuItem("File", "Save (Ctrl + S)", [o] { saveCallback(*o); });
		bar->connectMenuItem("File", "Save as (Ctrl + Shift + S)", [o] { saveAsCallback(*o); });
		bar->connectMenuItem("File", "Quit (Ctrl + Q)", [] { quitCallback(); });
		bar->connectMenuItem("File", "New framedata (Ctrl + N)", withBar([o, g](const std::shared_ptr<tgui::MenuBar> &b) { newFileCallback(*o, b, *g); }));
		bar->connectMenuItem("File", "Load framedata (Ctrl + O)", withBar([o, g](const std::shared_ptr<tgui::MenuBar> &b) { openFileCallback(*o, b, *g); }));
		// panel and boxes are references into the local form, but capturing them by value copies
		// the shared pointers, so the handlers stay valid after this method returns.
		bar->connectMenuItem("New", "Frame (Ctrl + F)", [o, g, panel] { newFrameCallback(*g, *o, panel); });
		bar->connectMenuItem("New", "End frame (Ctrl + Shift + F)", [o, g, panel] { newEndFrameCallback(*g, *o, panel); });
		bar->connectMenuItem("New", "Animation block (Ctrl + B)", [o, g, panel] { newAnimBlockCallback(*g, *o, panel); });
		bar->connectMenuItem("New", "Hurt box (Ctrl + H)", [o, boxes] { newHurtBoxCallback(*o, boxes); });
		bar->connectMenuItem("New", "Hit box (Ctrl + Shift + H)", [o, boxes] { newHitBoxCallback(*o, boxes); });
		bar->connectMenuItem("Remove", "Frame (Ctrl + Shift + Del)", [o, boxes, panel] { removeFrameCallback(*o, boxes, panel); });
		bar->connectMenuItem("Remove", "Animation block (Shift + Del)", [o, panel] { removeAnimationBlockCallback(*o, panel); });
		bar->connectMenuItem("Remove", "Action (Ctrl + Del)", [o, g] { removeActionCallback(*g, *o); });
		bar->connectMenuItem("Remove", "Selected box (Del)", [o, boxes, panel] { removeBoxCallback(boxes, *o, panel); });
		bar->connectMenuItem("Misc", "Copy boxes from last frame", [o, boxes] { copyBoxesFromLastFrame(*o, boxes); });
		bar->connectMenuItem("Misc", "Copy boxes from next frame", [o, boxes] { copyBoxesFromNextFrame(*o, boxes); });
		bar->connectMenuItem("Misc", "Flatten all collision boxes", [o, boxes] { flattenAllCollisionBoxes(*o, boxes); });
		bar->connectMenuItem("Misc", "Flatten this move collision boxes", [o, boxes] { flattenThisMoveCollisionBoxes(*o, boxes); });
		bar->connectMenuItem("Misc", "Reload textures", [] { game->textureMgr.reloadEverything(); });
		createResizeButtons(gui);
	}

	void handleKeyPress(sf::Event::KeyEvent event, std::unique_ptr<EditableObject> &object, tgui::Gui &gui)
	{
		FormParts form(gui);
		bool ctrl = event.control;
		bool shift = event.shift;

		// These keys work without an open object: the two save commands test for one themselves,
		// and new and open create one.
		switch (event.code) {
		case sf::Keyboard::S:
			if (ctrl && shift)
				saveAsCallback(object);
			else if (ctrl)
				saveCallback(object);
			return;
		case sf::Keyboard::Q:
			quitRequest = true;
			return;
		case sf::Keyboard::N:
			if (ctrl)
				newFileCallback(object, form.bar, gui);
			return;
		case sf::Keyboard::O:
			if (ctrl)
				openFileCallback(object, form.bar, gui);
			return;
		default:
			break;
		}
		// The commands below need an object; copyFrameCallback, for one, dereferences it
		// unchecked. Keys do not pass through the disabled menus, so the test is made here.
		if (!object)
			return;
		switch (event.code) {
		case sf::Keyboard::F:
			// Both modifiers are tested first, since the plain ctrl test is also true for Ctrl +
			// Shift + F and would add a frame instead of an end frame.
			if (ctrl && shift)
				newEndFrameCallback(gui, object, form.panel);
			else if (ctrl)
				newFrameCallback(gui, object, form.panel);
			break;
		case sf::Keyboard::B:
			if (ctrl)
				newAnimBlockCallback(gui, object, form.panel);
			break;
		case sf::Keyboard::H:
			if (ctrl && shift)
				newHitBoxCallback(object, form.boxes);
			else if (ctrl)
				newHurtBoxCallback(object, form.boxes);
			break;
		case sf::Keyboard::Delete:
			// Goes from the most modifiers to none, so that each combination reaches its own
			// command and a bare Delete removes the selected box.
			if (ctrl && shift)
				removeFrameCallback(object, form.boxes, form.panel);
			else if (ctrl)
				removeActionCallback(gui, object);
			else if (shift)
				removeAnimationBlockCallback(object, form.panel);
			else
				removeBoxCallback(form.boxes, object, form.panel);
			break;
		case sf::Keyboard::C:
			if (ctrl)
				copyFrameCallback(object);
			break;
		case sf::Keyboard::V:
			if (ctrl)
				pasteFrameCallback(object, form.panel, form.boxes);
			break;
		default:
			break;
		}
	}

	bool panelFieldFocused(tgui::Gui &gui)
	{
		auto panel = gui.get("Panel1");
		bool inside = false;

		// Follow the focus down from the root: only the end of that chain has the keyboard.
		for (auto widget = gui.getContainer()->getFocusedChild(); widget; ) {
			// Stays set further down the chain, so an edit box nested deeper inside the panel
			// counts too. One outside "Panel1" ends the walk with false.
			if (widget == panel)
				inside = true;
			if (std::dynamic_pointer_cast<tgui::EditBox>(widget))
				return inside && widget->isFocused();

			auto container = std::dynamic_pointer_cast<tgui::Container>(widget);

			// The focus ends on a widget that is neither an edit box nor a container, so no text
			// is being typed.
			if (!container)
				return false;
			widget = container->getFocusedChild();
		}
		return false;
	}

	bool shortcutAllowed(const sf::Event::KeyEvent &event, tgui::Gui &gui)
	{
		// Keys that an edit box may use itself: anything without ctrl, such as Delete, and Ctrl +
		// C and Ctrl + V. Ctrl + S is not among them, so saving works while a field has the focus.
		bool typed = !event.control || event.code == sf::Keyboard::C || event.code == sf::Keyboard::V;

		return !typed || !panelFieldFocused(gui);
	}
}
