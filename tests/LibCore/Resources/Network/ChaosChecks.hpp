#ifndef EMBERLATTICE_TESTS_CHAOSCHECKS_HPP
#define EMBERLATTICE_TESTS_CHAOSCHECKS_HPP

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Resources/Network/ChaosRelay.hpp"
#include "LibCore/Resources/Network/OnlineMatchDriver.hpp"

namespace NetTest
{
	/// One row of the chaos matches: what the relay does to both directions (no relay without it), the
	/// input delay the host sets, and a burst of total loss at a frame of the host's match.
	struct ChaosRow {
		const char *name;
		std::optional<Chaos> chaos;
		unsigned delay = 0;
		unsigned blackOutFrame = 0;
		sf::Time blackOut = sf::Time::Zero;
		/// Run under the sanitizers too.
		bool sanitized = true;
	};

	/// Built with a sanitizer, the slow rows are left to the plain run.
	inline constexpr bool SANITIZED_BUILD =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
		true;
#else
		false;
#endif

	inline void PrintTo(const ChaosRow &row, std::ostream *os)
	{
		*os << row.name;
	}

	/// Everything a chaos match must show, from the records of its two sides.
	inline void checkChaosMatch(const ChaosRow &row, const SideRecord &host, const SideRecord &client, const ChaosRelay *relay)
	{
		std::cout << "[ figures  ] " << row.name << ": " << host.endFrame << " frames, " << host.matchTicks << " / " << client.matchTicks << " ticks in "
			<< host.matchTime.asSeconds() << " / " << client.matchTime.asSeconds() << " s (host / client); rollbacks " << host.rollbacks << " / " << client.rollbacks
			<< ", largest " << host.longestRollback << " / " << client.longestRollback << " frames; most predicted "
			<< host.mostPredicted << " / " << client.mostPredicted << "; skipped ticks " << host.skipped << " / " << client.skipped;
		if (relay)
			std::cout << "; relay lost " << relay->toHost.lost + relay->toClient.lost << ", duplicated " << relay->toHost.duplicated + relay->toClient.duplicated
				<< ", reordered " << relay->toHost.reordered + relay->toClient.reordered << ", forwarded " << relay->toHost.forwarded + relay->toClient.forwarded;
		std::cout << std::endl;

		// The whole session: the select, the match, the select again (then the title screen for a host
		// whose peer has quit).
		auto firstThree = [](const std::vector<std::string> &built) {
			return std::vector<std::string>(built.begin(), built.begin() + static_cast<long>(std::min<size_t>(built.size(), 3)));
		};

		EXPECT_EQ(firstThree(host.built), (std::vector<std::string>{"server_char_select", "server_in_game", "server_char_select"}));
		EXPECT_EQ(client.built, (std::vector<std::string>{"client_char_select", "client_in_game", "client_char_select"}));
		ASSERT_GT(host.endFrame, 0U);
		EXPECT_EQ(host.endFrame, client.endFrame);
		ASSERT_FALSE(host.finalImage.empty());
		EXPECT_TRUE(host.finalImage == client.finalImage) << "the final images differ (" << host.finalImage.size() << " and " << client.finalImage.size() << " bytes)";
		EXPECT_TRUE(host.desyncs.empty()) << host.desyncs.size() << " desyncs, the first on frame " << host.desyncs.front();
		EXPECT_TRUE(client.desyncs.empty()) << client.desyncs.size() << " desyncs, the first on frame " << client.desyncs.front();
		for (auto side : {&host, &client}) {
			auto name = side == &host ? "host" : "client";

			// Once each and in order: the i-th accepted input is the peer's frame i.
			for (size_t i = 0; i < side->accepted.size(); i++)
				ASSERT_EQ(side->accepted[i], i) << name << " input " << i;
			// Every frame of the match (the delay's first ones carry none).
			EXPECT_GE(side->accepted.size() + row.delay, side->endFrame) << name;
			EXPECT_LE(side->mostPredicted, Emberlattice::RollbackMachine::MAX_SAVED_FRAMES) << name;
			EXPECT_TRUE(side->leftHurt && side->rightHurt) << name << ": a fight has both fighters lose hit points (left " << side->leftHurt << ", right " << side->rightHurt << ")";
			if (relay) {
				EXPECT_GT(side->rollbacks, 0U) << name;
			}
		}
		// No stall: the match took at most twice its frames in ticks. A side that waits for a slower peer
		// skips ticks, which a busy machine may cause, so the side that waited least counts.
		EXPECT_LE(std::min(host.matchTicks, client.matchTicks), 2 * host.endFrame) << "match ticks " << host.matchTicks << " / " << client.matchTicks;
		if (relay && row.chaos->loss > 0) {
			EXPECT_GT(relay->toHost.lost + relay->toClient.lost, 0U);
			EXPECT_GT(relay->toHost.duplicated + relay->toClient.duplicated, 0U);
			EXPECT_GT(relay->toHost.reordered + relay->toClient.reordered, 0U);
		}
	}
}

#endif //EMBERLATTICE_TESTS_CHAOSCHECKS_HPP
