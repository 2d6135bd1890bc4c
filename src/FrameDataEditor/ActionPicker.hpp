#ifndef EMBERLATTICE_ACTIONPICKER_HPP
#define EMBERLATTICE_ACTIONPICKER_HPP

#include <memory>
#include <vector>
#include "Gui/Gui.hpp"
#include "Gui/Widgets/EditBox.hpp"
#include "LibCore/Resources/Assets/FrameData.hpp"
#include "FrameDataEditor/EditableObject.hpp"

// The modal list of every action the editor knows, by id and name; choosing a row selects its action
// through the "Action" edit box, as typing its id and Return would. Main thread only.
namespace Emberlattice
{
	/// The picker's rows: the named ids and the file's ids, ascending, each once.
	std::vector<unsigned> pickerActionIds(const FrameData::ActionMap &moves);
	/// Opens "Default character moves": one row a known id, coloured green for the current action,
	/// orange for an unnamed id of the file, red for an id the file lacks, themed otherwise; it opens
	/// scrolled to the current row when that one lies past the first 31. An object must be open.
	void openActionPicker(tgui::Gui &gui, std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::EditBox> &action);
}

#endif //EMBERLATTICE_ACTIONPICKER_HPP
