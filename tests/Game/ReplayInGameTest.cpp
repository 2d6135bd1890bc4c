#include <chrono>
#include <cstring>
#include <deque>
#include <thread>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "InGameFixture.hpp"
#include "Game/ReplayInGame.hpp"
#include "LibCore/Inputs/ControllerButton.hpp"
#include "LibCore/Inputs/ControllerInput.hpp"
#include "LibCore/Inputs/InputTestUtils.hpp"
#include "LibCore/Inputs/KeyboardInput.hpp"
#include "LibCore/Inputs/ReplayInput.hpp"
#include "LibCore/Resources/Battle/BattleData.hpp"
#include "LibCore/Resources/Battle/PracticeBattleManager.hpp"
#include "HangBound.hpp"

using namespace InGameTest;
using InputTestUtils::buttonEvent;
using InputTestUtils::keyEvent;
using InputTestUtils::moveEvent;

namespace
{
	constexpr sf::Keyboard::Key PAUSE_KEY = sf::Keyboard::Enter;
	constexpr sf::Keyboard::Key CONFIRM_KEY = sf::Keyboard::Z;
	constexpr unsigned PAUSE_BUTTON = 7;

	class ReplayProbe : public ReplayInGame {
	public:
		using ReplayInGame::ReplayInGame;
		using ReplayInGame::_manager;
		using ReplayInGame::_practiceCursor;
		using ReplayInGame::_inputDisplay;
		using ReplayInGame::_debug;
		using InGame::_cursor;
		using InGame::_moveList;
		using InGame::_moveListName;
		using InGame::_replaySaved;
		using InGame::_returnScene;
		using ReplayInGame::_hasReplayData;
	};

	// The match state a test sets to end the match, reached through pointers to members.
	struct EndAccess : BattleManager {
		static constexpr auto left = &EndAccess::_leftHUDData;
	};
	struct HpAccess : Character {
		static constexpr auto hp = &HpAccess::_hp;
	};

	/// The battle manager's state image.
	std::string battleImage()
	{
		std::string image(game->battleMgr->getBufferSize(), '\0');

		game->battleMgr->copyToBuffer(image.data());
		return image;
	}

	/// Records of frames samples in all, none pressed, in runs of at most 64.
	std::deque<ReplayData> idle(unsigned frames)
	{
		std::deque<ReplayData> records;

		for (; frames > 0; frames -= std::min(frames, 64U)) {
			ReplayData record;

			record.time = std::min(frames, 64U) - 1;
			records.push_back(record);
		}
		return records;
	}

	/// A playback of two recorded lists, entered as the current scene, player 1's devices a keyboard
	/// and a controller on joystick 0 the test drives through the scene's events.
	class Replay : public Fixture {
	protected:
		std::shared_ptr<ReplayInput> left;
		std::shared_ptr<ReplayInput> right;
		ReplayProbe *scene = nullptr;
		unsigned started = 0;

		void SetUp() override
		{
			Fixture::SetUp();
			game->p1Inputs.first = std::make_shared<KeyboardInput>(
				std::map<sf::Keyboard::Key, InputEnum>{{PAUSE_KEY, INPUT_PAUSE}, {CONFIRM_KEY, INPUT_N}, {sf::Keyboard::Up, INPUT_UP}, {sf::Keyboard::Down, INPUT_DOWN}},
				KeyboardInput::Block::Player
			);
			game->p1Inputs.second = std::make_shared<ControllerInput>(std::map<InputEnum, ControllerKey *>{
				{INPUT_PAUSE, new ControllerButton(0, PAUSE_BUTTON)},
				{INPUT_N, new ControllerButton(0, 0)},
			});
		}

		void start(unsigned leftFrames, unsigned rightFrames, size_t frameCount)
		{
			this->left = std::make_shared<ReplayInput>(idle(leftFrames));
			this->right = std::make_shared<ReplayInput>(idle(rightFrames));

			auto built = std::make_unique<ReplayProbe>(
				InGame::GameParams{0, 0, 0}, frameCount, this->stage->platforms[0], *this->stage,
				fighter(0, this->left), fighter(1, this->right),
				this->leftIcon, this->rightIcon, this->leftJson, this->rightJson
			);
			auto shared = std::make_shared<std::unique_ptr<ReplayProbe>>(std::move(built));

			// Each playback of a test is a scene of its own name: the manager refuses to re-enter the current one.
			auto name = "replay_in_game " + std::to_string(this->started++);

			this->scene = shared->get();
			game->sceneMgr.registerScene(name, [shared](SceneArguments *) -> IScene * { return shared->release(); }, false);
			game->sceneMgr.switchScene(name);
			// Out of no scene the switch is at once; out of another the manager's worker hands the scene
			// over. No update runs while it builds, so the previous scene plays no frame of this battle.
			auto deadline = std::chrono::steady_clock::now() + TestUtils::hangBound(std::chrono::seconds(10));

			while (game->sceneMgr.getCurrentScene().second != this->scene && std::chrono::steady_clock::now() < deadline) {
				if (game->sceneMgr.isLoading())
					std::this_thread::yield();
				else
					game->sceneMgr.update();
			}
			ASSERT_EQ(game->sceneMgr.getCurrentScene().second, this->scene);
		}

		static void tick() { game->sceneMgr.update(); }
		static uint32_t frame() { return game->battleMgr->getCurrentFrame(); }
		static void send(const sf::Event &event) { game->sceneMgr.consumeEvent(event); }

		static sf::Event pauseEvent(bool keyboard, bool down)
		{
			if (keyboard)
				return keyEvent(down ? sf::Event::KeyPressed : sf::Event::KeyReleased, PAUSE_KEY);
			return buttonEvent(down ? sf::Event::JoystickButtonPressed : sf::Event::JoystickButtonReleased, 0, PAUSE_BUTTON);
		}

		/// Whether the window shows a yellow pixel inside that rectangle of the battle view.
		static bool hasYellow(const sf::Image &image, sf::IntRect area)
		{
			for (int y = area.top; y < area.top + area.height; y++)
				for (int x = area.left; x < area.left + area.width; x++) {
					auto pixel = at(image, static_cast<float>(x), static_cast<float>(y));

					if (pixel.r > 200 && pixel.g > 200 && pixel.b < 80)
						return true;
				}
			return false;
		}

		/// Pauses with the keyboard, selects the entry and confirms it.
		void confirmEntry(uint8_t entry)
		{
			send(pauseEvent(true, true));
			tick();
			send(pauseEvent(true, false));
			tick();
			ASSERT_EQ(this->scene->pauseState(), 1);
			this->scene->_cursor = entry;
			send(keyEvent(sf::Event::KeyPressed, CONFIRM_KEY));
			tick();
			send(keyEvent(sf::Event::KeyReleased, CONFIRM_KEY));
		}
	};
}

TEST_F(Replay, BuiltAsAPracticeSessionThatReturnsToTheTitleAndWritesNoReplay)
{
	this->start(10, 10, 10);
	EXPECT_EQ(this->scene->totalFrames(), 10U);
	EXPECT_EQ(this->scene->_returnScene, "title_screen");
	EXPECT_TRUE(this->scene->_replaySaved);
	EXPECT_TRUE(this->scene->_manager->_replay);
	EXPECT_EQ(this->scene->pauseState(), 0);
}

TEST_F(Replay, HeldPausePausesAndPausesAgainTheTickAfterResumingWhileStillHeld)
{
	struct Case {
		bool keyboard;
		bool releasedBeforeRunning;
	};

	for (auto c : std::vector<Case>{{true, false}, {true, true}, {false, false}, {false, true}}) {
		SCOPED_TRACE(std::string(c.keyboard ? "keyboard" : "controller") + (c.releasedBeforeRunning ? ", released" : ", held"));
		this->start(600, 600, 600);
		tick();

		auto played = frame();

		send(pauseEvent(c.keyboard, true));
		tick();
		EXPECT_EQ(this->scene->pauseState(), 1);
		EXPECT_EQ(frame(), played);
		// Still held in the menu: a hold is no new press.
		tick();
		EXPECT_EQ(this->scene->pauseState(), 1);
		send(pauseEvent(c.keyboard, false));
		tick();
		send(pauseEvent(c.keyboard, true));
		tick();
		EXPECT_EQ(this->scene->pauseState(), 3);
		// The closing state clears at once: no wait for the key's release.
		tick();
		EXPECT_EQ(this->scene->pauseState(), 0);
		EXPECT_EQ(frame(), played);
		if (c.releasedBeforeRunning)
			send(pauseEvent(c.keyboard, false));
		tick();
		EXPECT_EQ(this->scene->pauseState(), c.releasedBeforeRunning ? 0 : 1);
		EXPECT_EQ(frame(), played + (c.releasedBeforeRunning ? 1 : 0));
		send(pauseEvent(c.keyboard, false));
		tick();
	}
}

TEST_F(Replay, PlaysWhileEitherListHasDataThenPausesAsEnded)
{
	struct Case {
		unsigned left;
		unsigned right;
	};

	for (auto c : std::vector<Case>{{10, 130}, {130, 10}, {70, 70}}) {
		SCOPED_TRACE(std::to_string(c.left) + " and " + std::to_string(c.right));
		this->start(c.left, c.right, 130);

		// Counted from the battle's start: the update that hands the scene over may already play its first frame.
		uint32_t first = 0;
		unsigned ticks = 0;

		while (this->scene->pauseState() == 0 && ticks < 1000) {
			tick();
			ticks++;
		}

		auto longest = std::max(c.left, c.right);

		EXPECT_EQ(frame() - first, longest);
		EXPECT_FALSE(this->left->hasData());
		EXPECT_FALSE(this->right->hasData());
		EXPECT_EQ(this->scene->pauseState(), 1);

		// "Resume": the closing state clears, then the scene pauses again without playing.
		this->scene->_cursor = 0;
		send(keyEvent(sf::Event::KeyPressed, CONFIRM_KEY));
		tick();
		EXPECT_EQ(this->scene->pauseState(), 3);
		tick();
		EXPECT_EQ(this->scene->pauseState(), 0);
		tick();
		EXPECT_EQ(this->scene->pauseState(), 1);
		EXPECT_EQ(frame() - first, longest);
		send(keyEvent(sf::Event::KeyReleased, CONFIRM_KEY));
	}
}

TEST_F(Replay, EachMoveListEntryOpensItsSidesFighter)
{
	for (uint8_t entry : {1, 2}) {
		SCOPED_TRACE(entry);
		this->start(600, 600, 600);

		auto *chr = entry == 1 ? game->battleMgr->getLeftCharacter() : game->battleMgr->getRightCharacter();

		this->confirmEntry(entry);
		ASSERT_TRUE(this->scene->moveListOpen());
		EXPECT_EQ(this->scene->moveListCharacter(), chr);
		EXPECT_EQ(this->scene->_moveList, &chr->getFrameData());
		EXPECT_EQ(this->scene->_moveListName, L"Move List");
		// The scene stays paused by the viewer, whichever side's list is open.
		EXPECT_EQ(this->scene->pauseState(), 1);
		// The page is steered by the viewer: pause closes it.
		send(pauseEvent(true, true));
		tick();
		EXPECT_FALSE(this->scene->moveListOpen());
		send(pauseEvent(true, false));
	}
}

TEST_F(Replay, OptionsPageCyclesThreeLinesAndItsValues)
{
	this->start(600, 600, 600);
	this->confirmEntry(3);
	ASSERT_TRUE(this->scene->optionsOpen());

	// Up from 0 wraps to 2; down from 2 wraps to 0.
	std::vector<uint32_t> cursors;

	for (auto key : {sf::Keyboard::Up, sf::Keyboard::Up, sf::Keyboard::Up, sf::Keyboard::Down, sf::Keyboard::Down, sf::Keyboard::Down}) {
		send(keyEvent(sf::Event::KeyPressed, key));
		tick();
		send(keyEvent(sf::Event::KeyReleased, key));
		tick();
		cursors.push_back(this->scene->optionsCursor());
	}
	EXPECT_EQ(cursors, (std::vector<uint32_t>{2, 1, 0, 1, 2, 0}));

	auto &left = *game->battleMgr->getLeftCharacter();
	auto &right = *game->battleMgr->getRightCharacter();
	auto confirm = [this](uint32_t option) {
		this->scene->_practiceCursor = option;
		send(keyEvent(sf::Event::KeyPressed, CONFIRM_KEY));
		tick();
		send(keyEvent(sf::Event::KeyReleased, CONFIRM_KEY));
		tick();
	};

	confirm(0);
	EXPECT_TRUE(this->scene->_manager->_showBoxes);
	confirm(1);
	EXPECT_TRUE(this->scene->_debug);
	EXPECT_TRUE(left.showDebug);
	EXPECT_TRUE(right.showDebug);

	std::vector<uint8_t> displays;

	for (int i = 0; i < 4; i++) {
		confirm(2);
		displays.push_back(this->scene->_inputDisplay);
	}
	EXPECT_EQ(displays, (std::vector<uint8_t>{1, 2, 3, 0}));
	// Pause leaves the page for the menu, still paused.
	send(pauseEvent(true, true));
	tick();
	EXPECT_FALSE(this->scene->optionsOpen());
	EXPECT_EQ(this->scene->pauseState(), 1);
}

TEST_F(Replay, TheLastJoystickUsedBecomesTheViewersController)
{
	struct Case {
		const char *name;
		std::vector<sf::Event> viaScene;
		unsigned joystick;
	};

	for (auto &c : std::vector<Case>{
		{"a button of joystick 1", {buttonEvent(sf::Event::JoystickButtonPressed, 1, 3)}, 1},
		{"a release on joystick 2", {buttonEvent(sf::Event::JoystickButtonReleased, 2, 3)}, 2},
		{"a stick of joystick 3", {moveEvent(3, sf::Joystick::X, 50)}, 3},
	}) {
		SCOPED_TRACE(c.name);
		this->start(600, 600, 600);
		for (auto &event : c.viaScene)
			send(event);
		// Only the controller that is now the viewer's reaches its pause binding.
		game->p1Inputs.second->consumeEvent(buttonEvent(sf::Event::JoystickButtonPressed, 0, PAUSE_BUTTON));
		tick();
		EXPECT_EQ(this->scene->pauseState(), 0);
		send(buttonEvent(sf::Event::JoystickButtonPressed, c.joystick, PAUSE_BUTTON));
		tick();
		EXPECT_EQ(this->scene->pauseState(), 1);
		send(buttonEvent(sf::Event::JoystickButtonReleased, c.joystick, PAUSE_BUTTON));
	}
}

TEST(ReplayProgress, BarWidthAndText)
{
	struct Case {
		size_t frame;
		size_t total;
		int width;
		std::string text;
	};

	for (auto &c : std::vector<Case>{
		{0, 3600, 0, "0/3600 frames"},
		{120, 3600, 6, "120/3600 frames"},
		{1800, 3600, 100, "1800/3600 frames"},
		{3600, 3600, 200, "3600/3600 frames"},
		// A count below the frames played keeps the bar inside its frame.
		{4000, 3600, 200, "4000/3600 frames"},
		{0, 0, 0, "0/0 frames"},
		{50, 0, 0, "50/0 frames"},
	}) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(ReplayInGame::progressBar(c.frame, c.total), (sf::IntRect{400, 0, c.width, 20}));
		EXPECT_EQ(ReplayInGame::progressText(c.frame, c.total), c.text);
	}
}

TEST_F(Replay, TheBarIsDrawnBlackUpToTheCurrentFrame)
{
	struct Case {
		size_t total;
		bool leftHalfBlack;
		bool rightHalfBlack;
	};

	for (auto c : std::vector<Case>{{40, true, false}, {20, true, true}, {0, false, false}}) {
		SCOPED_TRACE(c.total);
		this->start(600, 600, c.total);
		for (int i = 0; i < 40 && frame() < 20; i++)
			tick();
		ASSERT_EQ(frame(), 20U);
		game->screen->clear(sf::Color::Red);
		game->sceneMgr.render();

		auto image = capture();

		EXPECT_EQ(at(image, 450, 10), c.leftHalfBlack ? sf::Color::Black : sf::Color::White);
		EXPECT_EQ(at(image, 550, 10), c.rightHalfBlack ? sf::Color::Black : sf::Color::White);
	}
}

TEST_F(Replay, FactoryBuildsBothFightersOnTheRecordedInputsAndEmptiesTheArguments)
{
	// A roster entry needs the select-screen frame data the sparring folder lacks.
	CharacterEntry entry(nlohmann::json::parse(TestUtils::readFile("assets/characters/zadoveva/chr.json")), "assets/characters/zadoveva");
	ReplayInGame::Arguments args(entry, entry, *this->stage);
	std::vector<std::wstring> wide;
	std::vector<std::string> narrow;
	auto leftInput = std::make_shared<ReplayInput>(idle(30));
	auto rightInput = std::make_shared<ReplayInput>(idle(40));

	args.reportProgressW = [&wide](const std::wstring &text) { wide.push_back(text); };
	args.reportProgressA = [&narrow](const std::string &text) { narrow.push_back(text); };
	args.p1pos = 3;
	args.p2pos = 5;
	args.p1input = leftInput;
	args.p2input = rightInput;
	args.frameCount = 40;
	args.platforms = this->stage->platforms[0];
	args.lJson = this->leftJson;
	args.rJson = this->rightJson;
	// The reader leaves both icons 0: the HUD takes the entries' own.

	std::unique_ptr<IScene> built(ReplayInGame::create(&args));
	auto *scene = dynamic_cast<ReplayInGame *>(built.get());

	ASSERT_NE(scene, nullptr);
	EXPECT_EQ(scene->totalFrames(), 40U);
	EXPECT_EQ(wide, (std::vector<std::wstring>{
		L"Loading P1's character (" + entry.name + L")", L"Loading P2's character (" + entry.name + L")"
	}));
	EXPECT_EQ(narrow, (std::vector<std::string>{"Creating scene..."}));
	EXPECT_EQ(game->battleMgr->getLeftCharacter()->getInput(), leftInput);
	EXPECT_EQ(game->battleMgr->getRightCharacter()->getInput(), rightInput);
	EXPECT_EQ(game->battleMgr->getLeftCharacter()->index, 3U);
	EXPECT_EQ(game->battleMgr->getRightCharacter()->index, 5U);
	EXPECT_EQ(args.p1input, nullptr);
	EXPECT_EQ(args.p2input, nullptr);
	EXPECT_TRUE(args.platforms.empty());
	EXPECT_TRUE(args.lJson.is_null());
	EXPECT_TRUE(args.rJson.is_null());

	SceneArguments other;

	EXPECT_THROW(ReplayInGame::create(&other), std::invalid_argument);
}

TEST_F(Replay, PausesAtTheMatchEndWhileRecordsRemainAndPlaysNoFurther)
{
	// The records run far beyond the match, which a knock-out one round from the win ends.
	this->start(6000, 6000, 6000);

	// The first entry, "Resume", is drawn yellow in the pause panel only.
	const sf::IntRect resumeLine{300, -315, 100, 20};

	game->sceneMgr.render();
	EXPECT_FALSE(hasYellow(capture(), resumeLine)) << "the running battle shows yellow where the panel goes";
	(game->battleMgr.get()->*EndAccess::left).score = 1;
	game->battleMgr->getRightCharacter()->*HpAccess::hp = 0;

	unsigned ticks = 0;

	while (this->scene->pauseState() == 0 && ticks < 3000) {
		tick();
		ticks++;
	}
	ASSERT_EQ(this->scene->pauseState(), 1) << "the match did not end within " << ticks << " ticks";

	auto end = battleImage();
	BattleManager::Data header;

	std::memcpy(&header, end.data(), sizeof(header));
	EXPECT_EQ(header.ended, 1);
	EXPECT_EQ(header.leftHUDData.score, 2);
	EXPECT_LT(frame(), 6000U);
	// Records remain: the panel is the plain "Replay Mode" one, on its first entry, no page open.
	EXPECT_TRUE(this->left->hasData());
	EXPECT_TRUE(this->right->hasData());
	EXPECT_TRUE(this->scene->_hasReplayData());
	EXPECT_EQ(this->scene->_cursor, 0);
	EXPECT_FALSE(this->scene->optionsOpen());
	EXPECT_FALSE(this->scene->moveListOpen());
	game->sceneMgr.render();
	EXPECT_TRUE(hasYellow(capture(), resumeLine)) << "no pause panel is drawn";

	// Paused, the scene plays nothing: the battle image stays byte for byte.
	for (int i = 0; i < 120; i++)
		tick();
	EXPECT_EQ(this->scene->pauseState(), 1);
	EXPECT_TRUE(battleImage() == end) << "the battle went on after the match end";
}
