#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/AssertionFailedException.hpp"
#include "LibCore/Objects/RosterFactory.hpp"
#include "LibCore/Resources/Battle/BattleFixture.hpp"
#include "LibCore/Resources/Network/RollbackMachine.hpp"
#include "QuellithStarFixture.hpp"

using namespace Emberlattice;

// Faults scripted play found in her class: a tick that runs differently after a restore, and hits
// of one tick that moved her past her move's blocks.
namespace
{
	class HerFlowerReplay : public TestUtils::MatchFixture {
	protected:
		std::unique_ptr<RollbackMachine> machine;

		void TearDown() override
		{
			this->machine.reset();
			MatchFixture::TearDown();
		}
	};

	class HerShadowJump : public TestUtils::QuellithFixture {};
}

TEST_F(HerFlowerReplay, AFlowerThatDiesWhileSheCrouchesReplaysFromEveryFrame)
{
	const std::string folder = "assets/characters/quellithstar";
	const std::string rivalFolder = "assets/characters/zadoveva";
	bool diedCrouching = false;

	// She stands up for a few ticks, so the flower withers, and crouches again before it is gone: the
	// tick after its death runs once straight on and once from the image saved at its death.
	for (size_t stand = 2; stand <= 16; stand += 2) {
		SCOPED_TRACE(stand);

		const std::vector<ScriptedInput::Row> rows = {{150, "5"}, {60, "2"}, {stand, "5"}, {60, "2"}, {30, "5"}};
		size_t frames = 0;

		for (auto &row : rows)
			frames += row.frames;

		auto her = new TestUtils::QuellithProbe(0, folder, {}, std::make_shared<ScriptedInput>(rows), "zadoveva");
		auto rival = new Zadoveva(1, rivalFolder, {}, std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{{frames, "5"}}));

		game->battleRandom.seed(1);
		this->startMatch(this->fullStage(), TestUtils::Roster::params(folder, her, this->leftIcon), TestUtils::Roster::params(rivalFolder, rival, this->rightIcon));
		this->machine = std::make_unique<RollbackMachine>(her, rival);
		for (size_t frame = 0; frame < frames; frame++) {
			try {
				ASSERT_EQ(this->machine->syncTestUpdate(true, true), RollbackMachine::NORMAL) << frame;
			} catch (_AssertionFailedException &e) {
				FAIL() << "frame " << frame << ": " << e.what();
			}
			bool crouching = her->_action == ACTION_CROUCHING || her->_action == ACTION_CROUCH;

			diedCrouching |= crouching && her->_flower && her->_flower->second && her->_flower->second->isDead();
		}
		this->machine.reset();
		game->battleMgr.reset();
	}
	// The case the replay has to get right came up.
	EXPECT_TRUE(diedCrouching);
}

TEST_F(HerShadowJump, TheHitsOfOneTickMoveHerOnOneBlock)
{
	auto &q = *this->quellith;
	auto &move = q._moves.at(255);
	auto own = this->spawn(0);
	auto otherShadow = this->spawn(1);
	auto projectile = this->spawn(2);

	// Blocks 0 and 1 both go on to the next block on a hit; block 2 is the last.
	move[0][0].oFlag.nextBlockOnHit = true;
	move[1][0].oFlag.nextBlockOnHit = true;
	move.push_back(move[1]);

	const struct {
		const char *name;
		IObject *victim;
	} cases[] = {
		{"her other shadow", otherShadow.get()},
		{"an object that is not hers", projectile.get()},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		// Each case a tick of its own, ended as the battle ends one.
		q.postUpdate();
		q.enter(255);
		q._hasHit = false;
		// The battle caches the frame before it resolves the tick's hits, each found with that frame.
		q._computeFrameDataCache();

		auto frame = q.getCurrentFrameData();

		q.hit(*own, frame);
		ASSERT_EQ(q._actionBlock, 1U);
		q.hit(*c.victim, frame);
		EXPECT_EQ(q._actionBlock, 1U);
		EXPECT_EQ(q._animation, 0U);
	}

	// A later tick caches block 1's frame, whose hit moves her on again.
	q.postUpdate();
	q._hasHit = false;
	q._computeFrameDataCache();
	q.hit(*own, q.getCurrentFrameData());
	EXPECT_EQ(q._actionBlock, 2U);
}
