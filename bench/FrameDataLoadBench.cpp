#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <SFML/Graphics/Image.hpp>
#include "LibCore/Resources/Assets/FrameData.hpp"
#include "LibCore/Resources/Game.hpp"
#include "BenchTextures.hpp"

// Loading a large move file against parsing the same bytes, with the sprites already decoded, and
// releasing what was loaded with about 1,000 other textures cached, without and with a palette.
// Run from the repository root, where the context finds its basic sounds.
namespace
{
	using Emberlattice::FrameData;

	constexpr unsigned actions = 300;
	constexpr unsigned blocks = 3;
	constexpr unsigned frames = 8;

	nlohmann::json box(std::mt19937 &random)
	{
		return {{"left", static_cast<int>(random() % 200) - 100}, {"top", random() % 200}, {"width", 10 + random() % 90}, {"height", 10 + random() % 90}};
	}

	nlohmann::json moveFile()
	{
		std::mt19937 random(1);
		auto file = nlohmann::json::array();

		for (unsigned a = 0; a < actions; a++) {
			auto action = nlohmann::json::array();

			for (unsigned b = 0; b < blocks; b++) {
				auto block = nlohmann::json::array();

				for (unsigned f = 0; f < frames; f++) {
					nlohmann::json frame = {
						{"sprite", "sprites/" + std::to_string(f) + ".png"},
						{"offset", {{"x", -64}, {"y", 0}}},
						{"texture_bounds", {{"left", 0}, {"top", 0}, {"width", 128}, {"height", 128}}},
						{"hurt_boxes", {box(random), box(random)}},
						{"hit_boxes", {box(random)}},
						{"collision_box", box(random)},
						{"defense_flag", random() & 0x3FFFFFFF},
						{"offense_flag", (static_cast<uint64_t>(random()) << 3) & 0x7FFFFFFFFULL},
						{"duration", 1 + random() % 5},
						{"damage", random() % 1000},
						{"chip_damage", random() % 100},
						{"hit_stun", random() % 30},
						{"block_stun", random() % 20},
						{"untech", random() % 30},
						{"guard_damage", random() % 500},
						{"prorate", 0.9},
						{"min_prorate", 0.1},
						{"push_back", -static_cast<int>(random() % 20)},
						{"push_block", -static_cast<int>(random() % 20)},
						{"priority", random() % 4},
						{"mana_gain", random() % 50},
						{"hit_player_hit_stop", 6},
						{"hit_opponent_hit_stop", 8},
						{"speed", {{"x", random() % 10}, {"y", 0}}},
						{"hit_speed", {{"x", 5}, {"y", 10}}},
						{"counter_hit_speed", {{"x", 7}, {"y", 14}}},
						{"rotation", static_cast<double>(random() % 360)},
					};

					if (f == 0) {
						frame["sound"] = "assets/sfxs/se/039.ogg";
						frame["hit_sound"] = std::to_string(1 + random() % 23);
					}
					block.push_back(frame);
				}
				action.push_back(block);
			}
			file.push_back({{"action", a}, {"framedata", action}});
		}
		return file;
	}

	struct Setup {
		BenchTextures::Context context;
		std::string folder = context.folder.string();
		std::string path = (context.folder / "framedata.json").string();
		std::string text;
		bool ready = true;
		/// The file loaded once without and once with the palette: what a release benchmark copies.
		std::map<bool, FrameData::ActionMap> loaded;

		Setup()
		{
			std::filesystem::create_directories(this->context.folder / "sprites");
			// Held across the runs, so that sprites are decoded once and never again, plain and recoloured.
			for (unsigned f = 0; f < frames; f++) {
				auto sprite = this->context.image("sprites/" + std::to_string(f) + ".png", 128);

				this->ready = this->context.hold(sprite) && this->context.hold(sprite, BenchTextures::fourColours()) && this->ready;
			}
			this->ready = this->context.fill() && this->ready;
			this->text = moveFile().dump(4);
			std::ofstream(this->path, std::ios::binary) << this->text;
		}
	};

	Setup &setup()
	{
		static Setup instance;

		return instance;
	}

	void bareParse(benchmark::State &state)
	{
		auto &s = setup();

		for (auto _ : state)
			benchmark::DoNotOptimize(nlohmann::json::parse(s.text));
		state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.text.size()));
	}

	FrameData::Palette paletteOf(benchmark::State &state)
	{
		return state.range(0) ? BenchTextures::fourColours() : FrameData::Palette{};
	}

	size_t frameCount(const FrameData::ActionMap &map)
	{
		size_t count = 0;

		for (auto &[action, blocks] : map)
			for (auto &block : blocks)
				count += block.size();
		return count;
	}

	bool checkLoaded(benchmark::State &state, const FrameData::ActionMap &map)
	{
		if (frameCount(map) == actions * blocks * frames && map.at(0)[0][0].textureHandle)
			return true;
		state.SkipWithError("the file did not load whole");
		return false;
	}

	/// The setup, the run failed when its sprites could not be loaded
	Setup &readySetup(benchmark::State &state)
	{
		auto &s = setup();

		if (!s.ready)
			state.SkipWithError("the sprites could not be loaded");
		return s;
	}

	void loadFile(benchmark::State &state)
	{
		auto &s = readySetup(state);
		auto palette = paletteOf(state);

		for (auto _ : state) {
			auto result = FrameData::loadFile(s.path, s.folder, palette);

			benchmark::DoNotOptimize(result);
			// Releasing the frames is no part of the load.
			state.PauseTiming();
			if (!checkLoaded(state, result))
				break;
			result.clear();
			state.ResumeTiming();
		}
		state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.text.size()));
	}

	// Releasing the 7,200 frames of a loaded file: every frame gives back its texture and sound references.
	// The file is loaded once per palette; each release takes a copy of it, made untimed, which holds the
	// same references (a load takes some hundred times as long as a release, a copy a few times). The
	// sprites and sounds are held elsewhere too, so neither a loaded file's release nor a copy's frees one.
	void releaseFile(benchmark::State &state)
	{
		auto &s = readySetup(state);
		auto palette = paletteOf(state);
		auto &master = s.loaded[state.range(0) != 0];

		if (master.empty())
			master = FrameData::loadFile(s.path, s.folder, palette);
		if (!checkLoaded(state, master))
			return;
		for (auto _ : state) {
			state.PauseTiming();

			auto result = master;

			state.ResumeTiming();
			result.clear();
			benchmark::DoNotOptimize(result);
		}
	}
}

BENCHMARK(bareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(loadFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(releaseFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
