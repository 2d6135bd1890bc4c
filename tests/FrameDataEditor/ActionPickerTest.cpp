/*
 * Opens the action picker on the editor form and checks its rows, colours, scroll position and the
 * effect of a choice. The fixture finds the picker's window among the GUI's widgets and turns its
 * panel into a list of rows that the tests compare with the action names and the object's moves.
 * Tests change the object before opening, and close one window before opening the next, because
 * the lookup returns the first child window it finds.
 */
#include <string>
#include <vector>
#include "LibCore/GuiHelpers/Theme.hpp"
#include "LibCore/Objects/CharacterActions.hpp"
#include "FrameDataEditor/ActionPicker.hpp"
#include "FrameDataEditor/Navigation.hpp"
#include "FrameDataEditor/EditorFormFixture.hpp"

using namespace Emberlattice;

namespace
{
	/// The real form with "Action" and "Block" wired to their navigation, so that a chosen row really
	/// selects its action.
	class ActionPickerTest : public EditorFormTest {
	protected:
		tgui::EditBox::Ptr action;

		void SetUp() override
		{
			EditorFormTest::SetUp();
			// A skip in the base SetUp returns only from that function, so it has to be tested
			// here before widgets are looked up.
			if (this->IsSkipped())
				return;
			this->action = this->widget<tgui::EditBox>("Action");

			auto block = this->widget<tgui::SpinButton>("Block");

			// The object is passed by reference, so the handler works on the fixture's own pointer
			// and not on a copy.
			this->action->connect("ReturnKeyPressed", onActionEntered, std::ref(this->object), block);
			// The frame handlers are not needed: the block handler only sets ranges and values.
		}

		void TearDown() override
		{
			// The edit box is null when SetUp was skipped.
			if (this->action)
				this->action->disconnectAll();
			EditorFormTest::TearDown();
		}

		// Null means that no picker is open, which the tests also use to check that it has closed.
		tgui::ChildWindow::Ptr window()
		{
			for (auto &widget : this->gui.getContainer()->getWidgets())
				if (auto found = std::dynamic_pointer_cast<tgui::ChildWindow>(widget))
					return found;
			return nullptr;
		}

		tgui::ScrollablePanel::Ptr open()
		{
			openActionPicker(this->gui, this->object, this->action);

			auto opened = this->window();

			// The ASSERT macros need a function returning void, so this one reports the failure
			// and returns null for the caller to handle.
			EXPECT_NE(opened, nullptr);
			if (!opened)
				return nullptr;
			EXPECT_EQ(opened->getTitle().toAnsiString(), "Default character moves");
			EXPECT_EQ(opened->getSize().x, 500.f);
			EXPECT_EQ(opened->getSize().y, 984.f - 100);
			return opened->getWidgets().empty() ? nullptr : std::dynamic_pointer_cast<tgui::ScrollablePanel>(opened->getWidgets()[0]);
		}

		struct Row {
			std::string id;
			std::string name;
			tgui::Color text;
			tgui::Color hover;
			float y;
			tgui::Button::Ptr button;
		};

		static std::vector<Row> rows(const tgui::ScrollablePanel::Ptr &pane)
		{
			std::vector<Row> result;
			auto &widgets = pane->getWidgets();

			// Widgets come as label and button pairs with a spacer at the end. With 501 widgets
			// the last pair starts at 498, and the spacer at 500 is left out.
			for (size_t i = 0; i + 1 < widgets.size(); i += 2) {
				auto label = std::dynamic_pointer_cast<tgui::Label>(widgets[i]);
				auto button = std::dynamic_pointer_cast<tgui::Button>(widgets[i + 1]);

				// Stopping at the first pair of other types makes a changed layout show up as a
				// list that is too short.
				if (!label || !button)
					break;

				auto renderer = button->getRenderer();

				result.push_back({label->getText().toAnsiString(), button->getText().toAnsiString(), renderer->getTextColor(), renderer->getTextColorHover(), button->getPosition().y, button});
			}
			return result;
		}

		// Reads the colour from a button given the program's own renderer, so the tests don't fix
		// the theme's value.
		static tgui::Color themeText()
		{
			auto button = tgui::Button::create();

			Utils::setRenderer(button);
			return button->getRenderer()->getTextColor();
		}
	};
}

TEST_F(ActionPickerTest, AFileOfActionZeroListsTheVocabulary)
{
	auto pane = this->open();

	ASSERT_NE(pane, nullptr);

	auto list = rows(pane);

	ASSERT_EQ(list.size(), 250u);
	ASSERT_EQ(actionNames.size(), 250u);
	// The spacer closes the list.
	EXPECT_EQ(pane->getWidgets().size(), 501u);
	EXPECT_EQ(pane->getWidgets().back()->getPosition().y, 10.f + 25 * 250);

	auto name = actionNames.begin();

	for (size_t i = 0; i < list.size(); i++, name++) {
		EXPECT_EQ(list[i].id, std::to_string(name->first));
		EXPECT_EQ(list[i].name, name->second);
		EXPECT_EQ(list[i].y, 10.f + 25 * static_cast<float>(i));
		// Action 0 is the current one and the only one in the file, so it is green and the names
		// without a move are red.
		EXPECT_EQ(list[i].text, i == 0 ? tgui::Color::Green : tgui::Color::Red) << list[i].id;
	}
	EXPECT_EQ(list[0].hover, tgui::Color(64, 255, 64));
	EXPECT_EQ(list[1].hover, tgui::Color(255, 64, 64));
	EXPECT_EQ(pane->getVerticalScrollbarValue(), 0u);
}

TEST_F(ActionPickerTest, FileIdsTakeTheirPlaceAndColour)
{
	// The sixth known action already has a row and only changes colour, while 1000 has no name and
	// adds one: 250 + 1 = 251.
	auto named = std::next(actionNames.begin(), 5)->first;
	unsigned unnamed = 1000;

	ASSERT_FALSE(actionNames.contains(static_cast<CharacterActions>(unnamed)));
	this->object->_moves[named] = this->object->_moves[0];
	this->object->_moves[unnamed] = this->object->_moves[0];

	auto ids = pickerActionIds(this->object->_moves);

	ASSERT_EQ(ids.size(), 251u);
	EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));

	auto at = static_cast<size_t>(std::find(ids.begin(), ids.end(), unnamed) - ids.begin());
	auto list = rows(this->open());

	ASSERT_EQ(list.size(), 251u);
	EXPECT_EQ(list[at].name, "Unnamed move #1000");
	EXPECT_EQ(list[at].text, tgui::Color(255, 128, 0));
	EXPECT_EQ(list[at].hover, tgui::Color(255, 160, 64));
	// A named action that is in the file but not current keeps the theme's colour.
	EXPECT_EQ(list[5].text, themeText());
	EXPECT_EQ(list[5].name, actionNames.at(named));
	this->window()->close();

	// Being current takes precedence over the orange of an unnamed move.
	this->object->_action = unnamed;
	list = rows(this->open());
	EXPECT_EQ(list[at].text, tgui::Color::Green);
}

TEST_F(ActionPickerTest, OpensScrolledToALateCurrentRow)
{
	auto ids = pickerActionIds(this->object->_moves);

	// Rows are 25 high: row 31 scrolls to 31 * 25 - 500 = 275 and row 40 to 500. Row 30 is the
	// last that leaves the list at the top, where the same sum would give 250.
	for (auto [row, scroll] : {std::pair{31u, 275u}, std::pair{30u, 0u}, std::pair{40u, 500u}}) {
		this->object->_moves[ids[row]] = this->object->_moves[0];
		this->object->_action = ids[row];

		auto pane = this->open();

		ASSERT_NE(pane, nullptr);
		EXPECT_EQ(pane->getVerticalScrollbarValue(), scroll) << row;
		this->window()->close();
	}
}

TEST_F(ActionPickerTest, ChoosingARowSelectsItsActionAndClosingChangesNothing)
{
	auto list = rows(this->open());

	ASSERT_EQ(list.size(), 250u);
	this->window()->close();
	EXPECT_EQ(this->window(), nullptr);
	EXPECT_EQ(this->object->_moves.size(), 1u);
	EXPECT_EQ(this->object->_action, 0u);

	// The picker is opened again because the earlier rows belong to the closed window.
	list = rows(this->open());

	unsigned chosen = std::stoul(list[7].id);

	// Emitting the signal runs the click handler without a mouse event; the picker then has to
	// close by itself.
	list[7].button->onClick.emit(list[7].button.get(), {});
	EXPECT_EQ(this->window(), nullptr);
	EXPECT_EQ(this->object->_action, chosen);
	// The chosen action was not in the file, so selecting it must have created it with one entry.
	ASSERT_EQ(this->object->_moves.count(chosen), 1u);
	EXPECT_EQ(this->object->_moves[chosen].size(), 1u);
	EXPECT_EQ(this->action->getText().toAnsiString(), std::to_string(chosen));

	list = rows(this->open());
	EXPECT_EQ(list[7].text, tgui::Color::Green);
	// Action 0 is still in the file but no longer current, so it goes from green to the theme's
	// colour.
	EXPECT_EQ(list[0].text, themeText());
}
