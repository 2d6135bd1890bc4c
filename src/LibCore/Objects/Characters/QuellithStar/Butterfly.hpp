#ifndef EMBERLATTICE_BUTTERFLY_HPP
#define EMBERLATTICE_BUTTERFLY_HPP

#include <cstdint>
#include <vector>
#include "LibCore/Objects/Characters/SubObject.hpp"

namespace Emberlattice
{
	/// One of the sixteen butterflies around a fighter. Ids 1000 to 1007 are the happy ones, with a
	/// state of their own: they orbit a point 160 units above the owner's feet while the opponent is far,
	/// jitter on that circle at middle range, wander in a box beside the owner up close or while the owner
	/// is hit, thin out with the distance, vanish while the owner attacks, run the attacks the owner
	/// orders and form a shield when it blocks. Ids 1008 to 1015 are their twins: each copies its partner
	/// every tick and shows the share of the partner's look that the partner blends out.
	///
	/// Every random number comes from Game::battleRandom, in an order decided by saved state only:
	/// 2 draws a tick in the far ring, 3 in the middle ring, 1 or 3 while wandering, none otherwise.
	/// The happy butterflies add a 48-byte block to their Object image; the twins add nothing.
	///
	/// The owner and the opponent are plain pointers the owner keeps valid for the match; after a state
	/// restore the owner re-links the twin with setTwin before anything else uses it.
	/// Used on the battle's thread only.
	class Butterfly : public SubObject {
	public:
#pragma pack(push, 1)
		/// The Butterfly block of a state image: 48 bytes, packed and little-endian, after the Object image.
		struct Data {
			float counter;
			Vector2f target;
			Vector2f base;
			Vector2f attackPos;
			Vector2f attackPosStep;
			uint32_t attackId;
			uint8_t attackFadeCtr;
			uint8_t attackAppearCtr;
			uint8_t attackAttackCtr;
			uint8_t attackTravelCtr;
			uint8_t defenseCtr;
			uint8_t ctr;
			uint8_t maxAlpha;
			uint8_t attackFadeTime;
		};
#pragma pack(pop)

		/// Opacity of a fully shown butterfly.
		static constexpr uint8_t FULL_ALPHA = 175;
		/// Ticks a shield holds.
		static constexpr uint8_t SHIELD_TIME = 15;

	protected:
		/// Orbit angle counter, in degrees.
		float _counter = 0;
		Vector2f _target = {0, 0};
		/// Start point of the current wander leg.
		Vector2f _base = {0, 0};
		Vector2f _attackPos = {0, 0};
		Vector2f _attackPosStep = {0, 0};
		/// Block played as the attack; 0 = no attack running.
		uint32_t _attackId = 0;
		uint8_t _attackFadeCtr = 0;
		uint8_t _attackAppearCtr = 0;
		uint8_t _attackAttackCtr = 0;
		uint8_t _attackTravelCtr = 0;
		uint8_t _defenseCtr = 0;
		/// Step of the current wander leg, 1 to 10.
		uint8_t _ctr = 1;
		/// Opacity before blending, 0 to FULL_ALPHA.
		uint8_t _maxAlpha = 0;
		uint8_t _attackFadeTime = 0;
		/// Not owned.
		Character *_master;
		/// Not owned.
		Character *_opponent;
		/// The partner a twin copies; null for a happy butterfly. Not owned.
		Butterfly *_twin;
		/// Share of its own look: its alpha is _maxAlpha x _blend, its twin's _maxAlpha x (1 - _blend).
		float _blend = 1;
		/// The opacity heads to 0 instead of FULL_ALPHA.
		bool _hidden = false;

	public:
		/// Plays the moves' action 0 from its first frame, on team ownerSide, starting 160 units above
		/// the owner's feet. twin is null for a happy butterfly.
		Butterfly(Character *owner, Character *opponent, bool ownerSide, Butterfly *twin, const MoveTable &moves, unsigned id);
		~Butterfly() override = default;

		void _computeFrameDataCache() override;
		void update() override;
		/// Ignores its own landed hit against a shadow of its owner's side.
		bool hits(const IObject &other) const override;
		/// Marks its owner's move as having hit; a butterfly takes no hit stop of its own.
		void hit(IObject &other, const FrameData *data) override;
		unsigned getBufferSize() const override;
		void copyToBuffer(void *data) const override;
		void restoreFromBuffer(void *data) override;
		size_t printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset) const override;
		size_t printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize) const override;
		int getLayer() const override;
		/// True towards anything but a shadow once the owner's current move has hit.
		bool isDisabled(const IObject &other) const override;

		/// The orbit angle in radians; a twin takes its partner's counter.
		float getAngle() const;
		/// Lines the butterfly up between its owner and attacker for SHIELD_TIME ticks (a twin only
		/// joins its partner). Coinciding centres place it along the owner's facing.
		void defensiveFormation(const Object &attacker);
		/// Fades out over fadeTime ticks and back in, plays attack block block after delay ticks and
		/// travels to pos in travelTime ticks from then on. Overwrites any attack running. A block
		/// below 2 or missing from the move is called off when it would start, an attack without delay
		/// once its travel is over.
		void startAttack(Vector2f pos, unsigned block, unsigned char fadeTime, unsigned char delay, unsigned char travelTime);
		/// One tick of the attack sequence.
		void _updateCurrentAttack();

		/// SubObject's, then every field as made: a twin's image holds none of them, and the blend and
		/// the hiding are in no image.
		void prepareReuse() override;
		/// Re-links a twin to its partner after a restore.
		void setTwin(Butterfly *twin);
		Butterfly *getTwin() const;

	protected:
		void _onMoveEnd(const FrameData &lastData) override;

	private:
		/// The counter, visibility, motion and opacity of a tick without shield or attack block.
		void _move();
		/// Draws the sprite white with that opacity.
		void _paint(uint8_t alpha) const;
		/// Enters flight block 0 or 1 at the same frame index, or at frame 0 when it has no such frame.
		void _setFlightBlock(uint16_t block);
		/// Whether _attackId names an attack block of the move (2 or above, present).
		bool _playsAttack() const;
		/// Block, rotation and facing from the orbit angle.
		void _faceAngle(float angle);
		/// The point of the orbit at the angle, from the owner's feet.
		static Vector2f _orbitOffset(float angle);
		/// The far ring: 2 draws.
		void _orbit(float angle);
		/// The middle ring: 3 draws.
		void _orbitJittered(float angle, float d2);
		/// The box beside the owner: 1 draw, 3 when a new leg starts.
		void _wander();
		/// A twin's dumps: the heading after the Object image, nothing of its own.
		static size_t _twinHeading(unsigned startOffset, size_t base);
	};
	static_assert(sizeof(Butterfly::Data) == 48);
}

#endif //EMBERLATTICE_BUTTERFLY_HPP
