#include <cmath>
#include <SFML/Graphics/Image.hpp>
#include "AssetFile.hpp"
#include "AssetStep.hpp"

// The demo stages' backdrops, the picture of a random stage and the platform sprite.
namespace
{
	constexpr unsigned STAGE_WIDTH = 1100;
	constexpr unsigned STAGE_HEIGHT = 700;

	sf::Uint8 mix(sf::Uint8 a, sf::Uint8 b, float t)
	{
		return static_cast<sf::Uint8>(a + (b - a) * t);
	}

	sf::Color mix(sf::Color a, sf::Color b, float t)
	{
		return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t)};
	}

	/// A sky from top to horizon, a ground band below it, and a row of hills of the hill colour.
	sf::Image backdrop(sf::Color top, sf::Color horizon, sf::Color ground, sf::Color hill, float hillWaves)
	{
		sf::Image image;
		unsigned horizonY = STAGE_HEIGHT * 3 / 4;

		image.create(STAGE_WIDTH, STAGE_HEIGHT);
		for (unsigned x = 0; x < STAGE_WIDTH; x++) {
			float phase = static_cast<float>(x) / STAGE_WIDTH * hillWaves * 6.2831853f;
			auto hillTop = static_cast<unsigned>(horizonY - 60 - 40 * std::sin(phase));

			for (unsigned y = 0; y < STAGE_HEIGHT; y++) {
				sf::Color color;

				if (y >= horizonY)
					color = mix(ground, sf::Color::Black, static_cast<float>(y - horizonY) / (STAGE_HEIGHT - horizonY) * 0.5f);
				else if (y >= hillTop)
					color = hill;
				else
					color = mix(top, horizon, static_cast<float>(y) / horizonY);
				image.setPixel(x, y, color);
			}
		}
		return image;
	}

	/// A dark field crossed by a checker of two greys with a bright diagonal band: "any stage".
	sf::Image randomStage()
	{
		sf::Image image;

		image.create(STAGE_WIDTH, STAGE_HEIGHT);
		for (unsigned y = 0; y < STAGE_HEIGHT; y++)
			for (unsigned x = 0; x < STAGE_WIDTH; x++) {
				bool checker = ((x / 50) + (y / 50)) % 2;
				bool band = (x + y) % 220 < 40;
				sf::Color color = band ? sf::Color(220, 180, 60) : checker ? sf::Color(70, 70, 80) : sf::Color(40, 40, 50);

				image.setPixel(x, y, color);
			}
		return image;
	}

	/// A stone slab with a lighter top edge.
	sf::Image platform()
	{
		sf::Image image;

		image.create(200, 20, sf::Color(110, 96, 84));
		for (unsigned x = 0; x < 200; x++)
			for (unsigned y = 0; y < 4; y++)
				image.setPixel(x, y, sf::Color(170, 150, 130));
		return image;
	}

	void save(const sf::Image &image, const std::filesystem::path &target)
	{
		AssetGenerator::writeAtomically(target, [&image](const std::filesystem::path &path) {
			return image.saveToFile(path.string());
		});
	}

	AssetGenerator::AssetStep stageImages{"stage images", [](const std::filesystem::path &root) {
		save(backdrop({60, 20, 30}, {230, 120, 50}, {80, 50, 40}, {120, 50, 40}, 2.5f), root / "stages" / "cinder_terrace.png");
		save(backdrop({20, 40, 90}, {150, 200, 230}, {40, 80, 110}, {60, 110, 140}, 1.5f), root / "stages" / "glasswater_basin.png");
		save(randomStage(), root / "stages" / "random.png");
		save(platform(), root / "stages" / "platforms" / "platform.png");
	}};
}
