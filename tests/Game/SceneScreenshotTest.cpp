#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <gtest/gtest.h>
#include <SFML/System/Sleep.hpp>
#include <SFML/Window/Event.hpp>
#include "DemoMatch.hpp"
#include "ReferenceDrawing.hpp"
#include "Game/CharacterSelect.hpp"
#include "Game/LoadingScene.hpp"
#include "Game/NetworkCharacterSelect.hpp"
#include "Game/NetworkInGame.hpp"
#include "Game/PracticeInGame.hpp"
#include "Game/ReplayInGame.hpp"
#include "Game/Settings.hpp"
#include "Game/SyncTestInGame.hpp"
#include "Game/TitleScreen.hpp"
#include "LibCore/Inputs/ControllerInput.hpp"
#include "LibCore/Inputs/DelayInput.hpp"
#include "LibCore/Inputs/KeyboardInput.hpp"
#include "LibCore/Inputs/ReplayInput.hpp"
#include "LibCore/Objects/Characters/QuellithStar/Butterfly.hpp"
#include "LibCore/Objects/Characters/QuellithStar/QuellithProjectile.hpp"
#include "LibCore/Objects/Characters/QuellithStar/Shadow.hpp"
#include "LibCore/ContextFixture.hpp"
#include "LibCore/Resources/Network/NetTestTools.hpp"

using namespace Emberlattice;

// Every scene of the game drawn as the main loop draws it (the scene, then the on-screen pad) and
// through the reference drawing (ReferenceDrawing.hpp): the two pictures must be the same, pixel for
// pixel. Both are drawn in the same window by the same driver, so the comparison holds whatever the
// driver and the screen size, and needs no stored image.
namespace
{
	const sf::Color background{12, 34, 56};

	// The scenes' protected state.
	struct Practice : PracticeInGame {
		using PracticeInGame::PracticeInGame;
		using PracticeInGame::_inputDisplay;
		using PracticeInGame::_manager;
	};

	struct Replay : ReplayInGame {
		using ReplayInGame::ReplayInGame;
		using ReplayInGame::_inputDisplay;
		using ReplayInGame::_manager;
		using ReplayInGame::_renderProgress;
	};

	struct SyncTest : SyncTestInGame {
		using SyncTestInGame::SyncTestInGame;
		using SyncTestInGame::_showInputs;
	};

	struct Online : ServerInGame {
		using ServerInGame::ServerInGame;
		using ServerInGame::_renderOverlay;
	};

	struct Select : CharacterSelect {
		using CharacterSelect::CharacterSelect;

		/// The stage select on the first stage, as confirming both characters opens it.
		void showStages()
		{
			this->_selectingStage = true;
			this->_stage = 0;
			this->_stageSprite.textureHandle = this->_stages[0].image;
		}
	};

	// A fighter's protected gauges, through member pointers formed in a derived class.
	struct Gauges : Character {
		static constexpr auto guardCooldown = &Gauges::_guardCooldown;
		static constexpr auto odCooldown = &Gauges::_odCooldown;
		static constexpr auto stalling = &Gauges::_stallingFactor;
		static constexpr auto limitEffects = &Gauges::_limitEffects;
		static constexpr auto position = &Gauges::_position;
		static constexpr auto hp = &Gauges::_hp;
	};

	class SceneScreenshot : public ::testing::Test {
	protected:
		TestUtils::Context context;
		unsigned shots = 0;

		void SetUp() override
		{
			std::istringstream none;

			game->screen = std::make_unique<Screen>("scene screenshots");
			ASSERT_TRUE(game->font.loadFromFile("assets/fonts/game.ttf"));
			game->screen->setFont(game->font);
			game->virtualController = std::make_shared<VirtualController>();
			game->p1Inputs = loadPlayerInputs(none);
			game->p2Inputs = loadPlayerInputs(none);
		}

		void TearDown() override
		{
			if (!game)
				return;
			game->battleMgr.reset();
			game->connection.reset();
			game->netplayInput.reset();
		}

		/// Draws the picture both ways, each after reset on a cleared window, and expects the same
		/// pixels; the pictures are saved beside the test's log when they differ. Returns the picture.
		sf::Image expectSame(const std::string &name, const std::function<void ()> &drawn, const std::function<void ()> &reference,
			const std::function<void ()> &reset = [] {})
		{
			auto draw = [&](const std::function<void ()> &how) {
				reset();
				game->screen->clear(background);
				how();
				return TestUtils::capture(*game->screen);
			};
			auto image = draw(drawn);
			auto expected = draw(reference);
			auto difference = ReferenceDrawing::compare(image, expected);

			game->screen->display();
			EXPECT_EQ(difference.pixels, 0U) << name << ": first at " << difference.first;
			if (difference.pixels) {
				// The test's folder goes with the test: EMBER_SHOT_DIR names one that stays.
				const char *kept = std::getenv("EMBER_SHOT_DIR");
				auto prefix = (kept ? std::filesystem::path(kept) : this->context.dir.path()) / (std::to_string(this->shots++) + "_" + name);

				EXPECT_TRUE(image.saveToFile(prefix.string() + "_drawn.png"));
				EXPECT_TRUE(expected.saveToFile(prefix.string() + "_reference.png"));
				std::cout << "saved " << prefix.string() << "_drawn.png and _reference.png" << std::endl;
			}
			return image;
		}

		/// The pad's stick, pressed as a finger or the mouse presses it: its parts show.
		static void pressPad()
		{
			auto size = game->screen->getSize();
			sf::Event press{};

			press.type = sf::Event::MouseButtonPressed;
			press.mouseButton = {sf::Mouse::Left, static_cast<int>(size.x) / 10, static_cast<int>(size.y) * 9 / 10};
			game->virtualController->consumeEvent(press);
			press.type = sf::Event::MouseMoved;
			press.mouseMove = {static_cast<int>(size.x) / 10 + 30, static_cast<int>(size.y) * 9 / 10 - 20};
			game->virtualController->consumeEvent(press);
		}

		static void releasePad()
		{
			sf::Event release{};

			release.type = sf::Event::MouseButtonReleased;
			release.mouseButton = {sf::Mouse::Left, 0, 0};
			game->virtualController->consumeEvent(release);
		}

		/// How many pixels differ between two pictures.
		static unsigned changed(const sf::Image &a, const sf::Image &b)
		{
			return ReferenceDrawing::compare(a, b).pixels;
		}

		/// A match scene drawn both ways at several moments of the demo match: the scene, then the pad,
		/// against the reference's battle, what referenceExtras draws of the scene's own, then the pad.
		/// The match must have put every kind of battle object on screen and landed hits by the end.
		void compareMatch(const std::string &name, IScene &scene, const std::function<void ()> &referenceExtras)
		{
			auto &battle = *game->battleMgr;
			ReferenceDrawing::EffectCounters counters{};
			bool shadow = false;
			bool butterfly = false;
			bool projectile = false;
			uint32_t combo = 0;
			auto reset = [&] {
				ReferenceDrawing::freezeReadouts(battle);
				ReferenceDrawing::setEffectCounters(battle, counters);
			};
			auto drawn = [&] {
				scene.render();
				game->virtualController->render();
			};
			auto reference = [&] {
				game->screen->setView(sf::View{sf::FloatRect{-50, -600, 1100, 700}});
				referenceExtras();
				ReferenceDrawing::pad(*game->virtualController);
			};

			for (int frame = 1; frame <= 480; frame++) {
				scene.update();
				for (auto &[id, object] : battle.getObjects()) {
					shadow |= dynamic_cast<Shadow *>(object.get()) != nullptr;
					butterfly |= dynamic_cast<Butterfly *>(object.get()) != nullptr;
					projectile |= dynamic_cast<QuellithProjectile *>(object.get()) != nullptr;
				}
				combo = std::max({combo, battle.getLeftCharacter()->getComboCtr(), battle.getRightCharacter()->getComboCtr()});
				if (frame % 60 != 0)
					continue;
				counters = ReferenceDrawing::effectCounters(battle);
				expectSame(name + "_" + std::to_string(frame), drawn, reference, reset);
				if (frame == 240) {
					pressPad();
					expectSame(name + "_pad_" + std::to_string(frame), drawn, reference, reset);
					releasePad();
				}
			}
			EXPECT_TRUE(shadow && butterfly && projectile) << name;
			EXPECT_GT(combo, 0U) << name << ": no hit landed";
		}

		static std::shared_ptr<ScriptedInput> left() { return std::make_shared<ScriptedInput>(DemoMatch::attacks()); }
		static std::shared_ptr<ScriptedInput> right() { return std::make_shared<ScriptedInput>(DemoMatch::summons()); }
	};
}

TEST_F(SceneScreenshot, VersusMatch)
{
	std::unique_ptr<InGame> scene(DemoMatch::Parts(left(), right()).versus());

	compareMatch("versus", *scene, [] { ReferenceDrawing::battle(*game->battleMgr); });
}

TEST_F(SceneScreenshot, PracticeWithBothInputHistoriesAndTheBoxes)
{
	std::unique_ptr<Practice> scene(DemoMatch::Parts(left(), right()).build<Practice>(InGame::GameParams{0, 0, 0}));

	scene->_inputDisplay = 3;
	scene->_manager->_showBoxes = true;
	compareMatch("practice", *scene, [&] {
		ReferenceDrawing::practice(*scene->_manager);
		ReferenceDrawing::inputs(*game->battleMgr, true, true);
	});
}

TEST_F(SceneScreenshot, ReplayPlayback)
{
	// The recording: the demo match played as a versus.
	std::deque<ReplayData> leftRecord;
	std::deque<ReplayData> rightRecord;
	{
		std::unique_ptr<InGame> versus(DemoMatch::Parts(left(), right()).versus());

		for (int i = 0; i < 600; i++)
			versus->update();
		leftRecord.assign(game->battleMgr->getLeftReplayData().begin(), game->battleMgr->getLeftReplayData().end());
		rightRecord.assign(game->battleMgr->getRightReplayData().begin(), game->battleMgr->getRightReplayData().end());
		versus.reset();
		game->battleMgr.reset();
	}

	DemoMatch::Parts parts(std::make_shared<ReplayInput>(leftRecord), std::make_shared<ReplayInput>(rightRecord));
	std::unique_ptr<Replay> scene(parts.build<Replay>(InGame::GameParams{0, 0, 0}, size_t{600}));

	scene->_inputDisplay = 2;
	compareMatch("replay", *scene, [&] {
		ReferenceDrawing::practice(*scene->_manager);
		ReferenceDrawing::inputs(*game->battleMgr, false, true);
		scene->_renderProgress();
	});
}

TEST_F(SceneScreenshot, SyncTestWithTheInputHistories)
{
	std::unique_ptr<SyncTest> scene(DemoMatch::Parts(left(), right()).build<SyncTest>(InGame::GameParams{0, 0, 0}));

	scene->_showInputs = true;
	compareMatch("sync_test", *scene, [] {
		ReferenceDrawing::battle(*game->battleMgr);
		ReferenceDrawing::inputs(*game->battleMgr, true, true);
	});
}

TEST_F(SceneScreenshot, OnlineMatch)
{
	auto leftDevice = std::make_shared<DelayInput>(left());
	auto rightDevice = std::make_shared<DelayInput>(right());

	leftDevice->flush(2);
	rightDevice->flush(2);

	std::unique_ptr<Online> scene(DemoMatch::Parts(leftDevice, rightDevice).build<Online>(nullptr, InGame::GameParams{0, 0, 0}));

	compareMatch("online", *scene, [&] {
		ReferenceDrawing::battle(*game->battleMgr);
		scene->_renderOverlay();
	});
}

// Rows with every button at once, the element icons overlapping, and runs of every length, on both
// sides of the practice scene.
TEST_F(SceneScreenshot, InputHistoriesWithEveryButton)
{
	std::vector<ScriptedInput::Row> rows;

	for (const char *keys : {"5msv", "6nmsvad", "2ms", "3sv", "4mv", "1nad", "8nm", "9sd", "7va", "5"})
		for (size_t frames : {1, 3, 7})
			rows.push_back({frames, keys});

	auto input = [&] { return std::make_shared<ScriptedInput>(rows); };
	std::unique_ptr<Practice> scene(DemoMatch::Parts(input(), input()).build<Practice>(InGame::GameParams{0, 0, 0}));
	auto &battle = *game->battleMgr;

	scene->_inputDisplay = 3;
	for (int frame = 1; frame <= 120; frame++) {
		scene->update();
		if (frame % 40 != 0)
			continue;

		auto counters = ReferenceDrawing::effectCounters(battle);

		expectSame("input_history_" + std::to_string(frame), [&] {
			scene->render();
			game->virtualController->render();
		}, [&] {
			game->screen->setView(sf::View{sf::FloatRect{-50, -600, 1100, 700}});
			ReferenceDrawing::practice(*scene->_manager);
			ReferenceDrawing::inputs(battle, true, true);
			ReferenceDrawing::pad(*game->virtualController);
		}, [&] {
			ReferenceDrawing::freezeReadouts(battle);
			ReferenceDrawing::setEffectCounters(battle, counters);
		});
	}
}

// Each gauge state the HUD draws differently, on both sides, with a fighter high enough for its
// off-screen marker.
TEST_F(SceneScreenshot, HudStates)
{
	std::unique_ptr<InGame> scene(DemoMatch::Parts(left(), right()).versus());

	for (int i = 0; i < 200; i++)
		scene->update();

	auto &battle = *game->battleMgr;
	Character *fighters[] = {battle.getLeftCharacter(), battle.getRightCharacter()};
	const struct {
		const char *name;
		uint32_t guardCooldown;
		uint32_t odCooldown;
		float stalling;
		uint8_t limits;
		float height;
	} cases[] = {
		{"guard_broken", 300, 0, 0, 0, 0},
		{"overdrive_cooling", 0, 600, 500, 0x10, 0},
		{"stall_penalty", 120, 900, 1000, 0xF1, 600},
		{"marker", 0, 0, 0, 0x0F, 700},
	};

	for (auto &c : cases) {
		for (auto *fighter : fighters) {
			fighter->*Gauges::guardCooldown = c.guardCooldown;
			fighter->*Gauges::odCooldown = c.odCooldown;
			fighter->*Gauges::stalling = c.stalling;
			fighter->*Gauges::limitEffects = c.limits;
			if (c.height != 0)
				(fighter->*Gauges::position).y = c.height;
		}
		// The blink counters and the penalty's scroll move on with the ticks.
		for (int i = 0; i < 40; i++) {
			scene->update();
			for (auto *fighter : fighters) {
				fighter->*Gauges::guardCooldown = std::max(fighter->*Gauges::guardCooldown, c.guardCooldown);
				if (c.height != 0)
					(fighter->*Gauges::position).y = c.height;
			}
		}

		auto counters = ReferenceDrawing::effectCounters(battle);

		expectSame(c.name, [&] {
			scene->render();
			game->virtualController->render();
		}, [&] {
			game->screen->setView(sf::View{sf::FloatRect{-50, -600, 1100, 700}});
			ReferenceDrawing::battle(battle);
			ReferenceDrawing::pad(*game->virtualController);
		}, [&] {
			ReferenceDrawing::freezeReadouts(battle);
			ReferenceDrawing::setEffectCounters(battle, counters);
		});
	}
}

// The scenes around the matches draw themselves as they always did; the pad over them is what changed.
TEST_F(SceneScreenshot, TitleSelectLoadingAndOnlineSelect)
{
	auto compare = [&](const std::string &name, IScene &scene) {
		auto drawn = [&] {
			scene.render();
			game->virtualController->render();
		};
		auto reference = [&] {
			scene.render();
			ReferenceDrawing::pad(*game->virtualController);
		};
		auto idle = expectSame(name, drawn, reference);

		pressPad();

		auto pressed = expectSame(name + "_pad", drawn, reference);

		releasePad();
		EXPECT_GT(changed(idle, pressed), 100U) << name << ": the pressed pad shows";
	};

	loadSettings(this->context.dir.file("absent.dat"));
	{
		TitleScreen title;

		// The menu slides in.
		for (int i = 0; i < 60; i++)
			title.update();
		compare("title", title);
	}
	{
		Select select(game->p1Inputs.first, game->p2Inputs.first, "in_game");

		compare("character_select", select);
		select.showStages();
		compare("stage_select", select);
	}
	{
		// The build waits until the pictures are taken, so that the status line stays.
		std::promise<void> taken;
		auto done = taken.get_future().share();
		LoadingScene loading([done](LoadingScene *scene) -> IScene * {
			scene->setStatus("Creating scene...");
			done.wait();
			return nullptr;
		}, [](IScene *) {}, {});

		// The status line is set on the loader thread: wait for it, bounded.
		for (int i = 0; i < 500 && loading.getStatus() != "Creating scene..."; i++)
			sf::sleep(sf::milliseconds(10));
		EXPECT_EQ(loading.getStatus().toAnsiString(), "Creating scene...");
		compare("loading", loading);
		taken.set_value();
	}
	{
		auto network = std::make_shared<NetTest::MemoryNetwork>();
		NetTest::ManualClock clock;
		auto socket = network->socket(NetTest::SELF);

		socket->bind(NetTest::SELF_PORT, NetTest::SELF);

		auto host = std::make_shared<NetTest::Probe<ServerConnection>>("host", std::move(socket));

		host->setTimeSource(clock.source());
		host->start();
		host->addPeer(NetTest::PEER, NetTest::PEER_PORT, 1);
		game->connection = host;
		game->netplayInput = game->p1Inputs.first;
		{
			ServerCharacterSelect online;

			compare("online_select", online);
		}
		game->connection.reset();
	}
}
