/*
 * Defines the selection, drag and playback state shared by the editor, starting with nothing
 * selected and no drag allowed.
 */
#include "FrameDataEditor/EditorState.hpp"

namespace Emberlattice
{
	std::shared_ptr<bool> c = std::make_shared<bool>(false);
	BoxRef selectedBox;
	bool spriteSelected = false;
	std::shared_ptr<tgui::Button> boxButton;
	tgui::Color normalColor;
	std::array<std::shared_ptr<tgui::Button>, 8> resizeButtons;
	bool canDrag = false;
	bool dragStart = false;
	bool dragUp = false;
	bool dragDown = false;
	bool dragLeft = false;
	bool dragRight = false;
	sf::Vector2i mouseStart{0, 0};
	sf::Vector2i lastMouse{0, 0};
	float timer = 0;
	// With timer at 0 too, advancePreview updates on its first call.
	float updateTimer = 0;
	bool updateAnyway = false;
}
