#ifndef EMBERLATTICE_KEYBOARDINPUT_HPP
#define EMBERLATTICE_KEYBOARDINPUT_HPP

#include <array>
#include <fstream>
#include <map>
#include <SFML/Window/Keyboard.hpp>
#include "LibCore/Inputs/IInput.hpp"
#include "LibCore/Inputs/PressLatches.hpp"

namespace Emberlattice
{
	/// The computer keyboard: key codes bound to inputs, driven by key events.
	class KeyboardInput : public IInput {
	public:
		/// The binding block a device stores: a player's eleven inputs or the menus' seven.
		enum class Block { Player, Menu };

	private:
		/// Bindings by key code; several keys may serve one input, a key serves one input.
		std::map<sf::Keyboard::Key, InputEnum> _keyMap;
		/// The input's key is down, as the latest key event of a bound key said.
		std::array<bool, INPUT_NUMBER> _keyStates{};
		/// Hold counts by InputEnum.
		std::array<int, INPUT_NUMBER> _keyDuration{};
		/// Presses since the latest update, so that a tap between two updates counts for one.
		PressLatches _presses;
		/// The block save writes, fixed at construction so its size never depends on what is bound.
		Block _block;

		std::vector<InputEnum> _blockInputs() const;
		/// The display name of a key code: its key name, or "Invalid key " followed by code + 1.
		static std::string _keyName(sf::Keyboard::Key key);

	public:
		/// The block decides the records save writes: eleven for Block::Player, seven for Block::Menu,
		/// whatever the map binds.
		KeyboardInput(const std::map<sf::Keyboard::Key, InputEnum> &keyMap, Block block);
		~KeyboardInput() override = default;

		/// Left and right by hold count; any other input: its key is down, or it was pressed and
		/// released before the latest update (counted for that update only).
		bool isPressed(InputEnum input) const override;
		InputStruct getInputs() const override;
		/// Hold counts of the inputs that are down grow by one; an input pressed since the latest update
		/// gets 1, even when its key is already up again; any other input 0.
		void update() override;
		/// Key presses and releases of bound keys; a change of state restarts the hold count at 0.
		void consumeEvent(const sf::Event &event) override;
		/// Every input up, at a hold count of 0 and with no press pending, until the next event: for a
		/// scene that starts feeding the device, whose releases may have gone elsewhere meanwhile.
		void releaseAll();
		/// "Keyboard".
		std::string getName() const override;
		/// The name of each input's key ("Not mapped" when unbound), the highest code winning.
		std::vector<std::string> getKeyNames() const override;

		/// Moves the input's lowest-coded key to the given key, which leaves any other input it served.
		void changeInput(InputEnum input, sf::Keyboard::Key key);
		/// Writes one little-endian 32-bit key code per input of the block, in InputEnum order:
		/// the input's highest code, or -1 (Unknown) when it has no key.
		void save(std::ostream &stream) const;
	};
}

#endif //EMBERLATTICE_KEYBOARDINPUT_HPP
