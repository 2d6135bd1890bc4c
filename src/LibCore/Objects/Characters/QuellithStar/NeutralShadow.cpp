/*
 * Gives a shadow that fades while idle and becomes opaque again when hit or activated. The alpha
 * lives in the sprite's colour, so the methods change it there and keep the tint, while the idle
 * count decides when fading starts.
 */
#include "LibCore/Objects/Characters/QuellithStar/NeutralShadow.hpp"

namespace Emberlattice
{
	namespace
	{
		constexpr uint8_t FADE_STEP = 5;
		/// Pixels the hurt boxes grow by on every side while idle.
		constexpr int IDLE_GROWTH = 20;
	}

	NeutralShadow::NeutralShadow(const MoveTable &moves, unsigned hp, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, bool tint) :
		Shadow(moves, hp, direction, position, owner, ownerObj, id, tint ? sf::Color(166, 166, 166, 255) : sf::Color::White, 4)
	{
	}

	Shadow *NeutralShadow::create(const MoveTable &moves, unsigned hp, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, bool tint)
	{
		return new NeutralShadow(moves, hp, direction, position, owner, ownerObj, id, tint);
	}

	void NeutralShadow::update()
	{
		if (!this->_tickShadow() || this->_idleCounter < IDLE_ARMED)
			return;

		auto color = this->_sprite.getColor();

		// Stops at 0 instead of wrapping round; from 255 the fade takes 51 ticks.
		color.a = color.a < FADE_STEP ? 0 : color.a - FADE_STEP;
		this->_sprite.setColor(color);
	}

	void NeutralShadow::getHit(IObject &other, const FrameData *data)
	{
		auto color = this->_sprite.getColor();

		color.a = 255;
		this->_sprite.setColor(color);
		this->Shadow::getHit(other, data);
	}

	void NeutralShadow::activate()
	{
		auto color = this->_sprite.getColor();

		color.a = 255;
		this->_sprite.setColor(color);
		this->_idleCounter = 0;
		this->Shadow::activate();
	}

	void NeutralShadow::_computeFrameDataCache()
	{
		this->Shadow::_computeFrameDataCache();
		if (this->_actionBlock != 1)
			return;
		// Works on the boxes the base call has put in the cache. Moving the corner by 20 and
		// adding 40 to the size keeps the centre: 30 by 40 at (0, 0) becomes 70 by 80 at (-20,
		// -20).
		for (auto &box : this->_fdCache.hurtBoxes) {
			box.pos.x -= IDLE_GROWTH;
			box.pos.y -= IDLE_GROWTH;
			box.size.x += 2 * IDLE_GROWTH;
			box.size.y += 2 * IDLE_GROWTH;
		}
	}
}
