/*
 * Plays a text script against the game by feeding it input events, dialog answers and clipboard
 * text, and by saving screenshots and state images. The constructor parses the whole script and
 * keeps the first error, which check throws later. beforeStep then runs the commands that are due,
 * keeping its place in the list between calls. Some commands only fill queues that are emptied
 * elsewhere: screenshots by afterRender, the close event by pollEvent, and dialog answers by the
 * file chooser handler, which stays installed as long as the runner lives.
 */
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>
#include "LibCore/Script/ScriptRunner.hpp"
#include "LibCore/Os/Clipboard.hpp"
#include "LibCore/Dialogs/FileChooser.hpp"
#include "LibCore/Dialogs/MessageBox.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	namespace
	{
		/// The words of a line, one after another.
		class Words {
		private:
			std::istringstream _stream;
			unsigned _line;

		public:
			Words(const std::string &text, unsigned line) : _stream(text), _line(line) {}

			bool next(std::string &word) { return static_cast<bool>(this->_stream >> word); }

			std::string word(const char *what)
			{
				std::string result;

				if (!this->next(result))
					throw std::runtime_error("Script line " + std::to_string(this->_line) + ": " + what + " is missing");
				return result;
			}

			// Reads one whole number, with both limits allowed. The entire word has to be used:
			// for "12x" the conversion stops after 2 of 3 characters, so the word is refused. A
			// word that is no number, or too big for the type, sets used to 0, which never matches
			// because a word has at least one character.
			long long number(const char *what, long long min, long long max)
			{
				std::string text = this->word(what);
				size_t used = 0;
				long long value = 0;

				try {
					value = std::stoll(text, &used);
				} catch (std::exception &) {
					used = 0;
				}
				if (used != text.size() || value < min || value > max)
					throw std::runtime_error(
						"Script line " + std::to_string(this->_line) + ": " + what + " '" + text + "' is not a number from " +
						std::to_string(min) + " to " + std::to_string(max)
					);
				return value;
			}

			float position(const char *what)
			{
				// A float holds whole numbers of this size exactly, so callers can cast the result
				// back to int without loss.
				return static_cast<float>(this->number(what, -100000, 100000));
			}

			/// The rest of the line without its first blank.
			std::string rest()
			{
				std::string text;

				std::getline(this->_stream, text);
				if (!text.empty() && text.front() == ' ')
					text.erase(0, 1);
				return text;
			}

			void end()
			{
				std::string extra;

				if (this->next(extra))
					throw std::runtime_error("Script line " + std::to_string(this->_line) + ": unexpected '" + extra + "'");
			}
		};

		/// The step bound of a wait or repeat.
		unsigned parseBound(const std::string &text, unsigned line)
		{
			// The word was already taken from its line, so it gets a reader of its own to go
			// through the same number checks.
			Words words{text, line};

			return static_cast<unsigned>(words.number("bound", 1, 1000000));
		}

		/// An event command: "key", "joystick" or "mouse" followed by its arguments. tap is set for a
		/// "key tap", whose press is released before the following step.
		sf::Event parseEvent(const std::string &device, Words &words, unsigned line, bool &tap)
		{
			sf::Event event{};

			tap = false;
			if (device == "key") {
				auto action = words.word("press, release or tap");

				if (action != "press" && action != "release" && action != "tap")
					throw std::runtime_error("Script line " + std::to_string(line) + ": expected press, release or tap, not '" + action + "'");
				// A tap is stored as a press; _deliver makes the matching release from it.
				tap = action == "tap";
				event.type = action == "release" ? sf::Event::KeyReleased : sf::Event::KeyPressed;
				// The lower limit is SFML's Unknown, which is -1, so a key without a known code
				// can be sent too.
				event.key.code = static_cast<sf::Keyboard::Key>(words.number("key code", sf::Keyboard::Unknown, sf::Keyboard::KeyCount - 1));

				// The modifiers held with the key, in any order.
				for (std::string modifier; words.next(modifier); ) {
					if (modifier == "ctrl")
						event.key.control = true;
					else if (modifier == "shift")
						event.key.shift = true;
					else if (modifier == "alt")
						event.key.alt = true;
					else if (modifier == "system")
						event.key.system = true;
					else
						throw std::runtime_error("Script line " + std::to_string(line) + ": unknown key modifier '" + modifier + "'");
				}
			} else if (device == "joystick") {
				auto action = words.word("press, release or move");

				if (action == "move") {
					event.type = sf::Event::JoystickMoved;
					event.joystickMove.joystickId = static_cast<unsigned>(words.number("joystick", 0, sf::Joystick::Count - 1));
					event.joystickMove.axis = static_cast<sf::Joystick::Axis>(words.number("axis", 0, sf::Joystick::AxisCount - 1));
					event.joystickMove.position = static_cast<float>(words.number("position", -100, 100));
				} else if (action == "press" || action == "release") {
					event.type = action == "press" ? sf::Event::JoystickButtonPressed : sf::Event::JoystickButtonReleased;
					event.joystickButton.joystickId = static_cast<unsigned>(words.number("joystick", 0, sf::Joystick::Count - 1));
					event.joystickButton.button = static_cast<unsigned>(words.number("button", 0, sf::Joystick::ButtonCount - 1));
				} else
					throw std::runtime_error("Script line " + std::to_string(line) + ": unknown joystick action '" + action + "'");
			} else if (device == "mouse") {
				auto action = words.word("press, release or move");

				if (action == "move") {
					event.type = sf::Event::MouseMoved;
					event.mouseMove.x = static_cast<int>(words.position("x"));
					event.mouseMove.y = static_cast<int>(words.position("y"));
				} else if (action == "press" || action == "release") {
					event.type = action == "press" ? sf::Event::MouseButtonPressed : sf::Event::MouseButtonReleased;
					event.mouseButton.button = static_cast<sf::Mouse::Button>(words.number("mouse button", 0, sf::Mouse::ButtonCount - 1));
					event.mouseButton.x = static_cast<int>(words.position("x"));
					event.mouseButton.y = static_cast<int>(words.position("y"));
				} else
					throw std::runtime_error("Script line " + std::to_string(line) + ": unknown mouse action '" + action + "'");
			} else
				throw std::runtime_error("Script line " + std::to_string(line) + ": unknown command '" + device + "'");
			// Key commands have read the line to its end in the modifier loop; this catches extra
			// words after the joystick and mouse ones.
			words.end();
			return event;
		}
	}

	ScriptRunner::ScriptRunner(std::istream &script, Hooks hooks) :
		_hooks(std::move(hooks))
	{
		unsigned line = 0;

		if (!script)
			this->_error = "Cannot read the script";
		// Parsing stops at the first bad line, so the error kept is the earliest one.
		for (std::string text; this->_error.empty() && std::getline(script, text);) {
			// Blank and comment lines are counted too, so that the numbers in messages match the
			// script.
			line++;
			// With Windows line endings, getline leaves the carriage return, which would otherwise
			// end up in paths and clipboard text read by rest.
			if (!text.empty() && text.back() == '\r')
				text.pop_back();

			auto first = text.find_first_not_of(" \t");

			if (first == std::string::npos || text[first] == '#')
				continue;
			try {
				this->_commands.push_back(_parse(text, line));
			} catch (std::runtime_error &e) {
				this->_error = e.what();
			}
		}
		// Message boxes get the answer 1 at once, whatever their text, so a script is not held up
		// by them.
		Dialogs::MessageBox::setHandler([](const std::string &, const std::string &, int, sf::RenderWindow *) {
			return 1;
		});
		// Answers are used in script order, so a dialog command has to come before the event that
		// opens its chooser. When none is queued, the chooser gets an empty path. The handler
		// holds a pointer to this runner, which must therefore not move.
		Dialogs::FileChooser::setHandler([this](const Dialogs::FileChooser::Request &request) {
			std::filesystem::path answer;

			if (!this->_dialogAnswers.empty()) {
				answer = this->_dialogAnswers.front();
				this->_dialogAnswers.pop_front();
			}
			if (game)
				game->logger.info("Script answers dialog \"" + request.title + "\" with \"" + answer.string() + "\"");
			return answer;
		});
	}

	ScriptRunner::~ScriptRunner()
	{
		// Both handlers go with the runner: the file chooser's one would otherwise use a destroyed
		// object.
		Dialogs::MessageBox::setHandler({});
		Dialogs::FileChooser::setHandler({});
	}

	std::unique_ptr<ScriptRunner> ScriptRunner::fromEnvironment(Hooks hooks)
	{
		const char *path = std::getenv(ENVIRONMENT_VARIABLE);

		// An unset variable and an empty one both mean that there is no script to run.
		if (!path || !*path)
			return nullptr;

		std::ifstream stream{path};
		// The constructor reads the stream to its end or to the first error, so the local stream
		// can be dropped afterwards.
		auto runner = std::make_unique<ScriptRunner>(stream, std::move(hooks));

		// Replaces the constructor's general message with one that names the path. Like a parse
		// error, it is thrown only by check.
		if (!stream.is_open())
			runner->_error = std::string("Cannot open the script ") + path;
		return runner;
	}

	void ScriptRunner::check() const
	{
		if (!this->_error.empty())
			throw std::runtime_error(this->_error);
	}

	// A line is a step count, a command and its arguments. For example, "5 repeat 3 menu 100 key
	// tap 10" waits 5 steps, then taps key 10 every 3 steps until the scene is "menu", and fails
	// after 100 steps without it.
	ScriptRunner::Command ScriptRunner::_parse(const std::string &text, unsigned line)
	{
		Words words{text, line};
		Command command;

		command.line = line;
		command.delay = static_cast<unsigned>(words.number("step count", 0, 1000000));

		auto name = words.word("command");

		if (name == "wait") {
			command.kind = Command::WAIT;
			command.text = words.word("scene name");

			std::string bound;

			if (words.next(bound))
				command.bound = parseBound(bound, line);
			words.end();
		} else if (name == "repeat") {
			command.kind = Command::REPEAT;
			// The minimum of 1 also keeps the remainder in _execute from dividing by zero.
			command.every = static_cast<unsigned>(words.number("repeat interval", 1, 1000000));
			command.text = words.word("scene name");

			auto device = words.word("event command");

			// No event command starts with a digit: such a word is the bound.
			if (std::isdigit(static_cast<unsigned char>(device.front()))) {
				command.bound = parseBound(device, line);
				device = words.word("event command");
			}
			command.event = parseEvent(device, words, line, command.tap);
		} else if (name == "dialog") {
			// The text may be empty here: the chooser then gets an empty path.
			command.kind = Command::DIALOG;
			command.text = words.rest();
		} else if (name == "clipboard") {
			command.kind = Command::CLIPBOARD;
			command.text = words.rest();
		} else if (name == "screenshot" || name == "state") {
			command.kind = name == "state" ? Command::STATE : Command::SCREENSHOT;
			command.text = words.rest();
			if (command.text.empty())
				_fail(line, "a file path is missing");
		} else if (name == "close") {
			command.kind = Command::CLOSE;
			words.end();
		} else {
			command.kind = Command::EVENT;
			// Any other name is tried as an event device, and parseEvent reports the unknown ones.
			command.event = parseEvent(name, words, line, command.tap);
		}
		return command;
	}

	void ScriptRunner::_fail(unsigned line, const std::string &message)
	{
		throw std::runtime_error("Script line " + std::to_string(line) + ": " + message);
	}

	// Runs every command that is due, so several can share a step, and returns at the first one
	// that has to wait. A delay counts from the step in which the previous command ended: after
	// one that ended in step 10, a delay of 2 runs the next in step 12.
	void ScriptRunner::beforeStep()
	{
		this->check();
		// The taps of the previous step end before this one.
		while (!this->_releases.empty()) {
			this->_hooks.deliver(this->_releases.front());
			this->_releases.pop_front();
		}
		while (this->_next < this->_commands.size()) {
			auto &command = this->_commands[this->_next];

			// Once the delay is over, this flag keeps a wait or repeat that spans several steps
			// from going through it again.
			if (!this->_started) {
				if (this->_waited < command.delay) {
					this->_waited++;
					return;
				}
				this->_started = true;
				this->_running = 0;
			}
			// An unfinished command stays in place and is tried again next step; _running tells it
			// how many steps it has already used.
			if (!this->_execute(command)) {
				this->_running++;
				return;
			}
			this->_next++;
			this->_started = false;
			this->_waited = 0;
		}
	}

	bool ScriptRunner::_execute(const Command &command)
	{
		switch (command.kind) {
		case Command::EVENT:
			this->_deliver(command);
			return true;
		case Command::WAIT:
		case Command::REPEAT:
			// The scene is tested before the bound, so reaching it at the last moment still
			// counts. With a bound of 3 the test is made at 0, 1, 2 and 3 steps, and the fourth
			// miss throws.
			if (this->_hooks.currentScene() == command.text)
				return true;
			if (this->_running >= command.bound)
				_fail(command.line, "scene '" + command.text + "' not reached within " + std::to_string(command.bound) + " steps");
			// With an interval of 3, the event goes out at steps 0, 3 and 6 of the repeat, the
			// first time at once.
			if (command.kind == Command::REPEAT && this->_running % command.every == 0)
				this->_deliver(command);
			return false;
		case Command::DIALOG:
			this->_dialogAnswers.emplace_back(command.text);
			return true;
		case Command::CLIPBOARD:
			Os::setClipboard(command.text);
			return true;
		case Command::SCREENSHOT:
			// Only queued here, because the picture has to wait until the window is drawn.
			this->_screenshots.emplace_back(command.text);
			return true;
		case Command::STATE: {
			// The hook is optional: leaving it out fails the command just as an empty image does.
			std::string image = this->_hooks.stateImage ? this->_hooks.stateImage() : std::string();

			if (image.empty())
				_fail(command.line, "there is no battle state image to save");

			std::ofstream stream{command.text, std::ios::binary | std::ios::trunc};

			stream.write(image.data(), static_cast<std::streamsize>(image.size()));
			// Flushing shows a failed open or write now, while it can still be reported; the
			// destructor would hide it.
			if (!stream.flush())
				_fail(command.line, "cannot write " + command.text);
			return true;
		}
		case Command::CLOSE: {
			sf::Event event{};

			event.type = sf::Event::Closed;
			// The close request is handed out by pollEvent, not through the deliver hook that
			// takes the input events.
			this->_pendingEvents.push_back(event);
			return true;
		}
		}
		return true;
	}

	void ScriptRunner::_deliver(const Command &command)
	{
		this->_hooks.deliver(command.event);
		if (!command.tap)
			return;

		// The release copies the press with its key code and modifiers, and waits for the next
		// beforeStep, so the key stays down for one step.
		sf::Event release = command.event;

		release.type = sf::Event::KeyReleased;
		this->_releases.push_back(release);
	}

	void ScriptRunner::afterRender(sf::RenderWindow &window)
	{
		while (!this->_screenshots.empty()) {
			auto path = this->_screenshots.front();
			sf::Texture texture;

			// The path was copied above because this removes it from the queue. A capture that
			// then fails throws and is not tried again.
			this->_screenshots.pop_front();
			// The texture must be as large as the window, since update copies the window's whole
			// content into it.
			if (!texture.create(window.getSize().x, window.getSize().y))
				throw std::runtime_error("Cannot capture the window for " + path.string());
			texture.update(window);
			if (!texture.copyToImage().saveToFile(path.string()))
				throw std::runtime_error("Cannot save the screenshot " + path.string());
		}
	}

	// Hands out one event per call, like the window's own pollEvent, and leaves the argument
	// untouched when none is left.
	bool ScriptRunner::pollEvent(sf::Event &event)
	{
		if (this->_pendingEvents.empty())
			return false;
		event = this->_pendingEvents.front();
		this->_pendingEvents.pop_front();
		return true;
	}

	bool ScriptRunner::finished() const
	{
		// Counts commands only: the release of a final tap, a screenshot or the close event may
		// still be queued.
		return this->_next >= this->_commands.size();
	}
}
