/*
 * Adds an ambush to the shadow. After the shared tick, an armed update either raises the sprite's
 * alpha and watches the opponent's action or, once attacking, lowers the alpha until the jump. The
 * alpha is thus game state as well as colour, and is saved with the attack flag behind Shadow's
 * part of the image. _onMoveEnd closes the cycle by sending the finished attack back to idle,
 * where the counter has to fill again.
 */
#include <cstddef>
#include <string>
#include "LibCore/Objects/BlockDump.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Characters/QuellithStar/VoidShadow.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/StateImage/Block.hpp"

namespace Emberlattice
{
	static_assert(alignof(VoidShadow::Data) == 1);
	static_assert(offsetof(VoidShadow::Data, alpha) == 1);

	namespace
	{
		constexpr uint8_t FADE_STEP = 30;
		constexpr unsigned ATTACK_INVINCIBILITY = 60;

		// Calls row(label, value of a, value of b) for every field, in dump order.
		template<typename F>
		void forEachField(const VoidShadow::Data &a, const VoidShadow::Data &b, F &&row)
		{
			row("VoidShadow::_attacking: ", a.attacking, b.attacking);
			row("VoidShadow::_alpha: ", a.alpha, b.alpha);
		}
	}

	VoidShadow::VoidShadow(const MoveTable &moves, unsigned hp, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, bool tint) :
		Shadow(moves, hp, direction, position, owner, ownerObj, id, tint ? sf::Color(103, 3, 61, 255) : sf::Color::White, 6)
	{
	}

	Shadow *VoidShadow::create(const MoveTable &moves, unsigned hp, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, bool tint)
	{
		return new VoidShadow(moves, hp, direction, position, owner, ownerObj, id, tint);
	}

	void VoidShadow::update()
	{
		// The counter stops at IDLE_ARMED, so unequal means not yet full; it stays full during the
		// activation block, which lets the fade go on outside idle.
		if (!this->_tickShadow() || this->_idleCounter != IDLE_ARMED)
			return;

		auto color = this->_sprite.getColor();
		// The owner's opponent: the owner on the right side faces the left fighter.
		auto &battle = *game->battleMgr;
		const Character *target = this->_owner ? battle.getLeftCharacter() : battle.getRightCharacter();

		if (!this->_attacking) {
			// Clamped before adding, since the alpha is one byte: 240 goes to 255 instead of
			// wrapping to 14.
			color.a = color.a > 255 - FADE_STEP ? 255 : color.a + FADE_STEP;
			this->_sprite.setColor(color);
			if (this->_actionBlock != 1 || !Character::isHitAction(_actionOf(*target)))
				return;
			// Not through activate: the owner-kill mark stays and the first frame's start effects are skipped.
			this->_attacking = true;
			this->_animation = 0;
			this->_animationCtr = 0;
			this->_actionBlock = this->_activateBlock;
			// Set after this update's countdown in _tickShadow, so all 60 ticks are still to come.
			this->_invincibleTime = ATTACK_INVINCIBILITY;
		}
		// From 255 the trigger tick leaves 225 and the eighth tick 15; the ninth finds less than
		// one step, jumps to where the opponent stands by then, and leaves 0 for the fade-in to
		// start from.
		if (color.a < FADE_STEP) {
			this->_position = _positionOf(*target);
			this->_attacking = false;
			color.a = 0;
		} else
			color.a -= FADE_STEP;
		this->_sprite.setColor(color);
	}

	void VoidShadow::_onMoveEnd(const FrameData &lastData)
	{
		// Shadow's version would treat the end of block 6 as death, so just that block is taken
		// over here.
		if (this->_actionBlock != this->_activateBlock) {
			this->Shadow::_onMoveEnd(lastData);
			return;
		}
		this->_idleCounter = 0;
		this->_actionBlock = 1;
		// Without the reset the hit box growth of one attack would carry into the next.
		this->_boxSize = 0;
		this->Object::_onMoveEnd(lastData);
	}

	unsigned VoidShadow::getBufferSize() const
	{
		return this->Shadow::getBufferSize() + sizeof(Data);
	}

	void VoidShadow::copyToBuffer(void *data) const
	{
		auto block = static_cast<char *>(data) + this->Shadow::getBufferSize();
		StateImage::Aligned<Data> image;

		this->Shadow::copyToBuffer(data);
		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose("Saving VoidShadow (Data size: " + std::to_string(sizeof(Data)) + ") @" + BlockDump::address(block));
		image.fields.attacking = this->_attacking;
		image.fields.alpha = this->_sprite.getColor().a;
		image.writeTo(block);
	}

	void VoidShadow::restoreFromBuffer(void *data)
	{
		// Shadow's part goes first, because the offset computed below depends on the Object data
		// it restores.
		this->Shadow::restoreFromBuffer(data);

		auto block = static_cast<char *>(data) + this->Shadow::getBufferSize();
		StateImage::Aligned<Data> image{block};
		// Only the alpha comes from the image; red, green and blue stay those of the sprite.
		auto color = this->_sprite.getColor();

		this->_attacking = image.fields.attacking != 0;
		color.a = image.fields.alpha;
		this->_sprite.setColor(color);
		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose("Restored VoidShadow @" + BlockDump::address(block));
	}

	size_t VoidShadow::printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset) const
	{
		auto base = this->Shadow::printDifference(msgStart, data1, data2, startOffset);

		return BlockDump::difference<Data>("VoidShadow", msgStart, data1, data2, startOffset, base, forEachField<StateImage::DifferenceLines>);
	}

	size_t VoidShadow::printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize) const
	{
		auto base = this->Shadow::printContent(msgStart, data, startOffset, dataSize);

		return BlockDump::content<Data>("VoidShadow", msgStart, data, startOffset, dataSize, base, forEachField<StateImage::ContentLines>);
	}
}
