/*
 * Runs single battle updates with scripted fighters, platforms and objects, and checks the text
 * log they write. A test starts a match, sets what each participant should do, and calls step(),
 * which runs one update and returns what was logged. In the log "A>B" is A tested against B,
 * "A<B#n" is A struck by B with the frame tagged n, and ".update" or ".post" ends the name of a
 * call. Tests that need a new match for each case call TearDown() and then SetUp(), since the
 * fixture's own pair encloses the whole test body.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <SFML/Window/Event.hpp>
#include "LibCore/AssertionText.hpp"
#include "ScriptedMatch.hpp"

using namespace Emberlattice;

namespace
{
	using TestUtils::Events;
	using TestUtils::ScriptedFighter;
	using TestUtils::ScriptedObject;
	using TestUtils::ScriptedPlatform;
	using TestUtils::taggedFrame;

	/// A match of scripted fighters with the steps the tick tests take.
	class BattleTick : public TestUtils::ScriptedMatch {
	protected:
		/// Registers a scripted object of that name.
		std::shared_ptr<ScriptedObject> add(const std::string &name, unsigned damage = 0)
		{
			auto object = std::make_shared<ScriptedObject>(name, this->events, damage);

			// Ids follow the order of registration and start at 1 in a new match; the tests below
			// look objects up by those numbers.
			this->battle->registerObject(object);
			return object;
		}

		/// One game update, with the log emptied before it.
		Events step()
		{
			// Clearing first keeps entries from the set-up and earlier steps out of the result.
			// The log is returned by value, so a later step leaves it unchanged.
			this->events.clear();
			this->battle->_gameUpdate();
			return this->events;
		}

		static bool has(const Events &events, const std::string &event)
		{
			return std::find(events.begin(), events.end(), event) != events.end();
		}

		/// The hit tests of the log ("A>B"), in order.
		static Events hitTests(const Events &events)
		{
			Events result;

			// Selects by text alone: tests are the entries with '>', while landed hits are written
			// with '<' and '!'. A scripted name must therefore not contain these characters.
			std::copy_if(events.begin(), events.end(), std::back_inserter(result), [](auto &e) { return e.find('>') != std::string::npos; });
			return result;
		}

		static std::vector<uint32_t> ids(const TestUtils::BattleProbe &battle)
		{
			// Keeps the container's order, so comparing the result checks the order of the
			// survivors as well as which ones are left.
			std::vector<uint32_t> result;

			for (auto &[id, object] : battle.getObjects())
				result.push_back(id);
			return result;
		}
	};
}

TEST_F(BattleTick, FlashFreezesTheOtherSideAndStopsObjectsAndHits)
{
	// Each fighter's frame before its update and the frame its update reaches.
	struct Case { bool left0, left1, right0, right1; bool leftMoves, rightMoves, restMoves; };
	// The flash flag of the frame a fighter stands on decides who moves, and the flags after both
	// updates decide whether the rest moves. With both sides in a flash, as in the fourth row, the
	// left one moves and the right one waits.
	const Case cases[] = {
		{false, false, false, false, true, true, true},
		{true, true, false, false, true, false, false},
		{false, false, true, true, false, true, false},
		{true, true, true, true, true, false, false},
		// The flash ends with the left update: the right side waited, the rest moves and is tested.
		{true, false, false, false, true, false, true},
		// The right side reaches a flash frame: objects stand still this very step.
		{false, false, false, true, true, true, false},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(testing::Message() << c.left0 << c.left1 << " / " << c.right0 << c.right1);
		this->start({taggedFrame(11, c.left0), taggedFrame(12, c.left1)}, {taggedFrame(21, c.right0), taggedFrame(22, c.right1)}, {"P1"}, {"D1"});
		// With a target set, a hit would land whenever the tests run, so a missing "R<L" entry
		// shows that the step skipped them.
		this->left->targets = {"R"};
		this->add("O1");

		auto events = this->step();

		EXPECT_EQ(has(events, "L.update"), c.leftMoves);
		EXPECT_EQ(has(events, "R.update"), c.rightMoves);
		// Platforms always move; the fighters always finish their frame.
		EXPECT_TRUE(has(events, "P1.update"));
		EXPECT_TRUE(has(events, "L.post"));
		EXPECT_TRUE(has(events, "R.post"));
		EXPECT_EQ(has(events, "O1.update"), c.restMoves);
		EXPECT_EQ(has(events, "D1.update"), c.restMoves);
		EXPECT_EQ(!hitTests(events).empty(), c.restMoves);
		// The tag shows which frame struck: 12 once the left fighter has moved on from 11. In the
		// fifth row left leaves its flash, so the hit must carry 12, the frame reached in this
		// same step.
		EXPECT_EQ(has(events, "R<L#" + std::to_string(c.leftMoves ? 12 : 11)), c.restMoves);
		// Taken down before it is set up again, so that the set-up made by the last pass is the
		// one the framework takes down.
		this->TearDown();
		this->SetUp();
	}
}

TEST_F(BattleTick, HitsAreTestedInTheStatedOrderAndDecorationsNever)
{
	this->start({taggedFrame(11)}, {taggedFrame(22)}, {"P1", "P2"}, {"D1"});
	this->add("O1");
	this->add("O2");

	auto events = this->step();
	// Both fighters come first, then each platform against left and right, then each object
	// against the fighters and the other objects. A pair is tested in both directions, but "O1>O2"
	// stands in O1's group and "O2>O1" in O2's. D1 is absent.
	const Events expected = {
		"L>R", "R>L",
		"L>P1", "P1>L", "R>P1", "P1>R", "L>P2", "P2>L", "R>P2", "P2>R",
		"L>O1", "O1>L", "R>O1", "O1>R", "O1>O2",
		"L>O2", "O2>L", "R>O2", "O2>R", "O2>O1",
	};

	EXPECT_EQ(hitTests(events), expected);
	// The decoration still updates, before the hits are looked for.
	auto update = std::find(events.begin(), events.end(), "D1.update");

	ASSERT_NE(update, events.end());
	// A missing "L>R" would give the end position and pass here; the comparison with the expected
	// list above has already ruled that out.
	EXPECT_LT(update - events.begin(), std::find(events.begin(), events.end(), "L>R") - events.begin());
	// The update order: platforms, fighters, registered objects, decorations.
	const Events updates = {"P1.update", "P2.update", "L.update", "R.update", "O1.update", "O2.update", "D1.update"};
	Events seen;

	std::copy_if(events.begin(), events.end(), std::back_inserter(seen), [](auto &e) { return e.ends_with(".update"); });
	EXPECT_EQ(seen, updates);
}

TEST_F(BattleTick, AComboedFighterMakesTheOpponentAndThePlatformsIgnoreEachOther)
{
	struct Case { uint32_t leftCombo, rightCombo; Events tests; };
	// The counter sits on the fighter being comboed, yet it is the other fighter's platform tests
	// that vanish: a right counter of 3 removes "L>P1" and "P1>L" and keeps the right side's pair.
	const Case cases[] = {
		{0, 0, {"L>P1", "P1>L", "R>P1", "P1>R"}},
		{0, 3, {"R>P1", "P1>R"}},
		{5, 0, {"L>P1", "P1>L"}},
		{1, 1, {}},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(testing::Message() << "combos " << c.leftCombo << " / " << c.rightCombo);
		this->start({taggedFrame(11)}, {taggedFrame(22)}, {"P1"});
		this->left->_comboCtr = c.leftCombo;
		this->right->_comboCtr = c.rightCombo;

		Events platformTests;

		for (auto &test : hitTests(this->step()))
			if (test.find("P1") != std::string::npos)
				platformTests.push_back(test);
		EXPECT_EQ(platformTests, c.tests);
		this->TearDown();
		this->SetUp();
	}
}

TEST_F(BattleTick, ATradeLandsBothHitsEachWithTheFrameCollected)
{
	this->start({taggedFrame(11)}, {taggedFrame(22)});
	this->left->targets = {"R"};
	this->right->targets = {"L"};
	// The first victim starts its hurt move at once; its own hit still carries its collected frame.
	this->left->flinch = true;
	// Flinching changes the victim's action while hits are still being resolved. R is struck
	// first, so its own hit lands after R has already left the attacking move.
	this->right->flinch = true;

	auto events = this->step();
	Events resolved;

	std::copy_if(events.begin(), events.end(), std::back_inserter(resolved), [](auto &e) {
		return e.find('<') != std::string::npos || e.find('!') != std::string::npos;
	});
	// "L<R#22" is the telling entry: R is in its hurt move by then, so reading its frame at
	// landing time instead of at collection would give another result.
	EXPECT_EQ(resolved, (Events{"R<L#11", "L!R", "L<R#22", "R!L"}));
	// Every hit is found before the first one lands.
	auto firstLanded = std::find(events.begin(), events.end(), "R<L#11") - events.begin();
	auto lastTest = std::find(events.begin(), events.end(), "R>L") - events.begin();

	EXPECT_LT(lastTest, firstLanded);
	EXPECT_EQ(this->left->_action, 1);
	EXPECT_EQ(this->right->_action, 1);
}

TEST_F(BattleTick, AnObjectRegisteredMidStepIsHitTestedAtOnceAndUpdatedNextStep)
{
	this->start();

	auto first = this->add("O1");
	std::shared_ptr<ScriptedObject> late;

	// The guard matters because this test steps twice and O1 is updated in both; without it the
	// second step would register another object.
	first->onUpdate = [this, &late] {
		if (!late)
			late = this->add("O2");
	};

	auto events = this->step();

	// The second registration took id 2 while the update was still running.
	EXPECT_EQ(this->battle->lastObjectId, 2U);
	EXPECT_TRUE(has(events, "O1.update"));
	EXPECT_FALSE(has(events, "O2.update"));
	for (auto test : {"L>O2", "O2>L", "R>O2", "O2>R", "O1>O2", "O2>O1"})
		EXPECT_TRUE(has(events, test)) << test;
	EXPECT_TRUE(has(this->step(), "O2.update"));
}

TEST_F(BattleTick, DeadObjectsLeaveKeepingTheOrderAndTheirIdsFail)
{
	this->start();

	auto first = this->add("O1");
	auto second = this->add("O2");
	auto third = this->add("O3");
	auto fourth = this->add("O4");

	// Marked before the step, so these two are already dead when it begins; they are still updated
	// and removed afterwards. Taking one from the middle and one from the end checks that removal
	// does not reorder the rest.
	second->dead = true;
	fourth->dead = true;

	auto events = this->step();

	// Dead objects still ran this step.
	EXPECT_TRUE(has(events, "O2.update"));
	EXPECT_EQ(ids(*this->battle), (std::vector<uint32_t>{1, 3}));
	EXPECT_EQ(this->battle->getObjectFromId(1), first);
	EXPECT_EQ(this->battle->getObjectFromId(3), third);
	// Ids are not reused: 2 and 4 are free by now, yet the next object gets 5.
	EXPECT_EQ(this->battle->registerObject(std::make_shared<ScriptedObject>("O5", this->events)), 5U);

	// Looking up a removed id throws instead of returning an empty pointer.
	for (unsigned id : {2U, 4U}) {
		auto text = TestUtils::thrownText([this, id] { this->battle->getObjectFromId(id); });

		EXPECT_NE(text.find("Debug Assertion false failed in "), std::string::npos) << text;
		EXPECT_NE(text.find("src/LibCore/Resources/Battle/BattleManager.cpp at line "), std::string::npos) << text;
		// The message ends with the full signature of the function, so changing its name, return
		// type or parameters means changing this text too.
		EXPECT_TRUE(text.ends_with(" in std::shared_ptr<Emberlattice::IObject> Emberlattice::BattleManager::getObjectFromId(unsigned int) const")) << text;
	}
}

TEST_F(BattleTick, ADeadFighterFailsTheStep)
{
	for (bool leftDead : {true, false}) {
		this->start();
		(leftDead ? this->left : this->right)->_dead = true;

		auto text = TestUtils::thrownText([this] { this->battle->_gameUpdate(); });

		// The message quotes the asserted expression, which tells whose check failed. Renaming
		// lchr or rchr in the update breaks this comparison.
		EXPECT_NE(text.find(leftDead ? "Debug Assertion !lchr->isDead() failed in " : "Debug Assertion !rchr->isDead() failed in "), std::string::npos) << text;
		EXPECT_NE(text.find(" in void Emberlattice::BattleManager::_gameUpdate()"), std::string::npos) << text;
		this->TearDown();
		this->SetUp();
	}
}

TEST_F(BattleTick, TheLastFighterToStartAnAttackIsDrawnOnTop)
{
	struct Case { bool leftStarts, rightStarts, before, after; };
	// Being on top means being drawn second, so a left attack turns the flag to false. If both
	// start in one step while left was first, the result is the same as for left alone; if neither
	// starts, the flag keeps its value.
	const Case cases[] = {
		{true, false, true, false},
		{false, true, false, true},
		{true, true, true, false},
		{false, false, true, true},
		{false, false, false, false},
	};

	this->start();
	for (auto &c : cases) {
		SCOPED_TRACE(testing::Message() << c.leftStarts << c.rightStarts << c.before);
		// One match serves all rows, so the flag and both attack settings are written anew before
		// each step.
		this->battle->_leftFirst = c.before;
		this->left->startAttack = c.leftStarts;
		this->right->startAttack = c.rightStarts;
		this->step();
		EXPECT_EQ(this->battle->isLeftFirst(), c.after);
		// The step consumes the mark; if it stayed set, the next row would see an attack that did
		// not start there.
		EXPECT_FALSE(this->left->_startedAttack);
		EXPECT_FALSE(this->right->_startedAttack);
	}
}

TEST_F(BattleTick, EveryStepUpdatesBothHudRecordsFromTheOpponents)
{
	this->start();
	this->step();
	EXPECT_EQ(this->battle->_limitAnimTimer, 1U);
	for (auto hud : {&this->battle->_leftHUDData, &this->battle->_rightHUDData}) {
		EXPECT_EQ(hud->comboCtr, 0U);
		EXPECT_EQ(hud->lifeBarOffset, 1U);
	}

	// The right fighter takes a combo: the left side's record shows it.
	this->right->_comboCtr = 4;
	// The right record must stay at 0 below, because it reads the left fighter, who has no combo.
	this->step();
	EXPECT_EQ(this->battle->_leftHUDData.comboCtr, 120U);
	EXPECT_EQ(this->battle->_leftHUDData.hitCtr, 4U);
	EXPECT_EQ(this->battle->_rightHUDData.comboCtr, 0U);

	// With the two steps above this makes 360, and the timer is back at 0: it runs from 0 to 359
	// and wraps.
	for (int i = 0; i < 358; i++)
		this->step();
	EXPECT_EQ(this->battle->_limitAnimTimer, 0U);
}

namespace
{
	/// A device that records, for each event it sees, the window's size at that moment.
	class WatchingInput : public ScriptedInput {
	public:
		std::vector<sf::Vector2u> sizes;

		WatchingInput() : ScriptedInput({}) {}
		// Reads the size while the event is being delivered, which is what lets the test tell
		// whether the resize came before or after.
		void consumeEvent(const sf::Event &) override { this->sizes.push_back(game->screen->getSize()); }
	};
}

TEST_F(BattleTick, F1ResizesTheWindowAfterBothFightersSawTheEvent)
{
	this->start();

	auto leftInput = std::make_shared<WatchingInput>();
	auto rightInput = std::make_shared<WatchingInput>();

	this->left->_input = leftInput;
	this->right->_input = rightInput;
	// Differs from the 1100 by 700 that F1 sets, so the change can be seen.
	game->screen->setSize({640, 480});

	sf::Event other{};

	other.type = sf::Event::KeyPressed;
	other.key.code = sf::Keyboard::F2;
	// A control: another key reaches the devices too but leaves the size alone. It fills entry 0
	// of both lists.
	this->battle->consumeEvent(other);
	EXPECT_EQ(game->screen->getSize(), sf::Vector2u(640, 480));

	sf::Event f1 = other;

	f1.key.code = sf::Keyboard::F1;
	this->battle->consumeEvent(f1);
	EXPECT_EQ(game->screen->getSize(), sf::Vector2u(1100, 700));
	ASSERT_EQ(leftInput->sizes.size(), 2U);
	ASSERT_EQ(rightInput->sizes.size(), 2U);
	// Entry 1 belongs to F1. Had the window been resized before the event was passed on, it would
	// hold 1100 by 700.
	EXPECT_EQ(leftInput->sizes[1], sf::Vector2u(640, 480));
	EXPECT_EQ(rightInput->sizes[1], sf::Vector2u(640, 480));
}
