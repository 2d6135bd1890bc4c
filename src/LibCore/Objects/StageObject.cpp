#include <cstdint>
#include <string>
#include <nlohmann/json.hpp>
#include "LibCore/Objects/StageObject.hpp"
#include "LibCore/Objects/StageFile.hpp"

namespace Emberlattice
{
	StageObject::StageObject(nlohmann::json &json)
	{
		this->_moves = StageFile::loadMoves(json["framedata"].get<std::string>());
		this->_action = json["action"].get<uint16_t>();
		this->_position.x = json["x"].get<float>();
		this->_position.y = json["y"].get<float>();
		this->_team = json["team"].get<uint32_t>();
		this->_direction = json["dir"].get<bool>();
		this->_dir = this->_direction ? 1 : -1;
		// Stages are built on the loading screen, which shows the failure; unchecked, the match
		// would fail at this object's first update.
		this->_assertMove(this->_action);
	}

	int StageObject::getLayer() const
	{
		return -750;
	}
}
