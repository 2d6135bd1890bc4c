#include <array>
#include <bitset>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <vector>
#include <benchmark/benchmark.h>
#include <SFML/Window/Context.hpp>
#include "LibCore/Inputs/RollbackInput.hpp"
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Objects/Platform.hpp"
#include "LibCore/Objects/RosterFactory.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Network/RollbackMachine.hpp"
#include "LibCore/Resources/Network/RollbackMachineProbe.hpp"

// The rollback machine's dearest tick on a mirror match of each demo fighter: a misprediction found
// on the oldest of the 8 saved frames, so the tick restores it, simulates it and the 7 later frames
// again (re-saving those 7), then saves and simulates the new frame. The moment is mid-round with
// sub-objects alive; every timed tick starts from it again and must end on the image a match played
// without prediction reaches. Saving and restoring the battle image alone are timed beside it.
// Run from the repository root, where the fighters' folders are.
namespace
{
	using namespace Emberlattice;
	namespace Roster = TestUtils::Roster;
	using Probe = RollbackMachineProbe;
	using Clock = std::chrono::steady_clock;

	constexpr unsigned SAVED = RollbackMachine::MAX_SAVED_FRAMES;
	/// The moment is the first frame from here with a sub-object alive and a change of the right side's keys.
	constexpr unsigned MID_ROUND = 300;
	constexpr unsigned LAST_MOMENT = 3000;

	// The hold counters and keys the machine sets on its inputs, reached through pointers to members.
	struct InputAccess : RollbackInput {
		static constexpr auto keyStates = &InputAccess::_keyStates;
		static constexpr auto keyDuration = &InputAccess::_keyDuration;
	};

	/// A battle that counts its simulated frames and shows its registered objects.
	class CountingBattle : public BattleManager {
	public:
		unsigned steps = 0;

		using BattleManager::BattleManager;

		size_t objectCount() const { return this->_objects.size(); }

		bool update() override
		{
			this->steps++;
			return BattleManager::update();
		}
	};

	/// A scripted device whose frames past a limit wait, as a remote peer's do, and that can be put
	/// back at any frame.
	class HeldBackInput : public IInput {
	public:
		size_t released = std::numeric_limits<size_t>::max();

		explicit HeldBackInput(const std::vector<ScriptedInput::Row> &rows) : _inner(rows)
		{
			for (auto &row : rows)
				for (size_t i = 0; i < row.frames; i++)
					this->_script.push_back(ScriptedInput::parse(row.keys));
		}

		size_t frame() const { return this->_inner.frame(); }
		void seek(size_t frame) { this->_inner.seek(frame); }
		/// The keys the script holds on frame (0 based).
		std::bitset<10> keysOf(size_t frame) const { return frame < this->_script.size() ? this->_script[frame] : std::bitset<10>{}; }

		bool hasInputs() override { return this->_inner.frame() < this->released; }
		bool isPressed(InputEnum input) const override { return this->_inner.isPressed(input); }
		InputStruct getInputs() const override { return this->_inner.getInputs(); }
		void update() override { this->_inner.update(); }
		void consumeEvent(const sf::Event &event) override { this->_inner.consumeEvent(event); }
		std::string getName() const override { return "Held back " + this->_inner.getName(); }
		std::vector<std::string> getKeyNames() const override { return this->_inner.getKeyNames(); }

	private:
		ScriptedInput _inner;
		std::vector<std::bitset<10>> _script;
	};

	void context()
	{
		static sf::Context glContext;
		static Game game{"/dev/null"};
	}

	std::vector<char> image()
	{
		std::vector<char> result(game->battleMgr->getBufferSize());

		game->battleMgr->copyToBuffer(result.data());
		return result;
	}

	unsigned frameOf(std::vector<char> image)
	{
		return BattleManager::getFrame(image.data());
	}

	/// A mirror match of the folder driven by a machine, one frame per tick.
	struct Match {
		std::shared_ptr<HeldBackInput> leftInput;
		std::shared_ptr<HeldBackInput> rightInput;
		std::unique_ptr<RollbackMachine> machine;
		CountingBattle *battle = nullptr;
		unsigned icon = 0;

		explicit Match(const std::string &folder)
		{
			context();
			game->battleRandom.seed(99);
			this->icon = game->textureMgr.load("assets/icons/rounds/ko.png");
			this->leftInput = std::make_shared<HeldBackInput>(Roster::playRows(21, LAST_MOMENT + 100, true));
			this->rightInput = std::make_shared<HeldBackInput>(Roster::playRows(22, LAST_MOMENT + 100, false));

			auto left = Roster::makeFighter(0, folder, folder, this->leftInput);
			auto right = Roster::makeFighter(1, folder, folder, this->rightInput);
			auto leftPtr = left.get();
			auto rightPtr = right.get();
			BattleManager::StageParams stage{
				"assets/stages/cinder_terrace.png",
				[] { return std::vector<IObject *>{}; },
				[] {
					return std::vector<Platform *>{
						new Platform("assets/stages/platforms/platform.json", 200, 800, 600, {250, 180}),
						new Platform("assets/stages/platforms/platform.json", 200, 800, 600, {750, 180}),
					};
				},
			};
			auto battle = std::make_unique<CountingBattle>(stage, Roster::params(folder, left.release(), this->icon),
				Roster::params(folder, right.release(), this->icon));

			this->battle = battle.get();
			game->battleMgr = std::move(battle);
			this->machine = std::make_unique<RollbackMachine>(leftPtr, rightPtr);
		}

		~Match()
		{
			this->machine.reset();
			game->battleMgr.reset();
			game->textureMgr.remove(this->icon);
		}

		Match(const Match &) = delete;
		Match &operator=(const Match &) = delete;

		/// One tick owed by the timer: one frame, or a rollback and one frame.
		bool tick()
		{
			Probe::timer(*this->machine) = 0;
			return this->machine->update(true, true) == RollbackMachine::NORMAL;
		}

		/// The first frame from MID_ROUND on with a sub-object alive (for a fighter that has any) and the
		/// right side's keys changing, so that predicting its last keys is wrong; 0 when the match has none.
		unsigned findMoment(bool withObjects)
		{
			for (unsigned frame = 0; frame < LAST_MOMENT; frame++) {
				if (frame >= MID_ROUND && (!withObjects || this->battle->objectCount() > 0) && this->rightInput->keysOf(frame) != this->rightInput->keysOf(frame - 1))
					return frame;
				if (!this->tick())
					return 0;
			}
			return 0;
		}
	};

	/// The saved state of a machine with 8 predicted frames, the oldest of them mispredicted, and the
	/// image the worst tick must reach.
	struct Moment {
		std::unique_ptr<Match> owned;
		unsigned frame = 0;
		size_t objects = 0;
		std::vector<char> reference;
		std::vector<char> live;
		std::vector<char> oldest;
		std::list<RollbackMachine::RollbackData> saved;
		std::bitset<10> keys[2];
		std::array<int, INPUT_NUMBER> durations[2];
		size_t deviceFrames[2] = {0, 0};
		std::string error;

		explicit Moment(const std::string &folder)
		{
			// First without prediction: where the moment is and what the frames after it give.
			{
				Match reference(folder);

				std::ifstream table{folder + "/subobjects.json"};

				this->frame = reference.findMoment(!nlohmann::json::parse(table).empty());
				if (!this->frame) {
					this->error = "no frame with a sub-object alive and a changing input";
					return;
				}
				this->objects = reference.battle->objectCount();
				for (unsigned i = 0; i <= SAVED; i++)
					if (!reference.tick()) {
						this->error = "the match ended at the moment";
						return;
					}
				this->reference = image();
			}
			// The match the ticks are timed on, built once the reference is gone: one battle at a time.
			this->owned = std::make_unique<Match>(folder);

			auto &match = *this->owned;

			for (unsigned i = 0; i < this->frame; i++)
				match.tick();
			// The right side's next frames wait: 8 frames run on its last keys.
			match.rightInput->released = this->frame;
			for (unsigned i = 0; i < SAVED; i++)
				match.tick();

			auto &saved = Probe::savedData(*match.machine);

			if (saved.size() != SAVED || !saved.front().right.predicted || frameOf(std::vector<char>(saved.front().data, saved.front().data + saved.front().dataSize)) != this->frame) {
				this->error = "the machine did not hold 8 predicted frames";
				return;
			}
			for (auto &data : saved)
				this->saved.emplace_back(data);
			this->oldest.assign(saved.front().data, saved.front().data + saved.front().dataSize);
			this->live = image();
			for (int side = 0; side < 2; side++) {
				auto &input = *(side ? Probe::inputRight(*match.machine) : Probe::inputLeft(*match.machine));

				this->keys[side] = input.*InputAccess::keyStates;
				this->durations[side] = input.*InputAccess::keyDuration;
			}
			this->deviceFrames[0] = match.leftInput->frame();
			this->deviceFrames[1] = match.rightInput->frame();
			match.rightInput->released = std::numeric_limits<size_t>::max();
		}

		/// Puts the battle, the machine's frames and inputs and both devices back at the moment.
		Match &match() { return *this->owned; }

		void rewind()
		{
			auto &machine = *this->match().machine;
			auto &saved = Probe::savedData(machine);
			std::vector<char> scratch = this->live;

			game->battleMgr->restoreFromBuffer(scratch.data());
			saved.clear();
			for (auto &data : this->saved)
				saved.emplace_back(data);
			for (int side = 0; side < 2; side++) {
				auto &input = *(side ? Probe::inputRight(machine) : Probe::inputLeft(machine));

				input.*InputAccess::keyStates = this->keys[side];
				input.*InputAccess::keyDuration = this->durations[side];
			}
			this->match().leftInput->seek(this->deviceFrames[0]);
			this->match().rightInput->seek(this->deviceFrames[1]);
			this->match().battle->steps = 0;
		}

		void counters(benchmark::State &state) const
		{
			state.counters["image_bytes"] = static_cast<double>(this->live.size());
			state.counters["sub_objects"] = static_cast<double>(this->objects);
			state.counters["frame"] = this->frame;
		}
	};

	double elapsed(Clock::time_point begin)
	{
		return std::chrono::duration<double>(Clock::now() - begin).count();
	}

	/// Runs body on the folder's moment, then reports the moment's counters; skips the run when the
	/// match has no such moment.
	template<typename Body>
	void withMoment(benchmark::State &state, const std::string &folder, Body body)
	{
		Moment moment(folder);

		if (!moment.error.empty()) {
			state.SkipWithError(moment.error.c_str());
			return;
		}
		body(moment);
		moment.counters(state);
	}

	void worstTick(benchmark::State &state, const std::string &folder)
	{
		withMoment(state, folder, [&state](Moment &moment) {
			for (auto _ : state) {
				moment.rewind();

				auto begin = Clock::now();
				bool running = moment.match().tick();

				state.SetIterationTime(elapsed(begin));
				// 8 frames again and the new one, ending where the match without prediction is.
				if (!running || moment.match().battle->steps != SAVED + 1) {
					state.SkipWithError(("the tick simulated " + std::to_string(moment.match().battle->steps) + " frames").c_str());
					break;
				}
				if (image() != moment.reference) {
					state.SkipWithError("the re-simulated image differs from the match without prediction");
					break;
				}
			}
			state.counters["frames_simulated"] = moment.match().battle->steps;
		});
	}

	void saveImage(benchmark::State &state, const std::string &folder)
	{
		withMoment(state, folder, [&state](Moment &moment) {
			moment.rewind();
			for (auto _ : state) {
				// As the machine saves a frame: a buffer of the image's size, then the image.
				auto begin = Clock::now();
				size_t size = game->battleMgr->getBufferSize();
				std::unique_ptr<char[]> data{new char[size]};

				game->battleMgr->copyToBuffer(data.get());
				state.SetIterationTime(elapsed(begin));
				if (size != moment.live.size() || std::memcmp(data.get(), moment.live.data(), size) != 0) {
					state.SkipWithError("the saved image differs from the moment's");
					break;
				}
			}
		});
	}

	void restoreImage(benchmark::State &state, const std::string &folder)
	{
		withMoment(state, folder, [&state](Moment &moment) {
			for (auto _ : state) {
				// From the newest frame back to the oldest saved one, 8 frames earlier, as a rollback does.
				moment.rewind();

				std::vector<char> scratch = moment.oldest;
				auto begin = Clock::now();

				game->battleMgr->restoreFromBuffer(scratch.data());
				state.SetIterationTime(elapsed(begin));
				if (image() != moment.oldest) {
					state.SkipWithError("the restored image differs from the saved one");
					break;
				}
			}
		});
	}

	[[maybe_unused]] const bool registered = [] {
		std::vector<std::string> roster;

		try {
			roster = Roster::demoRoster();
		} catch (std::exception &e) {
			std::cerr << "No roster (run from the repository root): " << e.what() << std::endl;
		}
		for (auto &folder : roster) {
			auto name = Roster::folderName(folder);

			benchmark::RegisterBenchmark(("BM_WorstTick/" + name).c_str(), worstTick, folder)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
			benchmark::RegisterBenchmark(("BM_SaveImage/" + name).c_str(), saveImage, folder)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);
			benchmark::RegisterBenchmark(("BM_RestoreImage/" + name).c_str(), restoreImage, folder)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);
		}
		return true;
	}();
}
