#ifndef EMBERLATTICE_PALETTE_HPP
#define EMBERLATTICE_PALETTE_HPP

#include <utility>
#include <vector>
#include "LibCore/Color.hpp"

namespace Emberlattice
{
	/// A palette swap: colours to replace and their replacements, index by index.
	using Palette = std::pair<std::vector<Color>, std::vector<Color>>;
}

#endif //EMBERLATTICE_PALETTE_HPP
