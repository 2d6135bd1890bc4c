#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <list>
#include <memory>
#include <new>
#include <string>
#include <vector>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <SFML/Window/Context.hpp>
#include "LibCore/Inputs/RollbackInput.hpp"
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Objects/Cloud.hpp"
#include "LibCore/Objects/Platform.hpp"
#include "LibCore/Objects/RosterFactory.hpp"
#include "LibCore/Objects/StageObject.hpp"
#include "LibCore/Resources/Battle/BattleData.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Network/RollbackMachine.hpp"
#include "LibCore/Resources/Network/RollbackMachineProbe.hpp"
#include "LibCore/Resources/RandomWrapper.hpp"
#include "LibCore/StateImage/Block.hpp"

// The rollback machine's tick at the heaviest moments of a scripted match, for every pairing of the
// demo fighters on the first demo stage with its platforms and decorations.
//
// A search plays the match once with the right side's inputs always 8 frames late, as a remote peer's
// come, and times every tick: a late input that differs from its prediction makes the tick restore the
// image of 8 frames back, simulate those frames again (saving each) and then the new one. The busiest
// moment is such a tick with the most registered objects in the image it restores, the costliest the
// one that took longest (its leading candidates timed again). Every timed tick starts from its moment
// again and must end on the image the match played without prediction reaches. Restoring and saving
// the busiest image are timed beside a memory copy of the same bytes, and the whole match is played
// again late, ending on the image of the match without prediction.
// Run from the repository root under xvfb-run, where the fighters' folders are.

namespace
{
	/// Allocations made through operator new by the whole process, counted by the replacements below.
	std::atomic<size_t> allocations{0};
}

// The replacements are the pair of each other: the compiler cannot see that through the inlining.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(size_t size)
{
	allocations.fetch_add(1, std::memory_order_relaxed);
	if (void *memory = std::malloc(size ? size : 1))
		return memory;
	throw std::bad_alloc();
}

void operator delete(void *memory) noexcept
{
	std::free(memory);
}

void operator delete(void *memory, size_t) noexcept
{
	std::free(memory);
}
#pragma GCC diagnostic pop

namespace
{
	using namespace Emberlattice;
	namespace Roster = TestUtils::Roster;
	using Probe = RollbackMachineProbe;
	using Clock = std::chrono::steady_clock;
	using Rows = std::vector<ScriptedInput::Row>;

	constexpr unsigned SAVED = RollbackMachine::MAX_SAVED_FRAMES;
	/// The frames of the scripted match; the late side's inputs are all given after them.
	constexpr unsigned MATCH_FRAMES = 3000;
	/// The search's dearest ticks that are timed again before the costliest is chosen, and how often.
	constexpr size_t CANDIDATES = 6;
	constexpr unsigned RETIMES = 15;
	/// A tick that rolls back simulates the 8 saved frames again and then the new one.
	constexpr unsigned ROLLBACK_STEPS = SAVED + 1;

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

	/// A scripted device whose frames from a limit on wait, as a remote peer's do until they arrive,
	/// and that can be put back at any frame.
	class HeldBackInput : public IInput {
	public:
		/// Frames below this one have arrived.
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

	struct Pairing {
		std::string left;
		std::string right;

		std::string name() const { return Roster::folderName(this->left) + "_vs_" + Roster::folderName(this->right); }
		bool operator==(const Pairing &) const = default;
	};

	void context()
	{
		static sf::Context glContext;
		static Game game{"/dev/null"};
	}

	/// The decorations of a stage's objects file, as the versus scene makes them.
	std::vector<IObject *> decorations(const std::string &path)
	{
		std::ifstream stream{path};
		auto json = nlohmann::json::parse(stream);
		std::vector<IObject *> result;

		for (auto &element : json) {
			if (element["class"].get<int>() == 1)
				result.push_back(new Cloud(element));
			else
				result.push_back(new StageObject(element));
		}
		return result;
	}

	std::vector<char> image()
	{
		std::vector<char> result(game->battleMgr->getBufferSize());

		game->battleMgr->copyToBuffer(result.data());
		return result;
	}

	/// A digest of an image's bytes, eight at a time (the search hashes every frame of the match).
	uint64_t digest(const char *data, size_t size)
	{
		uint64_t hash = 14695981039346656037ULL ^ size;
		size_t i = 0;

		for (; i + sizeof(uint64_t) <= size; i += sizeof(uint64_t)) {
			uint64_t word;

			std::memcpy(&word, data + i, sizeof(word));
			hash = (hash ^ word) * 1099511628211ULL;
			hash ^= hash >> 29;
		}
		for (; i < size; i++)
			hash = (hash ^ static_cast<unsigned char>(data[i])) * 1099511628211ULL;
		return hash;
	}

	uint64_t digest(const std::vector<char> &data)
	{
		return digest(data.data(), data.size());
	}

	double elapsed(Clock::time_point begin)
	{
		return std::chrono::duration<double>(Clock::now() - begin).count();
	}

	/// A match of the pairing on the first demo stage, its platforms and its decorations, driven by a
	/// rollback machine one frame per tick. Only one lives at a time: it is the game's battle.
	struct Match {
		std::shared_ptr<HeldBackInput> leftInput;
		std::shared_ptr<HeldBackInput> rightInput;
		std::unique_ptr<RollbackMachine> machine;
		CountingBattle *battle = nullptr;
		unsigned icon = 0;

		explicit Match(const Pairing &pairing)
		{
			context();
			game->battleRandom.seed(99);
			this->icon = game->textureMgr.load("assets/icons/rounds/ko.png");
			// Her summons for Quellith Star, the roster's play for the others.
			this->leftInput = std::make_shared<HeldBackInput>(Roster::busyRows(pairing.left, 21, MATCH_FRAMES + 100, true));
			this->rightInput = std::make_shared<HeldBackInput>(Roster::busyRows(pairing.right, 22, MATCH_FRAMES + 100, false));

			auto left = Roster::makeFighter(0, pairing.left, pairing.right, this->leftInput);
			auto right = Roster::makeFighter(1, pairing.right, pairing.left, this->rightInput);
			auto leftPtr = left.get();
			auto rightPtr = right.get();
			BattleManager::StageParams stage{
				"assets/stages/cinder_terrace.png",
				[] { return decorations("assets/stages/cinder_terrace_objects.json"); },
				[] {
					return std::vector<Platform *>{
						new Platform("assets/stages/platforms/platform.json", 200, 800, 600, {250, 180}),
						new Platform("assets/stages/platforms/platform.json", 200, 800, 600, {750, 180}),
					};
				},
			};
			auto battle = std::make_unique<CountingBattle>(stage, Roster::params(pairing.left, left.release(), this->icon),
				Roster::params(pairing.right, right.release(), this->icon));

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
	};

	/// The match played without prediction: the digest of its image after every frame count, and its
	/// last image, MATCH_FRAMES + 1 frames in.
	struct Reference {
		std::vector<uint64_t> digests;
		std::vector<char> last;
		std::string error;

		explicit Reference(const Pairing &pairing)
		{
			Match match(pairing);

			for (unsigned frame = 0; frame <= MATCH_FRAMES; frame++) {
				this->digests.push_back(digest(image()));
				if (!match.tick()) {
					this->error = "the match ended on frame " + std::to_string(frame);
					return;
				}
			}
			this->last = image();
			this->digests.push_back(digest(this->last));
		}

		bool matches(const char *data, size_t size) const
		{
			auto frame = BattleManager::getFrame(const_cast<char *>(data));

			return frame < this->digests.size() && this->digests[frame] == digest(data, size);
		}
	};

	/// The machine and its devices just before a tick, to be put back before each timed tick.
	struct Moment {
		unsigned frame = 0;
		/// Registered objects and bytes of the image the tick restores.
		uint32_t objects = 0;
		size_t bytes = 0;
		double searchSeconds = 0;
		std::vector<char> live;
		std::vector<char> oldest;
		/// The machine's saved frames, shared by the copies of the moment; only copied from.
		std::shared_ptr<std::list<RollbackMachine::RollbackData>> saved;
		std::bitset<10> keys[2];
		std::array<int, INPUT_NUMBER> durations[2];
		size_t deviceFrames[2] = {0, 0};
		size_t released = 0;
		/// The battle generator with the recent positions it keeps, as a match that reached the moment has it.
		RandomWrapper random;
		/// The image the tick reaches with every input known, checked against the match without prediction.
		std::vector<char> reference;

		Moment() = default;

		explicit Moment(Match &match)
		{
			auto &machine = *match.machine;

			this->frame = match.battle->getCurrentFrame();
			this->saved = std::make_shared<std::list<RollbackMachine::RollbackData>>();
			for (auto &data : Probe::savedData(machine))
				this->saved->emplace_back(data);

			auto &front = this->saved->front();

			this->oldest.assign(front.data, front.data + front.dataSize);
			this->objects = StateImage::read<uint32_t>(front.data, offsetof(BattleManager::Data, nbObjects));
			this->bytes = front.dataSize;
			this->live = image();
			for (int side = 0; side < 2; side++) {
				auto &input = *(side ? Probe::inputRight(machine) : Probe::inputLeft(machine));

				this->keys[side] = input.*InputAccess::keyStates;
				this->durations[side] = input.*InputAccess::keyDuration;
			}
			this->deviceFrames[0] = match.leftInput->frame();
			this->deviceFrames[1] = match.rightInput->frame();
			this->released = match.rightInput->released;
			this->random = game->battleRandom;
		}

		/// Puts the battle, the machine's frames and inputs and both devices back at the moment, with
		/// every input of the late side known (all given), or as late as the search had it.
		void rewind(Match &match, bool allGiven) const
		{
			auto &machine = *match.machine;
			auto &saved = Probe::savedData(machine);
			std::vector<char> scratch = this->live;

			// A generator wound back from far ahead would have forgotten the positions a rollback finds.
			game->battleRandom = this->random;
			game->battleMgr->restoreFromBuffer(scratch.data());
			saved.clear();
			for (auto &data : *this->saved)
				saved.emplace_back(data);
			for (int side = 0; side < 2; side++) {
				auto &input = *(side ? Probe::inputRight(machine) : Probe::inputLeft(machine));

				input.*InputAccess::keyStates = this->keys[side];
				input.*InputAccess::keyDuration = this->durations[side];
			}
			match.leftInput->seek(this->deviceFrames[0]);
			match.rightInput->seek(this->deviceFrames[1]);
			match.rightInput->released = allGiven ? std::numeric_limits<size_t>::max() : this->released;
			match.battle->steps = 0;
		}

		/// The timed tick from the moment; an error text when it did not roll back or missed the image.
		std::string tick(Match &match, double &seconds) const
		{
			auto begin = Clock::now();
			bool running = match.tick();

			seconds = elapsed(begin);
			if (!running || match.battle->steps != ROLLBACK_STEPS)
				return "the tick simulated " + std::to_string(match.battle->steps) + " frames";
			if (image() != this->reference)
				return "the re-simulated image differs from the match without prediction";
			return "";
		}
	};

	/// What the search or a timed sweep saw of the ticks.
	struct SweepFigures {
		std::vector<double> rollbackSeconds;
		unsigned rollbacks = 0;
		std::string error;
	};

	double quantile(std::vector<double> values, double q)
	{
		if (values.empty())
			return 0;
		std::sort(values.begin(), values.end());
		return values[std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size())))];
	}

	/// Plays the whole match with the right side's inputs SAVED frames late, checking after every tick
	/// that the oldest saved image (whose frames are all known) is the one the match without prediction
	/// has, and at the end, every input given, that the match stands where that one does.
	/// around(t, before) is called just before and just after the tick of frame t with its seconds.
	template<typename Around>
	SweepFigures sweep(Match &match, const Reference &reference, Around &&around)
	{
		SweepFigures figures;
		auto &saved = Probe::savedData(*match.machine);

		for (unsigned frame = 0; frame <= MATCH_FRAMES; frame++) {
			// The peer's input of frame - SAVED has come; on the last tick, every one.
			match.rightInput->released = frame == MATCH_FRAMES ? std::numeric_limits<size_t>::max() : frame < SAVED ? 0 : frame - SAVED + 1;
			match.battle->steps = 0;
			around(frame, -1.0);

			auto begin = Clock::now();
			bool running = match.tick();
			double seconds = elapsed(begin);

			if (!running) {
				figures.error = "the late match ended on frame " + std::to_string(frame);
				return figures;
			}
			if (match.battle->steps == ROLLBACK_STEPS) {
				figures.rollbacks++;
				figures.rollbackSeconds.push_back(seconds);
			}
			around(frame, seconds);
			if (!reference.matches(saved.front().data, saved.front().dataSize)) {
				figures.error = "the saved image of frame " + std::to_string(BattleManager::getFrame(saved.front().data)) + " differs from the match without prediction";
				return figures;
			}
		}
		if (image() != reference.last)
			figures.error = "the late match does not end on the image of the match without prediction";
		return figures;
	}

	/// Everything the benchmarks of one pairing share, found once whatever the repetitions.
	class Fixture {
	public:
		Pairing pairing;
		std::string error;
		std::unique_ptr<Reference> reference;
		Moment busiest;
		Moment costliest;
		/// The search's rollback ticks.
		SweepFigures search;

		explicit Fixture(const Pairing &pairing) : pairing(pairing)
		{
			this->reference = std::make_unique<Reference>(pairing);
			if (!this->reference->error.empty()) {
				this->error = this->reference->error;
				return;
			}

			auto &match = this->match();
			std::vector<Moment> candidates;
			Moment pending;
			auto rollsBack = [&match](unsigned frame) {
				auto &saved = Probe::savedData(*match.machine);

				return frame >= SAVED && saved.size() == SAVED && saved.front().right.predicted &&
				       saved.front().right.keys != match.rightInput->keysOf(BattleManager::getFrame(saved.front().data));
			};

			this->search = sweep(match, *this->reference, [&](unsigned frame, double seconds) {
				if (seconds < 0) {
					if (rollsBack(frame) && frame < MATCH_FRAMES)
						pending = Moment(match);
					else
						pending = Moment();
					return;
				}
				if (!pending.saved || match.battle->steps != ROLLBACK_STEPS)
					return;
				pending.searchSeconds = seconds;
				if (pending.objects > this->busiest.objects || (pending.objects == this->busiest.objects && pending.bytes > this->busiest.bytes))
					this->busiest = pending;
				candidates.push_back(std::move(pending));
				std::sort(candidates.begin(), candidates.end(), [](auto &a, auto &b) { return a.searchSeconds > b.searchSeconds; });
				if (candidates.size() > CANDIDATES)
					candidates.pop_back();
			});
			if (!this->search.error.empty() || !this->busiest.saved) {
				this->error = this->search.error.empty() ? "the late match never rolled back" : this->search.error;
				return;
			}
			candidates.push_back(this->busiest);

			// The search timed each tick once, on a machine others may load: its dearest ones again.
			double dearest = -1;

			for (auto &candidate : candidates) {
				if (!this->_settle(candidate))
					return;

				std::vector<double> times;

				for (unsigned i = 0; i < RETIMES; i++) {
					double seconds = 0;

					candidate.rewind(match, true);
					this->error = candidate.tick(match, seconds);
					if (!this->error.empty())
						return;
					times.push_back(seconds);
				}

				double median = quantile(times, 0.5);

				if (&candidate == &candidates.back())
					this->busiest.reference = candidate.reference;
				if (median > dearest) {
					dearest = median;
					this->costliest = candidate;
				}
			}
		}

		/// The match the moments are put back into, made again when a timed sweep took its place.
		Match &match()
		{
			if (!this->_match)
				this->_match = std::make_unique<Match>(this->pairing);
			return *this->_match;
		}

		/// Ends the match (a timed sweep plays its own).
		void release() { this->_match.reset(); }

	private:
		std::unique_ptr<Match> _match;

		/// Plays the candidate's tick with every input given and keeps the image it reaches, which must
		/// be that of the match without prediction.
		bool _settle(Moment &candidate)
		{
			auto &match = this->match();

			candidate.rewind(match, true);
			match.tick();
			candidate.reference = image();
			if (match.battle->steps != ROLLBACK_STEPS || !this->reference->matches(candidate.reference.data(), candidate.reference.size())) {
				this->error = "the tick of frame " + std::to_string(candidate.frame) + " does not reach the image of the match without prediction";
				return false;
			}
			return true;
		}
	};

	/// The pairing's fixture; the previous pairing's goes first: one battle at a time.
	Fixture &fixtureOf(const Pairing &pairing)
	{
		// The context first, so that it outlives the fixture (and its match) at exit: a run of a
		// filter that never reaches a sweep ends with a match still alive.
		context();

		static std::unique_ptr<Fixture> current;

		if (!current || !(current->pairing == pairing)) {
			current.reset();
			current = std::make_unique<Fixture>(pairing);
		}
		return *current;
	}

	/// Runs body on the pairing's fixture; skips the run when its search failed.
	template<typename Body>
	void withFixture(benchmark::State &state, const Pairing &pairing, Body body)
	{
		auto &fixture = fixtureOf(pairing);

		if (!fixture.error.empty()) {
			state.SkipWithError(fixture.error.c_str());
			return;
		}
		body(fixture);
	}

	void momentCounters(benchmark::State &state, const Moment &moment, const std::vector<double> &seconds)
	{
		state.counters["frame"] = moment.frame;
		state.counters["objects"] = moment.objects;
		state.counters["image_bytes"] = static_cast<double>(moment.bytes);
		state.counters["median_us"] = quantile(seconds, 0.5) * 1e6;
		state.counters["min_us"] = quantile(seconds, 0) * 1e6;
	}

	void rollbackTick(benchmark::State &state, const Pairing &pairing, bool costliest)
	{
		withFixture(state, pairing, [&](Fixture &fixture) {
			auto &moment = costliest ? fixture.costliest : fixture.busiest;
			auto &match = fixture.match();
			std::vector<double> times;

			for (auto _ : state) {
				double seconds = 0;

				moment.rewind(match, true);

				auto error = moment.tick(match, seconds);

				state.SetIterationTime(seconds);
				if (!error.empty()) {
					state.SkipWithError(error.c_str());
					return;
				}
				times.push_back(seconds);
			}
			momentCounters(state, moment, times);
		});
	}

	/// Times body beside a memory copy of the same bytes, one after the other in every iteration, and
	/// reports both medians and the median of the iterations' ratios (each pair ran under the same load).
	template<typename Body>
	void besideCopy(benchmark::State &state, const Moment &moment, const std::vector<char> &bytes, Body body)
	{
		std::vector<double> times;
		std::vector<double> copies;
		std::vector<double> ratios;
		std::vector<char> copy(bytes.size());

		for (auto _ : state) {
			auto begin = Clock::now();

			std::memcpy(copy.data(), bytes.data(), bytes.size());
			benchmark::ClobberMemory();

			double copySeconds = elapsed(begin);

			double seconds = 0;
			auto error = body(seconds);

			state.SetIterationTime(seconds);
			if (!error.empty()) {
				state.SkipWithError(error.c_str());
				return;
			}
			times.push_back(seconds);
			copies.push_back(copySeconds);
			ratios.push_back(seconds / copySeconds);
		}
		momentCounters(state, moment, times);
		state.counters["copy_us"] = quantile(copies, 0.5) * 1e6;
		state.counters["x_copy"] = quantile(ratios, 0.5);
	}

	void restoreImage(benchmark::State &state, const Pairing &pairing)
	{
		withFixture(state, pairing, [&](Fixture &fixture) {
			auto &moment = fixture.busiest;
			auto &match = fixture.match();

			size_t made = 0;
			size_t again = 0;
			size_t restores = 0;

			besideCopy(state, moment, moment.oldest, [&](double &seconds) -> std::string {
				// From the newest frame back to the oldest saved one, 8 frames earlier, as a rollback does.
				moment.rewind(match, true);

				std::vector<char> scratch = moment.oldest;
				auto before = allocations.load();
				auto begin = Clock::now();

				game->battleMgr->restoreFromBuffer(scratch.data());
				seconds = elapsed(begin);
				made += allocations.load() - before;
				if (image() != moment.oldest)
					return "the restored image differs from the saved one";
				// The same image once more: every object is there to be reused.
				before = allocations.load();
				game->battleMgr->restoreFromBuffer(scratch.data());
				again += allocations.load() - before;
				restores++;
				return image() == moment.oldest ? "" : "the image restored again differs from the saved one";
			});
			state.counters["allocations"] = static_cast<double>(made) / static_cast<double>(std::max<size_t>(restores, 1));
			state.counters["allocations_again"] = static_cast<double>(again) / static_cast<double>(std::max<size_t>(restores, 1));
		});
	}

	void saveImage(benchmark::State &state, const Pairing &pairing)
	{
		withFixture(state, pairing, [&](Fixture &fixture) {
			auto &moment = fixture.busiest;
			auto &match = fixture.match();

			moment.rewind(match, true);

			// The machine's own save, into a frame's record saved before, as every frame a rollback
			// simulates again is.
			RollbackMachine::RollbackData frame{Probe::savedData(*match.machine).front()};
			auto &left = *Probe::inputLeft(*match.machine);
			auto &right = *Probe::inputRight(*match.machine);

			besideCopy(state, moment, moment.live, [&](double &seconds) -> std::string {
				auto begin = Clock::now();

				frame.save(left, right);
				seconds = elapsed(begin);
				return frame.dataSize == moment.live.size() && std::memcmp(frame.data, moment.live.data(), frame.dataSize) == 0 ? "" : "the saved image differs from the moment's";
			});
		});
	}

	void matchSweep(benchmark::State &state, const Pairing &pairing)
	{
		withFixture(state, pairing, [&](Fixture &fixture) {
			std::vector<double> ticks;
			unsigned rollbacks = 0;

			fixture.release();
			for (auto _ : state) {
				Match match(pairing);
				auto begin = Clock::now();
				auto figures = sweep(match, *fixture.reference, [](unsigned, double) {});

				state.SetIterationTime(elapsed(begin));
				if (!figures.error.empty()) {
					state.SkipWithError(figures.error.c_str());
					return;
				}
				ticks.insert(ticks.end(), figures.rollbackSeconds.begin(), figures.rollbackSeconds.end());
				rollbacks = figures.rollbacks;
			}
			state.counters["rollbacks"] = rollbacks;
			state.counters["median_us"] = quantile(ticks, 0.5) * 1e6;
			state.counters["p99_us"] = quantile(ticks, 0.99) * 1e6;
			state.counters["max_us"] = quantile(ticks, 1) * 1e6;
		});
	}

	[[maybe_unused]] const bool registered = [] {
		std::vector<std::string> roster;

		try {
			roster = Roster::demoRoster();
		} catch (std::exception &e) {
			std::cerr << "No roster (run from the repository root): " << e.what() << std::endl;
		}
		// The benchmarks of a pairing follow each other, so that its search is made once.
		for (auto &left : roster)
			for (auto &right : roster) {
				Pairing pairing{left, right};
				auto name = pairing.name();

				for (bool costliest : {false, true})
					benchmark::RegisterBenchmark(("BM_RollbackTick/" + name + (costliest ? "/costliest" : "/busiest")).c_str(), rollbackTick, pairing, costliest)
						->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
				benchmark::RegisterBenchmark(("BM_RestoreImage/" + name + "/busiest").c_str(), restoreImage, pairing)
					->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
				benchmark::RegisterBenchmark(("BM_SaveImage/" + name + "/busiest").c_str(), saveImage, pairing)
					->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);
				benchmark::RegisterBenchmark(("BM_MatchSweep/" + name).c_str(), matchSweep, pairing)
					->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
			}
		return true;
	}();
}
