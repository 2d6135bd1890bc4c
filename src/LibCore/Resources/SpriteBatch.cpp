/*
 * Gathers sprites as ready transformed triangles and sends them to the target in one draw when the
 * texture or blend mode changes, when a sprite cannot be batched, or on an explicit or final
 * flush. Only a pointer to the texture is kept, so the texture must stay alive and unchanged until
 * then.
 */
#include <cmath>
#include "LibCore/Resources/SpriteBatch.hpp"

namespace Emberlattice
{
	SpriteBatch::SpriteBatch(sf::RenderTarget &target) :
		_target(target)
	{
	}

	SpriteBatch::~SpriteBatch()
	{
		this->flush();
	}

	bool SpriteBatch::takes(const sf::Sprite &sprite, const sf::RenderStates &states)
	{
		return sprite.getTexture() && !states.shader;
	}

	void SpriteBatch::add(const sf::Sprite &sprite, const sf::RenderStates &states)
	{
		if (!takes(sprite, states)) {
			this->flush();
			this->_target.draw(sprite, states);
			return;
		}
		// The stored texture and blend mode count only while vertices are waiting, hence the test
		// for empty first.
		if (!this->_vertices.empty() && (sprite.getTexture() != this->_texture || !(states.blendMode == this->_blend)))
			this->flush();
		this->_texture = sprite.getTexture();
		this->_blend = states.blendMode;

		// The sprite's own draw: its transform after the states' one, its four corners in strip order.
		sf::Transform transform = states.transform;

		transform *= sprite.getTransform();

		const sf::IntRect &rect = sprite.getTextureRect();
		// A negative size mirrors the sprite: with left 32 and width -32, positions run from 0 to
		// 32 while texture coordinates run from 32 to 0.
		float width = static_cast<float>(std::abs(rect.width));
		float height = static_cast<float>(std::abs(rect.height));
		float left = static_cast<float>(rect.left);
		float right = left + static_cast<float>(rect.width);
		float top = static_cast<float>(rect.top);
		float bottom = top + static_cast<float>(rect.height);
		sf::Color color = sprite.getColor();
		sf::Vertex corners[4] = {
			{transform.transformPoint(0, 0), color, {left, top}},
			{transform.transformPoint(0, height), color, {left, bottom}},
			{transform.transformPoint(width, 0), color, {right, top}},
			{transform.transformPoint(width, height), color, {right, bottom}},
		};

		// A strip of four vertices is the triangles (0, 1, 2) and (2, 1, 3).
		for (int index : {0, 1, 2, 2, 1, 3})
			this->_vertices.push_back(corners[index]);
	}

	void SpriteBatch::flush()
	{
		if (this->_vertices.empty())
			return;

		// No transform is set, because the vertices already carry theirs.
		sf::RenderStates states(this->_blend);

		states.texture = this->_texture;
		this->_target.draw(this->_vertices.data(), this->_vertices.size(), sf::Triangles, states);
		this->_vertices.clear();
	}
}
