#ifndef EMBERLATTICE_FLAGEDITORS_HPP
#define EMBERLATTICE_FLAGEDITORS_HPP

#include <array>
#include <memory>
#include <string>
#include <vector>
#include "Gui/Widgets/CheckBox.hpp"
#include "Gui/Widgets/EditBox.hpp"
#include "FrameDataEditor/EditableObject.hpp"

// The flag editors: one check box per named bit of the current frame's offense word (64 bits, 35
// named) and defense word (32 bits, 30 named), and the edit boxes "oFlags" and "dFlags" showing each
// whole word in decimal. A check box rewrites its bit and the number; a typed number rewrites the word
// and re-ticks its check boxes. Under the refresh guard a check box changes nothing and a number only
// re-ticks the boxes from the frame. The object must be open. Main thread only.
namespace Emberlattice::FlagEditors
{
	using Object = std::unique_ptr<EditableObject>;
	using CheckBoxes = std::vector<std::shared_ptr<tgui::CheckBox>>;

	/// The offense check boxes by bit. The widget names are the form's; a few name something other than
	/// their bit (bit 24 "MatterMana" is spiritMana): the bit number decides.
	constexpr std::array<const char *, 35> offenseBoxNames = {
		"Grab", "AUB", "UB", "VoidElem", "SpiritElement", "MatterElement", "LowHit", "HighHit",
		"AutoHitPos", "CanCH", "HitSwitch", "Cancelable", "Jab", "ResetHit", "ResetSpeed", "Restand",
		"Super", "Ultimate", "JumpCancel", "TransCancel", "UnTransCancel", "DashCancel", "BDCancel",
		"VoidMana", "MatterMana", "SpiritMana", "turn", "fturn", "NBOH", "NBOB", "HardKD", "GroundSlam",
		"GroundSlamCH", "WallSplat", "WallSplatCH"
	};
	/// The defense check boxes by bit.
	constexpr std::array<const char *, 30> defenseBoxNames = {
		"Invulnerable", "InvulnerableArmor", "SuperArmor", "GrabInvul", "VoidBlock", "SpiritBlock",
		"MatterBlock", "NeutralBlock", "Air", "CanBlock", "HighBlock", "LowBlock", "DashSpeed",
		"ResetRotation", "CounterHit", "Flash", "Crouch", "ProjInvul", "Proj", "LC", "DC", "ResetOPSpeed",
		"NInv", "MInv", "SInv", "VInv", "NArmor", "MArmor", "SArmor", "VArmor"
	};

	/// "Changed" of the offense check box of the bit; text is "oFlags".
	void offenseBitChanged(unsigned bit, const std::shared_ptr<tgui::EditBox> &text, Object &object, bool checked);
	/// "Changed" of the defense check box of the bit; text is "dFlags".
	void defenseBitChanged(unsigned bit, const std::shared_ptr<tgui::EditBox> &text, Object &object, bool checked);
	/// "TextChanged" of "oFlags", boxes being the 35 offense check boxes in bit order. An empty text, no
	/// digit, or a value of 2^64 or more stores nothing; a minus sign negates modulo 2^64.
	void offenseTextChanged(const CheckBoxes &boxes, Object &object, const std::string &text);
	/// "TextChanged" of "dFlags", boxes being the 30 defense check boxes; as above with 32 bits.
	void defenseTextChanged(const CheckBoxes &boxes, Object &object, const std::string &text);
}

#endif //EMBERLATTICE_FLAGEDITORS_HPP
