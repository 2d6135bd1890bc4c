#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>
#include <SFML/Audio/OutputSoundFile.hpp>
#include "AssetFile.hpp"
#include "AssetStep.hpp"

// The engine's basic sounds: short synthesised effects, mono, 44.1 kHz, OGG.
namespace
{
	constexpr unsigned SAMPLE_RATE = 44100;

	enum Wave { SINE, SQUARE, SAW, TRIANGLE, NOISE };

	/// One voice of an effect. Its pitch (for noise: its low-pass cut-off) slides exponentially from
	/// `from` to `to`; its level rises linearly during `attack`, then falls to silence by its end.
	struct Layer {
		Wave wave;
		float from;
		float to;
		float start;
		float length;
		float attack;
		float level;
	};

	struct Effect {
		const char *path;
		std::vector<Layer> layers;
	};

	const std::vector<Effect> effects = {
		// Menu move: a short high blip.
		{"sfxs/se/039.ogg", {{SINE, 880, 880, 0, 0.06, 0.003, 1}}},
		// Menu cancel: a falling square.
		{"sfxs/se/041.ogg", {{SQUARE, 620, 310, 0, 0.13, 0.005, 0.5}}},
		// Menu confirm: two rising notes.
		{"sfxs/se/040.ogg", {{SINE, 660, 660, 0, 0.07, 0.003, 1}, {SINE, 990, 990, 0.06, 0.1, 0.003, 1}}},
		// Knockdown: a heavy low thud.
		{"sfxs/se/022.ogg", {{SINE, 130, 45, 0, 0.35, 0.004, 1}, {NOISE, 900, 150, 0, 0.25, 0.002, 0.8}}},
		// Knock out: a long boom.
		{"sfxs/se/044.ogg", {{SINE, 200, 35, 0, 0.9, 0.01, 1}, {NOISE, 2500, 100, 0, 0.8, 0.005, 0.9}, {SAW, 110, 55, 0, 0.6, 0.01, 0.2}}},
		// Guard break: a shattering crash.
		{"sfxs/se/038.ogg", {{NOISE, 9000, 2000, 0, 0.45, 0.002, 1}, {SQUARE, 1300, 180, 0, 0.35, 0.002, 0.3}}},
		// Guard recover: a rising triangle.
		{"sfxs/se/047.ogg", {{TRIANGLE, 300, 900, 0, 0.3, 0.02, 1}}},
		// Overdrive: a swelling rising saw with hiss.
		{"sfxs/se/055.ogg", {{SAW, 110, 440, 0, 0.6, 0.15, 0.5}, {NOISE, 1500, 6000, 0, 0.6, 0.2, 0.4}}},
		// Overdrive recover: a three-note chime.
		{"sfxs/se/036.ogg", {{TRIANGLE, 523, 523, 0, 0.2, 0.005, 1}, {TRIANGLE, 659, 659, 0.12, 0.2, 0.005, 1}, {TRIANGLE, 784, 784, 0.24, 0.25, 0.005, 1}}},
		// High jump: a quick upward sweep.
		{"sfxs/se/043.ogg", {{SINE, 300, 1250, 0, 0.2, 0.005, 1}}},
		// Land: a short soft thump.
		{"sfxs/se/030.ogg", {{NOISE, 600, 200, 0, 0.1, 0.002, 1}, {SINE, 90, 60, 0, 0.1, 0.002, 0.6}}},
		// Counter hit: a bright metallic clang.
		{"sfxs/se/025.ogg", {{SQUARE, 1500, 1400, 0, 0.25, 0.002, 0.4}, {SINE, 2300, 2250, 0, 0.3, 0.002, 0.5}, {NOISE, 8000, 3000, 0, 0.08, 0.001, 0.8}}},
		// Dash: a whoosh of filtered noise.
		{"sfxs/se/031.ogg", {{NOISE, 400, 4000, 0, 0.25, 0.1, 1}}},
		// Block: a dull knock.
		{"sfxs/se/020.ogg", {{TRIANGLE, 420, 240, 0, 0.12, 0.002, 1}, {NOISE, 3000, 800, 0, 0.05, 0.001, 0.5}}},
		// Wrong block: a low buzzer.
		{"sfxs/se/021.ogg", {{SQUARE, 150, 140, 0, 0.25, 0.005, 0.5}, {SAW, 151, 141, 0, 0.25, 0.005, 0.3}}},
		// Spell flash: a bright shimmer.
		{"sfxs/se/053.ogg", {{SAW, 1800, 2400, 0, 0.35, 0.01, 0.3}, {SINE, 3600, 4800, 0.02, 0.3, 0.01, 0.5}}},
		// Roman cancel: a falling zap.
		{"sfxs/se/035.ogg", {{SINE, 1000, 250, 0, 0.4, 0.005, 1}, {NOISE, 6000, 1000, 0, 0.3, 0.005, 0.4}}},
		// Ultimate: a swelling chord.
		{"sfxs/se/033.ogg", {{SAW, 220, 220, 0, 1.0, 0.3, 0.3}, {SAW, 330, 330, 0, 1.0, 0.3, 0.25}, {SAW, 440, 440, 0, 1.0, 0.3, 0.2}}},
		// Parry: a clear ping.
		{"sfxs/se/054.ogg", {{SINE, 1760, 1760, 0, 0.3, 0.002, 1}}},
		// Best parry: two pings, a fifth apart.
		{"sfxs/se/072.ogg", {{SINE, 1760, 1760, 0, 0.25, 0.002, 1}, {SINE, 2640, 2640, 0.1, 0.3, 0.002, 1}}},
		// Game launch: a four-note fanfare.
		{"sfxs/se/061.ogg", {{SQUARE, 392, 392, 0, 0.2, 0.005, 0.4}, {SQUARE, 523, 523, 0.15, 0.2, 0.005, 0.4},
		                     {SQUARE, 659, 659, 0.3, 0.2, 0.005, 0.4}, {SQUARE, 784, 784, 0.45, 0.35, 0.005, 0.4}}},
		// Worst parry: a sagging low square.
		// The title screen's chime when a peer connects.
		{"sfxs/se/057.ogg", {{SINE, 784, 784, 0, 0.25, 0.005, 0.8}, {SINE, 1175, 1175, 0.1, 0.35, 0.005, 0.7}}},
		{"sfxs/se/032.ogg", {{SQUARE, 300, 100, 0, 0.3, 0.005, 0.5}}},
		// Install start: a rising power-up.
		{"sfxs/se/extra/052.ogg", {{SAW, 200, 800, 0, 0.7, 0.05, 0.3}, {SINE, 400, 1600, 0, 0.7, 0.05, 0.6}}},
	};

	float oscillator(Wave wave, double phase, float noise)
	{
		double cycle = phase - std::floor(phase);

		switch (wave) {
		case SINE:
			return static_cast<float>(std::sin(2 * std::numbers::pi * cycle));
		case SQUARE:
			return cycle < 0.5 ? 1.f : -1.f;
		case SAW:
			return static_cast<float>(2 * cycle - 1);
		case TRIANGLE:
			return static_cast<float>(cycle < 0.5 ? 4 * cycle - 1 : 3 - 4 * cycle);
		default:
			return noise;
		}
	}

	void mix(std::vector<float> &out, const Layer &layer, std::mt19937 &random)
	{
		std::uniform_real_distribution<float> white(-1, 1);
		size_t first = static_cast<size_t>(layer.start * SAMPLE_RATE);
		size_t count = static_cast<size_t>(layer.length * SAMPLE_RATE);
		double phase = 0;
		float filtered = 0;

		if (out.size() < first + count)
			out.resize(first + count);
		for (size_t i = 0; i < count; i++) {
			float t = static_cast<float>(i) / SAMPLE_RATE;
			float progress = static_cast<float>(i) / count;
			float frequency = layer.from * std::pow(layer.to / layer.from, progress);
			float envelope = t < layer.attack ? t / layer.attack : std::pow(1 - (t - layer.attack) / (layer.length - layer.attack), 2.f);
			float value;

			if (layer.wave == NOISE) {
				// One-pole low-pass with the sliding cut-off.
				float alpha = 1 - std::exp(-2 * std::numbers::pi_v<float> * frequency / SAMPLE_RATE);

				filtered += alpha * (white(random) - filtered);
				value = filtered;
			} else {
				value = oscillator(layer.wave, phase, 0);
				phase += frequency / SAMPLE_RATE;
			}
			out[first + i] += value * envelope * layer.level;
		}
	}

	std::vector<sf::Int16> render(const Effect &effect)
	{
		std::mt19937 random(0x5EED);
		std::vector<float> mixed;
		std::vector<sf::Int16> samples;
		float peak = 0;

		for (auto &layer : effect.layers)
			mix(mixed, layer, random);
		for (float v : mixed)
			peak = std::max(peak, std::abs(v));
		samples.reserve(mixed.size());
		for (float v : mixed)
			samples.push_back(static_cast<sf::Int16>(std::lround(v / peak * 0.8f * 32767)));
		return samples;
	}

	AssetGenerator::AssetStep basicSounds{"basic sounds", [](const std::filesystem::path &root) {
		for (auto &effect : effects) {
			auto samples = render(effect);

			// Written straight to the encoder, so that no audio device is needed.
			AssetGenerator::writeAtomically(root / effect.path, [&samples](const std::filesystem::path &path) {
				sf::OutputSoundFile file;

				if (!file.openFromFile(path.string(), SAMPLE_RATE, 1))
					return false;
				file.write(samples.data(), samples.size());
				return true;
			});
		}
	}};
}
