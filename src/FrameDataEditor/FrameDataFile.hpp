#ifndef EMBERLATTICE_FRAMEDATAFILE_HPP
#define EMBERLATTICE_FRAMEDATAFILE_HPP

#include <memory>
#include <string>
#include <nlohmann/json_fwd.hpp>
#include "Gui/Gui.hpp"
#include "Gui/Widgets/MenuBar.hpp"
#include "Gui/Widgets/Panel.hpp"
#include "LibCore/Utils.hpp"
#include "FrameDataEditor/EditableObject.hpp"

// Moving frame data between the editor and the outside: the frame data file commands and the
// clipboard copy and paste of one frame. Failures are shown to the user (file commands) or logged
// (paste); none of them ends the editor. Main thread only.
namespace Emberlattice
{
	/// The filter of every frame data file dialog.
	const Utils::FileFilters &frameDataFilters();

	/// The whole file text of the object: its actions in ascending id, 2-space indent, sorted member
	/// names, UTF-8 unescaped, no final line break. Throws nlohmann::json's type_error for text that
	/// is not UTF-8.
	std::string serialiseFrameData(const EditableObject &object);
	/// Writes the object to path: the text is built first, written to a file beside path and renamed
	/// over it, so a failure leaves path as it was. A failure shows "Saving failed" with the reason.
	/// \return whether the file was written
	bool writeFrameDataFile(const EditableObject &object, const std::string &path);

	/// Replaces the object by a new file of one default frame in action 0 and enables the menus.
	void newFileCallback(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::MenuBar> &bar, tgui::Gui &gui);
	/// Asks for a file and opens it. The file is read into a new object, which replaces the open one
	/// only when it loaded: a failure shows "Error" and keeps the open file, its edits and the menus.
	void openFileCallback(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::MenuBar> &bar, tgui::Gui &gui);
	/// Writes the file to loadedPath, asking for one first when it is empty. Nothing without a file.
	void saveCallback(std::unique_ptr<EditableObject> &object);
	/// Asks for a path, makes it loadedPath and writes the file there. Nothing without a file.
	void saveAsCallback(std::unique_ptr<EditableObject> &object);

	/// The current frame as compact JSON on the clipboard. A file must be open.
	void copyFrameCallback(std::unique_ptr<EditableObject> &object);
	/// The clipboard's frame over the current one, then the soft refresh of panel and boxes. Invalid
	/// data, a sprite or sound path leaving the file's folder, or a sound id naming no loaded sound is
	/// logged as "Clipboard contains invalid data: " plus the reason and changes nothing. A file must
	/// be open.
	void pasteFrameCallback(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &panel, const std::shared_ptr<tgui::Panel> &boxes);
	/// Throws std::invalid_argument when the frame object names a path outside its file's folder
	/// (absolute, or climbing with "..") or a numeric sound id with no loaded sound.
	void checkPastedFrame(const nlohmann::json &frame);
}

#endif //EMBERLATTICE_FRAMEDATAFILE_HPP
