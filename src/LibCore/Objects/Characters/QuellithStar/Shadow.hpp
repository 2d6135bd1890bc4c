#ifndef EMBERLATTICE_SHADOW_HPP
#define EMBERLATTICE_SHADOW_HPP

#include <cstdint>
#include <utility>
#include <vector>
#include <SFML/Graphics/Color.hpp>
#include "LibCore/Objects/Characters/SubObject.hpp"

namespace Emberlattice
{
	/// A figure a fighter leaves on the stage: one move (action 0) of fixed blocks, 0 appear, 1 idle,
	/// 2 dying, 3 dying backwards (block 2 reversed) and the activation block its element class gives.
	/// Both sides can hit it (team 4); any hit from its owner's side kills it, an opponent's hit when
	/// the damage reaches its hit points. Its owner activates it to play the activation block, after
	/// which it is dead. Drawn on layer -100, behind the fighters.
	///
	/// Two frame fields mean something else in a shadow's own frames: specialMarker marks loop sections
	/// (1 the first frame, n >= 2 the frame after the section, which is shown n times in all) and
	/// manaGain is the pixels its hit boxes grow per tick while the frame is shown.
	///
	/// Missing blocks fail an assertion when the shadow enters them from block 0 or 3 or dies.
	/// Used on the battle's thread only.
	class Shadow : public SubObject {
	public:
		/// Ticks of idling after which the element rules arm.
		static constexpr uint8_t IDLE_ARMED = 120;

#pragma pack(push, 1)
		/// The Shadow block of a state image: 9 bytes, packed and little-endian, after the Object image.
		/// The invincibility travels in its low byte only.
		struct Data {
			uint32_t boxSize;
			uint8_t ownerKilled;
			uint8_t invincibleTime;
			uint8_t idleCounter;
			uint8_t loopStart;
			uint8_t loopLeft;
		};
#pragma pack(pop)

	protected:
		uint32_t _activateBlock;
		/// The sprite's colour when made.
		sf::Color _tint;
		/// Hit by the owner's side since the last activation.
		bool _ownerKilled = false;
		uint32_t _invincibleTime = 0;
		/// Pixels added to the width and height of every cached hit box.
		uint32_t _boxSize = 0;
		/// Ticks spent idling, up to IDLE_ARMED.
		uint8_t _idleCounter = 0;
		/// The loop section's first frame and the jumps back still to make (0: no loop running).
		std::pair<uint8_t, uint8_t> _loopInfo = {0, 0};

		/// Only the element classes make shadows. hp is cut to 16 bits.
		Shadow(const MoveTable &moves, unsigned hp, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, const sf::Color &tint, unsigned activateBlock);

	public:
		void _computeFrameDataCache() override;
		void update() override;
		void getHit(IObject &other, const FrameData *data) override;
		unsigned getBufferSize() const override;
		void copyToBuffer(void *data) const override;
		void restoreFromBuffer(void *data) override;
		size_t printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset) const override;
		size_t printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize) const override;
		int getLayer() const override;
		/// SubObject's and KIND_SHADOW.
		unsigned getKinds() const override;

		/// other as a Shadow, null when it is none; told by its kinds.
		static const Shadow *shadowOf(const IObject &other);

		/// Strikes, grabs and projectiles miss the shadow for that many updates.
		void setInvincible(unsigned time);
		bool wasOwnerKilled() const;
		/// Plays the activation block from its start; while dying, plays the death backwards first from
		/// the mirrored point. Does nothing while already activating.
		virtual void activate();
		/// SubObject's, the sprite back in its colour when made.
		void prepareReuse() override;

	protected:
		void _onMoveEnd(const FrameData &lastData) override;
		void _applyNewAnimFlags() override;
		/// Goes on from the same frame index and tick in the dying block, with no hit points.
		virtual void _die();
		/// The shared tick; false when hit stop took it, so that the element rules skip it too.
		bool _tickShadow();

		/// Another object's position and action, which the element rules read; std::bad_cast for one
		/// that is no Object.
		static Vector2f _positionOf(const IObject &other);
		static unsigned _actionOf(const IObject &other);

	private:
		static const Object &_asObject(const IObject &other);
	};
	static_assert(sizeof(Shadow::Data) == 9);

	/// The shape of the element classes' create functions: moves, hp, direction, position, owner side,
	/// owning fighter, id and whether to tint. The caller takes ownership of the result.
	using ShadowCreate = Shadow *(*)(const MoveTable &moves, unsigned hp, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, bool tint);
}

#endif //EMBERLATTICE_SHADOW_HPP
