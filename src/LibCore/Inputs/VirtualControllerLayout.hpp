#ifndef EMBERLATTICE_VIRTUALCONTROLLERLAYOUT_HPP
#define EMBERLATTICE_VIRTUALCONTROLLERLAYOUT_HPP

#include <array>
#include "LibCore/Vector2.hpp"

namespace Emberlattice
{
	/// Where the on-screen pad's parts lie on its 1680 x 960 canvas, from the pixel sizes of its textures.
	class VirtualControllerLayout {
	public:
		/// Number of buttons: the six action buttons and pause.
		static constexpr unsigned BUTTON_COUNT = 7;
		/// Canvas size in units.
		static constexpr float CANVAS_WIDTH = 1680;
		static constexpr float CANVAS_HEIGHT = 960;
		/// Display scale of the stick's images and of the buttons' images.
		static constexpr float STICK_SCALE = 6;
		static constexpr float BUTTON_SCALE = 3;

		/// Where the knob ends up and which directions (left, right, up, down) it points to.
		struct StickPosition {
			Vector2f knob;
			std::array<bool, 4> directions;
		};

	private:
		Vector2u _stickBack;
		Vector2u _stickTop;
		std::array<unsigned, BUTTON_COUNT> _buttonWidths{};

		static bool _inCircle(const Vector2f &point, const Vector2f &centre, float radius);

	public:
		VirtualControllerLayout() = default;
		/// Texture sizes of the stick's base, of its knob, and the width of each button's texture.
		VirtualControllerLayout(Vector2u stickBack, Vector2u stickTop, const std::array<unsigned, BUTTON_COUNT> &buttonWidths);

		/// The canvas point under a window pixel, for a window of the given size.
		static Vector2f toCanvas(Vector2i windowPoint, Vector2u windowSize);
		/// Top-left corner of button i.
		static Vector2f buttonPosition(unsigned i);

		/// Top-left corner of the stick's base: its bottom edge 20 units above the canvas bottom.
		Vector2f stickBackPosition() const;
		/// Top-left corner of the knob at rest.
		Vector2f knobRest() const;
		/// Whether the point is inside the stick's circle.
		bool inStick(const Vector2f &point) const;
		/// Whether the point is inside button i's circle.
		bool inButton(unsigned i, const Vector2f &point) const;
		/// The knob centred on the point, held within twice the base's width of its rest position,
		/// with its directions; none inside the dead zone.
		StickPosition moveStick(const Vector2f &point) const;
	};
}

#endif //EMBERLATTICE_VIRTUALCONTROLLERLAYOUT_HPP
