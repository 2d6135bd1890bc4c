#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include "LibCore/Assert.hpp"
#include "LibCore/Inputs/IInput.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Characters/SubObject.hpp"
#include "LibCore/Resources/Game.hpp"

// Blocking, hit height, parries and guard.
namespace Emberlattice
{
	namespace
	{
		/// The attacker of a hit may be any object, whose protected state a fighter reaches only through
		/// member pointers named from a class of its own.
		struct Reach : Character {
			static uint8_t &hitStop(Object &o) { return o.*&Reach::_hitStop; }
			static uint16_t &hp(Object &o) { return o.*&Reach::_hp; }
			static uint32_t &team(Object &o) { return o.*&Reach::_team; }
			static Vector2f &position(Object &o) { return o.*&Reach::_position; }
			static Vector2f &speed(Object &o) { return o.*&Reach::_speed; }
			static bool &direction(Object &o) { return o.*&Reach::_direction; }
			static float &dir(Object &o) { return o.*&Reach::_dir; }
			static std::vector<Rectangle> hitBoxes(const Object &o) { return (o.*&Reach::_getModifiedHitBoxes)(); }
		};

		/// Elements of attacks and defences, with the two extra classes of attacks.
		enum class Element { NONE, NEUTRAL, VOID, SPIRIT, MATTER };

		/// Whether a beats b: void beats matter, matter beats spirit, spirit beats void.
		bool beats(Element a, Element b)
		{
			return (a == Element::VOID && b == Element::MATTER) ||
			       (a == Element::MATTER && b == Element::SPIRIT) ||
			       (a == Element::SPIRIT && b == Element::VOID);
		}

		bool hasElement(const FrameData &data)
		{
			return data.oFlag.voidElement || data.oFlag.spiritElement || data.oFlag.matterElement;
		}

		bool isNeutral(const FrameData &data)
		{
			return data.oFlag.voidElement && data.oFlag.spiritElement && data.oFlag.matterElement;
		}

		/// The attack's element as a passive guard sees it: matter wins over void, void over spirit.
		Element guardedElement(const FrameData &data)
		{
			if (!hasElement(data))
				return Element::NONE;
			if (isNeutral(data))
				return Element::NEUTRAL;
			if (data.oFlag.matterElement)
				return Element::MATTER;
			if (data.oFlag.voidElement)
				return Element::VOID;
			return Element::SPIRIT;
		}

		/// The attack's element as a parry sees it: of two bits, spirit wins, else void.
		Element parriedElement(const FrameData &data)
		{
			if (!hasElement(data))
				return Element::NONE;
			if (isNeutral(data))
				return Element::NEUTRAL;
			if (data.oFlag.spiritElement)
				return Element::SPIRIT;
			if (data.oFlag.voidElement)
				return Element::VOID;
			return Element::MATTER;
		}

		/// The element of a single guard flag of a defence frame; NONE when it has none of the four.
		Element guardOf(const FrameData &data)
		{
			if (data.dFlag.neutralBlock)
				return Element::NEUTRAL;
			if (data.dFlag.voidBlock)
				return Element::VOID;
			if (data.dFlag.spiritBlock)
				return Element::SPIRIT;
			if (data.dFlag.matterBlock)
				return Element::MATTER;
			return Element::NONE;
		}

		bool guards(const FrameData &data, Element element)
		{
			switch (element) {
			case Element::NEUTRAL:
				return data.dFlag.neutralBlock;
			case Element::VOID:
				return data.dFlag.voidBlock;
			case Element::SPIRIT:
				return data.dFlag.spiritBlock;
			case Element::MATTER:
				return data.dFlag.matterBlock;
			default:
				return true;
			}
		}

		/// stun × num / den rounded down, without wrapping: a long stun saturates.
		uint32_t scaledStun(uint32_t stun, uint32_t num, uint32_t den)
		{
			uint64_t value = static_cast<uint64_t>(stun) * num / den;

			return static_cast<uint32_t>(std::min<uint64_t>(value, std::numeric_limits<uint32_t>::max()));
		}

		/// The result classes of a parry.
		enum class ParryResult { WIN, EVEN, LOSE, MISS };

		/// The four defences _blockMove tells apart.
		enum class Defence { BLOCK, WRONG, HIT, PASSIVE };
	}

	bool Character::_holdsBack() const
	{
		if (!this->_input || !this->_opponent)
			return false;

		// At the same x the back is left.
		bool right = std::signbit(this->_opponent->_position.x - this->_position.x);

		return this->_input->isPressed(right ? INPUT_RIGHT : INPUT_LEFT);
	}

	bool Character::_isBlocking() const
	{
		auto f = this->getCurrentFrameData();

		if (f->dFlag.canBlock && this->_holdsBack())
			return true;
		// Only a dummy whose mode is on draws, and only when it defends on some draws.
		if ((this->dummyBlock & 7) && f->dFlag.canBlock && (!(this->dummyBlock & 8) || (game->random() & 7) != 0))
			return true;
		if (
			f->dFlag.neutralBlock || f->dFlag.spiritBlock || f->dFlag.matterBlock || f->dFlag.voidBlock ||
			f->dFlag.lowBlock || f->dFlag.highBlock
		)
			return true;
		return isBlockingAction(this->_action);
	}

	void Character::_startBlockAction(bool crouching)
	{
		if (!this->_isGrounded())
			this->_forceStartMove(ACTION_AIR_NEUTRAL_BLOCK);
		else if (crouching)
			this->_forceStartMove(ACTION_GROUND_LOW_NEUTRAL_BLOCK);
		else
			this->_forceStartMove(ACTION_GROUND_HIGH_NEUTRAL_BLOCK);
	}

	void Character::_blockMove(Object *other, const FrameData &data)
	{
		const FrameData &f = *this->getCurrentFrameData();
		auto chr = dynamic_cast<Character *>(other);
		unsigned mode = this->dummyBlock & 7;
		bool blocking = isBlockingAction(this->_action);
		bool crouching = this->_input && this->_input->isPressed(INPUT_DOWN);
		bool low = data.oFlag.lowHit;
		bool high = data.oFlag.highHit;

		if (!crouching && mode == 4)
			crouching = true;
		else if (!crouching && mode == 5)
			crouching = game->random() & 1;

		this->_forcedCounterHit = false;
		if (chr) {
			chr->_forcedCounterHit = false;
			float gain = static_cast<float>(data.manaGain / 4);

			chr->_mana += gain;
			if (this->_spiritEffectTimer)
				chr->_mana += gain;
			chr->_mana = std::min(chr->_mana, static_cast<float>(chr->_maxMana));
		}

		if (!isParryAction(this->_action) && hasElement(data)) {
			unsigned effect = 200;

			if (data.priority || chr) {
				int q = data.priority ? static_cast<int>(*data.priority) : chr->getAttackTier(chr->_fdCacheAction);

				effect = q < 0 ? 100 : static_cast<unsigned>(q) + 200;
			}
			if (isNeutral(data)) {
				this->_neutralEffectTimer = effect / 2;
				this->_matterEffectTimer = 0;
				this->_spiritEffectTimer = 0;
				this->_voidEffectTimer = 0;
			} else {
				this->_neutralEffectTimer = 0;
				this->_matterEffectTimer = data.oFlag.matterElement ? effect / 4 : 0;
				this->_spiritEffectTimer = data.oFlag.spiritElement ? effect / 4 : 0;
				this->_voidEffectTimer = data.oFlag.voidElement ? effect / 4 : 0;
			}
		}

		// The defender takes the block player's hit stop: the reverse of a landed hit's pairing.
		this->_hitStop = std::max(this->_hitStop, static_cast<uint8_t>(data.blockPlayerHitStop));
		Reach::hitStop(*other) = std::max(Reach::hitStop(*other), static_cast<uint8_t>(data.blockOpponentHitStop));

		if (data.oFlag.autoHitPos) {
			unsigned height = this->_checkHitPos(other);

			low |= (height & 1) != 0;
			high |= (height & 2) != 0;
		}
		if (mode == 1)
			crouching = low;
		else if (mode == 2)
			crouching = high;

		bool guarding = blocking || (f.dFlag.canBlock && (mode != 0 || this->_holdsBack()));
		bool mismatch = (low && !f.dFlag.lowBlock && !crouching) || (high && !f.dFlag.highBlock && crouching);
		Defence defence;

		if (guarding)
			defence = mismatch ? Defence::WRONG : Defence::BLOCK;
		else if (f.dFlag.canBlock)
			defence = mismatch ? Defence::HIT : Defence::PASSIVE;
		else if ((low && !f.dFlag.lowBlock) || (high && !f.dFlag.highBlock))
			defence = Defence::HIT;
		else
			defence = Defence::PASSIVE;

		// A broken guard cannot take a wrong block: the hit lands.
		if (defence == Defence::WRONG && this->_guardCooldown)
			defence = Defence::HIT;

		if (defence == Defence::PASSIVE && isParryAction(this->_action) && this->_animation == 0) {
			this->_speed.x += static_cast<float>(data.pushBlock) * -this->_dir;
			this->_parryEffect(other);
			return;
		}
		if (defence == Defence::PASSIVE) {
			Element element = guardedElement(data);

			if (guards(f, element))
				game->soundMgr.play(BASICSOUND_BLOCK);
			else if (element == Element::NEUTRAL || guardOf(f) != Element::NONE)
				defence = Defence::HIT;
		}

		switch (defence) {
		case Defence::HIT:
			this->_getHitByMove(other, data);
			return;
		case Defence::BLOCK:
			this->_startBlockAction(crouching);
			this->_blockStun = std::max(this->_blockStun, data.blockStun);
			game->soundMgr.play(BASICSOUND_BLOCK);
			this->_reduceGuard(data.guardDmg, 240, true);
			break;
		case Defence::WRONG:
			if (!this->_isGrounded())
				this->_forceStartMove(ACTION_AIR_NEUTRAL_WRONG_BLOCK);
			else
				this->_forceStartMove(ACTION_GROUND_HIGH_NEUTRAL_WRONG_BLOCK + crouching);
			this->_blockStun = std::max(this->_blockStun, scaledStun(data.blockStun, 5, 3));
			game->soundMgr.play(BASICSOUND_WRONG_BLOCK);
			this->_reduceGuard(data.guardDmg, 240, true);
			break;
		case Defence::PASSIVE:
			break;
		}

		// A passive defence on a later frame of a parry is an ordinary block.
		if (isParryAction(this->_action)) {
			this->_startBlockAction(crouching);
			this->_blockStun = data.blockStun;
		}
		if (data.oFlag.resetOPSpeed) {
			double away = static_cast<double>(this->_position.x) - static_cast<double>(Reach::position(*other).x);

			this->_speed.x = this->_speed.x + static_cast<float>(data.pushBlock) * (std::signbit(away) ? -1.f : 1.f);
		} else
			this->_speed.x = this->_speed.x - static_cast<float>(data.pushBlock) * this->_dir;
		// Chip damage can end a round.
		this->_hp = data.chipDamage >= this->_hp ? 0 : this->_hp - data.chipDamage;
		this->_stallingFactor = std::max(-1800.f, this->_stallingFactor - 25);
	}

	unsigned char Character::_checkHitPos(const Object *other) const
	{
		if (!other)
			return 0;

		auto hurtBoxes = this->_getModifiedHurtBoxes();
		auto hitBoxes = Reach::hitBoxes(*other);

		for (auto &hurt : hurtBoxes)
			for (auto &hit : hitBoxes) {
				if (!hurt.intersect(hit) && !hurt.isIn(hit) && !hit.isIn(hurt))
					continue;

				auto points = hurt.getIntersectionPoints(hit);
				auto f = this->getCurrentFrameData();
				float middle = this->_position.y + static_cast<float>(f->offset.y) + static_cast<float>(f->size.y / 2);
				int count = 0;

				for (auto &list : points)
					for (auto &point : list) {
						float height = -point.y;

						count += height < middle ? 1 : height > middle ? -1 : 0;
					}
				if (count == 0 || points.size() == 1)
					return 0;
				return count > 0 ? 1 : 2;
			}
		// The boxes may no longer meet: a box of no width on the other's edge, or one that an earlier
		// hit of the tick moved. The height is then undetermined.
		return 0;
	}

	void Character::_parryEffect(Object *other)
	{
		auto data = this->getCurrentFrameData();

		DEBUG_ASSERT_EQ(data->dFlag.neutralBlock + data->dFlag.voidBlock + data->dFlag.spiritBlock + data->dFlag.matterBlock, 1);

		const FrameData &attack = *other->getCurrentFrameData();
		Element parry = guardOf(*data);
		Element element = parriedElement(attack);
		auto object = dynamic_cast<SubObject *>(other);
		bool proj = object && attack.dFlag.projectile;
		bool crouching = data->dFlag.crouch;
		ParryResult result;
		bool strong = false;

		if (parry == Element::NEUTRAL)
			result = element == Element::NEUTRAL ? ParryResult::WIN : ParryResult::MISS;
		else if (element == Element::NONE || beats(parry, element)) {
			result = ParryResult::WIN;
			strong = true;
		} else if (element == parry || element == Element::NEUTRAL)
			result = ParryResult::EVEN;
		else
			result = ParryResult::LOSE;

		if (result == ParryResult::WIN || result == ParryResult::EVEN) {
			if (!proj && parry == Element::VOID)
				this->_parryVoidEffect(other, strong);
			else if (!proj && parry == Element::SPIRIT)
				this->_parrySpiritEffect(other, strong);
			else if (!proj && parry == Element::MATTER)
				this->_parryMatterEffect(other, strong);
			this->_refillGuard(parry == Element::NEUTRAL ? 200 : 100);
		}

		this->_inputBuffer = InputStruct{};
		this->_specialInputs = SpecialInputs{};
		switch (result) {
		case ParryResult::WIN:
			if (proj) {
				this->_hitStop = 15;
				if (Reach::team(*other) <= 1)
					Reach::team(*other) = this->_team;
				Reach::speed(*other).x = -Reach::speed(*other).x;
				Reach::direction(*other) = !Reach::direction(*other);
				Reach::dir(*other) = -Reach::dir(*other);
			} else
				this->_hitStop = 20;
			Reach::hitStop(*other) = 25;
			game->soundMgr.play(BASICSOUND_BEST_PARRY);
			if (!this->_isGrounded())
				this->_forceStartMove(ACTION_FALLING);
			else
				this->_forceStartMove(crouching ? ACTION_CROUCH : ACTION_IDLE);
			break;
		case ParryResult::EVEN:
			game->soundMgr.play(BASICSOUND_BLOCK);
			this->_startBlockAction(crouching);
			this->_blockStun = attack.blockStun;
			break;
		case ParryResult::LOSE:
			game->soundMgr.play(BASICSOUND_WORST_PARRY);
			this->_startBlockAction(crouching);
			this->_blockStun = scaledStun(attack.blockStun, 4, 3);
			break;
		case ParryResult::MISS:
			game->soundMgr.play(BASICSOUND_BLOCK);
			this->_hitStop = 20;
			Reach::hitStop(*other) = 20;
			this->_forceStartMove(this->_getReversalAction());
			break;
		}
	}

	void Character::_refillGuard(uint32_t amount)
	{
		if (this->_guardCooldown) {
			this->_guardCooldown = 0;
			this->_guardBar = amount;
		} else
			this->_guardBar = std::min(this->_guardBar + amount, this->_maxGuardBar);

		// The temporary guard shrinks with the room left, so that the bar and half of it fit the maximum.
		uint32_t room = this->_guardBar < this->_maxGuardBar ? 2 * (this->_maxGuardBar - this->_guardBar) : 0;

		this->_guardBarTmp = std::min(this->_guardBarTmp, room);
	}

	void Character::_parryVoidEffect(Object *other, bool strong)
	{
		// In signed 64 bits: a blow above the attacker's hit points must not wrap, a large one not overflow.
		int64_t hp = Reach::hp(*other);
		int64_t damage = other->getCurrentFrameData()->damage;

		Reach::hp(*other) = static_cast<uint16_t>(std::max<int64_t>(1, hp - damage * 60 / 100));
		this->_forcedCounterHit = strong;
	}

	void Character::_parryMatterEffect(Object *other, bool strong)
	{
		if (!this->_opponent || other->getTeam() != (this->_team == 0 ? 1U : 0U))
			return;

		uint64_t drain = (strong ? 2ULL : 1ULL) * this->_opponent->_maxMana * 10 / 100;

		this->_opponent->_mana -= static_cast<float>(drain);
		if (this->_opponent->_mana < 0)
			this->_opponent->_manaCrush();
	}

	void Character::_parrySpiritEffect(Object *other, bool strong)
	{
		if (strong) {
			std::swap(this->_position, Reach::position(*other));
			this->_direction = !this->_direction;
			this->_dir = -this->_dir;
		} else {
			Reach::speed(*other).x += this->_dir * 10;
			this->_speed.x -= 10 * this->_dir;
		}
	}

	void Character::_reduceGuard(unsigned amount, unsigned regenCooldown, bool canBreak)
	{
		if (this->_guardCooldown)
			return;
		if (this->_guardBarTmp >= amount) {
			this->_guardBarTmp -= amount;
			return;
		}

		unsigned rest = amount - this->_guardBarTmp;

		this->_guardBarTmp = 0;
		if (regenCooldown)
			this->_guardRegenCd = regenCooldown;
		if (rest < this->_guardBar)
			this->_guardBar -= rest;
		else if (canBreak) {
			// Emptying the bar exactly breaks it too; the break is the cooldown, the bar refills at once.
			this->_guardCooldown = this->_maxGuardCooldown;
			this->_guardBar = this->_maxGuardBar;
			game->soundMgr.play(BASICSOUND_GUARD_BREAK);
		} else
			this->_guardBar = 0;
	}
}
