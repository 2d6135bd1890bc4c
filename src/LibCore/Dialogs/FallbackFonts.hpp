#ifndef EMBERLATTICE_FALLBACKFONTS_HPP
#define EMBERLATTICE_FALLBACKFONTS_HPP

#include <string>
#include <vector>

namespace sf
{
	class Font;
}

namespace Emberlattice::Dialogs
{
	/// The fonts the system's own windows fall back on, in order: the game's font
	/// ("assets/fonts/game.ttf", relative to the working directory), then the system's DejaVu Sans.
	/// The message box and the file chooser use them; a program hands them to the widget layer with
	/// tgui::setGlobalFontFallbacks (or gives it a font with tgui::setGlobalFont).
	const std::vector<std::string> &fallbackFontPaths();
	/// Loads the first fallback that exists and loads into font; false (font unchanged) when none does.
	bool loadFallbackFont(sf::Font &font);
}

#endif //EMBERLATTICE_FALLBACKFONTS_HPP
