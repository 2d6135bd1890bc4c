#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>
#include <gtest/gtest.h>
#include <SFML/Graphics/Image.hpp>
#include "Game/GameMain.hpp"
#include "Game/Settings.hpp"
#include "LibCore/Inputs/VirtualController.hpp"
#include "LibCore/Os/Display.hpp"
#include "LibCore/Dialogs/MessageBox.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Network/Connection.hpp"
#include "LibCore/ContextFixture.hpp"
#include "ScopedEnv.hpp"
#include "LibCore/Resources/SceneTestScenes.hpp"

using namespace Emberlattice;
using TestUtils::countLines;
using TestUtils::readLines;

namespace
{
	/// What the stand-in scenes and pad saw during one run of the game.
	struct GameRun {
		std::vector<sf::Event::EventType> sceneEvents;
		std::vector<sf::Event::EventType> padEvents;
		int updates = 0;
		std::string fontFamily;
		/// Thrown from the first update when set.
		std::string failure;
		/// Switched to from the first update when set.
		std::string next;
		/// Install a connection that releases itself during its update.
		bool releasingConnection = false;
		SceneTest::Gate slowBuild;
		SceneTest::Journal journal;
	};

	/// The on-screen pad, recording the events it gets; a close request lets a slow build go on.
	class RecordingPad : public VirtualController {
	public:
		GameRun &seen;

		explicit RecordingPad(GameRun &r) : seen(r) {}

		void consumeEvent(const sf::Event &event) override
		{
			this->seen.padEvents.push_back(event.type);
			if (event.type == sf::Event::Closed)
				this->seen.slowBuild.open();
			VirtualController::consumeEvent(event);
		}
	};

	/// A connection whose update releases the game's reference to it, as a leaving peer's callback does,
	/// then goes on using itself.
	class ReleasingConnection : public Connection {
	public:
		GameRun &seen;
		int updates = 0;

		explicit ReleasingConnection(GameRun &r) : seen(r) {}
		~ReleasingConnection() override { this->seen.journal.add("connection gone after " + std::to_string(this->updates)); }

		void update() override
		{
			game->connection.reset();
			Connection::update();
			this->updates++;
		}
	};

	/// The first scene: draws green, records what it gets.
	class TitleStandIn : public IScene {
	public:
		GameRun &seen;

		explicit TitleStandIn(GameRun &r) : seen(r)
		{
			this->seen.fontFamily = game->font.getInfo().family;
			game->virtualController = std::make_shared<RecordingPad>(r);
			if (this->seen.releasingConnection)
				game->connection = std::make_shared<ReleasingConnection>(r);
		}

		void render() const override { game->screen->clear(sf::Color{10, 200, 30}); }

		void update() override
		{
			if (this->seen.updates++ == 0) {
				if (!this->seen.failure.empty())
					throw std::runtime_error(this->seen.failure);
				if (!this->seen.next.empty())
					game->sceneMgr.switchScene(this->seen.next);
			}
		}

		void consumeEvent(const sf::Event &event) override { this->seen.sceneEvents.push_back(event.type); }
	};

	/// Runs the game in a fresh working folder that sees the repository's assets.
	class GameLoopFixture : public testing::Test {
	protected:
		GameRun seen;
		TestUtils::TempDir dir;
		std::filesystem::path home = std::filesystem::current_path();
		ScopedEnv script{"EMBER_SCRIPT", std::nullopt};
		ScopedEnv root{"SYSTEMROOT", std::nullopt};
		ScopedEnv font{"BATTLE_FONT", std::nullopt};

		void SetUp() override
		{
			if (!Os::hasDisplay())
				GTEST_SKIP() << "no display";
			std::filesystem::create_directory_symlink(this->home / "assets", this->dir.path() / "assets");
			std::filesystem::current_path(this->dir.path());
		}

		void TearDown() override
		{
			std::filesystem::current_path(this->home);
			Dialogs::MessageBox::setHandler({});
		}

		int play(const std::string &commands = "")
		{
			if (!commands.empty()) {
				TestUtils::writeFile(this->dir.file("script.txt"), commands);
				this->script.set(this->dir.file("script.txt"));
			}
			return gameMain(0, nullptr, [this] {
				game->sceneMgr.registerScene("title_screen", [this](SceneArguments *) { return new TitleStandIn(this->seen); }, false);
				game->sceneMgr.registerScene("slow", [this](SceneArguments *args) {
					return new SceneTest::Scene(this->seen.journal, "slow", args, &this->seen.slowBuild);
				}, true);
			});
		}

		std::vector<std::string> log() { return readLines(this->dir.file("latest.log")); }
	};
}

TEST_F(GameLoopFixture, ScriptedCloseReachesSceneAndPadAndSavesTheSettings)
{
	this->font.set(this->dir.file("missing.ttf"));
	ASSERT_EQ(this->play("2 key press 22\n0 mouse move 5 5\n1 screenshot shot.png\n0 close\n"), 0);
	EXPECT_EQ(game, nullptr);

	using E = sf::Event;
	auto scripted = std::vector<E::EventType>{E::KeyPressed, E::MouseMoved, E::Closed};

	// The window sends events of its own (focus, resize); keep the kinds the script sent.
	auto ofScript = [&scripted](std::vector<E::EventType> events) {
		std::erase_if(events, [&scripted](auto type) { return std::find(scripted.begin(), scripted.end(), type) == scripted.end(); });
		return events;
	};

	EXPECT_EQ(ofScript(this->seen.sceneEvents), scripted);
	EXPECT_EQ(ofScript(this->seen.padEvents), scripted);
	// The close came three steps in; the frame it was delivered in may have run more.
	EXPECT_GE(this->seen.updates, 3);
	EXPECT_EQ(this->seen.fontFamily, "DejaVu Sans");
	EXPECT_EQ(std::filesystem::file_size(this->dir.file("settings.dat")), Settings::FILE_SIZE);

	sf::Image shot;

	ASSERT_TRUE(shot.loadFromFile(this->dir.file("shot.png")));
	EXPECT_EQ(shot.getPixel(2, 2), (sf::Color{10, 200, 30}));

	auto lines = this->log();

	EXPECT_EQ(countLines(lines, "[INFO]: Starting game->"), 1);
	EXPECT_EQ(countLines(lines, "[INFO]: Goodbye !"), 1);
	EXPECT_EQ(countLines(lines, "[INFO]: Opening game window \"Emberlattice | version alpha 0.4.1\""), 1);
}

TEST_F(GameLoopFixture, ExceptionFromASceneShowsTheFatalBoxAndSkipsTheSettings)
{
	std::vector<std::tuple<std::string, std::string, int>> boxes;

	Dialogs::MessageBox::setHandler([&boxes](const std::string &title, const std::string &text, int style, sf::RenderWindow *owner) {
		// The box belongs to the game window, which still exists.
		EXPECT_NE(owner, nullptr);
		boxes.emplace_back(title, text, style);
		return 1;
	});
	this->seen.failure = "scene broke";
	EXPECT_EQ(this->play(), 1);
	EXPECT_EQ(game, nullptr);
	ASSERT_EQ(boxes.size(), 1U);
	EXPECT_EQ(boxes[0], std::make_tuple(std::string("Fatal error"), std::string("scene broke"), 16));
	EXPECT_FALSE(std::filesystem::exists(this->dir.file("settings.dat")));

	auto lines = this->log();

	EXPECT_EQ(countLines(lines, "[FATAL]: scene broke"), 1);
	EXPECT_EQ(countLines(lines, "[INFO]: Goodbye !"), 0);
}

TEST_F(GameLoopFixture, SceneNotReachedWithinItsBoundFailsTheRun)
{
	EXPECT_EQ(this->play("0 wait nowhere 5\n"), 1);

	auto lines = this->log();
	std::string text = "Script line 1: scene 'nowhere' not reached within 5 steps";

	EXPECT_EQ(countLines(lines, "[FATAL]: " + text), 1);
	// Answered by the script, and logged.
	EXPECT_EQ(countLines(lines, "[ERROR]: Fatal error: " + text), 1);
	EXPECT_FALSE(std::filesystem::exists(this->dir.file("settings.dat")));
}

TEST_F(GameLoopFixture, BrokenScriptFailsBeforeTheWindowOpens)
{
	EXPECT_EQ(this->play("1 jump\n"), 1);

	auto lines = this->log();

	EXPECT_EQ(countLines(lines, "[FATAL]: Script line 1: unknown command 'jump'"), 1);
	EXPECT_EQ(countLines(lines, "Opening game window \"Emberlattice | version alpha 0.4.1\""), 0);
}

TEST_F(GameLoopFixture, ThreadedCloseDuringASlowBuildExitsCleanly)
{
	this->seen.next = "slow";
	// The pad lets the build go on when the close request reaches it: the build ends during shut-down.
	ASSERT_EQ(this->play("0 wait loading 600\n2 close\n"), 0);
	EXPECT_TRUE(this->seen.journal.has("build slow"));
	EXPECT_FALSE(this->seen.journal.onMain("build slow"));
	EXPECT_TRUE(this->seen.journal.has("destroy slow"));
	EXPECT_EQ(std::filesystem::file_size(this->dir.file("settings.dat")), Settings::FILE_SIZE);
	EXPECT_EQ(countLines(this->log(), "[INFO]: Goodbye !"), 1);
}

TEST_F(GameLoopFixture, ConnectionReleasedByItsOwnUpdateIsSafe)
{
	this->seen.releasingConnection = true;
	ASSERT_EQ(this->play("3 close\n"), 0);
	// Serviced once, in the first frame; it outlived its update and was gone before the game was.
	EXPECT_TRUE(this->seen.journal.has("connection gone after 1"));
	EXPECT_EQ(countLines(this->log(), "[INFO]: Goodbye !"), 1);
}

TEST_F(GameLoopFixture, StateBeforeAnyMatchFailsTheRun)
{
	EXPECT_EQ(this->play("1 state state.bin\n"), 1);
	EXPECT_EQ(countLines(this->log(), "[FATAL]: Script line 1: there is no battle state image to save"), 1);
	EXPECT_FALSE(std::filesystem::exists(this->dir.file("state.bin")));
}
