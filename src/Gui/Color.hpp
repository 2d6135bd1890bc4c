#ifndef EMBERLATTICE_TGUI_COLOR_HPP
#define EMBERLATTICE_TGUI_COLOR_HPP

#include <cstdint>
#include <string>
#include <SFML/Graphics/Color.hpp>

namespace tgui
{
	/// An RGBA colour that may also be unset (the default), meaning "use the fallback".
	class Color {
	private:
		sf::Color _color{0, 0, 0, 0};
		bool _set = false;

	public:
		/// Unset colour
		Color() = default;
		Color(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255);
		Color(const sf::Color &color);
		/// Parses "#RGB", "#RRGGBB", "#RRGGBBAA", "rgb(r, g, b)", "rgba(r, g, b, a)" or a colour name
		/// (black, white, red, green, blue, yellow, magenta, cyan, transparent), case-insensitive.
		/// An empty text gives an unset colour; anything else throws tgui::Exception.
		Color(const std::string &text);
		Color(const char *text);

		bool isSet() const { return this->_set; }
		std::uint8_t getRed() const { return this->_color.r; }
		std::uint8_t getGreen() const { return this->_color.g; }
		std::uint8_t getBlue() const { return this->_color.b; }
		std::uint8_t getAlpha() const { return this->_color.a; }

		/// The SFML colour (transparent black when unset)
		operator sf::Color() const { return this->_color; }
		bool operator==(const Color &other) const;
		bool operator!=(const Color &other) const { return !(*this == other); }

		/// This colour, or the fallback when this one is unset
		Color orElse(const Color &fallback) const { return this->_set ? *this : fallback; }

		static const Color Black;
		static const Color White;
		static const Color Red;
		static const Color Green;
		static const Color Blue;
		static const Color Yellow;
		static const Color Magenta;
		static const Color Cyan;
		static const Color Transparent;
	};
}

#endif //EMBERLATTICE_TGUI_COLOR_HPP
