#ifndef EMBERLATTICE_GAMEMAIN_HPP
#define EMBERLATTICE_GAMEMAIN_HPP

#include <cstdint>
#include <functional>
#include <SFML/Window/Event.hpp>

namespace Emberlattice
{
	class ScriptRunner;

	/// Registers scenes beyond the game's table (tests register stand-ins this way).
	using SceneRegistrar = std::function<void ()>;

	/// The program: installs the crash handler, creates the context, runs the game and deletes the context.
	/// A script named by EMBER_SCRIPT drives the run. Arguments are ignored.
	/// \return 0 after a normal close, 1 after an escaped std::exception (shown in a "Fatal error" box)
	int gameMain(int argc, char **argv, const SceneRegistrar &registerMore = {});

	/// Start-up, main loop and shut-down of the window; returns once the window has closed and the
	/// settings are saved. Exceptions pass through.
	void run(ScriptRunner *script = nullptr, const SceneRegistrar &registerMore = {});
	/// Registers the game's scenes on the scene manager.
	void registerScenes();
	/// Checks that the battle generator gives the reference sequence; throws the assertion exception when not.
	void checkCompilationEnv();
	/// The self-test on any generator: seed it, then draw from it, as the battle generator is used.
	void checkGeneratorSequence(const std::function<void (unsigned)> &seed, const std::function<uint32_t ()> &draw);
	/// Ends the online session before the context goes: a scene built behind the loading scene may be
	/// waiting for its peer until the connection ends, and the scene manager waits for that build. The
	/// connection is released with the context, after the scenes that refer to it.
	void endNetplay();
	/// Lets the online connection, when there is one, handle its pending datagrams and run its callbacks.
	void serviceConnection();
	/// A window event as the main loop handles it: a close request closes the window, then the event goes
	/// to the scene and to the on-screen pad.
	void handleWindowEvent(const sf::Event &event);
}

#endif //EMBERLATTICE_GAMEMAIN_HPP
