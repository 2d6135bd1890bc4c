#ifndef EMBERLATTICE_SPRITE_HPP
#define EMBERLATTICE_SPRITE_HPP

#include <SFML/Graphics/Sprite.hpp>

namespace Emberlattice
{
	/// A sprite drawn with a texture manager handle.
	/// It owns no reference: copying copies the handle, destroying releases nothing.
	class Sprite : public sf::Sprite {
	public:
		/// The handle the sprite is drawn with; 0 when it has none.
		unsigned textureHandle = 0;
	};
}

#endif //EMBERLATTICE_SPRITE_HPP
