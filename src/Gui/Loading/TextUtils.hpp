#ifndef EMBERLATTICE_TGUI_TEXTUTILS_HPP
#define EMBERLATTICE_TGUI_TEXTUTILS_HPP

#include <string>
#include <vector>

namespace tgui::TextUtils
{
	/// The text without leading and trailing white space
	std::string trim(const std::string &text);
	std::string toLower(std::string text);
	bool equalsIgnoreCase(const std::string &a, const std::string &b);
	bool startsWith(const std::string &text, const std::string &prefix);
	/// Splits at every separator that is not inside quotes, parentheses or brackets; each piece trimmed.
	std::vector<std::string> split(const std::string &text, char separator);
	/// Reads the whole (trimmed) text as a decimal number.
	bool parseFloat(const std::string &text, float &out);
}

#endif //EMBERLATTICE_TGUI_TEXTUTILS_HPP
