#include <algorithm>
#include <bitset>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <gtest/gtest.h>
#include "InGameFixture.hpp"
#include "LowHpAssets.hpp"
#include "Game/NetworkCharacterSelect.hpp"
#include "Game/NetworkInGame.hpp"
#include "Game/Replay/ReplayFile.hpp"
#include "LibCore/Inputs/DelayInput.hpp"
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Resources/Network/OnlineFixture.hpp"
#include "HangBound.hpp"

namespace
{
	using namespace Emberlattice;
	using InGameTest::PadInput;

	/// The match scene's protected state, reached through pointers to members.
	struct MatchMembers : NetworkInGame {
		static constexpr auto leftInput = &MatchMembers::_leftInput;
		static constexpr auto rightInput = &MatchMembers::_rightInput;
		static constexpr auto rollback = &MatchMembers::_rollback;
		static constexpr auto desync = &MatchMembers::_desync;
	};

	/// A select's choices in game start order: left character and palette, right ones, stage, layout.
	struct SelectCursors : CharacterSelect {
		static std::vector<int> of(const CharacterSelect &s)
		{
			auto &c = static_cast<const SelectCursors &>(s);

			return {c._leftPos, c._leftPalette, c._rightPos, c._rightPalette, c._stage, c._platformCfg};
		}
	};

	using Keys = std::bitset<INPUT_NUMBER>;

	Keys keys(std::initializer_list<InputEnum> inputs)
	{
		Keys held;

		for (auto input : inputs)
			held.set(input);
		return held;
	}

	/// An attacking script in table form, one entry per frame, right standing for toward the opponent.
	std::vector<Keys> fight(uint32_t seed)
	{
		std::vector<Keys> frames;

		for (auto &row : NetTest::fightRows(seed, 3000))
			frames.insert(frames.end(), row.frames, Keys(ScriptedInput::parse(row.keys).to_ulong()));
		return frames;
	}

	/// The keys of a fight script's frame for one side of the running battle: right and left swapped
	/// while the side's fighter stands right of the other (they pass each other at the round start).
	Keys towardOpponent(const std::vector<Keys> &script, unsigned frame, bool left)
	{
		auto held = frame < script.size() ? script[frame] : Keys{};
		auto *self = left ? game->battleMgr->getLeftCharacter() : game->battleMgr->getRightCharacter();
		auto *other = left ? game->battleMgr->getRightCharacter() : game->battleMgr->getLeftCharacter();

		if (NetTest::FighterAccess::position(*self).x > NetTest::FighterAccess::position(*other).x) {
			bool right = held[INPUT_RIGHT];

			held[INPUT_RIGHT] = held[INPUT_LEFT];
			held[INPUT_LEFT] = right;
		}
		return held;
	}

	/// A device that plays a script: its nth update since the script was set holds the keys given for n.
	/// The queues poll it once a frame, only as far as they need frames, so n is the frame number.
	class ScriptedPad : public PadInput {
	public:
		std::function<Keys (unsigned)> script;
		unsigned polls = 0;

		void play(std::function<Keys (unsigned)> keys)
		{
			this->script = std::move(keys);
			this->polls = 0;
		}

		void update() override
		{
			this->held = this->script ? this->script(this->polls) : Keys{};
			this->polls++;
			PadInput::update();
		}
	};

	sf::Event keyPress(sf::Keyboard::Key key)
	{
		sf::Event event{};

		event.type = sf::Event::KeyPressed;
		event.key.code = key;
		return event;
	}

	const std::string WAITING = "Waiting for opponent to finish loading...";

	/// A scene factory run on a thread of its own, as the scene manager's loading thread runs it.
	/// The main thread waits until the factory has built its scene and waits for the peer (or ended):
	/// only then may the other machine's state be swapped into the game context.
	struct Loading {
		std::string name;
		std::thread thread;
		std::mutex mutex;
		std::condition_variable changed;
		bool waiting = false;
		bool done = false;
		IScene *built = nullptr;
		std::exception_ptr error;

		Loading(std::string sceneName, std::function<IScene *(SceneArguments *)> factory, SceneArguments *args) :
			name(std::move(sceneName))
		{
			args->reportProgressA = [this](const std::string &text) {
				std::lock_guard<std::mutex> lock(this->mutex);

				this->waiting = this->waiting || text == WAITING;
				this->changed.notify_all();
			};
			this->thread = std::thread([this, factory = std::move(factory), args] {
				IScene *scene = nullptr;
				std::exception_ptr failure;

				try {
					scene = factory(args);
				} catch (...) {
					failure = std::current_exception();
				}
				std::lock_guard<std::mutex> lock(this->mutex);

				this->built = scene;
				this->error = failure;
				this->done = true;
				this->changed.notify_all();
			});
		}

		~Loading()
		{
			if (this->thread.joinable())
				this->thread.join();
			delete this->built;
		}

		/// Until the factory waits for the peer or ends; false past the hang bound.
		bool awaitBuilt()
		{
			std::unique_lock<std::mutex> lock(this->mutex);

			return this->changed.wait_for(lock, TestUtils::hangBound(std::chrono::seconds(60)), [this] { return this->waiting || this->done; });
		}

		bool finished()
		{
			std::lock_guard<std::mutex> lock(this->mutex);

			return this->done;
		}
	};

	/// What one machine saw.
	struct Record {
		std::vector<std::string> entered;
		std::vector<std::string> failures;
		/// Right after each match was shown: the left queue's delay and queued count, then the right one's.
		std::vector<std::vector<size_t>> queuesAtStart;
		/// The confirmed images whose checksums were exchanged, by frame.
		std::map<unsigned long long, std::vector<char>> checkedImages;
		bool desyncShown = false;
		bool leftHurt = false;
		bool rightHurt = false;
		unsigned predictedTicks = 0;
		unsigned matchTicks = 0;
		/// The select's cursors when it was shown again after the match.
		std::vector<int> restoredCursors;
	};

	/// One machine of an online pair in one process: a real host or client connection on loopback, the
	/// real online scenes built by their factories on a loading thread, and the process-wide state of
	/// the machine swapped into the game context for each of its frames.
	class Machine {
	public:
		bool host;
		std::shared_ptr<ScriptedPad> pad = std::make_shared<ScriptedPad>();
		Record record;
		/// Runs before each update of the shown scene with the number of updates it had so far.
		std::function<void (Machine &, unsigned)> script;
		/// The keys the pad plays from each scene's first frame on, by the scene shown.
		std::function<Keys (Machine &, unsigned)> keys;
		std::unique_ptr<IScene> scene;

		Machine(bool host, const std::filesystem::path &root) :
			host(host),
			_replayRoot(root / (host ? "host" : "client"))
		{
			std::filesystem::create_directories(this->_replayRoot);
			this->_netplayInput = this->pad;
			this->_state.battleRandom.seed(0);
			if (host) {
				auto probe = std::make_shared<NetTest::HostProbe>("hal");

				this->_attach(probe);
				probe->host(0, sf::IpAddress::LocalHost);
			} else {
				auto probe = std::make_shared<NetTest::ClientProbe>("cleo");

				this->_attach(probe);
			}
		}

		~Machine()
		{
			Swap swap{*this};

			// A factory still waiting gives up once the connection ends.
			if (game->connection)
				game->connection->terminate();
			this->_loading.reset();
			this->scene.reset();
			game->battleMgr.reset();
			this->_detach();
		}

		Machine(const Machine &) = delete;
		Machine &operator=(const Machine &) = delete;

		Connection &connection() { return *this->_connection; }
		std::filesystem::path replayFolder() const { return this->_replayRoot / "replays"; }

		/// The client knocks at the host's port.
		void connectTo(unsigned short port)
		{
			Swap swap{*this};

			this->_clientProbe->connect(sf::IpAddress::LocalHost, port);
		}

		/// One frame of the game's main loop on this machine: the connection's update, then a scene being
		/// built is waited for, a pending switch starts building, or the shown scene is updated.
		void tick()
		{
			Swap swap{*this};

			if (auto connection = game->connection)
				connection->update();
			if (this->_loading) {
				if (this->_loading->finished())
					this->_show();
				return;
			}
			if (!this->_pending.empty()) {
				this->_startLoading();
				return;
			}
			if (!this->scene)
				return;
			if (this->script)
				this->script(*this, this->_updates);
			this->scene->update();
			this->_updates++;
			this->_observe();
		}

		/// The seen replay files.
		std::vector<std::filesystem::path> replays() const
		{
			std::vector<std::filesystem::path> files;

			if (std::filesystem::exists(this->replayFolder()))
				for (auto &entry : std::filesystem::recursive_directory_iterator(this->replayFolder()))
					if (entry.is_regular_file())
						files.push_back(entry.path());
			return files;
		}

	private:
		/// This machine's state in the game context for a scope.
		struct Swap {
			Machine &machine;

			explicit Swap(Machine &machine) : machine(machine) { this->swap(); }
			~Swap() { this->swap(); }
			Swap(const Swap &) = delete;
			Swap &operator=(const Swap &) = delete;

			void swap()
			{
				this->machine._state.swap();
				std::swap(game->netplayInput, this->machine._netplayInput);
				std::swap(InGame::replayRoot, this->machine._replayRoot);
			}
		};

		NetTest::MatchState _state;
		std::shared_ptr<IInput> _netplayInput;
		std::filesystem::path _replayRoot;
		std::shared_ptr<Connection> _connection;
		NetTest::ClientProbe *_clientProbe = nullptr;
		std::function<void (IScene *)> _showScene;
		std::function<void ()> _detach;
		std::deque<std::pair<std::string, SceneArguments *>> _pending;
		std::unique_ptr<Loading> _loading;
		unsigned _updates = 0;

		template<typename Side>
		void _attach(const std::shared_ptr<NetTest::Probe<Side>> &probe)
		{
			auto *raw = probe.get();

			if constexpr (std::is_same_v<Side, ClientConnection>)
				this->_clientProbe = raw;
			this->_connection = probe;
			this->_state.connection = probe;
			// The arguments stay with the probe's record of the switch.
			probe->onSwitch = [this](const std::string &name, SceneArguments *args) {
				this->_pending.emplace_back(name, args);
			};
			this->_showScene = [raw](IScene *shown) { raw->shownScene = shown; };
			this->_detach = [raw] { raw->onSwitch = nullptr; };
		}

		static std::function<IScene *(SceneArguments *)> _factory(const std::string &name)
		{
			if (name == "server_char_select")
				return ServerCharacterSelect::create;
			if (name == "client_char_select")
				return ClientCharacterSelect::create;
			if (name == "server_in_game")
				return ServerInGame::create;
			if (name == "client_in_game")
				return ClientInGame::create;
			return {};
		}

		void _startLoading()
		{
			auto [name, args] = this->_pending.front();
			auto factory = _factory(name);

			this->_pending.pop_front();
			if (!factory) {
				auto *title = dynamic_cast<Connection::TitleScreenArguments *>(args);

				this->record.failures.push_back("switched to " + name + ": " + (title ? title->message : std::string("?")));
				return;
			}
			this->_loading = std::make_unique<Loading>(name, factory, args);
			if (!this->_loading->awaitBuilt())
				this->record.failures.push_back(name + " took over a minute to build");
		}

		/// The built scene replaces the shown one, which goes after it, as the scene manager does.
		void _show()
		{
			auto loading = std::move(this->_loading);

			loading->thread.join();
			if (loading->error) {
				try {
					std::rethrow_exception(loading->error);
				} catch (const std::exception &e) {
					this->record.failures.push_back("building " + loading->name + " failed: " + e.what());
				}
				return;
			}

			auto previous = std::move(this->scene);

			this->scene.reset(std::exchange(loading->built, nullptr));
			this->_showScene(this->scene.get());
			previous.reset();
			this->pad->play([this](unsigned frame) { return this->keys ? this->keys(*this, frame) : Keys{}; });
			this->_updates = 0;
			this->record.entered.push_back(loading->name);
			if (auto *match = dynamic_cast<NetworkInGame *>(this->scene.get())) {
				auto *left = match->*MatchMembers::leftInput;
				auto *right = match->*MatchMembers::rightInput;

				this->record.queuesAtStart.push_back({left->getDelay(), left->getBufferSize(), right->getDelay(), right->getBufferSize()});
			} else if (this->record.entered.size() > 2)
				this->record.restoredCursors = SelectCursors::of(dynamic_cast<CharacterSelect &>(*this->scene));
		}

		/// What the match shows of itself after an update.
		void _observe()
		{
			auto *match = dynamic_cast<NetworkInGame *>(this->scene.get());

			if (!match)
				return;

			auto &saved = RollbackMachineProbe::savedData(match->*MatchMembers::rollback);

			this->record.matchTicks++;
			for (auto &data : saved)
				if (data.left.predicted || data.right.predicted) {
					this->record.predictedTicks++;
					break;
				}
			for (auto &[frame, image] : __frames)
				this->record.checkedImages[frame] = image;
			this->record.desyncShown = this->record.desyncShown || (match->*MatchMembers::desync).lines().has_value();

			auto *left = game->battleMgr->getLeftCharacter();
			auto *right = game->battleMgr->getRightCharacter();

			this->record.leftHurt = this->record.leftHurt || NetTest::FighterAccess::hp(*left) < NetTest::FighterAccess::baseHp(*left);
			this->record.rightHurt = this->record.rightHurt || NetTest::FighterAccess::hp(*right) < NetTest::FighterAccess::baseHp(*right);
		}
	};

	/// The demo content in a folder of the test's own, so that replays, dumps and logs stay there.
	class NetworkInGameThreaded : public ::testing::Test {
	protected:
		TestUtils::Context context;
		std::filesystem::path repository = std::filesystem::current_path();
		std::optional<TestUtils::WorkingDirectory> cwd;

		void SetUp() override
		{
			TestUtils::keepGraphicsDriverLoaded();
			std::filesystem::create_directory_symlink(this->repository / "assets", this->context.dir.path() / "assets");
			this->cwd.emplace(this->context.dir.path());
		}

		void TearDown() override
		{
			this->cwd.reset();
		}

		/// Rounds of one frame each for every machine but those skipped this round, as fast as they go,
		/// until done or a hang bound of two minutes has passed (a loading scene waits in real time).
		static bool play(const std::vector<Machine *> &machines, const std::function<bool ()> &done,
			const std::function<bool (Machine &, unsigned)> &skip = {})
		{
			auto deadline = std::chrono::steady_clock::now() + TestUtils::hangBound(std::chrono::minutes(2));

			for (unsigned round = 0; !done() && std::chrono::steady_clock::now() < deadline; round++)
				for (auto *machine : machines) {
					if (!skip || !skip(*machine, round))
						machine->tick();
					if (!machine->record.failures.empty())
						return false;
				}
			return done();
		}
	};
}

TEST_F(NetworkInGameThreaded, HostAndClientMeetPickPlayAndComeBackWithTheSameMatch)
{
	constexpr unsigned ESCAPE_TICK = 1200;
	auto hostMachine = std::make_unique<Machine>(true, this->context.dir.path());
	auto clientMachine = std::make_unique<Machine>(false, this->context.dir.path());
	auto &host = *hostMachine;
	auto &client = *clientMachine;

	client.connectTo(host.connection().getLocalPort());
	auto inMatch = [](Machine &m) { return dynamic_cast<NetworkInGame *>(m.scene.get()) != nullptr; };
	// In the first select the host raises the delay to 1, moves to the next fighter and confirms, the
	// client picks the next stage, the host launches; in the match the host leaves by Escape.
	host.script = [&inMatch](Machine &m, unsigned tick) {
		if (!inMatch(m) && m.record.entered.size() == 1 && tick == 2)
			m.scene->consumeEvent(keyPress(sf::Keyboard::N));
		if (inMatch(m) && tick == ESCAPE_TICK)
			m.scene->consumeEvent(keyPress(sf::Keyboard::Escape));
	};
	// In the match each side walks in through the round start and attacks between short walks.
	auto hostFight = fight(31);
	auto clientFight = fight(32);

	host.keys = [&](Machine &m, unsigned frame) -> Keys {
		if (inMatch(m))
			return towardOpponent(hostFight, frame, true);
		if (m.record.entered.size() > 1)
			return {};
		return frame == 6 ? keys({INPUT_RIGHT}) : frame == 14 || frame == 40 ? keys({INPUT_N}) : Keys{};
	};
	client.keys = [&](Machine &m, unsigned frame) -> Keys {
		if (inMatch(m))
			return towardOpponent(clientFight, frame, false);
		return frame == 24 && m.record.entered.size() == 1 ? keys({INPUT_UP}) : Keys{};
	};

	auto backInSelect = [](Machine &m) { return m.record.entered.size() >= 3 && !dynamic_cast<NetworkInGame *>(m.scene.get()); };
	// Now and then the client misses a frame during the match: the host predicts its inputs.
	auto skip = [](Machine &m, unsigned round) { return !m.host && dynamic_cast<NetworkInGame *>(m.scene.get()) && round % 7 == 0; };

	ASSERT_TRUE(play({&host, &client}, [&] { return backInSelect(host) && backInSelect(client); }, skip))
		<< "host: " << testing::PrintToString(host.record.entered) << testing::PrintToString(host.record.failures)
		<< "; client: " << testing::PrintToString(client.record.entered) << testing::PrintToString(client.record.failures);

	EXPECT_EQ(host.record.entered, (std::vector<std::string>{"server_char_select", "server_in_game", "server_char_select"}));
	EXPECT_EQ(client.record.entered, (std::vector<std::string>{"client_char_select", "client_in_game", "client_char_select"}));
	EXPECT_EQ(host.connection().getCurrentDelay(), 1u);
	EXPECT_EQ(client.connection().getCurrentDelay(), 1u) << "the host's delay reached the client";
	// Right after the start both queues hold the delay, on both machines.
	for (auto *m : {&host, &client}) {
		SCOPED_TRACE(m->host ? "host" : "client");
		EXPECT_EQ(m->record.queuesAtStart, (std::vector<std::vector<size_t>>{{1, 1, 1, 1}}));
		EXPECT_FALSE(m->record.desyncShown);
		EXPECT_GT(m->record.matchTicks, 300u);
	}

	// Real play: a fighter hurt, the host guessed the client's inputs, and the images whose checksums
	// the machines exchanged are the same bytes on both.
	EXPECT_TRUE(host.record.leftHurt || host.record.rightHurt) << "nobody was hit";
	EXPECT_GT(host.record.predictedTicks, 0u);

	unsigned compared = 0;

	for (auto &[frame, image] : host.record.checkedImages) {
		auto other = client.record.checkedImages.find(frame);

		if (other == client.record.checkedImages.end())
			continue;
		compared++;
		EXPECT_TRUE(other->second == image) << "images of frame " << frame << " differ";
	}
	EXPECT_GE(compared, 4u);

	// Both replays hold the same match; both selects start again on its choices.
	auto &start = dynamic_cast<NetTest::HostProbe &>(host.connection()).startParams();
	ReplaySizes sizes{std::vector<size_t>(8, 8), std::vector<size_t>(8, 8)};
	std::vector<Replay> replays;

	for (auto *m : {&host, &client}) {
		SCOPED_TRACE(m->host ? "host" : "client");

		auto files = m->replays();

		ASSERT_EQ(files.size(), 1u);

		auto read = readReplay(TestUtils::readFile(files[0].string()), sizes);

		ASSERT_TRUE(read.replay) << read.code;
		replays.push_back(*read.replay);
		EXPECT_EQ(m->record.restoredCursors, (std::vector<int>{
			static_cast<int>(start.p1chr), static_cast<int>(start.p1pal), static_cast<int>(start.p2chr),
			static_cast<int>(start.p2pal), static_cast<int>(start.stage), static_cast<int>(start.platformConfig)
		}));
	}
	EXPECT_EQ(start.stage, 1u) << "the client's stage choice reached the host";
	EXPECT_NE(start.p1chr, start.p2chr) << "the host's move reached the client";
	for (auto &replay : replays) {
		EXPECT_EQ(replay.seed, start.seed);
		EXPECT_EQ(replay.drawCount, 0u);
		EXPECT_EQ(replay.stage, start.stage);
		EXPECT_EQ(replay.platforms, start.platformConfig);
		EXPECT_EQ(replay.left.position, start.p1chr);
		EXPECT_EQ(replay.left.palette, start.p1pal);
		EXPECT_EQ(replay.right.position, start.p2chr);
		EXPECT_EQ(replay.right.palette, start.p2pal);
		EXPECT_GT(replay.frameCount, 300u);
	}

	hostMachine.reset();
	clientMachine.reset();

	// The host corrected wrong guesses, and neither side dumped a desync.
	auto lines = this->context.finish();
	auto containing = [&lines](const std::string &text) {
		return std::count_if(lines.begin(), lines.end(), [&text](const std::string &line) { return line.find(text) != std::string::npos; });
	};

	EXPECT_GT(containing("Rolled back "), 0);
	EXPECT_EQ(containing("Saving frame "), 0);
	// The late and repeated packets of the join, the match and the way back are no errors.
	EXPECT_EQ(containing("[ERROR]"), 0);
	EXPECT_FALSE(std::filesystem::exists("frames"));
}

TEST_F(NetworkInGameThreaded, AMatchPlayedToItsEndLeavesTheSameReplayOnBothSides)
{
	// Fighters of few hit points, so that the fight ends the match.
	std::filesystem::remove(this->context.dir.path() / "assets");
	TestUtils::layAssetsWithHp(this->context.dir.path(), 1000);

	auto hostMachine = std::make_unique<Machine>(true, this->context.dir.path());
	auto clientMachine = std::make_unique<Machine>(false, this->context.dir.path());
	auto &host = *hostMachine;
	auto &client = *clientMachine;
	auto inMatch = [](Machine &m) { return dynamic_cast<NetworkInGame *>(m.scene.get()) != nullptr; };
	auto hostFight = fight(41);
	auto clientFight = fight(42);

	client.connectTo(host.connection().getLocalPort());
	// The host confirms its fighter and the stage at once; in the match both sides fight to the end.
	host.keys = [&](Machine &m, unsigned frame) -> Keys {
		if (inMatch(m))
			return towardOpponent(hostFight, frame, true);
		return m.record.entered.size() == 1 && (frame == 14 || frame == 40) ? keys({INPUT_N}) : Keys{};
	};
	client.keys = [&](Machine &m, unsigned frame) -> Keys {
		return inMatch(m) ? towardOpponent(clientFight, frame, false) : Keys{};
	};

	auto backInSelect = [](Machine &m) { return m.record.entered.size() >= 3 && !dynamic_cast<NetworkInGame *>(m.scene.get()); };
	// The client misses frames now and then, the host others: the sides guess each other's inputs.
	auto skip = [](Machine &m, unsigned round) {
		return dynamic_cast<NetworkInGame *>(m.scene.get()) && round % (m.host ? 11 : 7) == 0;
	};

	ASSERT_TRUE(play({&host, &client}, [&] { return backInSelect(host) && backInSelect(client); }, skip))
		<< "host: " << testing::PrintToString(host.record.entered) << testing::PrintToString(host.record.failures)
		<< "; client: " << testing::PrintToString(client.record.entered) << testing::PrintToString(client.record.failures);
	EXPECT_EQ(host.record.entered, (std::vector<std::string>{"server_char_select", "server_in_game", "server_char_select"}));
	EXPECT_TRUE(host.record.leftHurt || host.record.rightHurt) << "nobody was hit";
	EXPECT_GT(host.record.predictedTicks, 0u);

	// The match's frames, inputs and length, byte for byte the same on both sides.
	std::vector<std::string> files;

	for (auto *m : {&host, &client}) {
		auto written = m->replays();

		ASSERT_EQ(written.size(), 1u) << (m->host ? "host" : "client");
		files.push_back(TestUtils::readFile(written[0].string()));
	}

	auto read = readReplay(files[0], ReplaySizes{std::vector<size_t>(8, 8), std::vector<size_t>(8, 8)});

	ASSERT_TRUE(read.replay) << read.code;
	EXPECT_GT(read.replay->frameCount, 300u);
	EXPECT_EQ(files[0].size(), files[1].size());
	EXPECT_TRUE(files[0] == files[1]) << "the replays differ";
}
