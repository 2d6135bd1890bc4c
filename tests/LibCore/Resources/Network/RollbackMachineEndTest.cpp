#include <map>
#include <memory>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Inputs/StreamInputs.hpp"
#include "LibCore/Resources/Battle/BattleFixture.hpp"
#include "LibCore/Resources/Network/RollbackMachine.hpp"
#include "LibCore/Resources/Network/RollbackMachineProbe.hpp"

using namespace Emberlattice;

namespace
{
	/// A short match (the right fighter has no hit points) whose right side changes keys every frame, so
	/// that every prediction of it is wrong.
	class RollbackMatchEnd : public TestUtils::MatchFixture {
	protected:
		std::shared_ptr<WithheldInput> right;
		std::unique_ptr<RollbackMachine> machine;

		void start(size_t released)
		{
			std::vector<ScriptedInput::Row> jabs{{60, "6"}};
			std::vector<ScriptedInput::Row> steps;

			for (int i = 0; i < 400; i++)
				jabs.insert(jabs.end(), {{2, "6n"}, {24, "6"}});
			for (int i = 0; i < 6000; i++)
				steps.push_back({1, i % 2 ? "2" : "5"});
			this->machine.reset();
			game->battleRandom.seed(8);
			this->right = std::make_shared<WithheldInput>(std::make_shared<ScriptedInput>(steps), released);

			auto left = new Character(0, "assets/characters/sparring", {}, std::make_shared<ScriptedInput>(jabs));
			auto rightChr = new Character(1, "assets/characters/sparring", {}, this->right);
			auto rightParams = TestUtils::sparringParams(rightChr, this->rightIcon);

			rightParams.hp = 0;
			this->startMatch(this->emptyStage(), TestUtils::sparringParams(left, this->leftIcon), rightParams);
			this->machine = std::make_unique<RollbackMachine>(left, rightChr);
		}

		void TearDown() override
		{
			this->machine.reset();
			MatchFixture::TearDown();
		}

		std::vector<char> image() const
		{
			std::vector<char> bytes(game->battleMgr->getBufferSize());

			game->battleMgr->copyToBuffer(bytes.data());
			return bytes;
		}

		/// The saved frames follow each other and the battle stands right after the newest.
		void expectConsecutive()
		{
			auto &saved = RollbackMachineProbe::savedData(*this->machine);
			unsigned expected = BattleManager::getFrame(saved.front().data);

			for (auto &data : saved)
				EXPECT_EQ(BattleManager::getFrame(data.data), expected++);
			EXPECT_EQ(game->battleMgr->getCurrentFrame(), expected);
		}
	};
}

TEST_F(RollbackMatchEnd, AReSimulationMeetingTheEndStillLeavesTheBattleAtTheNewestFrame)
{
	// Without prediction: where the match ends.
	this->start(SIZE_MAX);

	unsigned end = 0;

	for (unsigned tick = 0; tick < 20000 && !end; tick++)
		if (this->machine->update(true, true) == RollbackMachine::GAME_OVER)
			end = this->machine->getEndFrame();
	ASSERT_GT(end, 10U);

	// The right side's last frames before the end arrive only after it: the end is first met on
	// predictions, then again by the rollback the real keys cause, with frames simulated past it.
	this->start(end - 3);
	for (unsigned tick = 0; tick < end + 5; tick++)
		this->machine->update(true, true);
	ASSERT_EQ(RollbackMachineProbe::savedData(*this->machine).size(), RollbackMachine::MAX_SAVED_FRAMES);
	EXPECT_EQ(game->battleMgr->getCurrentFrame(), end + 5);

	this->right->release(SIZE_MAX);
	EXPECT_EQ(this->machine->update(true, true), RollbackMachine::GAME_OVER);
	this->expectConsecutive();
	for (int tick = 0; tick < 20; tick++)
		this->machine->update(true, true);
	this->expectConsecutive();
}

TEST_F(RollbackMatchEnd, TheEndCountsOnceConfirmedAndTheBattleRewindsToWhatBothSidesAgreeOn)
{
	// Without prediction: the match's length and the image after each frame.
	this->start(SIZE_MAX);

	std::map<unsigned, std::vector<char>> images;
	unsigned end = 0;

	for (unsigned tick = 0; tick < 20000 && !end; tick++) {
		auto status = this->machine->update(true, true);

		images[game->battleMgr->getCurrentFrame()] = this->image();
		if (status == RollbackMachine::GAME_OVER)
			end = this->machine->getEndFrame();
	}
	ASSERT_GT(end, 10U);
	EXPECT_GT(game->battleMgr->getCurrentFrame(), end) << "the end is known once a later frame ran";
	this->machine->rewindToConfirmed();
	EXPECT_EQ(game->battleMgr->getCurrentFrame(), end);
	EXPECT_TRUE(this->image() == images[end]);

	// The right side's frames from end - 3 on come late: the end met on guesses is no end yet, and the
	// frames run on guesses are dropped by the rewind.
	for (bool released : {false, true}) {
		SCOPED_TRACE(released ? "the late frames arrive" : "they never do");
		this->start(end - 3);
		for (unsigned tick = 0; tick < end + 5; tick++)
			EXPECT_NE(this->machine->update(true, true), RollbackMachine::GAME_OVER) << "tick " << tick;
		EXPECT_EQ(this->machine->getEndFrame(), 0U);
		ASSERT_EQ(game->battleMgr->getCurrentFrame(), end + 5);
		if (released) {
			this->right->release(SIZE_MAX);
			EXPECT_EQ(this->machine->update(true, true), RollbackMachine::GAME_OVER);
			EXPECT_EQ(this->machine->getEndFrame(), end);
		}

		unsigned confirmed = released ? end : end - 3;

		this->machine->rewindToConfirmed();
		EXPECT_EQ(game->battleMgr->getCurrentFrame(), confirmed);
		EXPECT_TRUE(this->image() == images[confirmed]) << "the state after frame " << confirmed << " differs";
	}
}
