/*
 * Builds the shared SFML texture behind a Texture from another texture, an image or a file. The
 * loading constructors fill a local texture first and store it only on success, since the member
 * gives const access only.
 */
#include "Gui/Exception.hpp"
#include "Gui/Texture.hpp"

namespace tgui
{
	Texture::Texture(const sf::Texture &texture) :
		_texture(std::make_shared<sf::Texture>(texture))
	{
	}

	Texture::Texture(const sf::Image &image)
	{
		auto texture = std::make_shared<sf::Texture>();

		if (!texture->loadFromImage(image))
			throw Exception("Failed to create a texture from an image");
		this->_texture = texture;
	}

	Texture::Texture(const std::string &path)
	{
		auto texture = std::make_shared<sf::Texture>();

		if (!texture->loadFromFile(path))
			throw Exception("Failed to load texture '" + path + "'");
		this->_texture = texture;
	}

	Texture::Texture(const char *path) :
		Texture(std::string(path))
	{
	}

	// Gives 0 by 0 when no texture is set.
	sf::Vector2u Texture::getImageSize() const
	{
		return this->_texture ? this->_texture->getSize() : sf::Vector2u{0, 0};
	}
}
