#ifndef EMBERLATTICE_DRAWNCELLS_HPP
#define EMBERLATTICE_DRAWNCELLS_HPP

#include <vector>
#include <SFML/Graphics/Rect.hpp>
#include "LibCore/Vector2.hpp"

namespace Emberlattice
{
	/// The cells of a square grid over a render target on which something was drawn since the target
	/// was cleared, so that copying the target elsewhere can leave out what the clear left: a cleared
	/// pixel drawn with alpha blending changes nothing.
	/// Main thread only, as the target it describes.
	class DrawnCells {
	private:
		Vector2u _size;
		unsigned _cell;
		unsigned _columns;
		unsigned _rows;
		std::vector<bool> _marked;

	public:
		/// A grid of cells of cell pixels (at least 1) over a target of size pixels; every cell marked
		/// when allMarked is set, as for a new target whose pixels nothing cleared yet.
		DrawnCells(Vector2u size, unsigned cell, bool allMarked = false);

		/// Unmarks every cell: the target was cleared.
		void clear();
		/// Marks the cells the rectangle (target pixels) touches once grown by margin on every side; the
		/// parts outside the target are left out. A rectangle with a coordinate that is not finite marks
		/// every cell.
		void mark(const sf::FloatRect &rect, float margin);
		/// Nothing is marked.
		bool empty() const;
		/// The marked cells as rectangles that do not overlap, in target pixels, clipped to the target:
		/// each row's runs of marked cells, a run joined with the runs straight below it that span the
		/// same columns.
		std::vector<sf::FloatRect> regions() const;
		/// The regions, with regions replaced by their bounding box as long as a box adds at most slack
		/// square pixels to what the regions it covers already cover: fewer copies for a little more area.
		/// The result still covers every marked cell and holds no two overlapping rectangles.
		std::vector<sf::FloatRect> regions(float slack) const;
		Vector2u getSize() const;
	};
}

#endif //EMBERLATTICE_DRAWNCELLS_HPP
