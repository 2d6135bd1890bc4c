/*
 * Runs the common life of a shadow as a walk through the blocks of one move. _tickShadow counts
 * idling, advances the move, grows the hit boxes and handles loop markers; when a block ends,
 * _onMoveEnd chooses the next one or marks the shadow dead. Hits and activate change the block
 * from outside that walk, and _computeFrameDataCache turns _boxSize and _invincibleTime into
 * cached boxes and flags. The same counters go into the state image behind Object's part, so
 * saving and restoring have to stay in step.
 */
#include <cstddef>
#include <string>
#include <typeinfo>
#include "LibCore/Assert.hpp"
#include "LibCore/Objects/BlockDump.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Characters/QuellithStar/Shadow.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/StateImage/Block.hpp"

namespace Emberlattice
{
	// These pin the byte layout of the image, with boxSize filling bytes 0 to 3; moving a field
	// stops the build instead of shifting saved data.
	static_assert(alignof(Shadow::Data) == 1);
	static_assert(offsetof(Shadow::Data, ownerKilled) == 4);
	static_assert(offsetof(Shadow::Data, invincibleTime) == 5);
	static_assert(offsetof(Shadow::Data, idleCounter) == 6);
	static_assert(offsetof(Shadow::Data, loopStart) == 7);
	static_assert(offsetof(Shadow::Data, loopLeft) == 8);

	namespace
	{
		/// The defence bits an invincible shadow carries: invulnerable, grabInvulnerable, projectileInvul.
		constexpr uint32_t INVINCIBLE_FLAGS = 0x20009;

		std::string loopText(const Shadow::Data &data)
		{
			return "{" + std::to_string(data.loopStart) + "," + std::to_string(data.loopLeft) + "}";
		}

		std::string boolText(uint8_t value)
		{
			return value ? "true" : "false";
		}

		// Calls row(label, value of a, value of b) for every field, in dump order (not image order).
		template<typename F>
		void forEachField(const Shadow::Data &a, const Shadow::Data &b, F &&row)
		{
			row("Shadow::_invincibleTime: ", a.invincibleTime, b.invincibleTime);
			row("Shadow::_boxSize: ", a.boxSize, b.boxSize);
			row("Shadow::_loopInfo: ", loopText(a), loopText(b));
			row("Shadow::_idleCounter: ", a.idleCounter, b.idleCounter);
			row("Shadow::_ownerKilled: ", boolText(a.ownerKilled), boolText(b.ownerKilled));
		}
	}

	Shadow::Shadow(const MoveTable &moves, unsigned hp, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, const sf::Color &tint, unsigned activateBlock) :
		SubObject(id, owner, ownerObj),
		_activateBlock(activateBlock),
		_tint(tint)
	{
		this->_team = 4;
		this->_position = position;
		this->_direction = direction;
		this->_dir = direction ? 1 : -1;
		// Keeps the low 16 bits: 70000 becomes 4464.
		this->_hp = static_cast<uint16_t>(hp);
		this->_baseHp = this->_hp;
		this->_moves = moves;
		this->_sprite.setColor(tint);
	}

	void Shadow::update()
	{
		this->_tickShadow();
	}

	bool Shadow::_tickShadow()
	{
		// Hit stop freezes the whole tick, so idling, invincibility and box growth wait as well.
		if (this->_hitStop) {
			this->_hitStop--;
			return false;
		}
		// Counted before the advance, so the tick that ends the appear block is not an idle one.
		if (this->_actionBlock == 1 && this->_idleCounter < IDLE_ARMED)
			this->_idleCounter++;
		this->_tickMove();
		if (this->_invincibleTime)
			this->_invincibleTime--;
		// Read before the next call, which can move _animation back to a loop's first frame.
		this->_boxSize += this->getCurrentFrameData()->manaGain;
		this->_applyNewAnimFlags();
		this->_applyMoveAttributes();
		return true;
	}

	// With marker 1 on frame 2 and marker 3 on frame 5, the first arrival at 5 loads the counter
	// with 3, leaves 2 and jumps back to frame 2. The next arrival leaves 1 and jumps again; the
	// third leaves 0 and lets frame 5 stand, so frames 2 to 4 are shown three times. The base call
	// follows the jump and thus starts from the final frame index.
	void Shadow::_applyNewAnimFlags()
	{
		if (!this->_newAnim)
			return;

		auto marker = this->Object::getCurrentFrameData()->specialMarker;

		if (marker == 1)
			this->_loopInfo.first = static_cast<uint8_t>(this->_animation);
		else if (marker >= 2) {
			if (this->_loopInfo.second == 0)
				this->_loopInfo.second = static_cast<uint8_t>(marker);
			this->_loopInfo.second--;
			if (this->_loopInfo.second != 0)
				this->_animation = this->_loopInfo.first;
		}
		// Not SubObject's: a shadow's frames spawn nothing.
		this->Object::_applyNewAnimFlags();
	}

	void Shadow::_computeFrameDataCache()
	{
		this->Object::_computeFrameDataCache();
		if (this->_invincibleTime)
			this->_fdCache.dFlag.flags |= INVINCIBLE_FLAGS;

		// Halves in whole pixels: a _boxSize of 5 shifts the corner by 2 and adds 5 to the size,
		// so the far edge moves out by 3.
		auto half = static_cast<int>(this->_boxSize / 2);

		for (auto &box : this->_fdCache.hitBoxes) {
			box.pos.x -= half;
			box.pos.y -= half;
			box.size.x += this->_boxSize;
			box.size.y += this->_boxSize;
		}
	}

	void Shadow::getHit(IObject &other, const FrameData *data)
	{
		auto &attacker = dynamic_cast<Object &>(other);
		bool ownerSide = attacker._team == static_cast<unsigned>(this->_owner);

		if (ownerSide)
			this->_ownerKilled = true;
		// The comparison is strict: with 500 hit points a hit of 300 leaves 200, and a following
		// hit of 200 goes to _die. The subtraction therefore cannot wrap.
		if (data->damage < this->_hp && attacker._team != this->_ownerObj->getTeam())
			this->_hp -= data->damage;
		else
			this->_die();
		this->Object::getHit(other, data);
		// Only an owner's move that already landed keeps its own pace.
		if (!ownerSide || !attacker._hasHit)
			attacker._hitStop = static_cast<uint8_t>(data->hitPlayerHitStop);
	}

	void Shadow::_die()
	{
		this->_hp = 0;
		this->_actionBlock = 2;
		DEBUG_ASSERT_MSG(
			this->_moves.at(this->_action).size() > this->_actionBlock,
			"Shadow " + std::to_string(this->_action) + " is missing block " + std::to_string(2)
		);
	}

	void Shadow::activate()
	{
		// Activation blocks such as 5 and 6 lie above 3, so a running activation is not restarted.
		if (this->_actionBlock > 3)
			return;
		this->_ownerKilled = false;
		if (this->_actionBlock == 2) {
			auto &dying = this->_moves.at(this->_action).at(2);

			// Mirrors the point reached: in a dying block of 10 frames, frame 3 at tick 2 of 6
			// becomes frame 6 at tick 3. The tick is worked out first because it needs the
			// duration of the old _animation.
			this->_animationCtr = static_cast<uint16_t>(dying.at(this->_animation).duration - this->_animationCtr - 1);
			this->_animation = static_cast<uint16_t>(dying.size() - this->_animation - 1);
			this->_actionBlock = 3;
			return;
		}
		// Reached from blocks 0, 1 and 3, so a second call during the reversed death goes straight
		// to the activation block.
		this->_animation = 0;
		this->_animationCtr = 0;
		this->_actionBlock = this->_activateBlock;
	}

	void Shadow::prepareReuse()
	{
		this->SubObject::prepareReuse();
		// SubObject's version has just painted the sprite white, so the tint has to go on after
		// it.
		this->_sprite.setColor(this->_tint);
	}

	void Shadow::_onMoveEnd(const FrameData &lastData)
	{
		switch (this->_actionBlock) {
		case 0:
			this->_actionBlock = 1;
			DEBUG_ASSERT_MSG(
				this->_moves.at(this->_action).size() > this->_actionBlock,
				"Shadow is missing block " + std::to_string(this->_actionBlock)
			);
			break;
		case 3:
			this->_actionBlock = this->_activateBlock;
			DEBUG_ASSERT_MSG(
				this->_moves.at(this->_action).size() > this->_actionBlock,
				"Shadow is missing block " + std::to_string(this->_activateBlock)
			);
			break;
		// Idle follows itself until a hit or an activation changes the block.
		case 1:
			break;
		default:
			this->_dead = true;
		}
		this->Object::_onMoveEnd(lastData);
	}

	int Shadow::getLayer() const
	{
		return -100;
	}

	unsigned Shadow::getKinds() const
	{
		return this->SubObject::getKinds() | KIND_SHADOW;
	}

	const Shadow *Shadow::shadowOf(const IObject &other)
	{
		// The static_cast relies on KIND_SHADOW being set by Shadow and its subclasses only.
		return other.getKinds() & KIND_SHADOW ? static_cast<const Shadow *>(&other) : nullptr;
	}

	void Shadow::setInvincible(unsigned time)
	{
		this->_invincibleTime = time;
	}

	bool Shadow::wasOwnerKilled() const
	{
		return this->_ownerKilled;
	}

	const Object &Shadow::_asObject(const IObject &other)
	{
		auto object = objectOf(other);

		if (!object)
			throw std::bad_cast();
		return *object;
	}

	Vector2f Shadow::_positionOf(const IObject &other)
	{
		return _asObject(other)._position;
	}

	unsigned Shadow::_actionOf(const IObject &other)
	{
		return _asObject(other)._action;
	}

	unsigned Shadow::getBufferSize() const
	{
		return this->Object::getBufferSize() + sizeof(Data);
	}

	void Shadow::copyToBuffer(void *data) const
	{
		auto block = static_cast<char *>(data) + this->Object::getBufferSize();

		this->Object::copyToBuffer(data);
		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose("Saving Shadow (Data size: " + std::to_string(sizeof(Data)) + ") @" + BlockDump::address(block));
		STATE_IMAGE_WRITE_FIELD(Data, block, boxSize, this->_boxSize);
		STATE_IMAGE_WRITE_FIELD(Data, block, ownerKilled, this->_ownerKilled);
		// Only the low byte is kept: 60 comes back as 60, 300 as 44.
		STATE_IMAGE_WRITE_FIELD(Data, block, invincibleTime, static_cast<uint8_t>(this->_invincibleTime));
		STATE_IMAGE_WRITE_FIELD(Data, block, idleCounter, this->_idleCounter);
		STATE_IMAGE_WRITE_FIELD(Data, block, loopStart, this->_loopInfo.first);
		STATE_IMAGE_WRITE_FIELD(Data, block, loopLeft, this->_loopInfo.second);
	}

	void Shadow::restoreFromBuffer(void *data)
	{
		this->Object::restoreFromBuffer(data);

		// The frame's length is that of the image just read.
		auto block = static_cast<char *>(data) + this->Object::getBufferSize();
		StateImage::Aligned<Data> image{block};
		auto &dat = image.fields;

		this->_boxSize = dat.boxSize;
		this->_ownerKilled = dat.ownerKilled != 0;
		this->_invincibleTime = dat.invincibleTime;
		this->_idleCounter = dat.idleCounter;
		this->_loopInfo = {dat.loopStart, dat.loopLeft};
		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose("Restored Shadow @" + BlockDump::address(block));
	}

	size_t Shadow::printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset) const
	{
		auto base = this->Object::printDifference(msgStart, data1, data2, startOffset);

		// forEachField gives this dump and printContent the same labels and order, so a new image
		// field shows up in both once it has a row there.
		return BlockDump::difference<Data>("Shadow", msgStart, data1, data2, startOffset, base, forEachField<StateImage::DifferenceLines>);
	}

	size_t Shadow::printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize) const
	{
		auto base = this->Object::printContent(msgStart, data, startOffset, dataSize);

		return BlockDump::content<Data>("Shadow", msgStart, data, startOffset, dataSize, base, forEachField<StateImage::ContentLines>);
	}
}
