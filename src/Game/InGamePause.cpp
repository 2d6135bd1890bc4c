/*
 * Drives the pause menu from the devices of the two battle characters. The state is held in
 * _paused: 1 or 2 is the side whose input steers the menu, 3 waits for both sides to let go of
 * their buttons, and 0 lets the battle run. Cancelling or confirming "Resume" goes to 3, never
 * straight to 0.
 */
#include "Game/InGame.hpp"
#include "Game/Scenes/PauseMenu.hpp"
#include "LibCore/Inputs/IInput.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"

namespace Emberlattice
{
	// The position of each string is its case number in _pauseConfirm, and the size sets where the
	// cursor wraps, so both must change together.
	const std::array<std::string, 5> InGame::_menuStrings = {
		"Resume",
		"Move list",
		"Command list",
		"Return to character select",
		"Return to title screen",
	};

	void InGame::_pauseUpdate()
	{
		auto &left = game->battleMgr->getLeftCharacter()->getInput();
		auto &right = game->battleMgr->getRightCharacter()->getInput();

		// Both devices are refreshed even though one side steers, because the release check below
		// reads both.
		left->update();
		right->update();
		if (this->_paused == 3) {
			// Resuming with a button still held would hand that press to the battle.
			if (PauseMenu::released(left->getInputs()) && PauseMenu::released(right->getInputs()))
				this->_paused = 0;
			return;
		}

		auto input = (this->_paused == 1 ? left : right)->getInputs();

		if (input.pause == 1 || input.s == 1) {
			game->soundMgr.play(BASICSOUND_MENU_CANCEL);
			this->_paused = 3;
			this->_cursor = 0;
			return;
		}
		if (int step = PauseMenu::cursorStep(input.verticalAxis)) {
			// Adding the size first keeps a step up from going below zero: from row 0, (0 + 5 - 1)
			// % 5 gives 4.
			this->_cursor = static_cast<uint8_t>((this->_cursor + _menuStrings.size() + step) % _menuStrings.size());
			game->soundMgr.play(BASICSOUND_MENU_MOVE);
		}
		if (input.n == 1 && this->_pauseConfirm()) {
			this->_paused = 3;
			this->_cursor = 0;
		}
	}

	bool InGame::_pauseConfirm()
	{
		switch (this->_cursor) {
		case 0:
			game->soundMgr.play(BASICSOUND_MENU_CONFIRM);
			return true;
		case 1:
			game->soundMgr.play(BASICSOUND_MENU_CONFIRM);
			// Returning false leaves _paused and _cursor as they are, so the menu keeps its place
			// behind the page.
			this->_openMoveList(defaultMoveOrder, L"Move List");
			return false;
		case 2:
			game->soundMgr.play(BASICSOUND_MENU_CONFIRM);
			this->_openMoveList(defaultCommandOrder, L"Command List");
			return false;
		case 3:
			game->soundMgr.play(BASICSOUND_MENU_CONFIRM);
			game->sceneMgr.switchScene("char_select", this->_selectArguments());
			return false;
		case 4:
			game->soundMgr.play(BASICSOUND_MENU_CONFIRM);
			game->sceneMgr.switchScene("title_screen");
			return false;
		default:
			return false;
		}
	}

	void InGame::_renderPause() const
	{
		// While waiting for the release the menu is already hidden; this also keeps "P3" out of
		// the heading below.
		if (this->_paused == 3)
			return;

		auto &screen = *game->screen;

		screen.displayElement({290, -360, 400, 175}, sf::Color{80, 80, 80, 192});
		screen.textSize(20);
		screen.fillColor(sf::Color::White);
		screen.displayElement("P" + std::to_string(this->_paused) + " | Paused", {290, -355}, 400, Screen::ALIGN_CENTER);
		for (size_t i = 0; i < _menuStrings.size(); i++) {
			screen.fillColor(i == this->_cursor ? sf::Color::Yellow : sf::Color::White);
			screen.displayElement(_menuStrings[i], {300, 25.f * static_cast<float>(i) - 315}, 0, Screen::ALIGN_LEFT);
		}
		screen.fillColor(sf::Color::White);
		screen.textSize(30);
	}
}
