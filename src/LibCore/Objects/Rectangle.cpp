/*
 * Compares placed boxes by their outlines, edge against edge. One helper solves where two segments
 * cross; the overlap test stops at the first crossing, while the point list collects them all. A
 * box strictly inside another crosses none of its edges, so intersect is false there and isIn has
 * to be asked as well.
 */
#include <algorithm>
#include <optional>
#include "LibCore/Objects/Rectangle.hpp"

namespace Emberlattice
{
	namespace
	{
		/// Where segment b1-b2 crosses segment a1-a2, as the parameter along b; empty when they do not cross.
		std::optional<float> crossing(const Vector2f &a1, const Vector2f &a2, const Vector2f &b1, const Vector2f &b2)
		{
			auto dA = a2 - a1;
			auto dB = b2 - b1;

			// Parallel, collinear or degenerate.
			if (dB.y * dA.x == dB.x * dA.y)
				return std::nullopt;

			// For a from (0, 0) to (4, 0) and b from (1, -1) to (1, 3), t is 4 / 16 = 0.25 and s
			// is 1 / 4 = 0.25, so they cross at (1, 0).
			float t = ((a1.y - b1.y) * dA.x + (b1.x - a1.x) * dA.y) / (dB.y * dA.x - dB.x * dA.y);
			// A vertical a has no x extent to divide by; its y extent cannot be 0 too, as that
			// case has already returned.
			float s = dA.x != 0 ? (dB.x * t + b1.x - a1.x) / dA.x : (dB.y * t + b1.y - a1.y) / dA.y;

			if (0 <= t && t <= 1 && 0 <= s && s <= 1)
				return t;
			return std::nullopt;
		}

		struct Bounds {
			float minX, minY, maxX, maxY;

			explicit Bounds(const Rectangle &r) :
				minX(std::min({r.pt1.x, r.pt2.x, r.pt3.x, r.pt4.x})),
				minY(std::min({r.pt1.y, r.pt2.y, r.pt3.y, r.pt4.y})),
				maxX(std::max({r.pt1.x, r.pt2.x, r.pt3.x, r.pt4.x})),
				maxY(std::max({r.pt1.y, r.pt2.y, r.pt3.y, r.pt4.y}))
			{
			}
		};
	}

	Rectangle placedBox(const Box &box, Vector2f position)
	{
		float px = position.x;
		float py = position.y;
		float L = box.pos.x;
		float T = box.pos.y;
		float W = box.size.x;
		float H = box.size.y;

		// Position (100, 50) with a box at (-10, -40) sized 20 by 40 gives corners from (90, -90)
		// to (110, -50).
		return {{px + L, T - py}, {px + L, T + H - py}, {px + L + W, T + H - py}, {px + L + W, T - py}};
	}

	std::array<std::pair<Vector2f, Vector2f>, 4> Rectangle::edges() const
	{
		return {{{this->pt1, this->pt2}, {this->pt2, this->pt3}, {this->pt3, this->pt4}, {this->pt4, this->pt1}}};
	}

	bool Rectangle::intersect(const Vector2f &a1, const Vector2f &a2, const Vector2f &b1, const Vector2f &b2)
	{
		return crossing(a1, a2, b1, b2).has_value();
	}

	bool Rectangle::intersect(const Rectangle &other) const
	{
		auto own = this->edges();

		for (auto &[b1, b2] : other.edges())
			for (auto &[a1, a2] : own)
				if (Rectangle::intersect(a1, a2, b1, b2))
					return true;
		return false;
	}

	bool Rectangle::isIn(const Rectangle &other) const
	{
		Bounds self{*this};
		Bounds outer{other};

		return outer.maxX > self.maxX && outer.maxY > self.maxY && self.minX > outer.minX && self.minY > outer.minY;
	}

	std::vector<std::vector<Vector2f>> Rectangle::getIntersectionPoints(const Rectangle &other) const
	{
		std::vector<std::vector<Vector2f>> result;
		auto own = this->edges();

		for (auto &[b1, b2] : other.edges()) {
			std::vector<Vector2f> points;

			// A corner of this rectangle lying on the other's edge can be listed twice, because
			// both edges meeting there include their ends.
			for (auto &[a1, a2] : own)
				if (auto t = crossing(a1, a2, b1, b2))
					points.push_back(b1 + (b2 - b1) * *t);
			if (!points.empty())
				result.push_back(std::move(points));
		}
		return result;
	}
}
