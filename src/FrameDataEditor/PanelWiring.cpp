/*
 * Connects the panel's widgets to the functions that navigate and edit the open file. Tables pair
 * an edit box's name with its editor, so one loop serves many fields, while navigation, flags and
 * check boxes are connected one by one or by bit number. Handlers refer to the caller's
 * unique_ptr, not to the object in it, so they keep working when another file replaces the object.
 * Links between widgets are strong in one direction and weak in the other, so that no ring of
 * shared pointers keeps them alive.
 */
#include <functional>
#include <string>
#include <vector>
#include "Gui/Widgets/Button.hpp"
#include "Gui/Widgets/CheckBox.hpp"
#include "Gui/Widgets/EditBox.hpp"
#include "Gui/Widgets/Label.hpp"
#include "Gui/Widgets/Slider.hpp"
#include "Gui/Widgets/SpinButton.hpp"
#include "FrameDataEditor/ActionPicker.hpp"
#include "FrameDataEditor/BoxCommands.hpp"
#include "FrameDataEditor/BoxView.hpp"
#include "FrameDataEditor/FieldEditors.hpp"
#include "FrameDataEditor/FlagEditors.hpp"
#include "FrameDataEditor/FormLookup.hpp"
#include "FrameDataEditor/Navigation.hpp"
#include "FrameDataEditor/PanelWiring.hpp"

namespace Emberlattice
{
	namespace
	{
		using Object = std::unique_ptr<EditableObject>;
		using TextEditor = void (*)(Object &, const std::string &);
		using BoxEditor = void (*)(Object &, const std::shared_ptr<tgui::Panel> &, const std::string &);

		// An edit box whose editor needs only the object and the new text. The name points to a
		// string literal, so it needs no owner.
		struct TextField {
			const char *name;
			TextEditor editor;
		};

		// As TextField, for editors that also take the box panel because their value affects the
		// box view.
		struct BoxField {
			const char *name;
			BoxEditor editor;
		};

		// The order of names matters: a check box's position in the result is the bit number its
		// handler passes on, so the first name is bit 0. A missing check box throws here.
		FlagEditors::CheckBoxes lookUpFlags(const tgui::Container &panel, const auto &names)
		{
			FlagEditors::CheckBoxes boxes;

			for (auto name : names)
				boxes.push_back(formWidget<tgui::CheckBox>(panel, name));
			return boxes;
		}
	}

	// Run this once for a form: connect adds a handler beside the existing ones, so a second call
	// would make each edit run twice. The handlers keep references to gui and object after the
	// return, so both must outlive the widgets' signals.
	void placeAnimPanelHooks(tgui::Gui &gui, const std::shared_ptr<tgui::Panel> &panel, const std::shared_ptr<tgui::Panel> &boxes, std::unique_ptr<EditableObject> &object)
	{
		// The panel owns its child widgets, so a child's handler holding the panel strongly would
		// form a cycle and neither would be freed.
		std::weak_ptr<tgui::Panel> weakPanel = panel;
		auto animPanel = formWidget<tgui::Panel>(*panel, "AnimPanel");
		auto action = formWidget<tgui::EditBox>(*panel, "Action");
		auto actionName = formWidget<tgui::Button>(*panel, "ActionName");
		auto block = formWidget<tgui::SpinButton>(*panel, "Block");
		auto label1 = formWidget<tgui::Label>(*panel, "Label1");
		auto label2 = formWidget<tgui::Label>(*panel, "Label2");
		auto progress = formWidget<tgui::Slider>(*panel, "Progress");
		auto frame = formWidget<tgui::SpinButton>(*panel, "Frame");
		auto play = formWidget<tgui::Button>(*panel, "Play");
		auto step = formWidget<tgui::Button>(*panel, "Step");
		auto speed = formWidget<tgui::SpinButton>(*panel, "Speed");
		auto speedLabel = formWidget<tgui::Label>(*panel, "SpeedLabel");
		const std::vector<BoxField> boxFields = {
			{"MoveSpeed", FieldEditors::moveSpeed}, {"Offset", FieldEditors::offset}, {"HitSpeed", FieldEditors::hitSpeed},
			{"CHSpeed", FieldEditors::counterHitSpeed}, {"Size", FieldEditors::size},
		};
		// In handler order: the box-rebuilding editors and "Rotation" sit between these two lists.
		const std::vector<TextField> textFieldsBefore = {
			{"Priority", FieldEditors::priority}, {"ChipDmg", FieldEditors::chipDamage}, {"Sprite", FieldEditors::sprite},
			{"HitSFX", FieldEditors::hitSfx}, {"SFX", FieldEditors::sfx},
		};
		const std::vector<TextField> textFieldsAfter = {
			{"Gravity", FieldEditors::gravity}, {"Snap", FieldEditors::snap}, {"Bounds", FieldEditors::bounds},
		};
		// Connected after "Rotation", whereas the list above goes between the box fields and
		// "Rotation".
		const std::vector<TextField> textFieldsLast = {
			{"Duration", FieldEditors::duration}, {"Damage", FieldEditors::damage}, {"Marker", FieldEditors::marker},
			{"ManaGain", FieldEditors::manaGain}, {"ManaCost", FieldEditors::manaCost},
			{"HPHitStop", FieldEditors::hitPlayerHitStop}, {"HOHitStop", FieldEditors::hitOpponentHitStop},
			{"BPHitStop", FieldEditors::blockPlayerHitStop}, {"BOHitStop", FieldEditors::blockOpponentHitStop},
			{"SubObj", FieldEditors::subObject}, {"PushBack", FieldEditors::pushBack}, {"PushBlock", FieldEditors::pushBlock},
			{"BlockStun", FieldEditors::blockStun}, {"HitStun", FieldEditors::hitStun}, {"Untech", FieldEditors::untech},
			{"GuardDMG", FieldEditors::guardDamage}, {"NLimit", FieldEditors::neutralLimit},
			{"SpiritLimit", FieldEditors::spiritLimit}, {"VoidLimit", FieldEditors::voidLimit},
			{"MatterLimit", FieldEditors::matterLimit}, {"MinRate", FieldEditors::minRate}, {"Rate", FieldEditors::rate},
		};
		// Every lookup, in the form's order, comes before the first connection: a broken form fails
		// with nothing wired. The edit boxes are found again by name when they are connected.
		for (auto name : {"Sprite", "SFX", "HitSFX", "Offset", "Bounds", "Size"})
			formWidget<tgui::EditBox>(*panel, name);

		auto rotation = formWidget<tgui::Slider>(*panel, "Rotation");
		auto collision = formWidget<tgui::CheckBox>(*panel, "Collision");

		// The results are dropped: the loop is there for the exception on a missing name. A field
		// added to a table above belongs here too, or its absence shows only once some handlers
		// are connected.
		for (auto name : {
			"Duration", "Marker", "SubObj", "PushBack", "PushBlock", "BlockStun", "HitStun", "Untech", "GuardDMG",
			"SpiritLimit", "VoidLimit", "MatterLimit", "MinRate", "Rate", "Damage", "ManaGain", "ManaCost",
			"BPHitStop", "BOHitStop", "HPHitStop", "HOHitStop", "HitSpeed", "NLimit", "Gravity", "Snap",
			"MoveSpeed", "CHSpeed"
		})
			formWidget<tgui::EditBox>(*panel, name);

		auto oFlags = formWidget<tgui::EditBox>(*panel, "oFlags");
		auto dFlags = formWidget<tgui::EditBox>(*panel, "dFlags");

		formWidget<tgui::EditBox>(*panel, "Priority");
		formWidget<tgui::EditBox>(*panel, "ChipDmg");

		auto offense = lookUpFlags(*panel, FlagEditors::offenseBoxNames);
		auto defense = lookUpFlags(*panel, FlagEditors::defenseBoxNames);
		// Captures panel by reference, which is fine only because no handler keeps this lambda; it
		// is used up within this function.
		auto editBox = [&panel](const char *name) {
			return formWidget<tgui::EditBox>(*panel, name);
		};
		// Each of these three is needed by a handler of a widget that its own handlers hold
		// strongly: "Progress" holds "Frame", and each flag text holds its check boxes. A strong
		// pointer back would close a cycle.
		std::weak_ptr<tgui::Slider> weakProgress = progress;
		std::weak_ptr<tgui::EditBox> weakOFlags = oFlags;
		std::weak_ptr<tgui::EditBox> weakDFlags = dFlags;
		// The address of the caller's pointer, copied into the lambdas: each event reads the
		// object that is open at that moment.
		auto slot = &object;

		actionName->connect("Clicked", [&gui, slot, action] {
			openActionPicker(gui, *slot, action);
		});
		boxes->connect("Clicked", onBoxesClicked);
		// std::ref is needed because bound arguments are stored with the handler and a unique_ptr
		// cannot be copied. "Action" holds "Block", "Block" holds "Progress" and "Frame", and
		// "Progress" holds "Frame": the strong links run one way only.
		action->connect("ReturnKeyPressed", onActionEntered, std::ref(object), block);
		block->connect("ValueChanged", onBlockChanged, std::ref(object), label1, progress, frame);
		progress->connect("ValueChanged", onProgressChanged, std::ref(object), label2, frame, weakPanel, boxes);
		// A lambda, unlike the line above, because the slider must be locked for each event; a
		// change that arrives after it is gone is ignored.
		frame->connect("ValueChanged", [slot, label2, weakProgress, weakPanel, boxes](float value) {
			if (auto slider = weakProgress.lock())
				onFrameChanged(*slot, label2, slider, weakPanel, boxes, value);
		});
		play->connect("Clicked", onPlay, speed);
		step->connect("Clicked", onStep, speed);
		speed->connect("ValueChanged", onSpeedChanged, speedLabel, animPanel);

		// The signal supplies the new text after the bound arguments, which gives the editor its
		// (object, text) call.
		for (auto &field : textFieldsBefore)
			editBox(field.name)->connect("TextChanged", field.editor, std::ref(object));
		// The box panel is bound second, so the text still arrives last, as BoxEditor expects.
		for (auto &field : boxFields)
			editBox(field.name)->connect("TextChanged", field.editor, std::ref(object), boxes);
		for (auto &field : textFieldsAfter)
			editBox(field.name)->connect("TextChanged", field.editor, std::ref(object));
		rotation->connect("ValueChanged", FieldEditors::rotation, std::ref(object));
		for (auto &field : textFieldsLast)
			editBox(field.name)->connect("TextChanged", field.editor, std::ref(object));

		collision->connect("Checked", onCollisionChecked, std::ref(object), boxes);
		collision->connect("Unchecked", onCollisionUnchecked, std::ref(object), boxes);
		// The bit is captured by value, so each check box keeps its own number: the third one
		// reports 2, whatever the loop counter became.
		for (unsigned bit = 0; bit < offense.size(); bit++)
			offense[bit]->connect("Changed", [bit, weakOFlags, slot](bool checked) {
				if (auto text = weakOFlags.lock())
					FlagEditors::offenseBitChanged(bit, text, *slot, checked);
			});
		// The handler keeps its own copy of the vector, and with it shared ownership of the check
		// boxes. This is the strong direction of the link; the handlers above hold the text box
		// weakly.
		oFlags->connect("TextChanged", FlagEditors::offenseTextChanged, offense, std::ref(object));
		// The same pairing for the defense flags, with bits counted from 0 again and their own
		// text box, so the two flag sets stay independent.
		for (unsigned bit = 0; bit < defense.size(); bit++)
			defense[bit]->connect("Changed", [bit, weakDFlags, slot](bool checked) {
				if (auto text = weakDFlags.lock())
					FlagEditors::defenseBitChanged(bit, text, *slot, checked);
			});
		dFlags->connect("TextChanged", FlagEditors::defenseTextChanged, defense, std::ref(object));
	}
}
