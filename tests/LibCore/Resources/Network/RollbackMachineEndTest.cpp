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
			end = game->battleMgr->getCurrentFrame();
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
