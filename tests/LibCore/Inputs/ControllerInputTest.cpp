/*
 * Drives ControllerInput and its two binding kinds, ControllerAxis and ControllerButton, with
 * hand-made joystick events. A press or release reaches isPressed as soon as consumeEvent has
 * taken the event, while the counts read through getInputs move on at update. The counting tests
 * therefore feed events, call update and then read the counts, and some look at isPressed in
 * between to tell the two apart. The last tests cover the ownership of bindings and the eight-byte
 * records in which they are saved.
 */
#include <cmath>
#include <limits>
#include <gtest/gtest.h>
#include "LibCore/Inputs/ControllerAxis.hpp"
#include "LibCore/Inputs/ControllerButton.hpp"
#include "LibCore/Inputs/ControllerInput.hpp"
#include "LibCore/Inputs/InputTestUtils.hpp"

using namespace Emberlattice;
using InputTestUtils::buttonEvent;
using InputTestUtils::connectEvent;
using InputTestUtils::moveEvent;
using Axis = sf::Joystick::Axis;

namespace
{
	/// A binding whose state the test sets and whose destruction it sees.
	class ProbeKey : public ControllerKey {
	public:
		bool pressed = false;
		// Points at a flag of the test, which has to outlive the key because the destructor writes
		// through it.
		bool *destroyed;

		explicit ProbeKey(bool *destroyed) : destroyed(destroyed) {}
		~ProbeKey() override { *this->destroyed = true; }
		bool isPressed() override { return this->pressed; }
		// Events are ignored, so the state changes through the test or release alone.
		void consumeEvent(const sf::Event &) override {}
		void release() override { this->pressed = false; }
		void setJoystickId(unsigned) override {}
		std::string toString() override { return "Probe"; }
		std::pair<bool, int> save() override { return {false, 99}; }
	};

	// Each call allocates new bindings because the device that receives the map destroys them; one
	// map must not serve two devices. The sign of an axis threshold picks the direction, so left
	// and right share the X axis, and up is the negative side of Y.
	std::map<InputEnum, ControllerKey *> playerBindings(unsigned joystick)
	{
		return {
			{INPUT_LEFT, new ControllerAxis(joystick, sf::Joystick::X, -30)},
			{INPUT_RIGHT, new ControllerAxis(joystick, sf::Joystick::X, 30)},
			{INPUT_UP, new ControllerAxis(joystick, sf::Joystick::Y, -30)},
			{INPUT_DOWN, new ControllerAxis(joystick, sf::Joystick::Y, 30)},
			{INPUT_N, new ControllerButton(joystick, 0)},
			{INPUT_S, new ControllerButton(joystick, 1)},
			{INPUT_M, new ControllerButton(joystick, 2)},
			{INPUT_V, new ControllerButton(joystick, 3)},
			{INPUT_A, new ControllerButton(joystick, 4)},
			{INPUT_D, new ControllerButton(joystick, 5)},
			{INPUT_PAUSE, new ControllerButton(joystick, 7)},
		};
	}

	void pressButton(IInput &input, unsigned joystick, unsigned button, bool down = true)
	{
		input.consumeEvent(buttonEvent(down ? sf::Event::JoystickButtonPressed : sf::Event::JoystickButtonReleased, joystick, button));
	}

	std::string recordOf(ControllerKey &key)
	{
		auto record = key.toRecord();

		// Built from a range rather than a C string, so the zero bytes of a record stay in the
		// result and it compares directly with the output of bytes.
		return {record.begin(), record.end()};
	}
}

TEST(ControllerInput, NewDeviceAndNames)
{
	ControllerInput input{{
		{INPUT_N, new ControllerButton(0, 12)},
		{INPUT_UP, new ControllerAxis(0, sf::Joystick::PovX, 30)},
		{INPUT_DOWN, new ControllerAxis(0, sf::Joystick::Y, -30)},
		{INPUT_S, new ControllerAxis(0, sf::Joystick::V, 0)},
		{INPUT_PAUSE, new ControllerAxis(0, sf::Joystick::PovY, -100)},
	}};
	// Names come in InputEnum order, whatever the order of the bindings above, with a placeholder
	// for each unbound input. The sign shown is that of the threshold, and a threshold of 0 shows
	// as plus.
	const std::vector<std::string> expected = {
		"Not mapped", "Not mapped", "Axis PadX+", "Axis Y-", "Button 12", "Axis V+",
		"Not mapped", "Not mapped", "Not mapped", "Not mapped", "Axis PadY-",
	};

	EXPECT_EQ(input.getInputs(), InputStruct{});
	EXPECT_EQ(input.getKeyNames(), expected);
	EXPECT_EQ(input.getName(), "Controller");
	EXPECT_TRUE(input.hasInputs());
	EXPECT_FALSE(input.isPressed(INPUT_LEFT)) << "the sides compare counts, bound or not";
	// Unlike the sides, an unbound button has no count to compare with an opposite one: asking for
	// it throws.
	EXPECT_THROW(input.isPressed(INPUT_M), std::out_of_range);

	// Indexed by the numeric value of sf::Joystick::Axis, so the order must follow that enum; PovX
	// and PovY show as PadX and PadY.
	const char *axisNames[] = {"X", "Y", "Z", "R", "U", "V", "PadX", "PadY"};

	for (int axis = 0; axis < 8; axis++) {
		ControllerAxis key{0, static_cast<Axis>(axis), 50};

		EXPECT_EQ(key.toString(), std::string("Axis ") + axisNames[axis] + "+");
	}
}

TEST(ControllerInput, HoldCountsAndAxisSigns)
{
	struct Case {
		std::vector<sf::Event> events;
		InputStruct expected;
	};
	// The expected fields go horizontal, vertical, n, m, s, v, a, d, pause, which is not the order
	// of InputEnum: button 2 is bound to INPUT_M and lands in the fourth field, button 1 to
	// INPUT_S and lands in the fifth. Pushing Y to -30 means up and counts as +3.
	const Case cases[] = {
		{{moveEvent(0, sf::Joystick::X, -50)}, {-3, 0, 0, 0, 0, 0, 0, 0, 0}},
		{{moveEvent(0, sf::Joystick::X, 100)}, {3, 0, 0, 0, 0, 0, 0, 0, 0}},
		{{moveEvent(0, sf::Joystick::Y, -30)}, {0, 3, 0, 0, 0, 0, 0, 0, 0}},
		{{moveEvent(0, sf::Joystick::Y, 30)}, {0, -3, 0, 0, 0, 0, 0, 0, 0}},
		{{buttonEvent(sf::Event::JoystickButtonPressed, 0, 0)}, {0, 0, 3, 0, 0, 0, 0, 0, 0}},
		{{buttonEvent(sf::Event::JoystickButtonPressed, 0, 2)}, {0, 0, 0, 3, 0, 0, 0, 0, 0}},
		{{buttonEvent(sf::Event::JoystickButtonPressed, 0, 1)}, {0, 0, 0, 0, 3, 0, 0, 0, 0}},
		{{buttonEvent(sf::Event::JoystickButtonPressed, 0, 3)}, {0, 0, 0, 0, 0, 3, 0, 0, 0}},
		{{buttonEvent(sf::Event::JoystickButtonPressed, 0, 4)}, {0, 0, 0, 0, 0, 0, 3, 0, 0}},
		{{buttonEvent(sf::Event::JoystickButtonPressed, 0, 5)}, {0, 0, 0, 0, 0, 0, 0, 3, 0}},
		{{buttonEvent(sf::Event::JoystickButtonPressed, 0, 7)}, {0, 0, 0, 0, 0, 0, 0, 0, 3}},
		// Events of another joystick or of unbound buttons and axes.
		{{buttonEvent(sf::Event::JoystickButtonPressed, 1, 0), buttonEvent(sf::Event::JoystickButtonPressed, 0, 6),
		  moveEvent(0, sf::Joystick::Z, -100), moveEvent(2, sf::Joystick::X, -100)}, {}},
	};

	for (auto &c : cases) {
		// A new device for each case, so no count is carried over from the one before.
		ControllerInput input{playerBindings(0)};

		for (auto &event : c.events)
			input.consumeEvent(event);
		// No event arrives between the updates: a held input goes on counting by itself and
		// reaches 3.
		for (int i = 0; i < 3; i++)
			input.update();
		EXPECT_EQ(input.getInputs(), c.expected) << &c - cases;
	}

	ControllerInput input{playerBindings(0)};

	pressButton(input, 0, 4);
	input.update();
	input.update();
	// The release changes the binding at once but not the record, so isPressed is already false
	// while the count stays at 2 until update runs.
	pressButton(input, 0, 4, false);
	EXPECT_FALSE(input.isPressed(INPUT_A));
	EXPECT_EQ(input.getInputs().a, 2) << "a controller release shows at the next update";
	input.update();
	EXPECT_EQ(input.getInputs().a, 0);
}

TEST(ControllerInput, APressReleasedBeforeTheUpdateCountsForThatUpdateOnly)
{
	struct Case {
		const char *name;
		/// Events between the two updates.
		std::vector<sf::Event> events;
		InputEnum input;
		InputStruct counted;
	};
	// In each case the input is already up again when update runs, yet that update has to count it
	// once. Two taps within the same interval still give 1, and a disconnection does not cancel a
	// tap that came before it.
	const Case cases[] = {
		{"button tap", {buttonEvent(sf::Event::JoystickButtonPressed, 0, 0), buttonEvent(sf::Event::JoystickButtonReleased, 0, 0)},
		 INPUT_N, {0, 0, 1, 0, 0, 0, 0, 0, 0}},
		{"two taps", {buttonEvent(sf::Event::JoystickButtonPressed, 0, 7), buttonEvent(sf::Event::JoystickButtonReleased, 0, 7),
		  buttonEvent(sf::Event::JoystickButtonPressed, 0, 7), buttonEvent(sf::Event::JoystickButtonReleased, 0, 7)},
		 INPUT_PAUSE, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
		{"stick flick", {moveEvent(0, sf::Joystick::X, -80), moveEvent(0, sf::Joystick::X, 0)}, INPUT_LEFT, {-1, 0, 0, 0, 0, 0, 0, 0, 0}},
		{"tap then disconnection", {buttonEvent(sf::Event::JoystickButtonPressed, 0, 4), connectEvent(sf::Event::JoystickDisconnected, 0)},
		 INPUT_A, {0, 0, 0, 0, 0, 0, 1, 0, 0}},
	};

	for (auto &c : cases) {
		ControllerInput input{playerBindings(0)};

		// An update with nothing held comes first, so the tap falls between two updates.
		input.update();
		for (auto &event : c.events)
			input.consumeEvent(event);
		InputTestUtils::expectOneStepPress(input, c.input, c.counted, c.name);
	}

	// A button held, released and pressed again between two updates: a new press.
	ControllerInput input{playerBindings(0)};

	pressButton(input, 0, 1);
	input.update();
	input.update();
	// The button is down at both updates around this pair, so the state alone would look like one
	// long hold and give 3. The release in between restarts the count, hence 1.
	pressButton(input, 0, 1, false);
	pressButton(input, 0, 1);
	input.update();
	EXPECT_EQ(input.getInputs().s, 1);
	// A tap of an unbound button or of another joystick counts nothing.
	pressButton(input, 0, 6);
	pressButton(input, 0, 6, false);
	pressButton(input, 1, 0);
	pressButton(input, 1, 0, false);
	input.update();
	// Button 1 is still held from above, so its count goes from 1 to 2 while the foreign taps
	// leave the other fields at zero.
	EXPECT_EQ(input.getInputs(), (InputStruct{0, 0, 0, 0, 2, 0, 0, 0, 0}));
}

TEST(ControllerInput, ReleaseAllLetsTheNextPressCount)
{
	ControllerInput input{playerBindings(0)};

	// Held when another scene got the releases.
	pressButton(input, 0, 0);
	input.consumeEvent(moveEvent(0, sf::Joystick::X, 90));
	input.update();
	// This press has not been through an update yet, so releaseAll must drop a waiting press as
	// well as the inputs already counted.
	pressButton(input, 0, 3);
	input.releaseAll();
	EXPECT_FALSE(input.isPressed(INPUT_N));
	EXPECT_FALSE(input.isPressed(INPUT_V));
	input.update();
	EXPECT_EQ(input.getInputs(), InputStruct{});
	// No release event came for the first press. The new one still starts at 1 because releaseAll
	// cleared the old state.
	pressButton(input, 0, 0);
	input.update();
	EXPECT_EQ(input.getInputs().n, 1);
}

TEST(ControllerInput, SideHeldLonger)
{
	ControllerInput input{{
		{INPUT_LEFT, new ControllerButton(0, 0)},
		{INPUT_RIGHT, new ControllerButton(0, 1)},
	}};

	// Right is held for three updates and left for the last one, so the axis is 3 - 1 = 2. Only
	// the side with the larger count reads as pressed, although both buttons are down.
	pressButton(input, 0, 1);
	input.update();
	input.update();
	pressButton(input, 0, 0);
	input.update();
	EXPECT_EQ(input.getInputs().horizontalAxis, 2);
	EXPECT_TRUE(input.isPressed(INPUT_RIGHT));
	EXPECT_FALSE(input.isPressed(INPUT_LEFT));
}

TEST(ControllerAxis, PressedBySignAndMagnitude)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	struct Case { float threshold, position; bool pressed; };
	// A position presses the axis when it has the sign of the threshold and at least its
	// magnitude: -30 is reached at -30 but not at -29.5, and never on the positive side. The sign
	// counts even at zero, where 0 and -0 do not match each other. A NaN position presses neither
	// direction.
	const Case cases[] = {
		{-30, -30, true}, {-30, -100, true}, {-30, -29.5f, false}, {-30, 0, false}, {-30, 30, false},
		{30, 30, true}, {30, 29.9f, false}, {30, -100, false},
		{0, 0, true}, {0, -0.0f, false}, {-0.0f, -0.0f, true}, {-0.0f, 0, false},
		{-30, nan, false}, {30, nan, false},
	};

	for (auto &c : cases) {
		ControllerAxis axis{0, sf::Joystick::R, c.threshold};

		axis.consumeEvent(moveEvent(0, sf::Joystick::R, c.position));
		EXPECT_EQ(axis.isPressed(), c.pressed) << c.threshold << " at " << c.position;
	}

	ControllerAxis axis{4, sf::Joystick::X, -30};

	axis.consumeEvent(moveEvent(4, sf::Joystick::X, -90));
	axis.consumeEvent(connectEvent(sf::Event::JoystickDisconnected, 3));
	EXPECT_TRUE(axis.isPressed()) << "another joystick's disconnection";
	// A connection leaves the held state alone; the disconnection of the binding's own joystick is
	// what clears it.
	axis.consumeEvent(connectEvent(sf::Event::JoystickConnected, 4));
	EXPECT_TRUE(axis.isPressed());
	axis.consumeEvent(connectEvent(sf::Event::JoystickDisconnected, 4));
	EXPECT_FALSE(axis.isPressed());
}

TEST(ControllerInput, AnyJoystickBindingsAndDisconnects)
{
	struct Case {
		unsigned bound;
		unsigned pressedOn;
		unsigned disconnected;
		bool pressedAfterPress, pressedAfterDisconnect;
	};
	const unsigned any = ControllerKey::JOYSTICK_ANY;
	// A binding for any joystick does not remember which one pressed it, so the loss of joystick 5
	// releases what joystick 3 holds. A binding for joystick 2 reacts to joystick 2 alone, for
	// presses and disconnections alike.
	const Case cases[] = {
		{any, 3, 5, true, false},
		{any, 0, 0, true, false},
		{2, 2, 5, true, true},
		{2, 2, 2, true, false},
		{2, 3, 3, false, false},
	};

	for (auto &c : cases) {
		ControllerInput input{{
			{INPUT_N, new ControllerButton(c.bound, 6)},
			{INPUT_DOWN, new ControllerAxis(c.bound, sf::Joystick::Y, 30)},
		}};

		pressButton(input, c.pressedOn, 6);
		input.consumeEvent(moveEvent(c.pressedOn, sf::Joystick::Y, 80));
		EXPECT_EQ(input.isPressed(INPUT_N), c.pressedAfterPress) << &c - cases;
		EXPECT_EQ(input.isPressed(INPUT_DOWN), c.pressedAfterPress) << &c - cases;
		input.consumeEvent(connectEvent(sf::Event::JoystickDisconnected, c.disconnected));
		EXPECT_EQ(input.isPressed(INPUT_N), c.pressedAfterDisconnect) << &c - cases;
		EXPECT_EQ(input.isPressed(INPUT_DOWN), c.pressedAfterDisconnect) << &c - cases;
	}
}

TEST(ControllerInput, SetJoystickIdKeepsHeldBindings)
{
	ControllerInput input{playerBindings(0)};

	pressButton(input, 0, 0);
	input.consumeEvent(moveEvent(0, sf::Joystick::X, -60));
	// The new id applies to later events and leaves the current state as it is, so the inputs
	// pressed on joystick 0 are still held and can be counted.
	input.setJoystickId(1);
	EXPECT_TRUE(input.isPressed(INPUT_N));
	input.update();
	EXPECT_EQ(input.getInputs().horizontalAxis, -1);

	pressButton(input, 0, 0, false);
	input.consumeEvent(connectEvent(sf::Event::JoystickDisconnected, 0));
	EXPECT_TRUE(input.isPressed(INPUT_N)) << "joystick 0 is no longer followed";
	// The release has to come from joystick 1 now, even though the press came from joystick 0.
	pressButton(input, 1, 0, false);
	EXPECT_FALSE(input.isPressed(INPUT_N));
	// The stick is still held at -60 here; this disconnection is what brings the horizontal axis
	// back to zero.
	input.consumeEvent(connectEvent(sf::Event::JoystickDisconnected, 1));
	input.update();
	EXPECT_EQ(input.getInputs(), InputStruct{});

	input.setJoystickId(ControllerKey::JOYSTICK_ANY);
	pressButton(input, 6, 5);
	EXPECT_TRUE(input.isPressed(INPUT_D));
}

TEST(ControllerInput, ChangeInputReplacesTheBindingAtOnce)
{
	bool firstDestroyed = false;
	bool secondDestroyed = false;
	// Raw pointers are kept so the test can set the state of keys the device owns. first must not
	// be touched once changeInput has replaced it, nor second after the inner block ends.
	auto first = new ProbeKey(&firstDestroyed);
	auto second = new ProbeKey(&secondDestroyed);

	{
		ControllerInput input{{{INPUT_N, first}}};

		first->pressed = true;
		input.update();
		input.update();
		second->pressed = true;
		input.changeInput(INPUT_N, second);
		EXPECT_TRUE(firstDestroyed);
		// Replacing a binding keeps the hold count of its input. As the new key is already
		// pressed, the next update goes on from 2 to 3 instead of starting again at 1.
		EXPECT_EQ(input.getInputs().n, 2);
		input.update();
		EXPECT_EQ(input.getInputs().n, 3);
		second->pressed = false;
		input.update();
		EXPECT_EQ(input.getInputs().n, 0);

		// INPUT_M had no binding before, so changeInput also adds one, and it leaves the keys of
		// other inputs alone.
		input.changeInput(INPUT_M, new ControllerButton(0, 9));
		EXPECT_EQ(input.getKeyNames()[INPUT_M], "Button 9");
		EXPECT_FALSE(secondDestroyed);
	}
	EXPECT_TRUE(secondDestroyed) << "the device destroys its bindings";
}

TEST(ControllerKey, RecordBytesBothWays)
{
	using InputTestUtils::bytes;
	struct Case {
		// A factory rather than a key, so each key is created when its case runs and is owned by
		// the unique_ptr there.
		std::function<ControllerKey *()> make;
		std::string record;
		std::string name;
		// Kept apart from name because a threshold that wraps can come back with the other sign.
		std::string backName;
	};
	// A record is two little-endian 32-bit values: the kind, 1 for an axis and 0 for a button,
	// then the button number or the packed axis. For X at -30 that is -30 * 8 + 0 = -240, or
	// 0xFFFFFF10, written as 10 FF FF FF. Fractions are cut towards zero, so 30.9 is stored as 30
	// and -30.9 as -30.
	const Case cases[] = {
		{[] { return new ControllerAxis(0, sf::Joystick::X, -30); }, bytes({1, 0, 0, 0, 0x10, 0xFF, 0xFF, 0xFF}), "Axis X-", "Axis X-"},
		{[] { return new ControllerAxis(0, sf::Joystick::Y, 30); }, bytes({1, 0, 0, 0, 0xF1, 0, 0, 0}), "Axis Y+", "Axis Y+"},
		{[] { return new ControllerAxis(0, sf::Joystick::Y, 30.9f); }, bytes({1, 0, 0, 0, 0xF1, 0, 0, 0}), "Axis Y+", "Axis Y+"},
		{[] { return new ControllerAxis(0, sf::Joystick::PovY, -30.9f); }, bytes({1, 0, 0, 0, 0x17, 0xFF, 0xFF, 0xFF}), "Axis PadY-", "Axis PadY-"},
		{[] { return new ControllerAxis(0, sf::Joystick::Z, -128); }, bytes({1, 0, 0, 0, 0x02, 0xFC, 0xFF, 0xFF}), "Axis Z-", "Axis Z-"},
		{[] { return new ControllerAxis(0, sf::Joystick::R, 127); }, bytes({1, 0, 0, 0, 0xFB, 0x03, 0, 0}), "Axis R+", "Axis R+"},
		// Past a signed byte the threshold wraps: 200 keeps its low byte, -56.
		{[] { return new ControllerAxis(0, sf::Joystick::U, 200); }, bytes({1, 0, 0, 0, 0x44, 0xFE, 0xFF, 0xFF}), "Axis U+", "Axis U-"},
		{[] { return new ControllerAxis(0, sf::Joystick::V, 0.5f); }, bytes({1, 0, 0, 0, 0x05, 0, 0, 0}), "Axis V+", "Axis V+"},
		{[] { return new ControllerButton(0, 7); }, bytes({0, 0, 0, 0, 7, 0, 0, 0}), "Button 7", "Button 7"},
		{[] { return new ControllerButton(0, 300); }, bytes({0, 0, 0, 0, 0x2C, 0x01, 0, 0}), "Button 300", "Button 300"},
	};

	for (auto &c : cases) {
		std::unique_ptr<ControllerKey> key{c.make()};

		EXPECT_EQ(recordOf(*key), c.record) << c.name;
		EXPECT_EQ(key->toString(), c.name);

		std::array<char, ControllerKey::RECORD_SIZE> record;

		// The string sets the length of the copy, so each record in the table must be exactly
		// RECORD_SIZE bytes long to fill the array without running past it.
		std::copy(c.record.begin(), c.record.end(), record.begin());

		auto back = ControllerKey::fromRecord(record, 0);

		EXPECT_EQ(back->toString(), c.backName);
		EXPECT_EQ(recordOf(*back), c.record) << "a read record writes back unchanged: " << c.name;
	}

	// Any non-zero kind byte reads as an axis.
	auto axis = ControllerKey::fromRecord({2, 0, 0, 0, 0x10, -1, -1, -1}, 0);

	EXPECT_EQ(axis->toString(), "Axis X-");
}

TEST(ControllerAxis, PackAndUnpackEveryThresholdAndAxis)
{
	// The whole range of a signed byte, combined with the eight axes. The axis takes the low three
	// bits and the threshold the eight above: -30 on Y packs to -30 * 8 + 1 = -239 and unpacks to
	// the same pair.
	for (int threshold = -128; threshold <= 127; threshold++)
		for (int axis = 0; axis < 8; axis++) {
			auto value = ControllerAxis::pack(static_cast<Axis>(axis), static_cast<float>(threshold));
			auto [backAxis, backThreshold] = ControllerAxis::unpack(value);

			ASSERT_EQ(value, threshold * 8 + axis);
			ASSERT_EQ(backAxis, axis);
			ASSERT_EQ(backThreshold, threshold);
		}

	const float inf = std::numeric_limits<float>::infinity();

	// No signed byte can hold these thresholds, so the check is limited to the axis, which must
	// survive in the low bits.
	for (float odd : {inf, -inf, std::numeric_limits<float>::quiet_NaN(), 3e9f, -3e9f})
		EXPECT_EQ(ControllerAxis::unpack(ControllerAxis::pack(sf::Joystick::Y, odd)).first, sf::Joystick::Y) << odd;
	// Bits above bit 10 are not part of the threshold.
	EXPECT_EQ(ControllerAxis::unpack(0x7FFFF800 | (5 << 3) | 2), std::make_pair(sf::Joystick::Z, 5.0f));
}

TEST(ControllerInput, SaveWritesEveryBindingInInputOrder)
{
	using InputTestUtils::bytes;
	// The bindings are listed out of order on purpose: the records must follow InputEnum, left,
	// then n, then pause. Unbound inputs leave no gap, so three bindings give 24 bytes.
	ControllerInput input{{
		{INPUT_PAUSE, new ControllerButton(0, 7)},
		{INPUT_LEFT, new ControllerAxis(0, sf::Joystick::X, -30)},
		{INPUT_N, new ControllerButton(0, 1)},
	}};
	auto saved = InputTestUtils::savedBytes([&input](std::ofstream &s) { input.save(s); });

	EXPECT_EQ(saved, bytes({
		1, 0, 0, 0, 0x10, 0xFF, 0xFF, 0xFF,
		0, 0, 0, 0, 1, 0, 0, 0,
		0, 0, 0, 0, 7, 0, 0, 0,
	}));

	ControllerInput player{playerBindings(ControllerKey::JOYSTICK_ANY)};

	// Eleven bindings of eight bytes each.
	EXPECT_EQ(InputTestUtils::savedBytes([&player](std::ofstream &s) { player.save(s); }).size(), 88U);
}
