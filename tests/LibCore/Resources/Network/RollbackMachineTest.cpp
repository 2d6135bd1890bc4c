#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <SFML/System/Sleep.hpp>
#include "LibCore/Inputs/StreamInputs.hpp"
#include "LibCore/Objects/RosterFactory.hpp"
#include "LibCore/Resources/Assets/SoundLog.hpp"
#include "LibCore/Resources/Battle/BattleFixture.hpp"
#include "LibCore/Resources/Network/NetTestTools.hpp"
#include "LibCore/Resources/Network/RollbackMachine.hpp"
#include "LibCore/Resources/Network/RollbackMachineProbe.hpp"
#include "LibCore/Resources/Network/StateChecksum.hpp"

using namespace Emberlattice;
using Probe = RollbackMachineProbe;
namespace Roster = TestUtils::Roster;

namespace
{
	std::vector<char> battleImage()
	{
		std::vector<char> image(game->battleMgr->getBufferSize());

		game->battleMgr->copyToBuffer(image.data());
		return image;
	}

	unsigned battleFrame()
	{
		auto image = battleImage();

		return BattleManager::getFrame(image.data());
	}

	/// A battle that records the frame number at each step it runs, and the sounds each step started.
	class CountingBattle : public TestUtils::BattleProbe {
	public:
		std::vector<unsigned> steps;
		/// Steps run by frame.
		std::map<unsigned, unsigned> runs;
		/// {frame, sound} of every sound started by the first step of its frame, in order.
		std::vector<std::pair<unsigned, unsigned>> sounds;
		/// The same for the sounds started by a later step of a frame already run.
		std::vector<std::pair<unsigned, unsigned>> echoes;

		using BattleProbe::BattleProbe;

		bool update() override
		{
			unsigned frame = this->_currentFrame;
			bool again = this->runs[frame]++ > 0;
			SoundLog log;

			this->steps.push_back(frame);

			bool result = BattleProbe::update();

			for (unsigned sound : log.take())
				(again ? this->echoes : this->sounds).emplace_back(frame, sound);
			return result;
		}

		/// How many of the sounds were started in frames that ran more than once.
		size_t soundsRunAgain() const
		{
			return std::count_if(this->sounds.begin(), this->sounds.end(), [this](auto &sound) {
				return this->runs.at(sound.first) > 1;
			});
		}

		/// The length of each rollback: a step back to an earlier frame, then the steps up to the frame
		/// after the newest one reached before it.
		std::vector<unsigned> rollbacks() const
		{
			std::vector<unsigned> lengths;
			unsigned newest = 0;

			for (size_t i = 1; i < this->steps.size(); i++) {
				if (this->steps[i] <= this->steps[i - 1])
					lengths.push_back(0);
				if (this->steps[i] <= newest)
					lengths.back()++;
				else if (this->steps[i] != newest + 1)
					ADD_FAILURE() << "frame " << this->steps[i] << " after " << newest;
				newest = std::max(newest, this->steps[i]);
			}
			return lengths;
		}
	};

	/// A match of two test fighters whose devices hold frames back, driven by a machine.
	class RollbackMatch : public TestUtils::MatchFixture {
	protected:
		std::shared_ptr<WithheldInput> leftDevice;
		std::shared_ptr<WithheldInput> rightDevice;
		std::unique_ptr<RollbackMachine> machine;
		CountingBattle *battle = nullptr;

		void TearDown() override
		{
			this->machine.reset();
			MatchFixture::TearDown();
		}

		/// A match of the test fighters, or of the fighters of the folders given.
		void start(std::vector<ScriptedInput::Row> leftRows, std::vector<ScriptedInput::Row> rightRows,
			const std::string &leftFolder = Roster::sparringFolder, const std::string &rightFolder = Roster::sparringFolder)
		{
			this->machine.reset();
			game->battleRandom.seed(77);
			this->leftDevice = std::make_shared<WithheldInput>(std::make_shared<ScriptedInput>(std::move(leftRows)));
			this->rightDevice = std::make_shared<WithheldInput>(std::make_shared<ScriptedInput>(std::move(rightRows)));

			auto left = Roster::makeFighter(0, leftFolder, rightFolder, this->leftDevice).release();
			auto right = Roster::makeFighter(1, rightFolder, leftFolder, this->rightDevice).release();

			auto battle = std::make_unique<CountingBattle>(this->fullStage(), Roster::params(leftFolder, left, this->leftIcon),
				Roster::params(rightFolder, right, this->rightIcon));

			this->battle = battle.get();
			game->battleMgr = std::move(battle);
			this->machine = std::make_unique<RollbackMachine>(left, right);
		}

		/// Ticks until the battle has simulated frames frames, at most 20 ticks a frame.
		void runTo(unsigned frames, const std::function<void ()> &beforeTick = {})
		{
			for (unsigned i = 0; i < frames * 20 && battleFrame() < frames; i++) {
				if (beforeTick)
					beforeTick();
				this->machine->update(true, true);
			}
			ASSERT_EQ(battleFrame(), frames);
		}

		/// Ticks to frames frames, calling hold with the tick's number (from 1) before each tick to hold
		/// the devices' frames back; then everything arrives and one more tick corrects what is still
		/// predicted and simulates the last frame.
		void runWithheld(unsigned frames, const std::function<void (unsigned)> &hold)
		{
			unsigned tick = 0;

			this->runTo(frames - 1, [&] { hold(++tick); });
			this->rightDevice->release(SIZE_MAX);
			this->leftDevice->release(SIZE_MAX);
			this->machine->update(true, true);
			EXPECT_EQ(battleFrame(), frames);
		}

		/// runWithheld with the right side's frames up to 7 frames late, in bursts, and the left side's
		/// up to 3.
		void runLate(unsigned frames, const std::function<void ()> &afterTick = {})
		{
			this->runWithheld(frames, [&](unsigned tick) {
				this->rightDevice->release(std::max<size_t>(this->rightDevice->played(), tick - (tick / 9) % 8));
				this->leftDevice->release(std::max<size_t>(this->leftDevice->played(), tick - (tick / 5) % 4));
				if (afterTick)
					afterTick();
			});
		}
	};
}

TEST_F(RollbackMatch, PredictedAndRolledBackFramesEndInTheImagesOfAMatchWithoutPrediction)
{
	auto leftRows = seededRows(11, 700);
	auto rightRows = seededRows(12, 700);

	this->start(leftRows, rightRows);
	this->runTo(600);

	auto reference = battleImage();

	this->start(leftRows, rightRows);
	size_t maxSaved = 0;

	this->runLate(600, [&] { maxSaved = std::max(maxSaved, Probe::savedData(*this->machine).size()); });
	EXPECT_EQ(battleImage(), reference);
	EXPECT_LE(maxSaved, RollbackMachine::MAX_SAVED_FRAMES);

	auto rollbacks = this->battle->rollbacks();

	// Real corrections happened, some as long as the buffer allows.
	EXPECT_GT(rollbacks.size(), 20u);
	EXPECT_GE(*std::max_element(rollbacks.begin(), rollbacks.end()), 6u);
	std::cout << rollbacks.size() << " rollbacks, the longest " << *std::max_element(rollbacks.begin(), rollbacks.end()) << " frames" << std::endl;
}

TEST_F(RollbackMatch, FramesSimulatedAgainStartNoSound)
{
	// Both demo fighters, for hits, blocks and landings: about one sound a hundred frames.
	constexpr unsigned FRAMES = 1800;
	auto roster = Roster::demoRoster();

	ASSERT_GE(roster.size(), 2u);

	auto leftRows = Roster::playRows(11, FRAMES + 100, true);
	auto rightRows = Roster::playRows(12, FRAMES + 100, false);
	auto start = [&] { this->start(leftRows, rightRows, roster[0], roster[1]); };

	start();
	this->runTo(FRAMES);

	auto plain = this->battle->sounds;

	ASSERT_GT(plain.size(), 10u);
	ASSERT_TRUE(this->battle->echoes.empty());

	// The sync test runs every frame twice: the same sounds, once each.
	start();
	for (unsigned i = 0; i < FRAMES; i++)
		ASSERT_EQ(this->machine->syncTestUpdate(true, true), RollbackMachine::NORMAL) << i;
	EXPECT_EQ(this->battle->steps.size(), 2 * FRAMES);
	EXPECT_EQ(this->battle->sounds, plain);
	EXPECT_EQ(this->battle->echoes, decltype(plain){});

	// Late inputs: the rollbacks run again frames that started sounds, and start none. (The sounds
	// themselves may differ: frames first run on a wrong prediction started what it gave.)
	start();
	this->runLate(FRAMES);
	EXPECT_GT(this->battle->soundsRunAgain(), 5u);
	EXPECT_EQ(this->battle->echoes, decltype(plain){});
}

TEST_F(RollbackMatch, RollbacksOfTheSameInputsStartAsManySoundsAsAPlainRun)
{
	constexpr unsigned FRAMES = 1800;
	auto roster = Roster::demoRoster();

	ASSERT_GE(roster.size(), 2u);

	// The right side guards throughout: its frames, 6 late, are always predicted right.
	auto leftRows = Roster::playRows(21, FRAMES + 100, true);
	std::vector<ScriptedInput::Row> rightRows{{FRAMES + 100, "4"}};

	this->start(leftRows, rightRows, roster[0], roster[1]);
	this->runTo(FRAMES);

	auto plain = this->battle->sounds;
	auto reference = battleImage();

	ASSERT_GT(plain.size(), 10u);

	// Every tick rolls the saved frames back and runs them again on the same inputs.
	this->start(leftRows, rightRows, roster[0], roster[1]);

	this->runWithheld(FRAMES, [&](unsigned) {
		unsigned frame = battleFrame();

		// Run while the right side has nothing new, as the machine's own rollbacks do: a predicted
		// frame run again stays predicted.
		if (!Probe::savedData(*this->machine).empty()) {
			ASSERT_FALSE(this->rightDevice->hasInputs());
			ASSERT_TRUE(Probe::rollback(*this->machine));
		}
		this->rightDevice->release(std::max<size_t>(this->rightDevice->played(), frame > 6 ? frame - 6 : 0));
	});
	EXPECT_EQ(battleImage(), reference);
	EXPECT_GT(this->battle->soundsRunAgain(), 10u);
	EXPECT_EQ(this->battle->sounds, plain);
	EXPECT_EQ(this->battle->echoes, decltype(plain){});
}

TEST_F(RollbackMatch, TheTimerDecidesHowManyFramesOneTickSimulates)
{
	const struct {
		int64_t timer;
		RollbackMachine::UpdateStatus status;
		unsigned frames;
	} rows[] = {
		// Left at 16665: nothing simulated.
		{-1, RollbackMachine::SKIPPED, 0},
		{0, RollbackMachine::NORMAL, 1},
		// More than two frames owed: three in one call, the status of the last.
		{2 * 16666, RollbackMachine::NORMAL, 3},
	};

	for (auto &row : rows) {
		this->start({{50, "6"}}, {{50, "4"}});
		Probe::timer(*this->machine) = row.timer;
		EXPECT_EQ(this->machine->update(true, true), row.status) << row.timer;
		EXPECT_EQ(battleFrame(), row.frames) << row.timer;
	}
}

TEST_F(RollbackMatch, AMispredictionIsRolledBackOnceAndAnEqualPredictionNever)
{
	// Frames 0 to 19 walk back, then the right side keeps walking (kept) or stands (changed).
	for (bool changes : {false, true}) {
		SCOPED_TRACE(changes);
		this->start({{100, "6"}}, {{20, "6"}, {80, changes ? "5" : "6"}});
		this->runTo(20);
		this->rightDevice->release(20);
		// Frames 20 to 25 run on the prediction: the right side repeats its last keys.
		this->runTo(26);
		EXPECT_EQ(this->machine->getBufferSize(), 6u);
		this->rightDevice->release(SIZE_MAX);
		this->runTo(27);
		EXPECT_EQ(this->machine->getBufferSize(), 0u);
		EXPECT_EQ(this->battle->rollbacks(), changes ? std::vector<unsigned>{6} : std::vector<unsigned>{});
	}
}

TEST_F(RollbackMatch, TheSyncTestFindsNoDifferenceInAMatch)
{
	this->start(seededRows(11, 700), seededRows(12, 700));
	for (unsigned i = 0; i < 600; i++)
		ASSERT_EQ(this->machine->syncTestUpdate(true, true), RollbackMachine::NORMAL) << i;
	EXPECT_EQ(battleFrame(), 600u);
}

TEST_F(RollbackMatch, TheSyncTestHoldsOnABattleGeneratorNeverSeeded)
{
	// A context without the program's start-up self-test, whose first draws (the idle fidgets from
	// frame 600) the second run of their frame must repeat.
	auto idle = [] { return std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{}); };
	auto left = new Character(0, Roster::sparringFolder, {}, idle());
	auto right = new Character(1, Roster::sparringFolder, {}, idle());

	this->startMatch(this->emptyStage(), TestUtils::sparringParams(left, this->leftIcon), TestUtils::sparringParams(right, this->rightIcon));
	this->machine = std::make_unique<RollbackMachine>(left, right);
	for (unsigned i = 0; i < 700; i++)
		ASSERT_EQ(this->machine->syncTestUpdate(true, true), RollbackMachine::NORMAL) << i;
	EXPECT_GT(game->battleRandom.serialize().count, 0u);
}

namespace
{
	/// A fighter whose image has one byte more than it writes, or one byte more at every tick (a size
	/// taken from a counter outside the image).
	class SloppyFighter : public Character {
	public:
		enum Fault { UNWRITTEN_BYTE, GROWING_SIZE };

		Fault fault;
		unsigned ticks = 0;

		SloppyFighter(unsigned index, std::shared_ptr<IInput> input, Fault fault) :
			Character(index, "assets/characters/sparring", {}, std::move(input)),
			fault(fault)
		{
		}

		void update() override
		{
			this->ticks++;
			Character::update();
		}

		unsigned getBufferSize() const override
		{
			return Character::getBufferSize() + (this->fault == UNWRITTEN_BYTE ? 1 : this->ticks);
		}

		void copyToBuffer(void *data) const override
		{
			Character::copyToBuffer(data);
			if (this->fault == GROWING_SIZE)
				std::fill_n(static_cast<char *>(data) + Character::getBufferSize(), this->ticks, 0);
		}

		// The dumps skip the extra bytes, as a fighter class with a block of its own does.
		size_t printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset) const override
		{
			auto length = Character::printDifference(msgStart, data1, data2, startOffset);

			return length ? length + this->getBufferSize() - Character::getBufferSize() : 0;
		}
	};
}

TEST_F(RollbackMatch, TheSyncTestReportsAByteNeverWrittenAndAnImageWhoseSizeChanges)
{
	const struct {
		SloppyFighter::Fault fault;
		// Images of different sizes whose sums agree fail on their sizes.
		std::vector<std::string> assertions;
	} rows[] = {
		{SloppyFighter::UNWRITTEN_BYTE, {"Debug Assertion checksum1 == checksum2"}},
		{SloppyFighter::GROWING_SIZE, {"Debug Assertion checksum1 == checksum2", "Debug Assertion size1 == size2"}},
	};

	for (auto &row : rows) {
		SCOPED_TRACE(row.fault);
		game->battleRandom.seed(77);

		// On the right, the last part of an image without objects: nothing is read after it.
		auto left = new Character(0, "assets/characters/sparring", {}, std::make_shared<ScriptedInput>(seededRows(1, 100)));
		auto right = new SloppyFighter(1, std::make_shared<ScriptedInput>(seededRows(2, 100)), row.fault);

		this->machine.reset();
		this->startMatch(this->emptyStage(), TestUtils::sparringParams(left, this->leftIcon), TestUtils::sparringParams(right, this->rightIcon));
		this->machine = std::make_unique<RollbackMachine>(left, right);

		// Caught on the first frame, and on every later one.
		for (int frame = 0; frame < 3; frame++) {
			try {
				this->machine->syncTestUpdate(true, true);
				ADD_FAILURE() << "frame " << frame << " passed";
			} catch (_AssertionFailedException &e) {
				std::string text = e.what();

				EXPECT_TRUE(std::any_of(row.assertions.begin(), row.assertions.end(), [&](auto &start) { return text.find(start) == 0; })) << text;
			}
		}
	}
}
