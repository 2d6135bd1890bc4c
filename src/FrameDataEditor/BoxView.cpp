/*
 * Shows a frame's sprite rectangle and boxes as buttons, and turns presses and mouse moves into
 * selection and edits. The frame data is the source, and buttons and handles are placed from it.
 * Pressing a button selects its rectangle and permits dragging, pressing a handle also chooses the
 * edges to move, and handleDrag then changes the data and repositions the widgets. The selection,
 * its button and the drag flags are shared editor state, so after refreshBoxes replaces the
 * buttons the caller must select again to highlight a new one.
 */
#include <cmath>
#include <optional>
#include "Gui/Widgets/EditBox.hpp"
#include "FrameDataEditor/BoxView.hpp"
#include "FrameDataEditor/DragMath.hpp"
#include "FrameDataEditor/EditorState.hpp"

namespace Emberlattice
{
	namespace
	{
		// The half-pixel carry of horizontal sprite resizes, kept from one drag to the next.
		bool bbb = false;

		void styleBoxButton(tgui::Button &button, sf::Color colour, std::uint8_t backgroundAlpha)
		{
			auto renderer = button.getRenderer();
			auto alpha = [&colour](std::uint8_t a) { return tgui::Color(colour.r, colour.g, colour.b, a); };

			renderer->setBackgroundColor(alpha(backgroundAlpha));
			renderer->setBackgroundColorDown(alpha(160));
			renderer->setBackgroundColorHover(alpha(128));
			renderer->setBackgroundColorDisabled(alpha(76));
			renderer->setBackgroundColorFocused(alpha(160));
			renderer->setBorderColor(alpha(255));
			renderer->setBorderColorDown(alpha(255));
			renderer->setBorderColorHover(alpha(255));
			renderer->setBorderColorDisabled(alpha(255));
			renderer->setBorderColorFocused(alpha(255));
			renderer->setBorders(1);
		}

		void placeButton(tgui::Button &button, const Box &rect)
		{
			button.setPosition(boxViewPosition(rect.pos.x, rect.pos.y));
			button.setSize(static_cast<float>(rect.size.x), static_cast<float>(rect.size.y));
		}

		/// Adds a styled button on the rectangle; press runs with the button, held weakly so that the
		/// button's own signal does not keep it alive.
		template<typename F>
		void addBoxButton(tgui::Panel &panel, const std::string &name, const Box &rect, sf::Color colour, std::uint8_t alpha, F press)
		{
			auto button = tgui::Button::create();
			// The lock succeeds during a press because the button is alive while its signal runs.
			std::weak_ptr<tgui::Button> weak = button;

			styleBoxButton(*button, colour, alpha);
			placeButton(*button, rect);
			button->connect("MousePressed", [weak, press]() {
				press(weak.lock());
				canDrag = true;
			});
			panel.add(button, name);
		}

		// There is a single slot for the normal colour, so the previous button must be restored
		// before this call. On a hurt box it stores alpha 76 and shows alpha 160.
		void highlight(const std::shared_ptr<tgui::Button> &button)
		{
			auto renderer = button->getRenderer();

			normalColor = renderer->getBackgroundColor();
			renderer->setBackgroundColor(renderer->getBackgroundColorFocused());
		}

		void unhighlightSelection()
		{
			// The shared pointer keeps the button valid even after a rebuild took it out of the
			// panel.
			if (boxButton)
				boxButton->getRenderer()->setBackgroundColor(normalColor);
		}

		void showHandles(bool visible)
		{
			for (auto &handle : resizeButtons)
				if (handle)
					handle->setVisible(visible);
		}

		Box spriteRectOf(const FrameData &frame)
		{
			return DragMath::spriteRect(frame.offset, frame.size);
		}

		// Returns a copy, with the sprite taking precedence over a box. A null object, no
		// selection or a box the frame no longer holds gives an empty result.
		std::optional<Box> selectedRect(EditableObject *object)
		{
			if (!object)
				return std::nullopt;
			if (spriteSelected)
				return spriteRectOf(object->currentFrame());
			if (auto box = selectedBox.in(object->currentFrame()))
				return *box;
			return std::nullopt;
		}

		std::string pairText(long long x, long long y)
		{
			return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
		}

		void writeField(tgui::Gui &gui, const std::string &name, const std::string &text)
		{
			if (auto edit = gui.get<tgui::EditBox>(name))
				edit->setText(text);
		}
	}

	// The frame's origin lies 100 pixels from the left and 300 below the panel's middle: (-20,
	// -150) lands at x 80 and 150 below the middle. As a layout expression, it follows later
	// changes of the panel's height.
	tgui::Layout2d boxViewPosition(int x, int y)
	{
		return {tgui::Layout("100 + " + std::to_string(x)), tgui::Layout("&.h / 2 + " + std::to_string(y + 300))};
	}

	tgui::Layout2d handlePosition(int x, int y)
	{
		// The handles belong to the gui rather than the panel, so the height is taken from the
		// widget named "boxes" instead of the parent.
		return {tgui::Layout("100 + " + std::to_string(x)), tgui::Layout("boxes.h / 2 + " + std::to_string(y + 300))};
	}

	void refreshBoxes(std::shared_ptr<tgui::Panel> panel, FrameData &frame, std::unique_ptr<EditableObject> &object)
	{
		// The handlers keep the address of the owning pointer and read it when pressed, so they
		// see whichever object is open then. That pointer must outlive the buttons.
		auto *slot = &object;

		panel->removeAllWidgets();
		// The sprite is added first so that the boxes lie in front of it and receive the press
		// where they overlap.
		addBoxButton(*panel, "SpriteBox", spriteRectOf(frame), sf::Color::White, 0, [slot](auto button) {
			selectSprite(button, *slot);
		});
		// Each handler captures its index by value, so any change to the lists calls for another
		// rebuild.
		for (unsigned i = 0; i < frame.hurtBoxes.size(); i++)
			addBoxButton(*panel, "HurtBox" + std::to_string(i), frame.hurtBoxes[i], sf::Color::Green, 76, [slot, i](auto button) {
				selectBox(button, {BoxRef::HURT, i}, slot->get());
			});
		for (unsigned i = 0; i < frame.hitBoxes.size(); i++)
			addBoxButton(*panel, "HitBox" + std::to_string(i), frame.hitBoxes[i], sf::Color::Red, 76, [slot, i](auto button) {
				selectBox(button, {BoxRef::HIT, i}, slot->get());
			});
		if (frame.collisionBox)
			addBoxButton(*panel, "CollisionBox", *frame.collisionBox, sf::Color::Yellow, 76, [slot](auto button) {
				selectBox(button, {BoxRef::COLLISION, 0}, slot->get());
			});
	}

	void arrangeButtons(EditableObject *object)
	{
		auto rect = selectedRect(object);

		if (!rect || !resizeButtons[0])
			return;

		// With s = 8, position (10, 20) and size (40, 30), the columns are at x 2, 26 and 50 and
		// the rows at y 12, 31 and 50. Corner handles thus touch the rectangle from outside.
		float s = resizeButtons[0]->getSize().x;
		float x = static_cast<float>(rect->pos.x);
		float y = static_cast<float>(rect->pos.y);
		float w = static_cast<float>(rect->size.x);
		float h = static_cast<float>(rect->size.y);
		float midX = x - s / 2 + static_cast<float>(rect->size.x / 2);
		float midY = y - s / 2 + static_cast<float>(rect->size.y / 2);
		// The order is top row, left, right, bottom row, and pressResizeHandle relies on it. With
		// eight entries here, resizeButtons must not hold more.
		const sf::Vector2f places[8] = {
			{x - s, y - s}, {midX, y - s}, {x + w, y - s},
			{x - s, midY}, {x + w, midY},
			{x - s, y + h}, {midX, y + h}, {x + w, y + h},
		};

		for (unsigned i = 0; i < resizeButtons.size(); i++)
			if (resizeButtons[i])
				resizeButtons[i]->setPosition(handlePosition(static_cast<int>(std::trunc(places[i].x)), static_cast<int>(std::trunc(places[i].y))));
	}

	void selectSprite(std::shared_ptr<tgui::Button> button, std::unique_ptr<EditableObject> &object)
	{
		unhighlightSelection();
		selectedBox = {};
		boxButton = std::move(button);
		if (boxButton)
			highlight(boxButton);
		// Must be set before arrangeButtons, which uses it to choose the sprite's rectangle.
		spriteSelected = true;
		showHandles(true);
		arrangeButtons(object.get());
	}

	void selectBox(std::shared_ptr<tgui::Button> button, BoxRef box, EditableObject *object)
	{
		spriteSelected = false;
		selectedBox = box;
		// Restoring comes before highlighting, so selecting the same button again does not store
		// its highlight as the normal colour.
		unhighlightSelection();
		if (button)
			highlight(button);
		boxButton = std::move(button);

		// Handles depend on the box and not on the button: they show even if the button is null,
		// and hide when the frame lacks the box.
		bool shown = object && box.in(object->currentFrame());

		showHandles(shown);
		if (shown)
			arrangeButtons(object);
	}

	void onBoxesClicked()
	{
		// A press on a box or handle sets canDrag, so a click belonging to it, or to a drag in
		// progress, does not clear the selection.
		if (dragStart || canDrag)
			return;
		selectBox(nullptr, {});
	}

	void createResizeButtons(tgui::Gui &gui)
	{
		for (unsigned i = 0; i < resizeButtons.size(); i++) {
			auto handle = tgui::Button::create();

			handle->setVisible(false);
			handle->setSize(8, 8);
			handle->getRenderer()->setBackgroundColor(tgui::Color(160, 160, 160, 255));
			handle->getRenderer()->setBorderColor(tgui::Color::Red);
			handle->connect("MousePressed", pressResizeHandle, i);
			// Added to the gui, the handles survive refreshBoxes, which empties only the panel.
			gui.add(handle);
			resizeButtons[i] = handle;
		}
	}

	void pressResizeHandle(unsigned index)
	{
		canDrag = true;
		// Corners set two flags and sides one: index 0 moves the top and left edges, index 4 only
		// the right.
		dragUp = index <= 2;
		dragDown = index >= 5;
		dragLeft = index == 0 || index == 3 || index == 5;
		dragRight = index == 2 || index == 4 || index == 7;
	}

	void handleDrag(tgui::Gui &gui, std::unique_ptr<EditableObject> &object, int x, int y)
	{
		if (!object || !selectedRect(object.get()))
			return;
		// The threshold matters only until the drag starts; after that, moving back near the
		// starting point still drags.
		if (DragMath::beyondThreshold(mouseStart, {x, y}))
			dragStart = true;
		else if (!dragStart)
			return;

		DragMath::Edges edges{dragUp, dragDown, dragLeft, dragRight};
		auto &frame = object->currentFrame();

		if (!spriteSelected) {
			// Cannot be null: selectedRect found a rectangle above and the sprite is not selected.
			auto &box = *selectedBox.in(frame);

			DragMath::dragBox(box, edges, {x, y}, lastMouse);
			if (boxButton) {
				boxButton->setPosition(boxViewPosition(box.pos.x, box.pos.y));
				if (edges.any())
					boxButton->setSize(static_cast<float>(box.size.x), static_cast<float>(box.size.y));
			}
			arrangeButtons(object.get());
			return;
		}

		DragMath::dragSprite(frame.offset, frame.size, edges, {x, y}, lastMouse, bbb);

		// Copies, so the Size text does not depend on what the Offset field's handler does to the
		// frame.
		auto offset = frame.offset;
		auto size = frame.size;

		if (boxButton) {
			auto rect = DragMath::spriteRect(offset, size);

			boxButton->setPosition(boxViewPosition(rect.pos.x, rect.pos.y));
			if (edges.any())
				boxButton->setSize(static_cast<float>(size.x), static_cast<float>(size.y));
		}
		// Unguarded on purpose: the fields' handlers store the values again and rebuild the view.
		writeField(gui, "Offset", pairText(offset.x, offset.y));
		// A plain move leaves the size alone, so its field and handler are not touched.
		if (edges.any())
			writeField(gui, "Size", pairText(size.x, size.y));
		arrangeButtons(object.get());
	}
}
