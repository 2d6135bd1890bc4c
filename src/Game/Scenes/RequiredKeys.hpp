#ifndef EMBERLATTICE_REQUIREDKEYS_HPP
#define EMBERLATTICE_REQUIREDKEYS_HPP

#include <stdexcept>
#include <string>
#include <nlohmann/json.hpp>
#include "LibCore/Vector2.hpp"

/// Presence checks of the game's data files: a missing key is reported as "<key> is missing".
namespace Emberlattice::RequiredKeys
{
	/// Throws "<name> is missing" unless json is an object holding key (name defaults to key).
	inline void require(const nlohmann::json &json, const std::string &key, const std::string &name = "")
	{
		if (!json.is_object() || !json.contains(key))
			throw std::invalid_argument((name.empty() ? key : name) + " is missing");
	}

	/// The key, then "<key>.x" and "<key>.y" inside it (a value that is not an object misses both).
	inline void requireVector(const nlohmann::json &json, const std::string &key)
	{
		require(json, key);
		require(json[key], "x", key + ".x");
		require(json[key], "y", key + ".y");
	}

	/// The {"x", "y"} object of a key checked by requireVector.
	inline Vector2f vector(const nlohmann::json &json, const std::string &key)
	{
		return {json[key]["x"].get<float>(), json[key]["y"].get<float>()};
	}
}

#endif //EMBERLATTICE_REQUIREDKEYS_HPP
