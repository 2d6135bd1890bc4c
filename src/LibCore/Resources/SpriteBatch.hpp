#ifndef EMBERLATTICE_SPRITEBATCH_HPP
#define EMBERLATTICE_SPRITEBATCH_HPP

#include <vector>
#include <SFML/Graphics/BlendMode.hpp>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/Vertex.hpp>

namespace Emberlattice
{
	/// Sprites of one texture and one blend mode drawn in one call, in the order they were added. Each
	/// sprite becomes the two triangles its own draw makes, with its vertices transformed on the CPU as
	/// SFML transforms a sprite's, so the pixels are those of drawing the sprites one by one: a draw call
	/// rasterises its triangles in order, as successive calls do.
	///
	/// Only what is added goes through the batch: before drawing anything else on the target, flush it.
	/// Main thread only, as the target.
	class SpriteBatch {
	private:
		sf::RenderTarget &_target;
		std::vector<sf::Vertex> _vertices;
		const sf::Texture *_texture = nullptr;
		sf::BlendMode _blend;

	public:
		explicit SpriteBatch(sf::RenderTarget &target);
		/// Flushes.
		~SpriteBatch();
		SpriteBatch(const SpriteBatch &) = delete;
		SpriteBatch &operator=(const SpriteBatch &) = delete;

		/// Whether the sprite can be added with these states: it has a texture and there is no shader.
		static bool takes(const sf::Sprite &sprite, const sf::RenderStates &states);
		/// Adds the sprite as drawing it with states would draw it (their transform and blend mode; their
		/// texture is the sprite's). Whatever was gathered with another texture or blend mode is drawn
		/// first. A sprite the batch does not take is drawn at once, after what was gathered.
		void add(const sf::Sprite &sprite, const sf::RenderStates &states = sf::RenderStates::Default);
		/// Draws what was gathered.
		void flush();
	};
}

#endif //EMBERLATTICE_SPRITEBATCH_HPP
