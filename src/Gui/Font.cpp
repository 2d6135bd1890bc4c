#include <filesystem>
#include "Gui/Exception.hpp"
#include "Gui/Font.hpp"

namespace tgui
{
	namespace
	{
		Font globalFont;
		bool fallbackTried = false;
	}

	Font::Font(const sf::Font &font) :
		_font(std::make_shared<sf::Font>(font))
	{
	}

	Font::Font(const std::string &path)
	{
		auto font = std::make_shared<sf::Font>();

		if (!font->loadFromFile(path))
			throw Exception("Failed to load font '" + path + "'");
		this->_font = font;
	}

	Font::Font(const char *path) :
		Font(std::string(path))
	{
	}

	void setGlobalFont(const Font &font)
	{
		globalFont = font;
		fallbackTried = true;
	}

	Font getGlobalFont()
	{
		if (!fallbackTried) {
			fallbackTried = true;
			for (const char *path : {"assets/fonts/game.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
				if (!std::filesystem::exists(path))
					continue;
				try {
					globalFont = Font(std::string(path));
					break;
				} catch (const Exception &) {
				}
			}
		}
		return globalFont;
	}
}
