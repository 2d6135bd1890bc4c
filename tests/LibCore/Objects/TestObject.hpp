#ifndef EMBERLATTICE_TESTS_TESTOBJECT_HPP
#define EMBERLATTICE_TESTS_TESTOBJECT_HPP

#include <initializer_list>
#include <vector>
#include "LibCore/Objects/Object.hpp"

namespace TestUtils
{
	/// An Object whose members and hooks tests reach directly; it records the frames handed to _onMoveEnd.
	class TestObject : public Emberlattice::Object {
	public:
		using Object::_position;
		using Object::_speed;
		using Object::_gravity;
		using Object::_rotation;
		using Object::_team;
		using Object::_fdCacheAction;
		using Object::_action;
		using Object::_actionBlock;
		using Object::_animation;
		using Object::_animationCtr;
		using Object::_hp;
		using Object::_hitStop;
		using Object::_dead;
		using Object::_hasHit;
		using Object::_direction;
		using Object::_cornerPriority;
		using Object::_dir;
		using Object::_fdCache;
		using Object::_sprite;
		using Object::_airDrag;
		using Object::_groundDrag;
		using Object::_moves;
		using Object::_baseRotation;
		using Object::_baseGravity;
		using Object::_baseHp;
		using Object::_newAnim;

		using Object::_checkPlatforms;
		using Object::_forceStartMove;
		using Object::_startMove;
		using Object::_applyNewAnimFlags;
		using Object::_isGrounded;
		using Object::_isOnPlatform;
		using Object::_applyModifiers;
		using Object::_tickMove;
		using Object::_applyMoveAttributes;
		using Object::_getModifiedBoxes;
		using Object::_getModifiedHurtBoxes;
		using Object::_getModifiedHitBoxes;

		/// The frames _onMoveEnd was called with, in call order.
		std::vector<const Emberlattice::FrameData *> endedWith;

		/// Faces right (true) or left (false), setting both facing members as turning code does.
		void face(bool right)
		{
			this->_direction = right;
			this->_dir = right ? 1 : -1;
		}

		/// Makes the frames one block of the action and starts it.
		void play(unsigned action, std::vector<Emberlattice::FrameData> frames)
		{
			this->_moves[action] = {std::move(frames)};
			this->_forceStartMove(action);
		}

		/// One tick as the battle manager runs it.
		void tick()
		{
			this->fdCacheValid = false;
			this->update();
			this->_computeFrameDataCache();
		}

	protected:
		void _onMoveEnd(const Emberlattice::FrameData &lastData) override
		{
			this->endedWith.push_back(&lastData);
			this->Object::_onMoveEnd(lastData);
		}
	};

	/// A frame lasting the given number of ticks.
	inline Emberlattice::FrameData frameOf(unsigned duration)
	{
		Emberlattice::FrameData frame;

		frame.duration = duration;
		return frame;
	}

	/// Frames of the given durations.
	inline std::vector<Emberlattice::FrameData> framesOf(std::initializer_list<unsigned> durations)
	{
		std::vector<Emberlattice::FrameData> frames;

		for (auto duration : durations)
			frames.push_back(frameOf(duration));
		return frames;
	}
}

#endif //EMBERLATTICE_TESTS_TESTOBJECT_HPP
