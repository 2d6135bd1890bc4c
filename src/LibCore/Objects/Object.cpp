/*
 * Plays an object's move data tick by tick and moves the object through the world. update() spends
 * hit stop first; otherwise it advances the frame position, applies the flags of a newly reached
 * frame, then integrates speed, drag, gravity and platform landings. The last two steps read the
 * frame through getCurrentFrameData(), which prefers the cache, so fdCacheValid must be cleared
 * before update() or they would act on the previous frame. _computeFrameDataCache() then stores
 * the frame reached.
 */
#include <cmath>
#include <string>
#include "LibCore/Objects/Object.hpp"
#include "LibCore/Objects/Platform.hpp"
#include "LibCore/Assert.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	namespace
	{
		// Rotations are reduced in double precision with this value of 2 pi.
		constexpr double twoPi = 6.283185307179586;

		std::string missingAction(unsigned action)
		{
			return "Invalid action: Action " + std::to_string(action) + " was not found.";
		}

		// Objects outside a match (a preview, a test) have no battle and so no platforms.
		const std::vector<std::shared_ptr<Platform>> &platforms()
		{
			static const std::vector<std::shared_ptr<Platform>> none;

			return game->battleMgr ? game->battleMgr->getPlatforms() : none;
		}

		unsigned framesOf(const std::vector<std::vector<FrameData>> &move)
		{
			unsigned count = 0;

			for (auto &block : move)
				count += block.size();
			return count;
		}

		// Both edges count: a width of 100 at x 200 accepts 150 to 250 inclusive.
		bool standsOver(const Platform &platform, float x)
		{
			float halfWidth = platform.getWidth() * 0.5f;
			auto pos = platform.getPosition();

			return pos.x - halfWidth <= x && x <= halfWidth + pos.x;
		}
	}

	Object::Object()
	{
		this->_fdCache.setSlave(true);
	}

	const FrameData &Object::_liveFrame() const
	{
		DEBUG_ASSERT_MSG(this->_hasMove(this->_action), missingAction(this->_action));
		// Only the action is checked; the block and animation indices must already be in range.
		return this->_moves.find(this->_action)->second[this->_actionBlock][this->_animation];
	}

	void Object::_computeFrameDataCache()
	{
		this->_fdCacheAction = this->_action;
		this->_fdCache = this->_liveFrame();
		this->_fdCacheBound = true;
		this->fdCacheValid = true;
	}

	const FrameData *Object::getCurrentFrameData() const
	{
		// While the cache is valid it wins even if a move has been started since, so callers keep
		// seeing the frame that was cached.
		if (this->fdCacheValid)
			return &this->_fdCache;
		return &this->_liveFrame();
	}

	void Object::update()
	{
		// A hit stop of 3 makes three updates return here, with no animation or movement; the
		// fourth runs normally.
		if (this->_hitStop) {
			this->_hitStop--;
			return;
		}
		this->_tickMove();
		this->_applyNewAnimFlags();
		this->_applyMoveAttributes();
	}

	void Object::reset()
	{
		this->_gravity = this->_baseGravity;
		this->_rotation = this->_baseRotation;
		this->_hp = this->_baseHp;
	}

	bool Object::isDead() const
	{
		return this->_dead;
	}

	void Object::hit(IObject &, const FrameData *)
	{
		this->_hasHit = true;
	}

	void Object::getHit(IObject &, const FrameData *data)
	{
		// The counter is 8 bits wide: only the low byte of the frame's value reaches it.
		this->_hitStop = static_cast<uint8_t>(data->hitOpponentHitStop);
		game->soundMgr.play(data->hitSoundHandle);
	}

	void Object::kill()
	{
		this->_dead = true;
	}

	unsigned Object::getClassId() const
	{
		return 0;
	}

	int Object::getLayer() const
	{
		return 0;
	}

	bool Object::isDisabled(const IObject &) const
	{
		return false;
	}

	unsigned Object::getKinds() const
	{
		return KIND_OBJECT;
	}

	bool Object::showsHitBoxes() const
	{
		return !this->getCurrentFrameData()->hitBoxes.empty();
	}

	const Object *Object::objectOf(const IObject &other)
	{
		// The cast is unchecked, so a class may report KIND_OBJECT only if it derives from Object.
		return other.getKinds() & KIND_OBJECT ? static_cast<const Object *>(&other) : nullptr;
	}

	Object *Object::objectOf(IObject &other)
	{
		return other.getKinds() & KIND_OBJECT ? static_cast<Object *>(&other) : nullptr;
	}

	unsigned Object::getTeam() const
	{
		return this->_team;
	}

	bool Object::getDirection() const
	{
		return this->_direction;
	}

	bool Object::_hasMove(unsigned action) const
	{
		return this->_moves.find(action) != this->_moves.end();
	}

	void Object::_assertMove(unsigned action) const
	{
		DEBUG_ASSERT_MSG(this->_moves.find(action) != this->_moves.end(), missingAction(action));
	}

	void Object::_forceStartMove(unsigned action)
	{
		this->_assertMove(action);
		this->_action = action;
		this->_actionBlock = 0;
		this->_animation = 0;
		this->_animationCtr = 0;
		this->_hasHit = false;
		this->_rotation = 0;
		// Makes the next _applyNewAnimFlags apply the first frame's gravity, flags and sound; the
		// speed carries over from the old move.
		this->_newAnim = true;
	}

	bool Object::_startMove(unsigned action)
	{
		auto it = this->_moves.find(action);

		if (it == this->_moves.end()) {
			game->logger.debug("Cannot start action " + std::to_string(action));
			return false;
		}
		if (!this->_canStartMove(action, it->second[0][0]))
			return false;
		this->_forceStartMove(action);
		return true;
	}

	bool Object::_canStartMove(unsigned, const FrameData &)
	{
		return true;
	}

	void Object::_onMoveEnd(const FrameData &)
	{
		// Loops the current block. _tickMove calls this with _animation one past the last frame
		// and indexes with it right afterwards, so an override must also leave a valid position.
		this->_animation = 0;
		this->_newAnim = true;
	}

	void Object::_tickMove()
	{
		auto *data = &this->_moves.at(this->_action)[this->_actionBlock][this->_animation];

		this->_animationCtr++;
		// The counter is raised before the test, so a frame of duration 3 entered with counter 0
		// is left on the third call.
		if (this->_animationCtr < data->duration)
			return;

		// A block of frames that all last 0 ticks would loop for ever: one tick steps over at most as many
		// frames as the move holds, and stays on the frame reached.
		for (unsigned steps = 1;; steps++) {
			this->_animation++;
			this->_animationCtr = 0;

			auto &block = this->_moves.at(this->_action)[this->_actionBlock];

			if (this->_animation == block.size())
				this->_onMoveEnd(block.back());

			// Looked up again because _onMoveEnd may have changed the action or the block.
			auto &move = this->_moves.at(this->_action);

			data = &move[this->_actionBlock][this->_animation];
			this->_newAnim = true;
			if (this->_animationCtr < data->duration || steps >= framesOf(move))
				return;
		}
	}

	void Object::_applyNewAnimFlags()
	{
		if (!this->_newAnim)
			return;
		// Cleared so that the sound plays once per frame entered, not on every tick the frame
		// lasts.
		this->_newAnim = false;

		auto data = this->Object::getCurrentFrameData();

		// A frame without its own gravity returns to the base value, so an earlier frame's gravity
		// does not linger.
		this->_gravity = data->gravity.value_or(this->_baseGravity);
		if (data->oFlag.resetHits)
			this->_hasHit = false;
		if (data->dFlag.resetRotation)
			this->_rotation = 0;
		game->soundMgr.play(data->soundHandle);
	}

	void Object::_applyMoveAttributes()
	{
		auto data = this->Object::getCurrentFrameData();
		auto oldPos = this->_position;

		// Cleared before the frame's speed is added, so such a frame sets the speed instead of
		// adding to it.
		if (data->dFlag.resetSpeed)
			this->_speed = {0, 0};

		// With resetRotation the angle is rebuilt from the base each tick; without it the frame's
		// rotation accumulates.
		float base = data->dFlag.resetRotation ? this->_baseRotation * this->_dir : this->_rotation;
		float sum = data->rotation * this->_dir + base;

		// fmod keeps the sign, so the result lies between -2 pi and 2 pi: -7 becomes about -0.717.
		this->_rotation = static_cast<float>(std::fmod(static_cast<double>(sum), twoPi));
		this->_speed.x += static_cast<float>(data->speed.x) * this->_dir;
		this->_speed.y += static_cast<float>(data->speed.y);
		this->_position += this->_speed;
		this->_checkPlatforms(oldPos);
		if (data->dFlag.airborne)
			this->_speed *= this->_airDrag;
		else
			this->_speed.x *= this->_groundDrag;
		// Tested after the landing snap, so an object that has just landed gets no vertical
		// gravity this tick.
		if (!this->_isGrounded())
			this->_speed.y += this->_gravity.y;
		this->_speed.x += this->_gravity.x * this->_dir;
	}

	void Object::_checkPlatforms(Vector2f oldPos)
	{
		for (auto &platform : platforms()) {
			if (platform->isDestructed() || !standsOver(*platform, this->_position.x))
				continue;

			float top = platform->getPosition().y;

			// Still above the top, or coming from below it.
			if (this->_position.y > top || top > oldPos.y)
				continue;
			// Falling from 105 to 95 across a top at 100 ends at 100. Only y is corrected, and the
			// first match in list order ends the search.
			this->_position.y = top;
			return;
		}
	}

	bool Object::_isOnPlatform() const
	{
		// A rising object is not standing, even when its y still equals the platform's.
		if (this->_speed.y > 0)
			return false;
		for (auto &platform : platforms())
			// The landing copies the platform's y, so standing is exact equality.
			if (!platform->isDestructed() && platform->getPosition().y == this->_position.y && standsOver(*platform, this->_position.x))
				return true;
		return false;
	}

	bool Object::_isGrounded() const
	{
		return this->_position.y <= 0 || this->_isOnPlatform();
	}
}
