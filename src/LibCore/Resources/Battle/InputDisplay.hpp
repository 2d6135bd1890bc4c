#ifndef EMBERLATTICE_INPUTDISPLAY_HPP
#define EMBERLATTICE_INPUTDISPLAY_HPP

#include <vector>
#include "LibCore/Objects/ReplayData.hpp"

// The rows of a player's input history, newest first, apart from any render target.
namespace Emberlattice::InputDisplay
{
	/// Rows shown at most.
	constexpr unsigned maxRows = 18;

	/// One button icon of a row: its MoveSprite and x offset in the strip.
	struct Button {
		unsigned sprite;
		float offset;

		bool operator==(const Button &) const = default;
	};

	/// One row: a run of identical samples.
	struct Row {
		/// Frames the run lasted.
		unsigned frames;
		/// Numpad direction, 5 when neutral (no icon).
		int direction;
		std::vector<Button> buttons;

		bool operator==(const Row &) const = default;
	};

	/// The MoveSprite of a numpad direction other than 5.
	unsigned directionSprite(int direction);

	/// The newest maxRows rows of the records (oldest first), runs split over several records merged.
	/// The right layout reads left to right from the dark square; the left one mirrors it.
	std::vector<Row> rows(const std::vector<ReplayData> &records, bool rightLayout);
}

#endif //EMBERLATTICE_INPUTDISPLAY_HPP
