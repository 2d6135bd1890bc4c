/*
 * Plays a host and a client in one process until both have built their character select, drops the
 * client's connection, and checks that the host returns to the title screen with a message.
 */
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

TEST_F(OnlineSession, AClientLeavingTheSelectSendsTheHostToTheTitleScreen)
{
	auto hostConfig = this->config(true, 1);

	// The host stays in the select.
	hostConfig.selectFrames = 0;

	auto host = OnlineSide::makeHost(hostConfig);
	// The host has to exist first, because the client connects to the port it reports.
	auto client = OnlineSide::makeClient(this->config(false, 2), host->port());

	ASSERT_TRUE(playUntil({host.get(), client.get()}, [&] { return !host->record.built.empty() && !client->record.built.empty(); }, 600, true));
	EXPECT_EQ(host->record.built, std::vector<std::string>{"server_char_select"});
	EXPECT_EQ(client->record.built, std::vector<std::string>{"client_char_select"});

	client->connection().terminate();
	ASSERT_TRUE(playUntil({host.get()}, [&] { return host->left(); }, 300, true));
	EXPECT_EQ(host->record.titleMessage, "Your opponent left.");
	EXPECT_EQ(host->record.built.back(), "title_screen");
}
