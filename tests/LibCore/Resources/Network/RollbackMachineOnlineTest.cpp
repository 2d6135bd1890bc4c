#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <SFML/System/Sleep.hpp>
#include "LibCore/Inputs/StreamInputs.hpp"
#include "LibCore/Resources/Battle/BattleFixture.hpp"
#include "LibCore/Resources/Network/NetTestTools.hpp"
#include "LibCore/Resources/Network/RollbackMachine.hpp"
#include "LibCore/Resources/Network/RollbackMachineProbe.hpp"
#include "LibCore/Resources/Network/StateChecksum.hpp"

using namespace Emberlattice;
using Probe = RollbackMachineProbe;

namespace
{
	/// A match of two test fighters driven by a machine with a host connection whose opponent is the
	/// test's peer; the right side is the remote one, its frames held back by the test.
	class OnlineMatch : public TestUtils::MatchFixture {
	protected:
		std::unique_ptr<NetTest::Bench<ServerConnection>> net;
		std::shared_ptr<WithheldInput> remote;
		std::unique_ptr<RollbackMachine> machine;

		void start(unsigned delay)
		{
			this->net = std::make_unique<NetTest::Bench<ServerConnection>>();
			this->net->side->addPeer(NetTest::PEER, NetTest::PEER_PORT, 1);
			this->net->side->nextGame();
			this->net->side->setDelay(delay);
			game->connection = std::shared_ptr<Connection>(this->net->side.get(), [](Connection *) {});
			game->battleRandom.seed(5);
			this->remote = std::make_shared<WithheldInput>(std::make_shared<ScriptedInput>(seededRows(3, 400)), 0);

			auto left = new Character(0, "assets/characters/sparring", {}, std::make_shared<ScriptedInput>(seededRows(4, 400)));
			auto right = new Character(1, "assets/characters/sparring", {}, this->remote);

			this->startMatch(this->emptyStage(), TestUtils::sparringParams(left, this->leftIcon), TestUtils::sparringParams(right, this->rightIcon));
			this->machine = std::make_unique<RollbackMachine>(left, right);
		}

		void TearDown() override
		{
			this->machine.reset();
			game->connection.reset();
			this->net.reset();
			MatchFixture::TearDown();
		}

		unsigned newestFrame()
		{
			return BattleManager::getFrame(Probe::savedData(*this->machine).back().data);
		}
	};
}

TEST_F(OnlineMatch, ALateInputGivesAPositiveSampleAndAnEarlyOneANegativeOneWhenItsFrameRuns)
{
	this->start(2);
	// The frames below the delay: zero samples, from frame 0.
	EXPECT_EQ(this->net->side->timeSyncQueue(), (std::vector<std::pair<unsigned, long long>>{{0, 0}, {1, 0}}));

	for (int i = 0; i < 5; i++)
		this->machine->update(true, true);
	ASSERT_EQ(this->newestFrame(), 4u);
	sf::sleep(sf::milliseconds(2));

	// The peer's frame 2 belongs to our frame 4, the newest: it is late by the time since frame 4 ran.
	Probe::onInputReceived(*this->machine, 2);

	auto queue = this->net->side->timeSyncQueue();

	ASSERT_EQ(queue.size(), 5u);
	EXPECT_EQ(queue[4].first, 4u);
	EXPECT_GE(queue[4].second, 2000);
	EXPECT_EQ(this->machine->getLastTimes().second, queue[4].second);

	// The peer's frame 3 belongs to our frame 5, not run yet: early, sampled when frame 5 runs.
	Probe::onInputReceived(*this->machine, 3);
	EXPECT_EQ(Probe::earlyInputs(*this->machine), 1u);
	sf::sleep(sf::milliseconds(2));
	// Every earlier remote frame has arrived by then.
	this->remote->release(SIZE_MAX);
	this->machine->update(true, true);
	EXPECT_EQ(Probe::earlyInputs(*this->machine), 0u);
	queue = this->net->side->timeSyncQueue();
	ASSERT_EQ(queue.size(), 6u);
	EXPECT_EQ(queue[5].first, 5u);
	EXPECT_LE(queue[5].second, -2000);

	// Older than every saved frame: logged and ignored.
	Probe::onInputReceived(*this->machine, 0);
	EXPECT_EQ(this->net->side->timeSyncQueue().size(), 6u);
}

TEST_F(OnlineMatch, PeerSamplesAreClampedAndTheRunningValuesPaceTheTimer)
{
	this->start(0);

	// A forged sample of an hour counts as one second.
	this->net->deliver(NetTest::timeSyncPacket(0, 0, {3600000000LL}));
	Probe::recordLocalSample(*this->machine, 0);
	EXPECT_EQ(this->machine->getLastTimes(), (std::pair<long long, long long>{1000000, 0}));

	// The pacing takes the pair: d = 1000000, a step of +1000 on this pass and the next ones.
	Probe::timer(*this->machine) = 0;
	this->machine->update(true, true);
	EXPECT_EQ(this->machine->getLastAvgTimes(), (std::pair<long long, long long>{1000000, 0}));
	EXPECT_EQ(Probe::timer(*this->machine), 1000);
	this->machine->update(true, true);
	EXPECT_EQ(Probe::timer(*this->machine), 2000);
}

TEST_F(OnlineMatch, ConfirmedFramesReportTheirChecksumsEverySixtyFramesAndKeepAtMost61Images)
{
	this->start(0);
	this->remote->release(SIZE_MAX);
	__frames.clear();
	for (unsigned i = 0; i < 61; i++)
		__frames.emplace_back(100000 + i, std::vector<char>{1});

	// Frame 0 is confirmed once frame 1 exists.
	this->machine->update(true, true);
	this->machine->update(true, true);
	ASSERT_EQ(__frames.size(), 61u);
	EXPECT_EQ(__frames.front().first, 100001u);
	EXPECT_EQ(__frames.back().first, 0u);
	EXPECT_EQ(this->net->side->checksums().at(0), imageChecksum(__frames.back().second.data(), __frames.back().second.size()));

	for (int i = 0; i < 60; i++)
		this->machine->update(true, true);
	EXPECT_EQ(__frames.back().first, 60u);
	EXPECT_EQ(this->net->side->checksums().size(), 2u);
	this->machine.reset();
	EXPECT_TRUE(__frames.empty());
}

TEST_F(OnlineMatch, DesyncDumpsWriteTheKeptImageAtMostEightTimesAndNeverAnEmptyFile)
{
	this->start(0);

	// The dumps go to "frames" in the working directory.
	TestUtils::WorkingDirectory cwd(this->context.dir.path());

	__frames.clear();
	for (unsigned i = 0; i < 10; i++)
		__frames.emplace_back(60 * i, std::vector<char>{'i', 'm', static_cast<char>('0' + i)});

	Probe::dumpFrame(*this->machine, 61);
	EXPECT_FALSE(std::filesystem::exists("frames/frames-61.frame"));
	for (unsigned i = 0; i < 10; i++)
		Probe::dumpFrame(*this->machine, 60 * i);
	for (unsigned i = 0; i < 10; i++)
		EXPECT_EQ(std::filesystem::exists("frames/frames-" + std::to_string(60 * i) + ".frame"), i < 8) << i;
	EXPECT_EQ(TestUtils::readFile("frames/frames-120.frame"), "im2");
}
