#ifndef EMBERLATTICE_EDITORSTATE_HPP
#define EMBERLATTICE_EDITORSTATE_HPP

#include <array>
#include <memory>
#include <SFML/System/Vector2.hpp>
#include "Gui/Color.hpp"
#include "Gui/Widgets/Button.hpp"
#include "FrameDataEditor/BoxRef.hpp"

// The editor's global state. Everything here is used on the main thread only.
namespace Emberlattice
{
	/// The refresh guard: true while the program itself writes the panel's widgets, so that the field
	/// and flag handlers store nothing.
	extern std::shared_ptr<bool> c;

	/// The selected hurt, hit or collision box of the current frame; NONE when there is none.
	extern BoxRef selectedBox;
	/// The sprite rectangle is selected (selectedBox is then NONE).
	extern bool spriteSelected;
	/// The button of the current selection; null for none. It may have left the "Boxes" panel.
	extern std::shared_ptr<tgui::Button> boxButton;
	/// The background boxButton had before it was highlighted.
	extern tgui::Color normalColor;
	/// The 8 resize handles: top-left, top, top-right, left, right, bottom-left, bottom, bottom-right.
	extern std::array<std::shared_ptr<tgui::Button>, 8> resizeButtons;
	/// The current left press began on a box button, the sprite button or a handle.
	extern bool canDrag;
	/// The mouse has left the 10-pixel circle around the press point since the last left press.
	extern bool dragStart;
	/// The edges the pressed resize handle moves.
	extern bool dragUp;
	extern bool dragDown;
	extern bool dragLeft;
	extern bool dragRight;
	/// Window position of the last left press.
	extern sf::Vector2i mouseStart;
	/// Where the next drag step is measured from.
	extern sf::Vector2i lastMouse;

	/// Main-loop iterations gathered toward the next preview update; 0 whenever the speed changes.
	extern float timer;
	/// Main-loop iterations per preview update: 1 / speed, infinity while paused.
	extern float updateTimer;
	/// Run one preview update on the next main-loop iteration whatever timer holds ("Step").
	extern bool updateAnyway;
}

#endif //EMBERLATTICE_EDITORSTATE_HPP
