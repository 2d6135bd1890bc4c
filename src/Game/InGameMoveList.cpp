/*
 * Runs the page that lists the paused character's moves beside an animated preview. Opening stores
 * the character's frame data and a requested order, which is then filtered and grouped; each
 * update moves the cursor and advances the preview object, and rendering reads the same cursor,
 * top row and order without changing them. Closing clears the frame data pointer and destroys the
 * preview, so the page must be opened again before it is drawn.
 */
#include <algorithm>
#include "Game/InGame.hpp"
#include "Game/Scenes/MoveListPage.hpp"
#include "Game/Scenes/PauseMenu.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Assets/Sprite.hpp"

namespace Emberlattice
{
	namespace
	{
		// The preview's motion state, which the page resets on every restart.
		struct PreviewAccess : FakeObject {
			// Naming the inherited members through the derived struct grants access to them, yet
			// each pointer keeps the type of the class that declares the member, so it can be
			// applied to a plain FakeObject.
			static constexpr auto position = &PreviewAccess::_position;
			static constexpr auto speed = &PreviewAccess::_speed;
			static constexpr auto rotation = &PreviewAccess::_rotation;
			static constexpr auto action = &PreviewAccess::_action;
		};

		/// The words of the notation values past the icons, by value - MOVE_SPRITE_IMAGE_COUNT.
		const std::array<std::string, 6> tokenTexts = {
			"in the air", "during transform", "+", "charge", "(also in the air)", "together",
		};

		// The page and its preview window, in the battle view.
		const sf::IntRect PANEL{90, -590, 800, 680};
		// The row highlight spans x 95 to 495, which leaves a gap before this window's left edge
		// at 540.
		const sf::IntRect PREVIEW_WINDOW{540, -525, 300, 360};
		constexpr int CHECKER_CELL = 16;
	}

	void InGame::_openMoveList(const std::vector<unsigned> &order, const std::wstring &title)
	{
		auto *chr = this->_pausedCharacter();

		this->_moveList = &chr->getFrameData();
		this->_moveListCursor = 0;
		this->_moveListTop = 0;
		this->_moveListTimer = 0;
		this->_moveOrder = order;
		this->_moveData = defaultMoveData;
		this->_moveListName = title;
		// Must follow the assignments of _moveList, _moveData and _moveOrder, since it reads all
		// three.
		this->_calculateMoveListOrder();
		this->_moveListObject = std::make_unique<FakeObject>(chr->getFrameData());
	}

	// Drops unlisted ids and groups the rest, keeping the given order inside each group: super A,
	// ordinary B, ultimate C, ordinary D becomes B, D, A, C.
	void InGame::_calculateMoveListOrder()
	{
		std::vector<unsigned> ordinary;
		std::vector<unsigned> supers;
		std::vector<unsigned> ultimates;

		for (auto id : this->_moveOrder) {
			if (!MoveListPage::isListed(id, this->_moveData, *this->_moveList))
				continue;

			auto &first = this->_moveList->at(id).front().front();

			// The ultimate flag is tested first, so a move carrying both flags lands among the
			// ultimates.
			if (first.oFlag.ultimate)
				ultimates.push_back(id);
			else if (first.oFlag.super)
				supers.push_back(id);
			else
				ordinary.push_back(id);
		}
		ordinary.insert(ordinary.end(), supers.begin(), supers.end());
		ordinary.insert(ordinary.end(), ultimates.begin(), ultimates.end());
		// Both lists get the same contents, so one cursor index names the same move in the update,
		// which reads _moveListShown, and in the rendering, which walks _moveOrder.
		this->_moveOrder = ordinary;
		this->_moveListShown = std::move(ordinary);
		this->_moveListCount = static_cast<unsigned>(this->_moveListShown.size());
	}

	void InGame::_moveListUpdate(InputStruct input)
	{
		// Tested before the empty-list exit below, so that a page without rows can still be
		// closed.
		if (input.pause == 1 || input.s == 1) {
			this->_moveList = nullptr;
			this->_moveListObject.reset();
			return;
		}
		// A fighter with no listed move has no row to select and no move to preview.
		if (this->_moveListCount == 0 || !this->_moveListObject)
			return;

		auto &preview = *this->_moveListObject;
		// The motion state is written after the move starts, so these values hold whatever the
		// start did to them.
		auto restart = [this, &preview] {
			preview._forceStartMove(this->_moveListShown[this->_moveListCursor]);
			preview.*PreviewAccess::position = {500, 500};
			preview.*PreviewAccess::speed = {0, 0};
			preview.*PreviewAccess::rotation = 0;
			this->_moveListTimer = 0;
		};
		auto window = MoveListPage::step(
			{this->_moveListCursor, this->_moveListTop}, this->_moveListCount, PauseMenu::cursorStep(input.verticalAxis)
		);

		if (window) {
			this->_moveListCursor = window->cursor;
			this->_moveListTop = window->top;
			restart();
		}
		preview.update();
		// Id 0 plays on undisturbed: the timed restart below does not apply to it.
		if (this->_moveListShown[this->_moveListCursor] == 0)
			return;
		// Only resting updates are counted, and the count rises before the comparison: with a
		// limit of N, the move restarts on resting update N + 1.
		if (MoveListPage::isResting(preview.*PreviewAccess::action) && ++this->_moveListTimer > MoveListPage::RESTART_AFTER)
			restart();
	}

	void InGame::_renderMoveList(Character *chr, const std::wstring &title) const
	{
		auto &screen = *game->screen;

		screen.displayElement(PANEL, sf::Color{80, 80, 80, 240});
		screen.textSize(20);
		screen.displayElement(title, {90, -585}, 800, Screen::ALIGN_CENTER);
		screen.textSize(15);
		auto arrows = MoveListPage::arrows(this->_moveListTop, this->_moveListCount);

		if (arrows.up)
			screen.displayElement("^^^^^^^^", {90, -550}, 400, Screen::ALIGN_CENTER);
		if (arrows.down)
			screen.displayElement("VVVVVVVV", {90, 70}, 400, Screen::ALIGN_CENTER);

		unsigned drawn = 0;

		// The index walks the order while drawn counts the rows really shown, so a skipped entry
		// leaves no gap and uses up no row.
		for (size_t index = this->_moveListTop; index < this->_moveOrder.size() && drawn < MoveListPage::ROWS; index++) {
			auto id = this->_moveOrder[index];
			auto data = this->_moveData.find(id);

			if (data == this->_moveData.end() || !this->_moveList->contains(id))
				continue;

			float y = 60.f * static_cast<float>(drawn) - 530;
			auto kind = MoveListPage::kindOf(id, chr->getAttackTier(id));
			float x = 100;

			drawn++;
			if (index == this->_moveListCursor)
				screen.displayElement({95, static_cast<int>(y - 5), 400, 60}, sf::Color{160, 160, 255, 192});
			screen.fillColor(kind.color);
			screen.displayElement(data->second.name + kind.text, {100, y}, 0, Screen::ALIGN_LEFT);
			screen.fillColor(sf::Color::White);
			for (auto value : data->second.sprites) {
				if (value < MOVE_SPRITE_IMAGE_COUNT) {
					Sprite icon;

					icon.textureHandle = this->_moveSprites[value];
					icon.setPosition(x, y + 18);
					icon.setScale(0.5, 0.5);
					game->textureMgr.render(icon);
					// Icons advance by a fixed 35 and words by their measured width plus 5: two
					// icons starting at 100 put a following "+" at 170.
					x += 35;
				} else {
					// Needs a value below MOVE_SPRITE_IMAGE_COUNT + 6, the end of the table.
					auto &text = tokenTexts[value - MOVE_SPRITE_IMAGE_COUNT];

					screen.displayElement(text, {x, y + 25}, 0, Screen::ALIGN_LEFT);
					x += screen.getTextSize(text) + 5;
				}
			}
		}

		screen.displayElement(PREVIEW_WINDOW, sf::Color::White);
		if (this->_moveListCount && this->_moveListObject) {
			auto position = (*this->_moveListObject).*PreviewAccess::position;

			for (auto &cell : MoveListPage::checkerCells(PREVIEW_WINDOW, CHECKER_CELL, position))
				screen.displayElement(cell, sf::Color{160, 160, 160, 255});
			this->_moveListObject->render();
		}
		screen.textSize(30);
	}
}
