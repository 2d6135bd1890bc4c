/*
 * Drives a KeyboardInput with synthetic key events and checks how long an input counts as held,
 * how rebinding moves keys between inputs, and which bytes are written for the settings file.
 * Events enter through consumeEvent and change what is pressed, while hold counts grow in update,
 * so the order of events, updates and checks matters. The pressed state belongs to the input and
 * not to the key, which is why releasing one of two bound keys ends the press. The last part saves
 * three keyboard and controller pairs back to back, reads them by position alone and compares
 * bytes and key names.
 */
#include <memory>
#include <sstream>
#include <gtest/gtest.h>
#include "LibCore/Inputs/BindingRecord.hpp"
#include "LibCore/Inputs/ControllerButton.hpp"
#include "LibCore/Inputs/ControllerInput.hpp"
#include "LibCore/Inputs/KeyboardInput.hpp"
#include "LibCore/Inputs/InputTestUtils.hpp"

using namespace Emberlattice;
using InputTestUtils::keyEvent;
using Key = sf::Keyboard::Key;
using Block = KeyboardInput::Block;

namespace
{
	const std::map<Key, InputEnum> playerMap = {
		{sf::Keyboard::Q, INPUT_LEFT}, {sf::Keyboard::D, INPUT_RIGHT}, {sf::Keyboard::Z, INPUT_UP},
		{sf::Keyboard::S, INPUT_DOWN}, {sf::Keyboard::W, INPUT_N}, {sf::Keyboard::X, INPUT_S},
		{sf::Keyboard::C, INPUT_M}, {sf::Keyboard::V, INPUT_V}, {sf::Keyboard::Space, INPUT_A},
		{sf::Keyboard::LShift, INPUT_D}, {sf::Keyboard::Enter, INPUT_PAUSE},
	};
	// M, V, A and D have no key here, and a Menu block stores no record for them.
	const std::map<Key, InputEnum> menuMap = {
		{sf::Keyboard::Left, INPUT_LEFT}, {sf::Keyboard::Right, INPUT_RIGHT}, {sf::Keyboard::Up, INPUT_UP},
		{sf::Keyboard::Down, INPUT_DOWN}, {sf::Keyboard::W, INPUT_N}, {sf::Keyboard::X, INPUT_S},
		{sf::Keyboard::Escape, INPUT_PAUSE},
	};

	void press(KeyboardInput &input, Key key) { input.consumeEvent(keyEvent(sf::Event::KeyPressed, key)); }
	void release(KeyboardInput &input, Key key) { input.consumeEvent(keyEvent(sf::Event::KeyReleased, key)); }

	// The cast lets the name and save tests use codes that have no enumerator, such as -2 or 101.
	Key code(int value) { return static_cast<Key>(value); }
}

TEST(KeyboardInput, HoldCountsFollowPressAndRelease)
{
	KeyboardInput input{playerMap, Block::Player};

	EXPECT_EQ(input.getInputs(), InputStruct{});
	EXPECT_EQ(input.getName(), "Keyboard");
	EXPECT_TRUE(input.hasInputs());

	// Each input driven alone for three updates lands in its own field.
	struct Case { Key key; InputStruct expected; };
	// The struct runs horizontal, vertical, n, m, s, v, a, d, pause, while the enum puts S before
	// M. C therefore fills the fourth field and X the fifth, although key names and saved records
	// list X first. Left and down count negatively.
	const Case cases[] = {
		{sf::Keyboard::Q, {-3, 0, 0, 0, 0, 0, 0, 0, 0}},
		{sf::Keyboard::D, {3, 0, 0, 0, 0, 0, 0, 0, 0}},
		{sf::Keyboard::Z, {0, 3, 0, 0, 0, 0, 0, 0, 0}},
		{sf::Keyboard::S, {0, -3, 0, 0, 0, 0, 0, 0, 0}},
		{sf::Keyboard::W, {0, 0, 3, 0, 0, 0, 0, 0, 0}},
		{sf::Keyboard::C, {0, 0, 0, 3, 0, 0, 0, 0, 0}},
		{sf::Keyboard::X, {0, 0, 0, 0, 3, 0, 0, 0, 0}},
		{sf::Keyboard::V, {0, 0, 0, 0, 0, 3, 0, 0, 0}},
		{sf::Keyboard::Space, {0, 0, 0, 0, 0, 0, 3, 0, 0}},
		{sf::Keyboard::LShift, {0, 0, 0, 0, 0, 0, 0, 3, 0}},
		{sf::Keyboard::Enter, {0, 0, 0, 0, 0, 0, 0, 0, 3}},
	};

	// One device serves all the cases, so a count left over from one key would spoil the next
	// expectation.
	for (auto &c : cases) {
		press(input, c.key);
		for (int i = 0; i < 3; i++)
			input.update();
		EXPECT_EQ(input.getInputs(), c.expected) << c.key;
		EXPECT_TRUE(input.isPressed(playerMap.at(c.key))) << c.key;
		release(input, c.key);
		EXPECT_EQ(input.getInputs(), InputStruct{}) << "a release clears the count at once, key " << c.key;
		EXPECT_FALSE(input.isPressed(playerMap.at(c.key))) << c.key;
	}

	// The press alone leaves the count at 0; the update that follows turns it into 1.
	press(input, sf::Keyboard::W);
	EXPECT_EQ(input.getInputs().n, 0);
	input.update();
	EXPECT_EQ(input.getInputs().n, 1);
}

// A tap that starts and ends between two updates must not be lost. The release clears the state at
// once, so the device has to remember the press until the next update, count it as 1 there and
// then drop it.
TEST(KeyboardInput, APressReleasedBeforeTheUpdateCountsForThatUpdateOnly)
{
	struct Case {
		const char *name;
		/// Keys pressed then released, in this order, between the two updates.
		std::vector<Key> taps;
		InputEnum input;
		InputStruct counted;
	};
	// Two taps of Enter still give 1, because an update adds at most one step to an input. Taps of
	// different inputs are remembered separately, so S and X both show up in the same update.
	const Case cases[] = {
		{"tap", {sf::Keyboard::W}, INPUT_N, {0, 0, 1, 0, 0, 0, 0, 0, 0}},
		{"two taps", {sf::Keyboard::Enter, sf::Keyboard::Enter}, INPUT_PAUSE, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
		{"side tap", {sf::Keyboard::Q}, INPUT_LEFT, {-1, 0, 0, 0, 0, 0, 0, 0, 0}},
		{"two inputs", {sf::Keyboard::S, sf::Keyboard::X}, INPUT_S, {0, -1, 0, 0, 1, 0, 0, 0, 0}},
	};

	for (auto &c : cases) {
		KeyboardInput input{playerMap, Block::Player};

		// An update with nothing pressed comes first, so the taps fall between two updates and not
		// before the first one.
		input.update();
		for (auto key : c.taps) {
			press(input, key);
			release(input, key);
		}
		EXPECT_EQ(input.getInputs(), InputStruct{}) << c.name << ": nothing counts before the update";
		InputTestUtils::expectOneStepPress(input, c.input, c.counted, c.name);
	}

	// A key held, released and pressed again between two updates: a new press.
	KeyboardInput input{playerMap, Block::Player};

	// X reaches 2 after two updates. The release resets it and the new press starts over, so the
	// third update gives 1 where an unbroken hold would give 3.
	press(input, sf::Keyboard::X);
	input.update();
	input.update();
	release(input, sf::Keyboard::X);
	press(input, sf::Keyboard::X);
	input.update();
	EXPECT_EQ(input.getInputs().s, 1);
	// A tap of an unbound key counts nothing.
	press(input, sf::Keyboard::A);
	release(input, sf::Keyboard::A);
	input.update();
	// X is still down from the second press, so this update takes it from 1 to 2 while the tap of
	// A leaves no trace.
	EXPECT_EQ(input.getInputs(), (InputStruct{0, 0, 0, 0, 2, 0, 0, 0, 0}));
}

// Covers a device that misses release events. Without releaseAll, W would still be taken as down
// and its next press would be ignored as a repeat.
TEST(KeyboardInput, ReleaseAllLetsTheNextPressCount)
{
	KeyboardInput input{playerMap, Block::Player};

	// Held when another scene got the releases: a press of a key already down changes nothing.
	press(input, sf::Keyboard::W);
	press(input, sf::Keyboard::Q);
	input.update();
	// No update follows this press before releaseAll, so X is a press still waiting to be counted.
	// It must be dropped too, or the next update would count it as a tap.
	press(input, sf::Keyboard::X);
	input.releaseAll();
	EXPECT_FALSE(input.isPressed(INPUT_N));
	EXPECT_FALSE(input.isPressed(INPUT_S));
	EXPECT_EQ(input.getInputs(), InputStruct{});
	input.update();
	EXPECT_EQ(input.getInputs(), InputStruct{});
	// W gets no release event before this press, yet it counts from 1 again because releaseAll
	// already marked it as up.
	press(input, sf::Keyboard::W);
	input.update();
	EXPECT_EQ(input.getInputs().n, 1);
	// The release that went elsewhere arrives late: nothing to undo.
	release(input, sf::Keyboard::Q);
	input.update();
	// W was never let go, so it moves on to 2. The late release of Q neither disturbs it nor makes
	// the side count.
	EXPECT_EQ(input.getInputs(), (InputStruct{0, 0, 2, 0, 0, 0, 0, 0, 0}));
}

// Holding a key can produce more press events without a release between them. They must leave the
// count running: two updates, two repeats and a third update give 3.
TEST(KeyboardInput, RepeatedPressEventsDoNotRestartTheCount)
{
	KeyboardInput input{playerMap, Block::Player};

	press(input, sf::Keyboard::X);
	input.update();
	input.update();
	press(input, sf::Keyboard::X);
	press(input, sf::Keyboard::X);
	input.update();
	EXPECT_EQ(input.getInputs().s, 3);

	// A release of a key already up changes nothing either.
	release(input, sf::Keyboard::W);
	release(input, sf::Keyboard::W);
	EXPECT_EQ(input.getInputs().s, 3);
}

// Both keys feed one shared state. The second press arrives while N is already down and acts as a
// repeat, so the count goes 1, 2, 3. Releasing either key then clears N even though the other one
// is still held.
TEST(KeyboardInput, TwoKeysOnOneInput)
{
	auto map = playerMap;

	map[sf::Keyboard::Numpad1] = INPUT_N;
	for (Key releasedKey : {sf::Keyboard::W, sf::Keyboard::Numpad1}) {
		KeyboardInput input{map, Block::Player};

		press(input, sf::Keyboard::W);
		input.update();
		input.update();
		press(input, sf::Keyboard::Numpad1);
		input.update();
		EXPECT_EQ(input.getInputs().n, 3);
		release(input, releasedKey);
		EXPECT_FALSE(input.isPressed(INPUT_N)) << releasedKey;
		// The key still held sends no new press, so the count stays at 0 and does not start again
		// from 1.
		input.update();
		EXPECT_EQ(input.getInputs().n, 0) << releasedKey;
	}
}

// The horizontal axis is the difference of two hold counts, and a side counts as pressed when its
// own count is the larger. The vertical inputs report their plain state, so both can be pressed at
// once.
TEST(KeyboardInput, SideHeldLongerAndBothVerticals)
{
	KeyboardInput input{playerMap, Block::Player};

	press(input, sf::Keyboard::Q);
	EXPECT_FALSE(input.isPressed(INPUT_LEFT)) << "the sides compare hold counts, which move at the update";
	input.update();
	input.update();
	input.update();
	press(input, sf::Keyboard::D);
	// Left now stands at 4 and right at 1, so the axis is 1 - 4 = -3 and left wins.
	input.update();
	EXPECT_EQ(input.getInputs().horizontalAxis, -3);
	EXPECT_TRUE(input.isPressed(INPUT_LEFT));
	EXPECT_FALSE(input.isPressed(INPUT_RIGHT));
	// The release sets left to 0 at once, leaving right ahead with 1. No update is needed for the
	// side to change.
	release(input, sf::Keyboard::Q);
	EXPECT_TRUE(input.isPressed(INPUT_RIGHT));
	EXPECT_EQ(input.getInputs().horizontalAxis, 1);

	press(input, sf::Keyboard::Z);
	press(input, sf::Keyboard::S);
	// Up and down both reach 1 and cancel out on the axis, while each still reports as pressed.
	input.update();
	EXPECT_TRUE(input.isPressed(INPUT_UP));
	EXPECT_TRUE(input.isPressed(INPUT_DOWN));
	EXPECT_EQ(input.getInputs().verticalAxis, 0);
}

TEST(KeyboardInput, UnboundKeysAndForeignEventsAreIgnored)
{
	KeyboardInput input{menuMap, Block::Menu};

	press(input, sf::Keyboard::A);
	press(input, sf::Keyboard::Unknown);
	for (auto &event : InputTestUtils::foreignEvents())
		input.consumeEvent(event);
	input.update();
	EXPECT_EQ(input.getInputs(), InputStruct{});
	for (auto i : {INPUT_UP, INPUT_DOWN, INPUT_N, INPUT_S, INPUT_PAUSE})
		EXPECT_FALSE(input.isPressed(i));
}

// Names come back in enum order, one for each of the eleven inputs. An input without a key reads
// "Not mapped", which differs from "Unknown", the name of a key bound with code -1.
TEST(KeyboardInput, KeyNames)
{
	EXPECT_EQ(KeyboardInput({}, Block::Player).getKeyNames(), std::vector<std::string>(11, "Not mapped"));

	struct Case { int code; std::string name; };
	// The cases sit at the edges of the runs of codes, where a missing or extra table entry would
	// shift the names. Codes outside -1 to 100 give a message holding the code plus one, so 101
	// reads 102 and -2 reads -1.
	const Case cases[] = {
		{-1, "Unknown"}, {0, "A"}, {25, "Z"}, {26, "Num0"}, {36, "Escape"}, {45, "Menu"}, {46, "LBracket"},
		{54, "Tilde"}, {57, "Space"}, {60, "Tab"}, {61, "PageUp"}, {66, "Delete"}, {67, "Add"}, {70, "Divide"},
		{71, "Left"}, {74, "Down"}, {75, "Numpad0"}, {84, "Numpad9"}, {85, "F1"}, {99, "F15"}, {100, "Pause"},
		{101, "Invalid key 102"}, {-2, "Invalid key -1"}, {127, "Invalid key 128"}, {-128, "Invalid key -127"},
	};

	for (auto &c : cases) {
		KeyboardInput input{{{code(c.code), INPUT_D}}, Block::Player};
		auto names = input.getKeyNames();

		EXPECT_EQ(names[INPUT_D], c.name) << c.code;
		EXPECT_EQ(names[INPUT_A], "Not mapped");
	}

	auto map = playerMap;

	// N now has A (0), W (22) and Numpad1 (76). The name comes from the last of these in code
	// order, not from the key bound last.
	map[sf::Keyboard::Numpad1] = INPUT_N;
	map[sf::Keyboard::A] = INPUT_N;

	auto names = KeyboardInput(map, Block::Player).getKeyNames();
	const std::vector<std::string> expected = {
		"Q", "D", "Z", "S", "Numpad1", "X", "C", "V", "Space", "LShift", "Enter"
	};

	EXPECT_EQ(names, expected) << "the highest code of an input names it";
}

// A key serves one input at a time. Giving X to N takes it away from S, which is left with no key
// at all.
TEST(KeyboardInput, ChangeInputStealsAKey)
{
	KeyboardInput input{playerMap, Block::Player};

	input.changeInput(INPUT_N, sf::Keyboard::X);

	auto names = input.getKeyNames();

	EXPECT_EQ(names[INPUT_N], "X");
	EXPECT_EQ(names[INPUT_S], "Not mapped");
	press(input, sf::Keyboard::X);
	press(input, sf::Keyboard::W);
	input.update();
	EXPECT_EQ(input.getInputs().n, 1);
	// X drives N alone now; had the old binding stayed, this field would be 1 as well.
	EXPECT_EQ(input.getInputs().s, 0);
	EXPECT_FALSE(input.isPressed(INPUT_S));
}

// Rebinding first drops the lowest key of the input, then binds the new one. Other keys of that
// input stay live.
TEST(KeyboardInput, ChangeInputReplacesOnlyTheLowestCodedKey)
{
	struct Case {
		Key newKey;
		std::vector<Key> live;
		std::vector<Key> dead;
	};
	// N is bound to B (1) and K (10).
	const Case cases[] = {
		{sf::Keyboard::Y, {sf::Keyboard::Y, sf::Keyboard::K}, {sf::Keyboard::B}},
		{sf::Keyboard::K, {sf::Keyboard::K}, {sf::Keyboard::B}},
		{sf::Keyboard::B, {sf::Keyboard::B, sf::Keyboard::K}, {}},
	};

	for (auto &c : cases) {
		KeyboardInput input{{{sf::Keyboard::B, INPUT_N}, {sf::Keyboard::K, INPUT_N}, {sf::Keyboard::X, INPUT_S}}, Block::Menu};

		input.changeInput(INPUT_N, c.newKey);
		// For N the press shows without an update. The key is released before the next one is
		// tried, so that no key can pass on the state of another.
		for (auto key : c.live) {
			press(input, key);
			EXPECT_TRUE(input.isPressed(INPUT_N)) << c.newKey << " " << key;
			release(input, key);
		}
		for (auto key : c.dead) {
			press(input, key);
			EXPECT_FALSE(input.isPressed(INPUT_N)) << c.newKey << " " << key;
			release(input, key);
		}
		EXPECT_EQ(input.getKeyNames()[INPUT_S], "X");
	}
}

// Rebinding during a hold changes the key map but not the state of the input. N goes on from 2 to
// 3 although P is not down.
TEST(KeyboardInput, ChangeInputKeepsStatesAndCounts)
{
	KeyboardInput input{playerMap, Block::Player};

	press(input, sf::Keyboard::W);
	input.update();
	input.update();
	input.changeInput(INPUT_N, sf::Keyboard::P);
	EXPECT_TRUE(input.isPressed(INPUT_N));
	input.update();
	EXPECT_EQ(input.getInputs().n, 3);
	release(input, sf::Keyboard::W);
	EXPECT_TRUE(input.isPressed(INPUT_N)) << "W no longer serves N";
	// P was never pressed, yet its release ends N, because the state does not record which key
	// started it.
	release(input, sf::Keyboard::P);
	EXPECT_FALSE(input.isPressed(INPUT_N));
}

// A block is a run of four-byte little-endian codes in enum order, 11 for Player (44 bytes) and 7
// for Menu (28 bytes). Position alone tells which input a code belongs to, so an input without a
// key still needs its record.
TEST(KeyboardInput, SaveWritesOneCodePerInputOfTheBlock)
{
	using InputTestUtils::bytes;
	auto saved = [](const KeyboardInput &input) {
		return InputTestUtils::savedBytes([&input](std::ofstream &s) { input.save(s); });
	};

	// Q D Z S W X C V Space LShift Enter
	EXPECT_EQ(saved(KeyboardInput{playerMap, Block::Player}), bytes({
		16, 0, 0, 0,  3, 0, 0, 0,  25, 0, 0, 0,  18, 0, 0, 0,  22, 0, 0, 0,  23, 0, 0, 0,
		2, 0, 0, 0,  21, 0, 0, 0,  57, 0, 0, 0,  38, 0, 0, 0,  58, 0, 0, 0,
	}));
	// Left Right Up Down W X Escape
	EXPECT_EQ(saved(KeyboardInput{menuMap, Block::Menu}), bytes({
		71, 0, 0, 0,  72, 0, 0, 0,  73, 0, 0, 0,  74, 0, 0, 0,  22, 0, 0, 0,  23, 0, 0, 0,  36, 0, 0, 0,
	}));

	KeyboardInput input{menuMap, Block::Menu};

	// X moves from S to N, so S is written as -1. Up is bound to code -1 and gives the same four
	// bytes, while -2 is kept as it is, with 254 as its lowest byte.
	input.changeInput(INPUT_N, sf::Keyboard::X);
	input.changeInput(INPUT_UP, sf::Keyboard::Unknown);
	input.changeInput(INPUT_DOWN, code(-2));
	input.changeInput(INPUT_LEFT, sf::Keyboard::Pause);
	EXPECT_EQ(saved(input), bytes({
		100, 0, 0, 0,  72, 0, 0, 0,  -1, -1, -1, -1,  -2, -1, -1, -1,  23, 0, 0, 0,  -1, -1, -1, -1,  36, 0, 0, 0,
	})) << "S lost its only key and is written as Unknown";

	auto map = playerMap;

	map[sf::Keyboard::A] = INPUT_PAUSE;
	map[sf::Keyboard::F15] = INPUT_PAUSE;
	// Pause is the eleventh record and starts at byte 10 * 4 = 40. Of A (0), Enter (58) and F15
	// (99), the last one is stored.
	EXPECT_EQ(saved(KeyboardInput{map, Block::Player}).substr(40), bytes({99, 0, 0, 0})) << "the highest code is written";
}

namespace
{
	/// One pair of devices as the settings file stores it: keyboard records, then controller records.
	struct DevicePair {
		std::unique_ptr<KeyboardInput> keyboard;
		std::unique_ptr<ControllerInput> controller;
	};

	// Gives the inputs in the order in which save writes them. The reader relies on this order,
	// since records carry no input number.
	std::vector<InputEnum> blockInputs(Block block)
	{
		if (block == Block::Menu)
			return {INPUT_LEFT, INPUT_RIGHT, INPUT_UP, INPUT_DOWN, INPUT_N, INPUT_S, INPUT_PAUSE};

		std::vector<InputEnum> inputs;

		for (unsigned i = 0; i < INPUT_NUMBER; i++)
			inputs.push_back(static_cast<InputEnum>(i));
		return inputs;
	}

	// Binds one button to each input of the block, using the input's own number, so that the saved
	// records differ and a swap would show.
	std::unique_ptr<ControllerInput> buttonController(Block block)
	{
		std::map<InputEnum, ControllerKey *> bindings;

		for (auto input : blockInputs(block))
			bindings[input] = new ControllerButton(0, input);
		return std::make_unique<ControllerInput>(bindings);
	}

	/// Reads a block the way the settings file's reader does: each code goes to its record's input,
	/// a code read for two inputs ending up with the later one.
	DevicePair readBlock(std::istream &stream, Block block)
	{
		auto inputs = blockInputs(block);
		std::map<Key, InputEnum> keys;
		std::map<InputEnum, ControllerKey *> bindings;

		// The keyboard codes of the whole block come before the first controller record, so the
		// two loops cannot be merged.
		for (auto input : inputs) {
			char entry[4];

			stream.read(entry, sizeof(entry));
			keys[code(BindingRecord::readInt32(entry))] = input;
		}
		for (auto input : inputs) {
			std::array<char, ControllerKey::RECORD_SIZE> record;

			stream.read(record.data(), record.size());
			// The binding map holds raw pointers, so the smart pointer must let go of the key, or
			// it would be destroyed at the end of this statement.
			bindings[input] = ControllerKey::fromRecord(record, 0).release();
		}
		return {std::make_unique<KeyboardInput>(keys, block), std::make_unique<ControllerInput>(bindings)};
	}

	// Fixes the order of the blocks in the saved bytes. The reader needs it to know how many
	// records come next.
	const Block settingsBlocks[] = {Block::Player, Block::Player, Block::Menu};

	std::string saveSettings(const std::vector<DevicePair> &pairs)
	{
		return InputTestUtils::savedBytes([&pairs](std::ofstream &s) {
			for (auto &pair : pairs) {
				pair.keyboard->save(s);
				pair.controller->save(s);
			}
		});
	}

	std::vector<DevicePair> readSettings(const std::string &bytes)
	{
		std::istringstream stream{bytes};
		std::vector<DevicePair> pairs;

		for (auto block : settingsBlocks)
			pairs.push_back(readBlock(stream, block));
		// Reading up to the last byte leaves the stream good; asking for one more would fail it.
		// Together with the position check below, this catches blocks that are too short or too
		// long.
		EXPECT_TRUE(stream.good());
		EXPECT_EQ(stream.tellg(), static_cast<std::streamoff>(bytes.size())) << "the blocks use every byte";
		return pairs;
	}
}

TEST(KeyboardInput, SettingsBlocksKeepTheirSizeWhateverIsBound)
{
	// Player 1 left with M, V, A, D and Pause unbound: its keyboard block is still eleven records.
	auto player1Map = playerMap;

	for (auto key : {sf::Keyboard::C, sf::Keyboard::V, sf::Keyboard::Space, sf::Keyboard::LShift, sf::Keyboard::Enter})
		player1Map.erase(key);

	std::vector<DevicePair> devices;

	devices.push_back({std::make_unique<KeyboardInput>(player1Map, Block::Player), buttonController(Block::Player)});
	devices.push_back({std::make_unique<KeyboardInput>(playerMap, Block::Player), buttonController(Block::Player)});
	devices.push_back({std::make_unique<KeyboardInput>(menuMap, Block::Menu), buttonController(Block::Menu)});

	auto first = saveSettings(devices);

	// A record takes 4 bytes for a key and 8 for a button, so the pairs take 11 * 12, 11 * 12 and
	// 7 * 12 bytes: 132 + 132 + 84 = 348.
	ASSERT_EQ(first.size(), 348u);
	// The six bound inputs come first and fill 6 * 4 = 24 bytes. The five unbound ones follow with
	// 5 * 4 = 20 bytes, four 0xFF bytes for each -1.
	EXPECT_EQ(first.substr(24, 20), std::string(20, '\xFF')) << "unbound inputs are stored as Unknown";

	// Read back, the -1 codes all land on Pause, so the map binds only the seven menu inputs.
	auto read = readSettings(first);
	auto second = saveSettings(read);

	EXPECT_EQ(second.size(), 348u);
	// Pause is now bound to -1 while M, V, A and D are unbound, but both cases are written as -1,
	// so the bytes match.
	EXPECT_EQ(second, first);

	// The names do show the difference that the bytes hide: four inputs have no key, and Pause has
	// the key Unknown.
	std::vector<std::string> player1Names = {"Q", "D", "Z", "S", "W", "X", "Not mapped", "Not mapped", "Not mapped", "Not mapped", "Unknown"};

	EXPECT_EQ(read[0].keyboard->getKeyNames(), player1Names);
	EXPECT_EQ(read[1].keyboard->getKeyNames(), devices[1].keyboard->getKeyNames());
	EXPECT_EQ(read[2].keyboard->getKeyNames(), devices[2].keyboard->getKeyNames());

	// A second round trip starts from the map that was read back, so it shows that nothing drifts
	// further after the first one.
	auto again = readSettings(second);

	for (size_t i = 0; i < again.size(); i++) {
		EXPECT_EQ(again[i].keyboard->getKeyNames(), read[i].keyboard->getKeyNames()) << "block " << i;
		EXPECT_EQ(again[i].controller->getKeyNames(), devices[i].controller->getKeyNames()) << "block " << i;
	}
}
