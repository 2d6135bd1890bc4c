/*
 * Turns window pixels into canvas points, tests them against the circles of the stick and the
 * buttons, and works out where a dragged knob lands and which directions it gives. Pixels must
 * pass through toCanvas first, as the hit tests and moveStick work in canvas units. Positions are
 * top-left corners, so those functions shift by half an image's scaled size to reach its centre.
 * No method here changes the layout.
 */
#include <cmath>
#include "LibCore/Inputs/VirtualControllerLayout.hpp"

namespace Emberlattice
{
	namespace
	{
		const Vector2i buttonPos[VirtualControllerLayout::BUTTON_COUNT] = {
			{1324, 748},
			{1468, 604},
			{1180, 604},
			{1324, 460},
			{20, 20},
			{1468, 20},
			{734, 20},
		};
		// Knob positions beyond this distance from rest point to a direction.
		constexpr float DIRECTION_THRESHOLD = 30;
	}

	VirtualControllerLayout::VirtualControllerLayout(Vector2u stickBack, Vector2u stickTop, const std::array<unsigned, BUTTON_COUNT> &buttonWidths) :
		_stickBack(stickBack),
		_stickTop(stickTop),
		_buttonWidths(buttonWidths)
	{
	}

	bool VirtualControllerLayout::_inCircle(const Vector2f &point, const Vector2f &centre, float radius)
	{
		auto d = point - centre;

		// Strict, so the edge is outside and a radius of 0, from a texture without width, holds no
		// point.
		return d.dot(d) < radius * radius;
	}

	Vector2f VirtualControllerLayout::toCanvas(Vector2i windowPoint, Vector2u windowSize)
	{
		// Each axis scales on its own and needs a nonzero window side: in an 840 x 480 window,
		// pixel (420, 240) becomes (840, 480).
		return {
			CANVAS_WIDTH * static_cast<float>(windowPoint.x) / static_cast<float>(windowSize.x),
			CANVAS_HEIGHT * static_cast<float>(windowPoint.y) / static_cast<float>(windowSize.y)
		};
	}

	Vector2f VirtualControllerLayout::buttonPosition(unsigned i)
	{
		return Vector2f(buttonPos[i]);
	}

	Vector2f VirtualControllerLayout::stickBackPosition() const
	{
		return {20, 940 - STICK_SCALE * static_cast<float>(this->_stickBack.y)};
	}

	Vector2f VirtualControllerLayout::knobRest() const
	{
		return {20, 940 - STICK_SCALE * static_cast<float>(this->_stickTop.y)};
	}

	bool VirtualControllerLayout::inStick(const Vector2f &point) const
	{
		float half = STICK_SCALE / 2;
		Vector2f centre{20 + half * static_cast<float>(this->_stickBack.x), 940 - half * static_cast<float>(this->_stickBack.y)};

		return _inCircle(point, centre, half * static_cast<float>(this->_stickBack.x));
	}

	bool VirtualControllerLayout::inButton(unsigned i, const Vector2f &point) const
	{
		// Truncates to whole units: a texture 33 wide gives 99, then a half of 49.
		auto half = static_cast<int>(BUTTON_SCALE * this->_buttonWidths[i]) / 2;
		auto centre = buttonPos[i] + half;

		return _inCircle(point, Vector2f(centre), static_cast<float>(half));
	}

	VirtualControllerLayout::StickPosition VirtualControllerLayout::moveStick(const Vector2f &point) const
	{
		float half = STICK_SCALE / 2;
		// From centre to top-left corner: with a 20 x 20 knob texture, point (200, 800) gives
		// (140, 740).
		Vector2f knob = point - Vector2f{half * static_cast<float>(this->_stickTop.x), half * static_cast<float>(this->_stickTop.y)};
		Vector2f rest = this->knobRest();
		Vector2f d = knob - rest;
		float d2 = d.dot(d);
		// In canvas units, without STICK_SCALE. A base 40 wide allows 80: a pull of (120, 160),
		// 200 long, shrinks by 0.4 to (48, 64), which points right and down.
		float maxDistance = 2 * static_cast<float>(this->_stickBack.x);
		StickPosition result{knob, {}};

		if (d2 >= maxDistance * maxDistance)
			result.knob = rest + d * (maxDistance / std::sqrt(d2));
		// The dead zone compares the squared distance with the base's width itself.
		if (d2 < static_cast<float>(this->_stickBack.x))
			return result;
		result.directions = {
			result.knob.x < rest.x - DIRECTION_THRESHOLD,
			result.knob.x > rest.x + DIRECTION_THRESHOLD,
			result.knob.y < rest.y - DIRECTION_THRESHOLD,
			result.knob.y > rest.y + DIRECTION_THRESHOLD,
		};
		return result;
	}
}
