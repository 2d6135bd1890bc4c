/*
 * Moves a butterfly around its fighter, fades it, plays its attacks and saves its state. A tick
 * enters through update, which picks one path: copy the partner, hold a shield, run an attack, or
 * fly freely through _move. startAttack and defensiveFormation only load counters and positions;
 * later update calls count them down. The squared distance between the fighters chooses the kind
 * of flight, and _blend splits the opacity between a butterfly and its twin. Random draws advance
 * one shared battle generator, so their number and order are part of the behaviour. The save,
 * restore and dump methods rely on one packed layout.
 */
#include <cmath>
#include <cstddef>
#include <numbers>
#include "LibCore/Objects/BlockDump.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Characters/QuellithStar/Butterfly.hpp"
#include "LibCore/Objects/Characters/QuellithStar/OwnShadowHits.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/RandomWrapper.hpp"
#include "LibCore/StateImage/Block.hpp"

namespace Emberlattice
{
	// These offsets fix the layout of the saved block. Reordering Data or changing a field's type
	// stops the build here instead of making existing images read back wrongly.
	static_assert(alignof(Butterfly::Data) == 1);
	static_assert(offsetof(Butterfly::Data, target) == 4);
	static_assert(offsetof(Butterfly::Data, base) == 12);
	static_assert(offsetof(Butterfly::Data, attackPos) == 20);
	static_assert(offsetof(Butterfly::Data, attackPosStep) == 28);
	static_assert(offsetof(Butterfly::Data, attackId) == 36);
	static_assert(offsetof(Butterfly::Data, attackFadeCtr) == 40);
	static_assert(offsetof(Butterfly::Data, attackAppearCtr) == 41);
	static_assert(offsetof(Butterfly::Data, attackAttackCtr) == 42);
	static_assert(offsetof(Butterfly::Data, attackTravelCtr) == 43);
	static_assert(offsetof(Butterfly::Data, defenseCtr) == 44);
	static_assert(offsetof(Butterfly::Data, ctr) == 45);
	static_assert(offsetof(Butterfly::Data, maxAlpha) == 46);
	static_assert(offsetof(Butterfly::Data, attackFadeTime) == 47);

	namespace
	{
		constexpr double PI = std::numbers::pi;
		// The ring limits are squared distances, so no root is needed: 250000 is 500 units, 90000
		// is 300 and 160000 is 400.
		constexpr float FAR_RING = 250000;
		constexpr float MIDDLE_RING = 90000;
		constexpr float BLEND_RAMP = 160000;
		/// Height of the orbit centre above the owner's feet.
		constexpr float ORBIT_HEIGHT = 160;
		// Half axes of the orbit ellipse: x swings 40 to either side of the owner, y runs from 130
		// to 190 above the feet.
		constexpr float ORBIT_X = 40;
		constexpr float ORBIT_Y = 30;
		constexpr float EASING = 0.25;
		constexpr uint8_t WANDER_STEPS = 10;
		constexpr uint8_t ALPHA_STEP = 20;
		/// A draw at or above it ticks (or, for the second far-ring draw, below it skips) the animation.
		constexpr RandomWrapper::result_type TICK_DRAW = 1U << 28;
		constexpr uint64_t DRAW_MAX = 4294967295ULL;

		float squaredDistance(Vector2f a, Vector2f b)
		{
			float dx = b.x - a.x;
			float dy = b.y - a.y;

			return dx * dx + dy * dy;
		}

		/// The alpha of a colour: (int)(alpha x share), modulo 256.
		uint8_t blended(float alpha, float share)
		{
			return static_cast<uint8_t>(static_cast<int>(alpha * share) & 0xFF);
		}

		/// How many of the eight show at squared distance d2: every n-th, 0 meaning all.
		int visibleEvery(float d2)
		{
			// Worked values: d2 = 90000 gives w = 11 and 8 / 11 = 0, so all show; 250000 gives w =
			// 4 and every second one; 1000000 gives w = 1 and one in eight. Beyond that w is 0 and
			// counts as 1. Below 2500 the quotient is -399 or less, which again divides to 0.
			double quotient = 997500.0 / (static_cast<double>(d2) - 2500.0);

			// Out of int range, infinite or NaN: none is thinned out.
			if (!(quotient > -2147483649.0 && quotient < 2147483648.0))
				return 0;

			int w = static_cast<int>(quotient);

			return 8 / (w == 0 ? 1 : w);
		}

		// Calls row(label, value of a, value of b) for every field, in dump order (not image order).
		template<typename F>
		void forEachField(const Butterfly::Data &a, const Butterfly::Data &b, F &&row)
		{
			row("Butterfly::_attackPos.x: ", a.attackPos.x, b.attackPos.x);
			row("Butterfly::_attackPos.y: ", a.attackPos.y, b.attackPos.y);
			row("Butterfly::_attackPosStep.x: ", a.attackPosStep.x, b.attackPosStep.x);
			row("Butterfly::_attackPosStep.y: ", a.attackPosStep.y, b.attackPosStep.y);
			row("Butterfly::_attackAppearCtr: ", a.attackAppearCtr, b.attackAppearCtr);
			row("Butterfly::_attackId: ", a.attackId, b.attackId);
			row("Butterfly::_attackFadeCtr: ", a.attackFadeCtr, b.attackFadeCtr);
			row("Butterfly::_attackAttackCtr: ", a.attackAttackCtr, b.attackAttackCtr);
			row("Butterfly::_attackTravelCtr: ", a.attackTravelCtr, b.attackTravelCtr);
			row("Butterfly::_counter: ", a.counter, b.counter);
			row("Butterfly::_defenseCtr: ", a.defenseCtr, b.defenseCtr);
			row("Butterfly::_target.x: ", a.target.x, b.target.x);
			row("Butterfly::_target.y: ", a.target.y, b.target.y);
			row("Butterfly::_base.x: ", a.base.x, b.base.x);
			row("Butterfly::_base.y: ", a.base.y, b.base.y);
			row("Butterfly::_ctr: ", a.ctr, b.ctr);
			row("Butterfly::_maxAlpha: ", a.maxAlpha, b.maxAlpha);
			row("Butterfly::_attackFadeTime: ", a.attackFadeTime, b.attackFadeTime);
		}
	}

	Butterfly::Butterfly(Character *owner, Character *opponent, bool ownerSide, Butterfly *twin, const MoveTable &moves, unsigned id) :
		SubObject(id, ownerSide, owner),
		_master(owner),
		_opponent(opponent),
		_twin(twin)
	{
		this->_team = ownerSide;
		this->_moves = moves;
		this->_position = owner->_position + Vector2f{0, ORBIT_HEIGHT};
	}

	// The low three bits of the id space the eight butterflies 45 degrees apart, and a twin shares
	// them with its partner. Id 1002 with a counter of 30 stands at 2 x 45 + 30 = 120 degrees,
	// about 2.09 radians. A twin's own counter never advances, because its update returns before
	// _move.
	float Butterfly::getAngle() const
	{
		float counter = this->_twin ? this->_twin->_counter : this->_counter;
		float sum = static_cast<float>((this->_id & 7) * 0.125 * 360) + counter;

		return static_cast<float>(std::fmod(static_cast<double>(sum), 360.0) * PI / 180);
	}

	void Butterfly::update()
	{
		if (this->_twin) {
			auto &partner = *this->_twin;

			this->_position = partner._position;
			this->_actionBlock = partner._actionBlock;
			this->_animation = partner._animation;
			this->_dir = partner._dir;
			this->_direction = partner._direction;
			this->_rotation = partner._rotation;
			// The twin gets the share its partner leaves over. With a partner at 175 and a blend
			// of 0.25, the partner is painted at 43 and the twin at 131.
			this->_paint(blended(partner._maxAlpha, 1 - partner._blend));
			return;
		}
		// The shield comes before everything else: while it holds, the position, the orbit counter
		// and a pending attack's countdown all stand still.
		if (this->_defenseCtr) {
			this->_defenseCtr--;
			return;
		}
		// The attack advances first, since it may enter its block or call itself off in this very
		// tick. While it fades out the butterfly still flies through _move; once faded it leaves
		// _move alone, so that the orbit does not pull it away from the attack position.
		if (this->_attackId) {
			this->_updateCurrentAttack();
			if (this->_actionBlock > 1) {
				this->_paint(blended(this->_maxAlpha, this->_blend));
				this->Object::update();
				return;
			}
			if (this->_attackFadeCtr == 0) {
				this->_paint(blended(this->_maxAlpha, this->_blend));
				return;
			}
		}
		this->_move();
	}

	void Butterfly::_move()
	{
		auto &owner = this->_master->_position;
		float d2 = squaredDistance(owner, this->_opponent->_position);

		// The orbit speeds up as the fighters close in: 1 degree a tick in the far ring, 3 at d2 =
		// 125000, 5 at distance 0. With steps that small, one subtraction is enough to wrap the
		// counter.
		this->_counter += 1;
		if (d2 <= FAR_RING)
			this->_counter += (FAR_RING - d2) * 4 / FAR_RING;
		if (this->_counter > 360)
			this->_counter -= 360;

		float angle = this->getAngle();

		// Tested before the distance, so an owner who is being hit has all the butterflies
		// wandering and visible, however far the opponent is.
		if (Character::isHitAction(this->_master->_action)) {
			this->_hidden = false;
			this->_wander();
		} else {
			int every = visibleEvery(d2);

			this->_hidden = every > 0 && (this->_id & 7) % static_cast<unsigned>(every) != 0;
			if (this->_master->_action >= 100) {
				this->_hidden = true;
				// Cuts the opacity at once instead of stepping it down. A running attack is
				// spared, because its fade owns _maxAlpha; the same condition guards the stepping
				// below.
				if (this->_attackId == 0)
					this->_maxAlpha = 0;
			}
			if (d2 >= FAR_RING)
				this->_orbit(angle);
			else if (d2 >= MIDDLE_RING)
				this->_orbitJittered(angle, d2);
			else
				this->_wander();
		}
		if (this->_attackId == 0) {
			uint8_t goal = this->_hidden ? 0 : FULL_ALPHA;

			// Snapping within one step keeps the unsigned value from overshooting or wrapping.
			// Fading in goes 20, 40 and so on to 160, then 175: nine ticks. Fading out reaches 15,
			// where another subtraction would wrap to 251.
			if (std::abs(this->_maxAlpha - goal) <= ALPHA_STEP)
				this->_maxAlpha = goal;
			else if (this->_maxAlpha < goal)
				this->_maxAlpha += ALPHA_STEP;
			else
				this->_maxAlpha -= ALPHA_STEP;
		}
		this->_paint(blended(this->_maxAlpha, this->_blend));
		this->_direction = this->_dir == 1.0f;
	}

	void Butterfly::_faceAngle(float angle)
	{
		double theta = angle;
		// The circle is cut into quarters centred on the axes. The top and bottom quarters use
		// block 1, the right and left ones block 0, and the left one is turned by half a circle.
		// At 120 degrees the butterfly is in the top quarter: block 1, no rotation.
		bool side = (theta >= PI / 4 && theta < 3 * PI / 4) || (theta >= 5 * PI / 4 && theta < 7 * PI / 4);

		this->_setFlightBlock(side ? 1 : 0);
		this->_rotation = theta >= 3 * PI / 4 && theta < 5 * PI / 4 ? static_cast<float>(PI) : 0;
		// -1 for a sine of +0 too.
		this->_dir = std::copysign(1.0f, static_cast<float>(-std::sin(theta)));
	}

	Vector2f Butterfly::_orbitOffset(float angle)
	{
		double theta = angle;

		return {static_cast<float>(ORBIT_X * std::cos(theta)), static_cast<float>(ORBIT_HEIGHT + ORBIT_Y * std::sin(theta))};
	}

	void Butterfly::_orbit(float angle)
	{
		this->_faceAngle(angle);
		this->_target = this->_master->_position + _orbitOffset(angle);
		// Both draws are taken whatever the first one gives. The first ticks the animation in 15
		// of 16 cases and the second adds a tick in 1 of 16, so with uniform 32-bit draws the
		// speed varies but averages one step per update.
		if (game->battleRandom() >= TICK_DRAW)
			this->_tickMove();
		if (game->battleRandom() < TICK_DRAW)
			this->_tickMove();
		// A full step count makes the next _wander open a new leg as soon as it runs. Without it,
		// that leg would be measured from an old _base and the butterfly would jump.
		this->_ctr = WANDER_STEPS;
		this->_blend = 1;
		// Covers a quarter of the remaining gap each tick, so a gap of 80 becomes 60, then 45.
		this->_position += (this->_target - this->_position) * EASING;
	}

	void Butterfly::_orbitJittered(float angle, float d2)
	{
		float m = d2 - MIDDLE_RING;
		// Two statements: the draws keep their order.
		double r1 = game->battleRandom();
		double r2 = game->battleRandom();
		auto jitter = [m](double draw) {
			// The draw is scaled to a range that narrows with distance: 0 to 31.25 at m = 0, where
			// x shifts by -10 to 21.25, and 0 to 11.25 towards the far ring. The shift on y is
			// mirrored.
			return static_cast<float>(draw * (FAR_RING - m) / DRAW_MAX * 20 / 160000);
		};

		Vector2f offset = _orbitOffset(angle);

		this->_target = this->_master->_position + Vector2f{offset.x + jitter(r1) - 10, offset.y - jitter(r2) + 10};
		this->_faceAngle(angle);
		this->_tickMove();
		// The draw stands left of the && so that it is taken even when m is 0, which keeps the
		// number of draws in this ring constant.
		if (game->battleRandom() == 0 && m > 0)
			this->_tickMove();
		// Joins the neighbouring modes without a step: 0 at the inner edge, as in _wander, 0.5 at
		// d2 = 125000, and 1 from 160000 on, as in _orbit.
		this->_blend = d2 >= BLEND_RAMP ? 1 : m / 70000;
		this->_ctr = WANDER_STEPS;
		this->_position += (this->_target - this->_position) * EASING;
	}

	void Butterfly::_wander()
	{
		// Block and facing follow the leg in progress; a target drawn further down shows in them
		// from the next tick.
		auto way = this->_target - this->_position;

		this->_blend = 0;
		if (std::abs(way.x) > std::abs(way.y)) {
			this->_setFlightBlock(1);
			this->_rotation = 0;
			this->_dir = std::copysign(1.0f, -way.x);
		} else {
			this->_setFlightBlock(0);
			this->_rotation = way.y < 0 ? static_cast<float>(PI) : 0;
			this->_dir = 1;
		}
		if (game->battleRandom() >= TICK_DRAW)
			this->_ctr++;
		// The tenth step is never flown: on reaching it, the next leg starts from the present
		// position. A leg from x = 0 to x = 100 passes 10, 20 and so on to 90, and the new leg
		// starts at 90. x and y are drawn in separate statements to fix their order.
		if (this->_ctr >= WANDER_STEPS) {
			auto x = random_distrib(game->battleRandom, 0, 100);
			auto y = random_distrib(game->battleRandom, 0, 120);

			this->_base = this->_position;
			this->_target = this->_master->_position + Vector2f{static_cast<float>(x) - 50, static_cast<float>(y) + 60};
			this->_ctr = 1;
		}
		this->_position = this->_base + (this->_target - this->_base) * static_cast<float>(this->_ctr) / static_cast<float>(WANDER_STEPS);
	}

	void Butterfly::_updateCurrentAttack()
	{
		if (!this->_attackAttackCtr && !this->_attackTravelCtr) {
			// With no delay left and the attack block not playing, nothing can start it any more.
			if (this->_actionBlock <= 1)
				this->_attackId = 0;
			return;
		}
		// A zero fade time only comes with zero fade counters; the guard keeps a bad image from dividing by 0.
		int fadeTime = this->_attackFadeTime ? this->_attackFadeTime : 1;

		if (this->_attackFadeCtr) {
			this->_attackFadeCtr--;
			this->_maxAlpha = static_cast<uint8_t>(this->_attackFadeCtr * FULL_ALPHA / fadeTime);
			if (this->_attackFadeCtr == 0) {
				// The spot is taken on the tick the opacity reaches 0, so the jump is not seen.
				// With travel time the butterfly stays where it is and the way is divided evenly:
				// 120 units in 40 ticks gives a step of 3.
				if (this->_attackTravelCtr)
					this->_attackPosStep = (this->_attackPos - this->_position) / static_cast<float>(this->_attackTravelCtr);
				else
					this->_position = this->_attackPos;
			}
		} else if (this->_attackAppearCtr) {
			this->_attackAppearCtr--;
			this->_maxAlpha = static_cast<uint8_t>((this->_attackFadeTime - this->_attackAppearCtr) * FULL_ALPHA / fadeTime);
		}
		if (this->_attackAttackCtr) {
			this->_attackAttackCtr--;
			if (this->_attackAttackCtr == 0 && !this->_playsAttack()) {
				// Blocks 0 and 1 never end an attack and a missing block cannot play: call it off.
				this->_attackId = 0;
			} else if (this->_attackAttackCtr == 0) {
				// Leaving the flight blocks makes update hand over to Object::update in this same
				// tick. The frame counters restart, the flight rotation is dropped, and a blend of
				// 1 leaves the twin with an alpha of 0. Clearing _hasHit lets the new attack land
				// a hit of its own.
				this->_actionBlock = static_cast<uint16_t>(this->_attackId);
				this->_animation = 0;
				this->_animationCtr = 0;
				this->_rotation = 0;
				this->_blend = 1;
				this->_hasHit = false;
				this->_newAnim = true;
			}
		} else if (this->_attackTravelCtr) {
			this->_position += this->_attackPosStep;
			this->_attackTravelCtr--;
		}
	}

	void Butterfly::_paint(uint8_t alpha) const
	{
		this->_sprite.setColor(sf::Color(255, 255, 255, alpha));
	}

	void Butterfly::_setFlightBlock(uint16_t block)
	{
		this->_actionBlock = block;
		// Both flight blocks should have as many frames; where they do not, start the shorter one over.
		if (this->_animation >= this->_moves.at(this->_action).at(block).size()) {
			this->_animation = 0;
			this->_animationCtr = 0;
		}
	}

	bool Butterfly::_playsAttack() const
	{
		return this->_attackId > 1 && this->_attackId < this->_moves.at(this->_action).size();
	}

	// Loads the counters only; the next update begins the sequence. With fadeTime 10, delay 20 and
	// no travel, the opacity falls from 157 to 0 in ten ticks, the butterfly moves to pos, rises
	// from 17 to 175 in ten more, and the block starts on the twentieth. Block 0 leaves it flying
	// as before, and a twin ignores the order because its update returns earlier.
	void Butterfly::startAttack(Vector2f pos, unsigned block, unsigned char fadeTime, unsigned char delay, unsigned char travelTime)
	{
		this->_attackPos = pos;
		this->_attackId = block;
		this->_attackFadeTime = fadeTime;
		this->_attackFadeCtr = fadeTime;
		this->_attackAppearCtr = fadeTime;
		this->_attackAttackCtr = delay;
		this->_attackTravelCtr = travelTime;
	}

	void Butterfly::defensiveFormation(const Object &attacker)
	{
		this->_hidden = false;
		this->_maxAlpha = FULL_ALPHA;
		// Painted here because update returns before painting while the shield holds.
		this->_paint(blended(FULL_ALPHA, this->_blend));
		if (this->_twin) {
			// The partner should be lined up first; otherwise the twin joins it at its next
			// update.
			this->_position = this->_twin->_position;
			return;
		}

		auto centre = [](const Object &object) {
			return object._position + Vector2f{0, static_cast<float>(object.getCurrentFrameData()->size.y) / 2};
		};
		Vector2f self = centre(*this->_master);
		Vector2f d = centre(attacker) - self;
		auto length = static_cast<float>(d.length());
		// Coinciding centres: the attack comes along the owner's facing.
		Vector2f u = length != 0 ? d / length : Vector2f{this->_master->_dir, 0};
		// w points to an ellipse of 60 by 80 around the owner's centre, on the side of the
		// attacker, and p runs across the line from there to the attacker. For an attacker 200 to
		// the right at equal height, w is (60, 0) and p is (0, -1). With k from -40 to 30, the
		// eight stand 60 in front, from 40 above the centre to 30 below it.
		Vector2f w = {60 * u.x, 80 * u.y};
		Vector2f v = d - w;
		auto rest = static_cast<float>(v.length());
		// Nothing left across: the line stands square to the attack.
		Vector2f p = rest != 0 ? Vector2f{v.y, -v.x} / rest : Vector2f{u.y, -u.x};
		auto k = static_cast<float>(static_cast<int>(this->_id & 7) * 10 - 40);

		this->_position = self + w + p * k;
		// Lets a later wander leave from the shield position: step 0 of a leg is its base, so
		// nothing jumps when the shield ends.
		this->_base = this->_position;
		this->_ctr = 0;
		this->_defenseCtr = SHIELD_TIME;
	}

	int Butterfly::getLayer() const
	{
		if (this->_defenseCtr)
			return 50;

		int base = this->_owner == game->battleMgr->isLeftFirst() ? 50 : -50;

		// The lower half of the orbit gets the higher layer: with a base of 50, the top is 46 and
		// the bottom 54. _computeFrameDataCache enlarges the lower half to match, which gives the
		// circle depth.
		return static_cast<int>(base - 4 * std::sin(static_cast<double>(this->getAngle())));
	}

	void Butterfly::_computeFrameDataCache()
	{
		if (this->_actionBlock > 1) {
			this->Object::_computeFrameDataCache();
			return;
		}

		// The scale runs from 1 at the top of the orbit to 2 at the bottom; a 32 pixel wide
		// texture at angle 0 is drawn 48 wide. The base call has to come first, as it supplies the
		// texture bounds read here. Attack blocks keep the size of their frame.
		double scale = 1.5 - 0.5 * std::sin(static_cast<double>(this->getAngle()));

		this->Object::_computeFrameDataCache();
		this->_fdCache.size = {
			static_cast<unsigned>(this->_fdCache.textureBounds.size.x * scale),
			static_cast<unsigned>(this->_fdCache.textureBounds.size.y * scale)
		};
	}

	bool Butterfly::isDisabled(const IObject &other) const
	{
		// The flag belongs to the owner and hit sets it, so a hit landed by one butterfly also
		// disables the others until it is cleared.
		return this->_master->_hasHit && !Shadow::shadowOf(other);
	}

	bool Butterfly::hits(const IObject &other) const
	{
		// Most of her butterflies show no hit box: they hit nothing.
		if (!this->showsHitBoxes())
			return false;

		// hits is const, but the own-shadow rule tests as if this butterfly had not hit yet.
		auto &hasHit = const_cast<bool &>(this->_hasHit);

		return OwnShadowHits::test(other, this->_team, hasHit, [&] {
			// Names the base class explicitly; a plain call would come back into this override
			// without end.
			return this->SubObject::hits(other);
		});
	}

	void Butterfly::hit(IObject &other, const FrameData *data)
	{
		this->Object::hit(other, data);
		this->_master->_hasHit = true;
		// Cleared after the base call, so that a hit stop set there does not stay.
		this->_hitStop = 0;
	}

	void Butterfly::_onMoveEnd(const FrameData &lastData)
	{
		// Compares the block so that the end of an older attack does not cancel a different one
		// ordered while it was still playing.
		if (this->_attackId && this->_actionBlock == this->_attackId)
			this->_attackId = 0;
		this->Object::_onMoveEnd(lastData);
	}

	void Butterfly::prepareReuse()
	{
		this->SubObject::prepareReuse();
		// The values the members are declared with.
		this->_counter = 0;
		this->_target = {0, 0};
		this->_base = {0, 0};
		this->_attackPos = {0, 0};
		this->_attackPosStep = {0, 0};
		this->_attackId = 0;
		this->_attackFadeCtr = 0;
		this->_attackAppearCtr = 0;
		this->_attackAttackCtr = 0;
		this->_attackTravelCtr = 0;
		this->_defenseCtr = 0;
		this->_ctr = 1;
		this->_maxAlpha = 0;
		this->_attackFadeTime = 0;
		this->_blend = 1;
		this->_hidden = false;
	}

	void Butterfly::setTwin(Butterfly *twin)
	{
		this->_twin = twin;
	}

	Butterfly *Butterfly::getTwin() const
	{
		return this->_twin;
	}

	unsigned Butterfly::getBufferSize() const
	{
		// The twin link decides the size, so it must be in place before an image is measured,
		// written, read or dumped. A twin without its link would count 48 bytes that its image
		// does not hold.
		return this->Object::getBufferSize() + (this->_twin ? 0 : sizeof(Data));
	}

	void Butterfly::copyToBuffer(void *data) const
	{
		this->Object::copyToBuffer(data);
		if (this->_twin)
			return;

		// In place, field by field: half of a busy image is butterflies.
		auto block = static_cast<char *>(data) + this->Object::getBufferSize();

		STATE_IMAGE_WRITE_FIELD(Data, block, counter, this->_counter);
		STATE_IMAGE_WRITE_FIELD(Data, block, target, this->_target);
		STATE_IMAGE_WRITE_FIELD(Data, block, base, this->_base);
		STATE_IMAGE_WRITE_FIELD(Data, block, attackPos, this->_attackPos);
		STATE_IMAGE_WRITE_FIELD(Data, block, attackPosStep, this->_attackPosStep);
		STATE_IMAGE_WRITE_FIELD(Data, block, attackId, this->_attackId);
		STATE_IMAGE_WRITE_FIELD(Data, block, attackFadeCtr, this->_attackFadeCtr);
		STATE_IMAGE_WRITE_FIELD(Data, block, attackAppearCtr, this->_attackAppearCtr);
		STATE_IMAGE_WRITE_FIELD(Data, block, attackAttackCtr, this->_attackAttackCtr);
		STATE_IMAGE_WRITE_FIELD(Data, block, attackTravelCtr, this->_attackTravelCtr);
		STATE_IMAGE_WRITE_FIELD(Data, block, defenseCtr, this->_defenseCtr);
		STATE_IMAGE_WRITE_FIELD(Data, block, ctr, this->_ctr);
		STATE_IMAGE_WRITE_FIELD(Data, block, maxAlpha, this->_maxAlpha);
		STATE_IMAGE_WRITE_FIELD(Data, block, attackFadeTime, this->_attackFadeTime);
	}

	void Butterfly::restoreFromBuffer(void *data)
	{
		this->Object::restoreFromBuffer(data);
		if (this->_twin)
			return;

		StateImage::Aligned<Data> image{data, this->Object::getBufferSize()};
		auto &dat = image.fields;

		this->_counter = dat.counter;
		this->_target = dat.target;
		this->_base = dat.base;
		this->_attackPos = dat.attackPos;
		this->_attackPosStep = dat.attackPosStep;
		this->_attackId = dat.attackId;
		this->_attackFadeCtr = dat.attackFadeCtr;
		this->_attackAppearCtr = dat.attackAppearCtr;
		this->_attackAttackCtr = dat.attackAttackCtr;
		this->_attackTravelCtr = dat.attackTravelCtr;
		this->_defenseCtr = dat.defenseCtr;
		this->_ctr = dat.ctr;
		this->_maxAlpha = dat.maxAlpha;
		this->_attackFadeTime = dat.attackFadeTime;
	}

	size_t Butterfly::printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset) const
	{
		auto base = this->Object::printDifference(msgStart, data1, data2, startOffset);

		// A twin has no block behind its Object image, so reading Data there would show bytes that
		// are not its own.
		if (this->_twin)
			return this->_twinHeading(startOffset, base);
		return BlockDump::difference<Data>("Butterfly", msgStart, data1, data2, startOffset, base, forEachField<StateImage::DifferenceLines>);
	}

	size_t Butterfly::printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize) const
	{
		auto base = this->Object::printContent(msgStart, data, startOffset, dataSize);

		if (this->_twin)
			return this->_twinHeading(startOffset, base);
		return BlockDump::content<Data>("Butterfly", msgStart, data, startOffset, dataSize, base, forEachField<StateImage::ContentLines>);
	}

	size_t Butterfly::_twinHeading(unsigned startOffset, size_t base)
	{
		if (base != 0)
			StateImage::heading("Butterfly", startOffset + base);
		return base;
	}
}
