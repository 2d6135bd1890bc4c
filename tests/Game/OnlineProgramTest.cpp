#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <SFML/Network/UdpSocket.hpp>
#include "Game/Replay/ReplayFile.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Battle/BattleData.hpp"
#include "LibCore/Resources/Network/Packet.hpp"
#include "ProgramFixture.hpp"

// Two game programs playing online on loopback under the test's display, each in a folder of its own.
namespace
{
	using namespace ProgramTest;

	/// Hit points of the fighters: a match of two knock-outs takes about 1000 steps.
	constexpr unsigned LOW_HP = 1000;
	constexpr unsigned short HOST_PORT = 10800;

	/// Whether a UDP socket of this machine is bound to the port (read from the kernel's table, which
	/// binds nothing itself, so the program's own bind is never disturbed).
	bool udpPortBound(unsigned short port)
	{
		std::ifstream table("/proc/net/udp");
		std::string line;
		char wanted[8];

		std::snprintf(wanted, sizeof(wanted), ":%04X ", port);
		std::getline(table, line);
		while (std::getline(table, line)) {
			std::istringstream fields(line);
			std::string slot, local;

			if (fields >> slot >> local && (local + " ").find(wanted) != std::string::npos)
				return true;
		}
		return false;
	}

	/// Polls the condition every 20 ms until the hang bound (scaled for the build); its last answer.
	bool waitFor(const std::function<bool ()> &condition, std::chrono::seconds bound)
	{
		auto deadline = Clock::now() + TestUtils::hangBound(bound);

		while (!condition()) {
			if (Clock::now() > deadline)
				return condition();
			std::this_thread::sleep_for(std::chrono::milliseconds(20));
		}
		return true;
	}

	/// The bytes of the one replay a run wrote below "replays"; empty, with a failure, unless there is one.
	std::string onlyReplayFile(const ProgramRun &run)
	{
		std::vector<fs::path> files;
		auto folder = run.dir.path() / "replays";

		if (fs::exists(folder))
			for (auto &entry : fs::recursive_directory_iterator(folder))
				if (entry.path().extension() == ".replay")
					files.push_back(entry.path());
		EXPECT_EQ(files.size(), 1U) << run.dir.path();
		if (files.size() != 1)
			return {};

		std::ifstream stream(files[0], std::ios::binary);

		return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
	}

	/// A replay file decoded.
	std::optional<Emberlattice::Replay> decodedReplay(const std::string &bytes)
	{
		// Bounds wide enough for any roster here: the test compares the fields, the game checks them.
		Emberlattice::ReplaySizes sizes{std::vector<size_t>(64, 64), std::vector<size_t>(64, 64)};
		auto result = Emberlattice::readReplay(bytes, sizes);

		EXPECT_EQ(result.code, "");
		return result.replay;
	}

	/// The lines of a log that tell of a desync: a report sent or received, or a frame dumped for one.
	std::vector<std::string> desyncLines(const std::string &log)
	{
		std::vector<std::string> lines;
		std::istringstream stream(log);
		std::string line;

		while (std::getline(stream, line))
			if (line.find("DESYNC_DETECTED") != std::string::npos || line.find("Saving frame") != std::string::npos ||
				line.find("Invalid checksum") != std::string::npos)
				lines.push_back(line);
		return lines;
	}

	/// The "[ERROR]" lines of a log.
	std::vector<std::string> errorLines(const std::string &log)
	{
		std::vector<std::string> lines;
		std::istringstream stream(log);
		std::string line;

		while (std::getline(stream, line))
			if (line.find("[ERROR]") != std::string::npos)
				lines.push_back(line);
		return lines;
	}

	/// Lines of a log holding both texts.
	size_t countLines(const std::string &log, const std::string &first, const std::string &second)
	{
		size_t count = 0;
		std::istringstream stream(log);
		std::string line;

		while (std::getline(stream, line))
			if (line.find(first) != std::string::npos && line.find(second) != std::string::npos)
				count++;
		return count;
	}

	std::string describe(int status, const std::string &log)
	{
		return "status " + std::to_string(status) + "\n" + log;
	}

	class OnlineProgramTest : public ::testing::Test {
	protected:
		ProgramRun host;
		ProgramRun client;
	};

	// Title menu: "host" is the fourth item, "connect" the fifth; W (22) confirms, Down is 74. A confirm
	// opens the device box, the next claims the keyboard for the online player, the next goes on.
	const std::string HOST_SCRIPT =
		"0 wait title_screen\n"
		"70 key tap 74\n"
		"2 key tap 74\n"
		"2 key tap 74\n"
		"2 key tap 22\n"
		"2 key tap 22\n"
		"2 key tap 22\n"
		// The spectator prompt: host.
		"2 key tap 22\n"
		"0 wait server_char_select " + bound(2400) + "\n"
		// The client moves to the next fighter meanwhile; then the host takes its fighter and the stage.
		// The select samples a device only on the steps both machines play, so presses are held.
		"240 key press 22\n"
		"10 key release 22\n"
		"30 key press 22\n"
		"10 key release 22\n"
		"0 wait server_in_game " + bound(1800) + "\n"
		// Walking at the idle client with a forward attack every 8 steps until the select is back.
		"1 key press 72\n"
		"0 repeat 8 server_char_select " + bound(3600) + " key tap 23\n"
		"1 key release 72\n"
		"1 state final.bin\n"
		"120 close\n";

	/// From the title screen to the connecting box: the address goes to the clipboard, then "connect".
	std::string joinScript(const std::string &address)
	{
		return
			"0 wait title_screen\n"
			"30 clipboard " + address + "\n"
			"40 key tap 74\n"
			"2 key tap 74\n"
			"2 key tap 74\n"
			"2 key tap 74\n"
			"2 key tap 22\n"
			"2 key tap 22\n"
			// Reads the clipboard and connects.
			"2 key tap 22\n";
	}

	const std::string CLIENT_SCRIPT_AFTER_JOIN =
		"0 wait client_char_select " + bound(2400) + "\n"
		"60 key press 72\n"
		"10 key release 72\n"
		"0 wait client_in_game " + bound(2400) + "\n"
		"0 wait client_char_select " + bound(3600) + "\n"
		"1 state final.bin\n"
		"60 close\n";
}

TEST_F(OnlineProgramTest, HostAndClientMeetPlayAMatchAndBothReturnToTheSelectWithTheSameReplay)
{
	this->host.layAssets(LOW_HP);
	this->client.layAssets(LOW_HP);
	ASSERT_TRUE(waitFor([] { return !udpPortBound(HOST_PORT); }, std::chrono::seconds(60))) << "port " << HOST_PORT << " stays taken";
	this->host.start(HOST_SCRIPT);
	// The client's hellos would go nowhere before the host has bound its port.
	ASSERT_TRUE(waitFor([] { return udpPortBound(HOST_PORT); }, std::chrono::seconds(60))) << this->host.log();
	this->client.start(joinScript("127.0.0.1") + CLIENT_SCRIPT_AFTER_JOIN);

	// The scripts bound the runs in steps; this only catches a program that hangs outside them.
	int clientStatus = this->client.finish(std::chrono::seconds(200));
	int hostStatus = this->host.finish(std::chrono::seconds(60));
	auto hostLog = this->host.log();
	auto clientLog = this->client.log();

	bool hostEnded = WIFEXITED(hostStatus) && WEXITSTATUS(hostStatus) == 0;
	bool clientEnded = WIFEXITED(clientStatus) && WEXITSTATUS(clientStatus) == 0;

	EXPECT_TRUE(hostEnded) << "host " << describe(hostStatus, hostLog);
	EXPECT_TRUE(clientEnded) << "client " << describe(clientStatus, clientLog);
	ASSERT_TRUE(hostEnded && clientEnded);
	EXPECT_NE(hostLog.find("Emberlattice::ClientConnection connected with game version"), std::string::npos) << hostLog;
	// The checksums went both ways all through the match, and none differed.
	EXPECT_GE(countLines(hostLog, "[<", "Packet SYNCTEST"), 5U) << hostLog;
	EXPECT_GE(countLines(clientLog, "[<", "Packet SYNCTEST"), 5U) << clientLog;
	EXPECT_EQ(desyncLines(hostLog), std::vector<std::string>{}) << hostLog;
	EXPECT_EQ(desyncLines(clientLog), std::vector<std::string>{}) << clientLog;
	EXPECT_EQ(hostLog.find("[FATAL]"), std::string::npos) << hostLog;
	EXPECT_EQ(clientLog.find("[FATAL]"), std::string::npos) << clientLog;
	// The late and repeated packets of a healthy session are no errors.
	EXPECT_EQ(errorLines(hostLog), std::vector<std::string>{}) << "host";
	EXPECT_EQ(errorLines(clientLog), std::vector<std::string>{}) << "client";

	// Both played the same match to its end: the host's attacks took both rounds from the idle client.
	// (The images differ in the frames each side ran on between the end and the switch.)
	for (auto *run : {&this->host, &this->client}) {
		auto image = run->read("final.bin");
		Emberlattice::BattleManager::Data header;

		ASSERT_GE(image.size(), sizeof(header)) << run->dir.path();
		std::memcpy(&header, image.data(), sizeof(header));
		EXPECT_EQ(header.leftHUDData.score, 2);
		EXPECT_EQ(header.rightHUDData.score, 0);
		EXPECT_EQ(header.ended, 1);
	}

	auto hostFile = onlyReplayFile(this->host);
	auto clientFile = onlyReplayFile(this->client);
	auto hostReplay = decodedReplay(hostFile);
	auto clientReplay = decodedReplay(clientFile);

	ASSERT_TRUE(hostReplay && clientReplay);
	// The whole match on both sides, input for input: the confirmed frames up to its end.
	EXPECT_EQ(hostReplay->frameCount, clientReplay->frameCount);
	EXPECT_EQ(hostReplay->left.records.size(), clientReplay->left.records.size());
	EXPECT_EQ(hostReplay->right.records.size(), clientReplay->right.records.size());
	EXPECT_TRUE(hostFile == clientFile) << "the replay files differ";
	EXPECT_EQ(hostReplay->seed, clientReplay->seed);
	EXPECT_EQ(hostReplay->stage, clientReplay->stage);
	EXPECT_EQ(hostReplay->platforms, clientReplay->platforms);
	EXPECT_EQ(hostReplay->left.position, clientReplay->left.position);
	EXPECT_EQ(hostReplay->left.palette, clientReplay->left.palette);
	EXPECT_EQ(hostReplay->right.position, clientReplay->right.position);
	EXPECT_EQ(hostReplay->right.palette, clientReplay->right.palette);
	// The host kept the first fighter; the client's move to the next one reached both machines.
	EXPECT_EQ(hostReplay->left.position, 0U);
	EXPECT_EQ(hostReplay->right.position, 1U);
	EXPECT_GT(hostReplay->frameCount, 0U);
}

TEST_F(OnlineProgramTest, ClosingAClientThatConnectsToASilentPortEndsItAtOnce)
{
	// The "host": a bound port that never answers, so the client keeps knocking until it is closed.
	sf::UdpSocket silent;

	ASSERT_EQ(silent.bind(sf::Socket::AnyPort, sf::IpAddress::LocalHost), sf::Socket::Done);
	silent.setBlocking(false);

	auto port = std::to_string(silent.getLocalPort());

	this->client.layAssets(LOW_HP);
	this->client.start(joinScript("127.0.0.1:" + port) +
		"60 screenshot connecting.png\n"
		"1 close\n"
	);

	// Knocking at the port: the connecting box is up.
	unsigned hellos = 0;
	auto knocked = waitFor([&] {
		char buffer[64];
		std::size_t received = 0;
		sf::IpAddress sender;
		unsigned short senderPort = 0;

		while (silent.receive(buffer, sizeof(buffer), received, sender, senderPort) == sf::Socket::Done)
			if (received > 0 && buffer[0] == Emberlattice::OPCODE_HELLO)
				hellos++;
		return hellos > 0;
	}, std::chrono::seconds(60));

	ASSERT_TRUE(knocked) << this->client.log();

	// The close comes about a second after the first hello; the peer's 10-second time-out must not hold
	// it: 9 s leave a busy machine room for the program's end.
	auto started = Clock::now();
	int status = this->client.finish(std::chrono::seconds(20));
	auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
	auto log = this->client.log();

	ASSERT_TRUE(WIFEXITED(status)) << describe(status, log);
	EXPECT_EQ(WEXITSTATUS(status), 0) << log;
	EXPECT_LT(took, std::chrono::seconds(9));
	EXPECT_NE(log.find("Connecting to 127.0.0.1 on port " + port), std::string::npos) << log;
	EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
	EXPECT_TRUE(fs::exists(this->client.dir.file("connecting.png"))) << "closed before the connecting box was drawn";
}
