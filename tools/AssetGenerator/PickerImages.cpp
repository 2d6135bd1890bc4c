#include <cstdlib>
#include <SFML/Graphics/Image.hpp>
#include "AssetFile.hpp"
#include "AssetStep.hpp"
#include "LibCore/Hsl.hpp"

// The images of the colour picker: its hue and saturation area and the marker drawn over it.
namespace
{
	constexpr unsigned AREA_SIZE = 200;
	constexpr unsigned CROSS_SIZE = 15;

	/// Hue grows to the right (200 pixels for 240 units), saturation upwards, at middle lightness.
	sf::Image satHue()
	{
		sf::Image image;

		image.create(AREA_SIZE, AREA_SIZE);
		for (unsigned y = 0; y < AREA_SIZE; y++)
			for (unsigned x = 0; x < AREA_SIZE; x++) {
				Emberlattice::Utils::HSLColor hsl{
					static_cast<unsigned char>(x * 240 / AREA_SIZE),
					static_cast<unsigned char>(240 - y * 240 / AREA_SIZE),
					120
				};

				image.setPixel(x, y, Emberlattice::Utils::HSLtoRGB(hsl));
			}
		return image;
	}

	/// A black cross with a white outline, open in the middle so that the picked colour shows.
	sf::Image cross()
	{
		sf::Image image;
		int middle = CROSS_SIZE / 2;

		image.create(CROSS_SIZE, CROSS_SIZE, sf::Color::Transparent);
		for (int i = 0; i < static_cast<int>(CROSS_SIZE); i++) {
			if (std::abs(i - middle) < 2)
				continue;
			for (int d = -1; d <= 1; d++) {
				sf::Color c = d == 0 ? sf::Color::Black : sf::Color::White;

				image.setPixel(i, middle + d, c);
				image.setPixel(middle + d, i, c);
			}
		}
		return image;
	}

	void save(const sf::Image &image, const std::filesystem::path &target)
	{
		AssetGenerator::writeAtomically(target, [&image](const std::filesystem::path &path) {
			return image.saveToFile(path.string());
		});
	}

	AssetGenerator::AssetStep pickerImages{"picker images", [](const std::filesystem::path &root) {
		save(satHue(), root / "gui" / "picker" / "sathue.png");
		save(cross(), root / "gui" / "picker" / "cross.png");
	}};
}
