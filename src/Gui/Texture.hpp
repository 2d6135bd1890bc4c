#ifndef EMBERLATTICE_TGUI_TEXTURE_HPP
#define EMBERLATTICE_TGUI_TEXTURE_HPP

#include <memory>
#include <string>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>

namespace tgui
{
	/// An image for a widget: a shared SFML texture, or nothing (the default).
	/// Copies share the same pixels.
	class Texture {
	private:
		std::shared_ptr<const sf::Texture> _texture;

	public:
		Texture() = default;
		/// Copies the SFML texture
		Texture(const sf::Texture &texture);
		/// Uploads the image
		Texture(const sf::Image &image);
		/// Loads the image file; throws tgui::Exception when it cannot be loaded
		Texture(const std::string &path);
		Texture(const char *path);

		/// The SFML texture, null when there is none
		const sf::Texture *getData() const { return this->_texture.get(); }
		sf::Vector2u getImageSize() const;
		bool isSet() const { return this->_texture != nullptr; }
		bool operator==(const Texture &other) const { return this->_texture == other._texture; }
	};
}

#endif //EMBERLATTICE_TGUI_TEXTURE_HPP
