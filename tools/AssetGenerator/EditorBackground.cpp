#include <cmath>
#include <SFML/Graphics/Image.hpp>
#include "AssetFile.hpp"
#include "AssetStep.hpp"

// The editor's backdrop: a dusk sky over a floor grid, so boxes stand out against it. It is drawn at
// world (-50, -600), which puts the floor line at the preview's origin (y = 0 is row 600).
namespace
{
	constexpr unsigned WIDTH = 1100;
	constexpr unsigned HEIGHT = 700;
	constexpr unsigned FLOOR_ROW = 600;
	constexpr unsigned GRID = 50;

	sf::Uint8 mix(sf::Uint8 a, sf::Uint8 b, float t)
	{
		return static_cast<sf::Uint8>(std::lround(a + (b - a) * t));
	}

	sf::Color pixel(unsigned x, unsigned y)
	{
		if (y >= FLOOR_ROW) {
			bool line = y == FLOOR_ROW || (y - FLOOR_ROW) % 25 == 0 || (x + 50) % GRID == 0;

			return line ? sf::Color(90, 70, 80) : sf::Color(40, 32, 42);
		}

		float t = static_cast<float>(y) / FLOOR_ROW;
		sf::Color sky(mix(20, 120, t), mix(24, 60, t), mix(60, 70, t));

		// Faint vertical guides every 50 pixels of world x.
		if ((x + 50) % GRID == 0)
			return sf::Color(mix(sky.r, 255, 0.08f), mix(sky.g, 255, 0.08f), mix(sky.b, 255, 0.08f));
		return sky;
	}

	AssetGenerator::AssetStep editorBackground{"editor background", [](const std::filesystem::path &root) {
		sf::Image image;

		image.create(WIDTH, HEIGHT);
		for (unsigned y = 0; y < HEIGHT; y++)
			for (unsigned x = 0; x < WIDTH; x++)
				image.setPixel(x, y, pixel(x, y));
		AssetGenerator::writeAtomically(root / "stages" / "editor.png", [&image](const std::filesystem::path &path) {
			return image.saveToFile(path.string());
		});
	}};
}
