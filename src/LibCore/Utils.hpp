#ifndef EMBERLATTICE_UTILS_HPP
#define EMBERLATTICE_UTILS_HPP

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include "Gui/TGUI.hpp"
#include "LibCore/Hsl.hpp"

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
	/// Converts UTF-16 (or whole code points) to UTF-8; throws std::range_error on a lone surrogate.
	std::string wstringToUtf8(const std::wstring &text);
	/// The readable type name of the exception being handled, or "No exception".
	std::string getLastExceptionName();

	/// The theme of the GUI helpers ("assets/gui/themes/Black.txt"), loaded on the first call and kept
	/// until the process ends; throws tgui::Exception (and tries again next time) when it cannot be loaded.
	tgui::Theme *getTheme();
	/// Gives the widget the theme's renderer for its type; a type the theme lacks leaves the widget unchanged.
	void setRenderer(const std::shared_ptr<tgui::Widget> &widget);
	/// Opens a modal window centred in the Gui, over a panel that dims everything behind it, and gives it
	/// the focus. A click on the panel, the close button, Escape or close() removes both and puts the
	/// Gui's tab-key setting back as it was.
	/// \param name  the name the window is added under (as "QuitConfirm"), so that callers can find it
	tgui::ChildWindow::Ptr openWindowWithFocus(tgui::Gui &gui, tgui::Layout width, tgui::Layout height, const std::string &name = "");

	/// Opens the colour picker (form "assets/gui/color.gui") showing the colour; its OK button hands the
	/// colour of the hexadecimal box, with alpha 255, to the callback (when not empty) and closes it.
	tgui::ChildWindow::Ptr makeColorPickWindow(tgui::Gui &gui, const std::function<void (sf::Color)> &callback, sf::Color color);
	/// Opens the number picker (form "assets/gui/slider.gui"); its Ok button hands the slider's value to
	/// the callback (when not empty) and closes it.
	tgui::ChildWindow::Ptr makeSliderWindow(tgui::Gui &gui, const std::function<void (float)> &callback, float value, float minimum, float maximum, float step);
}

#endif //EMBERLATTICE_UTILS_HPP
