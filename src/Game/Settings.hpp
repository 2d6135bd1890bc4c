#ifndef EMBERLATTICE_SETTINGS_HPP
#define EMBERLATTICE_SETTINGS_HPP

#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace Emberlattice
{
	class KeyboardInput;
	class ControllerInput;

	/// One local player's (or the menus') pair of devices.
	using InputPair = std::pair<std::shared_ptr<KeyboardInput>, std::shared_ptr<ControllerInput>>;

	namespace Settings
	{
		/// 11 key codes then 11 controller records.
		constexpr size_t PLAYER_BLOCK_SIZE = 132;
		/// 7 key codes then 7 controller records.
		constexpr size_t MENU_BLOCK_SIZE = 84;
		/// Player 1, player 2, then the menu block.
		constexpr size_t FILE_SIZE = 2 * PLAYER_BLOCK_SIZE + MENU_BLOCK_SIZE;
		/// The joystick of the menu controller: it follows every joystick.
		constexpr unsigned MENU_JOYSTICK = 0xFFFFFFFF;
	}

	/// Reads one player block from the stream's position; entries the stream does not supply, and
	/// out-of-range key codes or button numbers, take their defaults. The controller is on joystick 0.
	/// Needs no window and no game context; never throws on bad bytes.
	InputPair loadPlayerInputs(std::istream &stream);
	/// The same for a menu block; the controller follows every joystick.
	InputPair loadMenuInputs(std::istream &stream);
	/// Writes the pair's block: the keyboard's key codes, then the controller's records.
	void saveInputs(std::ostream &stream, const InputPair &inputs);

	/// Replaces the three pairs of the game with the devices read from the file (defaults when it is missing).
	/// Shows "Cannot load settings" when it cannot be opened or has not the expected size.
	void loadSettings(const std::string &path = "settings.dat");
	/// Writes the three pairs through a temporary file renamed over path, so that a failed write leaves
	/// the previous file whole; a failure is logged at error level with its reason.
	/// \return whether the file was replaced
	bool saveSettings(const std::string &path = "settings.dat");

	/// Asks for a profile file and writes the pair's block into it ("Saving error" box when it cannot).
	void saveInputProfile(const InputPair &inputs);
	/// Asks for a profile file and replaces the pair with what it holds, the controller on joystick 0.
	/// A file that cannot be opened shows "Loading error" and keeps the pair as it was.
	void loadInputProfile(InputPair &inputs);
}

#endif //EMBERLATTICE_SETTINGS_HPP
