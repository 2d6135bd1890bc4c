#include <memory>
#include <stdexcept>
#include <benchmark/benchmark.h>
#include "LibCore/Objects/Object.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"

// One battle tick of an object (playback, start effects, physics, frame cache) and the hit test,
// unrotated and rotated, between frames of three boxes each that meet only at their last pair.
// Run from the repository root, where the context finds its basic sounds.
namespace
{
	using Emberlattice::Box;
	using Emberlattice::FrameData;

	class Battle : public Emberlattice::BattleManager {
	};

	class BenchObject : public Emberlattice::Object {
	public:
		BenchObject(float x, bool right, bool attacker)
		{
			std::vector<FrameData> frames(4);

			for (unsigned i = 0; i < frames.size(); i++) {
				auto &frame = frames[i];

				frame.duration = 1 + i % 2;
				frame.speed = {1, 0};
				frame.rotation = 0.01f;
				frame.size = {100, 101};
				frame.collisionBox = new Box{{-20, -100}, {40, 100}};
				for (int b = 0; b < 3; b++) {
					// Only the last boxes of attacker and victim reach each other.
					Box box{{b == 2 ? 0 : -60, -30 * b - 30}, {20, 25}};

					(attacker ? frame.hitBoxes : frame.hurtBoxes).push_back(box);
				}
			}
			this->_moves[0] = {frames};
			this->_position = {x, 0};
			this->_direction = right;
			this->_dir = right ? 1 : -1;
			this->_team = attacker;
			this->_groundDrag = 0.5f;
			this->_forceStartMove(0);
			this->_computeFrameDataCache();
		}

		void tick()
		{
			this->fdCacheValid = false;
			this->update();
			this->_computeFrameDataCache();
		}

		void turn(float rotation)
		{
			this->_rotation = rotation;
		}

		float x() const
		{
			return this->_position.x;
		}
	};

	struct Context {
		Emberlattice::Game game{"/dev/null"};

		Context()
		{
			this->game.battleMgr = std::make_unique<Battle>();
		}
		~Context()
		{
			// The context leaves the global set; the next run makes its own.
			Emberlattice::game = nullptr;
		}
	};

	void BM_ObjectTick(benchmark::State &state)
	{
		Context context;
		BenchObject object(500, true, true);
		int64_t ticks = 0;

		for (auto _ : state) {
			object.tick();
			benchmark::DoNotOptimize(object.getCurrentFrameData());
			ticks++;
		}
		// Every tick moved it right: it cannot stand still while playing.
		if (!(object.x() > 500))
			state.SkipWithError("the object did not move");
		state.SetItemsProcessed(ticks);
	}
	BENCHMARK(BM_ObjectTick);

	void BM_HitTest(benchmark::State &state)
	{
		Context context;
		BenchObject attacker(500, true, true);
		BenchObject victim(520, false, false);

		attacker.turn(static_cast<float>(state.range(0)) / 100);
		victim.turn(static_cast<float>(state.range(0)) / 100);
		if (!attacker.hits(victim)) {
			state.SkipWithError("the boxes do not meet");
			return;
		}
		for (auto _ : state)
			benchmark::DoNotOptimize(attacker.hits(victim));
	}
	// Rotation 0: interval comparisons; 0.05 rad: segment crossing and containment.
	BENCHMARK(BM_HitTest)->Arg(0)->Arg(5);
}
