/*
 * Checks that placeAnimPanelHooks ties the animation panel's widgets to the edited object, to the
 * shared playback state and to each other. One test wires a form with an object, fires the signals
 * one after another and reads back what changed. Another wires an empty pointer and clicks through
 * the GUI to show that nothing runs, and the last takes a widget away and expects the wiring to
 * fail as a whole. Hooks go in before refreshRightPanel is called, and the playback variables are
 * reset before each test because they live outside the fixture.
 */
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "FrameDataEditor/EditorState.hpp"
#include "FrameDataEditor/FlagEditors.hpp"
#include "FrameDataEditor/PanelRefresh.hpp"
#include "FrameDataEditor/PanelWiring.hpp"
#include "FrameDataEditor/EditorFormFixture.hpp"

using namespace Emberlattice;

namespace
{
	class PanelWiringTest : public EditorFormTest {
	protected:
		void SetUp() override
		{
			EditorFormTest::SetUp();
			// Playing or stepping in one test changes these, and the tests below compare
			// updateTimer and updateAnyway with exact values, so each test has to start from the
			// paused state.
			timer = 0;
			updateTimer = 0;
			updateAnyway = false;
		}

		void wireAndOpen()
		{
			placeAnimPanelHooks(this->gui, this->panel1, this->boxes, this->object);
			refreshRightPanel(this->gui, this->object, true);
		}

		std::string labelText(const std::string &name)
		{
			return this->widget<tgui::Label>(name)->getText().toAnsiString();
		}

		// Replaces the whole text at once, so a handler gets the finished string and never a
		// half-typed one such as "(1,2".
		void type(const std::string &name, const std::string &text)
		{
			this->widget<tgui::EditBox>(name)->setText(text);
		}
	};
}

TEST_F(PanelWiringTest, EverySignalReachesItsHandler)
{
	// Two blocks, of three and two frames, give the Block, Progress and Frame cases an index 1 to
	// move to.
	this->object->_moves[0] = {std::vector<FrameData>(3), std::vector<FrameData>(2)};
	this->wireAndOpen();
	ASSERT_TRUE(this->panel1->isEnabled());

	// act fires the signal, either by emitting it directly or by setting a value and leaving the
	// widget to emit it. reached then looks for an effect that only a connected handler can have.
	struct Case {
		const char *name;
		std::function<void()> act;
		std::function<bool()> reached;
	};
	// The order matters, since the cases share one form and build on each other. Frame goes back
	// to 0 only because Progress left it at 1, and Step has to turn the x1 that Play set into
	// "Paused". Typing "1" into dFlags must also replace bit 29, which VArmor set just before. Two
	// expected values are derived: a speed of 0.5 gives an updateTimer of 1 / 0.5 = 2, and 90
	// degrees of rotation is about 1.57 radians, hence the bound of 1.5.
	std::vector<Case> cases = {
		{"ActionName", [this] { this->widget<tgui::Button>("ActionName")->onClick.emit(nullptr, {}); },
			[this] { return this->gui.getContainer()->getWidgets().back()->getWidgetType() == "ChildWindow"; }},
		{"Boxes", [this] { selectedBox = {BoxRef::HURT, 0}; this->boxes->onClick.emit(nullptr, {}); },
			[] { return selectedBox == BoxRef{}; }},
		{"Action", [this] { this->widget<tgui::EditBox>("Action")->onReturnKeyPress.emit(nullptr, "5"); },
			[this] { return this->object->_action == 5; }},
		{"Block", [this] { this->widget<tgui::SpinButton>("Block")->setValue(1); },
			[this] { return this->labelText("Label1") == "Block 1" && this->object->_actionBlock == 1; }},
		{"Progress", [this] { this->widget<tgui::Slider>("Progress")->setValue(1); },
			[this] { return this->widget<tgui::SpinButton>("Frame")->getValue() == 1 && this->object->_animation == 1; }},
		{"Frame", [this] { this->widget<tgui::SpinButton>("Frame")->setValue(0); },
			[this] { return this->widget<tgui::Slider>("Progress")->getValue() == 0 && this->labelText("Label2") == "Frame 0"; }},
		{"Play", [this] { this->widget<tgui::Button>("Play")->onClick.emit(nullptr, {}); },
			[this] { return this->labelText("SpeedLabel") == "x1.000000"; }},
		{"Step", [this] { this->widget<tgui::Button>("Step")->onClick.emit(nullptr, {}); },
			[this] { return updateAnyway && this->labelText("SpeedLabel") == "Paused"; }},
		{"Speed", [this] { this->widget<tgui::SpinButton>("Speed")->setValue(0.5); },
			[this] { return this->labelText("SpeedLabel") == "x0.500000" && updateTimer == 2; }},
		{"Rotation", [this] { this->widget<tgui::Slider>("Rotation")->setValue(90); },
			[this] { return this->frame().rotation > 1.5f; }},
		{"Collision", [this] { this->widget<tgui::CheckBox>("Collision")->setChecked(true); },
			[this] { return this->frame().collisionBox != nullptr; }},
		{"Grab", [this] { this->widget<tgui::CheckBox>("Grab")->setChecked(true); },
			[this] { return this->frame().oFlag.flags == 1 && this->widget<tgui::EditBox>("oFlags")->getText() == "1"; }},
		{"oFlags", [this] { this->type("oFlags", "2"); },
			[this] { return this->frame().oFlag.flags == 2 && this->widget<tgui::CheckBox>("AUB")->isChecked(); }},
		{"VArmor", [this] { this->widget<tgui::CheckBox>("VArmor")->setChecked(true); },
			[this] { return this->frame().dFlag.flags == 1u << 29; }},
		{"dFlags", [this] { this->type("dFlags", "1"); },
			[this] { return this->frame().dFlag.flags == 1 && this->widget<tgui::CheckBox>("Invulnerable")->isChecked(); }},
	};
	for (auto &test : cases) {
		test.act();
		EXPECT_TRUE(test.reached()) << test.name;
		// The ActionName case leaves a child window as the last widget. It is closed before the
		// next case runs; when the last widget is of another kind, the cast gives null and nothing
		// is closed.
		if (auto window = std::dynamic_pointer_cast<tgui::ChildWindow>(this->gui.getContainer()->getWidgets().back()))
			window->close();
	}

	// Every field editor stores a valid text of its kind into the current frame.
	struct Field {
		const char *name;
		const char *text;
	};
	std::vector<Field> fields = {
		{"Bounds", "(1,2,3,4)"}, {"SFX", "12"}, {"HitSFX", "13"},
	};

	for (auto name : {
		"Priority", "ChipDmg", "Duration", "Damage", "Marker", "ManaGain", "ManaCost", "HPHitStop", "HOHitStop",
		"BPHitStop", "BOHitStop", "SubObj", "PushBack", "PushBlock", "BlockStun", "HitStun", "Untech", "GuardDMG",
		"NLimit", "SpiritLimit", "VoidLimit", "MatterLimit", "MinRate", "Rate"
	})
		fields.push_back({name, "7"});
	for (auto name : {"MoveSpeed", "Offset", "HitSpeed", "CHSpeed", "Size", "Gravity", "Snap"})
		fields.push_back({name, "(3,4)"});
	// 3 fields with texts of their own, 24 plain numbers and 7 pairs make 34. Adding or dropping a
	// name above means changing this count too.
	ASSERT_EQ(fields.size(), 34u);
	for (auto &field : fields) {
		// Comparing the whole frame as JSON lets one check serve all the fields without naming the
		// member behind each. It needs a text that differs from the value already stored, or the
		// frame stays equal and the check fails.
		auto before = this->frame().toJson();

		this->type(field.name, field.text);
		EXPECT_NE(this->frame().toJson(), before) << field.name;
	}
}

TEST_F(PanelWiringTest, NothingRunsWithoutAFile)
{
	std::unique_ptr<EditableObject> none;

	placeAnimPanelHooks(this->gui, this->panel1, this->boxes, none);
	refreshRightPanel(this->gui, none, true);
	EXPECT_FALSE(this->panel1->isEnabled());

	auto play = this->widget<tgui::Button>("Play");
	// The click aims at the centre of the button in window coordinates and passes through the GUI,
	// so the disabled panel can stop it. Emitting onClick directly, as the first test does, would
	// bypass that.
	auto at = play->getAbsolutePosition() + play->getSize() / 2.f;

	GuiEvents::click(this->gui, static_cast<int>(at.x), static_cast<int>(at.y));
	EXPECT_EQ(this->labelText("SpeedLabel"), "Paused");
	EXPECT_EQ(updateTimer, 0.f);
	EXPECT_EQ(this->widget<tgui::SpinButton>("Speed")->getValue(), 0.f);
}

TEST_F(PanelWiringTest, AMissingWidgetStopsTheWiringByName)
{
	auto frame = this->widget<tgui::SpinButton>("Frame");

	// The local pointer keeps the widget alive, but a lookup by name no longer finds it.
	frame->getParent()->remove(frame);
	try {
		placeAnimPanelHooks(this->gui, this->panel1, this->boxes, this->object);
		FAIL() << "no error";
	} catch (const std::runtime_error &e) {
		// The message has to quote the widget's name, so that a broken form file can be traced to
		// the widget it lacks.
		EXPECT_NE(std::string(e.what()).find("\"Frame\""), std::string::npos) << e.what();
	}
	// Nothing was connected.
	this->widget<tgui::EditBox>("Action")->onReturnKeyPress.emit(nullptr, "5");
	// On a wired form the same key press sets _action to 5, so a 0 here shows that the hooks for
	// the widgets still present were not placed either.
	EXPECT_EQ(this->object->_action, 0u);
	EXPECT_EQ(this->object->_moves.size(), 1u);

	// Another kind under the name is refused the same way.
	this->panel1->add(tgui::Label::create(), "Frame");
	EXPECT_THROW(placeAnimPanelHooks(this->gui, this->panel1, this->boxes, this->object), std::runtime_error);
}
