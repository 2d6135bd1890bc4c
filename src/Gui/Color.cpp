/*
 * Turns colour texts into RGBA values and keeps "unset" apart from every real colour. The text
 * constructor trims and lowercases its input, then tries the hexadecimal form, the function form
 * and the table of names in that order, and throws when none fits. The parsers write their result
 * only after the whole text has proved valid, so a failed attempt leaves the colour untouched for
 * the next one.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include "Gui/Color.hpp"
#include "Gui/Exception.hpp"
#include "Gui/Loading/TextUtils.hpp"

namespace tgui
{
	const Color Color::Black{0, 0, 0};
	const Color Color::White{255, 255, 255};
	const Color Color::Red{255, 0, 0};
	const Color Color::Green{0, 255, 0};
	const Color Color::Blue{0, 0, 255};
	const Color Color::Yellow{255, 255, 0};
	const Color Color::Magenta{255, 0, 255};
	const Color Color::Cyan{0, 255, 255};
	const Color Color::Transparent{0, 0, 0, 0};

	namespace
	{
		int hexDigit(char c)
		{
			if (c >= '0' && c <= '9')
				return c - '0';
			c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
			if (c >= 'a' && c <= 'f')
				return c - 'a' + 10;
			// A negative result marks a character that is no digit; parseHex stops on it.
			return -1;
		}

		bool parseHex(const std::string &digits, sf::Color &out)
		{
			std::array<int, 8> values{};

			if (digits.size() != 3 && digits.size() != 6 && digits.size() != 8)
				return false;
			for (size_t i = 0; i < digits.size(); i++)
				if ((values[i] = hexDigit(digits[i])) < 0)
					return false;
			if (digits.size() == 3) {
				// Multiplying by 17 doubles the digit, as 16 * n + n: "#f80" becomes 255, 136, 0,
				// the same as "#ff8800".
				out = sf::Color(values[0] * 17, values[1] * 17, values[2] * 17);
				return true;
			}
			out.r = values[0] * 16 + values[1];
			out.g = values[2] * 16 + values[3];
			out.b = values[4] * 16 + values[5];
			out.a = digits.size() == 8 ? values[6] * 16 + values[7] : 255;
			return true;
		}

		bool parseFunction(const std::string &text, sf::Color &out)
		{
			bool alpha = TextUtils::startsWith(text, "rgba(");
			size_t start = alpha ? 5 : 4;

			if ((!alpha && !TextUtils::startsWith(text, "rgb(")) || text.back() != ')')
				return false;

			// Only the text between the parentheses is split: "rgb(1,2,3)" has 10 characters, so 5
			// are taken from index 4, giving "1,2,3".
			auto parts = TextUtils::split(text.substr(start, text.size() - start - 1), ',');
			std::array<int, 4> values{0, 0, 0, 255};

			if (parts.size() != (alpha ? 4U : 3U))
				return false;
			for (size_t i = 0; i < parts.size(); i++) {
				float value;

				if (!TextUtils::parseFloat(parts[i], value) || value < 0 || value > 255)
					return false;
				// Fractions are cut off, so 127.9 becomes 127. Alpha uses the range 0 to 255 as
				// well: an alpha of 1 is almost transparent.
				values[i] = static_cast<int>(value);
			}
			out = sf::Color(values[0], values[1], values[2], values[3]);
			return true;
		}
	}

	Color::Color(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) :
		_color(red, green, blue, alpha),
		_set(true)
	{
	}

	Color::Color(const sf::Color &color) :
		_color(color),
		_set(true)
	{
	}

	Color::Color(const char *text) :
		Color(std::string(text))
	{
	}

	Color::Color(const std::string &text)
	{
		static const std::pair<const char *, const Color *> names[] = {
			{"black", &Black}, {"white", &White}, {"red", &Red}, {"green", &Green}, {"blue", &Blue},
			{"yellow", &Yellow}, {"magenta", &Magenta}, {"cyan", &Cyan}, {"transparent", &Transparent}
		};
		std::string lower = TextUtils::toLower(TextUtils::trim(text));

		// Leaves before _set becomes true, which is what makes an empty text an unset colour.
		if (lower.empty())
			return;
		this->_set = true;
		if (lower[0] == '#' && parseHex(lower.substr(1), this->_color))
			return;
		if (parseFunction(lower, this->_color))
			return;
		for (auto &[name, color] : names)
			if (lower == name) {
				this->_color = color->_color;
				return;
			}
		throw Exception("Invalid colour '" + text + "'");
	}

	bool Color::operator==(const Color &other) const
	{
		// Transparent and an unset colour hold the same four zeros, yet differ here through _set.
		return this->_set == other._set && this->_color == other._color;
	}
}
