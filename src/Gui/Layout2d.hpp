#ifndef EMBERLATTICE_TGUI_LAYOUT2D_HPP
#define EMBERLATTICE_TGUI_LAYOUT2D_HPP

#include <SFML/System/Vector2.hpp>
#include "Gui/Layout.hpp"

namespace tgui
{
	/// A position or size as two layouts.
	struct Layout2d {
		Layout x;
		Layout y;

		Layout2d() = default;
		Layout2d(const sf::Vector2f &value) : x(value.x), y(value.y) {}
		Layout2d(Layout x, Layout y) : x(std::move(x)), y(std::move(y)) {}
	};
}

#endif //EMBERLATTICE_TGUI_LAYOUT2D_HPP
