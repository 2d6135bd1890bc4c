#ifndef EMBERLATTICE_BOX_HPP
#define EMBERLATTICE_BOX_HPP

#include <nlohmann/json_fwd.hpp>
#include <SFML/Graphics/Rect.hpp>
#include "LibCore/Vector2.hpp"

namespace Emberlattice
{
	/// A rectangle in pixels, relative to the object that plays the frame.
	struct Box {
		/// Top-left corner: x is the left, y the top.
		Vector2i pos;
		/// Width and height.
		Vector2u size;

		/// The integer rectangle (left, top, width, height).
		operator sf::IntRect() const
		{
			return {this->pos.x, this->pos.y, static_cast<int>(this->size.x), static_cast<int>(this->size.y)};
		}

		bool operator==(const Box &other) const = default;
	};
	static_assert(sizeof(Box) == 16);

	/// Writes the box as {"left", "top", "width", "height"}.
	void to_json(nlohmann::json &json, const Box &box);
}

#endif //EMBERLATTICE_BOX_HPP
