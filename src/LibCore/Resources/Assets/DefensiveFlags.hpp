#ifndef EMBERLATTICE_DEFENSIVEFLAGS_HPP
#define EMBERLATTICE_DEFENSIVEFLAGS_HPP

#include <array>
#include <cstdint>

namespace Emberlattice
{
	/// The defense flag word of a frame: bit 0 is invulnerable, bit 29 voidArmor, bits 30 and 31 unnamed.
	/// Single bits are read and set by name; files, state images and dumps carry the whole word.
	union DefensiveFlags {
		/// The whole word.
		uint32_t flags;
		struct {
			bool invulnerable : 1;
			bool invulnerableArmor : 1;
			bool superarmor : 1;
			bool grabInvulnerable : 1;
			bool voidBlock : 1;
			bool spiritBlock : 1;
			bool matterBlock : 1;
			bool neutralBlock : 1;
			bool airborne : 1;
			bool canBlock : 1;
			bool highBlock : 1;
			bool lowBlock : 1;
			bool karaCancel : 1;
			bool resetRotation : 1;
			bool counterHit : 1;
			bool flash : 1;
			bool crouch : 1;
			bool projectileInvul : 1;
			bool projectile : 1;
			bool landCancel : 1;
			bool dashCancel : 1;
			bool resetSpeed : 1;
			bool neutralInvul : 1;
			bool matterInvul : 1;
			bool spiritInvul : 1;
			bool voidInvul : 1;
			bool neutralArmor : 1;
			bool matterArmor : 1;
			bool spiritArmor : 1;
			bool voidArmor : 1;
		};
	};
	static_assert(sizeof(DefensiveFlags) == 4);

	/// The names of the defense bits, by bit number.
	constexpr std::array<const char *, 30> dFlags = {
		"invulnerable", "invulnerableArmor", "superarmor", "grabInvulnerable", "voidBlock",
		"spiritBlock", "matterBlock", "neutralBlock", "airborne", "canBlock",
		"highBlock", "lowBlock", "karaCancel", "resetRotation", "counterHit",
		"flash", "crouch", "projectileInvul", "projectile", "landCancel",
		"dashCancel", "resetSpeed", "neutralInvul", "matterInvul", "spiritInvul",
		"voidInvul", "neutralArmor", "matterArmor", "spiritArmor", "voidArmor"
	};
}

#endif //EMBERLATTICE_DEFENSIVEFLAGS_HPP
