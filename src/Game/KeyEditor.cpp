/*
 * Edits key bindings for three device sets, chosen by _editMode: 1 is the menu set, 2 the first
 * player's and 3 the second player's. While _waitingForKey is set, the next suitable key, button
 * or axis event is bound to the input under _editCursor; otherwise such an event selects the
 * device in use. Device 0 stands for the pair's first member, the keyboard, and the controller
 * handlers bind only from device 2 upward. The drawing code reads the same mode, cursor and
 * waiting flag.
 */
#include <algorithm>
#include <cstdlib>
#include "Game/TitleScreen.hpp"
#include "LibCore/Inputs/ControllerAxis.hpp"
#include "LibCore/Inputs/ControllerButton.hpp"
#include "LibCore/Inputs/ControllerInput.hpp"
#include "LibCore/Inputs/InputEnum.hpp"
#include "LibCore/Inputs/KeyboardInput.hpp"
#include "LibCore/Resources/Game.hpp"

// The key editor: the title screen's panel that rebinds the menu devices and the players' devices.
namespace Emberlattice
{
	namespace
	{
		/// The inputs a menu device set has, with their labels.
		const InputEnum menuInputs[] = {INPUT_LEFT, INPUT_RIGHT, INPUT_UP, INPUT_DOWN, INPUT_N, INPUT_S, INPUT_PAUSE};
		// Matched to menuInputs by position, so both arrays need the same order and length.
		const char *const menuLabels[] = {"Left", "Right", "Up", "Down", "Confirm", "Cancel", "Pause"};
		const char *const headers[] = {"", "Menu | ", "P1 | ", "P2 | "};
		const sf::Color waitingColor{255, 128, 0, 255};
		// Higher than the threshold that gets stored, so a binding takes a firmer push than the
		// bound input needs afterwards.
		constexpr int BIND_DEAD_ZONE = 50;
		constexpr float AXIS_THRESHOLD = 30;

		bool isMenuInput(unsigned input)
		{
			return std::find(std::begin(menuInputs), std::end(menuInputs), input) != std::end(menuInputs);
		}
	}

	InputPair &TitleScreen::_editedPair() const
	{
		if (this->_editMode == 2)
			return game->p1Inputs;
		if (this->_editMode == 3)
			return game->p2Inputs;
		return game->menuInputs;
	}

	IInput &TitleScreen::_shownDevice() const
	{
		auto &pair = this->_editedPair();

		if (this->_currentDevice == 0)
			return *pair.first;
		return *pair.second;
	}

	// The step is unsigned, so moving back one row means passing INPUT_NUMBER - 1. With 1 or
	// INPUT_NUMBER - 1 the loop can reach each input, and so it finds one that the menu set has.
	void TitleScreen::_moveEditCursor(unsigned step)
	{
		game->soundMgr.play(BASICSOUND_MENU_MOVE);
		do
			this->_editCursor = (this->_editCursor + step) % INPUT_NUMBER;
		while (this->_editMode == 1 && !isMenuInput(this->_editCursor));
	}

	void TitleScreen::_changeEditMode(bool right)
	{
		game->soundMgr.play(BASICSOUND_MENU_MOVE);
		// Right goes 1, 2, 3, 1; left the other way.
		this->_editMode = right ? this->_editMode % 3 + 1 : (this->_editMode + 1) % 3 + 1;
		// The player sets have inputs that the menu set lacks; on entering the menu set the cursor
		// walks back to the nearest one it does have, and stays put if it is already on one.
		while (this->_editMode == 1 && !isMenuInput(this->_editCursor))
			this->_editCursor = (this->_editCursor + INPUT_NUMBER - 1) % INPUT_NUMBER;
	}

	// Returns true only when the key was bound.
	bool TitleScreen::_onKeyPressed(const sf::Event::KeyEvent &event)
	{
		bool playerSet = this->_editMode == 2 || this->_editMode == 3;

		// The profile keys are handled before the waiting state, so F2 and F3 cannot be bound in a
		// player's set, while in the menu set they fall through and can be.
		if (event.code == sf::Keyboard::F2 && playerSet) {
			saveInputProfile(this->_editedPair());
			return false;
		}
		if (event.code == sf::Keyboard::F3 && playerSet) {
			loadInputProfile(this->_editedPair());
			return false;
		}
		if (this->_waitingForKey && this->_editMode) {
			// Escape ends the wait whatever the device, which is why it cannot be bound itself.
			if (event.code == sf::Keyboard::Escape) {
				game->soundMgr.play(BASICSOUND_MENU_CANCEL);
				this->_waitingForKey = false;
				return false;
			}
			if (this->_currentDevice != 0)
				return false;
			game->soundMgr.play(BASICSOUND_MENU_CONFIRM);
			this->_editedPair().first->changeInput(static_cast<InputEnum>(this->_editCursor), event.code);
			this->_waitingForKey = false;
			return true;
		}
		this->_useKeyboard();
		if (event.code == sf::Keyboard::Escape)
			this->_onCancel();
		return false;
	}

	// Shared by the button and axis handlers, which create the key only after their own checks
	// pass, so a refused event allocates nothing. The raw pointer is handed on to changeInput and
	// is not deleted here.
	void TitleScreen::_bindControllerKey(ControllerKey *key)
	{
		game->soundMgr.play(BASICSOUND_MENU_CONFIRM);
		this->_editedPair().second->changeInput(static_cast<InputEnum>(this->_editCursor), key);
		this->_waitingForKey = false;
	}

	bool TitleScreen::_onJoystickPressed(const sf::Event::JoystickButtonEvent &event)
	{
		if (!this->_waitingForKey || !this->_editMode) {
			this->_useController(event.joystickId);
			return false;
		}
		if (this->_currentDevice < 2)
			return false;
		this->_bindControllerKey(new ControllerButton(event.joystickId, event.button));
		return true;
	}

	bool TitleScreen::_onJoystickMoved(const sf::Event::JoystickMoveEvent &event)
	{
		if (!this->_waitingForKey || !this->_editMode) {
			this->_useController(event.joystickId);
			return false;
		}
		if (this->_currentDevice < 2)
			return false;
		// A weak movement keeps the wait going but still counts as handled: 40 is ignored, while
		// -62 binds the negative direction with a threshold of -30.
		if (std::abs(event.position) < BIND_DEAD_ZONE)
			return true;
		this->_bindControllerKey(new ControllerAxis(event.joystickId, event.axis, event.position < 0 ? -AXIS_THRESHOLD : AXIS_THRESHOLD));
		return true;
	}

	void TitleScreen::_showEditKeysMenu() const
	{
		auto &screen = *game->screen;
		auto &device = this->_shownDevice();
		auto names = device.getKeyNames();
		auto lineColor = [this](unsigned input) {
			return input == this->_editCursor ? sf::Color::Red : sf::Color::White;
		};

		screen.displayElement({640, 80, 400, 830}, {80, 80, 80, 255});
		screen.fillColor(sf::Color::White);
		screen.displayElement(headers[this->_editMode] + device.getName(), {640, 85}, 400, Screen::ALIGN_CENTER);
		if (this->_editMode == 1) {
			for (unsigned j = 0; j < std::size(menuInputs); j++) {
				unsigned i = menuInputs[j];
				// The height follows the input's number rather than its place in the list, so an
				// input sits at the same height in the menu set as in a player's set.
				float y = 146 + 68 * i;

				if (this->_waitingForKey && i == this->_editCursor) {
					screen.fillColor(waitingColor);
					screen.displayElement(std::string(menuLabels[j]) + ": Press a key", {680, y}, 0, Screen::ALIGN_LEFT);
				} else {
					screen.fillColor(lineColor(i));
					screen.displayElement(std::string(menuLabels[j]) + ": " + names[i], {680, y}, 0, Screen::ALIGN_LEFT);
				}
			}
		} else {
			for (unsigned i = 0; i < INPUT_NUMBER; i++) {
				float y = 146 + 68 * i;

				// The icon's top is 11 above the text's, at the same spacing of 68 per row.
				this->_inputIcons[i].setPosition(680, 135 + 68 * i);
				game->textureMgr.render(this->_inputIcons[i]);
				if (this->_waitingForKey && i == this->_editCursor) {
					screen.fillColor(waitingColor);
					screen.displayElement("Press a key", {760, y}, 0, Screen::ALIGN_LEFT);
				} else {
					screen.fillColor(lineColor(i));
					screen.displayElement(names[i], {760, y}, 0, Screen::ALIGN_LEFT);
				}
			}
		}
		screen.fillColor(sf::Color::White);
	}
}
