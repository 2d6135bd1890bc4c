/*
 * Drives the editor the way its window would and checks what is left behind: key events go through
 * handleKeyPress, menu clicks are emitted on the menu bar, and presses are emitted on the resize
 * handles. Results are read from the open object, the recorded dialogs, and globals such as
 * quitRequest, loadedPath and the drag flags. Those globals keep their value between calls, so a
 * loop that checks one clears it before each pass.
 */
#include <string>
#include <nlohmann/json.hpp>
#include "Gui/Widgets/EditBox.hpp"
#include "LibCore/Os/Clipboard.hpp"
#include "FrameDataEditor/BoxView.hpp"
#include "FrameDataEditor/FrameDataFile.hpp"
#include "FrameDataEditor/MoveOperations.hpp"
#include "FrameDataEditor/ShellFixture.hpp"

using namespace Emberlattice;
using sf::Keyboard;

namespace
{
	using MenuHooksTest = ShellTest;

	/// A file of two actions, 0 and 3; action 3 has two blocks of two frames, the current frame holding
	/// one hurt box.
	void fillFile(EditableObject &object)
	{
		object._moves.clear();
		object._moves[0] = {std::vector<FrameData>(1)};
		object._moves[3] = {std::vector<FrameData>(2), std::vector<FrameData>(2)};
		object._moves[3][1][1].hurtBoxes.push_back({{0, 0}, {10, 10}});
		// The delete commands act on whatever these three indices name, so they must point at an
		// existing frame: here the last frame of the last block.
		object._action = 3;
		object._actionBlock = 1;
		object._animation = 1;
	}
}

TEST_F(MenuHooksTest, WithoutAFileOnlySaveQuitNewAndOpenAct)
{
	// Ctrl + S is in the list too: with no object open it must not even ask for a path.
	for (auto event : {key(Keyboard::F, true), key(Keyboard::H, true), key(Keyboard::Delete), key(Keyboard::V, true), key(Keyboard::S, true), key(Keyboard::S, true, true), key(Keyboard::C, true)})
		handleKeyPress(event, this->object, this->gui);
	EXPECT_EQ(this->object, nullptr);
	EXPECT_TRUE(this->dialogs.empty());
	EXPECT_FALSE(quitRequest);

	handleKeyPress(key(Keyboard::O, true), this->object, this->gui);
	EXPECT_EQ(this->dialogs.size(), 1u);
	EXPECT_EQ(this->dialogs.at(0).title, "Open framedata");
	// Shift makes no difference to Ctrl + O; the first dialog is still recorded, so the count goes
	// from 1 to 2.
	handleKeyPress(key(Keyboard::O, true, true), this->object, this->gui);
	EXPECT_EQ(this->dialogs.size(), 2u);

	handleKeyPress(key(Keyboard::N), this->object, this->gui);
	EXPECT_EQ(this->object, nullptr) << "N without Ctrl";
	handleKeyPress(key(Keyboard::N, true, true), this->object, this->gui);
	ASSERT_NE(this->object, nullptr);
	EXPECT_TRUE(this->bar->getMenuEnabled("Remove"));
}

TEST_F(MenuHooksTest, QAsksToQuitWithAnyModifiers)
{
	for (bool ctrl : {false, true})
		for (bool shift : {false, true}) {
			// Without this a true left by the previous combination would hide one that does
			// nothing.
			quitRequest = false;
			handleKeyPress(key(Keyboard::Q, ctrl, shift), this->object, this->gui);
			EXPECT_TRUE(quitRequest) << ctrl << shift;
		}
}

TEST_F(MenuHooksTest, DeleteWithEachModifierRemovesItsPart)
{
	struct Case {
		bool ctrl, shift;
		const char *what;
	};
	const Case cases[] = {{false, false, "box"}, {false, true, "block"}, {true, false, "action"}, {true, true, "frame"}};

	for (auto &test : cases) {
		this->object = std::make_unique<EditableObject>();
		fillFile(*this->object);
		// Only plain Delete needs the selection. It is made in every case to show that the
		// modifiers, not the selection, decide which part goes.
		selectBox(nullptr, {BoxRef::HURT, 0}, this->object.get());
		handleKeyPress(key(Keyboard::Delete, test.ctrl, test.shift), this->object, this->gui);

		auto &moves = this->object->_moves;
		std::string what = test.what;

		EXPECT_EQ(moves.count(3), what == "action" ? 0u : 1u) << what;
		// Looking up moves[3] below would create the action again, and back() on its empty list is
		// undefined.
		if (what == "action")
			continue;
		EXPECT_EQ(moves[3].size(), what == "block" ? 1u : 2u) << what;
		// Starting from blocks of 2 and 2 frames, removing the frame leaves 2 and 1, while
		// removing the block leaves a single block of 2.
		EXPECT_EQ(moves[3].back().size(), what == "frame" ? 1u : 2u) << what;
		if (what == "box") {
			EXPECT_TRUE(moves[3][1][1].hurtBoxes.empty());
		}
	}
}

TEST_F(MenuHooksTest, CtrlShortcutsCopyAndPasteThroughTheClipboardWithOrWithoutShift)
{
	newFileCallback(this->object, this->bar, this->gui);
	this->object->currentFrame().duration = 12;
	handleKeyPress(key(Keyboard::C, true, true), this->object, this->gui);
	EXPECT_EQ(Os::getClipboard(), this->object->currentFrame().toJson().dump());

	handleKeyPress(key(Keyboard::F, true, true), this->object, this->gui);
	ASSERT_EQ(this->object->_moves[0][0].size(), 2u);
	// Changed after the copy, so that only the paste can bring 12 back.
	this->object->currentFrame().duration = 1;
	handleKeyPress(key(Keyboard::V, true, true), this->object, this->gui);
	EXPECT_EQ(this->object->currentFrame().duration, 12u);

	handleKeyPress(key(Keyboard::C), this->object, this->gui);
	handleKeyPress(key(Keyboard::H, true), this->object, this->gui);
	handleKeyPress(key(Keyboard::H, true, true), this->object, this->gui);
	// Ctrl + H adds to the hurt boxes and Ctrl + Shift + H to the hit boxes, hence one of each.
	EXPECT_EQ(this->object->currentFrame().hurtBoxes.size(), 1u);
	EXPECT_EQ(this->object->currentFrame().hitBoxes.size(), 1u);
	handleKeyPress(key(Keyboard::B, true), this->object, this->gui);
	EXPECT_EQ(this->object->_moves[0].size(), 2u);
}

TEST_F(MenuHooksTest, MenusStartDisabledAndTheirItemsRunTheCommands)
{
	for (auto menu : {"New", "Remove", "Misc"})
		EXPECT_FALSE(this->bar->getMenuEnabled(menu)) << menu;
	EXPECT_TRUE(this->bar->getMenuEnabled("File"));

	// Emits the bar's signal with the item text and its full path, so no mouse position or opened
	// menu is involved. The text includes the shortcut hint.
	auto click = [this](const char *menu, const char *item) {
		this->bar->onMenuItemClick.emit(this->bar.get(), tgui::MenuItemPath{item, {menu, item}});
	};

	click("File", "New framedata (Ctrl + N)");
	ASSERT_NE(this->object, nullptr);
	click("New", "Hurt box (Ctrl + H)");
	click("New", "Hit box (Ctrl + Shift + H)");
	click("New", "End frame (Ctrl + Shift + F)");
	EXPECT_EQ(this->object->_moves[0][0].size(), 2u);
	// The end frame is a copy that already holds one box of each kind. Counts that stay at 1 show
	// that the lists are replaced, not added to.
	click("Misc", "Copy boxes from last frame");
	EXPECT_EQ(this->object->currentFrame().hurtBoxes.size(), 1u);
	EXPECT_EQ(this->object->currentFrame().hitBoxes.size(), 1u);
	click("Remove", "Frame (Ctrl + Shift + Del)");
	EXPECT_EQ(this->object->_moves[0][0].size(), 1u);
	click("File", "Quit (Ctrl + Q)");
	EXPECT_TRUE(quitRequest);

	auto path = this->dir.file("menu.json");

	// Queued before the click, as the answer to the dialog that Save opens for a file without a
	// path.
	this->answers.push_back(path);
	click("File", "Save (Ctrl + S)");
	EXPECT_EQ(loadedPath, path);
	EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(MenuHooksTest, ResizeHandlesChooseTheirEdges)
{
	struct Case {
		bool up, down, left, right;
	};
	// The order is fixed by index: top left, top, top right, left, right, bottom left, bottom,
	// bottom right. A corner sets two edges, a side only one.
	const Case cases[8] = {
		{true, false, true, false}, {true, false, false, false}, {true, false, false, true}, {false, false, true, false},
		{false, false, false, true}, {false, true, true, false}, {false, true, false, false}, {false, true, false, true},
	};

	for (unsigned i = 0; i < 8; i++) {
		auto &handle = resizeButtons[i];

		ASSERT_NE(handle, nullptr);
		EXPECT_FALSE(handle->isVisible());
		EXPECT_EQ(handle->getSize(), sf::Vector2f(8, 8));
		// Cleared for each handle, since flags set by the previous one would otherwise mix with
		// its edges.
		canDrag = dragUp = dragDown = dragLeft = dragRight = false;
		handle->onMousePress.emit(handle.get(), sf::Vector2f{});
		EXPECT_TRUE(canDrag) << i;
		EXPECT_EQ(dragUp, cases[i].up) << i;
		EXPECT_EQ(dragDown, cases[i].down) << i;
		EXPECT_EQ(dragLeft, cases[i].left) << i;
		EXPECT_EQ(dragRight, cases[i].right) << i;
	}
}

TEST_F(MenuHooksTest, TheFocusRuleKeepsTypedKeysInPanelFields)
{
	struct Case {
		sf::Event::KeyEvent event;
		bool allowedInField;
	};
	// In a text field, plain letters, Delete with or without Shift, and Ctrl + C or V belong to
	// the text. Ctrl + S, Ctrl + Q and Ctrl + Delete still reach the editor.
	const Case cases[] = {
		{key(Keyboard::Q), false}, {key(Keyboard::C), false}, {key(Keyboard::V), false}, {key(Keyboard::Delete), false},
		{key(Keyboard::Delete, false, true), false}, {key(Keyboard::C, true), false}, {key(Keyboard::V, true, true), false},
		{key(Keyboard::S, true), true}, {key(Keyboard::Q, true), true}, {key(Keyboard::Delete, true), true},
	};
	std::vector<tgui::EditBox::Ptr> fields = {this->widget<tgui::EditBox>("Action"), this->widget<tgui::EditBox>("Duration"), this->widget<tgui::EditBox>("Sprite")};

	for (auto &test : cases)
		EXPECT_TRUE(shortcutAllowed(test.event, this->gui)) << "nothing focused, key " << test.event.code;
	for (auto &field : fields) {
		field->setFocused(true);
		ASSERT_TRUE(panelFieldFocused(this->gui)) << field->getWidgetName();
		for (auto &test : cases)
			EXPECT_EQ(shortcutAllowed(test.event, this->gui), test.allowedInField) << field->getWidgetName() << " key " << test.event.code;
		// Focus is given back before the next field, and the check after the loop relies on
		// nothing being focused.
		field->setFocused(false);
	}
	EXPECT_FALSE(panelFieldFocused(this->gui));

	// An edit box outside the panel leaves the shortcuts alone.
	auto outside = tgui::EditBox::create();

	this->gui.add(outside);
	outside->setFocused(true);
	EXPECT_TRUE(shortcutAllowed(key(Keyboard::Q), this->gui));
}
