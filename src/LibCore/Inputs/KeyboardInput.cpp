/*
 * Turns key events into hold counts for the game and menus. consumeEvent looks the key up in the
 * binding map and records whether its input is down, and update later advances the counts from
 * that state once per tick. Presses are also latched, so a key pressed and released between two
 * updates still gets a count of 1. The binding map is shared by event handling, the key names,
 * changeInput and save.
 */
#include "LibCore/Inputs/KeyboardInput.hpp"
#include "LibCore/Inputs/HoldCounts.hpp"
#include "LibCore/Inputs/BindingRecord.hpp"

namespace Emberlattice
{
	/// Key names by key code + 1.
	static const std::vector<std::string> keyToString = {
		"Unknown",
		"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
		"N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
		"Num0", "Num1", "Num2", "Num3", "Num4", "Num5", "Num6", "Num7", "Num8", "Num9",
		"Escape", "LControl", "LShift", "LAlt", "LSystem", "RControl", "RShift", "RAlt", "RSystem", "Menu",
		"LBracket", "RBracket", "Semicolon", "Comma", "Period", "Quote", "Slash", "Backslash", "Tilde",
		"Equal", "Hyphen", "Space", "Enter", "Backspace", "Tab",
		"PageUp", "PageDown", "End", "Home", "Insert", "Delete",
		"Add", "Subtract", "Multiply", "Divide",
		"Left", "Right", "Up", "Down",
		"Numpad0", "Numpad1", "Numpad2", "Numpad3", "Numpad4",
		"Numpad5", "Numpad6", "Numpad7", "Numpad8", "Numpad9",
		"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "F13", "F14", "F15",
		"Pause"
	};

	/// The seven inputs of the menu device, in InputEnum order.
	static const InputEnum menuInputs[] = {
		INPUT_LEFT, INPUT_RIGHT, INPUT_UP, INPUT_DOWN, INPUT_N, INPUT_S, INPUT_PAUSE
	};

	KeyboardInput::KeyboardInput(const std::map<sf::Keyboard::Key, InputEnum> &keyMap, Block block) :
		_keyMap(keyMap),
		_block(block)
	{
	}

	std::vector<InputEnum> KeyboardInput::_blockInputs() const
	{
		std::vector<InputEnum> inputs;

		if (this->_block == Block::Menu)
			return {std::begin(menuInputs), std::end(menuInputs)};
		for (unsigned i = 0; i < INPUT_NUMBER; i++)
			inputs.push_back(static_cast<InputEnum>(i));
		return inputs;
	}

	std::string KeyboardInput::_keyName(sf::Keyboard::Key key)
	{
		// Unknown is -1 and so maps to entry 0, while code 0 maps to entry 1, "A". The key is
		// widened before the addition so that a huge code cannot overflow.
		long long index = static_cast<long long>(key) + 1;

		if (index >= 0 && index < static_cast<long long>(keyToString.size()))
			return keyToString[index];
		return "Invalid key " + std::to_string(index);
	}

	bool KeyboardInput::isPressed(InputEnum input) const
	{
		// With both sides down, the longer hold wins: left at 5 and right at 1 report left alone.
		// A tapped side needs no latch here, as its count of 1 already beats 0.
		if (input == INPUT_LEFT || input == INPUT_RIGHT)
			return HoldCounts::sidePressed(this->_keyDuration, input);
		return this->_presses.held(input, this->_keyStates.at(input));
	}

	InputStruct KeyboardInput::getInputs() const
	{
		return InputStruct::fromHoldCounts(this->_keyDuration);
	}

	void KeyboardInput::update()
	{
		for (unsigned i = 0; i < INPUT_NUMBER; i++)
			this->_keyDuration[i] = this->_presses.advance(i, this->_keyDuration[i], this->_keyStates[i]);
	}

	void KeyboardInput::consumeEvent(const sf::Event &event)
	{
		if (event.type != sf::Event::KeyPressed && event.type != sf::Event::KeyReleased)
			return;

		auto it = this->_keyMap.find(event.key.code);

		if (it == this->_keyMap.end())
			return;

		bool down = event.type == sf::Event::KeyPressed;

		// Key repeat sends further presses while a key stays down. Without this return each one
		// would restart the hold count and latch a new press.
		if (this->_keyStates[it->second] == down)
			return;
		this->_keyStates[it->second] = down;
		this->_keyDuration[it->second] = 0;
		// The latch outlives a release that arrives before the next update, which then sets the
		// count to 1; the update after that gives 0.
		if (down)
			this->_presses.press(it->second);
	}

	void KeyboardInput::releaseAll()
	{
		this->_keyStates = {};
		this->_keyDuration = {};
		this->_presses.clear();
	}

	std::string KeyboardInput::getName() const
	{
		return "Keyboard";
	}

	std::vector<std::string> KeyboardInput::getKeyNames() const
	{
		std::vector<std::string> names(INPUT_NUMBER, "Not mapped");

		// The map is walked by rising key code and each match overwrites the last, which is why
		// the highest code is shown.
		for (auto &[key, input] : this->_keyMap)
			names.at(input) = _keyName(key);
		return names;
	}

	void KeyboardInput::changeInput(InputEnum input, sf::Keyboard::Key key)
	{
		for (auto it = this->_keyMap.begin(); it != this->_keyMap.end(); it++)
			if (it->second == input) {
				this->_keyMap.erase(it);
				break;
			}
		// Assigning through the key replaces an existing binding, so a key never serves two
		// inputs.
		this->_keyMap[key] = input;
	}

	void KeyboardInput::save(std::ostream &stream) const
	{
		for (auto input : this->_blockInputs()) {
			// An unbound input still writes its record, which keeps the later ones in place: 28
			// bytes for the menu block, 44 for a player's.
			int32_t code = sf::Keyboard::Unknown;

			for (auto &[key, bound] : this->_keyMap)
				if (bound == input)
					code = key;
			BindingRecord::writeInt32(stream, code);
		}
	}
}
