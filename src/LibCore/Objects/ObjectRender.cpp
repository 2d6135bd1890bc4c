/*
 * Draws an object's current frame in two steps: render works out the sprite's centre and scale,
 * then _render draws the sprite and, while showBoxes is set, lays the boxes, the hit stop bar and
 * a marker over it. The geometry comes from ObjectDrawing as plain values, which are only passed
 * on here to the sprite, the texture manager and the screen.
 */
#include <SFML/Graphics/RectangleShape.hpp>
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Object.hpp"
#include "LibCore/Objects/ObjectDrawing.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	void Object::render() const
	{
		auto data = this->getCurrentFrameData();
		auto placement = ObjectDrawing::placeSprite(*data, this->_position, this->_dir, this->_direction);

		this->_render(placement.center, placement.scale);
	}

	void Object::_render(Vector2f spriteCenter, Vector2f scale) const
	{
		auto data = this->getCurrentFrameData();
		ObjectDrawing::SpritePlacement placement{spriteCenter, scale};

		if (ObjectDrawing::drawsSprite(placement)) {
			auto transform = ObjectDrawing::spriteTransform(*data, placement, this->_rotation);

			// Origin, rotation, position, scale and texture area are all set anew, so no placement
			// carries over from the frame drawn before.
			this->_sprite.setOrigin(transform.origin);
			this->_sprite.setRotation(transform.degrees);
			this->_sprite.setPosition(transform.position);
			this->_sprite.setScale(transform.scale);
			this->_sprite.textureHandle = data->textureHandle;
			this->_sprite.setTextureRect(transform.textureRect);
			game->textureMgr.render(this->_sprite);
		}
		if (!this->showBoxes)
			return;

		std::optional<Box> collision;

		if (data->collisionBox)
			collision = this->_applyModifiers(*data->collisionBox);
		for (auto &[box, color] : ObjectDrawing::boxView(
			this->_getModifiedBoxes(*data, data->hurtBoxes),
			this->_getModifiedBoxes(*data, data->hitBoxes),
			collision, this->_position
		))
			this->_drawBox(box, color);
		// The cast tells the bar whether this object is a fighter; an empty result draws nothing.
		if (auto bar = ObjectDrawing::hitStopBar(this->_position, this->_hitStop, dynamic_cast<const Character *>(this) != nullptr))
			game->screen->displayElement(*bar, sf::Color::Cyan);
		if (!data->hurtBoxes.empty()) {
			sf::RectangleShape marker{{3, 3}};

			marker.setPosition(ObjectDrawing::hurtMarkerCorner(*data, this->_position));
			marker.setFillColor(sf::Color::Black);
			marker.setOutlineColor(sf::Color::White);
			marker.setOutlineThickness(1);
			game->screen->draw(marker);
		}
	}

	void Object::_drawBox(const Rectangle &box, const sf::Color &color) const
	{
		auto quad = ObjectDrawing::fillQuad(box, color);
		auto line = ObjectDrawing::outline(box, color);

		game->screen->draw(quad.data(), quad.size(), sf::Quads);
		// Drawn after the fill to stay visible on top. A line strip does not close itself, so the
		// last point has to repeat the first.
		game->screen->draw(line.data(), line.size(), sf::LineStrip);
	}
}
