/*
 * Converts the players' and the menus' input bindings to and from their binary form, for the
 * settings file and for single profiles. A block holds the key codes of its inputs, then their
 * controller records, in a fixed input order. Loading lays the stream's bytes over a block of
 * defaults, replaces out-of-range entries and builds the two devices from the result. The settings
 * file is three such blocks read from one stream, so loading and saving must keep the same order.
 */
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>
#include <sys/stat.h>
#include <SFML/Window/Joystick.hpp>
#include "Game/Settings.hpp"
#include "LibCore/Inputs/BindingRecord.hpp"
#include "LibCore/Inputs/ControllerAxis.hpp"
#include "LibCore/Inputs/ControllerButton.hpp"
#include "LibCore/Inputs/ControllerInput.hpp"
#include "LibCore/Inputs/KeyboardInput.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Utils.hpp"

namespace Emberlattice
{
	namespace
	{
		// With 8-byte records an input takes 4 + 8 = 12 bytes: 11 inputs make the 132 bytes of
		// PLAYER_BLOCK_SIZE, 7 make the 84 of MENU_BLOCK_SIZE.
		constexpr size_t KEY_SIZE = 4;
		constexpr size_t RECORD_SIZE = ControllerKey::RECORD_SIZE;

		/// One input's default binding.
		struct DefaultBinding {
			InputEnum input;
			sf::Keyboard::Key key;
			bool isAxis;
			// A packed axis number and threshold when isAxis is set, else a button number.
			int32_t value;
		};

		// blockDefaults indexes this table by InputEnum value, so the rows must stay in enum
		// order. The row order is also the order of a player block in the file.
		const DefaultBinding playerDefaults[] = {
			{INPUT_LEFT,  sf::Keyboard::Left,   true,  ControllerAxis::pack(sf::Joystick::X, -30)},
			{INPUT_RIGHT, sf::Keyboard::Right,  true,  ControllerAxis::pack(sf::Joystick::X, 30)},
			{INPUT_UP,    sf::Keyboard::Up,     true,  ControllerAxis::pack(sf::Joystick::Y, -30)},
			{INPUT_DOWN,  sf::Keyboard::Down,   true,  ControllerAxis::pack(sf::Joystick::Y, 30)},
			{INPUT_N,     sf::Keyboard::W,      false, 0},
			{INPUT_S,     sf::Keyboard::C,      false, 1},
			{INPUT_M,     sf::Keyboard::X,      false, 2},
			{INPUT_V,     sf::Keyboard::Q,      false, 3},
			{INPUT_A,     sf::Keyboard::S,      true,  ControllerAxis::pack(sf::Joystick::Z, 30)},
			{INPUT_D,     sf::Keyboard::LShift, true,  ControllerAxis::pack(sf::Joystick::Z, -30)},
			{INPUT_PAUSE, sf::Keyboard::Tab,    false, 7},
		};

		// The order of a menu block's entries in the file. Reordering it would give the saved
		// bytes of one input to another.
		const InputEnum menuOrder[] = {INPUT_LEFT, INPUT_RIGHT, INPUT_UP, INPUT_DOWN, INPUT_N, INPUT_S, INPUT_PAUSE};

		std::vector<DefaultBinding> blockDefaults(bool menu)
		{
			if (!menu)
				return {std::begin(playerDefaults), std::end(playerDefaults)};

			std::vector<DefaultBinding> result;

			for (auto input : menuOrder)
				result.push_back(playerDefaults[input]);
			return result;
		}

		std::array<char, RECORD_SIZE> recordOf(const DefaultBinding &binding)
		{
			// Byte 0 is the axis flag and bytes 4 to 7 the value; the initializer zeroes the bytes
			// between.
			std::array<char, RECORD_SIZE> record{static_cast<char>(binding.isAxis)};
			auto bytes = BindingRecord::int32Bytes(binding.value);

			std::copy(bytes.begin(), bytes.end(), record.begin() + 4);
			return record;
		}

		/// The block as the defaults would write it.
		std::vector<char> defaultBlock(const std::vector<DefaultBinding> &defaults)
		{
			std::vector<char> block;

			for (auto &binding : defaults) {
				auto bytes = BindingRecord::int32Bytes(binding.key);

				block.insert(block.end(), bytes.begin(), bytes.end());
			}
			for (auto &binding : defaults) {
				auto record = recordOf(binding);

				block.insert(block.end(), record.begin(), record.end());
			}
			return block;
		}

		bool keyInRange(int32_t code)
		{
			// Unknown counts as in range: it is how a block says that an input has no key.
			return code >= sf::Keyboard::Unknown && code < sf::Keyboard::KeyCount;
		}

		bool recordInRange(const std::array<char, RECORD_SIZE> &record)
		{
			// An axis takes its number and threshold from bits that are always in range.
			if (record[0] != 0)
				return true;

			auto button = BindingRecord::readInt32(record.data() + 4);

			return button >= 0 && button < static_cast<int32_t>(sf::Joystick::ButtonCount);
		}

		// Works on a byte block that starts as the defaults. If a file ends inside player 2's
		// block, the bytes read are kept, the rest stays default, and the failed stream leaves the
		// following menu block all default.
		InputPair loadBlock(std::istream &stream, bool menu)
		{
			auto defaults = blockDefaults(menu);
			auto block = defaultBlock(defaults);
			size_t count = defaults.size();

			// Bytes the stream does not supply keep their defaults, even inside an entry.
			if (stream)
				stream.read(block.data(), static_cast<std::streamsize>(block.size()));

			std::map<sf::Keyboard::Key, InputEnum> keys;
			std::map<InputEnum, ControllerKey *> buttons;
			unsigned joystick = menu ? Settings::MENU_JOYSTICK : 0;

			// In input order, so that of two inputs given one key the later one keeps it.
			for (size_t i = 0; i < count; i++) {
				int32_t code = BindingRecord::readInt32(block.data() + i * KEY_SIZE);

				if (!keyInRange(code))
					code = defaults[i].key;
				// An unbound input gets no entry in the map. An out-of-range code was already
				// replaced by the default and does not end up here as unbound.
				if (code != sf::Keyboard::Unknown)
					keys[static_cast<sf::Keyboard::Key>(code)] = defaults[i].input;
			}
			for (size_t i = 0; i < count; i++) {
				std::array<char, RECORD_SIZE> record;
				// The records start after all the keys: in a player block, record 2 begins at 11 *
				// 4 + 2 * 8 = 60.
				auto begin = block.begin() + static_cast<std::ptrdiff_t>(count * KEY_SIZE + i * RECORD_SIZE);

				std::copy(begin, begin + RECORD_SIZE, record.begin());
				// Replaces the whole record, not just its button number.
				if (!recordInRange(record))
					record = recordOf(defaults[i]);
				// The map holds plain pointers, so release() detaches the key from its unique_ptr,
				// which would delete it at the end of this statement.
				buttons[defaults[i].input] = ControllerKey::fromRecord(record, joystick).release();
			}
			return {
				std::make_shared<KeyboardInput>(keys, menu ? KeyboardInput::Block::Menu : KeyboardInput::Block::Player),
				std::make_shared<ControllerInput>(buttons)
			};
		}

		std::string errorText(int error)
		{
			return strerror(error);
		}
	}

	InputPair loadPlayerInputs(std::istream &stream)
	{
		return loadBlock(stream, false);
	}

	InputPair loadMenuInputs(std::istream &stream)
	{
		return loadBlock(stream, true);
	}

	void saveInputs(std::ostream &stream, const InputPair &inputs)
	{
		// Keys before records, the order in which loadBlock splits a block.
		inputs.first->save(stream);
		inputs.second->save(stream);
	}

	void loadSettings(const std::string &path)
	{
		std::ifstream stream{path, std::ios::binary};
		struct stat info;

		// A missing file is the normal first start and stays silent; other reasons are shown.
		if (!stream && errno != ENOENT)
			Utils::dispMsg("Cannot load settings", "Cannot open settings file: " + errorText(errno), Utils::MB_ICONERROR, nullptr);
		if (stat(path.c_str(), &info) != 0) {
			// The size test below expects 2 * 132 + 84 = 348 bytes. A mismatch only warns:
			// whatever the file holds is still read.
			if (errno != ENOENT)
				Utils::dispMsg("Cannot load settings", "Cannot stat file: " + errorText(errno), Utils::MB_ICONERROR, nullptr);
		} else if (static_cast<size_t>(info.st_size) != Settings::FILE_SIZE)
			Utils::dispMsg(
				"Cannot load settings",
				"Old settings or corrupted settings detected.\nYou might need to set your settings again in the menu.",
				Utils::MB_ICONWARNING,
				nullptr
			);
		// Each call goes on where the previous one stopped, so these three lines must match the
		// order in saveSettings. The devices are new objects: code that kept a plain pointer to an
		// old one has to fetch it again.
		game->p1Inputs = loadPlayerInputs(stream);
		game->p2Inputs = loadPlayerInputs(stream);
		game->menuInputs = loadMenuInputs(stream);
	}

	bool saveSettings(const std::string &path)
	{
		// Placed beside the target, so that the rename stays within one directory.
		std::string temporary = path + ".tmp";
		std::error_code error;

		{
			std::ofstream stream{temporary, std::ios::binary | std::ios::trunc};

			if (!stream) {
				game->logger.error("Cannot save settings to " + temporary + ": " + errorText(errno));
				return false;
			}
			saveInputs(stream, game->p1Inputs);
			saveInputs(stream, game->p2Inputs);
			saveInputs(stream, game->menuInputs);
			// Closing writes out what is still buffered, so a full disk may show only here. The
			// stream is tested after it, and before the rename replaces the old file.
			stream.close();
			if (!stream) {
				// Kept at once, because removing the temporary file may change errno.
				int code = errno;

				std::filesystem::remove(temporary, error);
				game->logger.error("Cannot write settings to " + temporary + ": " + errorText(code));
				return false;
			}
		}
		std::filesystem::rename(temporary, path, error);
		if (error) {
			// Logged before the removal, which reuses the same error object.
			game->logger.error("Cannot replace " + path + " by " + temporary + ": " + error.message());
			std::filesystem::remove(temporary, error);
			return false;
		}
		return true;
	}

	static const Utils::FileFilters profileFilters = {{".*\\.in", "Input files"}};

	void saveInputProfile(const InputPair &inputs)
	{
		auto path = Utils::saveFileDialog("Save inputs", "./profiles", profileFilters);

		if (path.empty())
			return;

		std::ofstream stream{path, std::ios::binary | std::ios::trunc};

		if (!stream)
			Utils::dispMsg("Saving error", errorText(errno), Utils::MB_ICONERROR, game->screen.get());
		else
			saveInputs(stream, inputs);
		game->soundMgr.play(BASICSOUND_MENU_CONFIRM);
	}

	void loadInputProfile(InputPair &inputs)
	{
		auto path = Utils::openFileDialog("Load inputs", "./profiles", profileFilters, false, true);

		if (path.empty())
			return;

		// The pair is assigned only once the file is open, so cancelling or a failed opening keeps
		// the current devices.
		std::ifstream stream{path, std::ios::binary};

		if (!stream)
			Utils::dispMsg("Loading error", errorText(errno), Utils::MB_ICONERROR, game->screen.get());
		else
			inputs = loadPlayerInputs(stream);
		game->soundMgr.play(BASICSOUND_MENU_CONFIRM);
	}
}
