/*
 * Holds one flag per grid cell, row after row in a single vector, and turns the flags into
 * rectangles to clear or copy. Marking only ever adds cells, so bounds may come in any order and
 * overlap freely. Reading goes in two stages: exact runs of cells first, then, when a slack is
 * given, a merge into fewer and larger boxes. Neither stage changes the flags; they last until
 * clear().
 */
#include <algorithm>
#include <cmath>
#include "LibCore/Resources/Battle/DrawnCells.hpp"

namespace Emberlattice
{
	// Sizes are rounded up so that a partial cell at the right or bottom edge gets a flag too: 100
	// pixels in cells of 32 make (100 + 31) / 32 = 4 columns. The divisions need _cell set first,
	// which holds because it is declared before _columns and _rows.
	DrawnCells::DrawnCells(Vector2u size, unsigned cell, bool allMarked) :
		_size(size),
		_cell(std::max(cell, 1U)),
		_columns((size.x + _cell - 1) / _cell),
		_rows((size.y + _cell - 1) / _cell),
		_marked(static_cast<size_t>(_columns) * _rows, allMarked)
	{
	}

	void DrawnCells::clear()
	{
		std::fill(this->_marked.begin(), this->_marked.end(), false);
	}

	void DrawnCells::mark(const sf::FloatRect &rect, float margin)
	{
		float left = rect.left - margin;
		float top = rect.top - margin;
		float right = rect.left + rect.width + margin;
		float bottom = rect.top + rect.height + margin;

		if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) {
			std::fill(this->_marked.begin(), this->_marked.end(), true);
			return;
		}
		// A rectangle of negative size (a mirrored sprite's bounds are normalised, but be safe) spans the same pixels.
		if (right < left)
			std::swap(left, right);
		if (bottom < top)
			std::swap(top, bottom);

		float cell = static_cast<float>(this->_cell);
		// The start index rounds down and the end index, which is exclusive, rounds up, so partly
		// touched cells count: with cells of 16 pixels, edges 17 and 33 give 1 and 3, that is
		// cells 1 and 2. The clamp comes before the cast because converting a negative float to
		// unsigned is undefined.
		auto first = [cell](float edge, unsigned count) {
			return static_cast<unsigned>(std::clamp(std::floor(edge / cell), 0.0f, static_cast<float>(count)));
		};
		auto end = [cell](float edge, unsigned count) {
			return static_cast<unsigned>(std::clamp(std::ceil(edge / cell), 0.0f, static_cast<float>(count)));
		};
		unsigned x0 = first(left, this->_columns);
		unsigned x1 = end(right, this->_columns);
		unsigned y0 = first(top, this->_rows);
		unsigned y1 = end(bottom, this->_rows);

		for (unsigned y = y0; y < y1; y++)
			for (unsigned x = x0; x < x1; x++)
				this->_marked[static_cast<size_t>(y) * this->_columns + x] = true;
	}

	bool DrawnCells::empty() const
	{
		return std::find(this->_marked.begin(), this->_marked.end(), true) == this->_marked.end();
	}

	std::vector<sf::FloatRect> DrawnCells::regions() const
	{
		struct Run {
			unsigned first;
			unsigned end;
			unsigned top;
			unsigned bottom;
		};
		std::vector<Run> done;
		// The runs of the row above, still open to rows below.
		std::vector<Run> open;

		// The extra pass at y == _rows builds an empty row, which moves the runs still open at the
		// bottom into done.
		for (unsigned y = 0; y <= this->_rows; y++) {
			std::vector<Run> row;

			for (unsigned x = 0; y < this->_rows && x < this->_columns;) {
				if (!this->_marked[static_cast<size_t>(y) * this->_columns + x]) {
					x++;
					continue;
				}

				unsigned start = x;

				while (x < this->_columns && this->_marked[static_cast<size_t>(y) * this->_columns + x])
					x++;
				row.push_back({start, x, y, y + 1});
			}
			// A run of this row continues the open run of the same columns; the other open runs end.
			for (auto &run : open) {
				auto same = std::find_if(row.begin(), row.end(), [&run](const Run &r) { return r.first == run.first && r.end == run.end; });

				if (same != row.end())
					same->top = run.top;
				else
					done.push_back(run);
			}
			open = std::move(row);
		}

		std::vector<sf::FloatRect> result;
		// Cuts the edge of a partial cell to the target: in a width of 100 with cells of 32, edge
		// 4 lies at 100, not 128.
		auto clip = [](unsigned cells, unsigned cell, unsigned limit) { return static_cast<float>(std::min(cells * cell, limit)); };

		result.reserve(done.size());
		for (auto &run : done) {
			float left = clip(run.first, this->_cell, this->_size.x);
			float top = clip(run.top, this->_cell, this->_size.y);

			result.emplace_back(left, top, clip(run.end, this->_cell, this->_size.x) - left, clip(run.bottom, this->_cell, this->_size.y) - top);
		}
		return result;
	}

	std::vector<sf::FloatRect> DrawnCells::regions(float slack) const
	{
		auto result = this->regions();
		auto area = [](const sf::FloatRect &r) { return r.width * r.height; };
		auto unite = [](const sf::FloatRect &a, const sf::FloatRect &b) {
			float left = std::min(a.left, b.left);
			float top = std::min(a.top, b.top);

			return sf::FloatRect(left, top, std::max(a.left + a.width, b.left + b.width) - left, std::max(a.top + a.height, b.top + b.height) - top);
		};
		// Strict overlap: rectangles that only share an edge do not.
		auto overlap = [](const sf::FloatRect &a, const sf::FloatRect &b) {
			return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
		};

		// Each pass applies the cheapest merge found and starts again on the shorter list, until
		// no box stays within the slack.
		while (result.size() > 1) {
			float bestExtra = slack;
			sf::FloatRect bestBox;
			std::vector<bool> bestTaken;

			for (size_t i = 0; i < result.size(); i++)
				for (size_t j = i + 1; j < result.size(); j++) {
					// The pair's box, grown over every region it comes to overlap.
					sf::FloatRect box = unite(result[i], result[j]);
					std::vector<bool> taken(result.size(), false);
					bool grew = true;

					taken[i] = taken[j] = true;
					// A box that grew may now overlap a region already passed over, so the scan
					// repeats until it adds nothing. This keeps the result free of overlaps.
					while (grew) {
						grew = false;
						for (size_t k = 0; k < result.size(); k++)
							if (!taken[k] && overlap(box, result[k])) {
								taken[k] = true;
								box = unite(box, result[k]);
								grew = true;
							}
					}

					float covered = 0;

					for (size_t k = 0; k < result.size(); k++)
						if (taken[k])
							covered += area(result[k]);
					// Two 10 by 10 regions side by side with a gap of 5 make a 25 by 10 box: 250 -
					// 200 = 50 extra, accepted with a slack of 50 but not of 49.
					if (area(box) - covered <= bestExtra) {
						bestExtra = area(box) - covered;
						bestBox = box;
						bestTaken = std::move(taken);
					}
				}
			if (bestTaken.empty())
				break;

			std::vector<sf::FloatRect> next{bestBox};

			for (size_t k = 0; k < result.size(); k++)
				if (!bestTaken[k])
					next.push_back(result[k]);
			result = std::move(next);
		}
		return result;
	}

	Vector2u DrawnCells::getSize() const
	{
		return this->_size;
	}
}
