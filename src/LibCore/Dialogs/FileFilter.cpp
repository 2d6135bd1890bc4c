/*
 * Turns pairs of expression and description into filters that test file names and carry a readable
 * wildcard. Expressions are compiled once when the list is built, and a broken one stays listed
 * but matches nothing.
 */
#include "LibCore/Dialogs/FileFilter.hpp"

namespace Emberlattice::Dialogs
{
	bool FileFilter::matches(const std::string &fileName) const
	{
		// A failed compilation also leaves expression empty, which would otherwise count as
		// "matches every name".
		if (!this->_valid)
			return false;
		return !this->expression || std::regex_match(fileName, *this->expression);
	}

	// For example, ".*\.json" becomes "*.json": the dot gives '*', the star is dropped and the
	// escaped dot stays.
	std::string FileFilter::toWildcard(const std::string &expression)
	{
		std::string result;

		for (size_t i = 0; i < expression.size(); i++) {
			switch (expression[i]) {
			case '*':
				break;
			case '\\':
				if (++i < expression.size())
					result += expression[i];
				break;
			case '.':
				result += '*';
				break;
			default:
				result += expression[i];
			}
		}
		return result;
	}

	std::vector<FileFilter> FileFilter::fromList(const std::vector<std::pair<std::string, std::string>> &filters)
	{
		std::vector<FileFilter> result;

		for (auto &[expression, description] : filters) {
			FileFilter filter;

			filter.description = description;
			filter.wildcard = toWildcard(expression);
			try {
				filter.expression.emplace(expression);
			} catch (const std::regex_error &) {
				filter._valid = false;
			}
			result.push_back(std::move(filter));
		}

		FileFilter all;

		all.description = "All Files";
		all.wildcard = "*.*";
		result.push_back(std::move(all));
		return result;
	}

	std::string FileFilter::toFilterText(const std::vector<FileFilter> &filters)
	{
		std::string result;

		for (auto &filter : filters) {
			result += filter.description;
			// Added as a char, because the literal "\0" would append nothing.
			result += '\0';
			result += filter.wildcard;
			result += '\0';
		}
		result += '\0';
		return result;
	}
}
