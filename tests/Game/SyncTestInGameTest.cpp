/*
 * Runs the sync test scene with two scripted demo fighters and checks the match, its debug keys
 * and what it hands to the next scene. build() makes a match, and start() also makes it the scene
 * manager's current scene, which tick() and press() then drive. The test that compares two whole
 * runs skips start() and updates the scenes directly. Battle state is read through the global
 * game's one battle manager, so that test destroys its first match before it builds the second.
 */
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "InGameFixture.hpp"
#include "Game/SyncTestInGame.hpp"
#include "LibCore/Objects/RosterFactory.hpp"

using namespace InGameTest;
namespace Roster = TestUtils::Roster;

namespace
{
	/// The scene's protected state.
	class SyncTestProbe : public SyncTestInGame {
	public:
		using SyncTestInGame::SyncTestInGame;
		using SyncTestInGame::_stepRequest;
		using SyncTestInGame::_showInputs;
		using InGame::_paused;
		using InGame::_replaySaved;
		using InGame::_returnScene;
	};

	// Reaches the protected hit points without a cast: naming an inherited member through the
	// derived class satisfies access control, yet the pointer's type belongs to the base, so it
	// applies to any Character. No object of this type is made.
	struct FighterAccess : Character {
		static constexpr auto hp = &FighterAccess::_hp;
	};

	uint16_t hpOf(const Character &chr)
	{
		return chr.*FighterAccess::hp;
	}

	/// The battle's state image.
	std::vector<char> image()
	{
		std::vector<char> data(game->battleMgr->getBufferSize());

		game->battleMgr->copyToBuffer(data.data());
		return data;
	}

	/// A sync test match of the first two demo fighters, each playing scripted rows, entered as the
	/// current "sync_test_in_game" scene.
	class SyncTest : public Fixture {
	protected:
		// Both the length of each script and the bound on the match loop, so a match cannot
		// outlast its inputs.
		static constexpr size_t SCRIPT_FRAMES = 20000;
		std::shared_ptr<ScriptedInput> left;
		std::shared_ptr<ScriptedInput> right;
		// Not owned: the unique_ptr from build() gives the scene up when the factory in start()
		// runs.
		SyncTestProbe *scene = nullptr;

		static void tick() { game->sceneMgr.update(); }
		static void press(sf::Keyboard::Key code) { game->sceneMgr.consumeEvent(key(code)); }
		static uint32_t frame() { return game->battleMgr->getCurrentFrame(); }

		/// A new match; hp, when not 0, replaces both files' hit points (a shorter match).
		std::unique_ptr<SyncTestProbe> build(uint16_t hp = 0)
		{
			auto roster = Roster::demoRoster();

			EXPECT_GE(roster.size(), 2U);

			auto &leftFolder = roster.at(0);
			auto &rightFolder = roster.at(1);
			auto leftJson = Roster::chrJson(leftFolder);
			auto rightJson = Roster::chrJson(rightFolder);

			if (hp) {
				leftJson["hp"] = hp;
				rightJson["hp"] = hp;
			}
			// Seeding again for each match, together with the same script arguments, lets two
			// builds play out identically, which the step key test relies on.
			game->battleRandom.seed(7);
			this->left = std::make_shared<ScriptedInput>(Roster::playRows(11, SCRIPT_FRAMES, true));
			this->right = std::make_shared<ScriptedInput>(Roster::playRows(12, SCRIPT_FRAMES, false));
			return std::make_unique<SyncTestProbe>(
				InGame::GameParams{0, 0, 0}, this->stage->platforms[0], *this->stage,
				Roster::makeFighter(0, leftFolder, rightFolder, this->left).release(),
				Roster::makeFighter(1, rightFolder, leftFolder, this->right).release(),
				this->leftIcon, this->rightIcon, leftJson, rightJson
			);
		}

		/// A new match entered as the current "sync_test_in_game" scene.
		void start(uint16_t hp = 0)
		{
			// The extra shared_ptr keeps the lambda copyable, which a captured unique_ptr would
			// prevent. The factory works once: release() leaves null behind, so a second call
			// would return no scene.
			auto shared = std::make_shared<std::unique_ptr<SyncTestProbe>>(this->build(hp));

			this->scene = shared->get();
			game->sceneMgr.registerScene("sync_test_in_game", [shared](SceneArguments *) -> IScene * { return shared->release(); }, false);
			game->sceneMgr.switchScene("sync_test_in_game");
			game->sceneMgr.update();
			ASSERT_EQ(game->sceneMgr.getCurrentScene().second, this->scene);
		}
	};
}

TEST_F(SyncTest, ScriptedMatchOfTheDemoPairRunsToItsEndAndTheSelectGetsThePlayersDevices)
{
	this->start(300);
	EXPECT_FALSE(this->scene->_replaySaved) << "the sync test writes its replay";
	EXPECT_EQ(this->scene->_returnScene, "char_select");

	auto *leftChr = game->battleMgr->getLeftCharacter();
	auto *rightChr = game->battleMgr->getRightCharacter();

	EXPECT_NE(leftChr->getInput(), this->left) << "the machine's inputs drive the fighters";
	uint16_t startHp[2] = {hpOf(*leftChr), hpOf(*rightChr)};
	bool lost[2] = {false, false};
	unsigned frames = 0;

	// A mismatch fails an assertion, which throws out of the tick.
	while (!game->sceneMgr.isLoading()) {
		ASSERT_NO_THROW(tick()) << "frame " << frame();
		// Latched on each frame, so a hit still counts if the hit points rise again afterwards.
		lost[0] |= hpOf(*leftChr) < startHp[0];
		lost[1] |= hpOf(*rightChr) < startHp[1];
		ASSERT_LT(++frames, SCRIPT_FRAMES) << "the match did not end";
	}
	EXPECT_TRUE(lost[0] || lost[1]) << "no hit landed in " << frames << " frames";
	std::cout << "match over after " << frames << " frames" << std::endl;
	EXPECT_EQ(this->waitForSwitch(), std::vector<std::string>{"char_select"});
	ASSERT_NE(this->selectArgs, nullptr);
	// The select gets back the scripted devices given to build(), not the machine's inputs that
	// drove the fighters.
	EXPECT_EQ(this->selectArgs->leftInput, this->left);
	EXPECT_EQ(this->selectArgs->rightInput, this->right);
	EXPECT_EQ(this->selectArgs->inGameSceneName, "sync_test_in_game");
	EXPECT_EQ(this->selectArgs->leftPos, 0);
	EXPECT_EQ(this->selectArgs->rightPos, 1);
}

TEST_F(SyncTest, StepKeyWhileRunningLeavesTheMatchAsItWouldBe)
{
	constexpr unsigned FRAMES = 120;
	auto plainScene = this->build();

	for (unsigned i = 0; i < FRAMES; i++)
		plainScene->update();

	auto plain = image();

	// The plain image is already copied, so the first match can go before build() sets up the next
	// battle in the same global game.
	plainScene.reset();

	auto stepped = this->build();

	for (unsigned i = 0; i < FRAMES; i++) {
		stepped->consumeEvent(key(sf::Keyboard::F10));
		stepped->update();
		ASSERT_FALSE(stepped->_stepRequest) << "a tick takes the step request";
	}
	EXPECT_EQ(frame(), game->battleMgr->getFrame(plain.data()));
	EXPECT_EQ(frame(), FRAMES);
	// Compared inside EXPECT_TRUE so that a mismatch does not print both buffers byte by byte.
	EXPECT_TRUE(image() == plain) << "stepping while running changed the match";
}

TEST_F(SyncTest, PauseKeyTogglesAndStepKeySimulatesOneFrameWhilePaused)
{
	this->start();
	tick();

	auto running = frame();

	press(sf::Keyboard::F11);
	EXPECT_EQ(this->scene->_paused, 1);
	for (int i = 0; i < 5; i++)
		tick();
	EXPECT_EQ(frame(), running) << "paused, the match stands";

	press(sf::Keyboard::F10);
	tick();
	EXPECT_EQ(frame(), running + 1) << "one step while paused";
	tick();
	EXPECT_EQ(frame(), running + 1) << "only one";

	// From every paused state, the closing one included, F11 resumes at once.
	for (uint8_t state : {1, 2, 3}) {
		// Sets the state directly instead of playing up to it. No tick lies between the key and
		// the check, so the resume must happen in the event itself.
		this->scene->_paused = state;
		press(sf::Keyboard::F11);
		EXPECT_EQ(this->scene->_paused, 0) << "from state " << int(state);

		auto before = frame();

		tick();
		EXPECT_EQ(frame(), before + 1) << "resumed from state " << int(state);
	}
}

TEST_F(SyncTest, DebugKeysToggleBothFightersFromTheRightOne)
{
	this->start();

	auto *leftChr = game->battleMgr->getLeftCharacter();
	auto *rightChr = game->battleMgr->getRightCharacter();

	// Out of step on purpose: both follow the right fighter's flag.
	leftChr->showDebug = true;
	// With left true and right false, flipping each flag on its own would give false and true.
	// Both become true, the opposite of the right one's.
	press(sf::Keyboard::F2);
	EXPECT_TRUE(leftChr->showDebug);
	EXPECT_TRUE(rightChr->showDebug);
	press(sf::Keyboard::F2);
	EXPECT_FALSE(leftChr->showDebug);
	EXPECT_FALSE(rightChr->showDebug);

	leftChr->showBoxes = true;
	press(sf::Keyboard::F3);
	EXPECT_TRUE(leftChr->showBoxes);
	EXPECT_TRUE(rightChr->showBoxes);

	press(sf::Keyboard::F4);
	EXPECT_TRUE(this->scene->_showInputs);
	game->sceneMgr.render();
	press(sf::Keyboard::F4);
	EXPECT_FALSE(this->scene->_showInputs);
	EXPECT_EQ(this->scene->_paused, 0) << "no debug key pauses";
}

TEST_F(SyncTest, FactoryNeedsTheSelectScene)
{
	// Plain arguments of the base scene are refused just like null, with an exception rather than
	// a null scene.
	InGame::Arguments args;

	EXPECT_THROW(SyncTestInGame::create(&args), std::invalid_argument);
	EXPECT_THROW(SyncTestInGame::create(nullptr), std::invalid_argument);
}
