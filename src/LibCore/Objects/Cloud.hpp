#ifndef EMBERLATTICE_CLOUD_HPP
#define EMBERLATTICE_CLOUD_HPP

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include "LibCore/Objects/Object.hpp"

namespace Emberlattice
{
	/// A decoration that drifts leftward across the stage and, once off the screen on the left,
	/// re-enters beyond the right edge with a new look, facing, speed and height.
	///
	/// Its looks are the actions 0 to N - 1 of its frame data file. Its draws come from
	/// Game::random, never from the battle generator: clouds are in no state image.
	class Cloud : public Object {
	private:
		/// Leftward speed bounds, world units per tick.
		float _minSpeed;
		float _maxSpeed;
		/// Re-entry height bounds; _minY must not exceed _maxY.
		uint32_t _minY;
		uint32_t _maxY;

	public:
		/// Reads the entry's "framedata", "x", "y", "team", "minSpeed", "maxSpeed", "minY" and "maxY",
		/// in this order, then draws a look, a facing and a speed.
		/// A missing key or one of the wrong type throws the JSON library's type error, an unreadable
		/// file throws as FrameData::loadFile does, and a file without looks, missing one of the looks
		/// 0 to N - 1 or whose looks' first blocks differ in frame count fails an assertion naming the
		/// file and the look.
		explicit Cloud(nlohmann::json &json);
		~Cloud() override = default;

		/// Drifts, and re-enters on the right once the sprite's right edge is 100 units past the left end.
		void update() override;
		/// -500: in front of the stage decorations, behind the platforms and the fighters.
		int getLayer() const override;

	protected:
		/// Draws, in this order, the look, the facing and the leftward speed.
		void _reload();
		/// Sends the cloud beyond the right edge with a new look and a height drawn in [_minY, _maxY].
		void _refresh();
	};
}

#endif //EMBERLATTICE_CLOUD_HPP
