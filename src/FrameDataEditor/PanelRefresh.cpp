/*
 * Shows the current frame in the panel's widgets. The soft refresh finds the frame through the
 * object's three indices, raises the flag c points to, writes the widgets and rebuilds the box
 * view. The hard refresh makes sure action 0 can be shown, navigates by emitting the signals a
 * user would cause, and ends in the soft one. Writing a widget can emit its change signal, so the
 * flag is what tells the field handlers a refresh from an edit.
 */
#include <cstdio>
#include "LibCore/Objects/CharacterActions.hpp"
#include "LibCore/Resources/Game.hpp"
#include "Gui/Widgets/Button.hpp"
#include "Gui/Widgets/CheckBox.hpp"
#include "Gui/Widgets/EditBox.hpp"
#include "Gui/Widgets/Slider.hpp"
#include "Gui/Widgets/SpinButton.hpp"
#include "FrameDataEditor/BoxView.hpp"
#include "FrameDataEditor/EditorState.hpp"
#include "FrameDataEditor/FormLookup.hpp"
#include "FrameDataEditor/Navigation.hpp"
#include "FrameDataEditor/PanelRefresh.hpp"

namespace Emberlattice
{
	namespace
	{
		template<typename T>
		std::string pair(T x, T y)
		{
			return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
		}

		std::string floatPair(const std::optional<Vector2f> &value)
		{
			// An absent value becomes an empty text, which keeps it distinct from a stored
			// "(0.00,0.00)".
			return value ? "(" + floatToString(value->x) + "," + floatToString(value->y) + ")" : "";
		}

		void debug(const std::string &message)
		{
			// A refresh also works while no game exists; the message is then dropped.
			if (game)
				game->logger.debug(message);
		}

		// The guard is put back even when a write throws, so the field handlers never stay mute.
		struct GuardScope {
			GuardScope() { *c = true; }
			~GuardScope() { *c = false; }
			// Not copyable, since the destructor of a copy would lower the flag while the refresh
			// is still writing.
			GuardScope(const GuardScope &) = delete;
			GuardScope &operator=(const GuardScope &) = delete;
		};
	}

	std::string floatToString(float value)
	{
		// The widest float, 3.4e38, takes 39 digits before the point.
		char buffer[64];

		// Two decimals, so the text can be coarser than the stored value: 0.333 shows as "0.33".
		std::snprintf(buffer, sizeof(buffer), "%.2f", static_cast<double>(value));
		return buffer;
	}

	void refreshFrameDataPanel(const std::shared_ptr<tgui::Panel> &panel, const std::shared_ptr<tgui::Panel> &boxes, std::unique_ptr<EditableObject> &object)
	{
		if (!panel)
			return;

		// These five widgets are looked up before the first write, so a form lacking one throws
		// with the panel unchanged.
		auto frameSpin = formWidget<tgui::SpinButton>(*panel, "Frame");
		auto progress = formWidget<tgui::Slider>(*panel, "Progress");
		auto rotation = formWidget<tgui::Slider>(*panel, "Rotation");
		auto collision = formWidget<tgui::CheckBox>(*panel, "Collision");
		auto actionName = formWidget<tgui::Button>(*panel, "ActionName");
		// Looks the edit box up at each use, so a missing one throws midway, with the fields
		// before it already written.
		auto edit = [&panel](const char *name) {
			return formWidget<tgui::EditBox>(*panel, name);
		};
		// Only the action is checked. The block and frame indices must be in range before the
		// call, as an index past the end is undefined.
		auto &block = object->_moves.at(object->_action)[object->_actionBlock];
		auto &frame = block[object->_animation];
		auto name = actionNames.find(static_cast<CharacterActions>(object->_action));
		// A block of 4 frames gives 3. An empty block would make size() - 1 wrap, so the block
		// must hold a frame.
		auto last = static_cast<float>(block.size() - 1);

		debug("Soft refresh");

		// Raised after the lookups above and before the first write; it lasts to the end of the
		// function, box rebuild included.
		GuardScope guard;

		// An id without an entry in actionNames is shown by its number.
		actionName->setText(name != actionNames.end() ? name->second : "Action #" + std::to_string(object->_action));
		edit("dFlags")->setText(std::to_string(frame.dFlag.flags));
		edit("oFlags")->setText(std::to_string(frame.oFlag.flags));
		// An unset priority shows as an empty text, not as 0.
		edit("Priority")->setText(frame.priority ? std::to_string(*frame.priority) : "");
		edit("ChipDmg")->setText(std::to_string(frame.chipDamage));
		// The range is set before the value because the slider clamps: in a block grown from 3 to
		// 6 frames, index 5 would be cut to the old maximum 2.
		progress->setMinimum(0);
		progress->setMaximum(last);
		frameSpin->setMinimum(0);
		frameSpin->setMaximum(last);
		progress->setValue(static_cast<float>(object->_animation));
		edit("Sprite")->setText(frame.texturePath);
		edit("SFX")->setText(frame.soundPath);
		edit("HitSFX")->setText(frame.hitSoundPath);
		edit("Damage")->setText(std::to_string(frame.damage));
		edit("Duration")->setText(std::to_string(frame.duration));
		edit("Marker")->setText(std::to_string(frame.specialMarker));
		edit("SubObj")->setText(std::to_string(frame.subObjectSpawn));
		edit("PushBack")->setText(std::to_string(frame.pushBack));
		edit("PushBlock")->setText(std::to_string(frame.pushBlock));
		edit("BlockStun")->setText(std::to_string(frame.blockStun));
		edit("HitStun")->setText(std::to_string(frame.hitStun));
		edit("Untech")->setText(std::to_string(frame.untech));
		edit("GuardDMG")->setText(std::to_string(frame.guardDmg));
		edit("HPHitStop")->setText(std::to_string(frame.hitPlayerHitStop));
		edit("HOHitStop")->setText(std::to_string(frame.hitOpponentHitStop));
		edit("BPHitStop")->setText(std::to_string(frame.blockPlayerHitStop));
		edit("BOHitStop")->setText(std::to_string(frame.blockOpponentHitStop));
		edit("SpiritLimit")->setText(std::to_string(frame.spiritLimit));
		edit("VoidLimit")->setText(std::to_string(frame.voidLimit));
		edit("MatterLimit")->setText(std::to_string(frame.matterLimit));
		edit("MinRate")->setText(floatToString(frame.minProrate));
		edit("Rate")->setText(floatToString(frame.prorate));
		edit("ManaGain")->setText(std::to_string(frame.manaGain));
		edit("ManaCost")->setText(std::to_string(frame.manaCost));
		edit("NLimit")->setText(std::to_string(frame.neutralLimit));
		edit("CHSpeed")->setText(pair(frame.counterHitSpeed.x, frame.counterHitSpeed.y));
		edit("HitSpeed")->setText(pair(frame.hitSpeed.x, frame.hitSpeed.y));
		edit("MoveSpeed")->setText(pair(frame.speed.x, frame.speed.y));
		edit("Offset")->setText(pair(frame.offset.x, frame.offset.y));
		edit("Bounds")->setText(
			"(" + std::to_string(frame.textureBounds.pos.x) + "," + std::to_string(frame.textureBounds.pos.y) + "," +
			std::to_string(frame.textureBounds.size.x) + "," + std::to_string(frame.textureBounds.size.y) + ")"
		);
		edit("Size")->setText(pair(frame.size.x, frame.size.y));
		edit("Gravity")->setText(floatPair(frame.gravity));
		edit("Snap")->setText(floatPair(frame.snap));
		// Radians to degrees for the slider: a rotation of about 1.5708 gives 90.
		rotation->setValue(static_cast<float>(static_cast<double>(180.f * frame.rotation) / 3.141592653589793));
		collision->setChecked(frame.collisionBox != nullptr);
		// The selection belongs to what was shown before, so it is dropped before the boxes of
		// this frame are built.
		selectBox(nullptr, {});
		refreshBoxes(boxes, frame, object);
	}

	void refreshRightPanel(tgui::Gui &gui, std::unique_ptr<EditableObject> &object, bool resetAction)
	{
		auto panel = formWidget<tgui::Panel>(*gui.getContainer(), "Panel1");
		auto action = formWidget<tgui::EditBox>(*panel, "Action");
		auto speed = formWidget<tgui::SpinButton>(*panel, "Speed");

		debug("Hard refresh");
		panel->setEnabled(object != nullptr);
		// With no file open there is no frame to read: the fields keep their last texts in the
		// disabled panel.
		if (!object) {
			formWidget<tgui::Panel>(*gui.getContainer(), "Boxes")->removeAllWidgets();
			return;
		}

		// The subscript creates action 0 when the file lacks it, where at would throw. The
		// emplace_back(1) below builds a block through the vector's count constructor, giving one
		// default frame.
		auto &zero = object->_moves[0];

		if (zero.empty())
			zero.emplace_back(1);
		if (resetAction) {
			// Setting the text does not emit "ReturnKeyPressed", so it is emitted by hand, and its
			// handler goes on to block 0 and frame 0. Action 0 must hold a block by now, or
			// selectAction could fill it with a copy of the current action.
			action->setText("0");
			action->onReturnKeyPress.emit(action.get(), "0");
		}
		// A value that is not a number differs from 0 too, so the handler runs once either way.
		chooseValue(*speed, 0);
		// Needed even though the navigation above refreshes too: without resetAction, nothing
		// before this line has to have shown the frame.
		refreshFrameDataPanel(panel, formWidget<tgui::Panel>(*gui.getContainer(), "Boxes"), object);
	}
}
