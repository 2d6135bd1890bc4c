/*
 * Brings the game up, runs it and takes it down. gameMain creates the global context, run prepares
 * it and loops until the window closes, and the connection's end and the context's deletion follow
 * both a normal close and a std::exception. Each pass of the loop services the connection, turns
 * the elapsed time into fixed steps, draws once, then drains window and script events through one
 * handler. The code shares its state through the global game, so the context must exist before run
 * is called.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Clock.hpp>
#include "Game/GameMain.hpp"
#include "Game/CharacterSelect.hpp"
#include "Game/FixedStep.hpp"
#include "Game/InGame.hpp"
#include "Game/LoadingScene.hpp"
#include "Game/NetworkCharacterSelect.hpp"
#include "Game/NetworkInGame.hpp"
#include "Game/PracticeInGame.hpp"
#include "Game/ReplayInGame.hpp"
#include "Game/Settings.hpp"
#include "Game/SyncTestInGame.hpp"
#include "Game/TitleScreen.hpp"
#include "LibCore/Assert.hpp"
#include "LibCore/Utils.hpp"
#include "LibCore/Inputs/VirtualController.hpp"
#include "LibCore/Os/CrashHandler.hpp"
#include "LibCore/Resources/FatalError.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Network/Connection.hpp"
#include "LibCore/Script/ScriptRunner.hpp"

namespace Emberlattice
{
	namespace
	{
		/// The reference draws of the self-test: expression, expected value and its literal.
		struct Check {
			// Chooses only the expression named in the failure text; the caller decides which draw
			// is really made.
			bool scaled;
			uint64_t expected;
			const char *literal;
		};

		const Check rawChecks[] = {
			{false, 2357136044UL, "2357136044UL"},
			{false, 2546248239UL, "2546248239UL"},
			{false, 3071714933UL, "3071714933UL"},
			{false, 3626093760UL, "3626093760UL"},
			{false, 2588848963UL, "2588848963UL"},
		};
		// These match the raw table scaled by 20 / 2^32 and rounded down: 2357136044 gives 10.98,
		// hence 10.
		const Check scaledChecks[] = {
			{true, 10, "10UL"},
			{true, 11, "11UL"},
			{true, 14, "14UL"},
			{true, 16, "16UL"},
			{true, 12, "12UL"},
		};

		// The line is passed in so that the message points at the failing pass: the two raw passes
		// use the same table and would otherwise read alike.
		void expect(const Check &check, uint64_t actual, int line)
		{
			if (actual == check.expected)
				return;

			std::string expression = check.scaled ? "random_distrib(game->battleRandom, 0, 20)" : "game->battleRandom()";

			throw _AssertionFailedException(
				"Debug Assertion " + expression + " == " + check.literal +
				AssertDetail::location(__FILE__, line, "void checkCompilationEnv()") + ": " +
				std::to_string(actual) + " != " + std::to_string(check.expected)
			);
		}

		std::string sceneName()
		{
			if (game->sceneMgr.isLoading())
				return "loading";
			return game->sceneMgr.getCurrentScene().first;
		}

		/// The last match's state image: the manager stays after its scene until the next match.
		/// None while a scene is being built: the builder may be replacing the manager.
		std::string battleImage()
		{
			if (game->sceneMgr.isLoading() || !game->battleMgr)
				return {};

			std::string image(game->battleMgr->getBufferSize(), '\0');

			game->battleMgr->copyToBuffer(image.data());
			return image;
		}

		void loadFont()
		{
			std::string fontPath;

			if (const char *root = std::getenv("SYSTEMROOT"))
				fontPath = std::string(root) + "\\Fonts\\comic.ttf";
			// BATTLE_FONT replaces the system font's path rather than adding a candidate: if that
			// file does not load, the next one tried is the bundled font, and only its failure
			// throws.
			if (const char *font = std::getenv("BATTLE_FONT"))
				fontPath = font;
			if (!fontPath.empty() && game->font.loadFromFile(fontPath))
				return;
			if (!game->font.loadFromFile("assets/fonts/game.ttf"))
				throw _AssertionFailedException(
					"Debug Assertion game->font.loadFromFile(\"assets/fonts/game.ttf\")" +
					AssertDetail::location(__FILE__, __LINE__, "void run()")
				);
		}

		// The script goes first, so what it does before a step is in place when the controller and
		// then the scene take that step.
		void step(ScriptRunner *script)
		{
			if (script)
				script->beforeStep();
			game->virtualController->onFrameStart();
			game->virtualController->update();
			game->sceneMgr.update();
		}
	}

	void checkGeneratorSequence(const std::function<void (unsigned)> &seed, const std::function<uint32_t ()> &draw)
	{
		auto generator = [&draw] { return draw(); };

		seed(0);
		for (auto &check : rawChecks)
			expect(check, draw(), __LINE__);
		// Seeding again must restart the sequence: without it these draws would be the sixth to
		// the tenth and would not match the table.
		seed(0);
		for (auto &check : rawChecks)
			expect(check, draw(), __LINE__);
		seed(0);
		for (auto &check : scaledChecks)
			expect(check, random_distrib(generator, 0, 20), __LINE__);
	}

	void checkCompilationEnv()
	{
		// The check draws from the live battle generator, so a successful check leaves it where
		// the last pass ended, not in the state it had before.
		checkGeneratorSequence(
			[](unsigned seed) { game->battleRandom.seed(seed); },
			[] { return game->battleRandom(); }
		);
	}

	// The names are the keys given to switchScene, so renaming one here means renaming it where it
	// is used, as run does with "title_screen".
	void registerScenes()
	{
		game->sceneMgr.registerScene("loading", LoadingScene::create, false);
		game->sceneMgr.registerScene("title_screen", TitleScreen::create, false);
		game->sceneMgr.registerScene("char_select", CharacterSelect::create, true);
		game->sceneMgr.registerScene("in_game", InGame::create, true);
		game->sceneMgr.registerScene("practice_in_game", PracticeInGame::create, true);
		game->sceneMgr.registerScene("replay_in_game", ReplayInGame::create, true);
		game->sceneMgr.registerScene("sync_test_in_game", SyncTestInGame::create, true);
		game->sceneMgr.registerScene("server_char_select", ServerCharacterSelect::create, true);
		game->sceneMgr.registerScene("client_char_select", ClientCharacterSelect::create, true);
		game->sceneMgr.registerScene("server_in_game", ServerInGame::create, true);
		game->sceneMgr.registerScene("client_in_game", ClientInGame::create, true);
	}

	void endNetplay()
	{
		if (!game || !game->connection)
			return;
		// A scene waiting for its peer gives up once the connection is terminated. The connection itself
		// stays: the online scenes' remote inputs are registered with it, and the context's deletion
		// releases the scenes before it.
		game->connection->terminate();
	}

	void serviceConnection()
	{
		// A callback run by the update may release game->connection: keep it alive until the call ends.
		if (auto connection = game->connection)
			connection->update();
	}

	void handleWindowEvent(const sf::Event &event)
	{
		// The loop notices the closed window only at its next isOpen test; the rest of the current
		// pass still runs.
		if (event.type == sf::Event::Closed)
			game->screen->close();
		game->sceneMgr.consumeEvent(event);
		game->virtualController->consumeEvent(event);
	}

	void run(ScriptRunner *script, const SceneRegistrar &registerMore)
	{
		// Comes first so that a wrong generator stops the program before the settings are loaded
		// or a window opens.
		checkCompilationEnv();
		loadSettings();
		registerScenes();
		if (registerMore)
			registerMore();
		game->virtualController = std::make_shared<VirtualController>();
		loadFont();
		game->screen = std::make_unique<Screen>("Emberlattice | version alpha 0.4.1");

		sf::Image icon;

		if (icon.loadFromFile("assets/gameIcon.png"))
			game->screen->setIcon(icon.getSize().x, icon.getSize().y, icon.getPixelsPtr());
		game->screen->setFont(game->font);
		game->sceneMgr.switchScene("title_screen");

		// Started after the loading above, so that start-up time is not simulated as a burst of
		// steps.
		sf::Clock clock;
		double accumulator = 0;

		game->screen->setFramerateLimit(60);
		while (game->screen->isOpen()) {
			// Held until the end of the pass, display included: another thread that takes
			// frameLock gets in only between two passes.
			std::lock_guard<std::mutex> frame(game->frameLock);

			serviceConnection();

			// With 0.01 s left over and 0.03 s elapsed, the 0.04 s give two steps and carry about
			// 0.0067 s. A short pass may give no step, yet it still draws.
			auto steps = FixedStep::take(accumulator, clock.restart().asSeconds());

			accumulator = steps.remainder;
			for (unsigned i = 0; i < steps.count; i++)
				step(script);
			game->sceneMgr.render();
			game->virtualController->render();
			if (script)
				script->afterRender(*game->screen);
			game->screen->display();

			sf::Event event;

			// Events are drained after the steps, so what they change is seen by the steps of the
			// next pass.
			while (game->screen->pollEvent(event))
				handleWindowEvent(event);
			while (script && script->pollEvent(event))
				handleWindowEvent(event);
		}
		// Reached only when the loop ends normally: an exception from the loop skips it, and the
		// settings are not written.
		saveSettings();
	}

	int gameMain(int, char **, const SceneRegistrar &registerMore)
	{
		// Outlives the fatal box, which the script answers too.
		std::unique_ptr<ScriptRunner> script;
		int code = 0;

		Os::CrashHandler::install("crashes/crash_%s.dmp", "%Y-%m-%d-%H-%M-%S", "Game crashed!");
		try {
			// The pointer is not kept here: the next line already reaches the context through the
			// global game.
			new Game("./latest.log");
			game->logger.info("Starting game->");
			script = ScriptRunner::fromEnvironment({handleWindowEvent, sceneName, battleImage});
			if (script)
				script->check();
			run(script.get(), registerMore);
			game->logger.info("Goodbye !");
		} catch (std::exception &e) {
			// Shown before the teardown below, while a context that was created still exists.
			showFatalError(e.what());
			code = 1;
		}
		endNetplay();
		delete game;
		// Cleared so that a later test of game, such as the one in endNetplay, finds no context.
		game = nullptr;
		return code;
	}
}
