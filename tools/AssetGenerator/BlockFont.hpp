/*
 * Draws short texts as pixel lettering and makes a blurred halo from an image's alpha. letter
 * stamps the glyphs patterns as scaled squares on a transparent image; glow reads only the alpha
 * of its input and returns a separate image of the same size, so the caller can copy the lettering
 * back over it at (0, 0).
 */
#ifndef EMBERLATTICE_BLOCKFONT_HPP
#define EMBERLATTICE_BLOCKFONT_HPP

#include <algorithm>
#include <map>
#include <string>
#include <vector>
#include <SFML/Graphics/Image.hpp>

// A small block font of our own for lettered images, and a glow to set them off.
namespace AssetGenerator
{
	/// 5 by 7 glyphs, one text of 7 rows per letter, '#' set.
	inline const std::map<char, const char *> glyphs = {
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
		{'F', "######....#....####.#....#....#...."},
		{'K', "#...##..#.#.#..##...#.#..#..#.#...#"},
		{'W', "#...##...##...##.#.##.#.###.###...#"},
		{'X', "#...##...#.#.#...#...#.#.#...##...#"},
		{'1', "..#...##....#....#....#....#...###."},
		{'2', ".###.#...#....#...#...#...#...#####"},
		{'3', "####.....#....#.###.....#....#####."},
		{'.', ".........................##...##..."},
		{'!', "..#....#....#....#....#.........#.."},
		{' ', "..................................."},
	};

	/// The text in the block font, each glyph cell scale pixels wide, with margin pixels all round and
	/// indent more on the left.
	inline sf::Image letter(const std::string &text, unsigned scale, unsigned margin, sf::Color color, unsigned indent = 0)
	{
		// A letter advances 6 columns, 5 drawn and 1 blank, and the blank after the last letter is
		// taken off. "K.O." at scale 10 with margin 12 gives 4 * 60 - 10 + 24 = 254 pixels, by 70
		// + 24 = 94 high.
		unsigned width = text.size() * 6 * scale - scale + 2 * margin + indent;
		unsigned height = 7 * scale + 2 * margin;
		sf::Image image;

		image.create(width, height, sf::Color::Transparent);
		for (unsigned c = 0; c < text.size(); c++) {
			// at throws std::out_of_range for a character without a glyph, lowercase letters
			// included.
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
	inline sf::Image glow(const sf::Image &shape, int radius, sf::Color color)
	{
		auto size = shape.getSize();
		std::vector<float> alpha(size.x * size.y);

		for (unsigned y = 0; y < size.y; y++)
			for (unsigned x = 0; x < size.x; x++)
				alpha[y * size.x + x] = shape.getPixel(x, y).a / 255.f;
		for (int pass = 0; pass < 2; pass++) {
			// Sums must read the previous pass unchanged, so results go to a second buffer that is
			// swapped in afterwards.
			std::vector<float> next(alpha.size());

			for (int y = 0; y < static_cast<int>(size.y); y++)
				for (int x = 0; x < static_cast<int>(size.x); x++) {
					float sum = 0;
					int count = 0;

					for (int dy = -radius; dy <= radius; dy++)
						for (int dx = -radius; dx <= radius; dx++) {
							int sx = x + dx, sy = y + dy;

							// Samples beyond the border count as transparent, which darkens the
							// halo near the edges. Two passes spread the shape by 2 * radius
							// pixels, 8 for radius 4, so a smaller margin cuts the halo off.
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
				// Blurring thins narrow strokes, so the alpha is raised again: 0.2 becomes 0.5,
				// and from 0.4 up it is fully opaque. The alpha of color itself is not used.
				float a = std::min(1.f, alpha[y * size.x + x] * 2.5f);

				image.setPixel(x, y, {color.r, color.g, color.b, static_cast<sf::Uint8>(a * 255)});
			}
		return image;
	}
}

#endif //EMBERLATTICE_BLOCKFONT_HPP
