/*
 * Ticks a fighter by hand and checks its power-up, its win poses at match end and the twelve bytes
 * it adds to the saved state. A probe opens up the protected state. The fixture builds the fighter
 * from a copied folder with rewritten win poses, next to an opponent and a match driver; a
 * power-up test then scripts the input, pins an action, ticks and reads the fields. Tests that
 * read the finished log first tear down by hand, so that the fighters go before the battle
 * manager.
 */
#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Objects/CharacterFolder.hpp"
#include "LibCore/Objects/Characters/Zadoveva.hpp"
#include "LibCore/Objects/MatchDriver.hpp"
#include "LibCore/Resources/Assets/SoundLog.hpp"

using namespace Emberlattice;

namespace
{
	const std::string sparring = "assets/characters/sparring";

	class ZadovevaProbe : public Zadoveva {
	public:
		using Zadoveva::Zadoveva;
		using Zadoveva::_time;
		using Zadoveva::_oldAction;
		using Zadoveva::_buffTimer;
		using Character::_input;
		using Character::_inputBuffer;
		using Character::_specialInputs;
		using Character::_mana;
		using Character::_ultimateUsed;
		using Character::_matterInstallTimer;
		using Character::_spiritInstallTimer;
		using Character::_voidInstallTimer;
		using Character::_neutralEffectTimer;
		using Character::_moves;
		using Character::_fdCache;
		using Character::_position;
		using Character::_speed;
		using Character::_action;
		using Character::_actionBlock;
		using Character::_animation;
		using Character::_animationCtr;
		using Character::_lastInputs;
		using Zadoveva::_onMoveEnd;

		// Drops the cached frame data first, since place() edits frames directly, and rebuilds it
		// after the update so that assertions read the state the tick ended in.
		void tick()
		{
			this->fdCacheValid = false;
			this->update();
			this->_computeFrameDataCache();
		}

		/// Frame 0 of action's block 0, held there for 50 ticks, with no element of its own.
		void place(unsigned action)
		{
			// This is the fighter's own move data, not a copy, so the new duration and flags stay
			// for later ticks.
			auto &frame = this->_moves.at(action).at(0).at(0);

			frame.duration = 50;
			frame.oFlag.flags = 0;
			this->_action = action;
			this->_actionBlock = 0;
			this->_animation = 0;
			this->_animationCtr = 0;
		}

		// Narrows the choice onMatchEnd() has: keeping 401 erases 400, 402 and 403, while 0 erases
		// all four.
		void keepOnlyWinPose(unsigned kept)
		{
			for (unsigned action = 400; action <= 403; action++)
				if (action != kept)
					this->_moves.erase(action);
		}
	};

	/// The sparring fighter's folder copied into dir, with its win poses replaced by poses.
	/// Each pose is the number of frames of each of its blocks.
	std::string zadovevaFolder(const TestUtils::TempDir &dir, const std::map<unsigned, std::vector<size_t>> &poses, const std::string &name = "zadoveva")
	{
		// The name has to be new within dir, because the recursive copy below has no overwrite
		// option and throws when it meets an existing file.
		auto path = dir.file(name);

		std::filesystem::copy(sparring, path, std::filesystem::copy_options::recursive);

		nlohmann::json moves = nlohmann::json::array();
		nlohmann::json frame;

		for (auto &move : nlohmann::json::parse(TestUtils::readFile(path + "/framedata.json"))) {
			auto action = move["action"].get<unsigned>();

			// The first frame of the stock pose 400 is the template for the new poses, which are
			// written after this loop.
			if (action == 400)
				frame = move["framedata"][0][0];
			if (action < 400 || action > 403)
				moves.push_back(move);
		}
		for (auto &[action, blocks] : poses) {
			nlohmann::json framedata = nlohmann::json::array();

			for (auto frames : blocks) {
				nlohmann::json block = nlohmann::json::array();

				for (size_t i = 0; i < frames; i++)
					block.push_back(frame);
				framedata.push_back(block);
			}
			moves.push_back({{"action", action}, {"framedata", framedata}});
		}
		TestUtils::writeFile(path + "/framedata.json", moves.dump());
		return path;
	}

	// The fewest blocks the constructor accepts: 401 needs blocks 1 and 2, the other three need
	// block 1.
	const std::map<unsigned, std::vector<size_t>> goodPoses = {{400, {1, 2}}, {401, {1, 2, 2}}, {402, {1, 1}}, {403, {2, 1}}};

	class ZadovevaTest : public TestUtils::BattleFixture {
	protected:
		std::unique_ptr<ZadovevaProbe> zadoveva;
		std::unique_ptr<TestUtils::CharacterProbe> opponent;
		std::unique_ptr<TestUtils::MatchDriver> driver;

		void SetUp() override
		{
			BattleFixture::SetUp();
			game->battleRandom.seed(77);
			this->zadoveva = std::make_unique<ZadovevaProbe>(0, zadovevaFolder(this->context.dir, goodPoses), Palettes{}, std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{}));
			this->opponent = std::make_unique<TestUtils::CharacterProbe>(1, sparring, Palettes{}, std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{}));
			this->driver = std::make_unique<TestUtils::MatchDriver>(
				*this->battle, *this->zadoveva, *this->opponent,
				TestUtils::MatchDriver::initData(sparring + "/chr.json", true),
				TestUtils::MatchDriver::initData(sparring + "/chr.json", false)
			);
			this->driver->startRound();
			this->zadoveva->_computeFrameDataCache();
			this->opponent->_computeFrameDataCache();
		}

		void TearDown() override
		{
			// The driver was built on both fighters, so it goes first. A second run, after a call
			// by hand, finds empty pointers and does nothing.
			this->driver.reset();
			this->zadoveva.reset();
			this->opponent.reset();
		}

		using Palettes = std::pair<std::vector<Color>, std::vector<Color>>;

		// The new script starts at its first row; a row is a number of ticks and the keys held
		// during them.
		void hold(std::vector<ScriptedInput::Row> rows)
		{
			this->zadoveva->_input = std::make_shared<ScriptedInput>(std::move(rows));
		}

		static bool hasElements(const ZadovevaProbe &z)
		{
			// The mask covers three bits, 0x08, 0x10 and 0x20; one or two of them set is not
			// enough.
			return (z._fdCache.oFlag.flags & 0x38) == 0x38;
		}
	};
}

TEST_F(ZadovevaTest, IsClassThreeAndLogsItsCreation)
{
	EXPECT_EQ(this->zadoveva->getClassId(), 3U);
	EXPECT_EQ(this->zadoveva->_time, 0U);
	EXPECT_EQ(this->zadoveva->_oldAction, 0U);
	EXPECT_EQ(this->zadoveva->_buffTimer, 0U);
	this->TearDown();
	Emberlattice::game->battleMgr.reset();
	EXPECT_EQ(TestUtils::countLines(this->context.finish(), "[DBUG]: Zadoveva class created"), 1);
}

TEST_F(ZadovevaTest, ThePowerUpAndWhatRefusesIt)
{
	struct Case {
		const char *name;
		unsigned action;
		// The install timer to set for the case, or null. Pointers to Character's members convert
		// to this derived type.
		uint32_t ZadovevaProbe::*install;
		uint32_t buffTimer;
		bool taken;
	};
	// A timer of 1 still lets the press through while 5 refuses it, so a new power-up can follow
	// the old one without a gap.
	const Case cases[] = {
		{"attack", 100, nullptr, 0, true},
		{"another attack", 300, nullptr, 0, true},
		{"the last tick of a power-up", 100, nullptr, 1, true},
		{"overdrive", 107, nullptr, 0, false},
		{"no attack", 0, nullptr, 0, false},
		{"knocked down", 41, nullptr, 0, false},
		{"matter install", 100, &ZadovevaProbe::_matterInstallTimer, 0, false},
		{"spirit install", 100, &ZadovevaProbe::_spiritInstallTimer, 0, false},
		{"void install", 100, &ZadovevaProbe::_voidInstallTimer, 0, false},
		{"power-up running", 100, nullptr, 5, false},
	};
	auto &z = *this->zadoveva;

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		SoundLog sounds;

		this->hold({{1, "2a"}, {10, "2"}});
		// Clears what a refused press of the previous case left behind.
		z._inputBuffer = {};
		z.place(c.action);
		z._matterInstallTimer = z._spiritInstallTimer = z._voidInstallTimer = 0;
		if (c.install)
			z.*c.install = 5;
		z._buffTimer = c.buffTimer;
		z._mana = 50;
		z._ultimateUsed = true;
		// Else idle would answer the press with an attack of its own.
		z.setAttacksDisabled(c.action < 100);
		z._specialInputs._an = z._specialInputs._am = z._specialInputs._as = z._specialInputs._av = 0;
		z.tick();

		auto played = sounds.take();

		EXPECT_EQ(z._action >= 100, c.action >= 100);
		// A taken press sets 30 with nothing deducted in that tick; a refused one lets a running
		// timer count on, 5 to 4, and leaves 0 at 0.
		EXPECT_EQ(z._buffTimer, c.taken ? 30U : (c.buffTimer ? c.buffTimer - 1 : 0U));
		// The cost is 200 and may push mana below zero: 50 - 200 = -150.
		EXPECT_EQ(z._mana, c.taken ? -150.0f : 50.0f);
		EXPECT_EQ(z._specialInputs._am, c.taken ? -30 : 0);
		EXPECT_EQ(z._specialInputs._as, c.taken ? -30 : 0);
		EXPECT_EQ(z._specialInputs._av, c.taken ? -30 : 0);
		EXPECT_EQ(z._specialInputs._an, 0);
		// A refused press stays in the buffer.
		EXPECT_EQ(z._inputBuffer.a == 0, c.taken);
		EXPECT_EQ(std::count(played.begin(), played.end(), BASICSOUND_INSTALL_START), c.taken ? 1 : 0);
	}
}

TEST_F(ZadovevaTest, ThePowerUpLastsThirtyTicksAndCanBeTakenAgainAsItEnds)
{
	for (bool again : {false, true}) {
		SCOPED_TRACE(again ? "pressed again" : "left to run out");
		auto &z = *this->zadoveva;

		// One tick of the press and 29 of holding 2 fill the first 30 ticks, so the second press
		// falls on tick 31, where the timer would otherwise reach 0.
		this->hold({{1, "2a"}, {29, "2"}, {1, again ? "2a" : "2"}, {5, "2"}});
		z.place(100);
		z._buffTimer = 0;
		z._mana = 1000;
		z._ultimateUsed = true;
		for (int tick = 0; tick < 30; tick++) {
			// The neutral effect takes the elements of Character's rule, not the power-up's.
			if (tick == 10)
				z._neutralEffectTimer = 5;
			z.tick();
			EXPECT_TRUE(hasElements(z)) << tick;
			EXPECT_EQ(z._buffTimer, 30U - tick);
		}
		z.tick();
		EXPECT_EQ(hasElements(z), again);
		EXPECT_EQ(z._buffTimer, again ? 30U : 0U);
		EXPECT_EQ(z._mana, again ? 600.0f : 800.0f);
		z.tick();
		EXPECT_EQ(z._buffTimer, again ? 29U : 0U);
	}
}

TEST_F(ZadovevaTest, TheWinPoseWaitsForTheOpponentThenRunsTheEndClock)
{
	struct Case {
		float distance;
		bool switched;
	};
	// The switch to block 1 needs a distance strictly below 30 on either side: 29.9 switches, 30
	// does not.
	const Case cases[] = {{29.9f, true}, {-29.9f, true}, {30, false}, {-30, false}, {200, false}};
	auto &z = *this->zadoveva;

	z.keepOnlyWinPose(401);
	for (auto &c : cases) {
		SCOPED_TRACE(c.distance);
		SoundLog sounds;

		z._action = 0;
		z._time = 0;
		z.onMatchEnd();
		EXPECT_EQ(z._oldAction, 401U);
		EXPECT_EQ(z._action, 401);
		EXPECT_EQ(sounds.take(), std::vector<unsigned>{BASICSOUND_DASH});
		z._position = {500, 0};
		z._speed = {4, 0};
		this->opponent->_position = {500 + c.distance, 0};
		EXPECT_TRUE(z.matchEndUpdate());
		// The first case that does not switch follows one that left block 1, so it also shows
		// onMatchEnd() going back to block 0.
		EXPECT_EQ(z._actionBlock, c.switched ? 1 : 0);
		EXPECT_EQ(z._speed.x, c.switched ? 0 : 4);
		// The clock gains one in the very update that switches.
		EXPECT_EQ(z._time, c.switched ? 1U : 0U);
	}

	// In the air the approach stops moving sideways.
	z._action = 0;
	z.onMatchEnd();
	z._position = {500, 100};
	z._speed = {4, 2};
	this->opponent->_position = {900, 0};
	z.matchEndUpdate();
	EXPECT_EQ(z._speed, (Vector2f{0, 2}));

	// Block 1 plays once, then block 2 loops; the clock runs two a tick there.
	z._actionBlock = 1;
	z._onMoveEnd(z._moves.at(401)[1].back());
	EXPECT_EQ(z._actionBlock, 2);
	EXPECT_EQ(z._animation, 0);
	z._onMoveEnd(z._moves.at(401)[2].back());
	EXPECT_EQ(z._actionBlock, 2);

	// Close to 30, where the clock ends the match end.
	z._time = 20;

	std::vector<std::pair<bool, uint32_t>> clock;

	for (int i = 0; i < 5; i++) {
		// Kept in a variable because function arguments have no fixed order of evaluation: passed
		// together, _time could be read before the update.
		bool running = z.matchEndUpdate();

		clock.emplace_back(running, z._time);
	}
	EXPECT_EQ(clock, (std::vector<std::pair<bool, uint32_t>>{{true, 22}, {true, 24}, {true, 26}, {true, 28}, {false, 30}}));
}

TEST_F(ZadovevaTest, OtherWinPosesLoopTheirBlockAndAReplacedPoseStartsAgain)
{
	auto &z = *this->zadoveva;

	// These poses have nothing after block 1, so its end restarts it where 401 would move on to
	// block 2.
	for (unsigned pose : {400U, 402U, 403U}) {
		SCOPED_TRACE(pose);
		z._action = static_cast<uint16_t>(pose);
		z._actionBlock = 1;
		z._onMoveEnd(z._moves.at(pose)[1].back());
		EXPECT_EQ(z._actionBlock, 1);
	}

	z.keepOnlyWinPose(402);
	z._action = 0;
	{
		SoundLog sounds;

		z.onMatchEnd();
		// Only the first two poses come with the dash sound.
		EXPECT_TRUE(sounds.take().empty());
	}
	EXPECT_EQ(z._oldAction, 402U);
	// Another action has replaced the pose; _oldAction still holds 402, and the update goes back
	// to it.
	z._action = 29;
	this->opponent->_position = {900, 0};
	z._position = {100, 0};
	EXPECT_TRUE(z.matchEndUpdate());
	EXPECT_EQ(z._action, 402);
	EXPECT_EQ(z._actionBlock, 0);
}

TEST_F(ZadovevaTest, WithoutWinPosesTheMatchEndGoesOn)
{
	auto &z = *this->zadoveva;
	SoundLog sounds;

	z.keepOnlyWinPose(0);
	z._action = 0;
	z.onMatchEnd();
	EXPECT_EQ(z._action, 0);
	EXPECT_EQ(z._oldAction, 0U);
	EXPECT_EQ(sounds.take(), std::vector<unsigned>{BASICSOUND_DASH});
	EXPECT_FALSE(z.matchEndUpdate());
	EXPECT_EQ(z._time, 0U);
}

TEST_F(ZadovevaTest, TheBlockFollowsTheCharacterImage)
{
	auto &z = *this->zadoveva;

	// Four different bytes make the byte order visible.
	z._time = 0x01020304;
	z._oldAction = 401;
	z._buffTimer = 17;

	unsigned size = z.getBufferSize();
	unsigned base = z.Character::getBufferSize();

	// Three 32-bit fields follow Character's part. A failure stops the test here, since the
	// offsets below count from base.
	ASSERT_EQ(size, base + 12);

	std::vector<char> image(size);

	z.copyToBuffer(image.data());
	// Little-endian, in the order _time, _oldAction, _buffTimer. 401 is 0x191, and its low byte
	// 0x91 needs the cast because braces refuse a narrowing to signed char.
	EXPECT_EQ(std::vector<char>(image.begin() + base, image.end()), (std::vector<char>{4, 3, 2, 1, static_cast<char>(401 & 0xFF), 1, 0, 0, 17, 0, 0, 0}));

	// Into a fighter whose history is longer: the block is found after the restored lists.
	auto other = std::make_unique<ZadovevaProbe>(1, zadovevaFolder(this->context.dir, goodPoses, "other"), Palettes{}, std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{}));

	// Restoring shrinks the list to the image's length, which is why the size matches again below.
	other->_lastInputs.resize(other->_lastInputs.size() + 5);
	other->restoreFromBuffer(image.data());
	EXPECT_EQ(other->_time, 0x01020304U);
	EXPECT_EQ(other->_oldAction, 401U);
	EXPECT_EQ(other->_buffTimer, 17U);
	EXPECT_EQ(other->getBufferSize(), size);

	std::vector<char> again(size);

	other->copyToBuffer(again.data());
	EXPECT_EQ(again, image);

	// The dumps: content in its own order, differences of the power-up timer only.
	auto onlyTime = image;
	auto buff = image;

	onlyTime[base] = 9;
	buff[base + 8] = 3;
	TestUtils::markLog();
	EXPECT_EQ(z.printContent("c: ", image.data(), 0, size), size);
	// One byte short: returns 0 after the header line and logs the error counted at the end.
	EXPECT_EQ(z.printContent("s: ", image.data(), 0, size - 1), 0U);
	EXPECT_EQ(z.printDifference("t: ", image.data(), onlyTime.data(), 0), size);
	EXPECT_EQ(z.printDifference("b: ", image.data(), buff.data(), 0), size);

	other.reset();
	this->TearDown();
	game->battleMgr.reset();

	auto all = this->context.finish();
	std::vector<std::string> lines;

	for (auto &line : TestUtils::messagesSinceMark(all))
		if (line.find("Zadoveva") != std::string::npos)
			lines.push_back(line);
	// Four calls give four headers. The first is followed by its three fields, the short image and
	// the change in _time by nothing, the change in _buffTimer by one line.
	EXPECT_EQ(lines, (std::vector<std::string>{
		"[INFO]: Zadoveva @" + std::to_string(base),
		"[INFO]: c: Zadoveva::_buffTimer: 17",
		"[INFO]: c: Zadoveva::_time: 16909060",
		"[INFO]: c: Zadoveva::_oldAction: 401",
		"[INFO]: Zadoveva @" + std::to_string(base),
		"[INFO]: Zadoveva @" + std::to_string(base),
		"[INFO]: Zadoveva @" + std::to_string(base),
		"[FATAL]: b: Zadoveva::_buffTimer: 17 vs 3",
	}));
	EXPECT_EQ(TestUtils::countLines(all, "Object is 1 bytes bigger than input"), 1);
}

TEST_F(ZadovevaTest, WinPosesWithoutTheirBlocksAreRefusedAtConstruction)
{
	struct Case {
		const char *name;
		std::map<unsigned, std::vector<size_t>> poses;
		std::string problem;
	};
	// The number of blocks decides, not of frames: 402 with one block of three frames is refused.
	// A pose that is absent altogether is accepted.
	const Case cases[] = {
		{"400 without block 1", {{400, {1}}, {401, {1, 1, 1}}}, "action 400 (Win match1) has no block 1"},
		{"403 without block 1", {{403, {2}}}, "action 403 (Win match4) has no block 1"},
		{"401 without block 2", {{400, {1, 1}}, {401, {1, 1}}}, "action 401 (Win match2) has no block 2"},
		{"402 without block 1", {{402, {3}}, {403, {1, 1}}}, "action 402 (Win match3) has no block 1"},
		{"no win pose", {}, ""},
		{"poses with their blocks", goodPoses, ""},
	};
	int folder = 0;

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		auto path = zadovevaFolder(this->context.dir, c.poses, "case" + std::to_string(folder++));
		std::string what;

		try {
			// Construction gets by without an input here. An exception of another type would
			// escape the catch and fail the test.
			ZadovevaProbe z(0, path, Palettes{}, nullptr);
		} catch (std::invalid_argument &e) {
			what = e.what();
		}
		if (c.problem.empty())
			EXPECT_EQ(what, "");
		else
			EXPECT_EQ(what, path + "/framedata.json: " + c.problem + " (the win pose moves to it)");
	}
}
