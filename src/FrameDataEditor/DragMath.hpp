#ifndef EMBERLATTICE_DRAGMATH_HPP
#define EMBERLATTICE_DRAGMATH_HPP

#include <SFML/System/Vector2.hpp>
#include "LibCore/Box.hpp"
#include "LibCore/Vector2.hpp"

// The arithmetic of dragging a rectangle of the box view, apart from any widget. Positions are window
// pixels; a step measures its delta from lastMouse and moves lastMouse on by what it applied, so that
// an edge held at the minimum size waits for the mouse to come back.
namespace Emberlattice::DragMath
{
	/// The smallest width and height a drag leaves.
	constexpr int minimumSize = 10;

	/// Which edges a drag moves; none set moves the whole rectangle.
	struct Edges {
		bool up = false;
		bool down = false;
		bool left = false;
		bool right = false;

		bool any() const { return this->up || this->down || this->left || this->right; }
	};

	/// The sprite rectangle of a frame, in box coordinates: centred on offset.x, bottom edge at -offset.y.
	Box spriteRect(Vector2i offset, Vector2u size);

	/// Whether the mouse is more than 10 pixels away from the press point.
	bool beyondThreshold(sf::Vector2i press, sf::Vector2i mouse);

	/// Half of a horizontal edge's movement, for the sprite's centre: odd movements alternately round up
	/// and down, carry holding the pending half pixel from one call (and one drag) to the next.
	int halfShift(int delta, bool &carry);

	/// One drag step of a hurt, hit or collision box to mouse. One horizontal edge (left before right)
	/// and one vertical edge (up before down) may move in the same step.
	void dragBox(Box &box, Edges edges, sf::Vector2i mouse, sf::Vector2i &lastMouse);

	/// One drag step of the sprite rectangle, changing the frame's offset and size. Moving the left or
	/// right edge moves the centre by half as much (see halfShift); the opposite edge stays put.
	void dragSprite(Vector2i &offset, Vector2u &size, Edges edges, sf::Vector2i mouse, sf::Vector2i &lastMouse, bool &carry);
}

#endif //EMBERLATTICE_DRAGMATH_HPP
