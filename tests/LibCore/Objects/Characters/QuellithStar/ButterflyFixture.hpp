#ifndef EMBERLATTICE_TESTS_BUTTERFLYFIXTURE_HPP
#define EMBERLATTICE_TESTS_BUTTERFLYFIXTURE_HPP

#include <memory>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Objects/Characters/QuellithStar/Butterfly.hpp"
#include "LibCore/Resources/Game.hpp"
#include "ShadowFixture.hpp"

namespace TestUtils
{
	/// A butterfly whose members tests reach, ticked as the battle manager ticks it.
	class ButterflyProbe : public Emberlattice::Butterfly {
	public:
		using Butterfly::Butterfly;
		using Butterfly::_counter;
		using Butterfly::_target;
		using Butterfly::_base;
		using Butterfly::_attackPos;
		using Butterfly::_attackPosStep;
		using Butterfly::_attackId;
		using Butterfly::_attackFadeCtr;
		using Butterfly::_attackAppearCtr;
		using Butterfly::_attackAttackCtr;
		using Butterfly::_attackTravelCtr;
		using Butterfly::_defenseCtr;
		using Butterfly::_ctr;
		using Butterfly::_maxAlpha;
		using Butterfly::_attackFadeTime;
		using Butterfly::_blend;
		using Butterfly::_hidden;
		using Butterfly::_position;
		using Butterfly::_team;
		using Butterfly::_action;
		using Butterfly::_actionBlock;
		using Butterfly::_animation;
		using Butterfly::_animationCtr;
		using Butterfly::_rotation;
		using Butterfly::_dir;
		using Butterfly::_direction;
		using Butterfly::_hasHit;
		using Butterfly::_hitStop;
		using Butterfly::_newAnim;
		using Butterfly::_fdCache;
		using Butterfly::_onMoveEnd;

		void tick()
		{
			this->fdCacheValid = false;
			this->update();
			this->_computeFrameDataCache();
		}

		uint8_t alpha() const
		{
			return this->_sprite.getColor().a;
		}

		/// Ticks of the animation played: frames of FRAME_TICKS ticks, counted modulo a whole block.
		unsigned played() const
		{
			return this->_animation * 3U + this->_animationCtr;
		}
	};

	/// The butterfly frames' tick length, frames per orbit block and the attack block's frames.
	constexpr unsigned FRAME_TICKS = 3;
	constexpr size_t ORBIT_FRAMES = 4;

	/// A frame of duration ticks, authored 10 x 10 on a 16 x 12 texture, with a wide hit box.
	inline Emberlattice::FrameData butterflyFrame(unsigned duration)
	{
		Emberlattice::FrameData frame;

		frame.duration = duration;
		frame.size = {10, 10};
		frame.textureBounds = {{0, 0}, {16, 12}};
		frame.hitBoxes = {Emberlattice::Box{{-500, -500}, {1000, 1000}}};
		return frame;
	}

	/// Blocks 0 and 1 of ORBIT_FRAMES frames of FRAME_TICKS ticks, then attack blocks 2 and 3 of
	/// attackFrames frames of 5 ticks.
	inline std::vector<std::vector<Emberlattice::FrameData>> butterflyBlocks(size_t attackFrames = 2)
	{
		std::vector<Emberlattice::FrameData> orbit(ORBIT_FRAMES, butterflyFrame(FRAME_TICKS));
		std::vector<Emberlattice::FrameData> attack(attackFrames, butterflyFrame(5));

		return {orbit, orbit, attack, attack};
	}

	/// How many numbers the battle generator has given so far.
	inline uint32_t draws()
	{
		return Emberlattice::game->battleRandom.serialize().count;
	}

	/// An owner on the left at x 200 facing right and its opponent 600 units to its right, in a running
	/// test battle with a seeded generator, with butterflies of the owner's to make.
	class ButterflyFixture : public ShadowFixture {
	protected:
		void SetUp() override
		{
			ShadowFixture::SetUp();
			this->owner->_position = {200, 0};
			this->owner->face(true);
			this->apart(600);
			Emberlattice::game->battleRandom.seed(1234);
		}

		/// Puts the opponent distance units to the right of the owner.
		void apart(float distance)
		{
			this->opponent->_position = this->owner->_position + Emberlattice::Vector2f{distance, 0};
		}

		/// Happy butterfly k (id 1000 + k) of the owner.
		std::unique_ptr<ButterflyProbe> happy(unsigned k, std::vector<std::vector<Emberlattice::FrameData>> blocks = butterflyBlocks())
		{
			auto butterfly = std::make_unique<ButterflyProbe>(this->owner, this->opponent, false, nullptr, blocks, 1000 + k);

			butterfly->_computeFrameDataCache();
			return butterfly;
		}

		/// The twin of a happy butterfly (id 8 higher).
		std::unique_ptr<ButterflyProbe> weird(ButterflyProbe &partner)
		{
			auto butterfly = std::make_unique<ButterflyProbe>(this->owner, this->opponent, false, &partner, butterflyBlocks(), partner.getId() + 8);

			butterfly->_computeFrameDataCache();
			return butterfly;
		}

		/// Sets the counter of a happy butterfly so that after one far-ring update its angle is degrees.
		static void aimAfterTick(ButterflyProbe &butterfly, float degrees)
		{
			butterfly._counter = degrees - 1 - static_cast<float>((butterfly.getId() & 7) * 45);
		}
	};
}

#endif //EMBERLATTICE_TESTS_BUTTERFLYFIXTURE_HPP
