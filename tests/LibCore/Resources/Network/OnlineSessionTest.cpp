#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Resources/Network/OnlineFixture.hpp"

using namespace NetTest;
using namespace Emberlattice;

namespace
{
	using OnlineSession = OnlineFixture;
}

TEST_F(OnlineSession, HostAndClientMeetPickPlayAWholeMatchAndGoBackToTheSelect)
{
	auto host = OnlineSide::makeHost(this->config(true, 31, 2));

	ASSERT_FALSE(host->connection().isTerminated());

	auto client = OnlineSide::makeClient(this->config(false, 32), host->port());

	// Unpaced: the frames run as fast as the loop goes, so the peer's inputs often come late.
	ASSERT_TRUE(playUntil({host.get(), client.get()}, [&] { return host->backInSelect() && client->backInSelect(); }, sf::seconds(40), true))
		<< "host built " << host->record.built.size() << ", client built " << client->record.built.size()
		<< ", host frame " << host->record.endFrame << ", client frame " << client->record.endFrame
		<< " now " << (host->match() ? host->match()->battle->getCurrentFrame() : 0) << " hp " << (host->match() ? FighterAccess::hp(*host->match()->battle->getLeftCharacter()) : 0)
		<< " " << (host->match() ? FighterAccess::hp(*host->match()->battle->getRightCharacter()) : 0) << " ticks " << host->record.matchTicks << " skipped " << host->record.skipped
		<< " hurt " << host->record.leftHurt << host->record.rightHurt << " rollbacks " << host->record.rollbacks;

	EXPECT_EQ(host->record.built, (std::vector<std::string>{"server_char_select", "server_in_game", "server_char_select"}));
	EXPECT_EQ(client->record.built, (std::vector<std::string>{"client_char_select", "client_in_game", "client_char_select"}));
	EXPECT_EQ(client->connection().getCurrentDelay(), 2U);
	ASSERT_GT(host->record.endFrame, 0U);
	EXPECT_EQ(host->record.endFrame, client->record.endFrame);
	EXPECT_TRUE(host->record.finalImage == client->record.finalImage) << "the final images differ";
	EXPECT_TRUE(host->record.desyncs.empty());
	EXPECT_TRUE(client->record.desyncs.empty());
	EXPECT_TRUE(host->record.leftHurt && host->record.rightHurt);

	// A client that leaves sends the host to the title screen with the connection's text.
	client->connection().terminate();
	ASSERT_TRUE(playUntil({host.get()}, [&] { return host->left(); }, sf::seconds(5), true));
	EXPECT_EQ(host->record.titleMessage, "Your opponent left.");
	EXPECT_EQ(host->record.built.back(), "title_screen");
}
