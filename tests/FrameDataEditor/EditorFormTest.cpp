/*
 * Pins down what the loaded form must contain: the widgets with their kinds, parents, captions and
 * ranges, and the menus with their items. The expected widget list is built once and shared by two
 * tests; part of it comes from the FlagEditors name tables, so a name added there must also be
 * added to the form. Nothing is wired up here, so the values checked are those the form file
 * itself gives.
 */
#include <functional>
#include <string>
#include <vector>
#include "LibCore/Resources/Assets/DefensiveFlags.hpp"
#include "LibCore/Resources/Assets/OffensiveFlags.hpp"
#include "FrameDataEditor/FlagEditors.hpp"
#include "FrameDataEditor/EditorFormFixture.hpp"

using namespace Emberlattice;

namespace
{
	struct Named {
		std::string name;
		std::string type;
	};

	/// The panel's widgets in the order the wiring looks them up, with their kinds.
	std::vector<Named> panelWidgets()
	{
		std::vector<Named> widgets = {
			{"AnimPanel", "Panel"}, {"Action", "EditBox"}, {"ActionName", "Button"}, {"Block", "SpinButton"},
			{"Label1", "Label"}, {"Label2", "Label"}, {"Progress", "Slider"}, {"Frame", "SpinButton"},
			{"Play", "Button"}, {"Step", "Button"}, {"Speed", "SpinButton"}, {"SpeedLabel", "Label"},
		};

		for (auto name : {"Sprite", "SFX", "HitSFX", "Offset", "Bounds", "Size"})
			widgets.push_back({name, "EditBox"});
		widgets.push_back({"Rotation", "Slider"});
		widgets.push_back({"Collision", "CheckBox"});
		for (auto name : {
			"Duration", "Marker", "SubObj", "PushBack", "PushBlock", "BlockStun", "HitStun", "Untech", "GuardDMG",
			"SpiritLimit", "VoidLimit", "MatterLimit", "MinRate", "Rate", "Damage", "ManaGain", "ManaCost",
			"BPHitStop", "BOHitStop", "HPHitStop", "HOHitStop", "HitSpeed", "NLimit", "Gravity", "Snap",
			"MoveSpeed", "CHSpeed", "oFlags", "dFlags", "Priority", "ChipDmg"
		})
			widgets.push_back({name, "EditBox"});
		for (auto name : FlagEditors::offenseBoxNames)
			widgets.push_back({name, "CheckBox"});
		for (auto name : FlagEditors::defenseBoxNames)
			widgets.push_back({name, "CheckBox"});
		return widgets;
	}

	// Adds to count at every depth below the container, so the caller must start it at 0. A lookup
	// by name returns a single widget and would hide a duplicate; this walk finds it.
	void countNames(const tgui::Container &container, const std::string &name, int &count)
	{
		for (auto &child : container.getWidgets()) {
			count += child->getWidgetName() == name;
			// Null for a widget that holds no others, which ends the descent there.
			if (auto inner = std::dynamic_pointer_cast<tgui::Container>(child))
				countNames(*inner, name, count);
		}
	}
}

TEST_F(EditorFormTest, EveryPanelWidgetIsFoundOnceWithItsKind)
{
	auto widgets = panelWidgets();

	// 51 names are written out in panelWidgets, so the two flag tables must supply the other 65.
	ASSERT_EQ(widgets.size(), 116u);
	for (auto &w : widgets) {
		auto found = this->panel1->get(w.name);
		int count = 0;

		// Fatal, since the next line dereferences the widget.
		ASSERT_NE(found, nullptr) << w.name;
		EXPECT_EQ(found->getWidgetType(), w.type) << w.name;
		countNames(*this->panel1, w.name, count);
		EXPECT_EQ(count, 1) << w.name;
	}
}

TEST_F(EditorFormTest, PanelStartsDisabledAndFieldsLieInTheAnimationPanel)
{
	auto anim = this->widget<tgui::Panel>("AnimPanel");

	EXPECT_FALSE(this->panel1->isEnabled());
	ASSERT_NE(anim, nullptr);
	for (auto &w : panelWidgets())
		if (w.type == "EditBox") {
			// Compares two truth values, so it checks both directions: Action must lie outside the
			// animation panel and every other edit box directly in it.
			EXPECT_EQ(this->panel1->get(w.name)->getParent() == anim.get(), w.name != "Action") << w.name;
		}
	// The box view covers the window, as the preview's view does, under the panel and the menu bar.
	auto &top = this->gui.getWidgets();

	EXPECT_EQ(this->boxes->getPosition(), sf::Vector2f(0, 0));
	EXPECT_EQ(this->boxes->getSize(), sf::Vector2f(1280, 984));

	// The order matters as well as the count: TGUI draws the list from first to last, so a later
	// widget covers an earlier one.
	ASSERT_EQ(top.size(), 3u);
	EXPECT_EQ(top[0], this->boxes);
	EXPECT_EQ(top[1], this->panel1);
	EXPECT_EQ(top[2]->getWidgetName(), "main_bar");
}

TEST_F(EditorFormTest, FlagCheckBoxesAreCaptionedWithTheirBits)
{
	// Name i and caption i describe the same bit. Reordering one table without the other would
	// make a box show a different flag from the one it stands for.
	for (size_t i = 0; i < FlagEditors::offenseBoxNames.size(); i++)
		if (auto box = this->widget<tgui::CheckBox>(FlagEditors::offenseBoxNames[i])) {
			EXPECT_EQ(box->getText().toAnsiString(), oFlags[i]) << FlagEditors::offenseBoxNames[i];
		}
	for (size_t i = 0; i < FlagEditors::defenseBoxNames.size(); i++)
		if (auto box = this->widget<tgui::CheckBox>(FlagEditors::defenseBoxNames[i])) {
			EXPECT_EQ(box->getText().toAnsiString(), dFlags[i]) << FlagEditors::defenseBoxNames[i];
		}
}

TEST_F(EditorFormTest, RangesOfTheValueWidgets)
{
	struct Range { std::string name; float minimum, maximum, step, value; };
	// Block, Frame and Progress have the empty range 0 to 0, as no file is open to give them a
	// length.
	std::vector<Range> ranges = {
		{"Speed", 0, 10, 0.25f, 0},
		{"Rotation", -180, 180, 1, 0},
		{"Block", 0, 0, 1, 0},
		{"Frame", 0, 0, 1, 0},
		{"Progress", 0, 0, 1, 0},
	};
	// Generic because Slider and SpinButton offer the same getters without a common type that has
	// them. A failed ASSERT leaves the lambda, not the test, so the remaining ranges are still
	// checked.
	auto check = [](const auto &widget, const Range &r) {
		ASSERT_NE(widget, nullptr) << r.name;
		EXPECT_EQ(widget->getMinimum(), r.minimum) << r.name;
		EXPECT_EQ(widget->getMaximum(), r.maximum) << r.name;
		EXPECT_EQ(widget->getStep(), r.step) << r.name;
		EXPECT_EQ(widget->getValue(), r.value) << r.name;
	};

	for (auto &r : ranges) {
		// The typed lookup gives null for a SpinButton, which sends the name to the second lookup.
		// A name that is neither kind arrives in check as null and fails there.
		if (auto slider = this->panel1->get<tgui::Slider>(r.name))
			check(slider, r);
		else
			check(this->panel1->get<tgui::SpinButton>(r.name), r);
	}
}

TEST_F(EditorFormTest, MenuBarHoldsTheCommandsItems)
{
	auto bar = this->gui.get<tgui::MenuBar>("main_bar");
	using Items = std::vector<std::string>;
	std::vector<std::pair<std::string, Items>> menus = {
		{"File", {"New framedata (Ctrl + N)", "Load framedata (Ctrl + O)", "Save (Ctrl + S)", "Save as (Ctrl + Shift + S)", "Quit (Ctrl + Q)"}},
		{"New", {"Frame (Ctrl + F)", "End frame (Ctrl + Shift + F)", "Animation block (Ctrl + B)", "Hurt box (Ctrl + H)", "Hit box (Ctrl + Shift + H)"}},
		{"Remove", {"Frame (Ctrl + Shift + Del)", "Animation block (Shift + Del)", "Action (Ctrl + Del)", "Selected box (Del)"}},
		{"Misc", {"Copy boxes from last frame", "Copy boxes from next frame", "Flatten all collision boxes", "Flatten this move collision boxes", "Reload textures"}},
	};
	Items names;

	ASSERT_NE(bar, nullptr);
	for (auto &name : bar->getMenuNames())
		names.push_back(name.toAnsiString());
	// Fatal, because the loop uses one index for both lists.
	ASSERT_EQ(names.size(), menus.size());
	for (size_t i = 0; i < menus.size(); i++) {
		Items items;

		EXPECT_EQ(names[i], menus[i].first);
		// Items are fetched by the expected menu name and compared in order, so a moved item fails
		// like a missing one.
		for (auto &item : bar->getMenuItems(menus[i].first))
			items.push_back(item.toAnsiString());
		EXPECT_EQ(items, menus[i].second) << menus[i].first;
	}
}
