#ifndef EMBERLATTICE_OBJECT_HPP
#define EMBERLATTICE_OBJECT_HPP

#include <cstdint>
#include <map>
#include <vector>
#include <SFML/Graphics/Color.hpp>
#include "LibCore/Objects/IObject.hpp"
#include "LibCore/Objects/MoveTable.hpp"
#include "LibCore/Objects/Rectangle.hpp"
#include "LibCore/Resources/Assets/FrameData.hpp"
#include "LibCore/Resources/Assets/Sprite.hpp"
#include "LibCore/Vector2.hpp"

namespace Emberlattice
{
	/// The base of every battle object: move data played frame by frame, speed, gravity, drag and
	/// rotation, floor and platform landing, box placement, hit and push tests, drawing and the
	/// state image.
	///
	/// World x grows to the right and world y upward from the floor at 0; boxes and drawing use
	/// screen orientation (y down). One update() is one tick. Used on the battle's thread only.
	///
	/// The underscore members are the hooks and internals that subclasses read, call or override.
	/// Subclasses that set _action, _actionBlock or _animation keep them on an existing frame.
	class Object : public IObject {
	public:
#pragma pack(push, 1)
		/// The Object block of a state image: 52 bytes, packed and little-endian, after the frame cache's image.
		struct Data {
			Vector2f position;
			Vector2f speed;
			Vector2f gravity;
			float rotation;
			float dir;
			uint32_t team;
			uint16_t action;
			uint16_t actionBlock;
			uint16_t animation;
			uint16_t animationCtr;
			uint16_t hp;
			uint8_t hitStop;
			uint8_t dead;
			uint8_t hasHit;
			uint8_t direction;
			uint8_t newAnim;
			int8_t cornerPriority;
		};
#pragma pack(pop)

	protected:
		// Down to _cornerPriority the fields lie in the order of the state image's (Object::Data),
		// so that the compiler copies them in a few wide moves on every save.
		Vector2f _position;
		Vector2f _speed;
		/// y is added to _speed.y every tick in the air; x times _dir every tick.
		Vector2f _gravity;
		/// Radians, kept within (-2 pi, 2 pi).
		float _rotation = 0;
		/// Facing sign: +1 right, -1 left.
		float _dir = -1;
		/// Objects of one team never hit each other.
		uint32_t _team = 0;
		uint16_t _action = 0;
		uint16_t _actionBlock = 0;
		uint16_t _animation = 0;
		/// Ticks spent on the current frame.
		uint16_t _animationCtr = 0;
		uint16_t _hp = 0;
		/// Remaining freeze ticks.
		uint8_t _hitStop = 0;
		bool _dead = false;
		/// The current move has landed a hit: hits() refuses until a frame resets it.
		bool _hasHit = false;
		/// True facing right (boxes as authored), false facing left (boxes mirrored); set with _dir.
		bool _direction = false;
		/// A new frame became current and its start effects are still to be applied.
		bool _newAnim = false;
		/// Settles pushes between objects at the same x.
		int8_t _cornerPriority = 0;
		/// _action at the last _computeFrameDataCache().
		uint16_t _fdCacheAction = 0;
		/// A slave copy of the current frame, which subclasses may alter after _computeFrameDataCache().
		FrameData _fdCache;
		/// _fdCache has mirrored a frame of _moves, whose folder and palette its restore looks sprites up in.
		bool _fdCacheBound = false;
		mutable Sprite _sprite;
		/// Speed factors applied every tick of an airborne frame.
		Vector2f _airDrag = {1, 1};
		/// Factor applied to _speed.x every tick of any other frame.
		float _groundDrag = 1;
		/// Shared read-only by the objects of one kind: a sub-object's is a view of its owner's table.
		MoveTable _moves;
		float _baseRotation = 0;
		Vector2f _baseGravity;
		uint16_t _baseHp = 0;

	private:
		/// Writes the fields of Data at block, which no other pointer reaches (the image lies outside the
		/// object): the compiler may then copy the fields that lie in the block's order in a few wide moves.
		void _writeFields(char *__restrict block) const;

	public:
		/// All zero, facing left, drags 1, a default frame as the (slave) cache, no moves.
		Object();
		~Object() override = default;
		Object(const Object &) = delete;
		Object &operator=(const Object &) = delete;

		void _computeFrameDataCache() override;
		void render() const override;
		void update() override;
		void reset() override;
		bool isDead() const override;
		bool hits(const IObject &other) const override;
		bool collides(const IObject &other) const override;
		void hit(IObject &other, const FrameData *data) override;
		void getHit(IObject &other, const FrameData *data) override;
		const FrameData *getCurrentFrameData() const override;
		void collide(IObject &other) override;
		void kill() override;
		/// Inline: an image asks each object several times.
		unsigned getBufferSize() const override { return this->_fdCache.getBufferSize() + sizeof(Data); }
		void copyToBuffer(void *data) const override;
		void restoreFromBuffer(void *data) override;
		size_t printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset) const override;
		size_t printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize) const override;
		unsigned getClassId() const override;
		int getLayer() const override;
		bool isDisabled(const IObject &other) const override;
		/// KIND_OBJECT.
		unsigned getKinds() const override;

		/// Whether the frame in effect has hit boxes: without one, hits() and every override answer false.
		bool showsHitBoxes() const;
		/// other as an Object, null when it is none; told by its kinds.
		static const Object *objectOf(const IObject &other);
		static Object *objectOf(IObject &other);

		unsigned getTeam() const;
		bool getDirection() const;

	protected:
		/// Lands on the first intact platform crossed since oldPos, the position before this tick's move.
		virtual void _checkPlatforms(Vector2f oldPos);
		/// Starts the move at its first frame. Fails an assertion when there is no such move.
		virtual void _forceStartMove(unsigned action);
		/// The current block ran past its last frame, which is given; the default loops the block.
		virtual void _onMoveEnd(const FrameData &lastData);
		/// Whether the move may start, given its first frame.
		virtual bool _canStartMove(unsigned action, const FrameData &data);
		/// Starts the move if it exists and may start; logs and answers false otherwise.
		virtual bool _startMove(unsigned action);
		/// The start effects of a new frame, once per new frame.
		virtual void _applyNewAnimFlags();
		/// On the floor or standing on a platform.
		virtual bool _isGrounded() const;
		/// Standing exactly on an intact platform and not rising.
		virtual bool _isOnPlatform() const;
		/// The box for the current facing.
		virtual Box _applyModifiers(Box box) const;
		/// Advances playback by one tick, skipping frames of duration 0.
		virtual void _tickMove();
		/// One tick of speed, movement, landing, drag and gravity.
		virtual void _applyMoveAttributes();
		/// Draws the sprite around the centre with the scale, then the boxes when shown.
		virtual void _render(Vector2f spriteCenter, Vector2f scale) const;

		bool _hasMove(unsigned action) const;
		/// Fails the move-start assertion when the move data lacks the action.
		void _assertMove(unsigned action) const;
		/// Draws the rectangle translucent with a solid outline on the game's screen.
		void _drawBox(const Rectangle &box, const sf::Color &color) const;
		/// The boxes placed in the world with the frame's sprite geometry and this object's position, facing and rotation.
		std::vector<Rectangle> _getModifiedBoxes(const FrameData &data, const std::vector<Box> &boxes) const;
		std::vector<Rectangle> _getModifiedHurtBoxes() const;
		std::vector<Rectangle> _getModifiedHitBoxes() const;

	private:
		/// The current frame of the move data; fails the move-data assertion when the action is missing.
		const FrameData &_liveFrame() const;

		// A shadow sets its attacker's hit stop and reads other objects' positions and actions.
		friend class Shadow;
		// A butterfly follows its owner and opponent and marks its owner's move as having hit; a
		// flower watches its owner's action.
		friend class Butterfly;
		friend class Flower;
	};
	static_assert(sizeof(Object::Data) == 52);
}

#endif //EMBERLATTICE_OBJECT_HPP
