#ifndef EMBERLATTICE_FILEFILTER_HPP
#define EMBERLATTICE_FILEFILTER_HPP

#include <optional>
#include <regex>
#include <string>
#include <vector>
#include <utility>

namespace Emberlattice::Dialogs
{
	/// One entry of a file chooser's filter list.
	struct FileFilter {
		/// Shown to the user, as "Frame data file".
		std::string description;
		/// The wildcard form of the expression, as "*.json", shown beside the description.
		std::string wildcard;
		/// Matched against whole file names; empty for "All Files", which matches every name.
		std::optional<std::regex> expression;

		/// Whether a file name (without its folder) passes the filter. An invalid expression passes nothing.
		bool matches(const std::string &fileName) const;

		/// The wildcard of a file name expression: '*' is dropped, '\' takes the next character as it is
		/// (a trailing lone '\' is dropped), '.' becomes '*', anything else is kept.
		static std::string toWildcard(const std::string &expression);
		/// The caller's filters (expression, description; Utils::FileFilters) in order, then "All Files" with "*.*".
		static std::vector<FileFilter> fromList(const std::vector<std::pair<std::string, std::string>> &filters);
		/// The filter list as one text: per entry the description, NUL, the wildcard, NUL; then one more NUL.
		static std::string toFilterText(const std::vector<FileFilter> &filters);

	private:
		bool _valid = true;
	};
}

#endif //EMBERLATTICE_FILEFILTER_HPP
