#ifndef EMBERLATTICE_BENCH_BENCHTEXTURES_HPP
#define EMBERLATTICE_BENCH_BENCHTEXTURES_HPP

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>
#include <SFML/Graphics/Image.hpp>
#include "LibCore/Resources/Assets/FrameData.hpp"
#include "LibCore/Resources/Game.hpp"

// A context whose texture manager already holds as many cached textures as two full characters.
namespace BenchTextures
{
	constexpr unsigned cachedTextures = 1000;

	/// Four colours of the sprites and their replacements.
	inline Emberlattice::FrameData::Palette fourColours()
	{
		using Emberlattice::Color;

		return {
			{Color(0, 0, 255), Color(255, 0, 0), Color(0, 255, 0), Color(255, 255, 255)},
			{Color(10, 20, 30), Color(40, 50, 60), Color(70, 80, 90), Color(100, 110, 120)},
		};
	}

	/// A temporary folder with a context; the filler files are named so that their keys sort between
	/// a sprite named "a..." and one named "z..." of the folder.
	struct Context {
		std::filesystem::path folder = std::filesystem::temp_directory_path() / ("ember_bench_" + std::to_string(std::random_device()()));
		Emberlattice::Game *game;
		std::vector<unsigned> held;

		Context()
		{
			std::filesystem::create_directories(this->folder / "fill");
			this->game = new Emberlattice::Game((this->folder / "bench.log").string());
		}

		~Context()
		{
			for (auto handle : this->held)
				this->game->textureMgr.remove(handle);
			delete this->game;
			Emberlattice::game = nullptr;
			std::filesystem::remove_all(this->folder);
		}

		/// Writes a small image and returns its path.
		std::string image(const std::string &name, unsigned side = 16)
		{
			sf::Image image;
			auto path = (this->folder / name).string();

			image.create(side, side, sf::Color::Blue);
			image.saveToFile(path);
			return path;
		}

		/// Loads and holds a texture for the run.
		unsigned hold(const std::string &path, const Emberlattice::FrameData::Palette &palette = {})
		{
			auto handle = this->game->textureMgr.load(path, palette);

			if (handle)
				this->held.push_back(handle);
			return handle;
		}

		/// Fills the cache with cachedTextures entries; returns false when one failed to load.
		bool fill()
		{
			for (unsigned i = 0; i < cachedTextures; i++) {
				char name[32];

				std::snprintf(name, sizeof(name), "fill/m%04u.png", i);
				if (!this->hold(this->image(name, 2)))
					return false;
			}
			return true;
		}
	};
}

#endif //EMBERLATTICE_BENCH_BENCHTEXTURES_HPP
