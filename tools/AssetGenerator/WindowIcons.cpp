/*
 * Renders two square icons from functions that give a colour for any point, and saves them as PNG
 * files under the root folder. For each pixel, paint asks the painter for a 4 by 4 grid of points
 * and lets an Accumulator blend the answers, which smooths the edges. The painters test their
 * shapes from front to back and return at the first hit, so the order of the tests decides what
 * covers what.
 */
#include <cmath>
#include <functional>
#include <SFML/Graphics/Image.hpp>
#include "AssetFile.hpp"
#include "AssetStep.hpp"

// The window icons of the game and the editor, drawn pixel by pixel.
namespace
{
	constexpr unsigned ICON_SIZE = 64;
	constexpr unsigned SUBSAMPLES = 4;

	/// The colour of a point of the icon, u and v from -1 (left, top) to 1 (right, bottom).
	using Painter = std::function<sf::Color (float u, float v)>;

	// Colours are summed weighted by alpha, so transparent samples do not darken an edge. If 4 of
	// 16 samples are opaque with red 240, the sums are r = 960 and a = 4, giving red 240 and alpha
	// 64.
	struct Accumulator {
		float r = 0, g = 0, b = 0, a = 0;

		void add(sf::Color c)
		{
			float alpha = c.a / 255.f;

			this->r += c.r * alpha;
			this->g += c.g * alpha;
			this->b += c.b * alpha;
			this->a += alpha;
		}

		sf::Color average(unsigned count) const
		{
			// Without a visible sample the divisions below would be by zero.
			if (this->a == 0)
				return sf::Color::Transparent;
			return sf::Color(
				static_cast<sf::Uint8>(this->r / this->a),
				static_cast<sf::Uint8>(this->g / this->a),
				static_cast<sf::Uint8>(this->b / this->a),
				static_cast<sf::Uint8>(std::lround(this->a / count * 255)));
		}
	};

	sf::Image paint(const Painter &painter)
	{
		sf::Image image;

		image.create(ICON_SIZE, ICON_SIZE, sf::Color::Transparent);
		for (unsigned y = 0; y < ICON_SIZE; y++)
			for (unsigned x = 0; x < ICON_SIZE; x++) {
				Accumulator sum;

				for (unsigned sy = 0; sy < SUBSAMPLES; sy++)
					for (unsigned sx = 0; sx < SUBSAMPLES; sx++) {
						// Samples sit at the middle of their sub-cells: the first of pixel 0 is at
						// 0.125 / 64 * 2 - 1, about -0.996.
						float u = ((x + (sx + 0.5f) / SUBSAMPLES) / ICON_SIZE) * 2 - 1;
						float v = ((y + (sy + 0.5f) / SUBSAMPLES) / ICON_SIZE) * 2 - 1;

						sum.add(painter(u, v));
					}
				image.setPixel(x, y, sum.average(SUBSAMPLES * SUBSAMPLES));
			}
		return image;
	}

	/// Inside a square of half-side 0.94 with corners rounded by radius 0.3.
	bool insideTile(float u, float v)
	{
		// Distance beyond the inner square of half-side 0.64, zero along the straight sides. Point
		// (0.9, 0) is inside, while (0.9, 0.9) gives 0.135 against 0.09 and is cut off.
		float du = std::max(std::abs(u) - 0.64f, 0.f);
		float dv = std::max(std::abs(v) - 0.64f, 0.f);

		return du * du + dv * dv <= 0.3f * 0.3f;
	}

	/// A flame: a disc of the given radius at (0, cy) joined to a tip above it.
	bool insideFlame(float u, float v, float cy, float radius, float tip)
	{
		if (u * u + (v - cy) * (v - cy) <= radius * radius)
			return true;
		// The half-width grows linearly from 0 at the tip to radius at cy. As v grows downward,
		// tip must be smaller than cy.
		return v >= tip && v <= cy && std::abs(u) <= radius * (v - tip) / (cy - tip);
	}

	sf::Color gameIcon(float u, float v)
	{
		if (!insideTile(u, v))
			return sf::Color::Transparent;
		// The flames are nested, so the innermost comes first; testing the largest first would
		// hide the other two.
		if (insideFlame(u, v, 0.45f, 0.2f, -0.05f))
			return sf::Color(255, 245, 200);
		if (insideFlame(u, v, 0.38f, 0.32f, -0.35f))
			return sf::Color(255, 200, 60);
		if (insideFlame(u, v, 0.3f, 0.5f, -0.85f))
			return sf::Color(240, 100, 20);

		// A diamond lattice behind the flame.
		float a = std::fmod(std::abs(u + v) * 2.5f, 1.f);
		// The pattern repeats every 0.4 of u - v. Without abs, fmod would return negative values
		// on one side, and all of those would pass the line test below.
		float b = std::fmod(std::abs(u - v) * 2.5f, 1.f);

		if (a < 0.08f || b < 0.08f)
			return sf::Color(110, 40, 30);
		return sf::Color(35, 22, 45);
	}

	bool onRectOutline(float u, float v, float left, float top, float right, float bottom, float width)
	{
		bool inside = u >= left && u <= right && v >= top && v <= bottom;
		// The outline's width is taken inward, so the given edges are its outer limits.
		bool inner = u >= left + width && u <= right - width && v >= top + width && v <= bottom - width;

		return inside && !inner;
	}

	sf::Color editorIcon(float u, float v)
	{
		if (!insideTile(u, v))
			return sf::Color::Transparent;
		// Origin cross, hit box, hurt box over a grid.
		if ((std::abs(u + 0.1f) < 0.04f && std::abs(v - 0.55f) < 0.2f) || (std::abs(v - 0.55f) < 0.04f && std::abs(u + 0.1f) < 0.2f))
			return sf::Color(250, 220, 40);
		if (onRectOutline(u, v, 0.05f, -0.55f, 0.75f, 0.05f, 0.1f))
			return sf::Color(230, 40, 40);
		if (onRectOutline(u, v, -0.6f, -0.35f, 0.2f, 0.7f, 0.1f))
			return sf::Color(40, 200, 70);
		// Adding 1 keeps the fmod arguments from going negative. A step of 0.25 is 8 pixels, and
		// 0.03 is about one pixel of line.
		if (std::fmod(u + 1, 0.25f) < 0.03f || std::fmod(v + 1, 0.25f) < 0.03f)
			return sf::Color(70, 80, 95);
		return sf::Color(30, 34, 42);
	}

	void save(const std::filesystem::path &target, const sf::Image &image)
	{
		// The callback saves to the path it is handed, not to target itself, and passes back
		// whether saving succeeded.
		AssetGenerator::writeAtomically(target, [&image](const std::filesystem::path &path) {
			return image.saveToFile(path.string());
		});
	}

	AssetGenerator::AssetStep windowIcons{"window icons", [](const std::filesystem::path &root) {
		save(root / "gameIcon.png", paint(gameIcon));
		save(root / "editorIcon.png", paint(editorIcon));
	}};
}
