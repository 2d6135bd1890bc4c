#ifndef EMBERLATTICE_PLATFORMSKELETON_HPP
#define EMBERLATTICE_PLATFORMSKELETON_HPP

#include <string>
#include <nlohmann/json.hpp>
#include "LibCore/Vector2.hpp"
#include "LibCore/Resources/Assets/FrameData.hpp"

namespace Emberlattice
{
	/// One platform of a stage's platform layout, as the stage list describes it.
	/// Copies are member-wise; the preview frame follows the frame data's own copy rules.
	class PlatformSkeleton {
	public:
		/// The largest "hp" accepted: the battle core keeps platform hit points in 16 signed bits.
		static constexpr unsigned MAX_HP = 32767;

		/// A copy of the platform's object.
		nlohmann::json entry;
		/// Path of the platform's frame data file.
		std::string framedata;
		/// Frame 0 of block 0 of action 0 of that file, drawn by the stage select.
		FrameData preview;
		/// Kept as read; nothing depends on it.
		unsigned classId = 0;
		float width = 0;
		unsigned hp = 0;
		/// Ticks a broken platform stays away.
		unsigned cd = 0;
		/// Position in stage coordinates (x 0..1000, y up).
		Vector2f pos;

		/// Reads the platform object and the preview frame of its frame data file.
		/// Throws std::invalid_argument "<key> is missing" ("pos.x is missing" for a member), or a text
		/// naming the file for an "hp" above MAX_HP or a file without frame 0 of block 0 of action 0;
		/// the JSON library's errors and the frame data loader's propagate.
		explicit PlatformSkeleton(const nlohmann::json &json);
	};
}

#endif //EMBERLATTICE_PLATFORMSKELETON_HPP
