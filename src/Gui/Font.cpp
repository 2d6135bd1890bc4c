/*
 * Shares SFML fonts between handles and keeps one default font for the whole program. A font set
 * explicitly wins; otherwise the first request walks the fallback list once, and the outcome is
 * remembered, even when nothing loaded.
 */
#include <filesystem>
#include "Gui/Exception.hpp"
#include "Gui/Font.hpp"

namespace tgui
{
	namespace
	{
		Font globalFont;
		bool fontSet = false;
		bool fallbackTried = false;
		std::vector<std::string> fallbacks;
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
		// Set even for an empty font, so passing one turns the fallbacks off.
		fontSet = true;
	}

	void setGlobalFontFallbacks(std::vector<std::string> paths)
	{
		fallbacks = std::move(paths);
		// Lets the next getGlobalFont walk the new list.
		fallbackTried = false;
		if (!fontSet)
			globalFont = nullptr;
	}

	Font getGlobalFont()
	{
		if (!fontSet && !fallbackTried) {
			fallbackTried = true;
			for (auto &path : fallbacks) {
				if (!std::filesystem::exists(path))
					continue;
				try {
					globalFont = Font(path);
					break;
				} catch (const Exception &) {
				}
			}
		}
		return globalFont;
	}
}
