#ifndef EMBERLATTICE_TESTS_ONLINEMATCHDRIVER_HPP
#define EMBERLATTICE_TESTS_ONLINEMATCHDRIVER_HPP

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>
#include "LibCore/Inputs/DelayInput.hpp"
#include "LibCore/Inputs/NetworkInput.hpp"
#include "LibCore/Inputs/RemoteInput.hpp"
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/IScene.hpp"
#include "LibCore/Resources/Network/NetTestTools.hpp"
#include "LibCore/Resources/Network/RollbackMachine.hpp"
#include "LibCore/Resources/Network/RollbackMachineProbe.hpp"
#include "HangBound.hpp"
#include "TestUtils.hpp"

namespace NetTest
{
	/// A battle that counts the rollbacks the machine runs through it: a frame simulated below the
	/// newest one means the machine restored an image, and the frames up to the newest run again.
	/// before, when set, runs at the start of every simulation of a frame (re-simulations included).
	/// The last simulation of a frame is the one with confirmed inputs once the frame is confirmed, so its
	/// result says where the match really ends, and the image it leaves is the final one.
	class CountingBattle : public Emberlattice::BattleManager {
	public:
		using BattleManager::BattleManager;

		unsigned rollbacks = 0;
		unsigned longestRollback = 0;
		std::function<void (CountingBattle &)> before;

		bool update() override
		{
			unsigned frame = this->getCurrentFrame();

			if (frame < this->_next) {
				this->rollbacks++;
				this->longestRollback = std::max(this->longestRollback, this->_next - frame);
			}
			if (this->before)
				this->before(*this);
			this->_next = frame + 1;

			bool result = BattleManager::update();

			this->_results[frame] = result;
			this->_images[frame + 1] = this->image();
			return result;
		}

		/// The image the last simulation of the frame before left: the one with that frame's number.
		std::vector<char> imageAt(unsigned frame) const
		{
			auto image = this->_images.find(frame);

			return image == this->_images.end() ? std::vector<char>{} : image->second;
		}

		/// The number of frames of the match: one past the first frame whose last simulation ended it;
		/// 0 while none did.
		unsigned endFrame() const
		{
			for (auto &[frame, result] : this->_results)
				if (!result)
					return frame + 1;
			return 0;
		}

		std::vector<char> image() const
		{
			std::vector<char> bytes(this->getBufferSize());

			this->copyToBuffer(bytes.data());
			return bytes;
		}

	private:
		unsigned _next = 0;
		std::map<unsigned, bool> _results;
		std::map<unsigned, std::vector<char>> _images;
	};

	/// Fields of a fighter tests read and nudge, named through a derived class.
	struct FighterAccess : Emberlattice::Character {
		static uint16_t hp(const Emberlattice::Character &c) { return c.*(&FighterAccess::_hp); }
		static uint16_t baseHp(const Emberlattice::Character &c) { return c.*(&FighterAccess::_baseHp); }
		static Emberlattice::Vector2f &position(Emberlattice::Character &c) { return c.*(&FighterAccess::_position); }
	};

	/// The process-wide state of one side's match: swapped into the game context for each of the side's
	/// ticks, so that two sides can play in one process.
	struct MatchState {
		std::unique_ptr<Emberlattice::BattleManager> battleMgr;
		Emberlattice::RandomWrapper battleRandom;
		std::shared_ptr<Emberlattice::Connection> connection;
		std::list<std::pair<unsigned long long, std::vector<char>>> frames;

		void swap()
		{
			std::swap(Emberlattice::game->battleMgr, this->battleMgr);
			std::swap(Emberlattice::game->battleRandom, this->battleRandom);
			std::swap(Emberlattice::game->connection, this->connection);
			std::swap(Emberlattice::__frames, this->frames);
		}

		/// The side's state in the game context while it lives.
		struct Scope {
			MatchState &state;

			explicit Scope(MatchState &state) : state(state) { state.swap(); }
			~Scope() { this->state.swap(); }
			Scope(const Scope &) = delete;
			Scope &operator=(const Scope &) = delete;
		};
	};

	/// What a side is set up with.
	struct SideConfig {
		/// The player's device: its frames go to the peer.
		std::shared_ptr<Emberlattice::IInput> device;
		/// Builds the match: the stage, and both sides' parameters with the fighter given (left first).
		std::function<Emberlattice::BattleManager::StageParams ()> stage;
		std::function<Emberlattice::BattleManager::CharacterParams (Emberlattice::Character *, bool left)> params;
		/// Host only: the delay set in the select and the select frames played before the match starts
		/// (0: none starts).
		unsigned delay = 0;
		unsigned selectFrames = 20;
		unsigned seed = 4242;
		/// Where the desync dumps go ("frames" inside it); none when empty.
		std::filesystem::path dumpFolder;
		/// Runs at the start of every simulation of a frame of this side's battle.
		std::function<void (CountingBattle &)> nudge;
		/// Builds both fighters on the select's inputs (left first); the test fighter on both sides when
		/// empty. The battle owns them.
		std::function<std::pair<Emberlattice::Character *, Emberlattice::Character *> (std::shared_ptr<Emberlattice::IInput> left,
			std::shared_ptr<Emberlattice::IInput> right)> fighters;
	};

	/// What a side saw of its match.
	struct SideRecord {
		std::vector<std::string> built;
		std::string titleMessage;
		/// Remote frames the connection accepted, in the order it did.
		std::vector<unsigned> accepted;
		std::vector<unsigned> desyncs;
		/// The frames of the match, and the confirmed image after its last one (empty when this side never
		/// confirmed it).
		unsigned endFrame = 0;
		std::vector<char> finalImage;
		size_t mostPredicted = 0;
		unsigned skipped = 0;
		unsigned rollbacks = 0;
		unsigned longestRollback = 0;
		bool leftHurt = false;
		bool rightHurt = false;
		unsigned matchTicks = 0;
		sf::Time matchTime;
	};

	class OnlineSide;

	/// Stand-in of the online character select: both delayed inputs filled and played each frame as the
	/// real scene does (the selection waits for the peer's frame). The host sets the delay and starts the
	/// match once the select has run its frames.
	class SelectStandIn : public Emberlattice::IScene {
	public:
		std::shared_ptr<Emberlattice::NetworkInput> localReal;
		std::shared_ptr<Emberlattice::RemoteInput> remoteReal;
		std::shared_ptr<Emberlattice::DelayInput> local;
		std::shared_ptr<Emberlattice::DelayInput> remote;
		unsigned played = 0;

		SelectStandIn(OnlineSide &side, Emberlattice::IInput &device, Emberlattice::Connection &connection) :
			localReal(std::make_shared<Emberlattice::NetworkInput>(device, connection)),
			remoteReal(std::make_shared<Emberlattice::RemoteInput>(connection)),
			local(std::make_shared<Emberlattice::DelayInput>(this->localReal)),
			remote(std::make_shared<Emberlattice::DelayInput>(this->remoteReal)),
			_side(side)
		{
			this->local->setDelay(0);
			this->remote->setDelay(0);
		}

		/// The host's local side is the left one.
		std::shared_ptr<Emberlattice::DelayInput> left() const;
		std::shared_ptr<Emberlattice::DelayInput> right() const;

		void update() override;
		void render() const override {}
		void consumeEvent(const sf::Event &) override {}

	private:
		OnlineSide &_side;
	};

	/// Stand-in of the online match scene: each frame the remote frames are taken in, both delayed inputs
	/// filled, and the rollback machine updated; at the end the host brings both sides back to the select.
	class MatchStandIn : public Emberlattice::IScene {
	public:
		Emberlattice::DelayInput *left;
		Emberlattice::DelayInput *right;
		std::shared_ptr<Emberlattice::RemoteInput> remoteReal;
		std::unique_ptr<Emberlattice::RollbackMachine> machine;
		CountingBattle *battle;

		/// Host only: frames played on after the end before handing back, so that the peer confirms the
		/// last frames too (the real scene hands back at once; the test compares confirmed images).
		static constexpr unsigned LINGER = 60;

		MatchStandIn(OnlineSide &side, SelectStandIn &select, const Emberlattice::Connection::GameStartParams &start);
		~MatchStandIn() override;

		void update() override;
		void render() const override {}
		void consumeEvent(const sf::Event &) override {}

	private:
		OnlineSide &_side;
		bool _over = false;
		unsigned _lingered = 0;
		sf::Clock _clock;
		/// Every frame below this one is confirmed.
		unsigned _confirmedBelow = 0;
	};

	/// One side of online play: a host or client connection on UDP, the scenes it switches to (stand-ins
	/// built at the next frame, shown once the peer reports the same menu, as the loading scene does), and
	/// its match state. tick() is one frame of the game's main loop for this side.
	class OnlineSide {
	public:
		SideConfig config;
		SideRecord record;
		MatchState state;
		bool host;

		/// A host bound to a free port of 127.0.0.1.
		static std::unique_ptr<OnlineSide> makeHost(SideConfig config)
		{
			auto side = std::unique_ptr<OnlineSide>(new OnlineSide(std::move(config), true));
			auto probe = std::make_shared<HostProbe>("hal");

			side->_hostProbe = probe.get();
			side->_attach(probe);
			probe->host(0, sf::IpAddress::LocalHost);
			return side;
		}

		/// A client knocking at the port of 127.0.0.1.
		static std::unique_ptr<OnlineSide> makeClient(SideConfig config, unsigned short port)
		{
			auto side = std::unique_ptr<OnlineSide>(new OnlineSide(std::move(config), false));
			auto probe = std::make_shared<ClientProbe>("cleo");

			side->_clientProbe = probe.get();
			side->_attach(probe);
			probe->connect(sf::IpAddress::LocalHost, port);
			return side;
		}

		~OnlineSide()
		{
			MatchState::Scope scope{this->state};

			// The scenes hold the connection's remote inputs and the match its fighters' inputs.
			this->_loading.reset();
			this->_scene.reset();
			Emberlattice::game->battleMgr.reset();
			this->_detach();
		}

		OnlineSide(const OnlineSide &) = delete;
		OnlineSide &operator=(const OnlineSide &) = delete;

		Emberlattice::Connection &connection() { return *this->_connection; }
		Emberlattice::ServerConnection *hostConnection() { return this->_hostProbe; }
		unsigned short port() const { return this->_connection->getLocalPort(); }
		MatchStandIn *match() { return dynamic_cast<MatchStandIn *>(this->_scene.get()); }

		/// Back in the select after a match, the select built.
		bool backInSelect() const
		{
			return this->record.built.size() >= 3 && this->record.built.back().ends_with("char_select");
		}
		bool left() const { return !this->record.titleMessage.empty(); }

		/// One frame: the connection's update, a pending switch applied or a loading scene waiting for the
		/// peer, else the scene's update.
		void tick()
		{
			MatchState::Scope scope{this->state};

			if (this->config.dumpFolder.empty())
				this->_connection->update();
			else {
				TestUtils::WorkingDirectory cwd{this->config.dumpFolder};

				this->_connection->update();
			}
			if (!this->_pending.empty()) {
				auto [name, args] = this->_pending.front();

				this->_pending.erase(this->_pending.begin());
				this->_load(name, args);
				return;
			}
			if (this->_loading) {
				this->_waitForOpponent();
				return;
			}
			if (this->_scene)
				this->_scene->update();
		}

	private:
		std::shared_ptr<Emberlattice::Connection> _connection;
		Probe<Emberlattice::ServerConnection> *_hostProbe = nullptr;
		Probe<Emberlattice::ClientConnection> *_clientProbe = nullptr;
		std::function<unsigned ()> _currentMenu;
		std::function<unsigned ()> _opponentMenu;
		std::function<void (Emberlattice::IScene *)> _show;
		std::function<void ()> _detach;
		std::vector<std::pair<std::string, Emberlattice::SceneArguments *>> _pending;
		std::unique_ptr<Emberlattice::IScene> _scene;
		std::unique_ptr<Emberlattice::IScene> _loading;
		std::string _loadingName;
		unsigned _waited = 0;

		friend class SelectStandIn;
		friend class MatchStandIn;

		OnlineSide(SideConfig config, bool host) :
			config(std::move(config)),
			host(host)
		{
		}

		template<typename Side>
		void _attach(const std::shared_ptr<Probe<Side>> &probe)
		{
			Probe<Side> *raw = probe.get();

			this->_connection = probe;
			this->state.connection = probe;
			this->state.battleRandom.seed(0);
			// The arguments stay with the probe's record of the switch.
			probe->onSwitch = [this](const std::string &name, Emberlattice::SceneArguments *args) {
				this->_pending.emplace_back(name, args);
			};
			this->_currentMenu = [raw] { return raw->currentMenu(); };
			this->_opponentMenu = [raw] { return raw->opponentMenu(); };
			this->_show = [raw](Emberlattice::IScene *scene) { raw->shownScene = scene; };
			this->_detach = [raw] { raw->onSwitch = nullptr; };
		}

		/// What the scene manager and a factory do at a switch: the new scene built, the connection told.
		void _load(const std::string &name, Emberlattice::SceneArguments *args)
		{
			if (name == "title_screen") {
				auto title = dynamic_cast<Emberlattice::Connection::TitleScreenArguments *>(args);

				this->record.titleMessage = title ? title->message : "?";
				this->record.built.push_back(name);
				this->_loading.reset();
				this->_scene.reset();
				this->_show(nullptr);
				return;
			}
			if (name.ends_with("char_select"))
				this->_loading = std::make_unique<SelectStandIn>(*this, *this->config.device, *this->_connection);
			else {
				auto in = dynamic_cast<Emberlattice::Connection::InGameArguments *>(args);
				auto select = in ? dynamic_cast<SelectStandIn *>(in->currentScene) : nullptr;

				// A match asked for outside the select cannot be built; the side waits as a real one would fail.
				if (!select) {
					this->record.built.push_back(name + " (no select)");
					return;
				}
				this->_loading = std::make_unique<MatchStandIn>(*this, *select, in->startParams);
			}
			this->_loadingName = name;
			this->_waited = 0;
			this->_connection->notifySwitchMenu();
			this->_waitForOpponent();
		}

		/// One pass of waitForOpponent, without blocking the frame: the menu is sent again every 6 frames
		/// (about its 100 ms) until the peer reports the same one.
		void _waitForOpponent()
		{
			if (this->_opponentMenu() != this->_currentMenu() && !this->_connection->isTerminated()) {
				if (this->_waited++ % 6 == 0)
					this->_connection->notifySwitchMenu();
				return;
			}
			// The old scene goes once the new one is built, as the match factory still reads the select.
			this->_scene = std::move(this->_loading);
			this->_show(this->_scene.get());
			this->record.built.push_back(this->_loadingName);
		}
	};

	inline std::shared_ptr<Emberlattice::DelayInput> SelectStandIn::left() const
	{
		return this->_side.host ? this->local : this->remote;
	}

	inline std::shared_ptr<Emberlattice::DelayInput> SelectStandIn::right() const
	{
		return this->_side.host ? this->remote : this->local;
	}

	inline void SelectStandIn::update()
	{
		this->local->fillBuffer();
		this->remote->fillBuffer();
		this->remoteReal->refreshInputs();
		if (!this->remote->hasInputs())
			return;
		this->left()->update();
		this->right()->update();
		this->played++;

		auto host = this->_side.hostConnection();

		// Only the first select of the session starts a match: after it both sides stay here.
		if (!host || this->_side.record.built.size() != 1)
			return;
		if (this->played == 1)
			host->updateDelay(this->_side.config.delay);
		if (this->played == this->_side.config.selectFrames)
			host->startGame(this->_side.config.seed, 0, 0, 0, 0, 0, 0);
	}

	inline MatchStandIn::MatchStandIn(OnlineSide &side, SelectStandIn &select, const Emberlattice::Connection::GameStartParams &start) :
		left(select.left().get()),
		right(select.right().get()),
		remoteReal(select.remoteReal),
		_side(side)
	{
		using namespace Emberlattice;

		auto [leftChr, rightChr] = side.config.fighters ? side.config.fighters(select.left(), select.right()) : std::pair<Character *, Character *>{
			new Character(0, "assets/characters/sparring", {}, select.left()),
			new Character(1, "assets/characters/sparring", {}, select.right()),
		};
		auto &connection = side.connection();

		game->battleRandom.seed(start.seed);
		select.local->flush(connection.getCurrentDelay());
		select.remote->flush(connection.getCurrentDelay());

		auto battle = std::make_unique<CountingBattle>(side.config.stage(), side.config.params(leftChr, true), side.config.params(rightChr, false));

		this->battle = battle.get();
		this->battle->before = [&side](CountingBattle &b) {
			if (side.config.nudge)
				side.config.nudge(b);
		};
		game->battleMgr = std::move(battle);
		this->machine = std::make_unique<RollbackMachine>(leftChr, rightChr);

		// The machine's callbacks, wrapped as the match scene wraps the desync one, to record what arrives.
		auto input = connection.onInput;
		auto timeSync = connection.onTimeSync;
		auto desync = connection.onDesync;
		auto &record = side.record;

		connection.setMatchCallbacks(
			[this, &side, input](Connection::Remote &remote, unsigned frame) {
				// Once the side leaves the match, the inputs are those of the next game (the machine lives
				// until the next scene is built).
				if (side._pending.empty() && (!side._loading || side._loading.get() == this))
					side.record.accepted.push_back(frame);
				if (input)
					input(remote, frame);
			},
			timeSync,
			[&record, desync](Connection::Remote &remote, unsigned frame, unsigned computed, unsigned received) {
				record.desyncs.push_back(frame);
				if (desync)
					desync(remote, frame, computed, received);
			}
		);
	}

	inline void MatchStandIn::update()
	{
		using namespace Emberlattice;

		auto &record = this->_side.record;

		if (record.matchTicks == 0)
			this->_clock.restart();
		this->remoteReal->refreshInputs();
		this->left->fillBuffer();
		this->right->fillBuffer();

		auto status = this->machine->update(true, true);
		auto &saved = RollbackMachineProbe::savedData(*this->machine);
		auto predicted = std::count_if(saved.begin(), saved.end(), [](auto &data) { return data.left.predicted || data.right.predicted; });

		record.mostPredicted = std::max(record.mostPredicted, static_cast<size_t>(predicted));
		record.rollbacks = this->battle->rollbacks;
		record.longestRollback = this->battle->longestRollback;
		// Every frame before the oldest saved one is confirmed.
		if (!saved.empty())
			this->_confirmedBelow = std::max(this->_confirmedBelow, BattleManager::getFrame(saved.front().data));
		if (this->_over) {
			auto host = this->_side.hostConnection();

			if (host && ++this->_lingered == LINGER)
				host->switchToChrLoadingScreen();
			return;
		}
		record.matchTicks++;
		record.skipped += status == RollbackMachine::SKIPPED;
		for (auto [chr, hurt] : {std::pair{this->battle->getLeftCharacter(), &record.leftHurt}, std::pair{this->battle->getRightCharacter(), &record.rightHurt}})
			*hurt = *hurt || FighterAccess::hp(*chr) < FighterAccess::baseHp(*chr);
		if (status != RollbackMachine::GAME_OVER)
			return;
		this->_over = true;
		record.matchTime = this->_clock.getElapsedTime();
	}

	inline MatchStandIn::~MatchStandIn()
	{
		auto &record = this->_side.record;
		auto end = this->battle->endFrame();

		this->machine.reset();
		record.endFrame = end;
		// The image after the last frame is final once every frame of the match is confirmed.
		if (end && end <= this->_confirmedBelow)
			record.finalImage = this->battle->imageAt(end);
	}

	/// The wall-clock time that playing the rounds takes but for a hang: thrice their time at 60 a second,
	/// scaled for the build. A relay serving those rounds lives as long.
	inline sf::Time hangTime(unsigned rounds)
	{
		return sf::milliseconds(static_cast<sf::Int32>(TestUtils::hangBound(std::chrono::milliseconds(rounds * 3000LL / 60)).count()));
	}

	/// Ticks the sides one after the other, one round every 1/60 s when paced (as fast as possible else),
	/// until done holds or the rounds are played; each round may run extra work first. Returns done().
	/// The rounds bound the play: a busy machine makes each round slower but needs no more of them; only a
	/// hang outlasts hangTime(rounds).
	inline bool playUntil(const std::vector<OnlineSide *> &sides, const std::function<bool ()> &done, unsigned rounds, bool paced,
		const std::function<void ()> &eachRound = {})
	{
		auto hang = hangTime(rounds);
		sf::Clock clock;
		long long round = 0;

		for (; !done() && round < rounds; round++) {
			if (clock.getElapsedTime() > hang) {
				std::cout << "[ hang     ] " << round << " of " << rounds << " rounds in " << clock.getElapsedTime().asSeconds() << " s" << std::endl;
				break;
			}
			if (eachRound)
				eachRound();
			for (auto side : sides)
				side->tick();
			if (paced) {
				auto next = sf::microseconds((round + 1) * 1000000 / 60);
				auto now = clock.getElapsedTime();

				if (next > now)
					sf::sleep(next - now);
			}
		}
		return done();
	}
}

#endif //EMBERLATTICE_TESTS_ONLINEMATCHDRIVER_HPP
