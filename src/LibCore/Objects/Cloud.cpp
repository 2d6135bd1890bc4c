#include <string>
#include <nlohmann/json.hpp>
#include "LibCore/Objects/Cloud.hpp"
#include "LibCore/Objects/StageFile.hpp"
#include "LibCore/Assert.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/RandomWrapper.hpp"

namespace Emberlattice
{
	namespace
	{
		// A new look keeps the block, frame and tick counters of the old one, so every look must exist
		// and have as many frames in its first block as the others.
		void checkLooks(const FrameData::ActionMap &moves, const std::string &path)
		{
			DEBUG_ASSERT_MSG(!moves.empty(), "Cloud file " + path + " has no look");

			size_t frames = moves.begin()->second.front().size();

			for (unsigned look = 0; look < moves.size(); look++) {
				auto it = moves.find(look);

				DEBUG_ASSERT_MSG(
					it != moves.end(),
					"Cloud file " + path + ": look " + std::to_string(look) + " is missing"
				);
				DEBUG_ASSERT_MSG(
					it->second.front().size() == frames,
					"Cloud file " + path + ": look " + std::to_string(look) + " has " +
					std::to_string(it->second.front().size()) + " frames in its first block, look 0 has " +
					std::to_string(frames)
				);
			}
		}

		// How far right of the position the sprite's centre lies (c), and the drawn width (w).
		struct SpriteExtent {
			float center;
			float width;
		};

		SpriteExtent extentOf(const FrameData &data, float dir)
		{
			return {static_cast<float>(data.offset.x) * dir, static_cast<float>(data.size.x)};
		}
	}

	Cloud::Cloud(nlohmann::json &json)
	{
		auto path = json["framedata"].get<std::string>();

		this->_moves = StageFile::loadMoves(path);
		this->_position.x = json["x"].get<float>();
		this->_position.y = json["y"].get<float>();
		this->_team = json["team"].get<uint32_t>();
		this->_minSpeed = json["minSpeed"].get<float>();
		this->_maxSpeed = json["maxSpeed"].get<float>();
		this->_minY = json["minY"].get<uint32_t>();
		this->_maxY = json["maxY"].get<uint32_t>();
		checkLooks(this->_moves.map(), path);
		this->_reload();
	}

	void Cloud::update()
	{
		this->Object::update();
		this->_airDrag = {1, 1};

		auto extent = extentOf(*this->getCurrentFrameData(), this->_dir);

		if (this->_position.x + extent.center + extent.width < -100)
			this->_refresh();
	}

	int Cloud::getLayer() const
	{
		return -500;
	}

	void Cloud::_reload()
	{
		uint64_t looks = this->_moves.size();

		// The last look comes only from the two top scaled values, so it stays rare; stages count on that.
		this->_action = static_cast<uint16_t>(random_distrib(game->random, 0, 32 * looks - 31) / 32);
		this->_direction = random_distrib(game->random, 0, 2) != 0;
		this->_dir = this->_direction ? 1 : -1;

		// Leftward whatever the facing; the product in single precision, left to right.
		float draw = static_cast<float>(game->random());

		this->_speed.x = -(this->_minSpeed + draw * (this->_maxSpeed - this->_minSpeed) * 0x1p-32f);
	}

	void Cloud::_refresh()
	{
		auto extent = extentOf(*this->getCurrentFrameData(), this->_dir);

		this->_reload();
		// The old look's centre lands at 1200 + its width, beyond the right end of the stage.
		this->_position.x = 1200 + extent.width - extent.center;
		this->_position.y = static_cast<float>(random_distrib(game->random, this->_minY, this->_maxY));
	}
}
