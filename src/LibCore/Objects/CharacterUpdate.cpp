/*
 * Runs a fighter's battle tick, the clean-up after it and the win pose. update() reads the inputs,
 * counts timers down, plays the move one step, releases stun, takes decisions and then settles
 * contact with floor, ceiling and walls. The order matters, because each stage reads the action,
 * position and speed that earlier ones left, and a forced move in one stage changes the branches
 * taken later. postUpdate() clamps the position and drops dead sub-objects. Idle variety and win
 * poses draw from the battle generator, so adding or skipping a draw shifts the results of later
 * ones.
 */
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include "LibCore/Assert.hpp"
#include "LibCore/Inputs/IInput.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	namespace
	{
		// Battle random draws are scaled over 2^32 - 1, so the top of the range comes out only for the
		// largest draw.
		constexpr uint64_t drawRange = 4294967295ULL;
		// The stalling weights are single-precision constants used in double arithmetic.
		constexpr double closingWeight = static_cast<double>(0.9f);
		constexpr double leavingWeight = static_cast<double>(1.1f);

		// Maps a draw to 0..span inclusive, rounding down: with a span of 300, a draw of
		// 2147483647 gives 149 and only the largest draw gives 300. The product is taken in 64
		// bits, so it can't overflow while the span fits in 32 bits.
		uint64_t scaled(uint32_t draw, uint64_t span)
		{
			return span * draw / drawRange;
		}

		bool isGrabInvulnerableState(unsigned action)
		{
			// The range tests here and in the helpers below rely on the order of the action
			// constants; one inserted inside a range joins it.
			return Character::isBlockingAction(action) || (action >= ACTION_BEING_KNOCKED_DOWN && action <= ACTION_FALLING_TECH);
		}

		bool isAirGuardState(unsigned action)
		{
			return (action >= ACTION_AIR_NEUTRAL_BLOCK && action <= ACTION_AIR_VOID_PARRY) ||
				action == ACTION_AIR_NEUTRAL_WRONG_BLOCK || action == ACTION_AIR_NEUTRAL_PARRY;
		}

		bool isGroundedHit(unsigned action)
		{
			return action == ACTION_GROUND_HIGH_HIT || action == ACTION_GROUND_LOW_HIT;
		}

		// Hit actions that slams and splats turn into their own.
		bool canBeSlammed(unsigned action)
		{
			return isGroundedHit(action) || action == ACTION_AIR_HIT;
		}

		bool isKnockedState(unsigned action)
		{
			return action >= ACTION_BEING_KNOCKED_DOWN && action <= ACTION_FORWARD_TECH;
		}

		bool overLimit(const std::array<unsigned, 4> &limits)
		{
			// 99 is still within the limit; a single one of the four counters at 100 is enough.
			return std::any_of(limits.begin(), limits.end(), [](unsigned limit) { return limit > 99; });
		}

		float distance(Vector2f a, Vector2f b)
		{
			float dx = a.x - b.x;
			float dy = a.y - b.y;

			return std::sqrt(dx * dx + dy * dy);
		}

		// Any length: the flag list of the second text has no bound worth guessing.
		[[gnu::format(printf, 1, 2)]]
		std::string format(const char *fmt, ...)
		{
			va_list args;
			va_list copy;

			va_start(args, fmt);
			// The measuring pass consumes its argument list, so the writing pass needs one of its
			// own.
			va_copy(copy, args);

			int length = std::vsnprintf(nullptr, 0, fmt, copy);

			va_end(copy);

			// vsnprintf returns a negative length on an encoding error, which ends up as an empty
			// string.
			std::string result(length > 0 ? length : 0, '\0');

			// The extra byte is the string's own terminator, which vsnprintf overwrites with
			// another zero.
			if (length > 0)
				std::vsnprintf(result.data(), result.size() + 1, fmt, args);
			va_end(args);
			return result;
		}

		template<size_t N, typename Word>
		void appendFlagNames(std::string &text, const std::array<const char *, N> &names, Word flags)
		{
			// Bit i is named by names[i], one name per line; set bits at N or above are left out.
			for (size_t bit = 0; bit < N; bit++)
				if ((flags >> bit) & 1) {
					text += names[bit];
					text += '\n';
				}
		}

		const char *boolText(bool value)
		{
			return value ? "true" : "false";
		}
	}

	// Moves to another block of the current action and rewinds it to its first frame. The block
	// isn't checked here, so callers must pass one that the move has.
	void Character::_enterBlock(unsigned block)
	{
		this->_actionBlock = block;
		this->_animation = 0;
		this->_animationCtr = 0;
		this->_newAnim = true;
	}

	void Character::update()
	{
		this->_hitStopCleared = false;
		this->_justGotHit = false;
		// Hit stop freezes the fighter: timers, cooldowns, stun and movement all wait, and only
		// the inputs are still read, with false to tell this call from the normal one below.
		if (this->_hitStop) {
			this->_hitStop--;
			this->_updateInputs(false);
			return;
		}

		// Idle fidget: the draws come from the battle generator in the battle's call order.
		if (this->_action != ACTION_IDLE)
			this->_timeSinceIdle = 0;
		else if (this->_actionBlock == 0) {
			this->_timeSinceIdle++;
			// The 600th idle tick triggers a try. The counter then restarts between 0 and 300, so
			// the next try comes 300 to 600 idle ticks later.
			if (this->_timeSinceIdle > 599) {
				this->_timeSinceIdle = static_cast<int32_t>(300 - scaled(game->battleRandom(), 300));

				auto blocks = this->_moves.at(ACTION_IDLE).size();

				// A move with fewer than two blocks takes no further draw. Otherwise a result of
				// 51 to 99 passes, a little under half the time. With 4 blocks the last draw gives
				// 0 to 2, hence block 1 to 3; with 2 blocks the span is 0 and block 1 is certain.
				if (blocks >= 2 && scaled(game->battleRandom(), 99) > 50)
					this->_enterBlock(scaled(game->battleRandom(), blocks - 2) + 1);
			}
		}

		auto input = this->_updateInputs(true);

		// Timers.
		for (auto timer : {
			&this->_matterInstallTimer, &this->_spiritInstallTimer, &this->_voidInstallTimer,
			&this->_neutralEffectTimer, &this->_matterEffectTimer, &this->_spiritEffectTimer
		})
			if (*timer)
				(*timer)--;
		if (this->_voidEffectTimer) {
			// The void effect never takes the last hit point.
			if (this->_hp > 1) {
				this->_hp--;
				this->_totalDamage++;
			}
			this->_voidEffectTimer--;
		}

		// Cooldowns and guard regeneration.
		if (this->_ultimateUsed) {
			// Once the ultimate is used, both cooldowns climb to their maximum instead of running
			// down, and neither guard nor mana regenerates below.
			this->_odCooldownTotal = this->_maxOdCooldown;
			for (auto [cooldown, max] : {
				std::pair{&this->_odCooldown, this->_maxOdCooldown}, std::pair{&this->_guardCooldown, this->_maxGuardCooldown}
			}) {
				// Steps of a 300th, with the last one snapping to the maximum so that rounding
				// can't overshoot: for a maximum of 1000 the step is 3, and any value above 996
				// becomes 1000.
				if (*cooldown <= max * 299 / 300)
					*cooldown += max / 300;
				else
					*cooldown = max;
			}
		} else {
			if (this->_odCooldown) {
				this->_odCooldown--;
				// Tested right after the decrement, so the sound plays once, on the tick the
				// cooldown reaches zero.
				if (!this->_odCooldown)
					game->soundMgr.play(BASICSOUND_OVERDRIVE_RECOVER);
			}
			if (this->_guardCooldown) {
				this->_guardCooldown--;
				if (!this->_guardCooldown)
					game->soundMgr.play(BASICSOUND_GUARD_RECOVER);
				// Guard regeneration starts without a delay once the guard cooldown is over.
				this->_guardRegenCd = 0;
			} else if (this->_guardRegenCd)
				this->_guardRegenCd--;
			else if (this->_guardBar < this->_maxGuardBar && !this->_matterEffectTimer) {
				// Temporary guard counts half, so each tick turns two temporary points into a real
				// one and the total holds: 100 + 300/2 becomes 101 + 298/2, both 250. Raising the
				// value to at least 2 before subtracting keeps the unsigned result from wrapping
				// below zero.
				this->_guardBar++;
				this->_guardBarTmp = std::max<uint32_t>(this->_guardBarTmp, 2) - 2;
				DEBUG_ASSERT(this->_guardBar + this->_guardBarTmp / 2 <= this->_maxGuardBar);
			}
		}

		this->_tickMove();

		// Void pull towards the opponent.
		if (this->_limitEffects & 1) {
			float d = this->_opponent->_position.x - this->_position.x;

			// The pull is 4 units at close range and halves with every 100 units of distance: 2 at
			// 100, 1 at 200.
			this->_position.x += std::copysign(4.0, d) / std::pow(2.0, std::abs(d) / 100);
		}

		// _regen is a share of the maximum per tick, so a larger bar fills in the same time as a
		// small one.
		if (!this->_ultimateUsed)
			this->_mana = std::min(static_cast<float>(this->_maxMana), this->_mana + this->_regen * static_cast<float>(this->_maxMana));

		// Knockdown transitions and grab invulnerability.
		if (this->_action == ACTION_FALLING_TECH && this->_isGrounded())
			this->_forceStartMove(ACTION_IDLE);
		// Losing the ground while knocked down leads to the falling tech, and the test above ends
		// that in idle once the fighter lands.
		if (isKnockedState(this->_action) && !this->_isGrounded())
			this->_forceStartMove(ACTION_FALLING_TECH);
		// The count is refilled on each tick spent in such a state, so it starts to run down only
		// after the state has ended.
		if (isGrabInvulnerableState(this->_action))
			this->_grabInvul = 9;
		else if (this->_grabInvul)
			this->_grabInvul--;

		// Stun.
		if (this->_blockStun) {
			this->_blockStun--;
			// The release happens only on the tick where the count drops to zero; a hit action
			// that already has no stun isn't released here.
			if (!this->_blockStun) {
				// With a limit exceeded the fighter stays in its hit action, and
				// _processGroundedEvents() turns the landing into a knockdown.
				if (!overLimit(this->_limit)) {
					// These actions aren't released on the ground, because
					// _processGroundedEvents() ends them in a knockdown.
					bool slammed = this->_action == ACTION_GROUND_SLAM || this->_action == ACTION_WALL_SLAM || this->_action == ACTION_AIR_HIT;

					if (this->_isGrounded()) {
						if (!slammed)
							this->_forceStartMove(this->getCurrentFrameData()->dFlag.crouch ? ACTION_CROUCH : ACTION_IDLE);
					} else if (this->_restand || isGroundedHit(this->_action)) {
						// In the air the held inputs may pick a tech; if none starts, the fighter
						// just falls.
						if (!this->_executeAirTech(this->_getInputs()))
							this->_forceStartMove(ACTION_FALLING);
					}
				}
				if (this->_restand) {
					// The temporary guard never lifts the total above the bar's maximum.
					if (!this->_guardCooldown)
						this->_guardBarTmp = this->_guardBar + 150 < this->_maxGuardBar ? 300 : 2 * (this->_maxGuardBar - this->_guardBar);
					// Cleared only after the release above has read it. A landing from here on is
					// knocked down rather than stood up again.
					this->_restand = false;
				}
			}
		}

		// Dash hold: the running block lasts while the direction of travel is held on the ground.
		if ((this->_action == ACTION_FORWARD_DASH || this->_action == ACTION_BACKWARD_DASH) && this->_moves.at(this->_action).size() > 2 && this->_actionBlock == 1) {
			// A forward dash facing right and a backward dash facing left both travel right, so
			// both need the right key held.
			bool towardsRight = (this->_action == ACTION_FORWARD_DASH) == this->_direction;

			if (!this->_input->isPressed(towardsRight ? INPUT_RIGHT : INPUT_LEFT) || !this->_isGrounded())
				this->_enterBlock(2);
		}

		// Land cancel.
		{
			auto &move = this->_moves.at(this->_action);
			auto &frame = move[this->_actionBlock][this->_animation];
			bool grounded = this->_isGrounded();

			// The flag disagrees with where the fighter is: an airborne frame that has touched the
			// ground, or a ground frame that has left it. The last block ends the move, while an
			// earlier one passes on to the next block.
			if (frame.dFlag.airborne == grounded && frame.dFlag.landCancel) {
				if (this->_actionBlock + 1U == move.size())
					this->_forceStartMove(grounded ? ACTION_IDLE : ACTION_FALLING);
				else
					this->_enterBlock(this->_actionBlock + 1);
			}
		}

		// Decisions: a stunned fighter may only break out of a hit with an overdrive.
		if (!this->_blockStun)
			this->_processInput(input);
		else if (isHitAction(this->_action)) {
			bool grounded = this->_isGrounded();
			// Tried in this order: neutral, matter, spirit, void. A move that _startMove() refuses
			// lets the next requested one have its turn.
			const std::pair<int8_t, unsigned> overdrives[] = {
				{this->_specialInputs._an, grounded ? ACTION_NEUTRAL_OVERDRIVE : ACTION_NEUTRAL_AIR_OVERDRIVE},
				{this->_specialInputs._am, grounded ? ACTION_MATTER_OVERDRIVE : ACTION_MATTER_AIR_OVERDRIVE},
				{this->_specialInputs._as, grounded ? ACTION_SPIRIT_OVERDRIVE : ACTION_SPIRIT_AIR_OVERDRIVE},
				{this->_specialInputs._av, grounded ? ACTION_VOID_OVERDRIVE : ACTION_VOID_AIR_OVERDRIVE},
			};

			for (auto [counter, action] : overdrives)
				if (counter > 0 && this->_startMove(action))
					break;
		}

		this->_applyNewAnimFlags();
		this->_applyMoveAttributes();

		// Contact is settled after the decisions. The corner check must come before
		// _processWallSlams(), which clamps x, and the ground slam sets the vertical speed that
		// _processGroundedEvents() reads.
		this->_processGroundSlams();
		this->_calculateCornerPriority();
		this->_processWallSlams();
		this->_processGroundedEvents();

		if (!isHitAction(this->_action) && !isBlockingAction(this->_action))
			this->_processStallingFactor();

		// Turning.
		auto &flags = this->getCurrentFrameData()->oFlag;

		if (flags.forceTurnAround) {
			this->_dir = -this->_dir;
			this->_direction = this->_dir == 1;
		} else if (flags.turnAround && this->_opponent) {
			float dx = this->_opponent->_position.x - this->_position.x;

			// Straight above or below the opponent there is no side to turn to, so the facing is
			// kept.
			if (dx != 0)
				this->_dir = std::copysign(1.0f, dx);
			this->_direction = this->_dir == 1;
		}

		// The high nibble of the limit effects counts down, except while knocked about.
		bool knocked = isHitAction(this->_action) || isKnockedState(this->_action) ||
			(this->_action >= ACTION_UP_AIR_TECH && this->_action <= ACTION_BACKWARD_AIR_TECH);

		// Subtracting 16 leaves the low nibble alone, including the void pull bit: 0x21 becomes
		// 0x11, then 0x01, and there it stops.
		if (!knocked && (this->_limitEffects & 0xF0))
			this->_limitEffects -= 16;
	}

	void Character::postUpdate()
	{
		// update() releases stun only on the step from one to zero, so a ground hit left at zero
		// would not be released there. A fresh count of 60 gives it that step again, as long as
		// the opponent's action is numbered 99 or lower.
		if (!this->_blockStun && isGroundedHit(this->_action) && this->_opponent && this->_opponent->_action <= 99)
			this->_blockStun = 60;
		this->_position.x = std::clamp(this->_position.x, 0.f, 1000.f);
		this->_position.y = std::clamp(this->_position.y, 0.f, 1000.f);
		// Formatting both texts costs more than the rest of the tick, and a rollback re-runs many ticks:
		// they are only drawn while showDebug is set, so only then are they kept up to date.
		if (this->showDebug)
			this->_updateDebugTexts();
		for (auto &[id, object] : this->_subobjects)
			if (object && object->isDead()) {
				// The id and the pointer are cleared together, so an emptied slot never keeps the
				// id of an object that is gone.
				id = 0;
				object.reset();
			}
	}

	void Character::_updateDebugTexts()
	{
		// at() throws for an action or block the fighter lacks, before anything is formatted.
		auto &move = this->_moves.at(this->_action);
		auto &block = move.at(this->_actionBlock);
		const FrameData &frame = *this->getCurrentFrameData();

		// The arguments must follow the labels exactly. The format attribute lets the compiler
		// check their types but not their order; _limit is stored as neutral, void, matter,
		// spirit, unlike the second text.
		this->_text.setString(format(
			"PositionX: %f\nPositionY: %f\nSpeedX: %f\nSpeedY: %f\nGravityX: %f\nGravityY: %f\nBlockStun: %i\n"
			"JumpUsed: %i/%i\nAirMovUsed: %i/%i\nAirDashUsed: %i/%i\nJumped: %s\nRestand: %s\nAction: %i\n"
			"ActionBlock: %i/%zu\nAnimation: %i/%zu\nAnimationCtr: %i/%i\nHp: %i/%i\nRotation: %f\nHasHit: %s\n"
			"Direction: %s\nDir: %f\ncornerPriority: %i\njustGotCorner: %s\ncomboCtr: %u\nprorate: %f\n"
			"totalDamage: %u\nneutralLimit: %u\nvoidLimit: %u\nmatterLimit: %u\nspiritLimit: %u\n"
			"BaseGravityX: %f\nBaseGravityY: %f\nOverdrive CD: %u/%u\nSupersUsed %u\nSkillsUsed %u\n"
			"NormalFlag: %x\nJumpCancel: %s\nTime since idle: %i\nStalling factor: %f\n",
			this->_position.x, this->_position.y, this->_speed.x, this->_speed.y,
			this->_gravity.x, this->_gravity.y, static_cast<int>(this->_blockStun),
			static_cast<int>(this->_jumpsUsed), static_cast<int>(this->_maxJumps),
			static_cast<int>(this->_airMovementUsed), static_cast<int>(this->_maxAirMovement),
			static_cast<int>(this->_airDashesUsed), static_cast<int>(this->_maxAirDash),
			boolText(this->_hasJumped), boolText(this->_restand), static_cast<int>(this->_action),
			static_cast<int>(this->_actionBlock), move.size(), static_cast<int>(this->_animation), block.size(),
			static_cast<int>(this->_animationCtr), static_cast<int>(frame.duration),
			static_cast<int>(this->_hp), static_cast<int>(this->_baseHp), this->_rotation, boolText(this->_hasHit),
			this->_direction ? "right" : "left", this->_dir, static_cast<int>(this->_cornerPriority),
			boolText(this->_justGotCorner), this->_comboCtr, this->_prorate, this->_totalDamage,
			this->_limit[0], this->_limit[1], this->_limit[2], this->_limit[3],
			this->_baseGravity.x, this->_baseGravity.y, this->_odCooldown, this->_maxOdCooldown,
			this->_supersUsed, this->_skillsUsed, static_cast<unsigned>(static_cast<int>(this->_normalTreeFlag)),
			boolText(this->_jumpCanceled), static_cast<int>(this->_timeSinceIdle), this->_stallingFactor
		));
		// Team 0 gets x 50 and team 1 gets 900; the second text sits at 200 and 700.
		this->_text.setPosition(50 + 850 * static_cast<float>(this->_team), 50);

		std::string text2 = format(
			"mana: %.2f/%u\nspecialMarker: %u\nblockStun: %u\nhitStun: %u\nprorate: %3.f\nneutralLimit: %u\n"
			"voidLimit: %u\nspiritLimit: %u\nmatterLimit: %u\npushBack: %i\npushBlock: %i\nsubObjectSpawn: %u\n"
			"manaGain: %u\nmanaCost: %u\nhitPlayerHitStop: %u\nhitOpponentHitStop: %u\nblockPlayerHitStop: %u\n"
			"blockOpponentHitStop: %u\ndamage: %u\n",
			this->_mana, this->_maxMana, frame.specialMarker, frame.blockStun, frame.hitStun, frame.prorate,
			frame.neutralLimit, frame.voidLimit, frame.spiritLimit, frame.matterLimit,
			static_cast<int>(frame.pushBack), static_cast<int>(frame.pushBlock), static_cast<unsigned>(frame.subObjectSpawn),
			frame.manaGain, frame.manaCost, frame.hitPlayerHitStop, frame.hitOpponentHitStop,
			frame.blockPlayerHitStop, frame.blockOpponentHitStop, frame.damage
		);

		appendFlagNames(text2, dFlags, frame.dFlag.flags);
		appendFlagNames(text2, oFlags, frame.oFlag.flags);
		this->_text2.setString(text2);
		this->_text2.setPosition(200 + 500 * static_cast<float>(this->_team), 50);
	}

	void Character::_processGroundedEvents()
	{
		if (!this->_isGrounded())
			return;
		this->_doubleGravity = false;
		this->_airDashesUsed = 0;
		this->_airMovementUsed = 0;
		// No return here: the landing lag has replaced the air tech, and the remaining checks run
		// on the new action. An air dash, by contrast, stops at its hard landing.
		if (this->_action >= ACTION_UP_AIR_TECH && this->_action <= ACTION_BACKWARD_AIR_TECH)
			this->_forceStartMove(ACTION_AIR_TECH_LANDING_LAG);
		if (this->_action >= ACTION_UP_BACK_AIR_DASH && this->_action <= ACTION_DOWN_FORWARD_AIR_DASH) {
			this->_forceStartMove(ACTION_HARD_LAND);
			return;
		}
		// A fighter still moving upward, such as one just bounced off the ground, isn't knocked
		// down yet.
		if (this->_speed.y <= 0) {
			if (this->_action >= ACTION_BEING_KNOCKED_DOWN && this->_action <= ACTION_FALLING_TECH) {
				this->_jumpsUsed = 0;
				return;
			}

			bool slammed = this->_action == ACTION_AIR_HIT || this->_action == ACTION_GROUND_SLAM || this->_action == ACTION_WALL_SLAM;

			if (slammed || overLimit(this->_limit) || this->_hp == 0) {
				// A restand lands in the second block of the standing hit with its stun still
				// running, whereas a knockdown clears the stun.
				if (this->_restand) {
					this->_forceStartMove(ACTION_GROUND_HIGH_HIT);
					this->_actionBlock = 1;
				} else {
					this->_blockStun = 0;
					game->soundMgr.play(BASICSOUND_KNOCKDOWN);
					this->_forceStartMove(ACTION_BEING_KNOCKED_DOWN);
				}
				return;
			}
		}
		if (isAirGuardState(this->_action)) {
			// Landing cuts an air guard short, so block stun taken in the air doesn't carry over
			// to the ground.
			this->_blockStun = 0;
			this->_forceStartMove(ACTION_IDLE);
			return;
		}
		// Ground jumps are still on their take-off frames here.
		if (this->_action < ACTION_NEUTRAL_JUMP || this->_action > ACTION_BACKWARD_HIGH_JUMP)
			this->_jumpsUsed = 0;
	}

	// Keeps a score that rises as the fighter moves away from the opponent and falls as it closes
	// in, and drains mana while the score is above 450.
	void Character::_processStallingFactor()
	{
		float d0 = distance(this->_position, this->_opponent->_position);
		// Only the fighter's own speed is applied; the opponent counts as standing still.
		float d1 = distance(this->_position + this->_speed, this->_opponent->_position);
		double diff = static_cast<double>(d1) - static_cast<double>(d0);
		double weight = diff < 0 ? closingWeight : leavingWeight;
		// Closing in by 10 units takes off 9 while backing away by 10 adds 11, so pacing to and
		// fro slowly raises the score by 2 a round.
		auto f = static_cast<float>(static_cast<double>(this->_stallingFactor) + diff * weight);
		float excess;

		if (f < -1800) {
			this->_stallingFactor = -1800;
			return;
		}
		if (f > 2700) {
			this->_stallingFactor = 2700;
			// The cap less the threshold: 2700 - 450.
			excess = 2250;
		} else {
			this->_stallingFactor = f;
			if (f < 450)
				return;
			excess = f - 450;
		}
		// The drain grows with the excess up to a thousandth of the bar per tick: at a score of
		// 1575 the excess is 1125, half of 2250, which costs a two-thousandth.
		this->_mana -= excess * static_cast<float>(this->_maxMana) / 2250 / 1000;
		if (this->_mana < 0)
			this->_mana = 0;
	}

	// Decides which fighter owns a wall when both are at it: -1 stands for the left wall, 1 for
	// the right and 0 for no claim. Whoever holds a claim keeps it until leaving the wall.
	void Character::_calculateCornerPriority()
	{
		int8_t p = this->_position.x <= 0 ? -1 : this->_position.x >= 1000 ? 1 : 0;

		if (p == 0) {
			this->_justGotCorner = false;
			this->_cornerPriority = 0;
			return;
		}
		if (this->_cornerPriority) {
			this->_justGotCorner = false;
			return;
		}
		// A fighter waiting without a claim comes through here on each tick, so it takes the wall
		// over once the opponent's claim is gone.
		this->_justGotCorner = true;
		if (this->_opponent->_cornerPriority != p)
			this->_cornerPriority = p;
		else if (this->_team == 1 && this->_opponent->_justGotCorner && p == 1) {
			// Both reached the right wall in one tick: the right player keeps it.
			this->_cornerPriority = 1;
			// The opponent's claim is withdrawn in the same step, so the two never both hold the
			// right wall.
			this->_opponent->_cornerPriority = 0;
			this->_opponent->_justGotCorner = false;
		} else
			this->_cornerPriority = 0;
	}

	void Character::_processWallSlams()
	{
		this->_position.x = std::clamp(this->_position.x, 0.f, 1000.f);
		if (this->_position.x != 0 && this->_position.x != 1000)
			return;
		// canBeSlammed() doesn't accept the slam actions themselves, so a fighter already in a
		// wall slam isn't bounced again by the same contact.
		if (this->_willWallSplat && canBeSlammed(this->_action)) {
			this->_speed.y = 7.5;
			// The bounce keeps a tenth of the speed and reverses it: 20 becomes -2.
			this->_speed.x = static_cast<float>(this->_speed.x * -0.1);
			game->soundMgr.play(BASICSOUND_WALL_BOUNCE);
			this->_forceStartMove(ACTION_WALL_SLAM);
			// Added to the stun that is left, not put in its place.
			this->_blockStun += 30;
		}
	}

	void Character::_processGroundSlams()
	{
		bool grounded = this->_isGrounded();

		if (grounded && this->_position.y < 0)
			this->_position.y = 0;
		else if (!grounded && this->_position.y > 750)
			this->_position.y = 750;
		// The ceiling clamp leaves y at exactly 750.
		if ((grounded || this->_position.y == 750) && this->_willGroundSlam && canBeSlammed(this->_action)) {
			this->_speed.x = static_cast<float>(this->_speed.x * 0.1);
			// A fall at -10 rebounds at 8, and a ceiling hit at 10 is sent down at -8.
			this->_speed.y = static_cast<float>(this->_speed.y * -0.8);
			game->soundMgr.play(BASICSOUND_GROUND_SLAM);
			this->_forceStartMove(ACTION_GROUND_SLAM);
			this->_blockStun += 30;
			return;
		}
		// Reached only without a slam, so the rebound speed isn't wiped out.
		if (grounded)
			this->_speed.y = 0;
	}

	bool Character::_isOnPlatform() const
	{
		// While this counter runs, no platform holds the fighter.
		if (this->_specialInputs._22)
			return false;
		return this->Object::_isOnPlatform();
	}

	void Character::_checkPlatforms(Vector2f oldPos)
	{
		if (this->_specialInputs._22) {
			// Only a class that overrides the platform test can still stand here.
			if (this->_isOnPlatform())
				this->_position.y = static_cast<float>(this->_position.y - 0.01);
			return;
		}

		float y = this->_position.y;

		// The platform test reads the current position, so the old height is put in place for one
		// query and then restored. x keeps its new value throughout.
		this->_position.y = oldPos.y;

		bool wasOnPlatform = this->_isOnPlatform();
		bool down = this->_input && this->_input->isPressed(INPUT_DOWN);

		this->_position.y = y;
		// A fighter that stood on a platform stays under the normal rules even with down held;
		// leaving it takes the _22 input handled above.
		if (wasOnPlatform || !down) {
			this->Object::_checkPlatforms(oldPos);
			return;
		}
		// Falling with down held goes through; a fighter right on a top is nudged below it.
		if (this->_isOnPlatform())
			this->_position.y = static_cast<float>(this->_position.y - 0.01);
	}

	void Character::onMatchEnd()
	{
		std::vector<unsigned> poses;

		for (unsigned action = ACTION_WIN_MATCH1; action <= ACTION_WIN_MATCH4; action++)
			if (this->_hasMove(action))
				poses.push_back(action);
		// Without a pose the current action goes on and no draw is taken.
		if (poses.empty())
			return;

		// Only the largest draw reaches index n; it takes the last pose.
		auto index = scaled(game->battleRandom(), poses.size());

		this->_forceStartMove(poses[std::min<uint64_t>(index, poses.size() - 1)]);
	}

	bool Character::matchEndUpdate()
	{
		// Reports true while the win pose is under way and false once both counters are back at
		// zero, or if no pose was started.
		if (this->_action < ACTION_WIN_MATCH1)
			return false;
		this->_tickMove();
		return this->_animation + this->_animationCtr != 0;
	}
}
