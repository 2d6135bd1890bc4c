#ifndef EMBERLATTICE_UTILS_HPP
#define EMBERLATTICE_UTILS_HPP

#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include "LibCore/Dialogs/MessageBox.hpp"
#include "LibCore/Hsl.hpp"

namespace sf
{
	class RenderWindow;
}

/// The system's utility front: message box, file dialogs, text and path helpers, colour conversions.
/// It pulls in no widget: the GUI helpers (theme, modal window, pickers) live in LibCore/GuiHelpers,
/// under the same namespace; the dialogs behind these functions live in LibCore/Dialogs.
namespace Emberlattice::Utils
{
	/// Message box styles understood by dispMsg.
	using Dialogs::MessageBoxStyle;
	using Dialogs::MB_ICONERROR;
	using Dialogs::MB_ICONWARNING;
	using Dialogs::MB_ICONINFORMATION;

	/// File dialog filters: a regular expression over file names (as ".*\.json") and its description.
	using FileFilters = std::vector<std::pair<std::string, std::string>>;

	/// Shows a modal message box over the window (or none) and returns when it is closed.
	/// The text also goes to standard error and to the log at the level of the style.
	/// \return 1 (the OK button) once closed, 0 when no box could be shown
	int dispMsg(const std::string &title, const std::string &text, int style, sf::RenderWindow *window);

	/// Lets the user choose a file in a modal chooser starting in startPath (a folder, or a file whose
	/// folder it opens with its name typed in). Files are listed when their name matches the chosen
	/// filter's expression; "All Files" comes last. The current directory is the same after the call.
	/// \param askOverwrite  ask before an existing file is chosen (ignored when mustExist is set)
	/// \param mustExist     only an existing file can be chosen
	/// \return the chosen file (absolute), empty when the user cancels
	std::filesystem::path openFileDialog(const std::string &title, const std::string &startPath, const FileFilters &filters, bool askOverwrite = false, bool mustExist = false);
	/// openFileDialog with the overwrite question and without the existence checks.
	std::filesystem::path saveFileDialog(const std::string &title, const std::string &startPath, const FileFilters &filters);

	/// Resolves "." and ".." of a path separated by '\' ('/' does not separate); the first component is never removed.
	std::string cleanPath(const std::string &path);
	/// Converts UTF-8 byte by byte into whole code points (one wchar_t each). A broken sequence gives one
	/// replacement and consumes the length its lead byte announces; an encoded surrogate gives one too;
	/// overlong forms are accepted.
	std::wstring utf8ToUtf16(const std::string &input, wchar_t replacement);
	/// Converts UTF-16 (or whole code points) to UTF-8; throws std::range_error on a lone surrogate.
	std::string wstringToUtf8(const std::wstring &text);
	/// The readable type name of the exception being handled, or "No exception".
	std::string getLastExceptionName();
}

#endif //EMBERLATTICE_UTILS_HPP
