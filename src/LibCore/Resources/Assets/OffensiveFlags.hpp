#ifndef EMBERLATTICE_OFFENSIVEFLAGS_HPP
#define EMBERLATTICE_OFFENSIVEFLAGS_HPP

#include <array>
#include <cstdint>

namespace Emberlattice
{
	/// The offense flag word of a frame: bit 0 is grab, bit 34 wallSplatCH, bits 35 to 63 unnamed.
	/// Single bits are read and set by name; files, state images and dumps carry the whole word.
	union OffensiveFlags {
		/// The whole word.
		uint64_t flags;
		struct {
			bool grab : 1;
			bool airUnblockable : 1;
			bool unblockable : 1;
			bool voidElement : 1;
			bool spiritElement : 1;
			bool matterElement : 1;
			bool lowHit : 1;
			bool highHit : 1;
			bool autoHitPos : 1;
			bool canCounterHit : 1;
			bool hitSwitch : 1;
			bool cancelable : 1;
			bool jab : 1;
			bool resetHits : 1;
			bool resetOPSpeed : 1;
			bool restand : 1;
			bool super : 1;
			bool ultimate : 1;
			bool jumpCancelable : 1;
			bool transformCancelable : 1;
			bool unTransformCancelable : 1;
			bool dashCancelable : 1;
			bool backDashCancelable : 1;
			bool voidMana : 1;
			bool spiritMana : 1;
			bool matterMana : 1;
			bool turnAround : 1;
			bool forceTurnAround : 1;
			bool nextBlockOnHit : 1;
			bool nextBlockOnBlock : 1;
			bool hardKnockDown : 1;
			bool groundSlam : 1;
			bool groundSlamCH : 1;
			bool wallSplat : 1;
			bool wallSplatCH : 1;
		};
	};
	static_assert(sizeof(OffensiveFlags) == 8);

	/// The names of the offense bits, by bit number.
	constexpr std::array<const char *, 35> oFlags = {
		"grab", "airUnblockable", "unblockable", "voidElement", "spiritElement",
		"matterElement", "lowHit", "highHit", "autoHitPos", "canCounterHit",
		"hitSwitch", "cancelable", "jab", "resetHits", "resetOPSpeed",
		"restand", "super", "ultimate", "jumpCancelable", "transformCancelable",
		"unTransformCancelable", "dashCancelable", "backDashCancelable", "voidMana", "spiritMana",
		"matterMana", "turnAround", "forceTurnAround", "nextBlockOnHit", "nextBlockOnBlock",
		"hardKnockDown", "groundSlam", "groundSlamCH", "wallSplat", "wallSplatCH"
	};
}

#endif //EMBERLATTICE_OFFENSIVEFLAGS_HPP
