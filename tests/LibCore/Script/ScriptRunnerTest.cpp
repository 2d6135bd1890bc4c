/*
 * Checks how ScriptRunner turns a text script into timed input events, dialog answers and saved
 * state images. Driver plays the part of the game loop: it builds a runner from a script, gives it
 * hooks that record scene events and supply a scene name and state image, and advances it one step
 * at a time. Tests change the scene or image between steps and then compare the step numbers at
 * which events arrived. Script errors are checked as exact messages, taken either from check() or
 * from a step that throws.
 */
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Script/ScriptRunner.hpp"
#include "LibCore/Dialogs/MessageBox.hpp"
#include "LibCore/Utils.hpp"
#include "TestUtils.hpp"

using Emberlattice::ScriptRunner;

namespace
{
	/// Runs a script step by step, recording at which step each event arrived.
	class Driver {
	public:
		// What the runner's hooks report as the current scene and state image. Tests assign them
		// between steps to simulate the game moving on.
		std::string scene;
		std::string image;
		// Each entry pairs an event with the value of steps when it arrived. Events passed to the
		// hook go here; those taken from pollEvent go to polled.
		std::vector<std::pair<int, sf::Event>> delivered;
		std::vector<std::pair<int, sf::Event>> polled;
		int steps = 0;
		// Declared last, so it is destroyed before the strings and lists its hooks refer to.
		std::unique_ptr<ScriptRunner> runner;

		// The hooks capture this, so a Driver has to stay where it was built. The stream ends with
		// this constructor, so the runner must take in the whole script while it is being created.
		explicit Driver(const std::string &script)
		{
			std::istringstream stream{script};

			this->runner = std::make_unique<ScriptRunner>(stream, ScriptRunner::Hooks{
				[this](const sf::Event &event) { this->delivered.emplace_back(this->steps, event); },
				[this] { return this->scene; },
				[this] { return this->image; }
			});
		}

		// One turn of the simulated loop: the runner prepares the step, then its window events are
		// drained until none is left. The counter goes up last, so events of the first step are
		// recorded as step 0, and a step that throws is not counted.
		void step()
		{
			sf::Event event;

			this->runner->beforeStep();
			while (this->runner->pollEvent(event))
				this->polled.emplace_back(this->steps, event);
			this->steps++;
		}

		// The bound is compared with the total number of steps so far, not with those made by this
		// call. It keeps a script that cannot finish from hanging the test; the caller's
		// expectations then show the failure.
		void stepUntilFinished(int bound = 100)
		{
			while (!this->runner->finished() && this->steps < bound)
				this->step();
		}

		// Looks at delivered events only, not polled ones. A step is listed once per matching
		// event, so two presses in step 1 give {1, 1}.
		std::vector<int> stepsOf(sf::Event::EventType type) const
		{
			std::vector<int> result;

			for (auto &[at, event] : this->delivered)
				if (event.type == type)
					result.push_back(at);
			return result;
		}
	};

	// Returns the message check() throws, or an empty string if it accepts the script. The Driver
	// is built outside the try block, so a constructor that threw would not be taken for a
	// reported script error.
	std::string errorOf(const std::string &script)
	{
		Driver driver{script};

		try {
			driver.runner->check();
		} catch (std::runtime_error &e) {
			return e.what();
		}
		return "";
	}
}

TEST(ScriptRunner, CommandsRunTheirStepCountAfterThePreviousOne)
{
	// Delays add up from the previous command: the press comes at 1, the release at 1 + 0 = 1, the
	// joystick at 1 + 3 = 4 and the close at 4 + 2 = 6. The comment, the empty line and the \r
	// before a line end must not disturb this.
	Driver driver{"# a comment\n\n1 key press 22\r\n0 key release 22\n3 joystick press 1 4\n2 close\n"};

	driver.stepUntilFinished();
	ASSERT_EQ(driver.delivered.size(), 3U);
	EXPECT_EQ(driver.stepsOf(sf::Event::KeyPressed), std::vector<int>{1});
	EXPECT_EQ(driver.stepsOf(sf::Event::KeyReleased), std::vector<int>{1});
	EXPECT_EQ(driver.delivered[0].second.key.code, sf::Keyboard::W);
	EXPECT_EQ(driver.stepsOf(sf::Event::JoystickButtonPressed), std::vector<int>{4});
	EXPECT_EQ(driver.delivered[2].second.joystickButton.joystickId, 1U);
	EXPECT_EQ(driver.delivered[2].second.joystickButton.button, 4U);
	// The close goes with the window's own events, not to the scene directly.
	ASSERT_EQ(driver.polled.size(), 1U);
	EXPECT_EQ(driver.polled[0].first, 6);
	EXPECT_EQ(driver.polled[0].second.type, sf::Event::Closed);
}

TEST(ScriptRunner, EventArgumentsReachTheEvent)
{
	// With delays of 0, three commands run in the same step and must arrive in script order, which
	// the indexes below rely on.
	Driver driver{"0 mouse press 1 10 -20\n0 mouse move 3 4\n0 joystick move 2 7 -55\n"};

	driver.step();
	ASSERT_EQ(driver.delivered.size(), 3U);

	auto &press = driver.delivered[0].second;
	auto &move = driver.delivered[1].second;
	auto &axis = driver.delivered[2].second;

	EXPECT_EQ(press.type, sf::Event::MouseButtonPressed);
	EXPECT_EQ(press.mouseButton.button, sf::Mouse::Right);
	EXPECT_EQ(press.mouseButton.x, 10);
	EXPECT_EQ(press.mouseButton.y, -20);
	EXPECT_EQ(move.type, sf::Event::MouseMoved);
	EXPECT_EQ(move.mouseMove.x, 3);
	EXPECT_EQ(move.mouseMove.y, 4);
	EXPECT_EQ(axis.type, sf::Event::JoystickMoved);
	EXPECT_EQ(axis.joystickMove.joystickId, 2U);
	EXPECT_EQ(axis.joystickMove.axis, sf::Joystick::PovY);
	EXPECT_EQ(axis.joystickMove.position, -55);
}

TEST(ScriptRunner, KeyModifiersReachTheEvent)
{
	struct Case {
		std::string line;
		bool control, shift, alt, system;
	};
	// Modifiers may come in any order, as "shift ctrl" shows, and apply to releases as well as
	// presses.
	const Case cases[] = {
		{"0 key press 14", false, false, false, false},
		{"0 key press 14 ctrl", true, false, false, false},
		{"0 key press 14 shift ctrl", true, true, false, false},
		{"0 key release 14 alt system", false, false, true, true},
	};

	for (auto &c : cases) {
		Driver driver{c.line + "\n"};

		driver.step();
		ASSERT_EQ(driver.delivered.size(), 1U) << c.line;

		auto &key = driver.delivered[0].second.key;

		EXPECT_EQ(key.code, sf::Keyboard::O) << c.line;
		EXPECT_EQ(key.control, c.control) << c.line;
		EXPECT_EQ(key.shift, c.shift) << c.line;
		EXPECT_EQ(key.alt, c.alt) << c.line;
		EXPECT_EQ(key.system, c.system) << c.line;
	}
}

TEST(ScriptRunner, WaitHoldsTheNextCommandsUntilTheSceneShows)
{
	Driver driver{"0 wait menu\n1 key press 1\n"};

	// Steps 0 to 4 run with an empty scene name, so the key stays held back although its own delay
	// is only 1.
	for (int i = 0; i < 5; i++)
		driver.step();
	EXPECT_TRUE(driver.delivered.empty());
	driver.scene = "menu";
	driver.stepUntilFinished();
	// Seen before step 5; the key one step later.
	EXPECT_EQ(driver.stepsOf(sf::Event::KeyPressed), std::vector<int>{6});
}

TEST(ScriptRunner, RepeatSendsItsEventUntilTheSceneShows)
{
	Driver driver{"0 repeat 3 menu key press 58\n0 key release 58\n"};

	// Steps 0 to 7 run without the scene, which gives presses at 0, 3 and 6. The scene is there
	// before step 8, so the repeat ends without the press due at 9, and the release follows in
	// step 8.
	for (int i = 0; i < 8; i++)
		driver.step();
	driver.scene = "menu";
	driver.stepUntilFinished();
	EXPECT_EQ(driver.stepsOf(sf::Event::KeyPressed), (std::vector<int>{0, 3, 6}));
	EXPECT_EQ(driver.stepsOf(sf::Event::KeyReleased), std::vector<int>{8});
}

TEST(ScriptRunner, ATapReleasesItsKeyBeforeTheFollowingStep)
{
	// The first tap does not hold up the script: the repeat starts in step 1 too, while X is still
	// down, and then taps at 5 and 9.
	Driver driver{"1 key tap 23 shift\n0 repeat 4 menu key tap 18\n"};

	for (int i = 0; i < 10; i++)
		driver.step();
	// The press of step 9 still awaits its release here. The runner must not count as finished
	// until that release has gone out in step 10.
	driver.scene = "menu";
	driver.stepUntilFinished();
	ASSERT_EQ(driver.delivered.size(), 8u);
	// Each press is seen by one step: its release arrives before the next one.
	EXPECT_EQ(driver.stepsOf(sf::Event::KeyPressed), (std::vector<int>{1, 1, 5, 9}));
	EXPECT_EQ(driver.stepsOf(sf::Event::KeyReleased), (std::vector<int>{2, 2, 6, 10}));
	EXPECT_EQ(driver.delivered[0].second.key.code, sf::Keyboard::X);
	EXPECT_TRUE(driver.delivered[0].second.key.shift);
	// Index 0 is the press of X and index 1 the first press of S. The releases follow in the same
	// order in step 2, and that of X still carries the shift modifier.
	EXPECT_EQ(driver.delivered[2].second.type, sf::Event::KeyReleased);
	EXPECT_EQ(driver.delivered[2].second.key.code, sf::Keyboard::X);
	EXPECT_TRUE(driver.delivered[2].second.key.shift);
	for (size_t i = 3; i < driver.delivered.size(); i++)
		EXPECT_EQ(driver.delivered[i].second.key.code, sf::Keyboard::S) << i;
}

TEST(ScriptRunner, SceneNotReachedWithinTheBoundFails)
{
	// A wait, and a repeat, whose bound comes before its event.
	const std::pair<std::string, std::vector<int>> cases[] = {
		{"2 wait menu 3\n", {}},
		{"2 repeat 2 menu 3 key press 58\n", {2, 4}},
	};

	for (auto &[script, presses] : cases) {
		SCOPED_TRACE(script);
		Driver driver{script};
		std::string error;

		try {
			// More steps than needed, so a bound that is applied too late shows up in the step
			// count instead of ending the loop unnoticed.
			for (int i = 0; i < 10; i++)
				driver.step();
		} catch (std::runtime_error &e) {
			error = e.what();
		}
		EXPECT_EQ(error, "Script line 1: scene 'menu' not reached within 3 steps");
		// Two steps of delay, three of waiting, then the failure.
		EXPECT_EQ(driver.steps, 5);
		EXPECT_EQ(driver.stepsOf(sf::Event::KeyPressed), presses);
	}
}

TEST(ScriptRunner, MalformedLinesNameTheirLine)
{
	struct Case {
		std::string script;
		std::string error;
	};
	// Comments and empty lines count towards the line number, and a number must fill its whole
	// word, so '2x' is refused. In a repeat, a number after the scene name is read as the optional
	// bound: "menu 5" therefore lacks its event command, while "menu key" has no bound.
	const Case cases[] = {
		{"1 jump", "Script line 1: unknown command 'jump'"},
		{"\n# c\nx key press 1", "Script line 3: step count 'x' is not a number from 0 to 1000000"},
		{"0 key press 500", "Script line 1: key code '500' is not a number from -1 to 100"},
		{"0 key hold 1", "Script line 1: expected press, release or tap, not 'hold'"},
		{"0 key press", "Script line 1: key code is missing"},
		{"0 key press 14 ctrl meta", "Script line 1: unknown key modifier 'meta'"},
		{"0 wait", "Script line 1: scene name is missing"},
		{"0 wait menu 0", "Script line 1: bound '0' is not a number from 1 to 1000000"},
		{"0 screenshot", "Script line 1: a file path is missing"},
		{"0 close now", "Script line 1: unexpected 'now'"},
		{"0 joystick move 0 8 0", "Script line 1: axis '8' is not a number from 0 to 7"},
		{"0 joystick press 0 32", "Script line 1: button '32' is not a number from 0 to 31"},
		{"0 repeat 0 menu key press 1", "Script line 1: repeat interval '0' is not a number from 1 to 1000000"},
		{"0 repeat 2 menu wait menu", "Script line 1: unknown command 'wait'"},
		{"0 repeat 2 menu 0 key press 1", "Script line 1: bound '0' is not a number from 1 to 1000000"},
		{"0 repeat 2 menu 5", "Script line 1: event command is missing"},
		{"0 key press 1\n1 key press 2x", "Script line 2: key code '2x' is not a number from -1 to 100"},
	};

	for (auto &c : cases)
		EXPECT_EQ(errorOf(c.script), c.error) << c.script;
	// Key code -1 is the lowest one accepted, and clipboard and dialog are valid without an
	// argument.
	EXPECT_EQ(errorOf("0 key press -1\n0 clipboard\n0 dialog\n"), "");
}

TEST(ScriptRunner, BrokenScriptAlsoFailsItsFirstStep)
{
	// The first line is valid and due at once, yet it must not be delivered: the error on the
	// second line stops the script before any event goes out.
	Driver driver{"0 key press 1\n0 fly\n"};

	EXPECT_THROW(driver.step(), std::runtime_error);
	EXPECT_TRUE(driver.delivered.empty());
}

TEST(ScriptRunner, DialogsTakeTheGivenAnswersAndBoxesAreAnsweredAtOnce)
{
	TestUtils::TempDir dir;
	// The path contains a space, so the answer has to be the whole rest of the line. A dialog
	// command without a path queues an empty answer.
	Driver driver{"0 dialog " + dir.file("a b.in") + "\n0 dialog\n"};

	driver.step();
	// Open and save dialogs draw on the same answers, in script order.
	EXPECT_EQ(Emberlattice::Utils::openFileDialog("Load inputs", ".", {}), dir.file("a b.in"));
	EXPECT_EQ(Emberlattice::Utils::saveFileDialog("Save inputs", ".", {}), "");
	// None left: cancelled.
	EXPECT_EQ(Emberlattice::Utils::openFileDialog("Load inputs", ".", {}), "");
	EXPECT_EQ(Emberlattice::Dialogs::MessageBox::show("Title", "Text", 16, nullptr), 1);
}

TEST(ScriptRunner, StateCommandWritesTheImageOrFails)
{
	TestUtils::TempDir dir;
	Driver driver{"0 state " + dir.file("state.bin") + "\n1 state " + dir.file("second.bin") + "\n"};

	// The length is given because the data holds a zero byte, at which a plain C string would end.
	driver.image = std::string("\x01\x00\x02\xFF", 4);
	driver.step();
	EXPECT_EQ(TestUtils::readFile(dir.file("state.bin")), driver.image);
	// The second state command, due in step 1, now finds an empty image and must throw instead of
	// writing an empty file.
	driver.image.clear();

	std::string error;

	try {
		driver.step();
	} catch (std::runtime_error &e) {
		error = e.what();
	}
	EXPECT_EQ(error, "Script line 2: there is no battle state image to save");
}
