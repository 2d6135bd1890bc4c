#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include "LibCore/Resources/Assets/FrameData.hpp"
#include "BenchTextures.hpp"

// A state restore's cost per frame block, and a master frame's copy and release, with the texture
// manager holding about 1,000 textures: the sprite's key sorting first or last, with or without a
// palette; a restore of the path the record holds keeps its texture, one of another path looks it up.
namespace
{
	using Emberlattice::FrameData;

	struct Setup {
		BenchTextures::Context context;
		bool filled = context.fill();
		// [sprite][key sorts first/last][no palette/4 colours]; the second sprite's key sorts next to the first's.
		FrameData frames[2][2][2];
		unsigned handles[2][2][2] = {};
		std::vector<char> blocks[2][2][2];

		Setup()
		{
			const char *sprites[2][2] = {{"a.png", "z.png"}, {"b.png", "y.png"}};
			FrameData::Palette palettes[2] = {{}, BenchTextures::fourColours()};

			for (int sprite = 0; sprite < 2; sprite++)
				for (int key = 0; key < 2; key++) {
					this->context.image(sprites[sprite][key]);
					for (int palette = 0; palette < 2; palette++)
						this->make(sprite, key, palette, sprites[sprite][key], palettes[palette]);
				}
		}

		void make(int sprite, int key, int palette, const char *path, const FrameData::Palette &colours)
		{
			nlohmann::json json = {
				{"sprite", path},
				{"hurt_boxes", {{{"left", 0}, {"top", 0}, {"width", 10}, {"height", 20}}}},
				{"hit_boxes", {{{"left", 5}, {"top", 5}, {"width", 30}, {"height", 10}}}},
				{"collision_box", {{"left", -10}, {"top", 0}, {"width", 20}, {"height", 40}}},
				{"damage", 120},
			};
			auto &frame = this->frames[sprite][key][palette];

			frame = FrameData(json, this->context.folder.string(), colours);
			this->handles[sprite][key][palette] = frame.textureHandle;
			this->blocks[sprite][key][palette].resize(frame.getBufferSize());
			frame.copyToBuffer(this->blocks[sprite][key][palette].data());
		}
	};

	Setup &setup()
	{
		static Setup instance;

		return instance;
	}

	const char *caseName(int key, int palette)
	{
		static const char *names[2][2] = {{"key first", "key first, 4-colour palette"}, {"key last", "key last, 4-colour palette"}};

		return names[key][palette];
	}

	bool ready(benchmark::State &state, int key, int palette)
	{
		auto &s = setup();

		state.SetLabel(caseName(key, palette));
		if (!s.filled || !s.handles[0][key][palette] || !s.handles[1][key][palette]) {
			state.SkipWithError("the textures could not be loaded");
			return false;
		}
		return true;
	}

	// Arguments: key first (0) or last (1), palette none (0) or 4 colours (1), master (0) or slave (1),
	// the path the record holds (0) or the two sprites' paths in turn (1).
	void restoreFromBuffer(benchmark::State &state)
	{
		int key = static_cast<int>(state.range(0));
		int palette = static_cast<int>(state.range(1));
		bool slave = state.range(2) != 0;
		bool turns = state.range(3) != 0;

		if (!ready(state, key, palette))
			return;

		auto &s = setup();
		FrameData frame = s.frames[0][key][palette];
		std::vector<char> blocks[2] = {s.blocks[0][key][palette], s.blocks[1][key][palette]};
		size_t restores = 0;

		frame.setSlave(slave);
		for (auto _ : state) {
			int sprite = turns ? static_cast<int>(restores++ & 1) : 0;

			frame.restoreFromBuffer(blocks[sprite].data());
			if (frame.textureHandle != s.handles[sprite][key][palette] || frame.damage != 120) {
				state.SkipWithError("the restore gave another frame");
				break;
			}
		}
		frame.setSlave(false);
		state.SetLabel(std::string(caseName(key, palette)) + (slave ? ", slave" : "") + (turns ? ", new path" : ""));
	}

	void masterCopyAndRelease(benchmark::State &state)
	{
		int key = static_cast<int>(state.range(0));
		int palette = static_cast<int>(state.range(1));

		if (!ready(state, key, palette))
			return;

		auto &source = setup().frames[0][key][palette];

		for (auto _ : state) {
			FrameData copy{source};

			benchmark::DoNotOptimize(copy);
			if (copy.textureHandle != source.textureHandle || !copy.collisionBox) {
				state.SkipWithError("the copy differs");
				break;
			}
		}
	}

	// Saving one block into a state image, as every saved frame does.
	void copyToBuffer(benchmark::State &state)
	{
		if (!ready(state, 1, 0))
			return;

		auto &s = setup();
		auto &frame = s.frames[0][1][0];
		std::vector<char> buffer(frame.getBufferSize());

		for (auto _ : state) {
			frame.copyToBuffer(buffer.data());
			benchmark::ClobberMemory();
		}
		if (buffer != s.blocks[0][1][0])
			state.SkipWithError("the block differs from the one saved at start");
	}
}

BENCHMARK(copyToBuffer);
BENCHMARK(restoreFromBuffer)->ArgsProduct({{0, 1}, {0, 1}, {0, 1}, {0, 1}});
BENCHMARK(masterCopyAndRelease)->ArgsProduct({{0, 1}, {0, 1}});
