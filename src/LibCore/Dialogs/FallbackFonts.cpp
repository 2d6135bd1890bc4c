/*
 * Keeps one fixed, ordered list of font paths and loads the first entry that both exists and
 * parses.
 */
#include <filesystem>
#include <SFML/Graphics/Font.hpp>
#include "LibCore/Dialogs/FallbackFonts.hpp"

namespace Emberlattice::Dialogs
{
	const std::vector<std::string> &fallbackFontPaths()
	{
		static const std::vector<std::string> paths{
			"assets/fonts/game.ttf",
			"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
		};

		return paths;
	}

	bool loadFallbackFont(sf::Font &font)
	{
		// Testing for existence first keeps SFML from printing a load error for an absent file.
		for (auto &path : fallbackFontPaths())
			if (std::filesystem::exists(path) && font.loadFromFile(path))
				return true;
		return false;
	}
}
