#ifndef EMBERLATTICE_CHARACTERENTRY_HPP
#define EMBERLATTICE_CHARACTERENTRY_HPP

#include <map>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "LibCore/Color.hpp"
#include "LibCore/Resources/Assets/FrameData.hpp"
#include "LibCore/Resources/Assets/Sprite.hpp"

namespace Emberlattice
{
	/// One playable character of the roster: its chr.json, its select-screen frame data and one icon
	/// per palette.
	///
	/// Every live entry holds exactly one texture reference per icon: copies take their own, assignment
	/// swaps the destination's for the source's, destruction releases them. There are no move
	/// operations, so containers and sorting go through these. Built on the loading thread, then only read.
	class CharacterEntry {
	public:
		/// A copy of the whole parsed chr.json.
		nlohmann::json entry;
		/// The roster sort key.
		int pos = 0;
		/// 1 and 2 name the special fighter classes; anything else is the plain character.
		unsigned classId = 0;
		/// The display name, one code point per character.
		std::wstring name;
		/// The character folder as the context listed it.
		std::string folder;
		/// Palette 0 holds the colours of the images, palette k their replacements; all the same size.
		std::vector<std::vector<Color>> palettes;
		/// Icon k recoloured from palette 0 to palette k; one plain icon when there is no palette.
		std::vector<Sprite> icon;
		/// folder + "/charSelect.json", not recoloured.
		FrameData::ActionMap framedata;

		/// Builds the entry from the parsed chr.json of folder.
		/// Throws std::invalid_argument "<key> is missing" for the first missing key (keys are
		/// checked in the file format's table order; "air_drag.x is missing" for a member, "c.r is missing" for a colour), an assertion for
		/// palettes of different sizes, the JSON library's type error for a value of the wrong type,
		/// and whatever loading charSelect.json throws. Nothing is held after a throw.
		CharacterEntry(const nlohmann::json &json, const std::string &folder);
		CharacterEntry(const CharacterEntry &other);
		CharacterEntry &operator=(const CharacterEntry &other);
		~CharacterEntry();

	private:
		void _releaseIcons() const;
	};
}

#endif //EMBERLATTICE_CHARACTERENTRY_HPP
