#ifndef EMBERLATTICE_CHARACTERIMAGE_HPP
#define EMBERLATTICE_CHARACTERIMAGE_HPP

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <vector>
#include "LibCore/Inputs/InputStruct.hpp"
#include "LibCore/Objects/CharacterInputs.hpp"
#include "LibCore/Objects/ReplayData.hpp"

/// The fighter's block of its state image, which follows the Object image: a fixed part, three
/// tails whose lengths the fixed part records (history, replay record, used moves), then a trailer.
/// Layouts are pinned by static_assert in CharacterImage.cpp. The dumps read only the images they are
/// given. Pure functions; no lock but the logger's.
namespace Emberlattice::CharacterImage
{
#pragma pack(push, 1)
	/// The fixed part.
	struct Fixed {
		InputStruct inputBuffer;
		uint32_t limit[4];
		/// Object id of each sub-object slot, 0 for a slot without an object.
		uint32_t subObjects[128];
		int32_t timeSinceIdle;
		uint32_t guardBarTmp;
		uint32_t grabInvul;
		uint32_t supersUsed;
		uint32_t skillsUsed;
		uint32_t odCooldown;
		uint32_t blockStun;
		uint32_t jumpsUsed;
		uint32_t airDashesUsed;
		uint32_t airMovementUsed;
		uint32_t comboCtr;
		uint32_t totalDamage;
		uint32_t guardCooldown;
		uint32_t guardBar;
		uint32_t guardRegenCd;
		uint32_t nbLastInputs;
		uint32_t nbReplayInputs;
		uint32_t nbUsedMoves;
		uint32_t neutralEffectTimer;
		uint32_t matterEffectTimer;
		uint32_t spiritEffectTimer;
		uint32_t voidEffectTimer;
		uint32_t matterInstallTimer;
		uint32_t spiritInstallTimer;
		uint32_t voidInstallTimer;
		float stallingFactor;
		float regen;
		float mana;
		float prorate;
		bool ultimateUsed;
		bool counter;
		bool jumpCanceled;
		bool hadUltimate;
		bool atkDisabled;
		bool inputDisabled;
		bool hasJumped;
		bool restand;
		bool justGotCorner;
		int8_t normalTreeFlag;
		uint8_t limitEffects;
		bool hitDuringMove;
		bool hardKD;
		bool willGroundSlam;
		bool willWallSplat;
		bool doubleGravity;
		/// A second copy of the Object's hit stop; this one wins on restore.
		uint8_t hitStop;
		SpecialInputs specialInputs;
	};

	/// Members written after the tails.
	struct Trailer {
		uint32_t odCooldownTotal;
		bool forcedCounterHit;
	};

	/// One entry of the used-moves tail.
	struct UsedMove {
		uint32_t action;
		uint32_t count;
	};
#pragma pack(pop)

	/// The block's size for tails of these lengths.
	size_t blockSize(size_t nbLastInputs, size_t nbReplayInputs, size_t nbUsedMoves);

	/// Writes the three tails and the trailer after the fixed part at block; fixed's counts must be
	/// the containers' sizes. Allocates nothing.
	void writeTails(char *block, const std::list<LastInput> &lastInputs, const std::vector<ReplayData> &replayData,
	                const std::map<unsigned, unsigned> &usedMoves, const Trailer &trailer);
	/// Replaces the three containers with the tails of block, whose fixed part gives the counts;
	/// returns the trailer. Existing list nodes and vector room are reused.
	Trailer readTails(const char *block, const Fixed &fixed, std::list<LastInput> &lastInputs,
	                  std::vector<ReplayData> &replayData, std::map<unsigned, unsigned> &usedMoves);

	/// Logs the block found base bytes into image (base: what the Object dump returned) and returns
	/// base + the block size, or 0 when base is 0 or the block runs past dataSize, never reading past it.
	size_t printContent(const char *prefix, const void *image, unsigned startOffset, size_t dataSize, size_t base);
	/// Logs the fields in which the two blocks base bytes into the images differ; returns base + the
	/// block size of image A, or 0 when base is 0 or the tails' counts differ.
	size_t printDifference(const char *prefix, const void *imageA, const void *imageB, unsigned startOffset, size_t base);
}

#endif //EMBERLATTICE_CHARACTERIMAGE_HPP
