#include <cstring>
#include <memory>
#include <vector>
#include <benchmark/benchmark.h>
#include <SFML/Window/Context.hpp>
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"

// A fighter's state image at the end of a long match: 60 history entries, 3,600 replay records and
// 40 used moves. A rollback tick restores each of two fighters once and saves it up to nine times.
// Run from the repository root, where the context finds its effect images.
namespace
{
	class Battle : public Emberlattice::BattleManager {
	};

	class LongMatchFighter : public Emberlattice::Character {
	public:
		LongMatchFighter()
		{
			this->_lastInputs.clear();
			for (uint32_t i = 0; i < 60; i++)
				this->_lastInputs.push_back({1 + i % 3, i % 2 == 0, i % 3 == 0, false, i % 5 == 0, false, false, static_cast<int8_t>(i % 3 - 1), 0});
			this->_replayData.resize(3600);
			for (size_t i = 0; i < this->_replayData.size(); i++) {
				this->_replayData[i].n = i % 2;
				this->_replayData[i].time = i % 64;
			}
			for (unsigned i = 0; i < 40; i++)
				this->_usedMoves[100 + i * 3] = i + 1;
			this->_mana = 1234.5f;
			this->_odCooldownTotal = 600;
		}
	};

	/// One context for every run: the fighter's effect textures need the graphics driver, which
	/// does not come back once the context that loaded it is gone.
	void makeContext()
	{
		// Opened first and kept: an X server whose only client leaves resets under the next one.
		static sf::Context glContext;
		static Emberlattice::Game game{"/dev/null"};

		if (!game.battleMgr)
			game.battleMgr = std::make_unique<Battle>();
	}

	bool sameImage(const LongMatchFighter &fighter, const std::vector<char> &expected)
	{
		std::vector<char> now(fighter.getBufferSize());

		fighter.copyToBuffer(now.data());
		return now == expected;
	}

	void BM_CharacterSaveRestore(benchmark::State &state)
	{
		makeContext();
		LongMatchFighter fighter;
		std::vector<char> buffer(fighter.getBufferSize());
		std::vector<char> first(buffer.size());

		fighter.copyToBuffer(first.data());
		for (auto _ : state) {
			fighter.copyToBuffer(buffer.data());
			fighter.restoreFromBuffer(buffer.data());
			benchmark::ClobberMemory();
		}
		if (buffer.size() != 734 + 60 * 12 + 3600 * 2 + 40 * 8 + 5 + fighter.Object::getBufferSize() || !sameImage(fighter, first))
			state.SkipWithError("the image did not survive the round trip");
		state.counters["bytes"] = static_cast<double>(buffer.size());
	}
	BENCHMARK(BM_CharacterSaveRestore);

	void BM_CharacterSave(benchmark::State &state)
	{
		makeContext();
		LongMatchFighter fighter;
		std::vector<char> buffer(fighter.getBufferSize());

		for (auto _ : state) {
			fighter.copyToBuffer(buffer.data());
			benchmark::ClobberMemory();
		}
		if (!sameImage(fighter, buffer))
			state.SkipWithError("the saved image is not the fighter's");
	}
	BENCHMARK(BM_CharacterSave);
}
