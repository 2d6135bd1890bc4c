#ifndef EMBERLATTICE_OBJECTDRAWING_HPP
#define EMBERLATTICE_OBJECTDRAWING_HPP

#include <array>
#include <cstdint>
#include <optional>
#include <vector>
#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Vertex.hpp>
#include "LibCore/Objects/Rectangle.hpp"
#include "LibCore/Resources/Assets/FrameData.hpp"
#include "LibCore/Vector2.hpp"

/// What an object draws, computed without a window: the draw calls only hand these to the screen.
namespace Emberlattice::ObjectDrawing
{
	/// Where and how large a frame's sprite is drawn.
	struct SpritePlacement {
		/// Screen position of the sprite's centre.
		Vector2f center;
		/// Scale from the texture rectangle to the drawn size; x is negative facing left.
		/// (0, 0) when the texture rectangle has no width or no height: nothing is drawn then.
		Vector2f scale;
	};

	/// The sprite as the object sets it before drawing.
	struct SpriteTransform {
		Vector2f origin;
		/// Clockwise, in degrees.
		float degrees;
		Vector2f position;
		Vector2f scale;
		sf::IntRect textureRect;
	};

	/// One rectangle of the box view with its colour.
	struct ColoredBox {
		Rectangle box;
		sf::Color color;
	};

	/// The translucent fill of a box: the colour with its alpha times 48/255, truncated (48 when opaque).
	sf::Color fillColor(sf::Color color);
	/// The filled quad pt1, pt2, pt3, pt4 in the fill colour.
	std::array<sf::Vertex, 4> fillQuad(const Rectangle &box, sf::Color color);
	/// The closed outline pt1, pt2, pt3, pt4, pt1 in the full colour.
	std::array<sf::Vertex, 5> outline(const Rectangle &box, sf::Color color);
	/// The sprite's centre and scale for a frame played at the position with the facing sign and facing.
	SpritePlacement placeSprite(const FrameData &data, Vector2f position, float dir, bool direction);
	/// Whether a placement draws a sprite at all.
	bool drawsSprite(const SpritePlacement &placement);
	/// The sprite transform for a frame drawn at the placement with the rotation in radians.
	SpriteTransform spriteTransform(const FrameData &data, const SpritePlacement &placement, float rotation);
	/// The 9 x 9 square centred on the position.
	Rectangle positionMarker(Vector2f position);
	/// The box view in drawing order: hurt boxes green, hit boxes red, the collision box (already
	/// turned to the facing, drawn unrotated) yellow, then the black position marker.
	std::vector<ColoredBox> boxView(const std::vector<Rectangle> &hurtBoxes, const std::vector<Rectangle> &hitBoxes,
		const std::optional<Box> &collisionBox, Vector2f position);
	/// The bar showing the hit stop, 2 units wide per tick; fighters show none.
	std::optional<sf::IntRect> hitStopBar(Vector2f position, uint8_t hitStop, bool fighter);
	/// The top-left corner of the 3 x 3 marker of a frame with hurt boxes.
	Vector2f hurtMarkerCorner(const FrameData &data, Vector2f position);
}

#endif //EMBERLATTICE_OBJECTDRAWING_HPP
