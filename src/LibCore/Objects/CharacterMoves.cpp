#include "LibCore/Objects/Character.hpp"

namespace Emberlattice
{
	namespace
	{
		// Button type of a chain normal (m 1, v 2, s 3), 0 for any other action.
		unsigned chainNormalType(unsigned action)
		{
			unsigned base = action - action % 50;
			unsigned offset = action % 50;

			if (!((offset >= 1 && offset <= 3) || (offset >= 13 && offset <= 16)))
				return 0;
			switch (base) {
			case 150:
				return 1;
			case 250:
				return 2;
			case 200:
				return 3;
			default:
				return 0;
			}
		}

		// Tier by id of the n, m, s and v blocks, with the chain normals left to the caller (-2).
		int tierById(unsigned action)
		{
			if (action < 100 || action >= 300)
				return -1;

			bool neutral = action < 150;
			unsigned offset = action % 50;

			switch (offset) {
			case 0: case 4: case 12:
				return neutral ? 0 : 100;
			case 1: case 2: case 3: case 13: case 14: case 15: case 16:
				return neutral ? 200 : -2;
			case 5: case 6: case 8: case 9: case 10: case 11: case 17: case 18:
			case 20: case 21: case 22: case 23: case 28: case 29: case 30: case 33: case 34:
				return 600;
			default:
				return -1;
			}
		}
	}

	int Character::getAttackTier(unsigned action) const
	{
		if (action <= 99)
			return -1;

		auto it = this->_moves.find(action);

		if (it == this->_moves.end() || it->second.empty() || it->second.front().empty())
			return -1;

		const FrameData &first = it->second.front().front();

		if (first.priority)
			return static_cast<int>(*first.priority);
		if (first.oFlag.ultimate)
			return 800;
		if (first.oFlag.super || isReversalAction(action))
			return 700;

		int tier = tierById(action);

		if (tier != -2)
			return tier;

		// The chain climbs m -> v -> s -> m: p is the type that may precede k.
		unsigned k = chainNormalType(action);
		unsigned p = k == 1 ? 3 : k - 1;
		unsigned flag = static_cast<uint8_t>(this->_normalTreeFlag);
		unsigned d = (flag >> 2) & 3;
		unsigned t = flag & 3;

		if (d == 3)
			return t == k ? 500 : 300;
		if (t == k)
			return static_cast<int>(200 + 100 * d);
		if (t == p)
			return static_cast<int>(300 + 100 * d);
		return 300;
	}

	bool Character::_canCancel(unsigned action)
	{
		const FrameData &f = *this->getCurrentFrameData();

		if (!f.oFlag.cancelable)
			return false;
		if (!this->_hasHit && !f.dFlag.karaCancel)
			return false;
		if (f.oFlag.backDashCancelable && action == 7)
			return true;
		if (f.oFlag.dashCancelable) {
			if (action >= 16 && action <= 23)
				return this->_airDashesUsed < this->_maxAirDash && this->_airMovementUsed < this->_maxAirMovement;
			if (action == 6)
				return true;
		}
		if (f.oFlag.jumpCancelable) {
			if (action >= 55 && action <= 57)
				return this->_jumpsUsed < this->_maxJumps && this->_airMovementUsed < this->_maxAirMovement;
			if (action >= 8 && action <= 13)
				return true;
		}
		if (action <= 99)
			return false;
		if (action == this->_action && f.oFlag.jab)
			return true;

		int next = this->getAttackTier(action);
		int current = this->getAttackTier(this->_action);

		if (next > current)
			return true;
		return f.oFlag.hitSwitch && action != this->_action && next == current;
	}

	void Character::_tickMove()
	{
		auto &move = this->_moves.at(this->_action);
		bool stunMove = this->_action == 29 || this->_action == 34 || isBlockingAction(this->_action);

		if (this->_actionBlock == 1 && stunMove && move.size() >= 3) {
			if (move[1].at(this->_animation).specialMarker >= this->_blockStun) {
				this->_actionBlock++;
				this->_animation = 0;
				this->_animationCtr = 0;
				this->_newAnim = true;
				return;
			}
		} else if (this->_action == 39 && this->_actionBlock == 0 && move.size() >= 3 && this->_speed.y < 0) {
			this->_actionBlock = 1;
			this->_animation = 0;
			this->_animationCtr = 0;
			this->_newAnim = true;
			return;
		}
		this->Object::_tickMove();
	}

	void Character::_computeFrameDataCache()
	{
		this->Object::_computeFrameDataCache();

		auto &flags = this->_fdCache.oFlag;

		if (this->_neutralEffectTimer) {
			flags.voidElement = false;
			flags.spiritElement = false;
			flags.matterElement = false;
		}
		// An install decides the element outright, over the neutral effect.
		if (this->_matterInstallTimer || this->_spiritInstallTimer || this->_voidInstallTimer) {
			flags.matterElement = this->_matterInstallTimer != 0;
			flags.spiritElement = this->_spiritInstallTimer != 0;
			flags.voidElement = this->_voidInstallTimer != 0;
		}
		if (this->_grabInvul)
			this->_fdCache.dFlag.grabInvulnerable = true;
	}
}

// The start rules and the end of moves. Not written yet: Object's rules run.
namespace Emberlattice
{
	void Character::_forceStartMove(unsigned action) { Object::_forceStartMove(action); }
	void Character::_onMoveEnd(const FrameData &lastData) { Object::_onMoveEnd(lastData); }
	bool Character::_canStartMove(unsigned action, const FrameData &data) { return Object::_canStartMove(action, data); }
	void Character::_applyNewAnimFlags() { Object::_applyNewAnimFlags(); }
	void Character::_applyMoveAttributes() { Object::_applyMoveAttributes(); }
}
