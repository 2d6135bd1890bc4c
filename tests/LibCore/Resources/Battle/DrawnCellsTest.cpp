#include <cmath>
#include <limits>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Resources/Battle/DrawnCells.hpp"

using Emberlattice::DrawnCells;

namespace
{
	float area(const std::vector<sf::FloatRect> &regions)
	{
		float sum = 0;

		for (auto &r : regions)
			sum += r.width * r.height;
		return sum;
	}

	/// No two regions overlap, all lie in the target, and every cell centre the marks reached is covered
	/// exactly once.
	void expectCover(const DrawnCells &cells, const std::vector<sf::FloatRect> &regions, const std::vector<sf::Vector2f> &marked)
	{
		auto size = cells.getSize();

		for (size_t i = 0; i < regions.size(); i++) {
			auto &r = regions[i];

			EXPECT_GE(r.left, 0);
			EXPECT_GE(r.top, 0);
			EXPECT_LE(r.left + r.width, static_cast<float>(size.x));
			EXPECT_LE(r.top + r.height, static_cast<float>(size.y));
			for (size_t j = i + 1; j < regions.size(); j++) {
				sf::FloatRect common;

				EXPECT_FALSE(r.intersects(regions[j], common) && common.width > 0 && common.height > 0) << i << " and " << j;
			}
		}
		for (auto point : marked) {
			unsigned covering = 0;

			for (auto &r : regions)
				covering += r.contains(point);
			EXPECT_EQ(covering, 1U) << point.x << ", " << point.y;
		}
	}
}

TEST(DrawnCells, MarksTheCellsARectangleAndItsMarginTouchClippedToTheTarget)
{
	const struct {
		sf::FloatRect rect;
		float margin;
		std::vector<sf::FloatRect> regions;
	} cases[] = {
		// Inside one cell, then reaching the next one through the margin.
		{{12, 12, 5, 5}, 0, {{10, 10, 10, 10}}},
		{{12, 12, 5, 5}, 4, {{0, 0, 30, 30}}},
		// Across the target's edge: only its part inside, the last cells cut at the size.
		{{-30, 40, 45, 20}, 0, {{0, 40, 20, 20}}},
		{{90, 90, 50, 50}, 0, {{90, 90, 15, 15}}},
		// Entirely outside: nothing.
		{{200, 200, 10, 10}, 2, {}},
		// A mirrored sprite's bounds are normalised by SFML; a negative size still spans its pixels.
		{{30, 30, -15, -5}, 0, {{10, 20, 20, 10}}},
		// Not finite: everything.
		{{std::numeric_limits<float>::quiet_NaN(), 0, 1, 1}, 0, {{0, 0, 105, 105}}},
		{{0, 0, std::numeric_limits<float>::infinity(), 1}, 0, {{0, 0, 105, 105}}},
	};

	for (auto &c : cases) {
		DrawnCells cells({105, 105}, 10);

		cells.mark(c.rect, c.margin);
		EXPECT_EQ(cells.regions(), c.regions) << c.rect.left << ", " << c.rect.top;
		EXPECT_EQ(cells.empty(), c.regions.empty());
	}
}

TEST(DrawnCells, RegionsAreRowRunsJoinedDownwardsAndCoverEveryMarkOnce)
{
	DrawnCells cells({100, 100}, 10);
	std::vector<sf::Vector2f> marked;

	// An L: a 3-cell run on two rows, then one cell below its left end; and an island to the right.
	for (sf::FloatRect r : {sf::FloatRect{0, 0, 30, 20}, sf::FloatRect{0, 20, 10, 10}, sf::FloatRect{70, 50, 10, 30}}) {
		cells.mark(r, 0);
		for (float y = r.top + 5; y < r.top + r.height; y += 10)
			for (float x = r.left + 5; x < r.left + r.width; x += 10)
				marked.push_back({x, y});
	}

	auto regions = cells.regions();

	EXPECT_EQ(regions, (std::vector<sf::FloatRect>{{0, 0, 30, 20}, {0, 20, 10, 10}, {70, 50, 10, 30}}));
	expectCover(cells, regions, marked);

	// Joined regions only where little is added: the L's box adds 200 square pixels, the island is far.
	auto none = cells.regions(100);
	auto joined = cells.regions(200);

	EXPECT_EQ(none, regions);
	EXPECT_EQ(joined.size(), 2U);
	EXPECT_EQ(area(joined), area(regions) + 200);
	expectCover(cells, joined, marked);
	// Everything in one box once the slack allows it.
	auto all = cells.regions(100 * 100);

	EXPECT_EQ(all, (std::vector<sf::FloatRect>{{0, 0, 80, 80}}));
	expectCover(cells, all, marked);
}

TEST(DrawnCells, ANewTargetIsAllMarkedAndAClearUnmarksIt)
{
	DrawnCells cells({55, 70}, 25, true);

	EXPECT_EQ(cells.regions(), (std::vector<sf::FloatRect>{{0, 0, 55, 70}}));
	cells.clear();
	EXPECT_TRUE(cells.empty());
	EXPECT_TRUE(cells.regions().empty());
}
