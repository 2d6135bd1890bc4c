/*
 * Builds the modal list of action ids and turns a click on a row into an edit of the action box.
 * The ids merge the name table with the open file's moves, and each row's button carries its id,
 * the edit box and a weak reference to the window. A click closes the window, writes the id into
 * the box and raises its Return signal, leaving the rest to the box's own handlers.
 */
#include <algorithm>
#include "LibCore/GuiHelpers/ModalWindow.hpp"
#include "LibCore/GuiHelpers/Theme.hpp"
#include "LibCore/Objects/CharacterActions.hpp"
#include "FrameDataEditor/ActionPicker.hpp"

namespace Emberlattice
{
	namespace
	{
		struct TextColors {
			tgui::Color text;
			tgui::Color hover;
			tgui::Color disabled;
			tgui::Color down;
			tgui::Color focused;
		};

		const TextColors currentColors{tgui::Color::Green, {64, 255, 64}, {0, 160, 0}, {0, 128, 0}, {32, 128, 32}};
		const TextColors unnamedColors{{255, 128, 0}, {255, 160, 64}, {160, 80, 0}, {128, 64, 0}, {128, 96, 32}};
		const TextColors missingColors{tgui::Color::Red, {255, 64, 64}, {160, 0, 0}, {128, 0, 0}, {128, 32, 32}};

		void paint(tgui::Button &button, const TextColors &colors)
		{
			auto renderer = button.getRenderer();

			renderer->setTextColor(colors.text);
			renderer->setTextColorHover(colors.hover);
			renderer->setTextColorDisabled(colors.disabled);
			renderer->setTextColorDown(colors.down);
			renderer->setTextColorFocused(colors.focused);
		}

		void choose(unsigned id, const std::shared_ptr<tgui::EditBox> &action, const std::weak_ptr<tgui::ChildWindow> &window)
		{
			if (auto open = window.lock())
				open->close();

			auto text = std::to_string(id);

			action->setText(text);
			// Setting the text does not raise the Return signal, so it is raised by hand.
			action->onReturnKeyPress.emit(action.get(), text);
		}
	}

	std::vector<unsigned> pickerActionIds(const FrameData::ActionMap &moves)
	{
		std::vector<unsigned> ids;

		ids.reserve(actionNames.size() + moves.size());
		for (auto &[id, name] : actionNames)
			ids.push_back(id);
		for (auto &[id, blocks] : moves)
			if (!actionNames.contains(static_cast<CharacterActions>(id)))
				ids.push_back(id);
		// The file's unnamed ids were appended after the named ones: names 0, 1, 5 with moves 1, 3
		// give 0, 1, 5, 3 until sorted.
		std::sort(ids.begin(), ids.end());
		return ids;
	}

	void openActionPicker(tgui::Gui &gui, std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::EditBox> &action)
	{
		auto window = Utils::openWindowWithFocus(gui, 500, "&.h - 100");
		auto pane = tgui::ScrollablePanel::create({"&.w", "&.h"});
		auto ids = pickerActionIds(object->_moves);
		std::weak_ptr<tgui::ChildWindow> weakWindow = window;
		unsigned scroll = 0;

		window->setTitle("Default character moves");
		Utils::setRenderer(pane);
		window->add(pane);
		for (unsigned i = 0; i < ids.size(); i++) {
			unsigned id = ids[i];
			int y = 10 + 25 * static_cast<int>(i);
			auto name = actionNames.find(static_cast<CharacterActions>(id));
			auto label = tgui::Label::create(std::to_string(id));
			auto button = tgui::Button::create(name != actionNames.end() ? name->second : "Unnamed move #" + std::to_string(id));

			label->setPosition(10, static_cast<float>(y + 2));
			button->setPosition(50, static_cast<float>(y));
			button->setSize(430, 20);
			Utils::setRenderer(button);
			Utils::setRenderer(label);
			// The current action is tested first, so it shows green even when it is also unnamed
			// or absent from the file.
			if (id == object->_action) {
				paint(*button, currentColors);
				// Row 31 has y = 10 + 25 * 31 = 785, so scroll becomes 275 and the row shows 510
				// pixels down. Without the test, rows before 20 would wrap the unsigned value.
				if (i > 30)
					scroll = static_cast<unsigned>(y - 510);
			} else if (!object->_moves.contains(id))
				paint(*button, missingColors);
			else if (name == actionNames.end())
				paint(*button, unnamedColors);
			// The window owns this button through the pane, so a strong reference here would keep
			// the window alive through its own signal.
			button->connect("Clicked", choose, id, action, weakWindow);
			pane->add(label);
			pane->add(button);
		}
		pane->setVerticalScrollbarValue(scroll);

		auto spacer = tgui::Label::create();

		spacer->setPosition(10, static_cast<float>(10 + 25 * ids.size()));
		spacer->setSize(10, 5);
		pane->add(spacer);
	}
}
