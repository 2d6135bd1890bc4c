#ifndef EMBERLATTICE_DRAWING_HPP
#define EMBERLATTICE_DRAWING_HPP

#include <algorithm>
#include <cmath>
#include <SFML/Graphics/Image.hpp>

// Flat-colour shapes for the generated sprites. Every shape is clipped to the image, so callers may
// draw past its edges.
namespace AssetGenerator::Drawing
{
	/// Fills the rectangle with the colour.
	inline void fill(sf::Image &image, unsigned left, unsigned top, unsigned width, unsigned height, sf::Color color)
	{
		for (unsigned y = top; y < top + height && y < image.getSize().y; y++)
			for (unsigned x = left; x < left + width && x < image.getSize().x; x++)
				image.setPixel(x, y, color);
	}

	/// Sets the pixel when it lies inside the image.
	inline void plot(sf::Image &image, int x, int y, sf::Color color)
	{
		if (x >= 0 && y >= 0 && static_cast<unsigned>(x) < image.getSize().x && static_cast<unsigned>(y) < image.getSize().y)
			image.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), color);
	}

	/// Fills the disc of the given centre and radius.
	inline void disc(sf::Image &image, double cx, double cy, double radius, sf::Color color)
	{
		for (int y = static_cast<int>(cy - radius) - 1; y <= static_cast<int>(cy + radius) + 1; y++)
			for (int x = static_cast<int>(cx - radius) - 1; x <= static_cast<int>(cx + radius) + 1; x++)
				if (std::hypot(x - cx, y - cy) <= radius)
					plot(image, x, y, color);
	}

	/// A segment from (x0, y0) to (x1, y1), thickness pixels wide.
	inline void segment(sf::Image &image, double x0, double y0, double x1, double y1, double thickness, sf::Color color)
	{
		double length = std::max(std::hypot(x1 - x0, y1 - y0), 1.0);
		int steps = static_cast<int>(length * 2);

		for (int i = 0; i <= steps; i++) {
			double t = static_cast<double>(i) / steps;

			disc(image, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thickness / 2, color);
		}
	}

	/// A trapezoid between the rows top and bottom, centred on cx, whose width goes from topWidth to
	/// bottomWidth.
	inline void trapezoid(sf::Image &image, double cx, int top, int bottom, double topWidth, double bottomWidth, sf::Color color)
	{
		for (int y = top; y < bottom; y++) {
			double t = bottom - top > 1 ? static_cast<double>(y - top) / (bottom - top - 1) : 0;
			double half = (topWidth + (bottomWidth - topWidth) * t) / 2;

			for (int x = static_cast<int>(std::floor(cx - half)); x < static_cast<int>(std::ceil(cx + half)); x++)
				plot(image, x, y, color);
		}
	}
}

#endif //EMBERLATTICE_DRAWING_HPP
