#ifndef EMBERLATTICE_TGUI_FONT_HPP
#define EMBERLATTICE_TGUI_FONT_HPP

#include <memory>
#include <string>
#include <vector>
#include <SFML/Graphics/Font.hpp>

namespace tgui
{
	/// A shared SFML font, or nothing (the default).
	class Font {
	private:
		std::shared_ptr<const sf::Font> _font;

	public:
		Font() = default;
		Font(std::nullptr_t) {}
		/// Copies the SFML font
		Font(const sf::Font &font);
		/// Loads the font file; throws tgui::Exception when it cannot be loaded
		Font(const std::string &path);
		Font(const char *path);

		/// The SFML font, null when there is none
		const sf::Font *getFont() const { return this->_font.get(); }
		explicit operator bool() const { return this->_font != nullptr; }
		bool operator==(const Font &other) const { return this->_font == other._font; }
	};

	/// Replaces the font of every Gui that has none of its own.
	void setGlobalFont(const Font &font);
	/// The program's font files, tried in order when a font is needed and none was set with setGlobalFont
	/// (the layer knows no path of its own). A new list is tried again on the next need.
	void setGlobalFontFallbacks(std::vector<std::string> paths);
	/// The font set with setGlobalFont; when none was set, the first of the fallbacks that loads (loaded
	/// once), or no font at all.
	Font getGlobalFont();
}

#endif //EMBERLATTICE_TGUI_FONT_HPP
