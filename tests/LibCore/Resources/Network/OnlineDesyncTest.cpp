/*
 * Plays a host and a client against each other in one process, alters the client's simulation at
 * one frame, and checks the chain from detection to diagnosis. Both sides tick until each has
 * recorded a desync. Their dump files are then compared with the frame images they kept, and the
 * logged difference is searched for the altered field. The log is read last, once both sides are
 * destroyed and the context is finished.
 */
#include <filesystem>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Resources/Network/OnlineFixture.hpp"

using namespace NetTest;
using namespace Emberlattice;

namespace
{
	/// The test reads the log, so it ends the context itself.
	class OnlineDesync : public OnlineFixture {
	protected:
		void TearDown() override
		{
			// The test body ends the context through finish(), so game is still set here when the
			// body stopped earlier, as a failed ASSERT makes it.
			if (game)
				OnlineFixture::TearDown();
		}
	};

	constexpr unsigned NUDGED_FRAME = 200;
	// Every 60th confirmed frame is checked: the first one after the nudge.
	constexpr unsigned CHECKED_FRAME = 240;

	std::vector<char> keptImage(const MatchState &state, unsigned frame)
	{
		for (auto &[number, image] : state.frames)
			if (number == frame)
				return image;
		return {};
	}
}

TEST_F(OnlineDesync, ANudgedFighterIsCaughtAtTheNextCheckedFrameOnBothSidesAndTheDumpsNameTheField)
{
	auto hostConfig = this->config(true, 31, 1);
	auto clientConfig = this->config(false, 32);

	// Dumps go to a path relative to the folder tick() enters, so sides sharing one would
	// overwrite each other's file.
	hostConfig.dumpFolder = this->context.dir.path() / "host";
	clientConfig.dumpFolder = this->context.dir.path() / "client";
	std::filesystem::create_directories(hostConfig.dumpFolder);
	std::filesystem::create_directories(clientConfig.dumpFolder);
	// Each simulation of the frame, re-simulations included, moves the client's left fighter.
	clientConfig.nudge = [](CountingBattle &battle) {
		// A rollback to an image from before the nudge would undo a one-time change. Repeating it
		// on the restored position gives the same +3, not a growing offset.
		if (battle.getCurrentFrame() == NUDGED_FRAME)
			FighterAccess::position(*battle.getLeftCharacter()).x += 3;
	};

	auto host = OnlineSide::makeHost(hostConfig);
	auto client = OnlineSide::makeClient(clientConfig, host->port());

	// Both sides catch it within about 300 rounds.
	ASSERT_TRUE(playUntil({host.get(), client.get()}, [&] { return !host->record.desyncs.empty() && !client->record.desyncs.empty(); }, 3000, false))
		<< "no desync caught within 3000 rounds: host frame " << (host->match() ? host->match()->battle->getCurrentFrame() : 0);
	// No earlier frame differs.
	EXPECT_EQ(host->record.desyncs.front(), CHECKED_FRAME);
	EXPECT_EQ(client->record.desyncs.front(), CHECKED_FRAME);

	auto file = "frames/frames-" + std::to_string(CHECKED_FRAME) + ".frame";
	auto hostDump = TestUtils::readFile((hostConfig.dumpFolder / file).string());
	auto clientDump = TestUtils::readFile((clientConfig.dumpFolder / file).string());
	auto hostImage = keptImage(host->state, CHECKED_FRAME);
	auto clientImage = keptImage(client->state, CHECKED_FRAME);

	// Without these checks a missing image and an empty dump would compare equal below.
	ASSERT_FALSE(hostImage.empty());
	ASSERT_FALSE(clientImage.empty());
	EXPECT_EQ(hostDump, std::string(hostImage.begin(), hostImage.end()));
	EXPECT_EQ(clientDump, std::string(clientImage.begin(), clientImage.end()));
	EXPECT_NE(hostDump, clientDump);

	{
		// Puts the host's battle into game->battleMgr. The block must close before host.reset(),
		// whose destructor opens a Scope on the same state.
		MatchState::Scope scope{host->state};

		game->logger.info("-- difference --");
		game->battleMgr->logDifference(hostDump.data(), hostDump.size(), clientDump.data(), clientDump.size());
		game->logger.info("-- end --");
	}
	// The destructors swap state through game, so both must run before finish().
	client.reset();
	host.reset();

	auto lines = TestUtils::messagesAfter(this->context.finish(), "-- difference --");
	std::vector<std::string> named;

	for (auto &line : lines) {
		if (line == "[INFO]: -- end --")
			break;
		if (line.find("Object::_position") != std::string::npos)
			named.push_back(line);
	}
	ASSERT_FALSE(named.empty()) << "no line names the position among " << lines.size();
	EXPECT_NE(named[0].find("Player1: "), std::string::npos) << named[0];
}
