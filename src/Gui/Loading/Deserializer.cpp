/*
 * Converts the raw text of property values into strings, numbers, flags, colours, borders and
 * layouts. Bracketed values are cut into items by listItems, and each item then goes through a
 * converter for single values. Text that does not fit throws an Exception without file or line, so
 * a caller that knows the position has to add it.
 */
#include "Gui/Exception.hpp"
#include "Gui/Loading/Deserializer.hpp"
#include "Gui/Loading/TextUtils.hpp"

namespace tgui::Deserializer
{
	namespace
	{
		/// The items of "(a, b, ...)" or "[a, b, ...]"
		std::vector<std::string> listItems(const std::string &value, char open, char close)
		{
			std::string trimmed = TextUtils::trim(value);

			if (trimmed.size() < 2 || trimmed.front() != open || trimmed.back() != close)
				throw Exception(std::string("expected '") + open + "...' in '" + value + "'");

			std::string inner = TextUtils::trim(trimmed.substr(1, trimmed.size() - 2));

			// "()" and "[]" are valid lists without items.
			if (inner.empty())
				return {};
			return TextUtils::split(inner, ',');
		}
	}

	std::string toString(const std::string &value)
	{
		std::string trimmed = TextUtils::trim(value);
		std::string result;

		if (trimmed.empty() || trimmed.front() != '"')
			return trimmed;
		// A lone quote is both first and last character, hence the size test.
		if (trimmed.size() < 2 || trimmed.back() != '"')
			throw Exception("unterminated string " + trimmed);
		for (size_t i = 1; i + 1 < trimmed.size(); i++) {
			char c = trimmed[i];

			if (c == '"')
				throw Exception("unescaped '\"' in " + trimmed);
			// The bound keeps the closing quote from being taken as escaped. Apart from n and t,
			// an escaped character stands for itself, so \" gives a plain quote.
			if (c == '\\' && i + 2 < trimmed.size()) {
				c = trimmed[++i];
				if (c == 'n')
					c = '\n';
				else if (c == 't')
					c = '\t';
			}
			result += c;
		}
		return result;
	}

	float toFloat(const std::string &value)
	{
		float result;

		if (!TextUtils::parseFloat(value, result))
			throw Exception("expected a number, not '" + value + "'");
		return result;
	}

	bool toBool(const std::string &value)
	{
		std::string lower = TextUtils::toLower(TextUtils::trim(value));

		if (lower == "true")
			return true;
		if (lower == "false")
			return false;
		throw Exception("expected true or false, not '" + value + "'");
	}

	Color toColor(const std::string &value)
	{
		return Color(toString(value));
	}

	Borders toBorders(const std::string &value)
	{
		std::string trimmed = TextUtils::trim(value);
		std::vector<float> numbers;

		// An empty value skips this branch and is refused by listItems.
		if (!trimmed.empty() && trimmed.front() != '(')
			return Borders(toFloat(trimmed));
		for (auto &item : listItems(trimmed, '(', ')'))
			numbers.push_back(toFloat(item));
		if (numbers.size() == 1)
			return Borders(numbers[0]);
		// "(10, 4)" becomes left 10, top 4, right 10, bottom 4.
		if (numbers.size() == 2)
			return Borders(numbers[0], numbers[1], numbers[0], numbers[1]);
		if (numbers.size() == 4)
			return Borders(numbers[0], numbers[1], numbers[2], numbers[3]);
		throw Exception("expected 1, 2 or 4 numbers in '" + value + "'");
	}

	Layout2d toLayout2d(const std::string &value)
	{
		auto items = listItems(value, '(', ')');

		if (items.size() != 2)
			throw Exception("expected (x, y), not '" + value + "'");
		// toString removes the quotes first, so 50% and "50%" give the same layout.
		return Layout2d(Layout(toString(items[0])), Layout(toString(items[1])));
	}

	std::vector<std::string> toStringList(const std::string &value)
	{
		std::vector<std::string> result;

		for (auto &item : listItems(value, '[', ']'))
			result.push_back(toString(item));
		return result;
	}
}
