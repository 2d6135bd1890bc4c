#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <gtest/gtest.h>
#include "Game/CharacterSelect.hpp"
#include "Game/TitleScreen.hpp"
#include "LibCore/Inputs/ControllerInput.hpp"
#include "LibCore/Inputs/KeyboardInput.hpp"
#include "LibCore/Resources/Network/Connection.hpp"
#include "TitleFixture.hpp"
#include "HangBound.hpp"

using namespace Emberlattice;

namespace
{
	class TitleScreenTest : public TitleTest::ScreenFixture {
	protected:

		void SetUp() override
		{
			// Has to come first, because it loads the bindings and sets the pad the title screen
			// works with.
			TitleTest::ScreenFixture::SetUp();
			this->title = std::make_unique<TitleScreen>();
			this->steps(60);
		}

		void steps(unsigned count)
		{
			for (unsigned i = 0; i < count; i++)
				this->title->update();
		}

		/// Selects the item on the plain menu and confirms it with the keyboard.
		void choose(unsigned item)
		{
			// Each tap costs two steps. The loop ends just when the item is reached, so the menu
			// has to be navigable: no message shown and no question open.
			while (this->title->menu().getSelectedItem() != item)
				this->keyTap(sf::Keyboard::Down);
			this->keyTap(sf::Keyboard::W);
		}
	};
}

TEST_F(TitleScreenTest, DevicesClaimPlayersInTurn)
{
	struct Claim {
		bool keyboard;
		unsigned joystick;
		// Device numbers of a player: 0 is unclaimed, 1 the keyboard, 2 the on-screen pad, and a
		// joystick is its number plus 3, so joystick 1 reads 4.
		unsigned p1;
		unsigned p2;
		std::vector<unsigned> sounds;
	};
	struct Case {
		const char *name;
		unsigned item;
		std::vector<Claim> claims;
	};
	const unsigned confirm = BASICSOUND_MENU_CONFIRM;
	// In the practice case joystick 1 claims player one as 4, its second press changes nothing and
	// is silent, and joystick 2 becomes player two as 5. In the host case the second confirm may
	// come from another device: it leaves the claim at 3 and opens the spectator question.
	const Case cases[] = {
		{"one keyboard for both", TitleScreen::VS_PLAYER, {{true, 0, 1, 0, {confirm}}, {true, 0, 1, 1, {confirm}}}},
		{"controller 1 cannot serve both", TitleScreen::PRACTICE, {
			{false, 1, 4, 0, {confirm}}, {false, 1, 4, 0, {}}, {false, 2, 4, 5, {confirm}}
		}},
		{"host asks one device", TitleScreen::HOST, {{false, 0, 3, 0, {confirm}}, {true, 0, 3, 0, {confirm}}}},
		// Without the online select registered, the last confirm ends in a timed message and its sound.
		{"connect asks one device", TitleScreen::CONNECT, {{true, 0, 1, 0, {confirm}}, {false, 3, 1, 0, {confirm, BASICSOUND_MENU_CANCEL}}}},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->title = std::make_unique<TitleScreen>();
		this->steps(60);
		this->choose(c.item);
		ASSERT_TRUE(this->title->askingInputs());

		// Created after choose(), so the menu's own confirm sound is not counted; take() then
		// returns the sounds since the previous take.
		TitleTest::SoundLog sounds;

		for (auto &claim : c.claims) {
			if (claim.keyboard)
				this->keyTap(sf::Keyboard::W);
			else
				this->buttonTap(claim.joystick, 0);
			EXPECT_EQ(this->title->p1Device(), claim.p1);
			EXPECT_EQ(this->title->p2Device(), claim.p2);
			EXPECT_EQ(sounds.take(), claim.sounds);
		}
		EXPECT_EQ(this->title->askingSpectators(), c.item == TitleScreen::HOST);
		EXPECT_TRUE(this->title->askingInputs());
	}
}

TEST_F(TitleScreenTest, CancelStepsBackOneClaimAtATimeThenSelectsQuit)
{
	this->choose(TitleScreen::VS_PLAYER);
	this->keyTap(sf::Keyboard::W);
	this->keyTap(sf::Keyboard::W);
	ASSERT_EQ(this->title->p2Device(), 1u);

	TitleTest::SoundLog sounds;

	// Each cancel undoes one thing: player two's claim, player one's, the device question, and
	// then the selection jumps to item 6. That makes four sounds, one per press.
	this->keyTap(sf::Keyboard::C);
	EXPECT_EQ(this->title->p2Device(), 0u);
	EXPECT_EQ(this->title->p1Device(), 1u);
	this->keyTap(sf::Keyboard::C);
	EXPECT_EQ(this->title->p1Device(), 0u);
	EXPECT_TRUE(this->title->askingInputs());
	this->keyTap(sf::Keyboard::C);
	EXPECT_FALSE(this->title->askingInputs());
	EXPECT_EQ(this->title->menu().getSelectedItem(), 0u);
	this->keyTap(sf::Keyboard::C);
	EXPECT_EQ(this->title->menu().getSelectedItem(), 6u);
	EXPECT_EQ(sounds.take(), std::vector<unsigned>(4, BASICSOUND_MENU_CANCEL));
	// Cancelling on "quit" quits nothing: the menu still confirms items.
	this->keyTap(sf::Keyboard::Up);
	this->keyTap(sf::Keyboard::W);
	EXPECT_EQ(this->title->editMode(), 1);
}

TEST_F(TitleScreenTest, AMouseMoveMakesTheOnScreenPadTheNextClaim)
{
	auto pad = std::make_shared<TitleTest::ConfirmingPad>();

	game->virtualController = pad;
	this->choose(TitleScreen::VS_PLAYER);
	this->title->consumeEvent(mouseMove());
	// currentDevice() has no unclaimed state, so its numbers are one lower than a claim's: the pad
	// is 1 here and 2 in p1Device().
	EXPECT_EQ(this->title->currentDevice(), 1u);
	// The pad was swapped after the title screen was built, so this holds only if the screen
	// follows game->virtualController instead of keeping the old pad.
	EXPECT_EQ(this->title->menuInput(), pad.get());
	// Held for one step and free for the next, which makes one press and so one claim.
	pad->held = true;
	this->steps(1);
	pad->held = false;
	this->steps(1);
	EXPECT_EQ(this->title->p1Device(), 2u);
	EXPECT_EQ(this->title->p2Device(), 0u);
	// A key press gives the menu back to the keyboard.
	this->title->consumeEvent(key(sf::Keyboard::Left));
	EXPECT_EQ(this->title->currentDevice(), 0u);
	EXPECT_EQ(this->title->menuInput(), game->menuInputs.first.get());
	this->title->consumeEvent(key(sf::Keyboard::Left, false));

	// While the key editor is open, the mouse leaves the current device alone.
	this->keyTap(sf::Keyboard::C);
	// The first cancel drops the pad's claim, this one closes the question, and the plain menu is
	// back for choose().
	this->keyTap(sf::Keyboard::C);
	this->choose(TitleScreen::SETTINGS);
	ASSERT_EQ(this->title->editMode(), 1);
	this->title->consumeEvent(mouseMove());
	EXPECT_EQ(this->title->currentDevice(), 0u);
}

TEST_F(TitleScreenTest, HoldingDownRepeatsFromTheFortySecondStep)
{
	std::vector<int> moves;

	this->title->consumeEvent(key(sf::Keyboard::Down));
	for (int step = 1; step <= 60; step++) {
		auto before = this->title->menu().getSelectedItem();

		this->title->update();
		if (this->title->menu().getSelectedItem() != before)
			moves.push_back(step);
	}
	// The press itself moves at step 1; the repeat starts at 42 and comes every 6 steps. Five
	// moves from item 0 end on item 5.
	EXPECT_EQ(moves, (std::vector<int>{1, 42, 48, 54, 60}));
	EXPECT_EQ(this->title->menu().getSelectedItem(), 5u);
}

TEST_F(TitleScreenTest, APressReleasedBeforeTheNextStepMovesTheMenuOnce)
{
	// However slow the frames, the press and its release of one tap may reach the same step.
	const std::vector<sf::Event> taps[] = {
		{key(sf::Keyboard::Down), key(sf::Keyboard::Down, false)},
		{stick(0, sf::Joystick::Y, 100), stick(0, sf::Joystick::Y, 0)},
	};

	for (auto &tap : taps) {
		auto before = this->title->menu().getSelectedItem();

		// Both events arrive before any update, so the screen must remember the press; looking at
		// the held state at the step would miss it. The steps after the first would reveal a
		// second move.
		for (auto &event : tap)
			this->title->consumeEvent(event);
		this->steps(5);
		EXPECT_EQ(this->title->menu().getSelectedItem(), before + 1) << &tap - taps;
	}
}

TEST_F(TitleScreenTest, KeysHeldWhenTheSceneTakesOverAreReleased)
{
	// The press of each went to an earlier scene, its release to another one.
	this->title.reset();
	for (auto *pair : {&game->menuInputs, &game->p1Inputs}) {
		pair->first->consumeEvent(key(sf::Keyboard::W));
		pair->second->consumeEvent(button(0, 0));
		pair->first->update();
		pair->second->update();
		ASSERT_TRUE(pair->first->isPressed(INPUT_N));
		ASSERT_TRUE(pair->second->isPressed(INPUT_N));
	}
	this->title = std::make_unique<TitleScreen>();
	this->title->update();
	for (auto *pair : {&game->menuInputs, &game->p1Inputs}) {
		EXPECT_FALSE(pair->first->isPressed(INPUT_N));
		EXPECT_FALSE(pair->second->isPressed(INPUT_N));
	}

	// The next press of the player's key counts, as the next scene that feeds the device sees it.
	game->p1Inputs.first->consumeEvent(key(sf::Keyboard::W));
	game->p1Inputs.first->update();
	EXPECT_EQ(game->p1Inputs.first->getInputs().n, 1);
}

TEST_F(TitleScreenTest, AMessageStaysThreeSecondsWithOneCancelSound)
{
	Connection::TitleScreenArguments args;

	args.message = "Connection lost.";
	this->title = std::make_unique<TitleScreen>(&args);

	// Starts after construction, so the cancel sound it counts comes from an update, not from the
	// constructor.
	TitleTest::SoundLog sounds;

	this->steps(60);
	this->title->consumeEvent(key(sf::Keyboard::Down));
	this->steps(1);
	this->title->consumeEvent(key(sf::Keyboard::Down, false));
	EXPECT_EQ(this->title->menu().getSelectedItem(), 0u) << "no navigation under a message";
	// The menu still confirms.
	this->keyTap(sf::Keyboard::W);
	EXPECT_TRUE(this->title->askingInputs());
	// The message has had 60 + 1 + 2 = 63 steps by now. This brings it to 180, the last step it
	// shows; the next one clears it.
	this->steps(180 - 63);
	EXPECT_EQ(this->title->message(), "Connection lost.");
	this->steps(1);
	EXPECT_EQ(this->title->message(), "");
	auto played = sounds.take();
	EXPECT_EQ(std::count(played.begin(), played.end(), BASICSOUND_MENU_CANCEL), 1);
}

namespace
{
	/// What the stand-in select scene was handed.
	struct Handed {
		// Guards the fields below, which the scene factory may fill on the scene manager's worker
		// while the test waits.
		std::mutex lock;
		std::condition_variable built;
		bool done = false;
		std::shared_ptr<IInput> left, right;
		std::vector<int> numbers;
		std::string sceneName;
	};

	/// Updates the scene manager until the named scene is current, within a hang bound.
	void reach(const std::string &name)
	{
		// Running into the deadline is not reported, so callers check the current scene
		// themselves.
		auto deadline = std::chrono::steady_clock::now() + TestUtils::hangBound(std::chrono::seconds(10));

		while (std::chrono::steady_clock::now() < deadline) {
			auto current = game->sceneMgr.getCurrentScene();

			if (current.first == name && current.second && !game->sceneMgr.isLoading())
				return;
			game->sceneMgr.update();
			std::this_thread::yield();
		}
	}

	class SelectStandIn : public IScene {
	public:
		void render() const override {}
		void update() override {}
		void consumeEvent(const sf::Event &) override {}
	};
}

TEST_F(TitleScreenTest, LocalModesHandTheSelectSceneTheirArguments)
{
	struct Case {
		unsigned item;
		const char *scene;
	};
	const Case cases[] = {{TitleScreen::VS_PLAYER, "in_game"}, {TitleScreen::PRACTICE, "practice_in_game"}};

	this->title.reset();
	for (auto &c : cases) {
		SCOPED_TRACE(c.scene);
		// Captured by reference in the factory registered below, so it has to outlive the scene's
		// construction. The wait for done and the last reach() see to that, and the next case
		// registers a factory with its own object.
		Handed handed;

		game->sceneMgr.registerScene("title_screen", TitleScreen::create, false);
		game->sceneMgr.registerScene("char_select", [&handed](SceneArguments *args) {
			auto select = dynamic_cast<CharacterSelect::Arguments *>(args);
			std::lock_guard<std::mutex> guard(handed.lock);

			if (select) {
				handed.left = select->leftInput;
				handed.right = select->rightInput;
				handed.numbers = {select->leftPos, select->rightPos, select->leftPalette, select->rightPalette, select->stage, select->platformCfg};
				handed.sceneName = select->inGameSceneName;
			}
			// Set even when the arguments are of another type, so the test fails on the values
			// instead of waiting out the whole bound.
			handed.done = true;
			handed.built.notify_all();
			return new SelectStandIn();
		}, false);
		game->sceneMgr.switchScene("title_screen");
		// From the second case on the title screen is built on the scene manager's worker.
		reach("title_screen");

		auto send = [](const sf::Event &event) { game->sceneMgr.consumeEvent(event); game->sceneMgr.update(); };
		auto title = [] { return dynamic_cast<TitleScreen *>(game->sceneMgr.getCurrentScene().second); };

		ASSERT_NE(title(), nullptr);
		for (int i = 0; i < 60; i++)
			game->sceneMgr.update();
		while (title()->menu().getSelectedItem() != c.item) {
			send(key(sf::Keyboard::Down));
			send(key(sf::Keyboard::Down, false));
		}
		// The first confirm picks the mode and the second claims player one for the keyboard.
		// Joystick 2 then claims player two as 2 + 3 = 5, and the last confirm starts the switch.
		send(key(sf::Keyboard::W));
		send(key(sf::Keyboard::W, false));
		send(key(sf::Keyboard::W));
		send(key(sf::Keyboard::W, false));
		send(button(2, 0));
		send(button(2, 0, false));
		ASSERT_EQ(title()->p2Device(), 5u);
		send(key(sf::Keyboard::W));
		send(key(sf::Keyboard::W, false));

		// Locked after the last event is sent: the factory takes the same lock, and holding it
		// during the updates could block the switch. The predicate covers a scene that was built
		// before the wait began.
		std::unique_lock<std::mutex> guard(handed.lock);

		ASSERT_TRUE(handed.built.wait_for(guard, TestUtils::hangBound(std::chrono::seconds(10)), [&handed] { return handed.done; }));
		EXPECT_EQ(handed.left, game->p1Inputs.first);
		EXPECT_EQ(handed.right, game->p2Inputs.second);
		EXPECT_EQ(handed.numbers, (std::vector<int>{0, 0, 0, 1, 0, 0}));
		EXPECT_EQ(handed.sceneName, c.scene);
		guard.unlock();
		// The controller serves joystick 2 (id 4) now.
		sf::Event press = button(2, 0);

		game->p2Inputs.second->consumeEvent(press);
		game->p2Inputs.second->update();
		EXPECT_EQ(game->p2Inputs.second->getInputs().n, 1);
		game->p2Inputs.second->consumeEvent(button(2, 0, false));
		game->p2Inputs.second->update();
		reach("char_select");
		EXPECT_EQ(game->sceneMgr.getCurrentScene().first, "char_select");
	}
}
