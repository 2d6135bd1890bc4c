/*
 * Flattens a box's position and size into one JSON object of four numbers.
 */
#include <nlohmann/json.hpp>
#include "LibCore/Box.hpp"

namespace Emberlattice
{
	void to_json(nlohmann::json &json, const Box &box)
	{
		json = {
			{"left", box.pos.x},
			{"top", box.pos.y},
			{"width", box.size.x},
			{"height", box.size.y}
		};
	}
}
