/*
 * Tests both sides of the online character select against a raw peer on an in-memory network, so
 * that the packets each side sends can be read back and those it receives can be made by hand. A
 * test makes the roster, connects one side, which becomes `game->connection`, and only then builds
 * the scene on it. Each update of the scene needs the peer's input for that frame; without it the
 * cursors freeze and the local presses wait in a queue. A scene must be destroyed before its
 * connection, which the tests and TearDown both respect. The rest covers the host's launch, the
 * checks on values received from the peer, restoring earlier choices, and the drawn names and
 * delay.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include <SFML/Window/Event.hpp>
#include "CharacterSelectFixture.hpp"
#include "Game/NetworkCharacterSelect.hpp"
#include "LibCore/Inputs/InputStruct.hpp"
#include "LibCore/Os/Display.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Network/PacketInput.hpp"
#include "LibCore/Resources/Network/NetTestTools.hpp"

using namespace SelectTest;
using NetTest::HostProbe;
using NetTest::ClientProbe;

namespace
{
	/// An online select with its protected state in reach.
	template<typename Scene>
	struct OnlineSelect : Scene {
		using Scene::Scene;
		using Scene::_leftPos;
		using Scene::_rightPos;
		using Scene::_leftPalette;
		using Scene::_rightPalette;
		using Scene::_stage;
		using Scene::_platformCfg;
		using Scene::_launchGame;
	};
	using HostSelect = OnlineSelect<ServerCharacterSelect>;
	using ClientSelect = OnlineSelect<ClientCharacterSelect>;

	// The whole choice as one value, so that a single comparison also catches a cursor that moved
	// when it should not have.
	struct Cursors {
		int leftPos, rightPos, leftPalette, rightPalette, stage, platformCfg;

		bool operator==(const Cursors &) const = default;
	};

	// Lets a failed comparison print the cursors by name rather than as raw bytes.
	std::ostream &operator<<(std::ostream &stream, const Cursors &c)
	{
		return stream << "{pos " << c.leftPos << ", " << c.rightPos << "; palettes " << c.leftPalette << ", " << c.rightPalette
			<< "; stage " << c.stage << ", layout " << c.platformCfg << "}";
	}

	/// The members the shared fixture names not.
	struct MoreMembers : CharacterSelect {
		// Naming the member through the derived class gives access to it, but the pointer's type
		// belongs to CharacterSelect, so it can be applied to any select without a cast.
		static constexpr auto platformCfg = &MoreMembers::_platformCfg;
		static constexpr auto leftInput = &MoreMembers::_leftInput;
	};

	// Takes the base class, so it reads scenes from the `create` functions as well as the ones
	// built here with their members exposed.
	Cursors cursorsOf(const CharacterSelect &scene)
	{
		return {
			scene.*SelectMembers::leftPos, scene.*SelectMembers::rightPos,
			scene.*SelectMembers::leftPalette, scene.*SelectMembers::rightPalette,
			scene.*SelectMembers::stage, scene.*MoreMembers::platformCfg
		};
	}

	sf::Event keyPress(sf::Keyboard::Key key)
	{
		sf::Event event{};

		event.type = sf::Event::KeyPressed;
		event.key.code = key;
		return event;
	}

	/// A connection of either side on a memory network whose opponent is a raw peer, installed as
	/// Game::connection with a pad as Game::netplayInput.
	class NetworkSelectTest : public SelectFixture {
	protected:
		std::shared_ptr<NetTest::MemoryNetwork> network = std::make_shared<NetTest::MemoryNetwork>();
		// No test here advances this clock, so for a connection that uses it time stands still and
		// no timeout can interfere.
		NetTest::ManualClock clock;
		std::unique_ptr<NetTest::MemoryPeer> peer;
		std::shared_ptr<PadInput> pad = std::make_shared<PadInput>();
		std::unique_ptr<NetworkCharacterSelect> online;

		void SetUp() override
		{
			SelectFixture::SetUp();
			// The peer is a bare socket with no protocol of its own: whatever it sends, a test has
			// composed, and whatever it receives stays there to be read.
			this->peer = std::make_unique<NetTest::MemoryPeer>(this->network, NetTest::PEER, NetTest::PEER_PORT);
			game->netplayInput = this->pad;
		}

		void TearDown() override
		{
			// The scene's remote input is registered with the connection: it goes first.
			this->online.reset();
			game->connection.reset();
			game->netplayInput.reset();
			game->screen.reset();
			this->peer.reset();
			SelectFixture::TearDown();
		}

		// Brings up one side with the opponent already connected. The probe type returned also
		// exposes what the connection was asked to do, such as the start parameters and the scene
		// names.
		template<typename Side>
		std::shared_ptr<NetTest::Probe<Side>> connect()
		{
			auto socket = this->network->socket(NetTest::SELF);

			socket->bind(NetTest::SELF_PORT, NetTest::SELF);

			auto side = std::make_shared<NetTest::Probe<Side>>("self", std::move(socket));

			// Set before the start, so that the connection never reads the real clock while
			// running.
			side->setTimeSource(this->clock.source());
			side->start();
			// Enters the peer directly, with no request and answer exchanged; the raw peer would
			// not play its part in a handshake.
			side->addPeer(NetTest::PEER, NetTest::PEER_PORT, 1);
			// The scenes are built without arguments in many tests and find their connection here,
			// so this has to come before them.
			game->connection = side;
			return side;
		}

		/// The fixture's roster of fighters "F0", "F1", ... and the two test stages.
		void makeLists(const std::vector<int> &paletteCounts)
		{
			// One number for each fighter, giving its palettes: {2, 0} makes F0 with two and F1
			// with none of its own.
			this->makeRoster(paletteCounts);
			this->writeTwoStages();
		}

		/// The peer's frames from firstFrame, each with these inputs, handled by the connection.
		void peerFrames(Connection &connection, unsigned gameId, unsigned firstFrame, const std::vector<InputStruct> &inputs)
		{
			std::list<std::pair<unsigned, PacketInput>> list;

			// Frames are numbered without gaps: two inputs from frame 0 become frames 0 and 1.
			for (size_t i = 0; i < inputs.size(); i++)
				list.emplace_back(firstFrame + static_cast<unsigned>(i), toPacketInput(inputs[i]));

			// The packet's length depends on the number of inputs, so its bytes are copied by
			// `getSize()` and not by the size of the type.
			auto packet = PacketGameFrame::create(list, 0, gameId);
			auto raw = reinterpret_cast<const unsigned char *>(packet.get());

			this->peer->send(NetTest::Bytes(raw, raw + packet->getSize()), NetTest::SELF, NetTest::SELF_PORT);
			// Handles the datagram at once, but only in the connection; the scene fetches the
			// inputs in its own next update.
			connection.update();
		}
	};
}

TEST_F(NetworkSelectTest, OnlyTheHostsDelayKeysMoveTheDelayWithinZeroToEight)
{
	struct Row {
		const char *what;
		bool host;
		unsigned start;
		std::vector<sf::Keyboard::Key> keys;
		unsigned expected;
	};
	const std::vector<Row> rows = {
		{"host: N nine times from 0 stops at 8", true, 0, std::vector<sf::Keyboard::Key>(9, sf::Keyboard::N), 8},
		{"host: B at 0 does nothing", true, 0, {sf::Keyboard::B}, 0},
		{"host: B from 5 lowers by one", true, 5, {sf::Keyboard::B}, 4},
		{"host: N, N, B from 0", true, 0, {sf::Keyboard::N, sf::Keyboard::N, sf::Keyboard::B}, 1},
		{"client: N does nothing", false, 3, {sf::Keyboard::N}, 3},
		{"client: B does nothing", false, 3, {sf::Keyboard::B}, 3},
	};

	this->makeLists({0});
	for (auto &row : rows) {
		SCOPED_TRACE(row.what);
		// Covers a row that stopped early: the old scene must be gone before `connect` replaces
		// its connection.
		this->online.reset();

		std::shared_ptr<Connection> connection;

		if (row.host) {
			auto host = this->connect<ServerConnection>();

			host->setDelay(row.start);
			connection = host;
			this->online = std::make_unique<HostSelect>();
		} else {
			auto client = this->connect<ClientConnection>();

			client->setDelay(row.start);
			connection = client;
			this->online = std::make_unique<ClientSelect>();
		}
		// Discards what the setup sent, so that a packet found after the key presses can only come
		// from them.
		this->peer->take();

		// The pad is shared by all rows and its count keeps growing, so each row compares against
		// its own starting value.
		int events = this->pad->events;

		for (auto key : row.keys)
			this->online->consumeEvent(keyPress(key));
		// Nine presses of N from 0 would give 9 without the upper bound, and B at 0 would wrap an
		// unsigned delay to a huge one.
		EXPECT_EQ(connection->getCurrentDelay(), row.expected);
		EXPECT_EQ(this->pad->events, events + static_cast<int>(row.keys.size())) << "the base's handling still gets every key";
		if (!row.host) {
			EXPECT_TRUE(this->peer->take().empty()) << "the client sends no delay";
		}
		this->online.reset();
		game->connection.reset();
	}
}

TEST_F(NetworkSelectTest, HostLaunchSettlesTheChoicesAndStartsTheGameWithAFreshSeed)
{
	struct Row {
		const char *what;
		std::vector<int> paletteCounts;
		Cursors cursors;
		unsigned p1pal, p2pal;
	};
	// Two players on one character must end up on different palettes if it has more than one.
	// Cursors beyond the range wrap: 4 among three palettes is 1, and -1 among two is 1.
	const std::vector<Row> rows = {
		{"same character with two palettes, both on 1", {2}, {0, 0, 1, 1, 0, 0}, 0, 1},
		{"same character with three palettes, both on 2", {3}, {0, 0, 2, 2, 0, 0}, 2, 0},
		{"same character with one palette", {1}, {0, 0, 0, 0, 1, 0}, 0, 0},
		{"different characters keep their palettes", {3, 2}, {0, 1, 2, 1, 0, 1}, 2, 1},
		{"a palette cursor past the range is the one shown", {3, 2}, {0, 1, 4, -1, 0, 0}, 1, 1},
	};

	for (auto &row : rows) {
		SCOPED_TRACE(row.what);
		// A row may have fewer fighters or palettes than the one before; leftovers would join the
		// new roster.
		std::filesystem::remove_all("assets/characters");
		this->makeLists(row.paletteCounts);

		auto host = this->connect<ServerConnection>();
		auto scene = std::make_unique<HostSelect>();

		scene->_leftPos = row.cursors.leftPos;
		scene->_rightPos = row.cursors.rightPos;
		scene->_leftPalette = row.cursors.leftPalette;
		scene->_rightPalette = row.cursors.rightPalette;
		scene->_stage = row.cursors.stage;
		scene->_platformCfg = row.cursors.platformCfg;
		// Fixes the next random draw, so the launch has to put exactly this number into the game
		// start as its seed.
		game->random.queue({0xC0FFEE11u});
		scene->_launchGame();

		// The order is seed, then character and palette of P1, the same for P2, stage and layout;
		// it pairs each character with its palette, unlike `Cursors`.
		Connection::GameStartParams expected{
			0xC0FFEE11u,
			static_cast<unsigned>(row.cursors.leftPos), row.p1pal,
			static_cast<unsigned>(row.cursors.rightPos), row.p2pal,
			static_cast<unsigned>(row.cursors.stage), static_cast<unsigned>(row.cursors.platformCfg)
		};

		EXPECT_EQ(host->startParams(), expected);
		// The list holds one name, so a second launch or a switch to another scene would fail here
		// too.
		EXPECT_EQ(host->switchNames(), std::vector<std::string>{"server_in_game"});
		scene.reset();
		game->connection.reset();
	}
}

TEST_F(NetworkSelectTest, BothRandomOnOneSinglePaletteCharacterSendsPaletteZero)
{
	this->makeLists({1});

	auto host = this->connect<ServerConnection>();
	auto scene = std::make_unique<HostSelect>();

	// -1 is the random position. With a single fighter the draw can only give 0, so no random
	// number has to be queued.
	scene->_leftPos = -1;
	scene->_rightPos = -1;
	// Both palette cursors are beyond the one palette there is, and there is no second one to tell
	// the players apart, so both must fall back to 0.
	scene->_leftPalette = 3;
	scene->_rightPalette = 5;
	scene->_launchGame();
	EXPECT_EQ(host->startParams().p1chr, 0u);
	EXPECT_EQ(host->startParams().p2chr, 0u);
	EXPECT_EQ(host->startParams().p1pal, 0u);
	EXPECT_EQ(host->startParams().p2pal, 0u);
	this->online = std::move(scene);
}

TEST_F(NetworkSelectTest, TheClientsLaunchStartsNothing)
{
	this->makeLists({2});

	auto client = this->connect<ClientConnection>();
	auto scene = std::make_unique<ClientSelect>();

	// Empties the peer's mailbox of the connection's setup, so the check below sees the launch
	// alone.
	this->peer->take();
	scene->_launchGame();
	// Starting the game is the host's decision: on the client the same call neither switches the
	// scene nor sends anything.
	EXPECT_TRUE(client->switchNames().empty());
	EXPECT_TRUE(this->peer->take().empty());
	this->online = std::move(scene);
}

TEST_F(NetworkSelectTest, RestoreStartsOnThePreviousChoicesOnBothSides)
{
	this->makeLists({2, 3});

	for (bool host : {true, false}) {
		SCOPED_TRACE(host ? "host" : "client");

		// The two branches have different types, so each is converted to the common base before
		// the conditional can choose.
		auto connection = host ? std::shared_ptr<Connection>(this->connect<ServerConnection>()) : std::shared_ptr<Connection>(this->connect<ClientConnection>());
		Connection::CharSelectArguments args;

		// Both sides already on the character select: waiting returns at once.
		if (host)
			std::static_pointer_cast<HostProbe>(connection)->setMenus(1, 1);
		else
			std::static_pointer_cast<ClientProbe>(connection)->setMenus(1, 1);
		args.connection = connection;
		args.restore = true;
		// In order: seed 77, P1 on character 1 with palette 2, P2 on character 0 with palette 1,
		// stage 1, layout 0. As cursors this reads {1, 0, 2, 1, 1, 0}, positions first.
		args.startParams = {77, 1, 2, 0, 1, 1, 0};

		// `create` hands back a raw pointer; wrapping it at once frees the scene even when a check
		// below ends the test.
		std::unique_ptr<IScene> scene{host ? ServerCharacterSelect::create(&args) : ClientCharacterSelect::create(&args)};
		auto *select = dynamic_cast<NetworkCharacterSelect *>(scene.get());

		ASSERT_TRUE(select);
		EXPECT_EQ(cursorsOf(*select), (Cursors{1, 0, 2, 1, 1, 0}));
		EXPECT_FALSE(connection->isTerminated());

		// The old parameters stay filled in, so the second scene shows that they are ignored when
		// no restore is asked for.
		args.restore = false;

		std::unique_ptr<IScene> fresh{host ? ServerCharacterSelect::create(&args) : ClientCharacterSelect::create(&args)};

		auto *freshSelect = dynamic_cast<NetworkCharacterSelect *>(fresh.get());

		ASSERT_TRUE(freshSelect);
		// The untouched defaults: both on the first character, with P2 on palette 1 so that the
		// two differ.
		EXPECT_EQ(cursorsOf(*freshSelect), (Cursors{0, 0, 0, 1, 0, 0}));
		fresh.reset();
		scene.reset();
		game->connection.reset();
	}
}

TEST_F(NetworkSelectTest, MissingPeerFramesFreezeBothCursorsAndKeepTheLocalPresses)
{
	this->makeLists({0, 0, 0});

	auto host = this->connect<ServerConnection>();
	auto scene = new HostSelect();

	this->online.reset(scene);
	// The press comes in the first of three frozen updates, so it can only take effect later if
	// the scene kept it.
	for (int i = 0; i < 3; i++) {
		if (i == 0)
			this->pad->press("6");
		scene->update();
	}
	EXPECT_EQ(cursorsOf(*scene), (Cursors{0, 0, 0, 1, 0, 0})) << "no peer frame: nothing moves";

	InputStruct right{};

	// Frame 0 moves right and frame 1 is neutral, so the peer's cursor has exactly one move to
	// make.
	right.horizontalAxis = 1;
	this->peerFrames(*host, host->gameId(), 0, {right, InputStruct{}});
	// The frames reach the remote queue at the next fill.
	scene->update();
	// The first update after the frames arrive fetches them and the second plays them; checking
	// after one could be too early.
	scene->update();
	EXPECT_EQ(cursorsOf(*scene), (Cursors{1, 1, 0, 1, 0, 0})) << "the queued press and the peer's play together";
}

TEST_F(NetworkSelectTest, AGameStartValueOutsideTheLocalListsEndsTheConnection)
{
	struct Row {
		const char *what;
		Connection::GameStartParams params;
		const char *message;
	};
	// Characters: F0 with two palettes, F1 without; stages: Yard with two layouts, Pier with one.
	const std::vector<Row> rows = {
		{"P1's character", {1, 2, 0, 0, 0, 0, 0}, "P1's character 2 is not among the 2 characters"},
		{"P2's character", {1, 0, 0, 9, 0, 0, 0}, "P2's character 9 is not among the 2 characters"},
		{"P1's palette", {1, 0, 2, 0, 0, 0, 0}, "P1's palette 2 is not among the 2 palettes of 0"},
		{"P2's palette on a character without", {1, 0, 0, 1, 1, 0, 0}, "P2's palette 1 is not among the 1 palettes of 1"},
		{"stage", {1, 0, 0, 1, 0, 2, 0}, "stage 2 is not among the 2 stages"},
		{"layout", {1, 0, 0, 1, 0, 1, 1}, "platform layout 1 is not among the 1 layouts of stage 1"},
		{"huge stage", {1, 0, 0, 1, 0, 0xFFFFFFFFu, 0}, "stage 4294967295 is not among the 2 stages"},
	};

	// Two characters, the second without palettes of its own. It still counts as having one, so
	// palette 0 is its only valid value.
	this->makeLists({2, 0});
	for (auto &row : rows) {
		SCOPED_TRACE(row.what);

		auto host = this->connect<ServerConnection>();
		auto scene = std::make_unique<HostSelect>();

		// The values come from the peer and are used as indices, so one outside the lists must
		// throw before it is used. The test fails if the call returns.
		try {
			scene->createParams(nullptr, row.params);
			ADD_FAILURE() << "createParams accepted it";
		} catch (const std::invalid_argument &e) {
			EXPECT_EQ(std::string(e.what()), std::string("Invalid game start from the peer: ") + row.message);
		}
		// The connection counts as ended as soon as the exception is out, although the peer has
		// not been told yet.
		EXPECT_TRUE(host->isTerminated());
		// Found on the loading thread: the main loop's next update ends the connection and tells the peer.
		this->peer->take();
		// The termination is carried out here: the remotes are dropped and the QUIT packets go
		// out, two of them.
		host->update();
		EXPECT_TRUE(host->remotes().empty());
		EXPECT_EQ(this->peer->replies(), (std::vector<NetTest::Reply>{NetTest::only(OPCODE_QUIT), NetTest::only(OPCODE_QUIT)}));
		scene.reset();
		game->connection.reset();
		// Lets go of the old host before the client binds the same address and port.
		host.reset();

		// The same numbers as the previous game of a restore fail the scene's build.
		auto again = this->connect<ClientConnection>();
		Connection::CharSelectArguments args;

		args.connection = again;
		args.restore = true;
		args.startParams = row.params;
		// The call is expected to throw, so nothing is left to delete; the `delete` only frees the
		// scene should one be returned after all.
		EXPECT_THROW(delete ClientCharacterSelect::create(&args), std::invalid_argument);
		EXPECT_TRUE(again->isTerminated());
		game->connection.reset();
	}
}

TEST_F(NetworkSelectTest, CreateParamsBuildsTheGameStartsMatchOnTheDelayedDevices)
{
	this->makeLists({2, 0});

	// The returned pointer can be dropped, because `game->connection` keeps the connection alive.
	this->connect<ClientConnection>();

	auto scene = new ClientSelect();

	this->online.reset(scene);

	std::vector<std::wstring> progress;
	Connection::InGameArguments args;

	args.reportProgressW = [&progress](const std::wstring &text) { progress.push_back(text); };

	// Seed 5, P1 as F1 with palette 0, P2 as F0 with palette 1, stage 0 with its second layout.
	// The sides are crossed against the roster order, so a mix-up would show.
	auto params = scene->createParams(&args, {5, 1, 0, 0, 1, 0, 1});
	// The characters come as raw pointers that the caller owns, so they are taken over before any
	// check can end the test.
	std::unique_ptr<Character> left{params.leftChr};
	std::unique_ptr<Character> right{params.rightChr};
	auto &entries = scene->*SelectMembers::entries;
	auto &stages = scene->*SelectMembers::stages;

	EXPECT_EQ(progress, (std::vector<std::wstring>{L"Loading P1's character (F1)", L"Loading P2's character (F0)"}));
	ASSERT_TRUE(left && right);
	EXPECT_EQ(left->name, L"F1");
	EXPECT_EQ(right->name, L"F0");
	EXPECT_EQ(params.params.stage, 0u);
	EXPECT_EQ(params.params.platforms, 1u);
	// These point into the scene's own lists and are not copies, so the scene has to outlive their
	// use.
	EXPECT_EQ(params.stage, &stages[0]);
	EXPECT_EQ(params.platforms, &stages[0].platforms[1]);
	// Each entry has an icon for each side: index 0 for the left player, index 1 for the right.
	EXPECT_EQ(params.leftIcon, entries[1].icon[0].textureHandle);
	EXPECT_EQ(params.rightIcon, entries[0].icon[1].textureHandle);
	EXPECT_EQ(params.leftJson, &entries[1].entry);
	EXPECT_EQ(params.rightJson, &entries[0].entry);
	EXPECT_EQ(cursorsOf(*scene), (Cursors{0, 0, 0, 1, 0, 0})) << "the game start is not the scene's own choice";
}

TEST_F(NetworkSelectTest, FlushingNeverQueuesMoreThanEightFrames)
{
	this->makeLists({0});
	this->connect<ServerConnection>();

	auto scene = new HostSelect();

	this->online.reset(scene);
	// The flushes run one after another on the same scene, on both sides of the limit of 8.
	for (unsigned delay : {0u, 3u, 8u, 9u, 200u}) {
		SCOPED_TRACE(delay);
		scene->flushInputs(delay);

		// Looked up again after each flush, so the check does not rely on the input object staying
		// the same.
		auto *left = dynamic_cast<DelayInput *>((scene->*MoreMembers::leftInput).get());

		ASSERT_TRUE(left);
		EXPECT_EQ(left->getDelay(), std::min(delay, 8u));
		// A flush replaces what was queued instead of adding to it: going from 3 to 8 leaves 8
		// inputs, not 11.
		EXPECT_EQ(left->getBufferSize(), std::min(delay, 8u));
	}
}

TEST_F(NetworkSelectTest, QuittingWaitsForThePeersFrameThenEndsTheConnection)
{
	this->makeLists({0});

	auto client = this->connect<ClientConnection>();
	auto scene = new ClientSelect();
	int titles = 0;

	this->online.reset(scene);
	// Stands in for the real title screen: it counts how often it is built and returns a simple
	// scene. The quit must come without arguments.
	game->sceneMgr.registerScene("title_screen", [&titles](SceneArguments *args) -> IScene * {
		EXPECT_EQ(args, nullptr);
		titles++;
		return new SelectProbe(std::make_shared<PadInput>(), std::make_shared<PadInput>(), "");
	}, false);
	// The key goes through the delayed input like any other, so it takes effect only in a frame
	// that both sides have.
	scene->consumeEvent(keyPress(sf::Keyboard::Escape));
	scene->update();
	EXPECT_EQ(titles, 0) << "frozen without the peer's frame";
	EXPECT_FALSE(client->isTerminated());
	this->peer->take();
	// A single neutral frame is enough: the peer does not have to agree, its input for the frame
	// only has to be there.
	this->peerFrames(*client, client->gameId(), 0, {InputStruct{}});
	scene->update();
	scene->update();
	EXPECT_EQ(titles, 1);
	EXPECT_TRUE(client->isTerminated());

	// Input packets and others arrive in between, so only the two kinds of quit are kept, in the
	// order they were sent.
	std::vector<unsigned> opcodes;

	for (auto &reply : this->peer->replies())
		if (reply.opcode == OPCODE_GAME_QUIT || reply.opcode == OPCODE_QUIT)
			opcodes.push_back(reply.opcode);
	ASSERT_FALSE(opcodes.empty());
	EXPECT_EQ(opcodes.front(), static_cast<unsigned>(OPCODE_GAME_QUIT)) << "the peer hears of the quit before the connection ends";
	EXPECT_EQ(opcodes.back(), static_cast<unsigned>(OPCODE_QUIT));
}

namespace
{
	/// A host whose player names a test sets.
	struct NamedHost : HostProbe {
		using HostProbe::HostProbe;

		// Writes the names directly, host first, without the cleaning a handshake might apply, so
		// the drawing alone has to cope with them.
		void setNames(const std::string &host, const std::string &client) { this->_names = {host, client}; }
	};

	/// How many window pixels of a view rectangle differ between two frames.
	int changedIn(const sf::Image &a, const sf::Image &b, sf::FloatRect rect)
	{
		// The rectangle is given in view units and converted to window pixels, so the strips below
		// hold for any window size. The right and bottom edges are left out.
		auto from = game->screen->mapCoordsToPixel({rect.left, rect.top});
		auto to = game->screen->mapCoordsToPixel({rect.left + rect.width, rect.top + rect.height});
		int changed = 0;

		for (int y = from.y; y < to.y; y++)
			for (int x = from.x; x < to.x; x++)
				changed += a.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)) != b.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
		return changed;
	}
}

TEST_F(NetworkSelectTest, RenderShowsTheBoundedNamesOverThePanelsAndTheDelay)
{
	if (!Os::hasDisplay())
		GTEST_SKIP() << "no display";
	// Read from the repository, because the relative assets directory holds the roster the test
	// writes.
	ASSERT_TRUE(game->font.loadFromFile((this->repository / "assets" / "fonts" / "game.ttf").string()));
	game->screen = std::make_unique<Screen>("online select");
	game->screen->setFont(game->font);
	this->makeLists({0});

	auto socket = this->network->socket(NetTest::SELF);

	socket->bind(NetTest::SELF_PORT, NetTest::SELF);

	// Built by hand and not by `connect`, which could not give a host whose names can be set.
	auto host = std::make_shared<NamedHost>("host", std::move(socket));

	host->start();
	host->addPeer(NetTest::PEER, NetTest::PEER_PORT, 1);
	game->connection = host;
	this->online = std::make_unique<HostSelect>();

	// Draws one frame from exactly these values. The scene is not updated in between, so two
	// frames can differ only by what is passed here.
	auto frame = [this](const std::string &hostName, const std::string &clientName, unsigned delay) {
		std::static_pointer_cast<NamedHost>(game->connection)->setNames(hostName, clientName);
		std::static_pointer_cast<NamedHost>(game->connection)->setDelay(delay);
		game->screen->clear(sf::Color(1, 2, 3));
		this->online->render();
		return TestUtils::capture(*game->screen);
	};
	// The strips lie along the edges of the 1680 by 960 view: 1140 + 540 = 1680 on the right and
	// 920 + 40 = 960 at the bottom.
	const sf::FloatRect hostStrip{0, 0, 540, 30};
	const sf::FloatRect clientStrip{1140, 0, 540, 30};
	const sf::FloatRect delayStrip{0, 920, 300, 40};
	std::string longName(40, 'W');
	auto plain = frame("", "", 0);
	auto named = frame("Hosty", "Joiner", 0);

	EXPECT_GT(changedIn(plain, named, hostStrip), 0);
	EXPECT_GT(changedIn(plain, named, clientStrip), 0);
	EXPECT_EQ(changedIn(plain, named, delayStrip), 0);
	// Equal values must give equal pixels; without this, the differences found below would prove
	// nothing.
	EXPECT_EQ(changedIn(frame("", "", 3), frame("", "", 3), delayStrip), 0);
	EXPECT_GT(changedIn(plain, frame("", "", 3), delayStrip), 0);
	EXPECT_GT(changedIn(frame("", "", 3), frame("", "", 8), delayStrip), 0);
	// A name longer than the peer's 32-byte field is drawn as its first 32 bytes, a line break as '?'.
	EXPECT_EQ(changedIn(frame(longName, "", 0), frame(longName.substr(0, 32), "", 0), hostStrip), 0);
	EXPECT_EQ(changedIn(frame("", "Jo\nr", 0), frame("", "Jo?r", 0), clientStrip), 0);
	// Shows that the strip comparison notices a single changed character, so the match just above
	// carries weight.
	EXPECT_GT(changedIn(frame("", "Jo\nr", 0), frame("", "Jonr", 0), clientStrip), 0);
}
