#ifndef EMBERLATTICE_FIELDEDITORS_HPP
#define EMBERLATTICE_FIELDEDITORS_HPP

#include <memory>
#include <string>
#include "Gui/Widgets/Panel.hpp"
#include "FrameDataEditor/EditableObject.hpp"

// The handlers of the frame-data panel's field editors, one per widget, each storing its widget's new
// text (or the "Rotation" slider's value) into the current frame of the open object. Each returns at
// once while the refresh guard is set. A text that does not parse in the field's form changes nothing;
// an empty one is ignored, except where a field says otherwise. The object must be open.
// The handlers given the "Boxes" panel rebuild the box view after storing.
namespace Emberlattice::FieldEditors
{
	using Object = std::unique_ptr<EditableObject>;
	using Boxes = std::shared_ptr<tgui::Panel>;

	/// "Priority": unsigned; an empty text makes the priority absent.
	void priority(Object &object, const std::string &text);
	void chipDamage(Object &object, const std::string &text);
	/// "Sprite": any text, then the texture is loaded again from the object's folder.
	void sprite(Object &object, const std::string &text);
	/// "HitSFX" and "SFX": empty, a path starting with 'a', or a 32-bit decimal sound id; then both sounds
	/// are bound again. Any other text is refused: the frame keeps its texts and its two sounds.
	void hitSfx(Object &object, const std::string &text);
	void sfx(Object &object, const std::string &text);
	/// Signed pairs "(x,y)"; "Size" an unsigned pair.
	void moveSpeed(Object &object, const Boxes &boxes, const std::string &text);
	void offset(Object &object, const Boxes &boxes, const std::string &text);
	void hitSpeed(Object &object, const Boxes &boxes, const std::string &text);
	void counterHitSpeed(Object &object, const Boxes &boxes, const std::string &text);
	void size(Object &object, const Boxes &boxes, const std::string &text);
	/// "Gravity" and "Snap": "(x,y)" of floats; any other text, the empty one too, makes them absent.
	void gravity(Object &object, const std::string &text);
	void snap(Object &object, const std::string &text);
	/// "Bounds": "(left,top,width,height)".
	void bounds(Object &object, const std::string &text);
	/// "Rotation": the slider's degrees, stored in radians.
	void rotation(Object &object, float degrees);
	// Unsigned numbers.
	void duration(Object &object, const std::string &text);
	void damage(Object &object, const std::string &text);
	void marker(Object &object, const std::string &text);
	void manaGain(Object &object, const std::string &text);
	void manaCost(Object &object, const std::string &text);
	void hitPlayerHitStop(Object &object, const std::string &text);
	void hitOpponentHitStop(Object &object, const std::string &text);
	void blockPlayerHitStop(Object &object, const std::string &text);
	void blockOpponentHitStop(Object &object, const std::string &text);
	// Signed numbers.
	void subObject(Object &object, const std::string &text);
	void pushBack(Object &object, const std::string &text);
	void pushBlock(Object &object, const std::string &text);
	// Unsigned numbers.
	void blockStun(Object &object, const std::string &text);
	void hitStun(Object &object, const std::string &text);
	void untech(Object &object, const std::string &text);
	void guardDamage(Object &object, const std::string &text);
	void neutralLimit(Object &object, const std::string &text);
	void spiritLimit(Object &object, const std::string &text);
	void voidLimit(Object &object, const std::string &text);
	void matterLimit(Object &object, const std::string &text);
	// Floats.
	void minRate(Object &object, const std::string &text);
	void rate(Object &object, const std::string &text);
}

#endif //EMBERLATTICE_FIELDEDITORS_HPP
