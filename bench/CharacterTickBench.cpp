#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>
#include <benchmark/benchmark.h>
#include <SFML/Window/Context.hpp>
#include "LibCore/Inputs/HoldCounts.hpp"
#include "LibCore/Inputs/IInput.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/MatchDriver.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"

// A minute of play between two test fighters, simulated without drawing: one tick, and one rollback
// step of the netplay (restore the image of 8 frames ago, then 8 times tick and save). Each call is
// timed on its own so the counters show the tails of the whole minute, not only the mean.
// Run from the repository root, where the fighter's folder and effect images are.
namespace
{
	using namespace Emberlattice;
	using Clock = std::chrono::steady_clock;

	const std::string folder = "assets/characters/sparring";
	constexpr size_t MINUTE = 3600;
	constexpr size_t ROLLBACK = 8;

	class Battle : public BattleManager {
	};

	class Fighter : public Character {
	public:
		using Character::Character;

		unsigned hp() const { return this->_hp; }
		unsigned action() const { return this->_action; }
	};

	/// Plays a fixed key table, one frame per update, with the hold counts of a live device; its
	/// whole state is a small value, so a rollback puts it back without replaying.
	class TableInput : public IInput {
	public:
		struct State {
			size_t frame = 0;
			std::array<int, INPUT_NUMBER> counts{};
		};

		State state;

		explicit TableInput(std::vector<std::bitset<10>> table) : _table(std::move(table)) {}

		bool isPressed(InputEnum input) const override { return HoldCounts::isPressed(this->state.counts, this->_states(), input); }
		InputStruct getInputs() const override { return InputStruct::fromHoldCounts(this->state.counts); }
		void update() override
		{
			this->state.frame++;
			HoldCounts::advance(this->state.counts, this->_states());
		}
		void consumeEvent(const sf::Event &) override {}
		std::string getName() const override { return "Table input"; }
		std::vector<std::string> getKeyNames() const override { return std::vector<std::string>(INPUT_NUMBER); }

	private:
		std::vector<std::bitset<10>> _table;

		std::bitset<10> _states() const
		{
			if (this->state.frame == 0 || this->state.frame > this->_table.size())
				return {};
			return this->_table[this->state.frame - 1];
		}
	};

	std::bitset<10> keys(std::initializer_list<InputEnum> inputs)
	{
		std::bitset<10> result;

		for (auto input : inputs)
			result.set(input);
		return result;
	}

	/// A minute of varied play for one side: walks, dashes, jumps, crouches, blocks, normals,
	/// motions and parries in runs of a few frames, drawn from a fixed seed.
	std::vector<std::bitset<10>> varied(unsigned seed, InputEnum forward, InputEnum back)
	{
		const std::vector<std::vector<std::bitset<10>>> phrases = {
			{keys({})},
			{keys({forward})},
			{keys({back})},
			{keys({INPUT_DOWN})},
			{keys({INPUT_DOWN, back})},
			{keys({INPUT_UP})},
			{keys({INPUT_UP, forward})},
			{keys({INPUT_N})},
			{keys({INPUT_M})},
			{keys({INPUT_S})},
			{keys({INPUT_V})},
			{keys({INPUT_DOWN, INPUT_N})},
			{keys({forward, INPUT_M})},
			{keys({INPUT_D})},
			{keys({forward}), keys({}), keys({forward})},
			{keys({INPUT_DOWN}), keys({INPUT_DOWN, forward}), keys({forward, INPUT_V})},
			{keys({INPUT_DOWN}), keys({INPUT_DOWN, back}), keys({back, INPUT_S})},
			{keys({INPUT_UP}), keys({}), keys({INPUT_N})},
		};
		std::mt19937 random{seed};
		std::vector<std::bitset<10>> table;

		while (table.size() < MINUTE) {
			auto &phrase = phrases[random() % phrases.size()];
			size_t hold = 2 + random() % 12;

			for (auto &step : phrase)
				for (size_t i = 0; i < hold; i++)
					table.push_back(step);
		}
		table.resize(MINUTE);
		return table;
	}

	/// One context for every run, as in the other fighter benchmarks.
	Battle &context()
	{
		static sf::Context glContext;
		static Game game{"/dev/null"};

		if (!game.battleMgr)
			game.battleMgr = std::make_unique<Battle>();
		return static_cast<Battle &>(*game.battleMgr);
	}

	/// Two test fighters at the start of a round with their devices, their driver and the
	/// moment they started from.
	struct Match {
		std::shared_ptr<TableInput> leftInput = std::make_shared<TableInput>(varied(1, INPUT_RIGHT, INPUT_LEFT));
		std::shared_ptr<TableInput> rightInput = std::make_shared<TableInput>(varied(2, INPUT_LEFT, INPUT_RIGHT));
		Fighter left{0, folder, {}, leftInput};
		Fighter right{1, folder, {}, rightInput};
		TestUtils::MatchDriver driver;

		/// The battle image, the generator and both devices at one frame.
		struct Moment {
			TestUtils::MatchDriver::Snapshot snapshot;
			TableInput::State left;
			TableInput::State right;
		};

		Moment start;
		unsigned startHp = 0;

		explicit Match(Battle &battle) :
			driver(battle, this->left, this->right,
				TestUtils::MatchDriver::initData(folder + "/chr.json", true),
				TestUtils::MatchDriver::initData(folder + "/chr.json", false))
		{
			game->battleRandom.seed(1234);
			this->left._computeFrameDataCache();
			this->right._computeFrameDataCache();
			this->driver.startRound();
			this->start = this->moment();
			this->startHp = this->left.hp() + this->right.hp();
		}

		Moment moment() const
		{
			return {this->driver.save(), this->leftInput->state, this->rightInput->state};
		}

		void rewind(const Moment &moment)
		{
			this->driver.restore(moment.snapshot);
			this->leftInput->state = moment.left;
			this->rightInput->state = moment.right;
		}

		/// The frames played since the round started.
		size_t frame() const { return this->leftInput->state.frame; }

		unsigned hpLost() const { return this->startHp - this->left.hp() - this->right.hp(); }

		/// The distinct actions both fighters were seen in, so a run shows that real play happened.
		std::set<unsigned> seen;

		void tick()
		{
			this->driver.tick();
			this->seen.insert(this->left.action());
			this->seen.insert(this->right.action());
		}
	};

	/// Nanoseconds of each timed call, reported as the counters p50, p99, p999 and max.
	void reportTails(benchmark::State &state, std::vector<double> &samples)
	{
		if (samples.empty())
			return;
		std::sort(samples.begin(), samples.end());

		auto at = [&samples](double q) { return samples[std::min(samples.size() - 1, static_cast<size_t>(q * static_cast<double>(samples.size())))]; };

		state.counters["p50_ns"] = at(0.5);
		state.counters["p99_ns"] = at(0.99);
		state.counters["p999_ns"] = at(0.999);
		state.counters["max_ns"] = samples.back();
	}

	/// Fails the run when the minute showed no attacks: it would time an idle tick, not a match.
	void reportPlay(benchmark::State &state, const Match &match, uint64_t hpLost)
	{
		size_t attacks = std::count_if(match.seen.begin(), match.seen.end(), [](unsigned action) { return action >= 100; });

		if (attacks == 0 || match.seen.size() < 10)
			state.SkipWithError("the minute played no attacks");
		state.counters["actions_seen"] = static_cast<double>(match.seen.size());
		state.counters["attacks_seen"] = static_cast<double>(attacks);
		state.counters["hp_lost"] = static_cast<double>(hpLost);
	}

	void BM_FighterTick(benchmark::State &state)
	{
		Match match(context());
		std::vector<double> samples;
		uint64_t hpLost = 0;

		samples.reserve(MINUTE * 4);
		for (auto _ : state) {
			if (match.frame() >= MINUTE) {
				hpLost += match.hpLost();
				match.rewind(match.start);
			}

			auto begin = Clock::now();

			match.driver.tick();

			auto time = std::chrono::duration<double, std::nano>(Clock::now() - begin).count();

			state.SetIterationTime(time * 1e-9);
			samples.push_back(time);
			match.seen.insert({match.left.action(), match.right.action()});
		}
		hpLost += match.hpLost();
		reportPlay(state, match, hpLost);
		reportTails(state, samples);
		state.counters["image_bytes"] = static_cast<double>(match.driver.save().image.size());
	}
	BENCHMARK(BM_FighterTick)->UseManualTime()->Iterations(MINUTE * 2);

	void BM_RollbackStep(benchmark::State &state)
	{
		Match match(context());
		std::vector<Match::Moment> moments;
		std::vector<double> samples;
		size_t imageBytes = 0;
		size_t rollbacks = 0;
		uint64_t hpLost = 0;

		samples.reserve(MINUTE);
		moments.reserve(MINUTE + 1);
		// Untimed: the round starts again and plays the frames the first rollback goes back over.
		auto restart = [&] {
			match.rewind(match.start);
			moments.assign(1, match.start);
			for (size_t i = 0; i < ROLLBACK; i++) {
				match.tick();
				moments.push_back(match.moment());
			}
		};

		restart();
		for (auto _ : state) {
			// Untimed: the live match moves on by one frame, so every rollback replays a new stretch.
			if (match.frame() >= MINUTE) {
				hpLost += match.hpLost();
				restart();
			}
			match.tick();
			moments.push_back(match.moment());

			auto &from = moments[moments.size() - 1 - ROLLBACK];
			TestUtils::MatchDriver::Snapshot last;
			auto begin = Clock::now();

			match.driver.restore(from.snapshot);
			match.leftInput->state = from.left;
			match.rightInput->state = from.right;
			for (size_t i = 0; i < ROLLBACK; i++) {
				match.driver.tick();
				last = match.driver.save();
			}

			auto time = std::chrono::duration<double, std::nano>(Clock::now() - begin).count();

			state.SetIterationTime(time * 1e-9);
			samples.push_back(time);
			rollbacks++;
			imageBytes = std::max(imageBytes, last.image.size());
			// The replayed frames must land on the image the live match saved.
			if (last.image != moments.back().snapshot.image) {
				state.SkipWithError("the rollback did not give back the frame's image");
				break;
			}
		}
		hpLost += match.hpLost();
		reportPlay(state, match, hpLost);
		reportTails(state, samples);
		state.counters["rollbacks"] = static_cast<double>(rollbacks);
		state.counters["max_image_bytes"] = static_cast<double>(imageBytes);
	}
	BENCHMARK(BM_RollbackStep)->UseManualTime()->Iterations(MINUTE);
}
