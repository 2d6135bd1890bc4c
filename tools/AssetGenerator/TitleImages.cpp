#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>
#include <SFML/Graphics/Image.hpp>
#include "AssetFile.hpp"
#include "AssetStep.hpp"
#include "BlockFont.hpp"

// The title screen's art: background, title, turning ember, the menu's separator, bar and cursor, and
// the entries' labels with their glows, lettered with a small block font of our own.
namespace
{
	using AssetGenerator::glow;
	using AssetGenerator::letter;

	void save(const sf::Image &image, const std::filesystem::path &target)
	{
		AssetGenerator::writeAtomically(target, [&image](const std::filesystem::path &path) {
			return image.saveToFile(path.string());
		});
	}

	/// Night-blue to ember-red from top to bottom, with a faint diamond lattice.
	sf::Image background()
	{
		sf::Image image;

		image.create(1680, 960);
		for (unsigned y = 0; y < 960; y++)
			for (unsigned x = 0; x < 1680; x++) {
				float t = y / 959.f;
				bool line = (x + y) % 120 < 2 || (x + 1680 - y) % 120 < 2;
				float boost = line ? 1.25f : 1.f;

				image.setPixel(x, y, {
					static_cast<sf::Uint8>(std::min(255.f, (20 + 110 * t) * boost)),
					static_cast<sf::Uint8>(std::min(255.f, (24 + 20 * t) * boost)),
					static_cast<sf::Uint8>(std::min(255.f, (60 - 30 * t) * boost)),
					255
				});
			}
		return image;
	}

	/// A glowing ember inside a turning lattice ring, 280 by 262, centred on (140, 131).
	sf::Image ember()
	{
		sf::Image image;

		image.create(280, 262, sf::Color::Transparent);
		for (int y = 0; y < 262; y++)
			for (int x = 0; x < 280; x++) {
				float u = x - 140.f, v = y - 131.f;
				float d = std::sqrt(u * u + v * v);
				float angle = std::atan2(v, u);

				if (d < 60) {
					float heat = 1 - d / 60;

					image.setPixel(x, y, {255, static_cast<sf::Uint8>(120 + 135 * heat), static_cast<sf::Uint8>(40 * heat), 255});
				} else if (d > 95 && d < 125 && std::fmod(std::abs(angle * 12 / 3.14159f + d / 10), 2.f) < 0.6f)
					image.setPixel(x, y, {240, 140, 50, 230});
			}
		return image;
	}

	/// The separator: the cap in the left 47 columns (63 rows), the strip from x 47 down the whole height.
	sf::Image separator()
	{
		sf::Image image;

		image.create(94, 470, sf::Color::Transparent);
		for (unsigned y = 0; y < 470; y++)
			for (unsigned x = 47; x < 94; x++)
				if (x >= 67 && x < 74)
					image.setPixel(x, y, {255, 170, 90, 255});
		for (unsigned y = 0; y < 63; y++)
			for (unsigned x = 0; x < 47; x++) {
				// A point narrowing toward the top, matching the strip's column.
				float half = 3.5f * y / 62.f + 0.5f;

				if (std::abs(x - 23.5f) <= half)
					image.setPixel(x, y, {255, 170, 90, 255});
			}
		return image;
	}

	/// The entries' bar: column 0 is the body that the texture rectangles stretch to the left,
	/// the right end a tapering tip.
	sf::Image buttonBar()
	{
		sf::Image image;

		image.create(64, 60, sf::Color::Transparent);
		for (unsigned y = 0; y < 60; y++)
			for (unsigned x = 0; x < 64; x++) {
				float edge = 60 - std::abs(y - 29.5f);

				if (x < edge)
					image.setPixel(x, y, {40, 30, 30, static_cast<sf::Uint8>(255 - 3 * x)});
			}
		return image;
	}

	/// A right-pointing triangle.
	sf::Image cursor()
	{
		sf::Image image;

		image.create(20, 24, sf::Color::Transparent);
		for (unsigned y = 0; y < 24; y++)
			for (unsigned x = 0; x < 20; x++)
				if (x < 20 - std::abs(y - 11.5f) * 20 / 12)
					image.setPixel(x, y, {255, 200, 120, 255});
		return image;
	}

	struct Label {
		const char *file;
		const char *text;
	};

	const Label labels[] = {
		{"vsplayer", "VS PLAYER"},
		{"practicemode", "PRACTICE"},
		{"replays", "REPLAYS"},
		{"host", "HOST"},
		{"connect", "CONNECT"},
		{"settings", "SETTINGS"},
		{"quit", "QUIT"},
	};

	AssetGenerator::AssetStep titleImages{"title images", [](const std::filesystem::path &root) {
		auto ui = root / "ui";

		save(background(), ui / "titlebackground.png");
		// Indented so that the turning ember, centred at x 328, stands left of the lettering.
		save(letter("EMBERLATTICE", 14, 8, {255, 190, 110, 255}, 200), ui / "title.png");
		save(ember(), ui / "ember.png");
		save(separator(), ui / "separator.png");
		save(buttonBar(), ui / "buttonbar.png");
		save(cursor(), ui / "cursor.png");
		for (auto &label : labels) {
			auto text = letter(label.text, 4, 6, sf::Color::White);

			save(text, ui / "text" / (std::string(label.file) + ".png"));
			save(glow(text, 3, {255, 150, 40, 255}), ui / "text" / (std::string(label.file) + "_blur.png"));
		}
	}};
}
