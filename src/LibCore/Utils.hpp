#ifndef EMBERLATTICE_UTILS_HPP
#define EMBERLATTICE_UTILS_HPP

#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

namespace Emberlattice::Utils
{
	/// Message box styles understood by dispMsg.
	enum MessageBoxStyle {
		MB_ICONERROR = 16,
		MB_ICONWARNING = 48,
		MB_ICONINFORMATION = 64,
	};

	/// File dialog filters: a regular expression over file names (as ".*\.json") and its description.
	using FileFilters = std::vector<std::pair<std::string, std::string>>;

	/// A colour on a 0 to 240 scale: hue (240 and 0 are the same red), saturation and lightness.
	struct HSLColor {
		unsigned char h;
		unsigned char s;
		unsigned char l;
	};

	/// Shows a modal message box over the window (or none) and returns when it is closed.
	/// The text also goes to standard error and to the log at the level of the style.
	/// \return 1 (the OK button) once closed, 0 when no box could be shown
	int dispMsg(const std::string &title, const std::string &text, int style, sf::RenderWindow *window);

	/// Resolves "." and ".." of a path separated by '\' ('/' does not separate); the first component is never removed.
	std::string cleanPath(const std::string &path);
	/// Converts UTF-16 (or whole code points) to UTF-8; throws std::range_error on a lone surrogate.
	std::string wstringToUtf8(const std::wstring &text);
	/// The readable type name of the exception being handled, or "No exception".
	std::string getLastExceptionName();

	/// The colour with alpha 255.
	sf::Color HSLtoRGB(const HSLColor &color);
	/// The colour on the 0 to 240 scale; alpha is ignored.
	HSLColor RGBtoHSL(const sf::Color &color);
}

#endif //EMBERLATTICE_UTILS_HPP
