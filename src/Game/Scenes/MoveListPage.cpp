/*
 * Holds the rules behind a scrolling move list: which moves appear, how the cursor and the visible
 * rows shift, and how a move is coloured and labelled. It also cuts a checkerboard to a window.
 * The functions share no changing state: step takes a window by value and returns the new one, and
 * arrows works from a top and count of the same kind.
 */
#include <algorithm>
#include "Game/Scenes/MoveListPage.hpp"

namespace Emberlattice::MoveListPage
{
	namespace
	{
		// The four parries and the four ground overdrives.
		constexpr unsigned GREEN_MOVES[] = {26, 27, 28, 61, 107, 157, 207, 257};

		struct TierKind {
			int above;
			sf::Color color;
			const char *text;
		};

		// From the highest tier down: the first row whose bound the tier passes.
		const TierKind TIER_KINDS[] = {
			{799, sf::Color::Red, " | Ultimate"},
			{699, sf::Color{255, 128, 0, 255}, " | Super"},
			{599, sf::Color::White, " | Skill"},
			{299, sf::Color::White, " | Typed command normal"},
			{199, sf::Color::White, " | Command normal"},
			{99, sf::Color::White, " | Typed light attack"},
			{-1, sf::Color::White, " | Light attack"},
		};
	}

	bool isListed(unsigned id, const std::map<unsigned, MoveData> &table, const FrameData::ActionMap &moves)
	{
		auto data = table.find(id);

		if (data == table.end() || !data->second.shown)
			return false;

		auto move = moves.find(id);

		// The emptiness tests must run in this order because front() on an empty container is
		// undefined.
		return move != moves.end() && !move->second.empty() && !move->second.front().empty();
	}

	std::optional<Window> step(Window window, unsigned count, int direction)
	{
		if (direction == 0 || count == 0)
			return std::nullopt;
		if (direction < 0) {
			window.cursor = (window.cursor + count - 1) % count;
			if (window.cursor < window.top)
				window.top = window.cursor;
			else if (window.cursor == count - 1)
				window.top = std::max(count, ROWS) - ROWS;
		} else {
			window.cursor = (window.cursor + 1) % count;
			if (window.cursor >= window.top + ROWS)
				window.top = window.cursor - (ROWS - 1);
			else if (window.cursor == 0)
				window.top = 0;
		}
		return window;
	}

	Arrows arrows(unsigned top, unsigned count)
	{
		// The count test guards the subtraction, which would wrap for a list shorter than ROWS.
		return {top > 0, count > ROWS && top < count - ROWS};
	}

	bool isResting(unsigned action)
	{
		return action == 0 || action == 2 || action == 14;
	}

	// The id list wins over the tier. Tier 650 fails 799 and 699 and stops at 599, giving Skill; a
	// negative tier matches no row and gets empty text.
	Kind kindOf(unsigned id, int attackTier)
	{
		if (std::find(std::begin(GREEN_MOVES), std::end(GREEN_MOVES), id) != std::end(GREEN_MOVES))
			return {sf::Color::Green, ""};
		for (auto &kind : TIER_KINDS)
			if (attackTier > kind.above)
				return {kind.color, kind.text};
		return {sf::Color::White, ""};
	}

	std::vector<sf::IntRect> checkerCells(sf::IntRect window, int cell, Vector2f position)
	{
		// C++ keeps the sign of the dividend: a negative position shifts the pattern the other way.
		int offsetX = -(static_cast<int>(position.x) % cell);
		int offsetY = -(static_cast<int>(position.y) % (cell * 2));
		// Two cells before the window keep the parity of the grid whatever the sign of the shift.
		int startX = window.left + offsetX - 2 * cell;
		// offsetY stays below 2 * cell either way, so the grid begins above the window: position.y
		// -25 with cell 16 shifts by 25 and starts at top + 25 - 32 = top - 7.
		int startY = window.top + offsetY - 2 * cell;
		std::vector<sf::IntRect> cells;

		for (int row = 0; startY + row * cell < window.top + window.height; row++)
			for (int column = 0; startX + column * cell < window.left + window.width; column++) {
				if ((row + column) % 2 == 0)
					continue;

				sf::IntRect square{startX + column * cell, startY + row * cell, cell, cell};
				sf::IntRect clipped;

				// Squares outside the window are dropped and those on its edge are trimmed.
				if (window.intersects(square, clipped))
					cells.push_back(clipped);
			}
		return cells;
	}
}
