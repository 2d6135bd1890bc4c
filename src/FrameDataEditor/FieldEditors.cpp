/*
 * Turns what is typed or set in the frame's form into members of the current frame. The public
 * functions pick a member and, for most texts, a reader, while the templates above them hold the
 * common steps: stop when the guard is set, read the text, store the result. Number and pair
 * fields keep the old value when the text is empty or unreadable, so half-typed input does no harm
 * to the frame. Pair fields also rebuild the box view, and the sprite and sound fields reload what
 * their path names.
 */
#include <optional>
#include "FrameDataEditor/BoxView.hpp"
#include "FrameDataEditor/EditorState.hpp"
#include "FrameDataEditor/FieldEditors.hpp"
#include "FrameDataEditor/FieldText.hpp"

namespace Emberlattice::FieldEditors
{
	namespace
	{
		/// Stores the value the reader gives for a non-empty text, unless the guard is set.
		template<auto Field, typename Read>
		void numberField(Object &object, const std::string &text, Read read)
		{
			// The guard is set while the program fills the widgets, and storing then would write
			// displayed text back into the frame. Past this test the object is used without a null
			// check, so a file must be open whenever the guard is down.
			if (*c || text.empty())
				return;

			auto &frame = object->currentFrame();

			// An empty result means unreadable text and leaves the member as it was.
			if (auto value = read(text))
				frame.*Field = *value;
		}

		template<auto Field>
		void unsignedField(Object &object, const std::string &text)
		{
			numberField<Field>(object, text, [](const std::string &t) { return FieldText::readUnsigned(t); });
		}

		template<auto Field>
		void signedField(Object &object, const std::string &text)
		{
			numberField<Field>(object, text, FieldText::readSigned);
		}

		template<auto Field>
		void floatField(Object &object, const std::string &text)
		{
			numberField<Field>(object, text, FieldText::readFloat);
		}

		void rebuildBoxView(Object &object, const Boxes &boxes)
		{
			// The rebuild replaces the buttons but leaves the resize handles alone, so a selected
			// sprite needs them placed again around its new rectangle. Hurt, hit and collision
			// boxes do not depend on the pair fields, and their handles can stay.
			refreshBoxes(boxes, object->currentFrame(), object);
			if (spriteSelected)
				arrangeButtons(object.get());
		}

		template<auto Field, typename Read>
		void pairField(Object &object, const Boxes &boxes, const std::string &text, Read read)
		{
			if (*c || text.empty())
				return;

			auto value = read(text);

			if (!value)
				return;
			// Stored before the rebuild, which takes its rectangles from the frame.
			object->currentFrame().*Field = *value;
			rebuildBoxView(object, boxes);
		}

		template<auto Field>
		void optionalPairField(Object &object, const std::string &text)
		{
			// Empty text is not turned away here as it is in pairField: it goes to the reader, and
			// whatever comes back replaces the old value.
			if (*c)
				return;
			object->currentFrame().*Field = FieldText::readOptionalPair(text);
		}

		/// What the frame's sound binding accepts: nothing, a path starting with 'a', or a 32-bit id.
		bool soundTextValid(const std::string &text)
		{
			// A path is judged by its first letter alone, so "a" passes while the rest is still
			// being typed, but "x.wav" does not.
			return text.empty() || text[0] == 'a' || FieldText::readUnsigned(text).has_value();
		}

		// Changes one of the frame's two sound paths; hitSfx and sfx pass the same pair in
		// opposite order. Both texts must be valid, so typing "12" changes nothing while the other
		// path is "x.wav".
		void soundField(Object &object, const std::string &text, std::string FrameData::*path, std::string FrameData::*other)
		{
			if (*c)
				return;

			auto &frame = object->currentFrame();

			// Checked before anything changes: a refused binding would drop both sounds.
			if (!soundTextValid(text) || !soundTextValid(frame.*other))
				return;
			frame.*path = text;
			// Reloads after the new path is in the frame, since the call is given no path.
			frame.reloadSound();
		}
	}

	void priority(Object &object, const std::string &text)
	{
		if (*c)
			return;

		auto &frame = object->currentFrame();

		// Empty text has a meaning of its own here, no priority, which is why numberField is not
		// used. Unreadable text keeps the old priority.
		if (text.empty())
			frame.priority.reset();
		else if (auto value = FieldText::readUnsigned(text))
			frame.priority = static_cast<unsigned>(*value);
	}

	void sprite(Object &object, const std::string &text)
	{
		if (*c)
			return;

		auto &frame = object->currentFrame();

		// The path goes in first because reloadTexture receives only the folder and the palette
		// and must find the path in the frame.
		frame.texturePath = text;
		frame.reloadTexture(object->_folder, FrameData::Palette{});
	}

	void hitSfx(Object &object, const std::string &text)
	{
		soundField(object, text, &FrameData::hitSoundPath, &FrameData::soundPath);
	}

	void sfx(Object &object, const std::string &text)
	{
		soundField(object, text, &FrameData::soundPath, &FrameData::hitSoundPath);
	}

	void moveSpeed(Object &object, const Boxes &boxes, const std::string &text)
	{
		pairField<&FrameData::speed>(object, boxes, text, FieldText::readSignedPair);
	}

	void offset(Object &object, const Boxes &boxes, const std::string &text)
	{
		// The y value counts upward, against box coordinates: an offset of (0, 20) puts the
		// sprite's bottom edge at y = -20.
		pairField<&FrameData::offset>(object, boxes, text, FieldText::readSignedPair);
	}

	void hitSpeed(Object &object, const Boxes &boxes, const std::string &text)
	{
		pairField<&FrameData::hitSpeed>(object, boxes, text, FieldText::readSignedPair);
	}

	void counterHitSpeed(Object &object, const Boxes &boxes, const std::string &text)
	{
		pairField<&FrameData::counterHitSpeed>(object, boxes, text, FieldText::readSignedPair);
	}

	void size(Object &object, const Boxes &boxes, const std::string &text)
	{
		// The minimum of 10 that a drag keeps is not applied to a typed size here.
		pairField<&FrameData::size>(object, boxes, text, FieldText::readUnsignedPair);
	}

	void gravity(Object &object, const std::string &text)
	{
		optionalPairField<&FrameData::gravity>(object, text);
	}

	void snap(Object &object, const std::string &text)
	{
		optionalPairField<&FrameData::snap>(object, text);
	}

	void bounds(Object &object, const std::string &text)
	{
		// The box view is not rebuilt: the sprite rectangle follows from offset and size, and
		// render scales the chosen texture part to that size.
		numberField<&FrameData::textureBounds>(object, text, FieldText::readBox);
	}

	void rotation(Object &object, float degrees)
	{
		if (*c)
			return;
		// The frame holds radians and render converts back to degrees: 90 is stored as about
		// 1.5708. The product is formed in double and rounded once to float.
		object->currentFrame().rotation = static_cast<float>(static_cast<double>(degrees) * 3.141592653589793 / 180);
	}

	// If the reader gives 0, it is stored like other values, and playback then passes over the
	// frame.
	void duration(Object &object, const std::string &text) { unsignedField<&FrameData::duration>(object, text); }
	void damage(Object &object, const std::string &text) { unsignedField<&FrameData::damage>(object, text); }
	void chipDamage(Object &object, const std::string &text) { unsignedField<&FrameData::chipDamage>(object, text); }
	void marker(Object &object, const std::string &text) { unsignedField<&FrameData::specialMarker>(object, text); }
	void manaGain(Object &object, const std::string &text) { unsignedField<&FrameData::manaGain>(object, text); }
	void manaCost(Object &object, const std::string &text) { unsignedField<&FrameData::manaCost>(object, text); }
	void hitPlayerHitStop(Object &object, const std::string &text) { unsignedField<&FrameData::hitPlayerHitStop>(object, text); }
	void hitOpponentHitStop(Object &object, const std::string &text) { unsignedField<&FrameData::hitOpponentHitStop>(object, text); }
	void blockPlayerHitStop(Object &object, const std::string &text) { unsignedField<&FrameData::blockPlayerHitStop>(object, text); }
	void blockOpponentHitStop(Object &object, const std::string &text) { unsignedField<&FrameData::blockOpponentHitStop>(object, text); }
	void subObject(Object &object, const std::string &text) { signedField<&FrameData::subObjectSpawn>(object, text); }
	void pushBack(Object &object, const std::string &text) { signedField<&FrameData::pushBack>(object, text); }
	void pushBlock(Object &object, const std::string &text) { signedField<&FrameData::pushBlock>(object, text); }
	void blockStun(Object &object, const std::string &text) { unsignedField<&FrameData::blockStun>(object, text); }
	void hitStun(Object &object, const std::string &text) { unsignedField<&FrameData::hitStun>(object, text); }
	void untech(Object &object, const std::string &text) { unsignedField<&FrameData::untech>(object, text); }
	void guardDamage(Object &object, const std::string &text) { unsignedField<&FrameData::guardDmg>(object, text); }
	void neutralLimit(Object &object, const std::string &text) { unsignedField<&FrameData::neutralLimit>(object, text); }
	void spiritLimit(Object &object, const std::string &text) { unsignedField<&FrameData::spiritLimit>(object, text); }
	void voidLimit(Object &object, const std::string &text) { unsignedField<&FrameData::voidLimit>(object, text); }
	void matterLimit(Object &object, const std::string &text) { unsignedField<&FrameData::matterLimit>(object, text); }
	// No range is applied to the two rates here; the reader's value is stored as it comes.
	void minRate(Object &object, const std::string &text) { floatField<&FrameData::minProrate>(object, text); }
	void rate(Object &object, const std::string &text) { floatField<&FrameData::prorate>(object, text); }
}
