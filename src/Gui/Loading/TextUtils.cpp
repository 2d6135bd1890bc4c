/*
 * Stateless string helpers for reading values out of text: trimming, case folding, splitting and
 * number parsing. Both split and parseFloat pass their text through trim, so their callers need
 * not strip white space first. Case folding works byte by byte, so the characters of a multi-byte
 * encoding are not folded as a whole.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include "Gui/Loading/TextUtils.hpp"

namespace tgui::TextUtils
{
	std::string trim(const std::string &text)
	{
		auto isSpace = [](char c){ return std::isspace(static_cast<unsigned char>(c)) != 0; };
		auto begin = std::find_if_not(text.begin(), text.end(), isSpace);
		// The backward search stops at begin, so a text of only white space gives an empty range
		// instead of crossing over.
		auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), isSpace).base();

		return std::string(begin, end);
	}

	std::string toLower(std::string text)
	{
		for (char &c : text)
			c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
		return text;
	}

	bool equalsIgnoreCase(const std::string &a, const std::string &b)
	{
		return a.size() == b.size() && toLower(a) == toLower(b);
	}

	bool startsWith(const std::string &text, const std::string &prefix)
	{
		return text.compare(0, prefix.size(), prefix) == 0;
	}

	std::vector<std::string> split(const std::string &text, char separator)
	{
		std::vector<std::string> result;
		std::string current;
		int depth = 0;
		bool quoted = false;

		for (size_t i = 0; i < text.size(); i++) {
			char c = text[i];

			if (quoted) {
				// An escape stays for the unquoting, with the character it escapes
				if (c == '\\' && i + 1 < text.size()) {
					// Taking both characters here keeps an escaped quote from ending the quoted
					// part: "a\",b",c split at a comma gives two pieces, not three.
					current += c;
					c = text[++i];
				} else if (c == '"')
					quoted = false;
			} else if (c == '"')
				quoted = true;
			else if (c == '(' || c == '[')
				depth++;
			else if (c == ')' || c == ']')
				depth--;
			else if (c == separator && depth == 0) {
				result.push_back(trim(current));
				current.clear();
				continue;
			}
			current += c;
		}
		// The last piece has no separator after it. An empty text therefore gives one empty piece,
		// and "a," gives "a" and "".
		result.push_back(trim(current));
		return result;
	}

	bool parseFloat(const std::string &text, float &out)
	{
		std::string trimmed = trim(text);
		char *end = nullptr;

		if (trimmed.empty())
			return false;
		// out is written even when the result is false: "12px" leaves 12 in it, but end stops at
		// the "p".
		out = std::strtof(trimmed.c_str(), &end);
		// Not a number and infinities (also from overflow) are no values for sizes and ranges
		return end == trimmed.c_str() + trimmed.size() && std::isfinite(out);
	}
}
