/*
 * Checks the life cycle of the game context: a constructor that fails midway, a second context
 * refused while one exists, the order in which members are released, and the listing of character
 * folders. The global game pointer is the state these tests share, and the logging scene and
 * battle write through it from their destructors. Most checks compare log lines or exception text,
 * so the log has to be read after the event under test. Each test works in a temporary folder of
 * its own.
 */
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include "LibCore/ContextFixture.hpp"
#include "LibCore/Inputs/VirtualController.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Screen.hpp"

using namespace Emberlattice;
namespace fs = std::filesystem;

namespace
{
	using TestUtils::WorkingDirectory;

	/// Links every generated sound into root/assets/sfxs, except the one given (relative to the assets folder).
	void linkSoundsExcept(const fs::path &root, const std::string &missing)
	{
		// Resolved against the current folder, so call this before switching to root. The absolute
		// path also keeps the link targets valid from their new place.
		auto source = fs::absolute("assets/sfxs");

		for (auto &entry : fs::recursive_directory_iterator(source)) {
			auto relative = fs::relative(entry.path(), source);

			// The walk yields directories too; they are skipped here and created below as their
			// files need them. For "sfxs/se/041.ogg" the relative path is "se/041.ogg", hence the
			// prefix.
			if (!entry.is_regular_file() || "sfxs/" + relative.generic_string() == missing)
				continue;
			fs::create_directories((root / "assets/sfxs" / relative).parent_path());
			fs::create_symlink(entry.path(), root / "assets/sfxs" / relative);
		}
	}

	class LoggingScene : public IScene {
	public:
		// Logging through game requires the context and its log to be still usable while its
		// members are being destroyed.
		~LoggingScene() override { game->logger.info("Scene released"); }
		void render() const override {}
		void update() override {}
		void consumeEvent(const sf::Event &) override {}
	};

	class LoggingBattle : public BattleManager {
	public:
		~LoggingBattle() override { game->logger.info("Battle released"); }
	};

	// Index of the first line ending in text. A missing line records a non-fatal failure and gives
	// -1, so the caller's comparisons still run.
	long indexOf(const std::vector<std::string> &lines, const std::string &text)
	{
		for (size_t i = 0; i < lines.size(); i++)
			if (TestUtils::endsWith(lines[i], text))
				return static_cast<long>(i);
		ADD_FAILURE() << "not in the log: " << text;
		return -1;
	}
}

TEST(GameContext, MissingBasicSoundFailsCleanly)
{
	TestUtils::TempDir dir;
	std::string text;
	std::vector<std::string> lines;

	linkSoundsExcept(dir.path(), "sfxs/se/041.ogg");
	testing::internal::CaptureStdout();
	{
		WorkingDirectory cwd(dir.path());

		try {
			Game context("game.log");

			ADD_FAILURE() << "the context was built";
		} catch (_AssertionFailedException &e) {
			text = e.what();
		}
		// Read inside this block because the log's path is relative to the temporary folder.
		lines = TestUtils::readLines("game.log");
	}
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(game, nullptr);
	// A match at position 0 makes this a prefix test; the source path and line that follow stay
	// unchecked.
	EXPECT_EQ(text.rfind("Debug Assertion this->soundMgr.load(\"assets/sfxs/se/041.ogg\") == BASICSOUND_MENU_CANCEL failed in ", 0), 0U) << text;
	EXPECT_TRUE(TestUtils::endsWith(text, " in Emberlattice::Game::Game(const std::string&): 0 != 2")) << text;
	// The failure went to the new context's log before it closed.
	EXPECT_EQ(TestUtils::countLines(lines, "[FATAL]: AssertionFailedException: " + text), 1);
}

TEST(GameContext, SecondContextIsRefused)
{
	TestUtils::Context context;
	auto *first = game;
	std::string text;

	testing::internal::CaptureStdout();
	// The constructor must throw before it replaces the global pointer, which the next check
	// compares with first.
	text = TestUtils::thrownText([&context] { Game second(context.dir.file("second.log")); });
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(game, first);
	// The source is named from the repository root, whatever folder the library was built in.
	EXPECT_EQ(text, "Debug Assertion !game failed in src/LibCore/Resources/Game.cpp at line " +
		TestUtils::sourceLine("src/LibCore/Resources/Game.cpp", "DEBUG_ASSERT(!game)") +
		" in Emberlattice::Game::Game(const std::string&)");

	// Recorded by the existing context.
	auto lines = context.finish();

	EXPECT_EQ(TestUtils::countLines(lines, "[FATAL]: AssertionFailedException: " + text), 1);
}

TEST(GameContext, MembersAreDestroyedInReverseOrderWhileTheLogIsOpen)
{
	TestUtils::keepGraphicsDriverLoaded();

	TestUtils::Context context;

	testing::internal::CaptureStdout();
	game->screen = std::make_unique<Screen>("Context test");
	game->virtualController = std::make_shared<VirtualController>();
	game->battleMgr = std::make_unique<LoggingBattle>();
	game->sceneMgr.registerScene("title", [](SceneArguments *) { return new LoggingScene; }, false);
	game->sceneMgr.switchScene("title");

	// The returned lines include those the destructors wrote, which the order checks below rely
	// on.
	auto lines = context.finish();

	testing::internal::GetCapturedStdout();

	auto scene = indexOf(lines, "[INFO]: Scene released");
	auto battle = indexOf(lines, "[INFO]: Battle released");
	auto pad = indexOf(lines, "[DBUG]: Destroying texture assets/icons/inputs/stick_back.png");
	auto window = indexOf(lines, "[INFO]: Destroying game window \"Context test\"");

	// Three pairwise comparisons fix the whole order: scene, battle, controller texture, window.
	EXPECT_LT(scene, battle);
	EXPECT_LT(battle, pad);
	EXPECT_LT(pad, window);
}

TEST(GameContext, CharactersAreTheFoldersWithChrJson)
{
	TestUtils::Context context;
	auto characters = context.dir.path() / "assets" / "characters";
	std::vector<std::string> names = {"zeta", "alpha", "mu", "kappa", "beta", "omega"};

	for (auto &name : names) {
		fs::create_directories(characters / name);
		TestUtils::writeFile((characters / name / "chr.json").string(), "{}");
	}
	// Two decoys that must not be listed: a folder without chr.json, and a chr.json lying directly
	// in the characters folder.
	fs::create_directories(characters / "empty");
	TestUtils::writeFile((characters / "empty" / "notes.txt").string(), "");
	TestUtils::writeFile((characters / "chr.json").string(), "{}");

	WorkingDirectory cwd(context.dir.path());
	std::vector<std::string> expected;

	// Sorted by path whatever order the file system lists them in.
	for (auto &name : names)
		expected.push_back((characters / name).string());
	std::sort(expected.begin(), expected.end());
	EXPECT_EQ(game->getCharacters(), expected);
	// The folders themselves remain, so the list becomes empty without an error; only removing the
	// characters folder makes the call throw.
	for (auto &name : names)
		fs::remove(characters / name / "chr.json");
	EXPECT_EQ(game->getCharacters(), std::vector<std::string>{});
	fs::remove_all(characters);
	EXPECT_THROW(game->getCharacters(), fs::filesystem_error);
}
