/*
 * Decides which move a fighter may start, what starting it costs, and what follows when a block of
 * it has played out. _canStartMove answers yes or no from the current frame, the movement budgets
 * and the mana, trying the cancel rules, which compare attack tiers, before the general ones.
 * _forceStartMove asks none of these rules: it does the counting, resets the combo taken unless
 * the fighter is still being hit, and then hands over to Object. _onMoveEnd and _tech use it to
 * reach the next stance. All of them read _action, _actionBlock and _animation, so values of the
 * old move must be read before the base class starts the new one.
 */
#include <string>
#include "LibCore/Assert.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	namespace
	{
		// Button type of a chain normal (m 1, v 2, s 3), 0 for any other action.
		unsigned chainNormalType(unsigned action)
		{
			// Splits the id into a block of 50 and an offset in it: 163 gives base 150 and offset
			// 13, hence type 1.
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

			// Ids 100 to 149 rank lower than the same offsets in the later blocks: offset 0 gives
			// tier 0 for 100 but tier 100 for 150.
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

		bool inRange(unsigned action, unsigned first, unsigned last)
		{
			return first <= action && action <= last;
		}

		bool isJumpStartUp(unsigned action)
		{
			return inRange(action, ACTION_NEUTRAL_JUMP, ACTION_BACKWARD_HIGH_JUMP) || inRange(action, ACTION_NEUTRAL_AIR_JUMP, ACTION_BACKWARD_AIR_JUMP);
		}

		// The low jumps, whose start-up an air dash may replace.
		bool isLowJump(unsigned action)
		{
			return inRange(action, ACTION_NEUTRAL_JUMP, ACTION_BACKWARD_JUMP) || inRange(action, ACTION_NEUTRAL_AIR_JUMP, ACTION_BACKWARD_AIR_JUMP);
		}

		bool isAirDash(unsigned action)
		{
			return inRange(action, ACTION_UP_BACK_AIR_DASH, ACTION_DOWN_FORWARD_AIR_DASH);
		}

		bool isGroundTech(unsigned action)
		{
			return inRange(action, ACTION_NEUTRAL_TECH, ACTION_FORWARD_TECH);
		}

		bool isAirTech(unsigned action)
		{
			return inRange(action, ACTION_UP_AIR_TECH, ACTION_BACKWARD_AIR_TECH);
		}

		// Actions that leave their move for the neutral stance once a block has played out.
		bool endsToNeutral(unsigned action)
		{
			return action == ACTION_STANDING_UP || action == ACTION_FORWARD_DASH || action == ACTION_BACKWARD_DASH ||
				inRange(action, ACTION_NEUTRAL_JUMP, ACTION_BACKWARD_HIGH_JUMP) || action == ACTION_LANDING ||
				Character::isParryAction(action) || isGroundTech(action) ||
				inRange(action, ACTION_UP_AIR_TECH, ACTION_AIR_TECH_LANDING_LAG) ||
				inRange(action, ACTION_HARD_LAND, ACTION_BACKWARD_AIR_JUMP) ||
				inRange(action, 100, 399) || Character::isReversalAction(action);
		}
	}

	// The first source that applies wins: an explicit priority, the ultimate and super flags, the
	// id table, then the chain state. Only the first frame of the first block is read, so a tier
	// does not vary during a move, except for chain normals, which depend on _normalTreeFlag.
	// Unknown or empty moves give -1.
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
		// Bits 0-1 hold the type of the last chain normal and the bits above count the chain
		// normals started. The unsigned cast keeps the sign out of the shift.
		unsigned flag = static_cast<uint8_t>(this->_normalTreeFlag);
		unsigned d = (flag >> 2) & 3;
		unsigned t = flag & 3;

		// After one m normal the flag is 5 (d 1, t 1): m itself ranks 300, v 400 and s 300, so
		// only v outranks it. After v the flag is 10, v ranks 400 and s 500. After s, with d at 3,
		// s stays at 500 and the others fall to 300, so no chain normal climbs further.
		if (d == 3)
			return t == k ? 500 : 300;
		if (t == k)
			return static_cast<int>(200 + 100 * d);
		if (t == p)
			return static_cast<int>(300 + 100 * d);
		return 300;
	}

	// Tells whether the current frame lets the running move be interrupted by this action. A false
	// result is not final: _canStartMove then goes on to its other rules.
	bool Character::_canCancel(unsigned action)
	{
		const FrameData &f = *this->getCurrentFrameData();

		if (!f.oFlag.cancelable)
			return false;
		// A cancel needs a hit first, unless the frame allows it on a whiff through karaCancel.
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
		// A jab may restart itself; the tier comparison below would refuse it, since its tier
		// equals its own.
		if (action == this->_action && f.oFlag.jab)
			return true;

		int next = this->getAttackTier(action);
		int current = this->getAttackTier(this->_action);

		if (next > current)
			return true;
		// hitSwitch also accepts an equal tier, but only for a different action.
		return f.oFlag.hitSwitch && action != this->_action && next == current;
	}

	void Character::_tickMove()
	{
		auto &move = this->_moves.at(this->_action);
		bool stunMove = this->_action == 29 || this->_action == 34 || isBlockingAction(this->_action);

		if (this->_actionBlock == 1 && stunMove && move.size() >= 3) {
			// Block 1 lasts until the remaining stun fits the marker of the current frame: with a
			// marker of 6, the recovery block 2 starts once _blockStun is 6 or less. The early
			// return leaves the new block on its first frame instead of ticking it at once.
			if (move[1].at(this->_animation).specialMarker >= this->_blockStun) {
				this->_actionBlock++;
				this->_animation = 0;
				this->_animationCtr = 0;
				this->_newAnim = true;
				return;
			}
		} else if (this->_action == 39 && this->_actionBlock == 0 && move.size() >= 3 && this->_speed.y < 0) {
			// Leaves the opening block as soon as the vertical speed turns negative, without
			// waiting for its animation to end.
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
		// The base class has to fill the cache first, because everything below overrides flags in
		// it.
		this->Object::_computeFrameDataCache();

		auto &flags = this->_fdCache.oFlag;

		if (this->_neutralEffectTimer) {
			flags.voidElement = false;
			flags.spiritElement = false;
			flags.matterElement = false;
		}
		// An install decides the element outright, over the neutral effect.
		if (this->_matterInstallTimer || this->_spiritInstallTimer || this->_voidInstallTimer) {
			// All three flags are assigned, not just the active one, so an install also removes
			// the element the frame had. With the neutral and matter timers both running, only
			// matterElement ends up set.
			flags.matterElement = this->_matterInstallTimer != 0;
			flags.spiritElement = this->_spiritInstallTimer != 0;
			flags.voidElement = this->_voidInstallTimer != 0;
		}
		if (this->_grabInvul)
			this->_fdCache.dFlag.grabInvulnerable = true;
	}
}

// The start rules and the end of moves.
namespace Emberlattice
{
	void Character::_forceStartMove(unsigned action)
	{
		DEBUG_ASSERT_MSG(this->_moves.find(action) != this->_moves.end(), "Invalid action: Action " + actionToString(action) + " was not found.");

		auto &oldBlock = this->_moves.at(this->_action).at(this->_actionBlock);
		// _animation may stand one past the last frame when a block has just ended; the last frame
		// then speaks for the old move.
		const FrameData &oldFrame = this->_animation == oldBlock.size() ? oldBlock.back() : oldBlock.at(this->_animation);
		unsigned oldAction = this->_action;
		bool oldAirborne = oldFrame.dFlag.airborne;

		// The new move must have a first frame; the checked access throws before anything changes.
		static_cast<void>(this->_moves.at(action).at(0).at(0));
		// Both fighters are linked before the first tick; a lone fighter starts no move.
		DEBUG_ASSERT(this->_opponent);
		if (action > 99)
			this->_guardBarTmp = 0;
		// The combo counter sits on the fighter being hit, so the opponent's tells whether this
		// fighter is attacking in a combo. The move counted is the one being left, not the one
		// starting.
		if (this->_opponent->_comboCtr)
			this->_usedMoves[oldAction]++;
		this->_hitDuringMove = false;
		if (action > 99)
			this->_startedAttack = true;
		// Remembered for _canStartMove, which limits what may come out of a jump that cancelled
		// another move.
		this->_jumpCanceled = oldFrame.oFlag.jumpCancelable && isJumpStartUp(action);

		int tier = this->getAttackTier(action);

		// Supers and skills are counted on the opponent, who clears them in its own _resetCombo.
		// Tier 800, the ultimate, falls in neither range.
		if (tier >= 700 && tier <= 799)
			this->_opponent->_supersUsed++;
		else if (tier >= 600 && tier <= 699)
			this->_opponent->_skillsUsed++;
		game->logger.debug("Starting action " + actionToString(action));

		unsigned chainType = chainNormalType(action);

		// Ids up to 99 break the chain. A chain normal adds one to the count and replaces the
		// type: from 5, starting v gives (5 + 4) & ~3 = 8, plus 2 = 10. Other attacks leave the
		// chain as it was.
		if (action <= 99)
			this->_normalTreeFlag = 0;
		else if (chainType)
			this->_normalTreeFlag = static_cast<int8_t>(((static_cast<uint8_t>(this->_normalTreeFlag) + 4) & ~3U) + chainType);

		bool landingAction = action == ACTION_IDLE || action == ACTION_WALK_FORWARD || action == ACTION_WALK_BACKWARD ||
			inRange(action, ACTION_NEUTRAL_JUMP, ACTION_BACKWARD_HIGH_JUMP);

		// The old frame was in the air and the new action belongs on the ground, so this is a
		// touchdown. Out of a fall the requested action is dropped and the landing move starts in
		// its place; the nested call does not come back here, as ACTION_LANDING is not among the
		// landing actions.
		if (landingAction && oldAirborne) {
			game->soundMgr.play(BASICSOUND_LAND);
			if (oldAction == ACTION_FALLING) {
				this->_forceStartMove(ACTION_LANDING);
				return;
			}
		}
		if (this->_applyStartBookkeeping(action, oldAction))
			this->_resetCombo(action);
		this->Object::_forceStartMove(action);
	}

	// Spends the budgets and cooldowns of the new action. Returns false when it is a hit, a
	// knockdown or an air tech, which keeps the combo taken so far; true makes the caller reset
	// it.
	bool Character::_applyStartBookkeeping(unsigned action, unsigned oldAction)
	{
		if (isParryAction(action)) {
			this->_specialInputs._an = -10;
			this->_specialInputs._am = -10;
			this->_specialInputs._as = -10;
			this->_specialInputs._av = -10;
			game->soundMgr.play(BASICSOUND_PARRY);
			this->_reduceGuard(action >= ACTION_GROUND_HIGH_NEUTRAL_PARRY ? 200 : 100, 240, true);
		} else if (isLowJump(action)) {
			this->_jumpsUsed++;
			this->_hasJumped = true;
			// A jump from the ground uses up a jump but no air movement.
			if (!this->_isGrounded())
				this->_airMovementUsed++;
		} else if (inRange(action, ACTION_NEUTRAL_HIGH_JUMP, ACTION_BACKWARD_HIGH_JUMP)) {
			// A high jump counts as two, so with a maximum of 2 no air jump is left after it.
			this->_jumpsUsed += 2;
			this->_hasJumped = true;
		} else if (isAirDash(action)) {
			this->_airDashesUsed++;
			this->_airMovementUsed++;
			// The dash replaces the jump it cancels, which gives that jump back.
			if (isLowJump(oldAction)) {
				if (this->_jumpsUsed)
					this->_jumpsUsed--;
				this->_hasJumped = false;
			}
		} else if (isOverdriveAction(action) || isRomanCancelAction(action)) {
			bool neutral = action == ACTION_NEUTRAL_OVERDRIVE || action == ACTION_NEUTRAL_AIR_OVERDRIVE;

			this->_blockStun = 0;
			// The neutral versions cost the full cooldown, the other overdrives and the roman
			// cancels half of it.
			this->_odCooldown = this->_odCooldownTotal = neutral ? this->_maxOdCooldown : this->_maxOdCooldown / 2;
		} else if (action > 99) {
			this->_hasJumped = true;
			// Only the counter of the attack's own block is set back: 100-149 and 300-349 use _an,
			// 150-199 _am, 200-249 _as and 250-299 _av. Ids from 350 up touch none.
			if (action < 150 || inRange(action, 300, 349))
				this->_specialInputs._an = -4;
			else if (action < 200)
				this->_specialInputs._am = -4;
			else if (action < 250)
				this->_specialInputs._as = -4;
			else if (action < 300)
				this->_specialInputs._av = -4;
		} else if (isHitAction(action) || action == ACTION_BEING_KNOCKED_DOWN || action == ACTION_KNOCKED_DOWN || isAirTech(action))
			return false;
		return true;
	}

	// Forgets the combo this fighter was taking. Damage, limits and counts are kept on the fighter
	// hit, but the moves used are kept on the attacker, hence the opponent's list.
	void Character::_resetCombo(unsigned action)
	{
		this->_prorate = 1;
		this->_comboCtr = 0;
		this->_totalDamage = 0;
		this->_supersUsed = 0;
		this->_skillsUsed = 0;
		this->_limit.fill(0);
		this->_opponent->_usedMoves.clear();
		this->_counter = false;
		this->_hardKD = false;
		// Ground techs keep the limit effects; the countdown in the high bits always stays.
		if (!isGroundTech(action))
			this->_limitEffects &= 0xF0;
	}

	// The order matters: the refusals at the top also stop moves that a cancel would allow, while
	// the limits on jumps and air dashes further down apply only once _canCancel has said no.
	bool Character::_canStartMove(unsigned action, const FrameData &data)
	{
		const FrameData &current = *this->getCurrentFrameData();
		unsigned c = this->_action;

		// During the start-up of a jump that cancelled a move, only offsets 2 and 14, such as 152
		// or 164, go on to the rules below, and only while the opponent is being hit.
		if (this->_jumpCanceled && !current.oFlag.cancelable && isJumpStartUp(c)) {
			bool followUp = action % 50 == 2 || action % 50 == 14;

			if (!followUp || !isHitAction(this->_opponent->_action))
				return false;
		}
		// A limit value of 100 or more, built up during the combo taken, rules out the overdrive
		// until _resetCombo clears it.
		if (isOverdriveAction(action)) {
			for (unsigned limit : this->_limit)
				if (limit > 99)
					return false;
			return this->_odCooldown == 0;
		}
		if (isRomanCancelAction(action))
			return !this->_odCooldown && c > 99 && !isRomanCancelAction(c) && !isOverdriveAction(c) && !isReversalAction(c);
		if (this->_hp == 0 && c == ACTION_KNOCKED_DOWN)
			return false;
		// A negative spawn number creates nothing but requires its slot to be free: -1 checks slot
		// 0 and -128 slot 127.
		if (data.subObjectSpawn >= -128 && data.subObjectSpawn <= -1 && this->_subobjects[static_cast<size_t>(-data.subObjectSpawn - 1)].first)
			return false;
		// Once the ultimate has been used, another needs more than a tenth of the mana: with a
		// maximum of 1000, 100 is refused and 101 passes.
		if (data.oFlag.ultimate && this->_ultimateUsed && this->_mana / static_cast<float>(this->_maxMana) <= 0.1f)
			return false;
		if (static_cast<float>(data.manaCost) > this->_mana)
			return false;
		// While the countdown in the high bits runs, moves that cost mana are refused; free ones
		// are not affected.
		if (data.manaCost && (this->_limitEffects & 0xF0))
			return false;
		if (isAirTech(action)) {
			for (unsigned limit : this->_limit)
				if (limit > 99)
					return false;
			return (c == ACTION_GROUND_SLAM || c == ACTION_WALL_SLAM || c == ACTION_AIR_HIT) && this->_blockStun == 0;
		}
		if (isGroundTech(action))
			return this->_isGrounded() && c == ACTION_KNOCKED_DOWN;
		if (action == ACTION_FALLING_TECH)
			return !this->_isGrounded() && isGroundTech(c);
		if (action == ACTION_IDLE || action == ACTION_CROUCHING) {
			// Neither undoes the move that leads out of it.
			if (c == (action == ACTION_IDLE ? ACTION_STANDING_UP : ACTION_CROUCH))
				return false;
			return this->_canCancel(action) || this->_canStartByGeneralRule(action);
		}
		if (this->_canCancel(action))
			return true;
		// Without a cancel, an air dash starts only out of a fall.
		if (isAirDash(action))
			return this->_airDashesUsed < this->_maxAirDash && c == ACTION_FALLING && this->_airMovementUsed < this->_maxAirMovement;
		if (isJumpStartUp(action)) {
			if (this->_jumpsUsed >= this->_maxJumps || this->_airMovementUsed >= this->_maxAirMovement)
				return false;
			return c <= ACTION_WALK_BACKWARD || (inRange(c, ACTION_NEUTRAL_JUMP, ACTION_BACKWARD_JUMP) && current.oFlag.jumpCancelable) ||
				c == ACTION_FALLING || c == ACTION_LANDING;
		}
		return this->_canStartByGeneralRule(action);
	}

	// The rules left when no cancel and no special case applies. The tests run from the narrowest
	// to the widest, so each one relies on those above having returned.
	bool Character::_canStartByGeneralRule(unsigned action)
	{
		const FrameData &current = *this->getCurrentFrameData();
		unsigned c = this->_action;
		bool fromNeutral = c <= ACTION_WALK_BACKWARD || c == ACTION_FALLING || c == ACTION_LANDING;

		if (action == c)
			return false;
		// Blocking depends on the current frame alone, so it is tested before the rule that stops
		// attacks.
		if (isBlockingAction(action))
			return current.dFlag.canBlock;
		if (isParryAction(action) && current.dFlag.canBlock)
			return !this->_guardCooldown && !this->_blockStun && !isParryAction(c);
		// From an attack only the cancel rules start anything.
		if (c >= ACTION_GROUND_HIGH_NEUTRAL_PARRY)
			return false;
		// A block can be left only once its stun has run out.
		if (isBlockingAction(c))
			return this->_blockStun == 0;
		if (action == ACTION_IDLE)
			return c <= ACTION_WALK_BACKWARD || c == ACTION_FALLING;
		if (fromNeutral)
			return true;
		if (action <= ACTION_WALK_BACKWARD || action == ACTION_FALLING || action == ACTION_LANDING)
			return false;
		if (current.dFlag.airborne)
			return false;
		// What remains is mostly start-up on the ground: a jump that has not yet left it may still
		// turn into an attack.
		return action > 99 && isJumpStartUp(c);
	}

	// Called with the last frame of the block that ended. It either moves to another block of the
	// same move, starts a follow-up, or lets _toNeutral choose the stance.
	void Character::_onMoveEnd(const FrameData &lastData)
	{
		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose(std::to_string(this->_action) + " ended");

		size_t blocks = this->_moves.at(this->_action).size();

		switch (this->_action) {
		case ACTION_BEING_KNOCKED_DOWN:
			this->_blockStun = 0;
			return this->_forceStartMove(ACTION_KNOCKED_DOWN);
		case ACTION_AIR_HIT:
			// Block 2 is entered by hand, with the animation reset, and only from block 1; a
			// shorter move goes to neutral instead.
			if (this->_actionBlock == 1 && blocks >= 3) {
				this->_actionBlock = 2;
				this->_animation = 0;
				this->_animationCtr = 0;
				this->_newAnim = true;
				return;
			}
			return this->_toNeutral(lastData);
		case ACTION_FORWARD_DASH:
		case ACTION_BACKWARD_DASH:
			if (blocks < 2)
				break;
			// Block 1 loops until the tick moves the dash on.
			if (this->_actionBlock <= 1 && blocks >= 3) {
				// Set both when block 0 ends and on each loop. A dash with exactly two blocks
				// skips this and returns to neutral at its first end.
				this->_actionBlock = 1;
				return this->Object::_onMoveEnd(lastData);
			}
			return this->_toNeutral(lastData);
		case ACTION_FALLING_TECH:
			if (this->_actionBlock != 0)
				return this->_toNeutral(lastData);
			this->_enterBlockOne();
			return this->Object::_onMoveEnd(lastData);
		default:
			break;
		}
		// Stun is still left after the opening block, so the move goes on in block 1, where
		// _tickMove watches for the end of the stun.
		if (this->_blockStun && this->_actionBlock == 0) {
			this->_enterBlockOne();
			return this->Object::_onMoveEnd(lastData);
		}
		if (this->_action == ACTION_KNOCKED_DOWN) {
			// A knocked-out fighter stays down.
			if (this->_hp == 0)
				return this->Object::_onMoveEnd(lastData);
			return this->_tech();
		}
		if (this->_action == ACTION_CROUCHING)
			return this->_forceStartMove(ACTION_CROUCH);
		this->_toNeutral(lastData);
	}

	void Character::_enterBlockOne()
	{
		DEBUG_ASSERT_MSG(this->_moves.at(this->_action).size() > 1, "Action " + actionToString(this->_action) + " is missing block 1");
		// Only the block changes here; _animation is left to the callers and to the base class.
		this->_actionBlock = 1;
	}

	void Character::_toNeutral(const FrameData &lastData)
	{
		// Being in the air outranks the crouch flag, so a crouching last frame still leads to a
		// fall when the fighter is off the ground.
		unsigned next = !this->_isGrounded() ? ACTION_FALLING : lastData.dFlag.crouch ? ACTION_CROUCH : ACTION_IDLE;

		if (endsToNeutral(this->_action))
			return this->_forceStartMove(next);
		if (isAirDash(this->_action))
			return this->_forceStartMove(this->_isGrounded() ? ACTION_HARD_LAND : ACTION_FALLING);
		if (this->_action == ACTION_IDLE)
			this->_actionBlock = 0;
		// Moves not handled above, such as blocks and the idle stance, are left to the base class.
		this->Object::_onMoveEnd(lastData);
	}

	// Picks how a downed fighter gets up, in order of precedence: a hard knockdown, the practice
	// setting, the held inputs, and the neutral tech when nothing else applies.
	void Character::_tech()
	{
		InputStruct input = this->_getInputs();

		// The player gets no choice here, and the neutral tech starts in block 1, skipping its
		// opening block.
		if (this->_hardKD || (this->_limitEffects & 2)) {
			this->_forceStartMove(ACTION_NEUTRAL_TECH);
			this->_enterBlockOne();
			return;
		}

		unsigned dummyTech = 0;

		if (this->dummyGroundTech == 1)
			dummyTech = ACTION_FORWARD_TECH;
		else if (this->dummyGroundTech == 2)
			dummyTech = ACTION_BACKWARD_TECH;
		else if (this->dummyGroundTech == 3) {
			static constexpr unsigned byDraw[] = {0, ACTION_FORWARD_TECH, ACTION_BACKWARD_TECH};

			// A draw of 0 picks no tech, so one time in three the choice passes to the inputs
			// below.
			dummyTech = byDraw[game->random() % 3];
		}
		if (dummyTech && this->_startMove(dummyTech))
			return;

		bool held = input.n || input.m || input.s || input.v || input.a || input.d;

		// A directional tech needs both a held button and a direction.
		if (this->_atkDisabled || this->_inputDisabled || !held || input.horizontalAxis == 0)
			return this->_forceStartMove(ACTION_NEUTRAL_TECH);
		// The product is positive when the stick points the way the fighter faces: axis -1 with
		// _dir -1 gives 1, a forward tech. If the start is refused, the neutral tech is forced so
		// that the fighter still gets up.
		if (!this->_startMove(static_cast<float>(input.horizontalAxis) * this->_dir > 0 ? ACTION_FORWARD_TECH : ACTION_BACKWARD_TECH))
			this->_forceStartMove(ACTION_NEUTRAL_TECH);
	}

	void Character::_applyNewAnimFlags()
	{
		if (!this->_newAnim)
			return;

		const FrameData &data = *this->getCurrentFrameData();

		this->Object::_applyNewAnimFlags();
		// Must come before _ultimateUsed is updated below, or the sound and the loss of mana would
		// never happen.
		if (!this->_ultimateUsed && data.oFlag.ultimate) {
			game->soundMgr.play(BASICSOUND_ULTIMATE);
			this->_mana = 0;
		}
		this->_ultimateUsed |= data.oFlag.ultimate;

		int spawn = data.subObjectSpawn;

		if (spawn <= 0)
			return;

		// 1-64 wait for their object to end, 65-128 replace it, and above 128 nothing is tracked.
		auto index = static_cast<unsigned>(spawn - 1);
		// Spawn 65 maps to slot 64. Above 128 the pointer stays null, so the object is still
		// spawned but no slot records it.
		auto *slot = spawn <= 128 ? &this->_subobjects[index] : nullptr;

		if (slot && slot->first) {
			if (spawn <= 64)
				return;
			// A slot can be marked as taken without holding an object, so the pointer needs its
			// own check.
			if (slot->second)
				slot->second->kill();
		}
		DEBUG_ASSERT(game->battleMgr);

		auto spawned = this->_spawnSubObject(*game->battleMgr, index, true);

		if (slot)
			*slot = std::move(spawned);
	}

	void Character::_applyMoveAttributes()
	{
		const FrameData &data = *this->getCurrentFrameData();
		Vector2f gravity = this->_gravity;

		// The doubled gravity applies only to the base call; the saved value is put back
		// afterwards, otherwise it would double again on every call.
		if (this->_doubleGravity)
			this->_gravity.y = 2 * this->_gravity.y;
		this->Object::_applyMoveAttributes();
		this->_gravity = gravity;

		float mana = this->_mana;

		// _hadUltimate holds the flag of the previous call, so this fires only on the first of a
		// run of ultimate frames.
		if (!this->_hadUltimate && data.oFlag.ultimate) {
			game->soundMgr.play(BASICSOUND_ULTIMATE);
			mana = 0;
		}
		this->_ultimateUsed |= data.oFlag.ultimate;
		this->_hadUltimate = data.oFlag.ultimate;

		float cost = static_cast<float>(data.manaCost);

		// The cost is paid in full or the move is broken off: with 150 mana and a cost of 200, the
		// mana drops to 0 and the fighter is forced into a crouch or idle stance.
		if (mana >= cost) {
			this->_mana = mana - cost;
			return;
		}
		this->_mana = 0;
		this->_forceStartMove(data.dFlag.crouch ? ACTION_CROUCH : ACTION_IDLE);
	}
}
