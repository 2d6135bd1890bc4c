#ifndef EMBERLATTICE_TESTS_PLATFORMFILE_HPP
#define EMBERLATTICE_TESTS_PLATFORMFILE_HPP

#include <map>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "LibCore/Objects/Platform.hpp"
#include "TestUtils.hpp"

namespace TestUtils
{
	/// Writes a frame data file with one block per action, each frame lasting the given ticks; returns its path.
	inline std::string writePlatformFile(const TempDir &dir, const std::map<unsigned, std::vector<unsigned>> &actions,
		const std::string &name = "platform.json")
	{
		auto json = nlohmann::json::array();

		for (auto &[action, durations] : actions) {
			auto block = nlohmann::json::array();

			for (auto duration : durations)
				block.push_back({{"sprite", "platform.png"}, {"duration", duration}});
			json.push_back({{"action", action}, {"framedata", {block}}});
		}
		writeFile(dir.file(name), json.dump());
		return dir.file(name);
	}

	/// A platform whose four actions last 1, 2, 1 and 3 ticks, frame by frame.
	inline std::shared_ptr<Emberlattice::Platform> makePlatform(const TempDir &dir, float width, short hp,
		unsigned cooldown, Emberlattice::Vector2f position)
	{
		auto path = writePlatformFile(dir, {{0, {1}}, {1, {1, 1}}, {2, {1}}, {3, {1, 1, 1}}});

		return std::make_shared<Emberlattice::Platform>(path, width, hp, cooldown, position);
	}
}

#endif //EMBERLATTICE_TESTS_PLATFORMFILE_HPP
