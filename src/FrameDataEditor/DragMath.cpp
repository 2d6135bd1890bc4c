#include <cmath>
#include "FrameDataEditor/DragMath.hpp"

namespace Emberlattice::DragMath
{
	namespace
	{
		/// Moves the low edge (left or top) of a span by delta; returns how far lastMouse follows.
		/// The high edge stays put, the size never drops under the minimum.
		int moveLowEdge(int &position, unsigned &size, int delta, int mouse, int &last)
		{
			int before = static_cast<int>(size);

			if (before - delta >= minimumSize) {
				position += delta;
				size = before - delta;
				last = mouse;
				return delta;
			}
			position += before - minimumSize;
			size = minimumSize;
			last += before - minimumSize;
			return before - minimumSize;
		}

		/// Moves the high edge (right or bottom) of a span by delta; returns how far lastMouse follows.
		int moveHighEdge(unsigned &size, int delta, int mouse, int &last)
		{
			int before = static_cast<int>(size);

			if (before + delta >= minimumSize) {
				size = before + delta;
				last = mouse;
				return delta;
			}
			size = minimumSize;
			last += minimumSize - before;
			return minimumSize - before;
		}
	}

	Box spriteRect(Vector2i offset, Vector2u size)
	{
		return Box{{offset.x - static_cast<int>(size.x / 2), -offset.y - static_cast<int>(size.y)}, size};
	}

	bool beyondThreshold(sf::Vector2i press, sf::Vector2i mouse)
	{
		int dy = press.y - mouse.y;
		int dx = press.x - mouse.x;

		return std::sqrt(static_cast<double>(dy * dy + dx * dx)) > minimumSize;
	}

	int halfShift(int delta, bool &carry)
	{
		carry = delta % 2 ? !carry : false;
		return delta / 2 + (carry ? (delta > 0) - (delta < 0) : 0);
	}

	void dragBox(Box &box, Edges edges, sf::Vector2i mouse, sf::Vector2i &lastMouse)
	{
		if (edges.left)
			moveLowEdge(box.pos.x, box.size.x, mouse.x - lastMouse.x, mouse.x, lastMouse.x);
		else if (edges.right)
			moveHighEdge(box.size.x, mouse.x - lastMouse.x, mouse.x, lastMouse.x);
		if (edges.up)
			moveLowEdge(box.pos.y, box.size.y, mouse.y - lastMouse.y, mouse.y, lastMouse.y);
		else if (edges.down)
			moveHighEdge(box.size.y, mouse.y - lastMouse.y, mouse.y, lastMouse.y);
		if (!edges.any()) {
			box.pos.x += mouse.x - lastMouse.x;
			box.pos.y += mouse.y - lastMouse.y;
			lastMouse = mouse;
		}
	}

	void dragSprite(Vector2i &offset, Vector2u &size, Edges edges, sf::Vector2i mouse, sf::Vector2i &lastMouse, bool &carry)
	{
		Box rect = spriteRect(offset, size);
		int oldWidth = static_cast<int>(size.x);

		if (edges.left) {
			int dx = mouse.x - lastMouse.x;

			if (oldWidth - dx >= minimumSize)
				offset.x += halfShift(dx, carry);
			else
				// The right edge of the rectangle stays where it was.
				offset.x = rect.pos.x + oldWidth - minimumSize / 2;
			moveLowEdge(rect.pos.x, size.x, dx, mouse.x, lastMouse.x);
		} else if (edges.right) {
			int dx = mouse.x - lastMouse.x;

			if (oldWidth + dx >= minimumSize)
				offset.x += halfShift(dx, carry);
			else
				// The left edge stays where it was.
				offset.x = rect.pos.x + minimumSize / 2;
			moveHighEdge(size.x, dx, mouse.x, lastMouse.x);
		}
		if (edges.up)
			// The bottom edge, and so the offset, stays.
			moveLowEdge(rect.pos.y, size.y, mouse.y - lastMouse.y, mouse.y, lastMouse.y);
		else if (edges.down)
			// The top edge stays: the bottom, at -offset.y, follows the new height.
			offset.y -= moveHighEdge(size.y, mouse.y - lastMouse.y, mouse.y, lastMouse.y);
		if (!edges.any()) {
			offset.x += mouse.x - lastMouse.x;
			offset.y -= mouse.y - lastMouse.y;
			lastMouse = mouse;
		}
	}
}
