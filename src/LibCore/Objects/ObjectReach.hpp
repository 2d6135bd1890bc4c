#ifndef EMBERLATTICE_OBJECTREACH_HPP
#define EMBERLATTICE_OBJECTREACH_HPP

#include <cstdint>
#include <vector>
#include "LibCore/Objects/Object.hpp"
#include "LibCore/Objects/Rectangle.hpp"

namespace Emberlattice
{
	/// The protected state of any object a fighter's hit and block rules meet (a projectile, a
	/// platform, the opponent): a member pointer formed through a derived class applies to any Object.
	/// For those rules only, on the battle's thread like the objects themselves.
	struct ObjectReach : Object {
		static uint8_t &hitStop(Object &o) { return o.*&ObjectReach::_hitStop; }
		static uint16_t &hp(Object &o) { return o.*&ObjectReach::_hp; }
		static uint32_t &team(Object &o) { return o.*&ObjectReach::_team; }
		static unsigned action(const Object &o) { return o.*&ObjectReach::_action; }
		static Vector2f &position(Object &o) { return o.*&ObjectReach::_position; }
		static Vector2f position(const Object &o) { return o.*&ObjectReach::_position; }
		static Vector2f &speed(Object &o) { return o.*&ObjectReach::_speed; }
		static bool &direction(Object &o) { return o.*&ObjectReach::_direction; }
		static float &dir(Object &o) { return o.*&ObjectReach::_dir; }
		static float dir(const Object &o) { return o.*&ObjectReach::_dir; }
		static std::vector<Rectangle> hitBoxes(const Object &o) { return (o.*&ObjectReach::_getModifiedHitBoxes)(); }
	};
}

#endif //EMBERLATTICE_OBJECTREACH_HPP
