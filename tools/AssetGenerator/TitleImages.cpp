#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>
#include <SFML/Graphics/Image.hpp>
#include "AssetFile.hpp"
#include "AssetStep.hpp"

// The title screen's art: background, title, turning ember, the menu's separator, bar and cursor, and
// the entries' labels with their glows, lettered with a small block font of our own.
namespace
{
	/// 5 by 7 glyphs, one text of 7 rows per letter, '#' set.
	const std::map<char, const char *> glyphs = {
		{'A', ".###.#...##...#######...##...##...#"},
		{'B', "####.#...##...#####.#...##...#####."},
		{'C', ".#####....#....#....#....#.....####"},
		{'D', "####.#...##...##...##...##...#####."},
		{'E', "######....#....####.#....#....#####"},
		{'G', ".#####....#....#..###...##...#.####"},
		{'H', "#...##...##...#######...##...##...#"},
		{'I', "#####..#....#....#....#....#..#####"},
		{'L', "#....#....#....#....#....#....#####"},
		{'M', "#...###.###.#.##...##...##...##...#"},
		{'N', "#...###..##.#.##..###...##...##...#"},
		{'O', ".###.#...##...##...##...##...#.###."},
		{'P', "####.#...##...#####.#....#....#...."},
		{'Q', ".###.#...##...##...##.#.##..#..##.#"},
		{'R', "####.#...##...#####.#.#..#..#.#...#"},
		{'S', ".#####....#.....###.....#....#####."},
		{'T', "#####..#....#....#....#....#....#.."},
		{'U', "#...##...##...##...##...##...#.###."},
		{'V', "#...##...##...##...#.#.#..#.#...#.."},
		{'Y', "#...##...#.#.#...#....#....#....#.."},
		{' ', "..................................."},
	};

	void save(const sf::Image &image, const std::filesystem::path &target)
	{
		AssetGenerator::writeAtomically(target, [&image](const std::filesystem::path &path) {
			return image.saveToFile(path.string());
		});
	}

	/// The text in the block font, each glyph cell scale pixels wide, with margin pixels all round and
	/// indent more on the left.
	sf::Image letter(const std::string &text, unsigned scale, unsigned margin, sf::Color color, unsigned indent = 0)
	{
		unsigned width = text.size() * 6 * scale - scale + 2 * margin + indent;
		unsigned height = 7 * scale + 2 * margin;
		sf::Image image;

		image.create(width, height, sf::Color::Transparent);
		for (unsigned c = 0; c < text.size(); c++) {
			const char *glyph = glyphs.at(text[c]);

			for (unsigned row = 0; row < 7; row++)
				for (unsigned col = 0; col < 5; col++) {
					if (glyph[row * 5 + col] != '#')
						continue;
					for (unsigned y = 0; y < scale; y++)
						for (unsigned x = 0; x < scale; x++)
							image.setPixel(indent + margin + (c * 6 + col) * scale + x, margin + row * scale + y, color);
				}
		}
		return image;
	}

	/// A soft glow of the image's shape: its alpha box-blurred twice, in the given colour.
	sf::Image glow(const sf::Image &shape, int radius, sf::Color color)
	{
		auto size = shape.getSize();
		std::vector<float> alpha(size.x * size.y);

		for (unsigned y = 0; y < size.y; y++)
			for (unsigned x = 0; x < size.x; x++)
				alpha[y * size.x + x] = shape.getPixel(x, y).a / 255.f;
		for (int pass = 0; pass < 2; pass++) {
			std::vector<float> next(alpha.size());

			for (int y = 0; y < static_cast<int>(size.y); y++)
				for (int x = 0; x < static_cast<int>(size.x); x++) {
					float sum = 0;
					int count = 0;

					for (int dy = -radius; dy <= radius; dy++)
						for (int dx = -radius; dx <= radius; dx++) {
							int sx = x + dx, sy = y + dy;

							count++;
							if (sx >= 0 && sy >= 0 && sx < static_cast<int>(size.x) && sy < static_cast<int>(size.y))
								sum += alpha[sy * size.x + sx];
						}
					next[y * size.x + x] = sum / count;
				}
			alpha.swap(next);
		}

		sf::Image image;

		image.create(size.x, size.y, sf::Color::Transparent);
		for (unsigned y = 0; y < size.y; y++)
			for (unsigned x = 0; x < size.x; x++) {
				float a = std::min(1.f, alpha[y * size.x + x] * 2.5f);

				image.setPixel(x, y, {color.r, color.g, color.b, static_cast<sf::Uint8>(a * 255)});
			}
		return image;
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
