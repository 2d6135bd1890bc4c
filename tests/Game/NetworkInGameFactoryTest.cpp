/*
 * Builds online matches through the host's and the client's scene factories and checks that both
 * start from the same state. A test calls enter() to set up one side's connection and select, then
 * create() to run the factory and keep its scene, progress texts and first battle image. Both
 * sides take turns in the same global game object, so enter() first clears what the previous side
 * left there. The remaining tests cover rejected game starts, the registration of the scenes and
 * the bounding of player names.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>
#include <filesystem>
#include <optional>
#include "InGameFixture.hpp"
#include "Game/GameMain.hpp"
#include "Game/LobbyPeerText.hpp"
#include "Game/NetworkCharacterSelect.hpp"
#include "Game/NetworkInGame.hpp"
#include "LibCore/Inputs/DelayInput.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Network/ClientConnection.hpp"
#include "LibCore/Resources/Network/ServerConnection.hpp"
#include "LibCore/Resources/Network/NetTestTools.hpp"

using namespace Emberlattice;
using InGameTest::PadInput;

namespace
{
	/// The match scene's protected state, reached through pointers to members.
	struct MatchMembers : NetworkInGame {
		// Naming the member through the derived struct is what grants access to it. The resulting
		// pointer has the type of the class that declares the member, so it applies to a plain
		// NetworkInGame and no MatchMembers object is needed.
		static constexpr auto leftInput = &MatchMembers::_leftInput;
		static constexpr auto rightInput = &MatchMembers::_rightInput;
		static constexpr auto randomState = &MatchMembers::_randomState;
		static constexpr auto params = &MatchMembers::_params;
	};

	/// What a factory call left behind.
	struct Built {
		std::unique_ptr<IScene> scene;
		std::vector<std::string> progress;
		// A copy of the battle's bytes, so it can still be compared once the battle manager is
		// gone. It stays empty if the factory left no battle manager.
		std::vector<char> image;

		// The reference cast throws std::bad_cast if the scene is not an online match, which fails
		// the test at once.
		NetworkInGame &match() const { return dynamic_cast<NetworkInGame &>(*this->scene); }
	};

	/// A host or client connection on a memory network whose opponent is a raw peer, already past the
	/// game start (the peer reports the match menu, so waiting returns at once), with the online select
	/// it was shown on. The demo roster (Zadoveva, Quellith Star) and stages (Cinder Terrace with two
	/// layouts, Glasswater Basin with one) are read in a folder of the test's own.
	class NetworkInGameFactory : public ::testing::Test {
	protected:
		TestUtils::Context context;
		std::optional<TestUtils::WorkingDirectory> cwd;
		std::shared_ptr<NetTest::MemoryNetwork> network = std::make_shared<NetTest::MemoryNetwork>();
		std::unique_ptr<NetTest::MemoryPeer> peer;
		std::shared_ptr<Connection> connection;
		// Hides which side is running, since the probe's type differs between host and client. It
		// holds a raw pointer, so it may be called only between an enter() and the next leave().
		std::function<unsigned ()> currentMenu;
		std::unique_ptr<NetworkCharacterSelect> select;

		void SetUp() override
		{
			TestUtils::keepGraphicsDriverLoaded();
			// The link has to be made before the working directory changes: current_path() still
			// names the folder with the real assets here, and afterwards it would make the link
			// point at itself.
			std::filesystem::create_directory_symlink(std::filesystem::current_path() / "assets", this->context.dir.path() / "assets");
			this->cwd.emplace(this->context.dir.path());
			this->peer = std::make_unique<NetTest::MemoryPeer>(this->network, NetTest::PEER, NetTest::PEER_PORT);
			game->netplayInput = std::make_shared<PadInput>();
		}

		void TearDown() override
		{
			this->leave();
			game->netplayInput.reset();
			this->peer.reset();
			this->cwd.reset();
		}

		/// The select goes after the match built on its inputs, the connection after both.
		void leave()
		{
			game->battleMgr.reset();
			this->select.reset();
			// The connection is shared between the game object and the fixture, so both pointers
			// have to let go before it can be destroyed.
			game->connection.reset();
			this->connection.reset();
		}

		template<typename Side>
		NetTest::Probe<Side> &enter(unsigned delay)
		{
			// Lets a test switch sides in a loop. Any match scene from the previous side must
			// already be gone, because this destroys the select its inputs came from.
			this->leave();

			auto socket = this->network->socket(NetTest::SELF);

			socket->bind(NetTest::SELF_PORT, NetTest::SELF);

			auto side = std::make_shared<NetTest::Probe<Side>>("self", std::move(socket));

			side->start();
			side->addPeer(NetTest::PEER, NetTest::PEER_PORT, 1);
			side->setDelay(delay);
			game->connection = this->connection = side;
			this->currentMenu = [raw = side.get()] { return raw->currentMenu(); };
			if constexpr (std::is_same_v<Side, ServerConnection>)
				this->select = std::make_unique<ServerCharacterSelect>();
			else
				this->select = std::make_unique<ClientCharacterSelect>();
			// As the switch to the match leaves it: this side in the match being built, the peer's
			// report of the same match already in.
			side->setMenus(4, 2);
			return *side;
		}

		/// The factory of the side on the game start, from the shown select; the battle's first image.
		template<typename Scene>
		Built create(const Connection::GameStartParams &start)
		{
			Connection::InGameArguments args;
			Built built;

			args.connection = this->connection;
			args.startParams = start;
			args.currentScene = this->select.get();
			args.reportProgressA = [&built](const std::string &text) { built.progress.push_back(text); };
			built.scene.reset(Scene::create(&args));
			// A missing battle manager is tolerated here and shows up as an empty image. The
			// buffer is sized first because copyToBuffer() receives only a pointer.
			if (game->battleMgr) {
				built.image.resize(game->battleMgr->getBufferSize());
				game->battleMgr->copyToBuffer(built.image.data());
			}
			return built;
		}
	};
}

TEST_F(NetworkInGameFactory, RightAfterTheStartBothQueuesHoldTheDelayOnBothSides)
{
	// The fields run seed, left character and palette, right character and palette, stage, layout.
	// Here that is character 1 against character 0 on stage 0 with its second layout.
	const Connection::GameStartParams start{0x5EEDu, 1, 0, 0, 1, 0, 1};
	const std::vector<std::string> progress{"Creating scene...", "Waiting for opponent to finish loading..."};

	// Delay 0 is the lower edge: both queues must then start empty.
	for (unsigned delay : {0u, 3u, 8u, 12u}) {
		for (bool host : {true, false}) {
			SCOPED_TRACE((host ? "host, delay " : "client, delay ") + std::to_string(delay));

			Built built;

			if (host) {
				this->enter<ServerConnection>(delay);
				built = this->create<ServerInGame>(start);
				EXPECT_NE(dynamic_cast<ServerInGame *>(built.scene.get()), nullptr);
			} else {
				this->enter<ClientConnection>(delay);
				built = this->create<ClientInGame>(start);
				EXPECT_NE(dynamic_cast<ClientInGame *>(built.scene.get()), nullptr);
			}

			auto &match = built.match();
			auto *left = match.*MatchMembers::leftInput;
			auto *right = match.*MatchMembers::rightInput;
			// A delay the host asks above the most a queue holds is capped.
			auto expected = std::min(delay, Connection::MAX_DELAY);

			// Stops the test on a null input, since the checks below dereference both.
			ASSERT_TRUE(left && right);
			EXPECT_NE(left, right);
			EXPECT_EQ(left->getDelay(), expected);
			EXPECT_EQ(left->getBufferSize(), expected);
			EXPECT_EQ(right->getDelay(), expected);
			EXPECT_EQ(right->getBufferSize(), expected);
			EXPECT_EQ(built.progress, progress);
			EXPECT_EQ(this->currentMenu(), 2u) << "the side reported its match built";
			built.scene.reset();
		}
	}
}

TEST_F(NetworkInGameFactory, BothSidesStartTheSameMatchFromTheGameStart)
{
	const Connection::GameStartParams start{0xC0DE1234u, 0, 1, 1, 0, 1, 0};

	// The generator's state before the start must not matter.
	game->battleRandom.seed(1);
	this->enter<ServerConnection>(2);

	auto host = this->create<ServerInGame>(start);
	// These are copies, so they remain valid after the host's scene is destroyed below.
	auto hostRandom = host.match().*MatchMembers::randomState;
	auto hostParams = host.match().*MatchMembers::params;

	// The host's result lives on for its image, so its scene is dropped by hand before enter()
	// destroys the select beneath it.
	host.scene.reset();
	// Leaves the generator on another seed and one draw further than before the host's build. A
	// factory that did not reseed it would not arrive at the seed and zero count expected below.
	game->battleRandom.seed(2);
	game->battleRandom();
	this->enter<ClientConnection>(2);

	auto client = this->create<ClientInGame>(start);
	auto clientRandom = client.match().*MatchMembers::randomState;
	auto clientParams = client.match().*MatchMembers::params;

	EXPECT_EQ(hostRandom.seed, 0xC0DE1234u);
	EXPECT_EQ(hostRandom.count, 0u);
	EXPECT_EQ(clientRandom.seed, hostRandom.seed);
	EXPECT_EQ(clientRandom.count, hostRandom.count);
	EXPECT_EQ(hostParams.stage, 1u);
	EXPECT_EQ(hostParams.platforms, 0u);
	EXPECT_EQ(clientParams.stage, hostParams.stage);
	EXPECT_EQ(clientParams.platforms, hostParams.platforms);
	// Two empty images would compare equal, so the comparison means something only after this
	// check.
	ASSERT_FALSE(host.image.empty());
	EXPECT_EQ(client.image, host.image) << "the host's and the client's first images differ";
	// The battle manager is the client's by now, as enter() released the host's.
	EXPECT_EQ(game->battleMgr->getLeftCharacter()->name, L"Zadoveva");
	EXPECT_EQ(game->battleMgr->getRightCharacter()->name, L"Quellith Star");
}

TEST_F(NetworkInGameFactory, AMatchThatCannotBeBuiltEndsTheConnection)
{
	struct Row {
		const char *what;
		Connection::GameStartParams start;
		bool fromSelect;
		const char *message;
	};
	// The bad indices sit just past the end: with two characters only 0 and 1 are valid, and stage
	// 1 has one layout, so only 0 is.
	const std::vector<Row> rows = {
		{"P2's character outside the roster", {1, 0, 0, 2, 0, 0, 0}, true, "Invalid game start from the peer: P2's character 2 is not among the 2 characters"},
		{"layout outside the stage", {1, 0, 0, 1, 0, 1, 1}, true, "Invalid game start from the peer: platform layout 1 is not among the 1 layouts of stage 1"},
		{"shown scene is no online select", {1, 0, 0, 1, 0, 0, 0}, false, "The online match is started from the online character select"},
	};

	for (auto &row : rows) {
		for (bool host : {true, false}) {
			SCOPED_TRACE(std::string(row.what) + (host ? " (host)" : " (client)"));
			if (host)
				this->enter<ServerConnection>(1);
			else
				this->enter<ClientConnection>(1);

			Connection::InGameArguments args;
			CharacterSelect other(std::make_shared<PadInput>(), std::make_shared<PadInput>(), "");

			args.connection = this->connection;
			args.startParams = row.start;
			args.currentScene = row.fromSelect ? static_cast<IScene *>(this->select.get()) : &other;
			try {
				// The factory is expected to throw before delete gets a pointer. If it does return
				// a scene, that scene is freed and the next line records the failure.
				delete (host ? ServerInGame::create(&args) : ClientInGame::create(&args));
				ADD_FAILURE() << "the factory built it";
			} catch (const std::invalid_argument &e) {
				EXPECT_EQ(std::string(e.what()), row.message);
			}
			EXPECT_TRUE(this->connection->isTerminated()) << "the peer waiting for this side's match learns it ended";
			EXPECT_FALSE(game->battleMgr) << "no match was built";
		}
	}

	Connection::CharSelectArguments wrong;

	// Arguments meant for another scene are refused with the same exception type as null ones,
	// even though they carry a connection.
	wrong.connection = this->connection;
	EXPECT_THROW(ServerInGame::create(&wrong), std::invalid_argument);
	EXPECT_THROW(ClientInGame::create(nullptr), std::invalid_argument);
}

TEST(NetworkInGameRegistration, TheGameKnowsTheFourOnlineScenes)
{
	TestUtils::Context context;

	registerScenes();
	// The lobby goes online only when the selects exist, and they launch the matches.
	for (auto name : {"server_char_select", "client_char_select", "server_in_game", "client_in_game"})
		EXPECT_TRUE(game->sceneMgr.hasScene(name)) << name;
}

TEST(NetworkInGameNames, ThePlayersNamesAreBoundedAsThePeersFieldIs)
{
	struct Row {
		std::string name;
		std::string shown;
	};
	// Forty letters are cut to 32, and the line feed and the 0x7F byte each become a question
	// mark. The explicit length 5 keeps the embedded null in the name; without it the string would
	// end at "ab" and the cut at the null would go untested.
	const std::vector<Row> rows = {
		{"Hosty", "Hosty"},
		{std::string(40, 'W'), std::string(32, 'W')},
		{"Jo\nr\x7F", "Jo?r?"},
		{std::string("ab\0cd", 5), "ab"},
		{"", ""},
	};

	for (auto &row : rows) {
		SCOPED_TRACE(row.name);
		EXPECT_EQ(boundedPeerText(row.name), row.shown);
		// The drawn form must equal the bounded text decoded as UTF-8, so both functions are held
		// to the same expected value.
		EXPECT_EQ(drawnPeerText(row.name), sf::String::fromUtf8(row.shown.begin(), row.shown.end()));
	}
}
