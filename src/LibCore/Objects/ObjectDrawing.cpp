/*
 * Works out what an object draws as plain values: colours, vertices, rectangles and a sprite
 * transform. World y grows upward and screen y downward, so positions have their y negated on the
 * way. A frame goes through placeSprite() first; drawsSprite() tests the placement and
 * spriteTransform() turns it into origin, angle and scale. The functions share no state.
 */
#include <cmath>
#include "LibCore/Objects/ObjectDrawing.hpp"

namespace Emberlattice::ObjectDrawing
{
	namespace
	{
		// The single-precision value nearest 48/255.
		constexpr float fillAlpha = 0.1882353f;
		constexpr double pi = 3.141592653589793;

		sf::Vertex vertex(Vector2f point, sf::Color color)
		{
			return sf::Vertex(sf::Vector2f(point), color);
		}
	}

	sf::Color fillColor(sf::Color color)
	{
		// The product is truncated, not rounded: an alpha of 128 gives 24.09 and is stored as 24.
		color.a = static_cast<sf::Uint8>(static_cast<float>(color.a) * fillAlpha);
		return color;
	}

	std::array<sf::Vertex, 4> fillQuad(const Rectangle &box, sf::Color color)
	{
		auto fill = fillColor(color);

		return {vertex(box.pt1, fill), vertex(box.pt2, fill), vertex(box.pt3, fill), vertex(box.pt4, fill)};
	}

	std::array<sf::Vertex, 5> outline(const Rectangle &box, sf::Color color)
	{
		return {vertex(box.pt1, color), vertex(box.pt2, color), vertex(box.pt3, color), vertex(box.pt4, color), vertex(box.pt1, color)};
	}

	SpritePlacement placeSprite(const FrameData &data, Vector2f position, float dir, bool direction)
	{
		float width = data.textureBounds.size.x;
		float height = data.textureBounds.size.y;
		float sizeX = data.size.x;
		float sizeY = data.size.y;
		// Facing left, the negative scale makes the sprite extend leftward from this point, so it
		// starts one width further right. With sizeX 100, no offset and x 0 it runs from 50 to
		// -50; facing right it runs from -50 to 50. Both centre on 0.
		Vector2f topLeft{
			static_cast<float>(data.offset.x) * dir + position.x + (direction ? 0.f : sizeX) - sizeX * 0.5f,
			-(static_cast<float>(data.offset.y) + position.y) - sizeY
		};
		// A texture that failed to load leaves empty bounds, which would divide by zero.
		Vector2f scale = width == 0 || height == 0 ? Vector2f{0, 0} : Vector2f{dir * sizeX / width, sizeY / height};

		return {topLeft + Vector2f{width * scale.x, height * scale.y} * 0.5f, scale};
	}

	bool drawsSprite(const SpritePlacement &placement)
	{
		return placement.scale.x != 0 && placement.scale.y != 0;
	}

	SpriteTransform spriteTransform(const FrameData &data, const SpritePlacement &placement, float rotation)
	{
		// The origin is the middle of the texture rectangle in unscaled units, so turning and
		// mirroring leave the sprite's centre in place.
		return {
			Vector2f{static_cast<float>(data.textureBounds.size.x), static_cast<float>(data.textureBounds.size.y)} * 0.5f,
			static_cast<float>(static_cast<double>(180 * rotation) / pi),
			placement.center,
			placement.scale,
			data.textureBounds
		};
	}

	Rectangle positionMarker(Vector2f position)
	{
		float x = position.x;
		float y = -position.y;

		return {{x - 4.5f, y - 4.5f}, {x - 4.5f, y + 4.5f}, {x + 4.5f, y + 4.5f}, {x + 4.5f, y - 4.5f}};
	}

	std::vector<ColoredBox> boxView(const std::vector<Rectangle> &hurtBoxes, const std::vector<Rectangle> &hitBoxes,
		const std::optional<Box> &collisionBox, Vector2f position)
	{
		std::vector<ColoredBox> result;

		result.reserve(hurtBoxes.size() + hitBoxes.size() + 2);
		for (auto &box : hurtBoxes)
			result.push_back({box, sf::Color::Green});
		for (auto &box : hitBoxes)
			result.push_back({box, sf::Color::Red});
		if (collisionBox)
			result.push_back({placedBox(*collisionBox, position), sf::Color::Yellow});
		result.push_back({positionMarker(position), sf::Color::Black});
		return result;
	}

	std::optional<sf::IntRect> hitStopBar(Vector2f position, uint8_t hitStop, bool fighter)
	{
		if (fighter)
			return std::nullopt;
		// Centred on the object: 5 ticks at x 100 give a bar from 95 to 105, with its top 10 units
		// below the position.
		return sf::IntRect{
			static_cast<int>(position.x - hitStop),
			static_cast<int>(10 - position.y),
			2 * hitStop,
			10
		};
	}

	Vector2f hurtMarkerCorner(const FrameData &data, Vector2f position)
	{
		return {position.x - 1, -(static_cast<float>(data.size.y) * 0.5f + static_cast<float>(data.offset.y) + position.y) - 1};
	}
}
