#ifndef EMBERLATTICE_FRAMEDATA_HPP
#define EMBERLATTICE_FRAMEDATA_HPP

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <nlohmann/json_fwd.hpp>
#include "LibCore/Palette.hpp"
#include "LibCore/Vector2.hpp"
#include "LibCore/Box.hpp"
#include "LibCore/Resources/Assets/DefensiveFlags.hpp"
#include "LibCore/Resources/Assets/OffensiveFlags.hpp"
#include "LibCore/Resources/Assets/PaletteKey.hpp"

namespace Emberlattice
{
	/// One animation frame of a move: sprite, sounds, boxes, flags and numbers.
	///
	/// A master holds one reference on its texture and on each of its two sounds and owns its
	/// collision box. A slave is a non-owning view: it takes no reference and borrows the
	/// collision box of the record last assigned to it (or owns one made by a state restore).
	/// Copying yields a master; assignment keeps the destination's mode.
	class FrameData {
	public:
		/// Palette swap: colours to replace and their replacements, index by index.
		using Palette = Emberlattice::Palette;
		/// Action id, then the action's blocks, then each block's frames.
		using ActionMap = std::map<unsigned, std::vector<std::vector<FrameData>>>;

#pragma pack(push, 1)
		/// The frame's block of a state image: 724 bytes, packed and little-endian, followed by
		/// hurtBoxesCount hurt boxes and hitBoxesCount hit boxes of 16 bytes each.
		struct Data {
			char texturePath[512];
			uint32_t blockStun;
			uint32_t hitStun;
			uint32_t untech;
			uint32_t guardDmg;
			uint32_t duration;
			uint32_t specialMarker;
			uint32_t neutralLimit;
			uint32_t voidLimit;
			uint32_t spiritLimit;
			uint32_t matterLimit;
			uint32_t manaGain;
			uint32_t manaCost;
			uint32_t hitPlayerHitStop;
			uint32_t hitOpponentHitStop;
			uint32_t blockPlayerHitStop;
			uint32_t blockOpponentHitStop;
			uint32_t damage;
			uint32_t chipDamage;
			uint32_t priority;
			uint32_t hurtBoxesCount;
			uint32_t hitBoxesCount;
			uint32_t dFlag;
			uint64_t oFlag;
			int32_t pushBack;
			int32_t pushBlock;
			int32_t subObjectSpawn;
			float prorate;
			float minProrate;
			float rotation;
			Vector2u size;
			Vector2i offset;
			Vector2i speed;
			Vector2i hitSpeed;
			Vector2i counterHitSpeed;
			Vector2f gravity;
			Vector2f snap;
			Box textureBounds;
			Box collisionBox;
			uint8_t hasCollisionBox;
			uint8_t hasPriority;
			uint8_t hasGravity;
			uint8_t hasSnap;
		};
#pragma pack(pop)

	private:
		bool _slave = false;
		Palette _palette;
		/// _palette made ready for the texture manager when the record is read, shared by its copies,
		/// so that a state restore looks its sprite up without formatting the palette again.
		std::shared_ptr<const PaletteKey> _paletteKey;
		std::string _folder;
		// The box a state restore gave this slave, kept for the next restore while the slave borrows
		// others; it is freed by the slave, unlike a borrowed one.
		Box *_restoredBox = nullptr;

		void _copyFields(const FrameData &other);
		const PaletteKey &_readyPalette() const;
		/// The texture of the sprite path in the record's folder and palette, with a reference taken;
		/// 0 without one, and for an empty path, which names no texture and opens no file.
		unsigned _lookUpTexture(Vector2u *size) const;
		void _takeReferences() const;
		void _releaseReferences() const;
		unsigned _loadSound(const std::string &path, bool isPath) const;

	public:
		/// Sprite path, relative to the folder the record was read with.
		std::string texturePath;
		/// Sound played when the frame starts: a path or a decimal sound id; empty for none.
		std::string soundPath;
		/// Sound played when the frame hits: a path or a decimal sound id; empty for none.
		std::string hitSoundPath;
		/// Texture handle of the sprite; 0 for none.
		unsigned textureHandle = 0;
		/// Sound id bound from soundPath; 0 for none.
		unsigned soundHandle = 0;
		/// Sound id bound from hitSoundPath; 0 for none.
		unsigned hitSoundHandle = 0;
		/// Where the object can be hit.
		std::vector<Box> hurtBoxes;
		/// Where the frame hits.
		std::vector<Box> hitBoxes;
		/// Push box; null for none. Owned by a master, borrowed by a slave.
		Box *collisionBox = nullptr;
		// From here on the fields lie in the order of the state image's (FrameData::Data), so that the
		// compiler copies runs of them in a few wide moves on every save.
		unsigned blockStun = 0;
		unsigned hitStun = 0;
		unsigned untech = 0;
		unsigned guardDmg = 0;
		/// Number of ticks the frame lasts.
		unsigned duration = 1;
		/// Free marker read by character code.
		unsigned specialMarker = 0;
		unsigned neutralLimit = 0;
		unsigned voidLimit = 0;
		unsigned spiritLimit = 0;
		unsigned matterLimit = 0;
		unsigned manaGain = 0;
		unsigned manaCost = 0;
		unsigned hitPlayerHitStop = 0;
		unsigned hitOpponentHitStop = 0;
		unsigned blockPlayerHitStop = 0;
		unsigned blockOpponentHitStop = 0;
		unsigned damage = 0;
		unsigned chipDamage = 0;
		/// Attack priority; empty for none.
		std::optional<unsigned> priority;
		/// Defense flag bits.
		DefensiveFlags dFlag{0};
		/// Offense flag bits.
		OffensiveFlags oFlag{0};
		int pushBack = 0;
		int pushBlock = 0;
		/// Sub-object to spawn; 0 for none.
		int subObjectSpawn = 0;
		float prorate = 0;
		float minProrate = 0;
		/// Sprite rotation, in radians.
		float rotation = 0;
		/// Drawn sprite size in pixels.
		Vector2u size;
		/// Sprite offset from the object's position.
		Vector2i offset;
		/// Speed given to the object playing the frame.
		Vector2i speed;
		/// Speed given to the object the frame hits.
		Vector2i hitSpeed;
		/// Speed given to the object the frame hits on a counter hit.
		Vector2i counterHitSpeed;
		/// Gravity the object takes when the frame starts; empty for the object's own.
		std::optional<Vector2f> gravity;
		/// Where a character hit by the frame is placed, from the attacker; empty for none.
		std::optional<Vector2f> snap;
		/// Rectangle of the texture that is drawn.
		Box textureBounds;

		/// A master with every field at its default: duration 1, no boxes, no handles.
		FrameData() = default;
		/// Reads one frame object; the sprite path is relative to folder, recoloured with palette.
		/// Throws on a malformed frame object, releasing whatever it had taken.
		FrameData(const nlohmann::json &data, const std::string &folder, const Palette &palette);
		/// Always yields a master holding its own references and its own copy of the collision box.
		FrameData(const FrameData &other);
		/// Copies other into this record, which keeps its mode.
		FrameData &operator=(const FrameData &other);
		~FrameData();

		/// Switches between master (false) and slave (true), moving references and the collision box.
		void setSlave(bool slave);
		/// Re-binds the sprite after texturePath changed. Masters only.
		void reloadTexture(const std::string &folder, const Palette &palette);
		/// Re-binds both sounds after soundPath or hitSoundPath changed. Masters only.
		void reloadSound();

		/// The frame object of this record.
		nlohmann::json toJson() const;
		/// Reads a parsed frame data document into its action map.
		static ActionMap loadFileJson(const nlohmann::json &json, const std::string &folder, const Palette &palette);
		/// Reads and parses a frame data file into its action map.
		static ActionMap loadFile(const std::string &path, const std::string &folder, const Palette &palette);

		/// Size of this record's state block: 724 + 16 per box. Inline: every image asks each of its
		/// frames several times.
		unsigned getBufferSize() const
		{
			return static_cast<unsigned>(sizeof(Data) + sizeof(Box) * (this->hurtBoxes.size() + this->hitBoxes.size()));
		}
		/// Writes the state block; data holds at least getBufferSize() bytes.
		void copyToBuffer(void *data) const;
		/// Reads a state block written by copyToBuffer.
		void restoreFromBuffer(void *data);
		/// Logs one block field by field; returns its size, or 0 when it does not fit in the input.
		static size_t printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize);
		/// Logs the fields in which two blocks differ; returns their size, or 0 when their box counts differ.
		static size_t printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset);
	};
	static_assert(sizeof(FrameData::Data) == 724);
}

#endif //EMBERLATTICE_FRAMEDATA_HPP
