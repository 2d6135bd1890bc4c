#ifndef EMBERLATTICE_SCRIPTRUNNER_HPP
#define EMBERLATTICE_SCRIPTRUNNER_HPP

#include <deque>
#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>

namespace Emberlattice
{
	/// Drives a program from a text file of commands, for tests of the real programs.
	/// Each line is "<steps> <command> [arguments]": the command runs that many simulation steps after
	/// the previous one ended, before that step. Blank lines and lines starting with '#' are skipped.
	/// The commands (the format is documented in the README):
	///   key press|release|tap <code> [ctrl] [shift] [alt] [system], joystick press|release <joystick> <button>,
	///   joystick move <joystick> <axis> <position>, mouse press|release <button> <x> <y>, mouse move <x> <y>;
	///   wait <scene> [<bound>]; repeat <every> <scene> [<bound>] <event command>; dialog [<path>];
	///   clipboard <text>; screenshot <path>; state <path>; close.
	/// A tap delivers the key's press and, before the following step, its release.
	/// While a runner exists, message boxes are answered at once (the box still logs its text) and file
	/// dialogs take the answers given by "dialog" (cancelled when none is left).
	/// A scene not reached within its bound throws std::runtime_error from beforeStep, as does a broken
	/// script from check and beforeStep.
	/// Used on the main thread only.
	class ScriptRunner {
	public:
		/// What the runner needs of the program.
		struct Hooks {
			/// Handles an event as if the window had sent it (not called for "close").
			std::function<void (const sf::Event &)> deliver;
			/// The name of the scene being shown; "loading" while a scene is being built.
			std::function<std::string ()> currentScene;
			/// The bytes of the battle manager's state image; empty when the program has none.
			std::function<std::string ()> stateImage;
		};

		/// Steps "wait" and "repeat" allow when the script gives no bound.
		static constexpr unsigned DEFAULT_BOUND = 3600;
		/// The environment variable naming the script file.
		static constexpr const char *ENVIRONMENT_VARIABLE = "EMBER_SCRIPT";

		/// Reads the whole script; a malformed command is kept as the error that check throws,
		/// so that the program's failure box is answered like any other.
		ScriptRunner(std::istream &script, Hooks hooks);
		/// Puts the message box and file dialog back.
		~ScriptRunner();
		ScriptRunner(const ScriptRunner &) = delete;
		ScriptRunner &operator=(const ScriptRunner &) = delete;

		/// The runner of the file the environment names; null when the variable is unset or empty.
		/// A file that cannot be read gives a runner whose check throws.
		static std::unique_ptr<ScriptRunner> fromEnvironment(Hooks hooks);

		/// Throws std::runtime_error when the script could not be read: its first error.
		void check() const;
		/// Runs the commands due before the coming simulation step.
		void beforeStep();
		/// Saves the screenshots asked for since the last frame; call after rendering, before display.
		void afterRender(sf::RenderWindow &window);
		/// Hands out the events to deliver with the window's own events ("close"); false when none is left.
		bool pollEvent(sf::Event &event);
		/// Whether every command has run.
		bool finished() const;

	private:
		struct Command {
			enum Kind { EVENT, WAIT, REPEAT, DIALOG, CLIPBOARD, SCREENSHOT, STATE, CLOSE } kind;
			unsigned delay = 0;
			unsigned line = 0;
			sf::Event event{};
			std::string text;
			unsigned every = 1;
			unsigned bound = DEFAULT_BOUND;
			/// A key tap: the release follows before the next step.
			bool tap = false;
		};

		Hooks _hooks;
		std::string _error;
		std::vector<Command> _commands;
		size_t _next = 0;
		/// Steps waited for the next command's delay.
		unsigned _waited = 0;
		/// Whether the next command's delay has passed (a wait or repeat is under way).
		bool _started = false;
		/// Steps a wait or repeat has been running.
		unsigned _running = 0;
		std::deque<sf::Event> _pendingEvents;
		/// The releases of this step's taps.
		std::deque<sf::Event> _releases;
		std::deque<std::filesystem::path> _screenshots;
		std::deque<std::filesystem::path> _dialogAnswers;

		static Command _parse(const std::string &text, unsigned line);
		/// Delivers the command's event, and queues its release for a tap.
		void _deliver(const Command &command);
		/// Runs the command; false when it has to run again before the next step.
		bool _execute(const Command &command);
		[[noreturn]] static void _fail(unsigned line, const std::string &message);
	};
}

#endif //EMBERLATTICE_SCRIPTRUNNER_HPP
