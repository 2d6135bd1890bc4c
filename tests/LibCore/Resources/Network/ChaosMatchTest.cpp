/*
 * Plays a whole online match between a host and a client in one process, once per row of network
 * conditions. The client connects to the relay if the row has one, otherwise straight to the host,
 * so the host must exist first to give its port. Once both are back in the select, their records
 * are compared.
 */
#include <memory>
#include <string>
#include <gtest/gtest.h>
#include "LibCore/Resources/Network/ChaosChecks.hpp"
#include "LibCore/Resources/Network/OnlineFixture.hpp"

using namespace NetTest;
using namespace Emberlattice;

namespace
{
	/// A match and the way back to the select take about 1,250 rounds.
	constexpr unsigned ROUNDS = 3000;

	/// Both peers in this process: each tick swaps the side's match state into the context.
	class ChaosMatch : public OnlineFixture, public testing::WithParamInterface<ChaosRow> {};
}

TEST_P(ChaosMatch, BothPeersEndTheMatchOnTheSameFrameWithEqualImages)
{
	auto &row = this->GetParam();

	if (SANITIZED_BUILD && !row.sanitized)
		GTEST_SKIP() << "left to the plain run";

	auto host = OnlineSide::makeHost(this->config(true, 31, row.delay));
	std::unique_ptr<ChaosRelay> relay;

	ASSERT_FALSE(host->connection().isTerminated());
	if (row.chaos)
		relay = std::make_unique<ChaosRelay>(sf::IpAddress::LocalHost, host->port(), *row.chaos, *row.chaos, 2024, hangTime(ROUNDS));

	auto client = OnlineSide::makeClient(this->config(false, 32), relay ? relay->port() : host->port());
	bool blackedOut = false;

	ASSERT_TRUE(playUntil({host.get(), client.get()}, [&] { return host->backInSelect() && client->backInSelect(); }, ROUNDS, true, [&] {
		auto match = host->match();

		// At or past the frame, as the exact one may not be seen here; blackedOut keeps later
		// rounds from extending the burst.
		if (relay && row.blackOut > sf::Time::Zero && !blackedOut && match && match->battle->getCurrentFrame() >= row.blackOutFrame) {
			relay->blackOut(row.blackOut);
			blackedOut = true;
		}
	})) << "not back in the select within " << ROUNDS << " rounds: host built " << host->record.built.size() << ", client built " << client->record.built.size() << ", host frame "
		<< host->record.endFrame << ", client frame " << client->record.endFrame;
	// Joins the relay's thread, so its counts are final when checked.
	if (relay)
		relay->stop();
	// Fails a row whose burst never started.
	EXPECT_EQ(blackedOut, row.blackOut > sf::Time::Zero);
	checkChaosMatch(row, host->record, client->record, relay.get());
}

// With LossDelayJitter a datagram leaves the relay 100 to 140 ms after arrival, a reordered one
// 155 ms (100 + 40 + 15) later still.
INSTANTIATE_TEST_SUITE_P(Rows, ChaosMatch, testing::Values(
	ChaosRow{"Clean", std::nullopt, 2},
	ChaosRow{"LossDelayJitter", Chaos{0.3, 0.1, 0.1, sf::milliseconds(100), sf::milliseconds(40)}, 2},
	ChaosRow{"SteadyDelay", Chaos{0, 0, 0, sf::milliseconds(120), sf::Time::Zero}, 2, 0, sf::Time::Zero, false},
	ChaosRow{"LossBurst", Chaos{0, 0, 0, sf::milliseconds(20), sf::milliseconds(10)}, 2, 500, sf::seconds(2), false}
), [](const testing::TestParamInfo<ChaosRow> &info) { return std::string(info.param.name); });
