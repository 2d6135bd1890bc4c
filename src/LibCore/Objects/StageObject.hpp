#ifndef EMBERLATTICE_STAGEOBJECT_HPP
#define EMBERLATTICE_STAGEOBJECT_HPP

#include <nlohmann/json_fwd.hpp>
#include "LibCore/Objects/Object.hpp"

namespace Emberlattice
{
	/// A decoration of a stage: plays block 0 of one action in place and loops it for ever.
	/// Not part of any state image.
	class StageObject : public Object {
	public:
		/// Reads the entry's "framedata", "action", "x", "y", "team" and "dir", in this order.
		/// A missing key or one of the wrong type throws the JSON library's type error (a missing key
		/// reads as null and is added to the entry), an unreadable file throws as FrameData::loadFile does,
		/// and an action the file lacks fails an assertion ("Invalid action: Action n was not found.").
		explicit StageObject(nlohmann::json &json);
		~StageObject() override = default;

		/// -750: behind the clouds, the platforms and the fighters.
		int getLayer() const override;
	};
}

#endif //EMBERLATTICE_STAGEOBJECT_HPP
