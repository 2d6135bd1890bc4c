#ifndef EMBERLATTICE_RECTANGLE_HPP
#define EMBERLATTICE_RECTANGLE_HPP

#include <array>
#include <utility>
#include <vector>
#include "LibCore/Box.hpp"
#include "LibCore/Vector2.hpp"

namespace Emberlattice
{
	/// A placed box as four corners in screen orientation (y down). Unrotated, pt1 is the left top,
	/// pt2 the left bottom, pt3 the right bottom and pt4 the right top; rotated corners keep their names.
	/// The edges are pt1-pt2, pt2-pt3, pt3-pt4 and pt4-pt1, always taken in that order.
	struct Rectangle {
		Vector2f pt1;
		Vector2f pt2;
		Vector2f pt3;
		Vector2f pt4;

		/// Whether segment a1-a2 crosses segment b1-b2, ends included.
		/// Parallel, collinear and degenerate segments never cross.
		static bool intersect(const Vector2f &a1, const Vector2f &a2, const Vector2f &b1, const Vector2f &b2);
		/// Whether any edge of this rectangle crosses any edge of the other.
		bool intersect(const Rectangle &other) const;
		/// Whether this rectangle's bounding box lies strictly inside the other's.
		bool isIn(const Rectangle &other) const;
		/// The points where this outline crosses the other's edges: one list per crossed edge of the other, in edge order.
		std::vector<std::vector<Vector2f>> getIntersectionPoints(const Rectangle &other) const;
		/// The four edges, each as its two end points, in edge order.
		std::array<std::pair<Vector2f, Vector2f>, 4> edges() const;

		bool operator==(const Rectangle &other) const = default;
	};

	/// A box placed unrotated at a world position, in screen orientation (y down).
	Rectangle placedBox(const Box &box, Vector2f position);
}

#endif //EMBERLATTICE_RECTANGLE_HPP
