#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <SFML/Graphics/View.hpp>
#include <SFML/Window/Event.hpp>
#include "LibCore/Resources/Battle/PracticeBattleManager.hpp"
#include "LibCore/Objects/CharacterFolder.hpp"
#include "BattleFixture.hpp"
#include "BattleImageFixture.hpp"

using namespace Emberlattice;

namespace
{
	/// A test fighter whose action and block stun the tests read and set.
	class Fighter : public TestUtils::CharacterProbe {
	public:
		using CharacterProbe::CharacterProbe;
		using Character::_blockStun;
	};

	/// A practice manager whose members and measurement steps the tests reach.
	class PracticeProbe : public PracticeBattleManager {
	public:
		using PracticeBattleManager::PracticeBattleManager;
		using PracticeBattleManager::_leftBlockingState;
		using PracticeBattleManager::_rightBlockingState;
		using PracticeBattleManager::_speedAcc;
		using PracticeBattleManager::_paused;
		using PracticeBattleManager::_step;
		using PracticeBattleManager::_initialState;
		using PracticeBattleManager::_savedState;
		using PracticeBattleManager::_updateGapState;
		using BattleManager::_speed;
		using BattleManager::_platforms;
		using BattleManager::_objects;
		using BattleManager::_stageObjects;
		using BattleManager::roundStartTimer;

		Fighter &left() { return static_cast<Fighter &>(*this->_leftCharacter); }
		Fighter &right() { return static_cast<Fighter &>(*this->_rightCharacter); }
	};

	sf::Event keyPress(sf::Keyboard::Key key)
	{
		sf::Event event{};

		event.type = sf::Event::KeyPressed;
		event.key.code = key;
		return event;
	}

	/// A practice match of two scripted test fighters.
	class PracticeMatch : public TestUtils::MatchFixture {
	protected:
		PracticeProbe *battle = nullptr;

		PracticeProbe &start(std::vector<ScriptedInput::Row> leftRows = {}, std::vector<ScriptedInput::Row> rightRows = {},
			const BattleManager::StageParams &stage = emptyStage())
		{
			auto fighter = [](unsigned index, std::vector<ScriptedInput::Row> rows) {
				return new Fighter(index, "assets/characters/sparring", {}, std::make_shared<ScriptedInput>(std::move(rows)));
			};
			auto manager = std::make_unique<PracticeProbe>(stage,
				TestUtils::sparringParams(fighter(0, std::move(leftRows)), this->leftIcon),
				TestUtils::sparringParams(fighter(1, std::move(rightRows)), this->rightIcon));

			this->battle = manager.get();
			game->battleMgr = std::move(manager);
			return *this->battle;
		}

		void press(sf::Keyboard::Key key, unsigned times = 1)
		{
			for (unsigned i = 0; i < times; i++)
				this->battle->consumeEvent(keyPress(key));
		}

		/// Ticks run by this many updates.
		uint32_t ticksOf(unsigned updates)
		{
			uint32_t before = this->battle->getCurrentFrame();

			for (unsigned i = 0; i < updates; i++)
				EXPECT_TRUE(this->battle->update());
			return this->battle->getCurrentFrame() - before;
		}
	};
}

TEST_F(PracticeMatch, TheSpeedSetsTheTicksRunPerUpdate)
{
	struct Case {
		uint8_t speed;
		unsigned updates;
		uint32_t ticks;
	};
	const Case cases[] = {
		{60, 12, 12}, {30, 12, 6}, {30, 1, 0}, {120, 12, 24}, {45, 4, 3}, {0, 12, 0}, {255, 12, 51},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(testing::Message() << "speed " << +c.speed);
		this->start();
		this->battle->_speed = c.speed;
		EXPECT_EQ(this->ticksOf(c.updates), c.ticks);
	}
}

TEST_F(PracticeMatch, TheSpeedKeysStopAtTheEndsOfTheRange)
{
	auto &battle = this->start();

	this->press(sf::Keyboard::F9);
	EXPECT_EQ(battle._speed, 59);
	this->press(sf::Keyboard::F10, 2);
	EXPECT_EQ(battle._speed, 61);
	// At 0 the battle stops and stays stopped rather than wrapping to the fastest speed.
	this->press(sf::Keyboard::F9, 70);
	EXPECT_EQ(battle._speed, 0);
	EXPECT_EQ(this->ticksOf(10), 0U);
	this->press(sf::Keyboard::F10, 300);
	EXPECT_EQ(battle._speed, 255);
	EXPECT_EQ(this->ticksOf(4), 17U);
}

TEST_F(PracticeMatch, APauseStopsTheBattleAndEachStepLetsOneUpdateThrough)
{
	// The left fighter walks all along: the image changes with every tick.
	auto &battle = this->start({{1000, "6"}});

	EXPECT_EQ(this->ticksOf(150), 150U);
	this->press(sf::Keyboard::F11);

	auto image = TestUtils::stateImage(battle);

	EXPECT_EQ(this->ticksOf(20), 0U);
	EXPECT_EQ(TestUtils::stateImage(battle), image);
	for (int i = 0; i < 3; i++) {
		this->press(sf::Keyboard::F12);
		EXPECT_EQ(this->ticksOf(1), 1U);
		EXPECT_EQ(this->ticksOf(5), 0U);
	}
	EXPECT_NE(TestUtils::stateImage(battle), image);

	// At half speed a step adds half a tick: every second one runs a tick.
	battle._speed = 30;
	this->press(sf::Keyboard::F12);
	EXPECT_EQ(this->ticksOf(1), 0U);
	this->press(sf::Keyboard::F12);
	EXPECT_EQ(this->ticksOf(1), 1U);

	this->press(sf::Keyboard::F11);
	battle._speed = 60;
	EXPECT_EQ(this->ticksOf(10), 10U);
}

TEST_F(PracticeMatch, APauseStopsTheMeasurementToo)
{
	auto &battle = this->start();

	battle._leftBlockingState.advTimer = 10;
	battle._rightBlockingState.gaps.push_front({5, 3});
	this->ticksOf(2);
	EXPECT_EQ(battle._leftBlockingState.advTimer, 12);
	this->press(sf::Keyboard::F11);
	this->ticksOf(30);
	EXPECT_EQ(battle._leftBlockingState.advTimer, 12);
	ASSERT_EQ(battle._rightBlockingState.gaps.size(), 1U);
	EXPECT_EQ(battle._rightBlockingState.gaps.front().age, 7);
}

TEST_F(PracticeMatch, ALoadReturnsToTheSavedTickAndAResetToTheStart)
{
	// Both fighters move and the left one jabs, so positions, inputs and the HUD all change.
	auto &battle = this->start({{150, "5"}, {40, "6"}, {2, "6n"}, {100, "4"}}, {{170, "4"}, {60, "2"}});
	auto initial = TestUtils::stateImage(battle);

	// No save yet: a load does nothing.
	this->press(sf::Keyboard::F8);
	EXPECT_EQ(TestUtils::stateImage(battle), initial);

	this->ticksOf(180);
	this->press(sf::Keyboard::F7);

	auto saved = TestUtils::stateImage(battle);
	auto savedPosition = battle.left()._position;

	this->ticksOf(40);
	ASSERT_NE(TestUtils::stateImage(battle), saved);
	this->press(sf::Keyboard::F8);
	EXPECT_EQ(TestUtils::stateImage(battle), saved);
	EXPECT_EQ(battle.getCurrentFrame(), 180U);
	EXPECT_EQ(battle.left()._position, savedPosition);

	// The save survives the load.
	this->ticksOf(25);
	this->press(sf::Keyboard::F8);
	EXPECT_EQ(TestUtils::stateImage(battle), saved);

	this->press(sf::Keyboard::F6);
	EXPECT_EQ(TestUtils::stateImage(battle), initial);
	EXPECT_EQ(battle.getCurrentFrame(), 0U);
	EXPECT_EQ(battle.roundStartTimer, 0);

	// A new save replaces the old one.
	this->ticksOf(30);
	this->press(sf::Keyboard::F7);

	auto second = TestUtils::stateImage(battle);

	this->ticksOf(10);
	this->press(sf::Keyboard::F8);
	EXPECT_EQ(TestUtils::stateImage(battle), second);
}

TEST_F(PracticeMatch, ALoadKeepsTheMeasurementShown)
{
	auto &battle = this->start();

	this->press(sf::Keyboard::F7);
	battle._leftBlockingState.advantage = 3;
	battle._leftBlockingState.advTimer = 7;
	battle._rightBlockingState.gaps.push_front({4, 2});
	this->press(sf::Keyboard::F8);
	this->press(sf::Keyboard::F6);
	EXPECT_EQ(battle._leftBlockingState.advantage, 3);
	EXPECT_EQ(battle._leftBlockingState.advTimer, 7);
	EXPECT_EQ(battle._rightBlockingState.gaps.size(), 1U);
}

TEST_F(PracticeMatch, AReplayLocksTheStateKeysButNotTheOthers)
{
	auto &battle = this->start({{1000, "6"}});

	battle._replay = true;
	this->ticksOf(150);

	auto image = TestUtils::stateImage(battle);

	for (auto key : {sf::Keyboard::F7, sf::Keyboard::F8, sf::Keyboard::F6}) {
		this->press(key);
		EXPECT_FALSE(battle._savedState);
		EXPECT_EQ(TestUtils::stateImage(battle), image) << key;
	}
	this->press(sf::Keyboard::F10);
	EXPECT_EQ(battle._speed, 61);
	this->press(sf::Keyboard::F9, 2);
	EXPECT_EQ(battle._speed, 59);
	this->press(sf::Keyboard::F11);
	EXPECT_TRUE(battle._paused);
	this->press(sf::Keyboard::F12);
	EXPECT_TRUE(battle._step);
	battle._speed = 60;
	EXPECT_EQ(this->ticksOf(3), 1U);

	// Unlocked again, the same keys work.
	battle._replay = false;
	this->press(sf::Keyboard::F6);
	EXPECT_EQ(battle.getCurrentFrame(), 0U);
}

namespace
{
	/// One tick of a scripted exchange: the attacker's action, the defender's action and block stun.
	struct Tick {
		unsigned attackerAction;
		unsigned defenderAction;
		uint32_t defenderStun;
	};

	constexpr unsigned IDLE = 0;
	constexpr unsigned JAB = 100;
	constexpr unsigned HIGH_BLOCK = 25;

	std::vector<Tick> repeat(size_t count, Tick tick)
	{
		return std::vector<Tick>(count, tick);
	}

	/// The ticks of a block stun from stun down to last while the attacker does attackerAction.
	std::vector<Tick> blockStun(uint32_t stun, unsigned attackerAction = IDLE, uint32_t last = 1)
	{
		std::vector<Tick> ticks;

		for (uint32_t left = stun; left >= last; left--)
			ticks.push_back({attackerAction, HIGH_BLOCK, left});
		return ticks;
	}

	std::vector<Tick> operator+(std::vector<Tick> a, const std::vector<Tick> &b)
	{
		a.insert(a.end(), b.begin(), b.end());
		return a;
	}

	/// Runs the measurement over the ticks with two scratch fighters set to each tick's state.
	PracticeBattleManager::BlockingState measure(const std::vector<Tick> &ticks)
	{
		PracticeBattleManager::BlockingState state;
		Fighter attacker;
		Fighter defender;

		for (auto &tick : ticks) {
			attacker._action = tick.attackerAction;
			defender._action = tick.defenderAction;
			defender._blockStun = tick.defenderStun;
			PracticeProbe::_updateGapState(state, attacker, defender);
		}
		return state;
	}

	class PracticeMeasurement : public TestUtils::BattleFixture {};
}

TEST_F(PracticeMeasurement, TheAdvantageIsTheLeadOfWhoeverActsFirst)
{
	struct Case {
		const char *name;
		std::vector<Tick> ticks;
		int32_t advantage;
	};
	const Case cases[] = {
		// The jab ends while 3 ticks of block stun are left.
		{"attacker +3", blockStun(8, JAB, 4) + blockStun(3) + repeat(1, {}), 3},
		// The defender is free 2 ticks before the jab ends.
		{"defender -2", blockStun(4, JAB) + repeat(2, {JAB, IDLE, 0}) + repeat(1, {}), -2},
		{"both free together", blockStun(6, JAB) + repeat(1, {}), 0},
		// Knocked down after the hit: the down actions count as held.
		{"knocked down", blockStun(2, JAB) + repeat(7, {IDLE, 45, 0}) + repeat(1, {}), 7},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);

		auto state = measure(c.ticks);

		EXPECT_EQ(state.advantage, c.advantage);
		// Published on the last tick, when both became free.
		EXPECT_EQ(state.advTimer, 0);
		EXPECT_FALSE(state.sawBlock);
		EXPECT_EQ(state.advCounter, 0);

		// Shown for 240 ticks, then held there.
		state = measure(c.ticks + repeat(239, {}));
		EXPECT_EQ(state.advTimer, 239);
		state = measure(c.ticks + repeat(300, {}));
		EXPECT_EQ(state.advTimer, 240);
		EXPECT_EQ(state.advantage, c.advantage);
	}
}

TEST_F(PracticeMeasurement, AnExchangeWithoutABlockPublishesNothing)
{
	const std::vector<Tick> cases[] = {
		// A whiffed jab.
		repeat(15, {JAB, IDLE, 0}) + repeat(5, {}),
		// Nothing at all.
		repeat(30, {}),
	};

	for (auto &ticks : cases) {
		auto state = measure(ticks);

		EXPECT_EQ(state.advTimer, 240);
		EXPECT_EQ(state.advantage, 0);
		EXPECT_TRUE(state.gaps.empty());
	}

	// An earlier published advantage stays as it was through a whiff.
	auto state = measure(blockStun(3, JAB) + repeat(2, {JAB, IDLE, 0}) + repeat(10, {}) + repeat(15, {JAB, IDLE, 0}) + repeat(5, {}));

	EXPECT_EQ(state.advantage, -2);
	EXPECT_EQ(state.advTimer, 29);
}

TEST_F(PracticeMeasurement, AGapIsTheTicksTheDefenderCouldActBetweenTwoBlockStuns)
{
	struct Case {
		size_t freeTicks;
		std::vector<int32_t> gaps;
	};
	const Case cases[] = {
		{0, {0}}, {4, {4}}, {1, {1}}, {18, {18}}, {19, {}}, {40, {}},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.freeTicks);

		// Straight into a first block stun: nothing before it counts as a gap.
		auto state = measure(blockStun(6, JAB) + repeat(c.freeTicks, {JAB, IDLE, 0}) + blockStun(5, JAB));
		std::vector<int32_t> gaps;

		for (auto &entry : state.gaps) {
			EXPECT_EQ(entry.age, 4);
			gaps.push_back(entry.gap);
		}
		EXPECT_EQ(gaps, c.gaps);
	}
}

TEST_F(PracticeMeasurement, GapsStackNewestFirstAndLeaveAfter240Ticks)
{
	auto ticks = blockStun(4, JAB) + repeat(2, {JAB, IDLE, 0}) + blockStun(4, JAB) + blockStun(4, JAB) + repeat(5, {JAB, IDLE, 0}) + blockStun(4, JAB);
	auto state = measure(ticks);
	std::vector<std::pair<int32_t, int32_t>> entries;

	for (auto &entry : state.gaps)
		entries.emplace_back(entry.age, entry.gap);
	EXPECT_EQ(entries, (std::vector<std::pair<int32_t, int32_t>>{{3, 5}, {12, 0}, {16, 2}}));

	// The oldest goes when it reaches 240, the others after it.
	state = measure(ticks + repeat(223, {}));
	EXPECT_EQ(state.gaps.size(), 3U);
	state = measure(ticks + repeat(224, {}));
	ASSERT_EQ(state.gaps.size(), 2U);
	EXPECT_EQ(state.gaps.back().gap, 0);
	state = measure(ticks + repeat(237, {}));
	EXPECT_TRUE(state.gaps.empty());
}

TEST(PracticeBoxes, BoxesFadeOverTheirLast120Ticks)
{
	struct Case {
		int32_t age;
		uint8_t box;
		uint8_t text;
	};
	const Case cases[] = {
		{0, 160, 255}, {119, 160, 255}, {120, 160, 255}, {180, 80, 127}, {210, 40, 63}, {239, 1, 2}, {240, 0, 0}, {400, 0, 0},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.age);
		EXPECT_EQ(PracticeBattleManager::boxColor(c.age), sf::Color(160, 160, 160, c.box));
		EXPECT_EQ(PracticeBattleManager::textColor(c.age), sf::Color(255, 255, 255, c.text));
	}
}

TEST(PracticeBoxes, TheAdvantageSitsAtThePositionAndTheGapsStackAboveIt)
{
	PracticeBattleManager::BlockingState state;

	state.advTimer = 180;
	state.advantage = -2;
	state.gaps = {{0, 0}, {210, 4}};

	auto boxes = PracticeBattleManager::infoBoxes(state, {750.5f, 0.75f});

	ASSERT_EQ(boxes.size(), 3U);
	EXPECT_EQ(boxes[0].text, "Adv: -2F");
	EXPECT_EQ(boxes[1].text, "Gap: 0F");
	EXPECT_EQ(boxes[2].text, "Gap: 4F");
	// Boxes at whole pixels, texts 2 pixels inside them, each box 25 pixels above the one before.
	const sf::IntRect rects[] = {{750, 0, 100, 20}, {750, -24, 100, 20}, {750, -49, 100, 20}};
	const float textY[] = {2.75f, -22.25f, -47.25f};

	for (size_t i = 0; i < boxes.size(); i++) {
		EXPECT_EQ(boxes[i].rect, rects[i]) << i;
		EXPECT_FLOAT_EQ(boxes[i].textPosition.x, 752.5f);
		EXPECT_FLOAT_EQ(boxes[i].textPosition.y, textY[i]);
	}
	EXPECT_EQ(boxes[0].boxColor.a, 80);
	EXPECT_EQ(boxes[1].textColor.a, 255);
	EXPECT_EQ(boxes[2].boxColor.a, 40);

	// Without a shown advantage the gaps start at the position; an advantage of 0 has its plus sign.
	state.advTimer = 240;
	boxes = PracticeBattleManager::infoBoxes(state, {150, 0});
	ASSERT_EQ(boxes.size(), 2U);
	EXPECT_EQ(boxes[0].rect, sf::IntRect(150, 0, 100, 20));
	EXPECT_EQ(boxes[0].text, "Gap: 0F");

	state.advTimer = 0;
	state.advantage = 0;
	state.gaps.clear();
	boxes = PracticeBattleManager::infoBoxes(state, {150, 0});
	ASSERT_EQ(boxes.size(), 1U);
	EXPECT_EQ(boxes[0].text, "Adv: +0F");
	state.advantage = 12;
	EXPECT_EQ(PracticeBattleManager::infoBoxes(state, {150, 0})[0].text, "Adv: +12F");

	state.advTimer = 240;
	EXPECT_TRUE(PracticeBattleManager::infoBoxes(state, {150, 0}).empty());
}

namespace
{
	/// What the measurement reads of one tick of a real match.
	struct Sample {
		bool attacking;
		bool blocking;
	};

	/// The advantage of the first exchange with a block, from the samples: the tick the defender's
	/// block stun or knock-down ended minus the tick the attacker's last move ended. The exchange
	/// ends at the first tick after the block at which neither holds; returns that tick too.
	std::pair<int32_t, size_t> expectedAdvantage(const std::vector<Sample> &samples)
	{
		size_t start = 0;

		while (start < samples.size() && !samples[start].blocking)
			start++;

		size_t end = start;

		while (end < samples.size() && (samples[end].attacking || samples[end].blocking))
			end++;
		if (start == samples.size() || end == samples.size())
			return {0, 0};

		size_t attackEnd = 0;
		size_t blockEnd = 0;

		for (size_t tick = 0; tick < end; tick++) {
			if (samples[tick].attacking)
				attackEnd = tick + 1;
			if (samples[tick].blocking)
				blockEnd = tick + 1;
		}
		return {static_cast<int32_t>(blockEnd) - static_cast<int32_t>(attackEnd), end};
	}
}

TEST_F(PracticeMatch, ABlockedJabPublishesTheAdvantageOnTheAttackersSide)
{
	// The attacker waits out the round start, walks in and jabs; the defender crouches back. The
	// right fighter faces left, so its forward and back are the screen's left and right.
	auto attack = [](const std::string &forward) {
		return std::vector<ScriptedInput::Row>{{150, "5"}, {70, forward}, {2, forward + "n"}, {100, "5"}};
	};

	for (bool leftAttacks : {true, false}) {
		SCOPED_TRACE(leftAttacks ? "left attacks" : "right attacks");
		if (leftAttacks)
			this->start(attack("6"), {{400, "3"}});
		else
			this->start({{400, "1"}}, attack("4"));

		auto &attacker = leftAttacks ? this->battle->left() : this->battle->right();
		auto &defender = leftAttacks ? this->battle->right() : this->battle->left();
		auto &own = leftAttacks ? this->battle->_leftBlockingState : this->battle->_rightBlockingState;
		auto &other = leftAttacks ? this->battle->_rightBlockingState : this->battle->_leftBlockingState;
		auto hp = defender._hp;
		std::vector<Sample> samples;
		std::vector<std::pair<int32_t, int32_t>> published;

		for (int tick = 0; tick < 320; tick++) {
			ASSERT_TRUE(this->battle->update());
			samples.push_back({attacker._action >= 100, defender._blockStun != 0 || (defender._action >= 39 && defender._action <= 50)});
			if (own.advTimer == 0)
				published.emplace_back(tick, own.advantage);
		}

		auto [advantage, end] = expectedAdvantage(samples);

		// Real play: the jab was blocked, with chip damage.
		ASSERT_GT(end, 0U);
		EXPECT_LT(defender._hp, hp);
		ASSERT_EQ(published.size(), 1U);
		EXPECT_EQ(published[0], std::make_pair(static_cast<int32_t>(end), advantage));
		EXPECT_EQ(own.advTimer, static_cast<int32_t>(319 - end));
		// The defender did not attack: its own side shows nothing.
		EXPECT_EQ(other.advTimer, 240);
		EXPECT_TRUE(other.gaps.empty());
	}
}

TEST_F(PracticeMatch, AWhiffedJabPublishesNothing)
{
	auto &battle = this->start({{150, "5"}, {2, "n"}, {60, "5"}, {2, "n"}, {60, "5"}});
	bool jabbed = false;

	for (int tick = 0; tick < 280; tick++) {
		ASSERT_TRUE(battle.update());
		jabbed |= battle.left()._action >= 100;
	}
	EXPECT_TRUE(jabbed);
	EXPECT_EQ(battle.right()._hp, battle.right()._baseHp);
	for (auto state : {&battle._leftBlockingState, &battle._rightBlockingState}) {
		EXPECT_EQ(state->advTimer, 240);
		EXPECT_TRUE(state->gaps.empty());
	}
}

TEST_F(PracticeMatch, TheHitBoxSwitchReachesEveryObjectAndOutlinesTheStage)
{
	auto &battle = this->start({}, {}, this->fullStage());

	battle.left()._spawnSubObject(battle, 0, true);
	ASSERT_EQ(battle._objects.size(), 1U);
	ASSERT_EQ(battle._platforms.size(), 2U);
	ASSERT_EQ(battle._stageObjects.size(), 1U);

	std::vector<IObject *> objects{&battle.left(), &battle.right(), battle._objects[0].second.get(), battle._stageObjects[0].get()};

	for (auto &platform : battle._platforms)
		objects.push_back(platform.get());

	auto &screen = *game->screen;

	// Battle x 0 lies at pixel 100 and the floor at pixel 900.
	screen.setView(sf::View(sf::FloatRect(-100, -900, static_cast<float>(screen.getSize().x), static_cast<float>(screen.getSize().y))));
	ASSERT_GT(screen.getSize().x, 1110U);
	ASSERT_GT(screen.getSize().y, 930U);

	// White pixels across the stage outline's left, right and floor edges, and the pixel in the
	// middle of the left player's advantage box.
	struct Frame {
		unsigned left = 0;
		unsigned right = 0;
		unsigned floor = 0;
		sf::Color box;
	};
	auto draw = [&](bool shown) {
		for (auto object : objects)
			object->showBoxes = !shown;
		battle._showBoxes = shown;
		screen.clear(sf::Color::Black);
		battle.render();
		for (auto object : objects)
			EXPECT_EQ(object->showBoxes, shown);

		auto image = TestUtils::capture(screen);
		Frame frame;

		for (unsigned i = 0; i <= 10; i++) {
			frame.left += image.getPixel(95 + i, 500) == sf::Color::White;
			frame.right += image.getPixel(1095 + i, 500) == sf::Color::White;
			frame.floor += image.getPixel(600, 895 + i) == sf::Color::White;
		}
		frame.box = image.getPixel(300, 912);
		return frame;
	};

	auto hidden = draw(false);
	auto shown = draw(true);

	EXPECT_GT(shown.left, hidden.left);
	EXPECT_GT(shown.right, hidden.right);
	EXPECT_GT(shown.floor, hidden.floor);
	// No measurement shown: the box area is the same either way.
	EXPECT_EQ(shown.box, hidden.box);

	battle._leftBlockingState.advTimer = 0;
	EXPECT_NE(draw(false).box, hidden.box);
}
