#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include "LibCore/Resources/Network/ChaosChecks.hpp"
#include "LibCore/Resources/Network/OnlineFixture.hpp"

extern char **environ;

using namespace NetTest;
using namespace Emberlattice;

namespace
{
	/// The client half of a two-process match runs in a child started from this program, told the port
	/// and the folder for its record through these variables.
	constexpr const char *PORT_VARIABLE = "EMBER_CHAOS_PEER_PORT";
	constexpr const char *FOLDER_VARIABLE = "EMBER_CHAOS_PEER_FOLDER";
	constexpr const char *PEER_TEST = "ChaosProcess.DISABLED_ClientPeer";
	/// The peer's match and the way back to its select take about 1,250 rounds.
	constexpr unsigned CLIENT_ROUNDS = 3000;
	/// The host's rounds span the peer's start, its match and its stay in the select, with room for a
	/// peer slower than the host, which then waits for it.
	constexpr unsigned HOST_ROUNDS = 6000;

	/// A side's record in a file: the numbers on one line, the final image in another file.
	void writeRecord(const std::filesystem::path &folder, const SideRecord &record)
	{
		std::ofstream numbers{folder / "record.txt"};
		std::ofstream image{folder / "final.image", std::ios::binary};

		numbers << record.built.size();
		for (auto &name : record.built)
			numbers << ' ' << name;
		numbers << ' ' << record.endFrame << ' ' << record.mostPredicted << ' ' << record.skipped << ' '
			<< record.rollbacks << ' ' << record.longestRollback << ' ' << record.leftHurt << ' ' << record.rightHurt << ' '
			<< record.matchTicks << ' ' << record.matchTime.asMicroseconds() << ' ' << record.desyncs.size() << ' ' << record.accepted.size();
		for (auto frame : record.accepted)
			numbers << ' ' << frame;
		numbers << '\n';
		image.write(record.finalImage.data(), static_cast<std::streamsize>(record.finalImage.size()));
	}

	std::optional<SideRecord> readRecord(const std::filesystem::path &folder)
	{
		std::ifstream numbers{folder / "record.txt"};
		SideRecord record;
		size_t built = 0;
		size_t desyncs = 0;
		size_t accepted = 0;
		sf::Int64 time = 0;

		numbers >> built;
		record.built.resize(built);
		for (auto &name : record.built)
			numbers >> name;
		numbers >> record.endFrame >> record.mostPredicted >> record.skipped >> record.rollbacks >> record.longestRollback
			>> record.leftHurt >> record.rightHurt >> record.matchTicks >> time >> desyncs >> accepted;
		record.accepted.resize(accepted);
		for (auto &frame : record.accepted)
			numbers >> frame;
		if (!numbers)
			return std::nullopt;
		record.desyncs.resize(desyncs);
		record.matchTime = sf::microseconds(time);

		auto image = TestUtils::readFile((folder / "final.image").string());

		record.finalImage.assign(image.begin(), image.end());
		return record;
	}

	/// This program run again as the peer; killed if it still runs when dropped.
	class PeerProcess {
	public:
		pid_t pid = -1;
		std::optional<int> status;

		PeerProcess(unsigned short port, const std::filesystem::path &folder)
		{
			std::vector<std::string> variables{std::string(PORT_VARIABLE) + "=" + std::to_string(port), std::string(FOLDER_VARIABLE) + "=" + folder.string()};
			std::vector<char *> env;
			std::string filter = std::string("--gtest_filter=") + PEER_TEST;
			std::string disabled = "--gtest_also_run_disabled_tests";
			std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
			std::vector<char *> argv{self.data(), filter.data(), disabled.data(), nullptr};

			for (auto &variable : variables)
				env.push_back(variable.data());
			for (char **entry = environ; *entry; entry++)
				env.push_back(*entry);
			env.push_back(nullptr);
			if (posix_spawn(&this->pid, self.c_str(), nullptr, nullptr, argv.data(), env.data()) != 0)
				this->pid = -1;
		}

		~PeerProcess()
		{
			if (this->pid > 0 && !this->status) {
				kill(this->pid, SIGKILL);
				waitpid(this->pid, nullptr, 0);
			}
		}

		PeerProcess(const PeerProcess &) = delete;
		PeerProcess &operator=(const PeerProcess &) = delete;

		/// Whether it has ended; its status is kept then.
		bool ended()
		{
			int result = 0;

			if (!this->status && this->pid > 0 && waitpid(this->pid, &result, WNOHANG) == this->pid)
				this->status = result;
			return this->status.has_value();
		}
	};

	class ChaosProcess : public OnlineFixture, public testing::WithParamInterface<ChaosRow> {};

	/// The match went past its end back to the select (the peer may have left since).
	bool playedMatch(const OnlineSide &side)
	{
		return side.record.built.size() >= 3 && side.record.built[2].ends_with("char_select");
	}
}

// Run only as the peer of the test below, which names it.
TEST_F(ChaosProcess, DISABLED_ClientPeer)
{
	const char *port = std::getenv(PORT_VARIABLE);
	const char *folder = std::getenv(FOLDER_VARIABLE);

	ASSERT_TRUE(port && folder) << "started by the two-process test only";

	auto client = OnlineSide::makeClient(this->config(false, 32), static_cast<unsigned short>(std::stoi(port)));

	ASSERT_TRUE(playUntil({client.get()}, [&] { return client->backInSelect(); }, CLIENT_ROUNDS, true))
		<< "not back in the select within " << CLIENT_ROUNDS << " rounds: client built " << client->record.built.size() << ", frame " << client->record.endFrame;
	writeRecord(folder, client->record);
	// Staying in the select a while answers the host's menu reports, so that it finishes loading its
	// select too before this side quits.
	playUntil({client.get()}, [] { return false; }, 180, true);
	EXPECT_FALSE(client->left()) << client->record.titleMessage;
}

TEST_P(ChaosProcess, TwoProcessesEndTheMatchOnTheSameFrameWithEqualImages)
{
	auto &row = this->GetParam();
	auto host = OnlineSide::makeHost(this->config(true, 31, row.delay));
	std::unique_ptr<ChaosRelay> relay;

	ASSERT_FALSE(host->connection().isTerminated());
	if (row.chaos)
		relay = std::make_unique<ChaosRelay>(sf::IpAddress::LocalHost, host->port(), *row.chaos, *row.chaos, 2025, hangTime(HOST_ROUNDS));

	PeerProcess peer{relay ? relay->port() : host->port(), this->context.dir.path()};

	ASSERT_GT(peer.pid, 0);
	// The host plays on until the peer has written its record and ended.
	EXPECT_TRUE(playUntil({host.get()}, [&] { return peer.ended() && playedMatch(*host); }, HOST_ROUNDS, true))
		<< "not done within " << HOST_ROUNDS << " rounds: host built " << host->record.built.size() << ", frame " << host->record.endFrame << ", peer ended " << peer.ended();
	ASSERT_TRUE(peer.ended()) << "the peer hangs";
	EXPECT_TRUE(WIFEXITED(*peer.status) && WEXITSTATUS(*peer.status) == 0) << "peer status " << *peer.status;
	if (relay)
		relay->stop();

	auto client = readRecord(this->context.dir.path());

	ASSERT_TRUE(client) << "the peer wrote no record";
	checkChaosMatch(row, host->record, *client, relay.get());
}

INSTANTIATE_TEST_SUITE_P(Rows, ChaosProcess, testing::Values(
	ChaosRow{"Clean", std::nullopt, 2},
	ChaosRow{"LossDelayJitter", Chaos{0.3, 0.1, 0.1, sf::milliseconds(100), sf::milliseconds(40)}, 2}
), [](const testing::TestParamInfo<ChaosRow> &info) { return std::string(info.param.name); });
