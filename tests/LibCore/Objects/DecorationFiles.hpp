#ifndef EMBERLATTICE_TESTS_DECORATIONFILES_HPP
#define EMBERLATTICE_TESTS_DECORATIONFILES_HPP

#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include <SFML/Graphics/Image.hpp>
#include "TestUtils.hpp"

namespace TestUtils
{
	/// One action of a decoration's frame data file: its first block of frames lasting one tick each.
	struct Look {
		unsigned action;
		unsigned frames = 1;
		unsigned width = 300;
		int offsetX = 0;
		/// Members added to every frame, such as hurt boxes.
		nlohmann::json extra = nlohmann::json::object();
	};

	/// Writes the frame data file of the looks, and the 4 x 4 sprite "deco.png" they show, into the
	/// folder; returns the file's path.
	inline std::string writeLooks(const TempDir &dir, const std::vector<Look> &looks, const std::string &name = "deco.json")
	{
		auto file = nlohmann::json::array();
		sf::Image sprite;

		sprite.create(4, 4, sf::Color::White);
		sprite.saveToFile(dir.file("deco.png"));

		for (auto &look : looks) {
			auto block = nlohmann::json::array();

			for (unsigned i = 0; i < look.frames; i++) {
				nlohmann::json frame = {
					{"sprite", "deco.png"},
					{"size", {{"x", look.width}, {"y", 100}}},
					{"offset", {{"x", look.offsetX}, {"y", 0}}},
				};

				frame.update(look.extra);
				block.push_back(frame);
			}
			file.push_back({{"action", look.action}, {"framedata", {block}}});
		}
		writeFile(dir.file(name), file.dump());
		return dir.file(name);
	}
}

#endif //EMBERLATTICE_TESTS_DECORATIONFILES_HPP
