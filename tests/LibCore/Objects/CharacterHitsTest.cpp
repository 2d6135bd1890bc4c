/*
 * Checks a hit from both ends by calling the fighter's own methods directly: hits decides whether
 * the attack connects, getHit applies it to the victim, and hit gives the attacker its pushback,
 * block change and stalling loss. Tables of cases drive most tests, and fresh rebuilds both
 * fighters because a hit leaves combo counters, hit stops, limits and stun behind. A test first
 * picks an action with in, which fills the frame cache, and then overwrites cached flags or
 * fields; calling in afterwards would discard those flags. Expected numbers are written out, so a
 * change in rounding or in the order of rules shows up.
 */
#include <bit>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Objects/Characters/Projectile.hpp"
#include "LibCore/Resources/Assets/SoundLog.hpp"
#include "CharacterFolder.hpp"
#include "PlatformFile.hpp"
#include "TestObject.hpp"

using namespace Emberlattice;

// The victim's and the attacker's sides of a hit on the plain fighter, with crafted attack frames.
// The victim's defence is scripted here, so the damage model is tested apart from the blocking rules.
namespace
{
	// The tests rely on this fighter's frame data, for example on two frames in the first block of
	// action 0 and on exactly two blocks in that action.
	const std::string folder = "assets/characters/sparring";

	// Widens access to the combat state and replaces three virtual methods, so a test can dictate
	// the defence and alter the attack while the rest of getHit runs unchanged.
	class HitsProbe : public TestUtils::CharacterProbe {
	public:
		using CharacterProbe::CharacterProbe;
		using Character::_actionBlock;
		using Character::_animation;
		using Character::_animationCtr;
		using Character::_newAnim;
		using Character::_speed;
		using Character::_fdCache;
		using Character::_fdCacheAction;
		using Character::_blockStun;
		using Character::_comboCtr;
		using Character::_totalDamage;
		using Character::_supersUsed;
		using Character::_skillsUsed;
		using Character::_counter;
		using Character::_hardKD;
		using Character::_limitEffects;
		using Character::_neutralEffectTimer;
		using Character::_matterEffectTimer;
		using Character::_spiritEffectTimer;
		using Character::_voidEffectTimer;
		using Character::_willGroundSlam;
		using Character::_willWallSplat;
		using Character::_restand;
		using Character::_hitDuringMove;
		using Character::_forcedCounterHit;
		using Character::_hitStopCleared;
		using Character::_justGotHit;
		using Character::_usedMoves;
		using Character::_stallingFactor;
		using Character::_doubleGravity;
		using Character::_manaCrush;

		/// What _isBlocking answers.
		bool blocking = false;
		/// Calls of _blockMove.
		int blocked = 0;
		/// Applied to the victim's copy of the attack.
		std::function<void (FrameData &, const FrameData &)> mutate;
		/// The frame getHit was given, for mutate to compare with.
		const FrameData *given = nullptr;

		/// Plays block of action at frame, with the frame cache made as in a tick.
		void in(unsigned action, unsigned block = 0, unsigned frame = 0)
		{
			// Action, block and frame are set before the cache is computed, because the cached
			// frame is looked up from them.
			this->_action = action;
			this->_actionBlock = block;
			this->_animation = frame;
			// Marks the old cache stale so that the computation below takes the frame just
			// selected.
			this->fdCacheValid = false;
			this->_computeFrameDataCache();
		}

		void getHitBy(IObject &attacker, const FrameData &data)
		{
			// Has to be set before getHit, since _mutateHitFramedata dereferences it during that
			// call. The pointer is meaningful only while data is alive.
			this->given = &data;
			this->getHit(attacker, &data);
		}

	protected:
		// A true answer is not enough for a block: getHit still weighs the grab, unblockable and
		// air-unblockable flags, as the defended-hit table shows.
		bool _isBlocking() const override { return this->blocking; }
		// Only counts, so a blocked hit leaves the hit points untouched and is told from a landed
		// one by both the count and the hit points.
		void _blockMove(Object *, const FrameData &) override { this->blocked++; }
		void _mutateHitFramedata(FrameData &data) const override
		{
			// An empty function means the copy stays as it is, which is the state after
			// construction.
			if (this->mutate)
				this->mutate(data, *this->given);
		}
	};

	std::shared_ptr<IInput> idle()
	{
		// An empty script gives the fighter no authored inputs, so nothing but the test drives it.
		// Each call makes a separate input, so two fighters never share one.
		return std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{});
	}

	/// A mid attack without element, hit boxes or flags.
	FrameData attack()
	{
		FrameData data;

		data.damage = 1000;
		// A percentage: a first hit leaves the victim's proration at 0.8, so a second hit of 1000
		// takes 800.
		data.prorate = 80;
		// Odd on purpose of the checks on truncation: a counter hit gives 21 * 1.5 = 31.5, stored
		// as 31. It also differs from untech, so the resulting stun tells a ground hit from an air
		// hit.
		data.hitStun = 21;
		data.untech = 30;
		data.hitSpeed = {4, 0};
		// Differs from hitSpeed, so the victim's speed reveals which of the two launched it.
		data.counterHitSpeed = {6, 0};
		// Goes to the attacker, while hitOpponentHitStop goes to the victim. The two values differ
		// so that a swap would be noticed.
		data.hitPlayerHitStop = 11;
		data.hitOpponentHitStop = 12;
		return data;
	}

	// Element bits as one number: 1 void, 2 spirit, 4 matter.
	void setElements(OffensiveFlags &flags, unsigned elements)
	{
		// Bits are read from the lowest up: 5 sets void and matter. The value 7 sets all three,
		// which the effect and armour rules treat as neutral, while 0 means no element at all.
		flags.voidElement = elements & 1;
		flags.spiritElement = (elements >> 1) & 1;
		flags.matterElement = (elements >> 2) & 1;
	}

	// Lets proration be compared bit for bit: 0.8f is 0x3F4CCCCD, and a result off by one unit in
	// the last place fails where a tolerant comparison would pass.
	uint32_t bitsOf(float value)
	{
		return std::bit_cast<uint32_t>(value);
	}

	/// Two fighters face to face on the floor: the attacker at 0 facing right, the victim at 40 facing left.
	class CharacterHitsTest : public TestUtils::BattleFixture {
	protected:
		// The holders own the fighters; the raw pointers below are shorthand for the tests and
		// must be refreshed whenever a holder is.
		std::unique_ptr<HitsProbe> attackerHolder;
		std::unique_ptr<HitsProbe> victimHolder;
		HitsProbe *attacker = nullptr;
		HitsProbe *victim = nullptr;

		void SetUp() override
		{
			BattleFixture::SetUp();
			this->fresh();
		}

		/// Two new fighters, for the next case of a table.
		void fresh()
		{
			// The old pair is destroyed before the new one is built, so at no time do two
			// generations of fighters that point at each other coexist.
			this->victimHolder.reset();
			this->attackerHolder.reset();
			this->attackerHolder = std::make_unique<HitsProbe>(0, folder, std::pair<std::vector<Color>, std::vector<Color>>{}, idle());
			this->victimHolder = std::make_unique<HitsProbe>(0, folder, std::pair<std::vector<Color>, std::vector<Color>>{}, idle());
			this->attacker = this->attackerHolder.get();
			this->victim = this->victimHolder.get();
			// Linked both ways, since each side of a hit may reach for its opponent.
			this->attacker->setOpponent(this->victim);
			this->victim->setOpponent(this->attacker);
			// Both are constructed with the same first argument, so the teams are told apart by
			// hand.
			this->attacker->_team = 0;
			this->victim->_team = 1;
			this->attacker->face(true);
			this->victim->face(false);
			this->attacker->_position = {0, 0};
			this->victim->_position = {40, 0};
			// A round start value: with proration 1 and no penalty, the standard attack of 1000
			// leaves 9000.
			this->victim->_hp = 10000;
			this->attacker->_hp = 10000;
			// Fills both frame caches last, so a test may write cached flags right after fresh.
			this->attacker->in(0);
			this->victim->in(0);
		}

		/// Drops the fighters and their texture references, before the context ends.
		void release()
		{
			// Cleared along with the holders, so that no dangling pointer is left in the fixture.
			this->attacker = nullptr;
			this->victim = nullptr;
			this->victimHolder.reset();
			this->attackerHolder.reset();
		}

		/// A 5N frame with its hit box reaching the victim, played by the attacker under action.
		void attackerIn(unsigned action, unsigned elements)
		{
			// The cache is taken from action 100, whose second frame carries the hit box.
			this->attacker->in(100, 0, 1);
			// Changed after the cache was made: the boxes remain those of action 100 while the
			// rules see the requested action. Calling in with that action would bring its own
			// boxes instead.
			this->attacker->_action = action;
			setElements(this->attacker->_fdCache.oFlag, elements);
		}

		void victimIn(unsigned action, unsigned elements)
		{
			// Uses the same trick as the attacker's side: the idle hurt boxes stay in the cache,
			// so reach is equal in all cases and only the action and element rules decide.
			this->victim->in(0);
			this->victim->_action = action;
			setElements(this->victim->_fdCache.oFlag, elements);
		}
	};
}

// Runs hits on pairs of actions and elements. The answer is read without applying the hit, so the
// same two fighters serve the whole table.
TEST_F(CharacterHitsTest, OverdrivesAndRomanCancelsClashByTheirRules)
{
	struct Case {
		const char *name;
		// A and aE are the attacker's action and element bits, V and vE the victim's.
		unsigned A;
		unsigned aE;
		unsigned V;
		unsigned vE;
		bool hits;
	};
	// Actions 107 and 119 are the neutral overdrives, 131 and 132 the roman cancels, 157 and 169
	// matter, 207 and 219 spirit, 257 and 269 void. An element overdrive is refused by two of the
	// victim's elements, and a victim in one is broken by two of the attacker's. Refusal comes
	// first: 257 with void would break 157, yet fails when that victim carries void itself.
	const Case cases[] = {
		{"plain normal", 100, 0, 0, 0, true},
		{"neutral overdrive ignores the victim's overdrive", 107, 0, 257, 1, true},
		{"neutral overdrive ignores the victim's element", 119, 0, 0, 7, true},
		{"neutral overdrive against a roman cancel", 107, 0, 131, 0, false},
		{"air neutral overdrive against an air roman cancel", 119, 0, 132, 0, false},
		{"roman cancel breaks a neutral overdrive", 131, 0, 107, 0, true},
		{"air roman cancel breaks an air neutral overdrive", 132, 0, 119, 0, true},
		{"normal against a neutral overdrive", 100, 7, 107, 0, false},
		{"element overdrive against a neutral overdrive", 257, 1, 119, 0, false},
		{"roman cancel against a plain victim", 131, 7, 0, 0, false},
		{"roman cancel with void breaks a matter overdrive", 131, 1, 157, 0, true},
		{"roman cancel without element against a matter overdrive", 131, 0, 157, 0, false},
		{"normal against a roman cancel", 100, 0, 131, 0, true},
		{"void overdrive refused by void", 257, 0, 0, 1, false},
		{"void overdrive refused by spirit", 269, 0, 0, 2, false},
		{"void overdrive against matter", 257, 0, 0, 4, true},
		{"matter overdrive refused by matter", 157, 0, 0, 4, false},
		{"matter overdrive refused by void", 169, 0, 0, 1, false},
		{"matter overdrive against spirit", 157, 0, 0, 2, true},
		{"spirit overdrive refused by matter", 207, 0, 0, 4, false},
		{"spirit overdrive refused by spirit", 219, 0, 0, 2, false},
		{"spirit overdrive against void", 207, 0, 0, 1, true},
		{"void breaks a matter overdrive", 100, 1, 157, 0, true},
		{"matter breaks a matter overdrive", 100, 4, 169, 0, true},
		{"spirit cannot break a matter overdrive", 100, 2, 157, 0, false},
		{"no element cannot break an overdrive", 100, 0, 157, 0, false},
		{"spirit breaks a spirit overdrive", 100, 2, 207, 0, true},
		{"matter breaks a spirit overdrive", 100, 4, 219, 0, true},
		{"void cannot break a spirit overdrive", 100, 1, 207, 0, false},
		{"void breaks a void overdrive", 100, 1, 269, 0, true},
		{"spirit breaks a void overdrive", 100, 2, 257, 0, true},
		{"matter cannot break a void overdrive", 100, 4, 257, 0, false},
		{"the victim's element refuses before the break", 257, 1, 157, 1, false},
		{"overdrive clash won by element", 257, 1, 157, 0, true},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->attackerIn(c.A, c.aE);
		this->victimIn(c.V, c.vE);
		EXPECT_EQ(this->attacker->hits(*this->victim), c.hits);
	}
}

// The four limits are tested one at a time, so one of them is enough to stop a hit; 99 still lets
// it through and 100 does not.
TEST_F(CharacterHitsTest, AnyLimitAbove99StopsEveryHit)
{
	this->attackerIn(100, 0);
	for (unsigned i = 0; i < 4; i++) {
		SCOPED_TRACE(i);
		// Resets the limit that the previous round left at 100, which would otherwise stop the
		// first hit checked here.
		this->victim->_limit = {};
		this->victim->_limit[i] = 99;
		EXPECT_TRUE(this->attacker->hits(*this->victim));
		this->victim->_limit[i] = 100;
		EXPECT_FALSE(this->attacker->hits(*this->victim));
		// The cut-off comes before the overdrive rules.
		this->attackerIn(107, 0);
		EXPECT_FALSE(this->attacker->hits(*this->victim));
		// Puts the plain normal back for the next index, whose first check expects a hit.
		this->attackerIn(100, 0);
	}
}

// A neutral overdrive (107) still connects with a plain object, while both roman cancels fail
// against the same boxes.
TEST_F(CharacterHitsTest, RomanCancelsNeverHitObjectsThatAreNotFighters)
{
	TestUtils::TestObject target;

	target._team = 1;
	target._position = {40, 0};
	// The cache is written by hand and then marked valid, so that the handmade hurt box is the one
	// tested.
	target._fdCache.hurtBoxes = {Box{{-20, -128}, {40, 128}}};
	target.fdCacheValid = true;
	for (unsigned action : {100U, 107U, 131U, 132U}) {
		SCOPED_TRACE(action);
		this->attackerIn(action, 0);
		EXPECT_EQ(this->attacker->hits(target), action != 131 && action != 132);
	}
	// The plain test still decides: out of reach means no hit.
	target._position = {400, 0};
	// An action that hit this target a moment ago is used again, so only the distance can explain
	// the miss.
	this->attackerIn(100, 0);
	EXPECT_FALSE(this->attacker->hits(target));
}

// Each row is one hit on a new victim. Damage is the base times the proration in force, then cut
// by the penalties, and the new proration is the one in force times the attack's percentage.
TEST_F(CharacterHitsTest, DamageFollowsProrationFloorsAndPenaltiesInSinglePrecision)
{
	struct Case {
		const char *name;
		float prorate;
		// How many supers and skills the combo already used. An ultimate ignores both and resets
		// them to 0; other attacks leave them as they are.
		uint32_t supers;
		uint32_t skills;
		unsigned action;
		bool crouch;
		// A floor in percent: 50 turns a proration of 0.1 into 0.5 but leaves 0.6 alone.
		float minProrate;
		bool ultimate;
		unsigned damage;
		float dataProrate;
		uint16_t hp;
		// Not always 10000 minus hp, because the two are truncated separately. 333 * 0.3 = 99.9
		// leaves 9900.1, stored as 9900, while the total stores 99.
		uint32_t total;
		// The bit pattern of the proration left for the next hit. Penalties are not part of it:
		// supers 2 to 40 all leave 0.8.
		uint32_t prorateAfter;
	};
	// Crouching replaces the proration with 1.15, whether it was 0.5 or 2.0, except in action 34;
	// the floor applies after that. Super penalties from the second use are 10, 20, 40, 80 and
	// then 100 percent, skill penalties 3, 6, 12, 24, 48, 96 and then everything. They multiply:
	// 1000 * 0.7 * 0.8 * 0.88 = 492.8, stored as 492.
	const Case cases[] = {
		{"first hit", 1.0, 0, 0, 0, false, 0, false, 1000, 80, 9000, 1000, 0x3F4CCCCD},
		{"crouch value", 0.5, 0, 0, 2, true, 0, false, 1000, 100, 8850, 1150, 0x3F933333},
		{"crouch replaces a higher proration", 2.0, 0, 0, 2, true, 0, false, 1000, 80, 8850, 1150, 0x3F6B851F},
		{"crouch kept out of a low hit", 0.5, 0, 0, 34, true, 0, false, 1000, 80, 9500, 500, 0x3ECCCCCD},
		{"crouch under the floor", 0.5, 0, 0, 2, true, 130, false, 1000, 80, 8700, 1300, 0x3F851EB8},
		{"floor raises", 0.1, 0, 0, 0, false, 50, false, 1000, 80, 9500, 500, 0x3ECCCCCD},
		{"floor below", 0.6, 0, 0, 0, false, 50, false, 1000, 80, 9400, 600, 0x3EF5C290},
		{"ultimate floor", 0.1, 4, 5, 0, false, 0, true, 1000, 80, 9750, 250, 0x3E4CCCCD},
		{"ultimate above its floor", 0.5, 3, 3, 0, false, 0, true, 1000, 80, 9500, 500, 0x3ECCCCCD},
		{"odd factors", 0.3, 0, 0, 0, false, 0, false, 333, 70, 9900, 99, 0x3E570A3E},
		{"supers 2", 1.0, 2, 0, 0, false, 0, false, 1000, 80, 9100, 900, 0x3F4CCCCD},
		{"supers 3", 1.0, 3, 0, 0, false, 0, false, 1000, 80, 9200, 800, 0x3F4CCCCD},
		{"supers 4", 1.0, 4, 0, 0, false, 0, false, 1000, 80, 9400, 600, 0x3F4CCCCD},
		{"supers 5", 1.0, 5, 0, 0, false, 0, false, 1000, 80, 9800, 200, 0x3F4CCCCD},
		{"supers 6", 1.0, 6, 0, 0, false, 0, false, 1000, 80, 10000, 0, 0x3F4CCCCD},
		{"supers 40", 1.0, 40, 0, 0, false, 0, false, 1000, 80, 10000, 0, 0x3F4CCCCD},
		{"skills 1", 1.0, 0, 1, 0, false, 0, false, 1000, 80, 9000, 1000, 0x3F4CCCCD},
		{"skills 2", 1.0, 0, 2, 0, false, 0, false, 1000, 80, 9030, 970, 0x3F4CCCCD},
		{"skills 3", 1.0, 0, 3, 0, false, 0, false, 1000, 80, 9060, 940, 0x3F4CCCCD},
		{"skills 4", 1.0, 0, 4, 0, false, 0, false, 1000, 80, 9120, 880, 0x3F4CCCCD},
		{"skills 5", 1.0, 0, 5, 0, false, 0, false, 1000, 80, 9240, 760, 0x3F4CCCCD},
		{"skills 6", 1.0, 0, 6, 0, false, 0, false, 1000, 80, 9480, 520, 0x3F4CCCCD},
		{"skills 7", 1.0, 0, 7, 0, false, 0, false, 1000, 80, 9960, 40, 0x3F4CCCCD},
		{"skills 8", 1.0, 0, 8, 0, false, 0, false, 1000, 80, 10000, 0, 0x3F4CCCCD},
		{"both penalties", 0.7, 3, 4, 0, false, 0, false, 1000, 80, 9507, 492, 0x3F0F5C29},
		{"more than the hit points", 1.0, 0, 0, 0, false, 0, false, 10000, 80, 0, 10000, 0x3F4CCCCD},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->fresh();
		this->victim->in(c.action);
		// Set in the cache after in, so crouching is independent of the action: action 34 crouches
		// here too, yet gets no crouch value.
		this->victim->_fdCache.dFlag.crouch = c.crouch;
		this->victim->_prorate = c.prorate;
		this->victim->_supersUsed = c.supers;
		this->victim->_skillsUsed = c.skills;

		auto data = attack();

		data.damage = c.damage;
		data.prorate = c.dataProrate;
		data.minProrate = c.minProrate;
		data.oFlag.ultimate = c.ultimate;
		this->victim->getHitBy(*this->attacker, data);
		EXPECT_EQ(this->victim->_hp, c.hp);
		EXPECT_EQ(bitsOf(this->victim->_prorate), c.prorateAfter);
		EXPECT_EQ(this->victim->_supersUsed, c.ultimate ? 0 : c.supers);
		EXPECT_EQ(this->victim->_skillsUsed, c.ultimate ? 0 : c.skills);
		EXPECT_EQ(this->victim->_totalDamage, c.total);
		EXPECT_EQ(this->victim->_comboCtr, 1U);
		EXPECT_TRUE(this->victim->_hitDuringMove);
	}
}

// With 80 percent per hit the three hits take 1000, 800 and 640, which add up to 2440.
TEST_F(CharacterHitsTest, ProrationWeighsOnTheNextHitsOfTheCombo)
{
	auto data = attack();

	for (uint16_t hp : {9000, 8200, 7560}) {
		this->victim->getHitBy(*this->attacker, data);
		EXPECT_EQ(this->victim->_hp, hp);
		// Makes the next hit count as one of a later tick, so its hit stops are cleared anew.
		this->victim->_hitStopCleared = false;
	}
	EXPECT_EQ(this->victim->_comboCtr, 3U);
	EXPECT_EQ(this->victim->_totalDamage, 2440U);
}

// A move's proration is raised to the power of its use count and its limits are multiplied by that
// count, so repeating a move weakens the combo and fills the limits faster.
TEST_F(CharacterHitsTest, RepeatedMovesProrateAndLimitWithTheirCountExceptPlainNormals)
{
	struct Case {
		unsigned action;
		std::optional<unsigned> used;
		// The factor expected: recorded uses plus one, or 1 for the plain normals whatever their
		// record says. Action 156 used 3 times gives 4, while action 100 used 5 times still gives
		// 1.
		unsigned n;
		uint32_t prorate;
	};
	// Powers of 0.85f taken in double precision, then stored in single precision.
	const Case cases[] = {
		{156, {}, 1, 0x3F59999A},
		{156, 1, 2, 0x3F38F5C3},
		{156, 2, 3, 0x3F1D374D},
		{156, 3, 4, 0x3F05A235},
		{101, 4, 5, 0x3EE32D5A},
		{300, 1, 2, 0x3F38F5C3},
		{100, 5, 1, 0x3F59999A},
		{104, 2, 1, 0x3F59999A},
		{112, 2, 1, 0x3F59999A},
		{162, 3, 1, 0x3F59999A},
		{250, 1, 1, 0x3F59999A},
		{262, 4, 1, 0x3F59999A},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.action);
		this->fresh();
		this->attacker->_action = c.action;
		this->attacker->_usedMoves.clear();
		if (c.used)
			this->attacker->_usedMoves[c.action] = *c.used;
		// Another action's count is not this one's.
		this->attacker->_usedMoves[c.action + 1] = 9;

		auto data = attack();

		data.prorate = 85;
		// As a factor 0.85: the second use gives 0.85 * 0.85 = 0.7225, which is 0x3F38F5C3.
		data.neutralLimit = 3;
		data.voidLimit = 5;
		data.matterLimit = 7;
		data.spiritLimit = 11;
		this->victim->getHitBy(*this->attacker, data);
		EXPECT_EQ(bitsOf(this->victim->_prorate), c.prorate);
		// The order is neutral, void, matter, spirit. The four base values differ, so an exchanged
		// pair would show; a count of 4 gives 12, 20, 28 and 44.
		EXPECT_EQ(this->victim->getLimit(), (std::array<unsigned, 4>{3 * c.n, 5 * c.n, 7 * c.n, 11 * c.n}));
	}
}

// Several hits may land in one tick. The first one drops a fighter's old hit stop, and the later
// ones can only raise the new one.
TEST_F(CharacterHitsTest, HitStopsOfOneTickAreClearedOnceThenRaised)
{
	TestUtils::TestObject projectile;
	auto first = attack();
	auto second = attack();
	auto third = attack();

	// Above what the hit would give, to show that an object which is not a fighter does not have
	// its hit stop cleared.
	projectile._hitStop = 25;
	this->victim->_hitStop = 30;
	this->attacker->_hitStop = 20;
	first.hitOpponentHitStop = 5;
	first.hitPlayerHitStop = 7;
	second.hitOpponentHitStop = 3;
	second.hitPlayerHitStop = 9;
	// Only the low 8 bits reach the counters.
	third.hitOpponentHitStop = 0x108;
	// 0x206 keeps 6 and 0x108 keeps 8 once cut to 8 bits.
	third.hitPlayerHitStop = 0x206;

	// The old 30 and 20 are larger than the new 5 and 7, so these results are possible only
	// because both counters were cleared first.
	this->victim->getHitBy(*this->attacker, first);
	EXPECT_EQ(this->victim->_hitStop, 5);
	EXPECT_EQ(this->attacker->_hitStop, 7);
	EXPECT_TRUE(this->victim->_hitStopCleared);
	EXPECT_TRUE(this->attacker->_hitStopCleared);
	EXPECT_TRUE(this->victim->_justGotHit);

	// 3 is below the victim's 5 and 9 is below the projectile's 25, so neither counter moves.
	this->victim->getHitBy(projectile, second);
	EXPECT_EQ(this->victim->_hitStop, 5);
	EXPECT_EQ(projectile._hitStop, 25);

	// 8 exceeds the victim's 5 and replaces it; 6 is below the attacker's 7 and is dropped.
	this->victim->getHitBy(*this->attacker, third);
	EXPECT_EQ(this->victim->_hitStop, 8);
	EXPECT_EQ(this->attacker->_hitStop, 7);
}

// On the ground without upward speed the victim takes 29, or 34 if crouching, with the hit stun.
// Otherwise it takes 39 with the untech time.
TEST_F(CharacterHitsTest, LaunchesChooseTheHitActionBlockAndStun)
{
	struct Case {
		const char *name;
		float y;
		unsigned stance;
		Vector2i speed;
		bool restand;
		bool limited;
		unsigned action;
		unsigned block;
		uint32_t stun;
	};
	// Within action 39 the block is 0 when rising or level, 1 when falling, and 3 for a restand. A
	// limit of 100 withholds block 3 and the vertical speed decides again. A restand flag on a hit
	// that does not launch has no effect.
	const Case cases[] = {
		{"standing", 0, 0, {4, 0}, false, false, 29, 0, 21},
		{"standing pushed down", 0, 0, {4, -3}, true, false, 29, 0, 21},
		{"crouching", 0, 2, {4, 0}, false, false, 34, 0, 21},
		{"launched", 0, 0, {3, 12}, false, false, 39, 0, 30},
		{"airborne falling", 100, 14, {3, -5}, false, false, 39, 1, 30},
		{"airborne held level", 100, 14, {3, 0}, false, false, 39, 0, 30},
		{"restand", 0, 0, {3, 10}, true, false, 39, 3, 30},
		{"restand while falling", 100, 14, {3, -5}, true, false, 39, 3, 30},
		{"restand past a limit", 0, 0, {3, 10}, true, true, 39, 0, 30},
		{"restand past a limit while falling", 100, 14, {3, -5}, true, true, 39, 1, 30},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		// Runs each case with exactly one of the two wall and ground flags, so both the set and
		// the cleared outcome are seen.
		for (bool slam : {false, true}) {
			this->fresh();
			this->victim->_position.y = c.y;
			this->victim->in(c.stance);
			if (c.limited)
				this->victim->_limit[2] = 100;

			auto data = attack();

			data.hitSpeed = c.speed;
			data.oFlag.restand = c.restand;
			data.oFlag.groundSlam = slam;
			data.oFlag.wallSplat = !slam;
			// Starts at the opposite of the flag, so the check below cannot pass on a value left
			// from before.
			this->victim->_restand = !c.restand;
			this->victim->getHitBy(*this->attacker, data);
			EXPECT_EQ(this->victim->_action, c.action);
			EXPECT_EQ(this->victim->_actionBlock, c.block);
			EXPECT_EQ(this->victim->_blockStun, c.stun);
			// The flag stays set even when a limit withholds block 3: it follows the attack, not
			// the block chosen.
			EXPECT_EQ(this->victim->_restand, c.action == 39 && c.restand);
			EXPECT_EQ(this->victim->_willGroundSlam, slam);
			EXPECT_EQ(this->victim->_willWallSplat, !slam);
			// The victim faces left: the authored x pushes it to the right.
			EXPECT_EQ(this->victim->_speed, (Vector2f{static_cast<float>(c.speed.x), static_cast<float>(c.speed.y)}));
		}
	}
}

// A limit takes effect when a hit carries it past 99. The neutral one also forces the attacker
// into a roman cancel, 131 on the ground or 132 in the air.
TEST_F(CharacterHitsTest, LimitsAbove99TriggerTheirEffects)
{
	struct Case {
		const char *name;
		unsigned index;
		float attackerY;
		// The exact effect bits the crossing leaves, compared as a whole so that stray bits of
		// another limit would fail.
		uint8_t effects;
		unsigned attackerAction;
	};
	const Case cases[] = {
		{"neutral, attacker on the ground", 0, 0, 0x08, 131},
		{"neutral, attacker in the air", 0, 80, 0x08, 132},
		{"void", 1, 0, 0x01, 0},
		{"matter", 2, 0, 0x02, 0},
		{"spirit", 3, 0, 0xF4, 0},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->fresh();
		this->attacker->_position.y = c.attackerY;
		this->attacker->_hasHit = true;
		this->victim->_limit[c.index] = 60;
		// Marks the combo as running, since a first hit would clear the limit effects.
		this->victim->_comboCtr = 1;

		auto data = attack();
		// In the order of the _limit indices, so c.index picks the matching attack field.
		unsigned *limits[] = {&data.neutralLimit, &data.voidLimit, &data.matterLimit, &data.spiritLimit};

		*limits[c.index] = 39;
		// 60 + 39 = 99, the highest value without an effect; the 1 added next reaches 100.
		this->victim->getHitBy(*this->attacker, data);
		EXPECT_EQ(this->victim->_limitEffects, 0);
		EXPECT_EQ(this->attacker->_action, 0U);
		this->victim->_hitStopCleared = false;
		*limits[c.index] = 1;
		this->victim->getHitBy(*this->attacker, data);
		EXPECT_EQ(this->victim->_limitEffects, c.effects);
		EXPECT_EQ(this->attacker->_action, c.attackerAction);
		// Double gravity on the attacker belongs to the neutral limit alone.
		EXPECT_EQ(this->attacker->_doubleGravity, c.index == 0);
		if (c.index == 0) {
			// The base start: the move's own bookkeeping, such as the hit flag, is reset by it.
			EXPECT_FALSE(this->attacker->_hasHit);
			EXPECT_EQ(this->attacker->_actionBlock, 0U);
		}
	}
}

// Without this rule, the jump to the next block would be applied to the roman cancel just started,
// moving it off block 0.
TEST_F(CharacterHitsTest, AnAttackerForcedIntoARomanCancelByItsHitGoesToNoNextBlock)
{
	// As the battle lands a hit: the victim's side first, which forces the roman cancel on the attacker,
	// then the attacker's, whose frame cache still holds the attack that jumps to its next block on hit.
	this->attacker->in(0);
	this->attacker->_fdCache.oFlag.nextBlockOnHit = true;
	// 60 + 50 = 110 takes the neutral limit past 99, which is what forces the roman cancel. The
	// running combo keeps that effect from being cleared as on a first hit.
	this->victim->_limit[0] = 60;
	this->victim->_comboCtr = 1;

	auto data = attack();

	data.neutralLimit = 50;
	data.oFlag.nextBlockOnHit = true;
	this->victim->getHitBy(*this->attacker, data);
	ASSERT_EQ(this->attacker->_action, 131U);
	EXPECT_NO_THROW(this->attacker->hit(*this->victim, &data));
	EXPECT_EQ(this->attacker->_action, 131U);
	EXPECT_EQ(this->attacker->_actionBlock, 0U);
	EXPECT_EQ(this->attacker->_animationCtr, 0U);
}

// Effects left over from an earlier combo must not leak into a new one, but must survive from the
// second hit on.
TEST_F(CharacterHitsTest, TheFirstHitOfAComboClearsTheLimitEffects)
{
	auto data = attack();

	this->victim->_limitEffects = 0xFF;
	this->victim->getHitBy(*this->attacker, data);
	EXPECT_EQ(this->victim->_limitEffects, 0);
	EXPECT_EQ(this->victim->_comboCtr, 1U);

	this->victim->_limitEffects = 0x1F;
	this->victim->_hitStopCleared = false;
	this->victim->getHitBy(*this->attacker, data);
	EXPECT_EQ(this->victim->_limitEffects, 0x1F);
	EXPECT_EQ(this->victim->_comboCtr, 2U);
}

// The flag is overwritten by each hit and not accumulated, so a later soft hit withdraws a hard
// knockdown.
TEST_F(CharacterHitsTest, HardKnockdownFollowsTheLastHit)
{
	auto data = attack();

	for (bool hard : {true, false, true}) {
		data.oFlag.hardKnockDown = hard;
		this->victim->getHitBy(*this->attacker, data);
		EXPECT_EQ(this->victim->_hardKD, hard);
	}
}

// The offset is measured from the attacker and mirrored by its facing: 100 + 30 = 130 facing
// right, 100 - 30 = 70 facing left, with the height 5 + 12 = 17 both times. The victim's own place
// does not matter.
TEST_F(CharacterHitsTest, SnapPlacesTheVictimFromTheAttacker)
{
	auto data = attack();

	data.snap = Vector2f{30, 12};
	this->attacker->_position = {100, 5};
	this->victim->getHitBy(*this->attacker, data);
	EXPECT_EQ(this->victim->_position, (Vector2f{130, 17}));
	this->attacker->face(false);
	this->victim->getHitBy(*this->attacker, data);
	EXPECT_EQ(this->victim->_position, (Vector2f{70, 17}));
}

// A plain counter multiplies damage, stun and both hit stops by 1.5. A void parry doubles damage,
// stun and the victim's hit stop, while the attacker's stays at 1.5: 11 gives 16.
TEST_F(CharacterHitsTest, CounterHitsByFlagModeParryAndArmour)
{
	struct Case {
		const char *name;
		bool counterFrame;
		// Mode 1 makes hits counter without a counter frame, except on a victim already in a hit
		// action. Mode 2 refuses counters altogether, even from a void parry.
		uint8_t mode;
		bool voidParry;
		// Binds plain counters and mode 1, but not the void parry, which counters with attacks
		// that normally cannot.
		bool canCounterHit;
		unsigned stance;
		bool superArmor;
		// Super armour holds only for the first hit of a move: once this is set, the same attack
		// goes through and counters.
		bool hitDuringMove;
		bool grab;
		bool counter;
		uint16_t damage;
		uint32_t stun;
		uint8_t victimHitStop;
		uint8_t attackerHitStop;
		unsigned action;
	};
	// Armour is weighed before a plain counter, so an armoured victim on a counter frame takes
	// 1000 and no stun. A void parry or a grab passes the armour first, and the grab can then
	// still counter.
	const Case cases[] = {
		{"plain counter", true, 0, false, true, 0, false, false, false, true, 1500, 31, 18, 16, 29},
		{"void parry", false, 0, true, false, 0, false, false, false, true, 2000, 42, 24, 16, 29},
		{"no counter frame", false, 0, false, true, 0, false, false, false, false, 1000, 21, 12, 11, 29},
		{"attack cannot counter", true, 0, false, false, 0, false, false, false, false, 1000, 21, 12, 11, 29},
		{"mode 1", false, 1, false, true, 0, false, false, false, true, 1500, 31, 18, 16, 29},
		{"mode 1, attack cannot counter", false, 1, false, false, 0, false, false, false, false, 1000, 21, 12, 11, 29},
		{"mode 1 on a hit action", false, 1, false, true, 29, false, false, false, false, 1000, 21, 12, 11, 29},
		{"mode 1 on a hit action's counter frame", true, 1, false, true, 29, false, false, false, true, 1500, 31, 18, 16, 29},
		{"void parry on a hit action", false, 0, true, true, 39, false, false, false, false, 1000, 21, 12, 11, 29},
		{"void parry on a hit action's counter frame", true, 0, true, false, 34, false, false, false, true, 2000, 42, 24, 16, 29},
		{"mode 2 with the void parry", true, 2, true, true, 0, false, false, false, false, 1000, 21, 12, 11, 29},
		{"mode 2", true, 2, false, true, 0, false, false, false, false, 1000, 21, 12, 11, 29},
		{"super armour takes the first hit", true, 0, false, true, 0, true, false, false, false, 1000, 0, 12, 11, 0},
		{"super armour broken by the second hit", true, 0, false, true, 0, true, true, false, true, 1500, 31, 18, 16, 29},
		{"void parry through armour", false, 0, true, false, 0, true, false, false, true, 2000, 42, 24, 16, 29},
		{"grab through armour", true, 0, false, true, 0, true, false, true, true, 1500, 31, 18, 16, 29},
		{"grab through armour, no counter", false, 0, false, true, 0, true, false, true, false, 1000, 21, 12, 11, 29},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->fresh();
		this->victim->in(c.stance);
		this->victim->_fdCache.dFlag.counterHit = c.counterFrame;
		this->victim->_fdCache.dFlag.superarmor = c.superArmor;
		this->victim->_hitDuringMove = c.hitDuringMove;
		this->victim->counterHitMode = c.mode;
		this->attacker->_forcedCounterHit = c.voidParry;

		auto data = attack();

		data.oFlag.canCounterHit = c.canCounterHit;
		data.oFlag.grab = c.grab;
		// The slam flag meant for counter hits: it must stay without effect in the rows that do
		// not counter.
		data.oFlag.groundSlamCH = true;

		// Exists before the hit so that the sound played by it is recorded.
		SoundLog sounds;

		this->victim->getHitBy(*this->attacker, data);
		EXPECT_EQ(sounds.take(), c.counter ? std::vector<unsigned>{BASICSOUND_COUNTER_HIT} : std::vector<unsigned>{});
		EXPECT_EQ(this->victim->_counter, c.counter);
		EXPECT_EQ(this->victim->_hp, 10000 - c.damage);
		EXPECT_EQ(this->victim->_blockStun, c.stun);
		EXPECT_EQ(this->victim->_hitStop, c.victimHitStop);
		EXPECT_EQ(this->attacker->_hitStop, c.attackerHitStop);
		EXPECT_EQ(this->victim->_action, c.action);
		// The parry's reward is spent by the next hit in all rows, even where that hit did not
		// counter.
		EXPECT_FALSE(this->attacker->_forcedCounterHit);
		// The counter hit launches with its own speed and slam flags; armour keeps the victim still.
		bool armoured = c.superArmor && !c.hitDuringMove && !c.grab && !c.counter;

		EXPECT_EQ(this->victim->_speed.x, c.counter ? 6 : armoured ? 0 : 4);
		EXPECT_EQ(this->victim->_willGroundSlam, c.counter);
		// Armour withholds only the launch and the stun: the combo counts the hit fully.
		EXPECT_EQ(this->victim->_comboCtr, 1U);
		EXPECT_EQ(this->victim->_totalDamage, c.damage);
		// Only damage grows on a counter hit; proration falls by the attack's 80 percent alone.
		EXPECT_EQ(bitsOf(this->victim->_prorate), bitsOf(0.8f));
	}
}

// Armour withholds launch and stun but never the damage, hence 9000 hit points in all rows.
TEST_F(CharacterHitsTest, ElementArmoursFallOnlyToTheirElement)
{
	struct Case {
		const char *armour;
		unsigned elements;
		bool through;
	};
	// Neutral armour holds against no element and against all three, but not against one or two.
	// The others fall to an attack that includes their own element: 7 beats matter armour, 5 does
	// not beat spirit armour.
	const Case cases[] = {
		{"neutral", 0, false}, {"neutral", 7, false}, {"neutral", 1, true}, {"neutral", 6, true},
		{"matter", 4, true}, {"matter", 1, false}, {"matter", 7, true}, {"matter", 0, false},
		{"spirit", 2, true}, {"spirit", 0, false}, {"spirit", 5, false},
		{"void", 3, true}, {"void", 4, false}, {"void", 0, false},
	};
	auto wear = [](DefensiveFlags &flags, const std::string &armour) {
		flags.neutralArmor = armour == "neutral";
		flags.matterArmor = armour == "matter";
		flags.spiritArmor = armour == "spirit";
		flags.voidArmor = armour == "void";
	};

	for (auto &c : cases) {
		SCOPED_TRACE(std::string(c.armour) + " armour, elements " + std::to_string(c.elements));
		this->fresh();
		wear(this->victim->_fdCache.dFlag, c.armour);

		auto data = attack();

		setElements(data.oFlag, c.elements);
		data.priority = 0;
		this->victim->getHitBy(*this->attacker, data);
		EXPECT_EQ(this->victim->_action, c.through ? 29U : 0U);
		EXPECT_EQ(this->victim->_blockStun, c.through ? 21U : 0U);
		EXPECT_EQ(this->victim->_hp, 9000);
	}
}

// An element hit starts its own timers and ends the other ones. All three elements together start
// only the neutral timer.
TEST_F(CharacterHitsTest, ElementEffectsLastByPriorityOrTier)
{
	struct Case {
		const char *name;
		unsigned elements;
		// Absent is different from 0: only an absent priority makes the duration depend on the
		// tier of the attacker's action.
		std::optional<unsigned> priority;
		unsigned attackerAction;
		bool fighter;
		// In the order neutral, matter, spirit, void, which is not the order of the limits.
		std::array<uint32_t, 4> timers;
	};
	const Case cases[] = {
		{"neutral with priority", 7, 50, 0, true, {250, 0, 0, 0}},
		{"void with priority 0", 1, 0, 0, true, {0, 0, 0, 50}},
		{"void and matter by a tier of 0", 5, {}, 100, true, {0, 50, 0, 50}},
		{"matter by the special's tier", 4, {}, 156, true, {0, 400, 0, 0}},
		{"spirit by a system action", 2, {}, 14, true, {0, 0, 50, 0}},
		{"spirit and void of an object", 3, {}, 0, false, {0, 0, 50, 50}},
		{"spirit and void of an object with priority", 3, 25, 0, false, {0, 0, 112, 112}},
		{"no element", 0, 50, 0, true, {7, 8, 9, 10}},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->fresh();
		// Four distinct values above 0, so a timer that was cleared can be told from one left
		// alone, as in the row without an element.
		this->victim->_neutralEffectTimer = 7;
		this->victim->_matterEffectTimer = 8;
		this->victim->_spiritEffectTimer = 9;
		this->victim->_voidEffectTimer = 10;
		this->attacker->in(c.attackerAction);
		// The tier is read at the cached action, not at the current one.
		this->attacker->_action = 0;

		TestUtils::TestObject object;
		auto data = attack();

		setElements(data.oFlag, c.elements);
		data.priority = c.priority;
		if (c.fighter)
			this->victim->getHitBy(*this->attacker, data);
		else
			this->victim->getHitBy(object, data);

		std::array<uint32_t, 4> timers = {
			this->victim->_neutralEffectTimer, this->victim->_matterEffectTimer,
			this->victim->_spiritEffectTimer, this->victim->_voidEffectTimer
		};

		EXPECT_EQ(timers, c.timers);
	}
}

// The gain doubles while the victim's spirit timer is running, and the result is capped at the
// maximum: 960 + 2 * 50 = 1060 becomes 1000.
TEST_F(CharacterHitsTest, TheAttackerGainsManaTwiceUnderTheSpiritEffect)
{
	struct Case {
		float mana;
		uint32_t spirit;
		float after;
	};
	const Case cases[] = {{100, 0, 150}, {100, 5, 200}, {980, 0, 1000}, {960, 1, 1000}};

	for (auto &c : cases) {
		this->fresh();
		this->attacker->_mana = c.mana;
		this->attacker->_maxMana = 1000;
		this->victim->_spiritEffectTimer = c.spirit;

		auto data = attack();

		data.manaGain = 50;
		this->victim->getHitBy(*this->attacker, data);
		EXPECT_EQ(this->attacker->_mana, c.after) << c.mana << " " << c.spirit;
	}
}

// An ultimate needs a fighter as its attacker, so getHit asserts this.
TEST_F(CharacterHitsTest, UltimatesFromObjectsThatAreNotFightersAreInternalErrors)
{
	TestUtils::TestObject object;
	auto data = attack();

	data.oFlag.ultimate = true;

	auto text = TestUtils::thrownText([&] { this->victim->getHitBy(object, data); });

	EXPECT_NE(text.find("Debug Assertion !data.oFlag.ultimate || chr failed in "), std::string::npos) << text;
	// Without the ultimate an object hits like a fighter.
	data.oFlag.ultimate = false;
	this->victim->getHitBy(object, data);
	// Exactly one hit was taken off, so the call that threw had not touched the hit points.
	EXPECT_EQ(this->victim->_hp, 9000);
	EXPECT_EQ(object._hitStop, 11);
}

// A grab and an unblockable attack ignore a block anywhere, an air-unblockable one only if the
// victim is airborne.
TEST_F(CharacterHitsTest, DefendedHitsGoToTheBlockUnlessUnblockableForTheVictim)
{
	struct Case {
		const char *name;
		bool blocking;
		bool airborne;
		bool airUnblockable;
		bool unblockable;
		bool grab;
		bool blocked;
	};
	const Case cases[] = {
		{"not blocking", false, false, false, false, false, false},
		{"blocking", true, false, false, false, false, true},
		{"blocking an air-unblockable on the ground", true, false, true, false, false, true},
		{"blocking an air-unblockable in the air", true, true, true, false, false, false},
		{"blocking in the air", true, true, false, false, false, true},
		{"blocking an unblockable", true, false, false, true, false, false},
		{"blocking a grab", true, false, false, false, true, false},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->fresh();
		this->victim->blocking = c.blocking;
		this->victim->blocked = 0;
		// Set beforehand to show that a hit clears an old restand, even when it ends as a block.
		this->victim->_restand = true;
		// The flag of the cached frame decides, not the height: the victim stays on the floor in
		// all rows.
		this->victim->_fdCache.dFlag.airborne = c.airborne;

		auto data = attack();

		data.oFlag.airUnblockable = c.airUnblockable;
		data.oFlag.unblockable = c.unblockable;
		data.oFlag.grab = c.grab;
		this->victim->getHitBy(*this->attacker, data);
		EXPECT_EQ(this->victim->blocked, c.blocked ? 1 : 0);
		EXPECT_EQ(this->victim->_hp, c.blocked ? 10000 : 9000);
		EXPECT_FALSE(this->victim->_restand);
	}
}

// Getting past the block and getting past the armour are separate questions. Both attacks do the
// first, only the grab does the second.
TEST_F(CharacterHitsTest, AnUnblockableAttackStillMeetsArmour)
{
	for (bool grab : {false, true}) {
		SCOPED_TRACE(grab ? "grab" : "unblockable");
		this->fresh();
		this->victim->blocking = true;
		this->victim->_fdCache.dFlag.superarmor = true;

		auto data = attack();

		data.oFlag.unblockable = !grab;
		data.oFlag.grab = grab;
		this->victim->getHitBy(*this->attacker, data);
		EXPECT_EQ(this->victim->blocked, 0);
		EXPECT_EQ(this->victim->_hp, 9000);
		// The grab goes through the armour, the unblockable attack does not.
		EXPECT_EQ(this->victim->_action, grab ? 29U : 0U);
		EXPECT_EQ(this->victim->_blockStun, grab ? 21U : 0U);
	}
}

// Such armour is looked at before blocking and ends the hit at once: no damage, no combo count, no
// block, and the old restand flag is kept.
TEST_F(CharacterHitsTest, InvulnerableArmourOnlyAddsHitStopsModulo256)
{
	auto data = attack();

	data.hitPlayerHitStop = 10;
	data.hitOpponentHitStop = 0x164;
	this->victim->blocking = true;
	this->victim->_fdCache.dFlag.invulnerableArmor = true;
	// Hit stops are added here instead of raised to the larger value, and they wrap: 200 + 356 =
	// 556 leaves 44, and 250 + 10 = 260 leaves 4.
	this->victim->_hitStop = 200;
	this->attacker->_hitStop = 250;
	this->victim->_restand = true;
	this->victim->getHitBy(*this->attacker, data);
	EXPECT_EQ(this->attacker->_hitStop, 4);
	EXPECT_EQ(this->victim->_hitStop, 44);
	EXPECT_EQ(this->victim->_hp, 10000);
	EXPECT_EQ(this->victim->_comboCtr, 0U);
	EXPECT_EQ(this->victim->_action, 0U);
	EXPECT_EQ(this->victim->blocked, 0);
	EXPECT_TRUE(this->victim->_restand);
}

// getHit works on its own copy, so changes made for this victim never reach the attack that others
// may still be hit by.
TEST_F(CharacterHitsTest, TheVictimResolvesAPrivateSlaveCopyOfTheAttack)
{
	auto data = attack();
	Box box{{1, 2}, {3, 4}};
	bool sharesBox = false;

	// Allocated so that there is a pointer to compare: equal pointers prove that the box was
	// shared and not duplicated.
	data.collisionBox = new Box(box);
	this->victim->mutate = [&](FrameData &copy, const FrameData &given) {
		// A slave copy points at the source's box instead of owning one.
		sharesBox = copy.collisionBox == given.collisionBox;
		copy.damage = 250;
	};
	this->victim->getHitBy(*this->attacker, data);
	EXPECT_TRUE(sharesBox);
	EXPECT_EQ(this->victim->_hp, 9750);
	// The copy dealt 250 and the source still says 1000.
	EXPECT_EQ(data.damage, 1000U);
}

TEST_F(CharacterHitsTest, EveryHitIsLoggedWithBothAddressesAndAMissingFrameOnlyLogs)
{
	// Two addresses of at most 18 characters, the 11 between them and the terminator need 48, so
	// 64 is enough.
	char expected[64];

	std::snprintf(
		expected, sizeof(expected), "0x%08llX is hit by 0x%08llX",
		static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this->victim)),
		static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this->attacker))
	);
	TestUtils::markLog();
	// A null frame is accepted: the hit is logged and nothing else changes.
	this->victim->getHit(*this->attacker, nullptr);
	EXPECT_EQ(this->victim->_hp, 10000);
	EXPECT_EQ(this->victim->_comboCtr, 0U);

	auto data = attack();

	data.oFlag.canCounterHit = true;
	this->victim->getHitBy(*this->attacker, data);
	this->victim->_hitStopCleared = false;
	// The previous hit left the victim in a hit action, so it goes back to idle before the counter
	// flag is put into its cache.
	this->victim->in(0);
	this->victim->_fdCache.dFlag.counterHit = true;
	this->victim->getHitBy(*this->attacker, data);

	// Has to come before finish, which ends the context while the fighters would still hold
	// textures.
	this->release();

	auto lines = TestUtils::messagesSinceMark(this->context.finish());
	// One line for the hit without a frame, then two lines for each real one, the address line
	// first.
	std::vector<std::string> wanted = {
		std::string("[DBUG]: ") + expected,
		std::string("[DBUG]: ") + expected,
		"[DBUG]: 21 hitstun frames",
		std::string("[DBUG]: ") + expected,
		"[DBUG]: Counter hit !: 31 hitstun frames",
	};
	std::vector<std::string> seen;

	// Other messages may be logged in between, so only the two kinds under test are kept, in their
	// order.
	for (auto &line : lines)
		if (line.find("hitstun") != std::string::npos || line.find(" is hit by ") != std::string::npos)
			seen.push_back(line);
	EXPECT_EQ(seen, wanted);
}

// The stun is put on the victim directly, without an attack: 60 ticks on the ground, or action 39
// with an upward speed of 20 when airborne.
TEST_F(CharacterHitsTest, ManaCrushLeavesATenthAndStunsOnTheGroundOrInTheAir)
{
	struct Case {
		const char *name;
		float y;
		unsigned stance;
		unsigned action;
		uint32_t stun;
		Vector2f speed;
	};
	const Case cases[] = {
		{"standing", 0, 0, 29, 60, {1, 0}},
		{"crouching", 0, 2, 34, 60, {1, 0}},
		{"airborne", 120, 14, 39, 12000, {1, 20}},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->fresh();
		this->victim->_position.y = c.y;
		this->victim->in(c.stance);
		// Not a multiple of ten, to show the rounding: a tenth of 105 is 10.5, and 10.0 is left.
		// The 90 held before plays no part.
		this->victim->_maxMana = 105;
		this->victim->_mana = 90;

		SoundLog sounds;

		this->victim->_manaCrush();
		EXPECT_EQ(sounds.take(), std::vector<unsigned>{BASICSOUND_GUARD_BREAK});
		EXPECT_EQ(this->victim->_mana, 10.0f);
		EXPECT_EQ(this->victim->_action, c.action);
		EXPECT_EQ(this->victim->_blockStun, c.stun);
		// Facing left: pushed to the right.
		EXPECT_EQ(this->victim->_speed, c.speed);
	}
}

// The push goes against the attacker's facing, and a negative value pulls it forward. If it was
// hit this tick, it gets no push, but the hit is still recorded.
TEST_F(CharacterHitsTest, PushBackUnlessTheAttackerWasHitThisTick)
{
	struct Case {
		bool right;
		bool justGotHit;
		int pushBack;
		float speed;
	};
	const Case cases[] = {{true, false, 6, -6}, {false, false, 6, 6}, {true, false, -3, 3}, {true, true, 6, 0}};

	for (auto &c : cases) {
		this->fresh();
		this->attacker->face(c.right);
		this->attacker->_speed = {0, 0};
		this->attacker->_justGotHit = c.justGotHit;

		auto data = attack();

		data.pushBack = c.pushBack;
		this->attacker->hit(*this->victim, &data);
		EXPECT_EQ(this->attacker->_speed.x, c.speed) << c.right << c.justGotHit << c.pushBack;
		EXPECT_TRUE(this->attacker->_hasHit);
	}
}

// On hit applies to a landed hit and to targets that are not fighters; on block applies to a
// blocked or parried one. Both are judged from the victim's action, so getHit is not needed here.
TEST_F(CharacterHitsTest, TheMoveGoesToItsNextBlockOnHitOrOnBlock)
{
	FrameData projectileFrame;
	nlohmann::json entry = {{"hits", 1}, {"end_block", 0}, {"loop", false}, {"disable_on_hit", false}};

	sf::Image image;

	projectileFrame.hurtBoxes = {Box{{0, 0}, {4, 4}}};
	image.create(4, 4, sf::Color::Blue);
	ASSERT_TRUE(image.saveToFile(this->context.dir.file("platform.png")));

	enum Target { HIT_FIGHTER, BLOCKING_FIGHTER, PARRYING_FIGHTER, PLATFORM, PROJECTILE };
	struct Case {
		const char *name;
		bool onHit;
		bool onBlock;
		Target target;
		bool next;
	};
	const Case cases[] = {
		{"on hit, landed", true, false, HIT_FIGHTER, true},
		{"on hit, blocked", true, false, BLOCKING_FIGHTER, false},
		{"on hit, parried", true, false, PARRYING_FIGHTER, false},
		{"on hit, platform", true, false, PLATFORM, true},
		{"on hit, projectile", true, false, PROJECTILE, true},
		{"on block, landed", false, true, HIT_FIGHTER, false},
		{"on block, blocked", false, true, BLOCKING_FIGHTER, true},
		{"on block, parried", false, true, PARRYING_FIGHTER, true},
		{"on block, platform", false, true, PLATFORM, false},
		{"on block, projectile", false, true, PROJECTILE, false},
		{"both, landed", true, true, HIT_FIGHTER, true},
		{"both, blocked", true, true, BLOCKING_FIGHTER, true},
		{"both, platform", true, true, PLATFORM, true},
		{"neither, landed", false, false, HIT_FIGHTER, false},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		// Only the first hit of a move may change the block, so with _hasHit already set the
		// answer is no in all rows.
		for (bool alreadyHit : {false, true}) {
			this->fresh();

			// Made after fresh and gone at the end of this pass, so the projectile never outlives
			// the victim it was given.
			auto platform = TestUtils::makePlatform(this->context.dir, 100, 5, 10, {40, 0});
			Projectile projectile(std::vector<std::vector<FrameData>>{{projectileFrame}}, 1, true, {40, 0}, true, this->victim, 0, entry);

			// The idle's first block has two frames; the hit lands on the second.
			this->attacker->in(0, 0, 1);
			// Counters away from their start values, so that a restart of the animation is
			// visible.
			this->attacker->_animationCtr = 2;
			this->attacker->_newAnim = false;
			this->attacker->_hasHit = alreadyHit;
			this->attacker->_fdCache.oFlag.nextBlockOnHit = c.onHit;
			this->attacker->_fdCache.oFlag.nextBlockOnBlock = c.onBlock;
			// 39 stands for a landed hit, 25 for a block and 26 for a parry. For the other two
			// targets the value is not consulted.
			this->victim->_action = c.target == HIT_FIGHTER ? 39 : c.target == BLOCKING_FIGHTER ? 25 : 26;

			IObject *target = this->victim;

			if (c.target == PLATFORM)
				target = platform.get();
			else if (c.target == PROJECTILE)
				target = &projectile;

			auto data = attack();

			this->attacker->hit(*target, &data);

			bool next = c.next && !alreadyHit;

			EXPECT_EQ(this->attacker->_actionBlock, next ? 1U : 0U);
			// The new block starts from its first frame with a zero counter; otherwise frame 1 and
			// counter 2 are kept.
			EXPECT_EQ(this->attacker->_animation, next ? 0U : 1U);
			EXPECT_EQ(this->attacker->_animationCtr, next ? 0U : 2U);
			EXPECT_EQ(this->attacker->_newAnim, next);
			EXPECT_TRUE(this->attacker->_hasHit);
		}
	}
}

// Action 0 has blocks 0 and 1, so going on from block 1 asks for block 2. The index is raised
// before the check, which is why it still reads 2 after the exception.
TEST_F(CharacterHitsTest, ANextBlockPastTheLastIsAnInternalError)
{
	this->attacker->in(0, 1, 0);
	this->attacker->_fdCache.oFlag.nextBlockOnHit = true;
	this->victim->_action = 29;

	auto data = attack();
	auto text = TestUtils::thrownText([&] { this->attacker->hit(*this->victim, &data); });

	EXPECT_NE(text.find("Debug Assertion this->_actionBlock != this->_moves.at(this->_action).size() failed in "), std::string::npos) << text;
	EXPECT_TRUE(TestUtils::endsWith(text, ": Action " + Character::actionToString(0) + " is missing block 2")) << text;
	EXPECT_EQ(this->attacker->_actionBlock, 2U);

	// A current action without a move is the map's own error.
	this->attacker->_action = 5000;
	this->attacker->_actionBlock = 0;
	EXPECT_THROW(this->attacker->hit(*this->victim, &data), std::out_of_range);
}

// Actions 30 and 35 take 25 from the factor, the other hit and block actions 75, and it never
// falls below -1800. In the rows that lose 75, a positive factor under 150 drops to 0: 150 gives
// 75, but 149 gives 0. Idle, a parry and action 14 change nothing.
TEST_F(CharacterHitsTest, StallingFallsWithLandedAndBlockedHits)
{
	struct Case {
		unsigned victimAction;
		float before;
		float after;
	};
	const Case cases[] = {
		{29, 100, 0}, {25, 100, 0}, {60, 149, 0}, {53, 0, -75}, {34, 150, 75}, {39, 200, 125},
		{30, 200, 175}, {35, 0, -25}, {39, -1790, -1800}, {58, -1790, -1800}, {52, -1800, -1800},
		{0, 100, 100}, {26, -500, -500}, {14, 1000, 1000},
	};

	for (auto &c : cases) {
		this->fresh();
		this->attacker->_stallingFactor = c.before;
		this->victim->_action = c.victimAction;

		auto data = attack();

		this->attacker->hit(*this->victim, &data);
		EXPECT_EQ(this->attacker->_stallingFactor, c.after) << c.victimAction << " " << c.before;
	}

	// Only fighters count.
	TestUtils::TestObject object;

	// The same action costs a fighter's attacker 75 or more, so the unchanged 100 shows that the
	// kind of target decides.
	object._action = 29;
	this->attacker->_stallingFactor = 100;

	auto data = attack();

	this->attacker->hit(object, &data);
	EXPECT_EQ(this->attacker->_stallingFactor, 100);
}
