#ifndef EMBERLATTICE_PROJECTILE_HPP
#define EMBERLATTICE_PROJECTILE_HPP

#include <cstdint>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "LibCore/Objects/Characters/SubObject.hpp"

namespace Emberlattice
{
	/// The generic sub-object: one move (action 0, the owner's sub-object move) and the rules of its
	/// spawn-table entry: the hits it survives, the block that ends it, whether that block loops and what
	/// switching it off does. Dies on its hit count, a lost priority clash, leaving the area, the end of
	/// its end block, the end of a fade or a disappearing switch-off; nothing revives it.
	class Projectile : public SubObject {
	public:
		/// What switching off does: vanish, fade out, or play on from another block.
		enum AnimationType : uint32_t {
			ANIMATION_DISAPPEAR,
			ANIMATION_FADE,
			ANIMATION_BLOCK,
		};

#pragma pack(push, 1)
		/// The Projectile block of a state image: 10 bytes, packed and little-endian, after the Object image.
		struct Data {
			uint32_t nbHit;
			uint32_t animationCtr;
			bool disabled;
			bool fadingOut;
		};
#pragma pack(pop)

	protected:
		/// Fading ticks done.
		uint32_t animationCtr = 0;
		/// Hits landed, hits taken and tied priority clashes.
		uint32_t nbHit = 0;
		/// Switched off: hits nothing any more.
		bool disabled = false;
		/// Its frame cache has no boxes.
		bool fadingOut = false;
		uint32_t maxHit;
		/// The last block of the move.
		uint32_t endBlock;
		/// The fade length in ticks, or the block a block switch-off jumps to.
		int32_t animationData;
		AnimationType animationType;
		bool loop;
		/// Switch off while the owner is being hit.
		bool disableOnHit;

	public:
		/// Reads the entry's projectile keys; no move yet. Throws the JSON library's errors and
		/// std::invalid_argument for an unknown "disable_animation".
		Projectile(bool owner, Character *ownerObj, unsigned id, const nlohmann::json &json);
		/// The same, with the moves' action 0 as its move, standing on its first frame with its start effects skipped.
		Projectile(const MoveTable &moves, unsigned team, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, const nlohmann::json &json);

		/// "disappear", "fade" or "block"; throws std::invalid_argument "Invalid animation '…'" otherwise.
		static AnimationType animationFromString(const std::string &word);

		void _computeFrameDataCache() override;
		void update() override;
		bool isDead() const override;
		bool hits(const IObject &other) const override;
		void hit(IObject &other, const FrameData *data) override;
		void getHit(IObject &other, const FrameData *data) override;
		unsigned getBufferSize() const override;
		void copyToBuffer(void *data) const override;
		void restoreFromBuffer(void *data) override;
		size_t printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset) const override;
		size_t printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize) const override;

	protected:
		void _onMoveEnd(const FrameData &lastData) override;
		/// Switches the projectile off, at most once.
		void _disableObject();

	private:
		/// Settles a clash with another projectile, mine and theirs being the two frames.
		void _clash(Projectile &other, const FrameData &mine, const FrameData &theirs);
	};
	static_assert(sizeof(Projectile::Data) == 10);
}

#endif //EMBERLATTICE_PROJECTILE_HPP
