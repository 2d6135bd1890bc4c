/*
 * Drives the title screen's key editor with simulated keys, joystick events and an on-screen pad,
 * then checks the bindings that result. SetUp opens the editor, so a test body starts in mode 1,
 * the menu set, with the cursor at 0. A confirm starts waiting, a usable event from the current
 * device then becomes the binding, and the key names or the saved bytes show the outcome. File
 * dialogs are answered by a handler that shares two fields with the tests.
 */
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Game/TitleScreen.hpp"
#include "LibCore/Dialogs/FileChooser.hpp"
#include "LibCore/Inputs/ControllerAxis.hpp"
#include "LibCore/Inputs/ControllerButton.hpp"
#include "LibCore/Inputs/ControllerInput.hpp"
#include "LibCore/Inputs/KeyboardInput.hpp"
#include "TitleFixture.hpp"

using namespace Emberlattice;

namespace
{
	class KeyEditorTest : public TitleTest::ScreenFixture {
	protected:
		std::vector<std::string> dialogTitles;
		// Path the handler returns; a test sets it before the key that opens a dialog.
		std::filesystem::path dialogAnswer;

		void SetUp() override
		{
			TitleTest::ScreenFixture::SetUp();
			// The handler captures this fixture, so TearDown has to clear it before the object
			// goes away.
			Dialogs::FileChooser::setHandler([this](const Dialogs::FileChooser::Request &request) {
				this->dialogTitles.push_back(request.title);
				return this->dialogAnswer;
			});
			this->title = std::make_unique<TitleScreen>();
			for (int i = 0; i < 60; i++)
				this->title->update();
			// Open the editor: "settings" is item 5.
			for (int i = 0; i < 5; i++)
				this->keyTap(sf::Keyboard::Down);
			this->keyTap(sf::Keyboard::W);
			// A fatal failure here makes GoogleTest skip the test body, so no test runs against a
			// closed editor.
			ASSERT_EQ(this->title->editMode(), 1);
		}

		void TearDown() override
		{
			TitleTest::ScreenFixture::TearDown();
			Dialogs::FileChooser::setHandler({});
		}

		/// Moves to the mode, then the cursor down to the input.
		void select(int mode, unsigned input)
		{
			// The mode comes first because entering mode 1 can move the cursor, for example from 9
			// to 5. Both loops end on an exact match alone: the mode must be 1 to 3, and in mode 1
			// the inputs 6 to 9 are skipped, so asking for one of them would loop forever.
			while (this->title->editMode() != mode)
				this->keyTap(sf::Keyboard::Right);
			while (this->title->editCursor() != input)
				this->keyTap(sf::Keyboard::Down);
		}

		// The first device of a pair is the keyboard, the second the controller; the returned
		// names are indexed by the INPUT_ constants.
		static std::vector<std::string> names(const InputPair &pair) { return pair.first->getKeyNames(); }
		static std::vector<std::string> padNames(const InputPair &pair) { return pair.second->getKeyNames(); }
	};
}

TEST_F(KeyEditorTest, ModesCycleAndTheMenuSetSkipsTheAttackInputs)
{
	// One tap and the state expected after it. The rows build on each other, so an inserted row
	// shifts what the later ones must expect.
	struct Move {
		sf::Keyboard::Key key;
		int mode;
		unsigned cursor;
	};
	// From mode 1, cursor 0.
	const Move moves[] = {
		{sf::Keyboard::Up, 1, 10},
		{sf::Keyboard::Up, 1, 5},
		{sf::Keyboard::Down, 1, 10},
		{sf::Keyboard::Down, 1, 0},
		{sf::Keyboard::Right, 2, 0},
		{sf::Keyboard::Up, 2, 10},
		{sf::Keyboard::Up, 2, 9},
		{sf::Keyboard::Left, 1, 5},
		{sf::Keyboard::Left, 3, 5},
		{sf::Keyboard::Down, 3, 6},
		{sf::Keyboard::Left, 2, 6},
		{sf::Keyboard::Right, 3, 6},
		{sf::Keyboard::Right, 1, 5},
	};

	TitleTest::SoundLog sounds;

	// Going up in mode 1 the cursor runs 0, 10, 5, while in mode 2 it goes from 10 to 9. Left from
	// mode 2 at 9 lands on 5 in mode 1, and the modes wrap between 1 and 3 with the cursor kept.
	for (auto &move : moves) {
		this->keyTap(move.key);
		EXPECT_EQ(this->title->editMode(), move.mode) << move.key;
		EXPECT_EQ(this->title->editCursor(), move.cursor) << move.key;
	}
	EXPECT_EQ(sounds.take(), std::vector<unsigned>(std::size(moves), BASICSOUND_MENU_MOVE));
	// The menu under the editor never moved.
	EXPECT_EQ(this->title->menu().getSelectedItem(), 5u);
	this->keyTap(sf::Keyboard::C);
	EXPECT_EQ(this->title->editMode(), 0);
	EXPECT_EQ(this->title->menu().getSelectedItem(), 5u);
}

TEST_F(KeyEditorTest, AKeyMovesToTheInputAndEveryBlockKeepsItsSize)
{
	this->select(2, INPUT_UP);
	this->keyTap(sf::Keyboard::W);
	ASSERT_TRUE(this->title->waitingForKey());
	// The first W was the confirm; this one is taken as the new binding.
	this->keyTap(sf::Keyboard::W);
	EXPECT_FALSE(this->title->waitingForKey());

	auto p1 = names(game->p1Inputs);

	EXPECT_EQ(p1[INPUT_UP], "W");
	// W belonged to INPUT_N, so giving it to up takes it away there instead of leaving it on both.
	EXPECT_EQ(p1[INPUT_N], "Not mapped");

	// An unbound input is stored as -1, in a block of the usual size.
	std::ostringstream stream;

	saveInputs(stream, game->p1Inputs);
	ASSERT_EQ(stream.str().size(), Settings::PLAYER_BLOCK_SIZE);
	// Each input takes four bytes, so INPUT_N starts at 4 * INPUT_N, and -1 is four 0xFF bytes.
	EXPECT_EQ(stream.str().substr(4 * INPUT_N, 4), std::string(4, '\xFF'));

	// Rebinding the menu's confirm to F2 (an ordinary key in the menu set) keeps the menu block whole.
	this->select(1, INPUT_N);
	// W still confirms: the menu set has its own bindings and lost nothing when player 1's
	// changed.
	this->keyTap(sf::Keyboard::W);
	ASSERT_TRUE(this->title->waitingForKey());
	this->keyTap(sf::Keyboard::F2);
	EXPECT_FALSE(this->title->waitingForKey());
	EXPECT_EQ(names(game->menuInputs)[INPUT_N], "F2");
	EXPECT_TRUE(this->dialogTitles.empty());

	std::ostringstream menu;

	saveInputs(menu, game->menuInputs);
	EXPECT_EQ(menu.str().size(), Settings::MENU_BLOCK_SIZE);
}

TEST_F(KeyEditorTest, EscapeStopsWaitingWithoutClosing)
{
	this->keyTap(sf::Keyboard::W);
	ASSERT_TRUE(this->title->waitingForKey());

	// Taken while waiting, so the comparison shows that Escape was not bound itself.
	auto before = names(game->menuInputs);

	this->keyTap(sf::Keyboard::Escape);
	EXPECT_FALSE(this->title->waitingForKey());
	EXPECT_EQ(this->title->editMode(), 1);
	EXPECT_EQ(names(game->menuInputs), before);
	// Not waiting, Escape cancels: the editor closes.
	this->keyTap(sf::Keyboard::Escape);
	EXPECT_EQ(this->title->editMode(), 0);
}

TEST_F(KeyEditorTest, SticksBindBeyondFiftyWithTheSignedThreshold)
{
	this->select(2, INPUT_DOWN);
	// A button of joystick 0 makes it current; its confirm (button 0 of the menu set) starts waiting.
	this->buttonTap(0, 0);
	// Device 2 is joystick 0, after the keyboard at 0 and the on-screen pad at 1.
	ASSERT_EQ(this->title->currentDevice(), 2u);
	ASSERT_TRUE(this->title->waitingForKey());

	auto before = padNames(game->p1Inputs);

	this->title->consumeEvent(stick(0, sf::Joystick::Y, 49));
	this->title->update();
	EXPECT_TRUE(this->title->waitingForKey());
	EXPECT_EQ(padNames(game->p1Inputs), before);
	EXPECT_EQ(this->title->editCursor(), INPUT_DOWN) << "a consumed stick moves nothing";

	this->title->consumeEvent(stick(0, sf::Joystick::Y, -60));
	EXPECT_FALSE(this->title->waitingForKey());
	// The sign follows the direction pushed, while the stored size is 30 and not the 60 that was
	// read.
	EXPECT_EQ(padNames(game->p1Inputs)[INPUT_DOWN], ControllerAxis(0, sf::Joystick::Y, -30).toString());

	// A button binds too, naming its joystick also in the menu set.
	this->title->consumeEvent(stick(0, sf::Joystick::Y, 0));
	this->select(1, INPUT_PAUSE);
	this->buttonTap(3, 0);
	ASSERT_TRUE(this->title->waitingForKey());
	this->title->consumeEvent(button(3, 6));
	EXPECT_FALSE(this->title->waitingForKey());
	EXPECT_EQ(padNames(game->menuInputs)[INPUT_PAUSE], ControllerButton(3, 6).toString());
}

TEST_F(KeyEditorTest, DevicesThatCannotBindLeaveEveryBindingAlone)
{
	// Snapshot of player 1's controller, the menu's controller and the menu's keyboard, to compare
	// after events that must bind nothing.
	auto pads = [] { return std::vector{padNames(game->p1Inputs), padNames(game->menuInputs), names(game->menuInputs)}; };

	// Keyboard current: a joystick button binds nothing and reaches the menu controller.
	this->select(1, INPUT_S);
	this->keyTap(sf::Keyboard::W);
	ASSERT_TRUE(this->title->waitingForKey());

	auto before = pads();

	this->title->consumeEvent(button(0, 1));
	game->menuInputs.second->update();
	EXPECT_EQ(game->menuInputs.second->getInputs().s, 1);
	EXPECT_TRUE(this->title->waitingForKey());
	EXPECT_EQ(this->title->currentDevice(), 0u);
	EXPECT_EQ(pads(), before);
	// Released again so that the button does not stay held in the menu controller for the steps
	// below.
	this->title->consumeEvent(button(0, 1, false));
	this->title->consumeEvent(stick(0, sf::Joystick::X, 100));
	EXPECT_EQ(pads(), before);
	EXPECT_TRUE(this->title->waitingForKey());

	// The on-screen pad current: it shows the controller's bindings and binds nothing.
	auto pad = std::make_shared<TitleTest::ConfirmingPad>();

	game->virtualController = pad;
	// Escape ends the waiting and C then closes the editor, which leaves the menu on the settings
	// item for the pad to confirm.
	this->keyTap(sf::Keyboard::Escape);
	this->keyTap(sf::Keyboard::C);
	ASSERT_EQ(this->title->editMode(), 0);
	this->title->consumeEvent(mouseMove());
	ASSERT_EQ(this->title->currentDevice(), 1u);
	// The first press and release opens the editor, the second starts waiting. The update after
	// each change lets the screen see the release between the two presses.
	for (int i = 0; i < 2; i++) {
		pad->held = true;
		this->title->update();
		pad->held = false;
		this->title->update();
	}
	ASSERT_EQ(this->title->editMode(), 1);
	ASSERT_TRUE(this->title->waitingForKey());
	this->title->consumeEvent(key(sf::Keyboard::P));
	this->title->consumeEvent(button(1, 2));
	this->title->consumeEvent(stick(1, sf::Joystick::X, -100));
	EXPECT_TRUE(this->title->waitingForKey());
	EXPECT_EQ(pads(), before);
	EXPECT_EQ(this->title->currentDevice(), 1u);
}

TEST_F(KeyEditorTest, FunctionKeysRunTheProfilesForThePlayerSets)
{
	auto profile = this->context.dir.file("p1.in");

	this->select(2, INPUT_LEFT);
	this->keyTap(sf::Keyboard::W);
	ASSERT_TRUE(this->title->waitingForKey());
	this->dialogAnswer = profile;
	this->keyTap(sf::Keyboard::F2);
	EXPECT_EQ(this->dialogTitles, std::vector<std::string>{"Save inputs"});
	EXPECT_TRUE(this->title->waitingForKey()) << "waiting goes on";
	EXPECT_EQ(std::filesystem::file_size(profile), Settings::PLAYER_BLOCK_SIZE);
	// The key is no binding: left keeps its key.
	EXPECT_EQ(names(game->p1Inputs)[INPUT_LEFT], "Left");

	// Bind A to left, then load the saved profile back.
	this->keyTap(sf::Keyboard::A);
	// No new confirm was needed before A, because saving the profile left the editor waiting.
	ASSERT_EQ(names(game->p1Inputs)[INPUT_LEFT], "A");
	this->keyTap(sf::Keyboard::F3);
	EXPECT_EQ(this->dialogTitles, (std::vector<std::string>{"Save inputs", "Load inputs"}));
	// The file was written before A was bound, so loading it brings the old key back.
	EXPECT_EQ(names(game->p1Inputs)[INPUT_LEFT], "Left");
}
