#include <cmath>
#include <SFML/Graphics/Image.hpp>
#include "AssetFile.hpp"
#include "AssetStep.hpp"

// The decorations of the first demo stage: two looks of a drifting ember cloud and the two
// frames of a flickering brazier.
namespace
{
	/// A soft cloud of overlapping discs, tinted; transparent outside.
	sf::Image cloud(sf::Color tint, float lobes)
	{
		const unsigned width = 240, height = 90;
		sf::Image image;

		image.create(width, height, sf::Color::Transparent);
		for (unsigned y = 0; y < height; y++)
			for (unsigned x = 0; x < width; x++) {
				float u = (static_cast<float>(x) - width / 2.f) / (width / 2.f);
				float v = (static_cast<float>(y) - height / 2.f) / (height / 2.f);
				// The top edge rises and falls in lobes; the bottom is flat.
				float top = -0.55f - 0.35f * std::abs(std::sin((u + 1) * lobes * 1.5707963f));
				bool inside = std::abs(u) < 0.95f - 0.25f * v * v && v > top && v < 0.7f;

				if (!inside)
					continue;

				float shade = 0.75f + 0.25f * (0.7f - v) / 1.4f;

				image.setPixel(x, y, sf::Color(
					static_cast<sf::Uint8>(tint.r * shade), static_cast<sf::Uint8>(tint.g * shade),
					static_cast<sf::Uint8>(tint.b * shade), 210
				));
			}
		return image;
	}

	/// A stone bowl on a post with a flame whose height is given.
	sf::Image brazier(float flame)
	{
		const unsigned width = 60, height = 160;
		sf::Image image;

		image.create(width, height, sf::Color::Transparent);
		for (unsigned y = 0; y < height; y++)
			for (unsigned x = 0; x < width; x++) {
				float u = (static_cast<float>(x) - width / 2.f) / (width / 2.f);
				sf::Color color = sf::Color::Transparent;

				if (y >= 70 && std::abs(u) < 0.18f)
					color = sf::Color(90, 80, 75);
				else if (y >= 56 && y < 70 && std::abs(u) < 0.9f - (69 - y) * 0.02f)
					color = sf::Color(120, 105, 95);
				else if (y < 56 && y >= 56 - flame * 50) {
					float t = (56.f - static_cast<float>(y)) / (flame * 50);

					if (std::abs(u) < 0.6f * (1 - t))
						color = t < 0.5f ? sf::Color(250, 170, 40) : sf::Color(240, 90, 30);
				}
				image.setPixel(x, y, color);
			}
		return image;
	}

	AssetGenerator::AssetStep stageObjectImages{"stage object images", [](const std::filesystem::path &root) {
		auto folder = root / "stages" / "objects";

		AssetGenerator::saveImage(cloud({230, 150, 110}, 3), folder / "ember_cloud_0.png");
		AssetGenerator::saveImage(cloud({200, 170, 160}, 2), folder / "ember_cloud_1.png");
		AssetGenerator::saveImage(brazier(1.f), folder / "brazier_0.png");
		AssetGenerator::saveImage(brazier(0.8f), folder / "brazier_1.png");
	}};
}
