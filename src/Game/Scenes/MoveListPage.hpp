#ifndef EMBERLATTICE_MOVELISTPAGE_HPP
#define EMBERLATTICE_MOVELISTPAGE_HPP

#include <map>
#include <optional>
#include <string>
#include <vector>
#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include "LibCore/Vector2.hpp"
#include "LibCore/Resources/Assets/FrameData.hpp"
#include "LibCore/Resources/Battle/MoveListData.hpp"

/// The rules of the match scenes' move list page that need no scene: which moves it lists, how its
/// cursor and ten-row window move, how a move's kind is shown and where the preview's checkerboard lies.
namespace Emberlattice::MoveListPage
{
	/// Rows shown at a time.
	constexpr unsigned ROWS = 10;
	/// Resting ticks of the preview after which the selected move plays again.
	constexpr unsigned RESTART_AFTER = 60;

	/// The scroll marks of the window: up while rows lie above it, down while rows lie below it.
	struct Arrows {
		bool up;
		bool down;

		bool operator==(const Arrows &) const = default;
	};

	Arrows arrows(unsigned top, unsigned count);

	/// Whether the page lists the id: the table knows it with its shown flag set and the fighter has
	/// the move, with a first frame.
	bool isListed(unsigned id, const std::map<unsigned, MoveData> &table, const FrameData::ActionMap &moves);

	/// The selected row and the first row of the window.
	struct Window {
		unsigned cursor;
		unsigned top;

		bool operator==(const Window &) const = default;
	};

	/// The window after a cursor step (-1 up, 1 down) over count rows, wrapping at both ends; none
	/// when there is no step or no row.
	std::optional<Window> step(Window window, unsigned count, int direction);

	/// The actions a finished move comes to rest in: idle, crouch and falling.
	bool isResting(unsigned action);

	/// How a row shows its move: the colour of its text and the kind after the name.
	struct Kind {
		sf::Color color;
		std::string text;
	};

	/// The parries and ground overdrives in green without a kind; else by attack tier: red
	/// " | Ultimate", orange " | Super", white for the rest, the kind by tier group; none below 0.
	Kind kindOf(unsigned id, int attackTier);

	/// The grey cells of the checkerboard over the window, clipped to it. The pattern is shifted by
	/// the preview's truncated position (x modulo one cell, y modulo two) so that it scrolls against
	/// the preview's movement.
	std::vector<sf::IntRect> checkerCells(sf::IntRect window, int cell, Vector2f position);
}

#endif //EMBERLATTICE_MOVELISTPAGE_HPP
