/*
 * Checks that key and controller bindings survive the trip between the game's input devices and
 * their bytes, in the settings file or in one player's profile. The helpers build the expected
 * bytes from rows, and the tests compare them with what saving gives back. The fixture owns a game
 * context and answers message boxes and file dialogs, so its tests load into the global game and
 * then look at devices, boxes or files. The block tests need no fixture: they read from string
 * streams and save again.
 */
#include <array>
#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>
#include <gtest/gtest.h>
#include "Game/Settings.hpp"
#include "LibCore/Inputs/ControllerAxis.hpp"
#include "LibCore/Inputs/ControllerInput.hpp"
#include "LibCore/Inputs/KeyboardInput.hpp"
#include "LibCore/Dialogs/FileChooser.hpp"
#include "LibCore/Dialogs/MessageBox.hpp"
#include "LibCore/ContextFixture.hpp"

using namespace Emberlattice;
using TestUtils::readFile;
using TestUtils::writeFile;

namespace
{
	// Shifts an unsigned copy so that negative numbers give their two's complement bytes, lowest
	// first: -239 is 0xFFFFFF11 and becomes 11 FF FF FF.
	std::string le32(int32_t value)
	{
		auto bits = static_cast<uint32_t>(value);

		return {static_cast<char>(bits), static_cast<char>(bits >> 8), static_cast<char>(bits >> 16), static_cast<char>(bits >> 24)};
	}

	/// One input's binding as the file holds it.
	struct Row {
		int32_t key;
		// 0 for a button, whose number is then the value; 1 for an axis, with the packed threshold
		// and axis as the value.
		char kind;
		int32_t value;
	};

	/// The default bindings by input, axis values packed as threshold * 8 + axis.
	const Row defaultRows[11] = {
		{71, 1, -30 * 8 + 0}, {72, 1, 30 * 8 + 0}, {73, 1, -30 * 8 + 1}, {74, 1, 30 * 8 + 1},
		{22, 0, 0}, {2, 0, 1}, {23, 0, 2}, {16, 0, 3},
		{18, 1, 30 * 8 + 2}, {38, 1, -30 * 8 + 2}, {60, 0, 7},
	};
	const std::vector<int> playerRows = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
	// Indices 6 to 9 are left out, so a menu block has 7 entries of 12 bytes, 84 in all, against
	// 132 for a player; pause (10) is its seventh entry.
	const std::vector<int> menuRows = {0, 1, 2, 3, 4, 5, 10};

	// Puts the keys of the whole block first, 4 bytes each, and then the 8-byte controller
	// records. With 11 rows the records start at byte 44, the offset the tests below cut and index
	// by.
	std::string block(const std::vector<Row> &rows)
	{
		std::string bytes;

		for (auto &row : rows)
			bytes += le32(row.key);
		for (auto &row : rows)
			bytes += std::string{row.kind, 0, 0, 0} + le32(row.value);
		return bytes;
	}

	std::vector<Row> defaults(const std::vector<int> &which)
	{
		std::vector<Row> rows;

		for (int i : which)
			rows.push_back(defaultRows[i]);
		return rows;
	}

	// Comes to 132 + 132 + 84 = 348 bytes. It is built during static initialisation, so it must
	// stay below the tables it reads.
	const std::string referenceFile = block(defaults(playerRows)) + block(defaults(playerRows)) + block(defaults(menuRows));

	/// Bindings unlike the defaults: keys from base on, buttons from base % 32 on.
	std::vector<Row> custom(size_t count, int32_t base)
	{
		std::vector<Row> rows;

		// Consecutive keys do not repeat inside a block; a repeated key would be lost to the
		// earlier input. The modulo keeps buttons below SFML's 32: custom(11, 60) has keys 60 to
		// 70 and buttons 28 to 31, then 0 to 6.
		for (size_t i = 0; i < count; i++)
			rows.push_back({base + static_cast<int32_t>(i), 0, (base + static_cast<int32_t>(i)) % 32});
		return rows;
	}

	std::string saved(const InputPair &inputs)
	{
		std::ostringstream stream;

		saveInputs(stream, inputs);
		return stream.str();
	}

	// Builds a fresh pair without touching the global game. An empty string is valid input and
	// yields the default bindings.
	InputPair readPlayer(const std::string &bytes)
	{
		std::istringstream stream{bytes};

		return loadPlayerInputs(stream);
	}

	sf::Event joystickButton(unsigned joystick, unsigned button, bool pressed)
	{
		sf::Event event{};

		event.type = pressed ? sf::Event::JoystickButtonPressed : sf::Event::JoystickButtonReleased;
		event.joystickButton = {joystick, button};
		return event;
	}

	struct Box {
		std::string title;
		std::string text;
		int style;
	};

	/// A game context whose message boxes and file dialogs are answered by the test.
	class SettingsFixture : public testing::Test {
	protected:
		TestUtils::Context context;
		std::vector<Box> boxes;
		std::vector<std::string> dialogTitles;
		// Returned for open and save requests alike; left empty, it stands for a cancelled dialog.
		std::filesystem::path dialogAnswer;
		std::string path = context.dir.file("settings.dat");

		void SetUp() override
		{
			// The handlers capture this fixture, so TearDown has to drop them before the fixture
			// goes away.
			Dialogs::MessageBox::setHandler([this](const std::string &title, const std::string &text, int style, sf::RenderWindow *) {
				this->boxes.push_back({title, text, style});
				return 1;
			});
			Dialogs::FileChooser::setHandler([this](const Dialogs::FileChooser::Request &request) {
				this->dialogTitles.push_back(request.title);
				return this->dialogAnswer;
			});
		}

		void TearDown() override
		{
			Dialogs::MessageBox::setHandler({});
			Dialogs::FileChooser::setHandler({});
		}

		std::string savedSettings()
		{
			EXPECT_TRUE(saveSettings(this->path));
			return readFile(this->path);
		}
	};
}

TEST_F(SettingsFixture, FreshStartGivesTheDefaultsAndWritesTheReferenceFile)
{
	loadSettings(this->path);
	EXPECT_TRUE(this->boxes.empty());
	EXPECT_EQ(saved(game->p1Inputs), block(defaults(playerRows)));
	EXPECT_EQ(saved(game->p2Inputs), block(defaults(playerRows)));
	EXPECT_EQ(saved(game->menuInputs), block(defaults(menuRows)));
	EXPECT_EQ(game->p1Inputs.first->getKeyNames()[INPUT_N], "W");

	auto file = this->savedSettings();

	EXPECT_EQ(file.size(), Settings::FILE_SIZE);
	EXPECT_EQ(file, referenceFile);
	// Saving goes through a .tmp neighbour, which must not remain after success.
	EXPECT_FALSE(std::filesystem::exists(this->path + ".tmp"));
}

TEST_F(SettingsFixture, PlayerControllersListenToJoystickZeroAndTheMenuToAny)
{
	loadSettings(this->path);
	// n is on button 0 by default, so one press from joystick 3 shows which devices filter by
	// joystick.
	for (auto *pair : {&game->p1Inputs, &game->p2Inputs, &game->menuInputs}) {
		pair->second->consumeEvent(joystickButton(3, 0, true));
		pair->second->update();
	}
	EXPECT_EQ(game->p1Inputs.second->getInputs().n, 0);
	EXPECT_EQ(game->p2Inputs.second->getInputs().n, 0);
	EXPECT_EQ(game->menuInputs.second->getInputs().n, 1);
	game->p1Inputs.second->consumeEvent(joystickButton(0, 0, true));
	game->p1Inputs.second->update();
	EXPECT_EQ(game->p1Inputs.second->getInputs().n, 1);
}

TEST_F(SettingsFixture, ShortFileWarnsAndKeepsTheDefaultsOfWhatIsMissing)
{
	std::string full = block(custom(11, 0)) + block(custom(11, 11)) + block(custom(7, 30));

	// The menu's last record (pause) becomes button 9 from its first seven bytes; its last byte is the default's.
	full[full.size() - 4] = 9;
	full.back() = 0x55;
	writeFile(this->path, full.substr(0, 347));
	loadSettings(this->path);
	ASSERT_EQ(this->boxes.size(), 1U);
	EXPECT_EQ(this->boxes[0].title, "Cannot load settings");
	EXPECT_EQ(this->boxes[0].text, "Old settings or corrupted settings detected.\nYou might need to set your settings again in the menu.");
	EXPECT_EQ(this->boxes[0].style, 48);
	// The file is one byte short of 348. The missing one is the high byte of the pause button's
	// value, filled from the default 7, whose high byte is 0; with the low byte 9 from the file,
	// the value reads 9.
	EXPECT_EQ(this->savedSettings(), full.substr(0, 347) + '\0');
}

TEST_F(SettingsFixture, FileCutInTheFirstBlockGivesDefaultsForTheRest)
{
	std::string p1 = block(custom(11, 0));

	// Cut inside the fourth controller record: button 3 from the file's bytes, the rest of the value
	// from the default's (axis Y +30, whose high bytes are 0).
	size_t cut = 44 + 3 * 8 + 6;

	// The cut is at byte 74: 44 of keys, 24 of whole records, then a kind and half a value. The
	// default there is 30 * 8 + 1 = 241, or F1 00 00 00, so 03 00 from the file and 00 00 from the
	// default make 3.
	writeFile(this->path, p1.substr(0, cut));
	loadSettings(this->path);
	EXPECT_EQ(this->boxes.size(), 1U);

	std::string expected = p1.substr(0, cut) + block(defaults(playerRows)).substr(cut);

	EXPECT_EQ(saved(game->p1Inputs), expected);
	EXPECT_EQ(saved(game->p2Inputs), block(defaults(playerRows)));
	EXPECT_EQ(saved(game->menuInputs), block(defaults(menuRows)));
}

TEST_F(SettingsFixture, FolderInPlaceOfTheFileWarnsAndGivesDefaults)
{
	std::filesystem::create_directory(this->path);
	loadSettings(this->path);
	ASSERT_FALSE(this->boxes.empty());
	EXPECT_EQ(this->boxes.back().title, "Cannot load settings");
	EXPECT_EQ(saved(game->p1Inputs), block(defaults(playerRows)));
	EXPECT_EQ(saved(game->menuInputs), block(defaults(menuRows)));
}

TEST(SettingsBlocks, AnyNonzeroKindByteIsAnAxis)
{
	auto rows = defaults(playerRows);

	// The value is -239, whose low three bits give axis 1 (Y), leaving a threshold of -30. The
	// kind 2 comes back as 1 when saved.
	rows[INPUT_N] = {22, 2, -30 * 8 + 1};

	auto inputs = readPlayer(block(rows));

	EXPECT_EQ(inputs.second->getKeyNames()[INPUT_N], "Axis Y-");
	rows[INPUT_N].kind = 1;
	EXPECT_EQ(saved(inputs), block(rows));
}

TEST(SettingsBlocks, FractionalThresholdIsStoredTruncated)
{
	auto inputs = readPlayer("");

	inputs.second->changeInput(INPUT_UP, new ControllerAxis(0, sf::Joystick::Y, -30.4f));

	auto bytes = saved(inputs);

	// The fraction goes before packing: -30.4 becomes -30, and -30 * 8 + 1 = -239. The explicit
	// length 4 is needed because the literal contains zero bytes.
	EXPECT_EQ(bytes.substr(44 + INPUT_UP * 8, 8), std::string("\x01\0\0\0", 4) + le32(-239));

	// Read back, the threshold is -30: a position of -30.2 now holds up.
	auto reread = readPlayer(bytes);
	sf::Event move{};

	move.type = sf::Event::JoystickMoved;
	// -30.2 is beyond -30 but short of -30.4, so it tells the two thresholds apart.
	move.joystickMove = {0, sf::Joystick::Y, -30.2f};
	reread.second->consumeEvent(move);
	inputs.second->consumeEvent(move);
	EXPECT_TRUE(reread.second->isPressed(INPUT_UP));
	EXPECT_FALSE(inputs.second->isPressed(INPUT_UP));
	EXPECT_EQ(saved(reread), bytes);
}

TEST(SettingsBlocks, KeyMovedToAnotherInputKeepsTheBlockSize)
{
	auto inputs = readPlayer("");

	// W served n; moved to up, it leaves n without a key.
	inputs.first->changeInput(INPUT_UP, sf::Keyboard::W);

	auto bytes = saved(inputs);

	ASSERT_EQ(bytes.size(), Settings::PLAYER_BLOCK_SIZE);
	EXPECT_EQ(bytes.substr(INPUT_UP * 4, 4), le32(sf::Keyboard::W));
	// An input without a key is written as -1 instead of being skipped, so the later entries keep
	// their offsets.
	EXPECT_EQ(bytes.substr(INPUT_N * 4, 4), le32(-1));

	auto names = readPlayer(bytes).first->getKeyNames();

	EXPECT_EQ(names[INPUT_UP], "W");
	EXPECT_EQ(names[INPUT_N], "Not mapped");
}

TEST(SettingsBlocks, PlayerBlockWithoutTheAttackKeysKeepsItsSize)
{
	auto rows = defaults(playerRows);

	// M, V, A and D without a key: a player block still, not a menu one.
	for (auto input : {INPUT_M, INPUT_V, INPUT_A, INPUT_D})
		rows[input].key = -1;

	auto bytes = saved(readPlayer(block(rows)));

	EXPECT_EQ(bytes, block(rows));
	EXPECT_EQ(bytes.size(), Settings::PLAYER_BLOCK_SIZE);
}

TEST(SettingsBlocks, SameKeyTwiceServesTheLaterInput)
{
	auto rows = defaults(playerRows);

	// Tab is also the default of pause, which comes later in the block. A key serves one input, so
	// pause takes it and left ends up with none.
	rows[INPUT_LEFT].key = sf::Keyboard::Tab;

	auto names = readPlayer(block(rows)).first->getKeyNames();

	EXPECT_EQ(names[INPUT_PAUSE], "Tab");
	EXPECT_EQ(names[INPUT_LEFT], "Not mapped");
}

namespace
{
	/// An entry with a value out of range: the input, whether the key or the button is wrong, the value.
	using OutOfRange = std::tuple<int, bool, int32_t>;

	class SettingsOutOfRange : public testing::TestWithParam<OutOfRange> {};
}

TEST_P(SettingsOutOfRange, EntryTakesItsDefault)
{
	auto [input, isKey, value] = GetParam();
	// Keys 40 to 50 include none of the defaults, so a default that comes back cannot take another
	// input's key.
	auto rows = custom(11, 40);

	if (isKey)
		rows[input].key = value;
	else
		rows[input] = {rows[input].key, 0, value};

	// The key and the controller record are judged apart: a bad key leaves the record as read, and
	// a bad button replaces kind and value together but leaves the key.
	auto expected = rows;

	if (isKey)
		expected[input].key = defaultRows[input].key;
	else
		expected[input] = {rows[input].key, defaultRows[input].kind, defaultRows[input].value};
	EXPECT_EQ(saved(readPlayer(block(rows))), block(expected));
}

// Both edges are probed. -1 is a legal key (none), so -2 is the first wrong one below, whereas a
// button is already wrong at -1; KeyCount and ButtonCount are the first wrong values above.
INSTANTIATE_TEST_SUITE_P(Values, SettingsOutOfRange, testing::Values(
	OutOfRange{INPUT_N, true, 5000},
	OutOfRange{INPUT_N, true, sf::Keyboard::KeyCount},
	OutOfRange{INPUT_LEFT, true, -2},
	OutOfRange{INPUT_PAUSE, true, INT32_MIN},
	OutOfRange{INPUT_S, false, 1000},
	OutOfRange{INPUT_S, false, static_cast<int32_t>(sf::Joystick::ButtonCount)},
	// Left's default is an axis: the whole record comes back.
	OutOfRange{INPUT_LEFT, false, -1}
));

TEST(SettingsBlocks, LastValidValuesAreKept)
{
	auto rows = custom(11, 0);

	rows[INPUT_N].key = sf::Keyboard::KeyCount - 1;
	rows[INPUT_S].key = -1;
	rows[INPUT_M] = {rows[INPUT_M].key, 0, static_cast<int32_t>(sf::Joystick::ButtonCount) - 1};
	EXPECT_EQ(saved(readPlayer(block(rows))), block(rows));
}

TEST(SettingsBlocks, AnyBytesReadAndSaveToAStableBlock)
{
	std::mt19937 random{28};

	for (int round = 0; round < 200; round++) {
		// Lengths run from 0 to 399 around the full 348, which covers empty, cut and overlong
		// input.
		std::string bytes(random() % 400, '\0');

		for (auto &byte : bytes)
			byte = static_cast<char>(random());

		std::istringstream stream{bytes};
		// The three loaders share one stream and each continues where the last stopped, so this
		// order is the file's order.
		auto p1 = loadPlayerInputs(stream);
		auto p2 = loadPlayerInputs(stream);
		auto menu = loadMenuInputs(stream);
		std::string first = saved(p1) + saved(p2) + saved(menu);

		ASSERT_EQ(first.size(), Settings::FILE_SIZE);

		std::istringstream again{first};
		auto q1 = loadPlayerInputs(again);
		auto q2 = loadPlayerInputs(again);
		auto qMenu = loadMenuInputs(again);

		// The first save may differ from the random bytes, as wrong entries become defaults. From
		// then on reading and saving must change nothing.
		ASSERT_EQ(saved(q1) + saved(q2) + saved(qMenu), first) << "round " << round;
	}
}

TEST_F(SettingsFixture, ProfileOfPlayerTwoLoadsForPlayerOneOnJoystickZero)
{
	std::string profile = this->context.dir.file("p2.in");

	loadSettings(this->path);
	game->p2Inputs = readPlayer(block(custom(11, 50)));
	game->p2Inputs.second->setJoystickId(3);
	this->dialogAnswer = profile;
	saveInputProfile(game->p2Inputs);
	// The profile holds just the bindings. Joystick 3 is not written, so loading leaves player one
	// on joystick 0.
	EXPECT_EQ(readFile(profile), block(custom(11, 50)));
	loadInputProfile(game->p1Inputs);
	EXPECT_EQ(this->dialogTitles, (std::vector<std::string>{"Save inputs", "Load inputs"}));
	EXPECT_TRUE(this->boxes.empty());
	EXPECT_EQ(saved(game->p1Inputs), block(custom(11, 50)));

	// custom(11, 50) binds n to button 54 % 32 = 22.
	game->p1Inputs.second->consumeEvent(joystickButton(3, 22, true));
	EXPECT_FALSE(game->p1Inputs.second->isPressed(INPUT_N));
	game->p1Inputs.second->consumeEvent(joystickButton(0, 22, true));
	EXPECT_TRUE(game->p1Inputs.second->isPressed(INPUT_N));
}

TEST_F(SettingsFixture, ShortProfileKeepsDefaultsForTheRest)
{
	std::string profile = this->context.dir.file("short.in");

	loadSettings(this->path);
	// Eight bytes hold the first two keys, 50 and 51. Unlike a short settings file, a short
	// profile raises no box.
	writeFile(profile, block(custom(11, 50)).substr(0, 8));
	this->dialogAnswer = profile;
	loadInputProfile(game->p1Inputs);
	EXPECT_TRUE(this->boxes.empty());
	EXPECT_EQ(saved(game->p1Inputs), block(custom(11, 50)).substr(0, 8) + block(defaults(playerRows)).substr(8));
}

TEST_F(SettingsFixture, UnopenableProfileKeepsTheBindings)
{
	loadSettings(this->path);
	game->p1Inputs = readPlayer(block(custom(11, 60)));

	// Copies the pair's pointers, so the later comparison proves that the devices were not even
	// replaced by equal ones.
	auto before = game->p1Inputs;

	this->dialogAnswer = this->context.dir.file("missing/none.in");
	loadInputProfile(game->p1Inputs);
	ASSERT_EQ(this->boxes.size(), 1U);
	EXPECT_EQ(this->boxes[0].title, "Loading error");
	EXPECT_EQ(this->boxes[0].text, "No such file or directory");
	EXPECT_EQ(this->boxes[0].style, 16);
	EXPECT_EQ(game->p1Inputs, before);
	EXPECT_EQ(saved(game->p1Inputs), block(custom(11, 60)));

	// And one that cannot be written shows the saving box and writes nothing.
	saveInputProfile(game->p1Inputs);
	ASSERT_EQ(this->boxes.size(), 2U);
	EXPECT_EQ(this->boxes[1].title, "Saving error");
	EXPECT_EQ(this->boxes[1].text, "No such file or directory");
}

TEST_F(SettingsFixture, CancelledDialogsChangeNothing)
{
	loadSettings(this->path);

	auto before = game->p1Inputs;

	this->dialogAnswer.clear();
	loadInputProfile(game->p1Inputs);
	saveInputProfile(game->p1Inputs);
	EXPECT_EQ(game->p1Inputs, before);
	EXPECT_EQ(this->dialogTitles.size(), 2U);
	EXPECT_TRUE(this->boxes.empty());
}

TEST_F(SettingsFixture, FailedSaveLeavesTheOldFileAndLogsWhy)
{
	writeFile(this->path, referenceFile);
	loadSettings(this->path);
	// Makes the bindings differ from the file, so an unwanted write would show in the comparison.
	game->p1Inputs = readPlayer(block(custom(11, 0)));
	// The temporary file cannot be created where a folder stands.
	std::filesystem::create_directory(this->path + ".tmp");
	EXPECT_FALSE(saveSettings(this->path));
	EXPECT_EQ(readFile(this->path), referenceFile);

	auto lines = this->context.finish();

	// The log names the temporary path, as that is the file that could not be opened, followed by
	// the system's reason.
	EXPECT_EQ(TestUtils::countLines(lines, "[ERROR]: Cannot save settings to " + this->path + ".tmp: Is a directory"), 1);
}
