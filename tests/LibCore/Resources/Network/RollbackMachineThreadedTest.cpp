#include <atomic>
#include <memory>
#include <thread>
#include <gtest/gtest.h>
#include "LibCore/ContextFixture.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Network/NetTestTools.hpp"
#include "LibCore/Resources/Network/RollbackMachine.hpp"
#include "LibCore/Resources/Network/RollbackMachineProbe.hpp"

using namespace NetTest;
using namespace Emberlattice;

namespace
{
	// A host whose opponent is the test's peer, in its first game, lent to the context as its connection.
	struct OnlineBench : Bench<ServerConnection> {
		TestUtils::Context context;

		OnlineBench()
		{
			this->side->addPeer(PEER, PEER_PORT, 1);
			this->side->nextGame();
			this->side->setDelay(4);
			game->connection = std::shared_ptr<Connection>(this->side.get(), [](Connection *) {});
		}
		~OnlineBench()
		{
			game->connection.reset();
		}
	};
}

// The scene-loading thread builds the machine (installing the match callbacks and queueing the first
// samples) while the main thread dispatches inputs and sends time-sync entries: ThreadSanitizer checks
// that the two never race on the callbacks or the time-sync queue.
TEST(RollbackMachineThreaded, BuildingBesideTheDispatchAndDestroyingLeavesNothingBehind)
{
	OnlineBench bench;
	Character left;
	Character right;
	std::unique_ptr<RollbackMachine> machine;
	std::atomic<bool> built = false;
	unsigned frame = 0;

	std::thread loader{[&] {
		machine = std::make_unique<RollbackMachine>(&left, &right);
		built = true;
	}};

	// The main loop keeps dispatching while the machine is being built, and a little after.
	for (unsigned pass = 0; pass < 5000 && (!built || pass % 100 != 0); pass++) {
		bench.deliver(gameFrame(bench.side->gameId(), frame, 0, 1));
		frame++;
		bench.side->receive();
	}
	loader.join();
	ASSERT_TRUE(machine);

	// The zero samples of the frames below the delay were queued in order from frame 0.
	auto queue = bench.side->timeSyncQueue();

	ASSERT_GE(queue.size(), 4u);
	for (unsigned i = 0; i < 4; i++)
		EXPECT_EQ(queue[i], (std::pair<unsigned, long long>{i, 0}));
	EXPECT_TRUE(bench.side->onInput);
	EXPECT_TRUE(bench.side->onTimeSync);
	EXPECT_TRUE(bench.side->onDesync);

	// The fighters now read the machine's inputs.
	EXPECT_EQ(left.getInput(), std::static_pointer_cast<IInput>(RollbackMachineProbe::inputLeft(*machine)));
	EXPECT_EQ(right.getInput(), std::static_pointer_cast<IInput>(RollbackMachineProbe::inputRight(*machine)));

	machine.reset();
	EXPECT_FALSE(bench.side->onInput);
	EXPECT_FALSE(bench.side->onTimeSync);
	EXPECT_FALSE(bench.side->onDesync);
	// An input and a desync report after the machine is gone reach nothing (a crash under the sanitizers otherwise).
	bench.deliver(gameFrame(bench.side->gameId(), frame, 0, 1));
	bench.deliver(timeSyncPacket(0, 0, {120}));
}
