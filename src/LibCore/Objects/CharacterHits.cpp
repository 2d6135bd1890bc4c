/*
 * Decides whether a fighter's attack connects and carries out the result on both sides. hits only
 * answers the question; getHit runs on the victim and leads to armour, a block or _getHitByMove,
 * which works out damage, stun, limits and the victim's next move. hit runs on the attacker for
 * pushback, block changes and stalling, and reads the victim's action as its reaction, so it
 * belongs after getHit. Proration, limits and use counts carry over from hit to hit and scale the
 * next one.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include "LibCore/Assert.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/ObjectReach.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	namespace
	{
		// A crouching fighter is hit at this proration, whatever the combo did before.
		constexpr float crouchProrate = 1.15f;
		// Pins the exact bits at compile time, so an edited literal stops the build instead of
		// quietly changing damage.
		static_assert(std::bit_cast<uint32_t>(crouchProrate) == 0x3F933333);

		bool isNeutralOverdrive(unsigned action)
		{
			return action == 107 || action == 119;
		}

		bool isRomanCancel(unsigned action)
		{
			return action == 131 || action == 132;
		}

		// Whether an element of the frame refuses (as the victim's) or breaks (as the attacker's) the
		// overdrive: each element acts on overdrives of its own element and of the one it beats.
		bool actsOnOverdrive(const OffensiveFlags &element, unsigned action)
		{
			bool matter = action == 157 || action == 169;
			bool spirit = action == 207 || action == 219;
			bool voidOd = action == 257 || action == 269;

			// A void element acts on 257, 269, 157 and 169 but not on 207 or 219. A frame with all
			// three elements set acts on all six.
			return (element.voidElement && (voidOd || matter)) ||
				(element.spiritElement && (spirit || voidOd)) ||
				(element.matterElement && (matter || spirit));
		}

		bool hasElement(const OffensiveFlags &flags)
		{
			return flags.voidElement || flags.spiritElement || flags.matterElement;
		}

		// All three element bits equal: neutral, or no element at all.
		bool isNeutralOrNone(const OffensiveFlags &flags)
		{
			return flags.voidElement == flags.spiritElement && flags.spiritElement == flags.matterElement;
		}

		// The factor of the super and skill penalties: 1 below two uses, then (100 - step * 2^(used - 2)) / 100 within [0, 1].
		float penaltyFactor(uint32_t used, float step)
		{
			// Also keeps used - 2 from wrapping around below zero. With step 10, two uses give
			// 0.9, three 0.8, four 0.6 and five 0.2; six would give -0.6 and is clamped to 0.
			if (used < 2)
				return 1;

			float factor = (100 - step * std::exp2(static_cast<float>(used - 2))) / 100;

			return std::clamp(factor, 0.f, 1.f);
		}

		// 5N, 2N and j5N of the four button families repeat without extra proration.
		bool isPlainNormal(unsigned action)
		{
			// Each family spans 50 actions from 100 on, so 162 has offset 12 and counts, while 157
			// has offset 7 and does not.
			unsigned offset = action % 50;

			return action >= 100 && action <= 299 && (offset == 0 || offset == 4 || offset == 12);
		}

		// Truncates toward zero into 64 bits, so the 8 and 32-bit counters keep the low bits of large values.
		uint64_t truncated(double value)
		{
			// Written as a negation so that NaN gives 0 too.
			if (!(value > 0))
				return 0;
			// This is 2 to the power 64; converting a double that large to uint64_t is undefined.
			if (value >= 18446744073709551616.0)
				return std::numeric_limits<uint64_t>::max();
			return static_cast<uint64_t>(value);
		}

		uint8_t raisedHitStop(uint8_t current, uint64_t value)
		{
			// The value is cut to 8 bits before the comparison, so 300 counts as 44. A shorter
			// stop never shortens one already running.
			return std::max(current, static_cast<uint8_t>(value));
		}
	}

	bool Character::hits(const IObject &other) const
	{
		// Every answer but false goes through Object's rules, which need a hit box.
		if (!this->showsHitBoxes())
			return false;

		auto victim = characterOf(other);

		if (!victim)
			return !isRomanCancel(this->_action) && this->Object::hits(other);
		// A limit of 99 still lets hits through; from 100 on the victim can't be hit by another
		// fighter.
		for (unsigned limit : victim->_limit)
			if (limit > 99)
				return false;

		unsigned V = victim->_action;
		unsigned A = this->_action;
		auto vE = victim->getCurrentFrameData()->oFlag;
		auto aE = this->getCurrentFrameData()->oFlag;

		// Roman cancels and neutral overdrives are settled before elements. A victim in a roman
		// cancel escapes a neutral overdrive, and an attacker in one can hit it. When both
		// fighters are in a neutral overdrive, the attacker's branch comes first and the hit may
		// land. Other pairings with a roman cancel fall through to the tests below.
		if (isRomanCancel(V)) {
			if (isNeutralOverdrive(A))
				return false;
		} else if (isRomanCancel(A)) {
			if (isNeutralOverdrive(V))
				return this->Object::hits(other);
		} else if (isNeutralOverdrive(A))
			return this->Object::hits(other);
		else if (isNeutralOverdrive(V))
			return false;

		// The victim's refusal is tested before the attacker's break, so it wins when both apply.
		if (actsOnOverdrive(vE, A))
			return false;
		if (actsOnOverdrive(aE, V))
			return this->Object::hits(other);
		// Any overdrive not broken above refuses the hit, and a roman cancel connects with a
		// fighter only through the cases already returned.
		if (isOverdriveAction(V) || isRomanCancel(A))
			return false;
		return this->Object::hits(other);
	}

	void Character::getHit(IObject &other, const FrameData *data)
	{
		char line[64];

		std::snprintf(
			line, sizeof(line), "0x%08llX is hit by 0x%08llX",
			static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)),
			static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&other))
		);
		game->logger.debug(line);
		if (!data)
			return;

		// A slave copy holds no texture or sound reference of its own.
		FrameData copy;

		copy.setSlave(true);
		copy = *data;
		// Works on the copy, so changes made there affect this hit and not the caller's frame. It
		// has to run before any flag of the copy is read.
		this->_mutateHitFramedata(copy);

		auto attacker = dynamic_cast<Object *>(&other);
		auto f = this->getCurrentFrameData();

		// Armour of this kind takes no damage, stun or combo count. Hit stop is added to what is
		// running, where _getHitByMove keeps the larger value.
		if (f->dFlag.invulnerableArmor) {
			if (attacker) {
				auto &hitStop = ObjectReach::hitStop(*attacker);

				hitStop = static_cast<uint8_t>(hitStop + copy.hitPlayerHitStop);
			}
			this->_hitStop = static_cast<uint8_t>(this->_hitStop + copy.hitOpponentHitStop);
			return;
		}
		// Cleared for blocked hits as well; only an air launch in _launch can set it again.
		this->_restand = false;

		// airUnblockable matters only while the victim's frame is airborne, whereas a grab beats
		// blocking anywhere.
		bool unblockable = (f->dFlag.airborne && copy.oFlag.airUnblockable) || copy.oFlag.unblockable || copy.oFlag.grab;

		if (!this->_isBlocking() || unblockable)
			this->_getHitByMove(attacker, copy);
		else
			this->_blockMove(attacker, copy);
	}

	void Character::_mutateHitFramedata(FrameData &) const
	{
	}

	void Character::_getHitByMove(Object *other, const FrameData &data)
	{
		auto chr = dynamic_cast<Character *>(other);
		// The victim's frame as it was before the hit: the launch below starts another move.
		auto f = this->getCurrentFrameData()->dFlag;

		// Comes before the penalty factors are read, so the ultimate itself is free of them. A
		// proration of 0.1 is raised to 0.25 and a higher one is kept.
		if (data.oFlag.ultimate) {
			this->_supersUsed = 0;
			this->_skillsUsed = 0;
			this->_prorate = std::max(this->_prorate, 0.25f);
		}
		// Action 34 is the reaction _launch gives a crouching victim, so later hits of the same
		// string don't reset the proration. The test needs the action from before the launch.
		if (this->_isGrounded() && f.crouch && this->_action != 34)
			this->_prorate = crouchProrate;
		// minProrate is a percentage and acts as a floor: 30 keeps the proration at 0.3 or more.
		this->_prorate = std::max(this->_prorate, data.minProrate / 100);

		float skillFactor = penaltyFactor(this->_skillsUsed, 3);
		float superFactor = penaltyFactor(this->_supersUsed, 10);
		// Damage 1000 at proration 0.8 with two skills and three supers used gives 1000 * 0.8 *
		// 0.97 * 0.8 = 620.8. This hit's own proration is applied only afterwards.
		float damage = static_cast<float>(data.damage) * this->_prorate * skillFactor * superFactor;
		uint32_t stun = data.hitStun;
		bool forced = this->counterHitMode == 1;
		bool vp = false;

		if (data.snap && other)
			this->_position = {
				// The offset is mirrored by the attacker's direction: x 50 with direction -1 and
				// the attacker at 300 puts the victim at 250.
				data.snap->x * ObjectReach::dir(*other) + ObjectReach::position(*other).x,
				data.snap->y + ObjectReach::position(*other).y
			};
		this->_forcedCounterHit = false;
		if (chr) {
			chr->_mana += static_cast<float>(data.manaGain);
			// A victim under the spirit effect pays the mana gain twice. It must be read before
			// _applyHitEffect below changes that timer.
			if (this->_spiritEffectTimer)
				chr->_mana += static_cast<float>(data.manaGain);
			chr->_mana = std::min(chr->_mana, static_cast<float>(chr->_maxMana));
			// The attacker's forced counter is used up by this hit, whether or not it ends as a
			// counter.
			vp = chr->_forcedCounterHit;
			chr->_forcedCounterHit = false;
			forced = forced || vp;
		} else
			DEBUG_ASSERT(!data.oFlag.ultimate || chr);
		this->_applyHitEffect(chr, data);
		// A victim already in a hit reaction can't be force-countered; the counterHit flag of its
		// frame still can make it one.
		if (isHitAction(this->_action))
			forced = false;

		// Tested before _launch changes the move and before _hitDuringMove is set at the end, as
		// super armour depends on earlier hits only.
		bool through = this->_isHitThrough(f, data);

		this->_justGotHit = true;
		// The first hit drops any hit stop still running on both sides, so the new values start
		// from 0. Later hits find the flag set and keep the larger stop.
		if (!this->_hitStopCleared) {
			this->_hitStopCleared = true;
			if (chr)
				chr->_hitStopCleared = true;
			if (other)
				ObjectReach::hitStop(*other) = 0;
			this->_hitStop = 0;
		}

		// counterHitMode 1 forces a counter and 2 forbids it. The attacker's forced counter skips
		// the canCounterHit and armour tests, but not mode 2.
		bool counter = (f.counterHit || forced) && this->counterHitMode != 2 && (vp || (data.oFlag.canCounterHit && through));
		uint64_t playerHitStop;
		uint64_t opponentHitStop;

		if (counter) {
			game->soundMgr.play(BASICSOUND_COUNTER_HIT);
			stun = this->_launch(data, f.crouch, data.counterHitSpeed, data.oFlag.groundSlamCH, data.oFlag.wallSplatCH);
			this->_counter = true;

			// The attacker's own stop grows by 1.5 in both cases. Stun is truncated, so 21 frames
			// become 31 at 1.5 and 42 at 2.
			double m = vp ? 2.0 : 1.5;

			damage = static_cast<float>(damage * m);
			stun = static_cast<uint32_t>(truncated(stun * m));
			playerHitStop = truncated(data.hitPlayerHitStop * 1.5);
			opponentHitStop = truncated(data.hitOpponentHitStop * m);
		} else {
			game->soundMgr.play(data.hitSoundHandle);
			// Armour that holds prevents the launch and the stun, but the damage, proration and
			// limits below still apply.
			if (through)
				stun = this->_launch(data, f.crouch, data.hitSpeed, data.oFlag.groundSlam, data.oFlag.wallSplat);
			else
				stun = 0;
			playerHitStop = data.hitPlayerHitStop;
			opponentHitStop = data.hitOpponentHitStop;
		}
		if (other) {
			auto &hitStop = ObjectReach::hitStop(*other);

			hitStop = raisedHitStop(hitStop, playerHitStop);
		}
		this->_hitStop = raisedHitStop(this->_hitStop, opponentHitStop);
		game->logger.debug((counter ? "Counter hit !: " : "") + std::to_string(stun) + " hitstun frames");

		// n is one more than the recorded uses of the attacker's action. With one use recorded n
		// is 2, so a proration of 80 percent counts as 0.64 and the limits are added twice. Plain
		// normals and attackers that aren't fighters keep n at 1.
		unsigned n = 1;

		if (chr && !isPlainNormal(chr->_action)) {
			auto used = chr->_usedMoves.find(chr->_action);

			if (used != chr->_usedMoves.end())
				n = used->second + 1;
		}
		// Hit stun shares this counter with block stun.
		this->_blockStun = stun;
		this->_totalDamage = static_cast<uint32_t>(truncated(static_cast<float>(this->_totalDamage) + damage));
		// A new combo starts without limit effects, so this must precede _applyLimitEffects, which
		// only adds bits.
		if (this->_comboCtr == 0)
			this->_limitEffects = 0;
		this->_comboCtr++;
		this->_prorate = static_cast<float>(this->_prorate * std::pow(static_cast<double>(data.prorate / 100), n));
		this->_limit[0] += data.neutralLimit * n;
		this->_limit[1] += data.voidLimit * n;
		this->_limit[2] += data.matterLimit * n;
		this->_limit[3] += data.spiritLimit * n;
		// Needs the sums just made, so the hit that crosses 99 triggers the effect itself.
		this->_applyLimitEffects();
		this->_hardKD = data.oFlag.hardKnockDown;
		// The comparison keeps the subtraction from going negative before the unsigned cast. 100
		// health minus 30.7 leaves 69.
		if (static_cast<float>(this->_hp) > damage)
			this->_hp = static_cast<uint16_t>(std::trunc(static_cast<float>(this->_hp) - damage));
		else
			this->_hp = 0;
		this->_hitDuringMove = true;
	}

	void Character::_applyHitEffect(const Character *chr, const FrameData &data)
	{
		// A hit without an element leaves running effects as they are.
		if (!hasElement(data.oFlag))
			return;

		// The frame's own priority wins over the tier of the attacker's action; a hit from
		// something other than a fighter falls back to 0.
		long long p = 0;

		if (data.priority)
			p = *data.priority;
		else if (chr)
			p = chr->getAttackTier(chr->_fdCacheAction);

		// Priority 3 gives 203 and zero or less gives 100. A single element runs for half of that,
		// here 101 or 50.
		auto J = static_cast<uint32_t>(p > 0 ? 200 + p : 100);

		// Hits with no element have already returned, so this can only mean all three are set.
		if (isNeutralOrNone(data.oFlag)) {
			this->_neutralEffectTimer = J;
			this->_matterEffectTimer = 0;
			this->_spiritEffectTimer = 0;
			this->_voidEffectTimer = 0;
			return;
		}
		this->_neutralEffectTimer = 0;
		this->_matterEffectTimer = data.oFlag.matterElement ? J / 2 : 0;
		this->_spiritEffectTimer = data.oFlag.spiritElement ? J / 2 : 0;
		this->_voidEffectTimer = data.oFlag.voidElement ? J / 2 : 0;
	}

	// Tells whether the hit gets past the victim's armour. A grab always does. Each armour can
	// stop the hit by itself, so with matter and spirit armour together only a hit carrying both
	// elements, or a grab, gets through.
	bool Character::_isHitThrough(const DefensiveFlags &f, const FrameData &data) const
	{
		auto &o = data.oFlag;

		if (o.grab)
			return true;
		// Super armour takes only the first hit since the move started.
		if (f.superarmor && !this->_hitDuringMove)
			return false;
		// An element armour falls only to its own element; the neutral one to mixed elements.
		return !(
			(f.neutralArmor && isNeutralOrNone(o)) ||
			(f.matterArmor && !o.matterElement) ||
			(f.spiritArmor && !o.spiritElement) ||
			(f.voidArmor && !o.voidElement)
		);
	}

	uint32_t Character::_launch(const FrameData &data, bool crouching, Vector2i speed, bool groundSlam, bool wallSplat)
	{
		this->_willGroundSlam = groundSlam;
		this->_willWallSplat = wallSplat;
		// Knocks the victim back against its own facing: speed x 10 with direction 1 becomes -10.
		this->_speed = {-static_cast<float>(speed.x) * this->_dir, static_cast<float>(speed.y)};
		// A grounded victim stays on the ground unless the hit lifts it. The return value follows
		// the reaction: hitStun on the ground, untech in the air.
		if (this->_isGrounded() && speed.y <= 0) {
			this->_forceStartMove(crouching ? 34 : 29);
			return data.hitStun;
		}
		this->_forceStartMove(39);
		this->_restand = data.oFlag.restand;

		// These are the limits before this hit, because _getHitByMove adds its share after the
		// launch.
		bool limited = std::any_of(this->_limit.begin(), this->_limit.end(), [](unsigned limit) { return limit > 99; });

		// Block 3 exists only with at least four blocks. If a restand isn't possible, a downward
		// launch still picks block 1. The block is chosen after the move has started, so the start
		// can't override it.
		if (this->_restand && this->_moves.at(39).size() > 3 && !limited)
			this->_actionBlock = 3;
		else if (this->_speed.y < 0)
			this->_actionBlock = 1;
		return data.untech;
	}

	void Character::_applyLimitEffects()
	{
		// Reached from a sum such as 90 + 15 = 105. Each limit is tested separately, so one hit
		// can set off several effects.
		if (this->_limit[0] > 99) {
			// The opponent's own start bookkeeping stays out of a roman cancel forced on it.
			if (this->_opponent) {
				this->_opponent->Object::_forceStartMove(this->_opponent->_isGrounded() ? 131 : 132);
				this->_opponent->_doubleGravity = true;
			}
			this->_limitEffects |= 0x08;
		}
		if (this->_limit[1] > 99)
			this->_limitEffects |= 0x01;
		if (this->_limit[2] > 99)
			this->_limitEffects |= 0x02;
		// The spirit limit also starts the countdown of the high bits.
		if (this->_limit[3] > 99)
			this->_limitEffects |= 0xF4;
	}

	void Character::hit(IObject &other, const FrameData *data)
	{
		auto victimChr = dynamic_cast<Character *>(&other);
		auto victim = dynamic_cast<Object *>(&other);
		// Read after the victim has reacted, which tells a clean hit from a blocked one.
		bool victimHit = victim && isHitAction(ObjectReach::action(*victim));

		if (!data) {
			this->Object::hit(other, data);
			return;
		}
		// An attacker that was itself just hit keeps its launch speed instead of being pushed
		// back.
		if (!this->_justGotHit)
			this->_speed.x += -this->_dir * static_cast<float>(data->pushBack);
		// A scratch fighter without moves and frame cache has no frame to go on from; nor has one whose
		// cached frame is the attack's while this very hit forced a roman cancel on it (one block).
		if (this->_hasHit || (!this->fdCacheValid && !this->_hasMove(this->_action)) ||
			(this->fdCacheValid && isRomanCancel(this->_action) && this->_fdCacheAction != this->_action))
			this->Object::hit(other, data);
		else {
			auto &g = this->getCurrentFrameData()->oFlag;
			// With both flags set the move goes on after a hit or a block. With the hit flag
			// alone, a fighter must be in a hit reaction, while other objects always qualify.
			bool onHit = g.nextBlockOnHit && (!victimChr || victimHit || g.nextBlockOnBlock);
			bool onBlock = g.nextBlockOnBlock && !g.nextBlockOnHit && victimChr && !victimHit;

			if (onHit || onBlock) {
				this->_actionBlock++;
				DEBUG_ASSERT_MSG(
					this->_actionBlock != this->_moves.at(this->_action).size(),
					"Action " + actionToString(this->_action) + " is missing block " + std::to_string(this->_actionBlock)
				);
				// The animation counter restarts and the move end is handled before Object::hit,
				// so that call already sees the new block.
				this->_animationCtr = 0;
				this->Object::_onMoveEnd(*data);
				this->Object::hit(other, data);
				this->_newAnim = true;
			} else
				this->Object::hit(other, data);
		}
		if (victimChr)
			this->_updateStalling(victimChr->_action);
	}

	void Character::_updateStalling(unsigned victimAction)
	{
		bool hitAction = isHitAction(victimAction);
		bool blocking = isBlockingAction(victimAction);

		// A factor between 0 and 150 drops straight to 0. Otherwise a hit takes off 75 and a block
		// 25, down to -1800: 200 becomes 125 after a hit, and -1790 stops at -1800.
		if ((hitAction || blocking) && this->_stallingFactor > 0 && this->_stallingFactor < 150)
			this->_stallingFactor = 0;
		else if (hitAction)
			this->_stallingFactor = std::max(-1800.f, this->_stallingFactor - 75);
		else if (blocking)
			this->_stallingFactor = std::max(-1800.f, this->_stallingFactor - 25);
	}

	void Character::_manaCrush()
	{
		this->_mana = static_cast<float>(this->_maxMana / 10);
		if (this->_isGrounded()) {
			this->_blockStun = 60;
			// The crouch flag is read while the old move is still current, and the speed is set
			// after the reaction has started.
			this->_forceStartMove(this->getCurrentFrameData()->dFlag.crouch ? 34 : 29);
			this->_speed = {-this->_dir, 0};
		} else {
			// The long stun keeps the fighter in the air reaction for far longer than the 60
			// frames given on the ground.
			this->_blockStun = 12000;
			this->_forceStartMove(39);
			this->_speed = {-this->_dir, 20.0f};
		}
		game->soundMgr.play(BASICSOUND_GUARD_BREAK);
	}

	void Character::_onSubObjectHit()
	{
	}
}
