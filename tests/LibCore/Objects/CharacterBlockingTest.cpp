/*
 * Exercises how a fighter defends: whether it blocks, which block or parry results, and what that
 * does to hit points, guard, mana, timers, speed and sounds. Most tests put the defender on a
 * frame with standOn, set the held keys, shape the attacker's frame with attack and pass the
 * returned copy to _blockMove. The attacker's own cached frame changes along with the copy,
 * because height checks and parry effects read it there. Random draws are queued and counted, and
 * sounds are logged, so a stray draw or sound is noticed. The last test reaches the same code
 * through full match ticks.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Inputs/IInput.hpp"
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Objects/Characters/Projectile.hpp"
#include "LibCore/Resources/Assets/SoundLog.hpp"
#include "CharacterFolder.hpp"
#include "LibCore/Objects/MatchDriver.hpp"
#include "TestBattleManager.hpp"
#include "TestObject.hpp"

using namespace Emberlattice;

// Defences on the test fighter: the right fighter at x 540 facing left defends against the left one at
// x 500 facing right, whose 5N (action 100, frame 1) is the attack unless a case reshapes it.
namespace
{
	const std::string folder = "assets/characters/sparring";

	// Defence flag bits of a frame.
	constexpr uint32_t VOID_BLOCK = 1U << 4;
	constexpr uint32_t SPIRIT_BLOCK = 1U << 5;
	constexpr uint32_t MATTER_BLOCK = 1U << 6;
	constexpr uint32_t NEUTRAL_BLOCK = 1U << 7;
	constexpr uint32_t CAN_BLOCK = 1U << 9;
	constexpr uint32_t HIGH_BLOCK = 1U << 10;
	constexpr uint32_t LOW_BLOCK = 1U << 11;
	constexpr uint32_t CROUCH = 1U << 16;
	// Clearing this whole mask leaves a frame with no way to defend of its own, so a block that
	// still happens must come from the action's stun.
	constexpr uint32_t GUARDS = VOID_BLOCK | SPIRIT_BLOCK | MATTER_BLOCK | NEUTRAL_BLOCK | CAN_BLOCK | HIGH_BLOCK | LOW_BLOCK;

	// The 5N frame's numbers the expectations below are made of.
	constexpr unsigned BLOCK_STUN = 12;
	// Taken from the guard bar by an active block, right or wrong height alike. These numbers
	// repeat the fighter's asset data, so a change to that frame has to be made here too.
	constexpr unsigned GUARD_DAMAGE = 50;
	constexpr unsigned CHIP = 20;
	// Signed, because the expectations negate it for a fighter pushed to the left.
	constexpr int PUSH_BLOCK = 8;
	constexpr unsigned DAMAGE = 400;

	/// A device whose held inputs a test sets; keys are screen numpad digits (6 right, 4 left, 2 down, 3 down-right).
	class HeldKeys : public IInput {
	public:
		std::set<InputEnum> held;

		// Replaces what was held before. "3" holds down and right together, and an empty string
		// releases everything.
		void hold(const std::string &keys)
		{
			this->held.clear();
			for (char key : keys) {
				if (key == '2' || key == '3' || key == '1')
					this->held.insert(INPUT_DOWN);
				if (key == '6' || key == '3')
					this->held.insert(INPUT_RIGHT);
				if (key == '4' || key == '1')
					this->held.insert(INPUT_LEFT);
			}
		}

		bool isPressed(InputEnum input) const override { return this->held.count(input) != 0; }
		// No presses are reported here, so a block made with this device comes from isPressed
		// alone.
		InputStruct getInputs() const override { return {}; }
		void update() override {}
		void consumeEvent(const sf::Event &) override {}
		std::string getName() const override { return "Held keys"; }
		std::vector<std::string> getKeyNames() const override { return std::vector<std::string>(INPUT_NUMBER); }
	};

	/// The test fighter with the members of defence at hand; it counts the hits that land and the mana
	/// crushes it suffers before doing what the fighter does.
	class Fighter : public TestUtils::CharacterProbe {
	public:
		using CharacterProbe::CharacterProbe;
		using Character::_fdCache;
		using Character::_fdCacheAction;
		using Character::_actionBlock;
		using Character::_animation;
		using Character::_speed;
		using Character::_blockStun;
		using Character::_guardBar;
		using Character::_guardBarTmp;
		using Character::_guardCooldown;
		using Character::_guardRegenCd;
		using Character::_neutralEffectTimer;
		using Character::_matterEffectTimer;
		using Character::_spiritEffectTimer;
		using Character::_voidEffectTimer;
		using Character::_forcedCounterHit;
		using Character::_inputBuffer;
		using Character::_specialInputs;
		using Character::_stallingFactor;
		using Character::_isBlocking;
		using Character::_blockMove;
		using Character::_checkHitPos;
		using Character::_parryEffect;
		using Character::_parryVoidEffect;
		using Character::_parryMatterEffect;
		using Character::_reduceGuard;

		unsigned hitsTaken = 0;
		unsigned manaCrushes = 0;

		// Counts first, then forwards with a qualified call; an unqualified one would dispatch
		// back to this override without end.
		void _getHitByMove(Object *other, const FrameData &data) override
		{
			this->hitsTaken++;
			this->Character::_getHitByMove(other, data);
		}

		void _manaCrush() override
		{
			this->manaCrushes++;
			this->Character::_manaCrush();
		}

		/// Puts the fighter on a frame of an action, as the tick leaves it, with the frame's defence
		/// flags changed.
		void standOn(unsigned action, unsigned animation = 0, uint32_t set = 0, uint32_t clear = 0)
		{
			// Action, block and animation have to be in place before the cache is computed, since
			// it is built from them.
			this->_action = action;
			this->_actionBlock = 0;
			this->_animation = animation;
			this->_computeFrameDataCache();
			// Comes after the computation, which would overwrite the change. Bits are cleared
			// before others are set, so a bit given in both masks ends up set.
			this->_fdCache.dFlag.flags = (this->_fdCache.dFlag.flags & ~clear) | set;
		}
	};

	// Opens the state a reflection changes, so that the test can set it up and read it back.
	class ProjectileProbe : public Projectile {
	public:
		using Projectile::Projectile;
		using Projectile::_team;
		using Projectile::_speed;
		using Projectile::_direction;
		using Projectile::_dir;
		using Projectile::_hitStop;
		using Projectile::_position;
		using Projectile::_hp;
	};

	/// An attack as a case writes it: its height flags and its element bits ("v", "s", "m" in any mix).
	struct Attack {
		// The cases fill this struct by position: low, high, element, then automatic height.
		bool low = false;
		bool high = false;
		std::string element;
		bool autoHitPos = false;
	};

	const Attack MID{};
	const Attack LOW{true, false, ""};
	const Attack HIGH{false, true, ""};

	Attack element(const std::string &bits, bool low = false, bool high = false)
	{
		// autoHitPos stays at its default, so an attack made here has a height only by its flags.
		return {low, high, bits};
	}

	/// Hit boxes of the attack, authored facing right, against the defender's hurt box (x 520 to 560,
	/// height 0 to 128, middle 64).
	enum class HitBox {
		/// Two edges cross, below the middle.
		LOW_PAIR,
		/// Two edges cross, above the middle (the authored 5N box).
		HIGH_PAIR,
		/// Two edges cross, one above and one below the middle.
		STRADDLING,
		/// Only the bottom edge crosses.
		ONE_EDGE,
		/// No width, lying on the hurt box's right edge: the plain hit test takes it.
		EDGE_LINE,
		/// Nowhere near.
		APART,
	};

	Box boxOf(HitBox reach)
	{
		// Boxes are offsets from the attacker's feet, with negative y upwards. For an attacker at
		// x 500, LOW_PAIR spans x 515 to 565 and heights 20 to 40, both below 64, while HIGH_PAIR
		// covers 71 to 95. STRADDLING has edges at 50 and 80. ONE_EDGE runs from 100 to 150, so
		// its top lies above the hurt box's 128.
		switch (reach) {
		case HitBox::LOW_PAIR:
			return {{15, -40}, {50, 20}};
		case HitBox::HIGH_PAIR:
			return {{15, -95}, {50, 24}};
		case HitBox::STRADDLING:
			return {{15, -80}, {50, 30}};
		case HitBox::ONE_EDGE:
			return {{10, -150}, {60, 50}};
		case HitBox::EDGE_LINE:
			return {{60, -90}, {0, 20}};
		case HitBox::APART:
			break;
		}
		// APART breaks out to this return, which also gives the function a result on the path
		// behind the switch. The box starts at x 700, well beyond 560.
		return {{200, -95}, {50, 24}};
	}

	class CharacterBlockingTest : public TestUtils::BattleFixture {
	protected:
		// Outlives the single duel: each new defender is given the same device, so keys may be
		// held before or after newDuel.
		std::shared_ptr<HeldKeys> keys = std::make_shared<HeldKeys>();
		std::unique_ptr<Fighter> attackerHolder;
		std::unique_ptr<Fighter> defenderHolder;
		// Shortcuts into the holders. newDuel replaces the fighters, so a pointer kept from before
		// such a call would dangle.
		Fighter *attacker = nullptr;
		Fighter *defender = nullptr;
		SoundLog sounds;

		void SetUp() override
		{
			BattleFixture::SetUp();
			this->newDuel();
		}

		/// Two fresh fighters in their places: what every case of a table starts from.
		void newDuel()
		{
			// Assigning the holders destroys the previous pair. The attacker has no input device,
			// as the tests place it on its frames by hand.
			this->attackerHolder = std::make_unique<Fighter>(0, folder, Palettes{}, nullptr);
			this->defenderHolder = std::make_unique<Fighter>(0, folder, Palettes{}, this->keys);
			this->attacker = this->attackerHolder.get();
			this->defender = this->defenderHolder.get();
			// Both must know each other before the defence is asked anything: which side is back
			// depends on where the opponent stands.
			this->attacker->setOpponent(this->defender);
			this->defender->setOpponent(this->attacker);
			this->attacker->init(*this->battle, initData(true));
			this->defender->init(*this->battle, initData(false));
			this->attacker->_position = {500, 0};
			this->defender->_position = {540, 0};
			this->attacker->standOn(100, 1);
			this->defender->standOn(0);
			// Empties the log, so the first take() of a case returns that case's sounds and
			// nothing from the setup.
			this->sounds.take();
		}

		using Palettes = std::pair<std::vector<Color>, std::vector<Color>>;

		static Character::InitData initData(bool side)
		{
			// Expectations below rest on these numbers: 10000 hit points, 5000 of at most 10000
			// mana, a guard bar of 6000 and a cooldown of 600 after a guard break.
			return {side, 10000, 2, 1, 2, 10000, 5000, 0.0005f, 6000, 600, 1200, 0.8f, {0.99f, 0.99f}, {0, -0.8f}};
		}

		/// Gives the attacker's current frame the attack's flags and boxes, and returns the victim's copy of it.
		FrameData attack(const Attack &attack, std::optional<HitBox> reach = {})
		{
			// A reference to the live cache: the changes stay on the attacker until its frame is
			// computed again or a new duel starts.
			auto &frame = this->attacker->_fdCache;

			frame.oFlag.lowHit = attack.low;
			frame.oFlag.highHit = attack.high;
			frame.oFlag.autoHitPos = attack.autoHitPos;
			frame.oFlag.voidElement = attack.element.find('v') != std::string::npos;
			frame.oFlag.spiritElement = attack.element.find('s') != std::string::npos;
			frame.oFlag.matterElement = attack.element.find('m') != std::string::npos;
			// Without a reach the boxes already on the frame are kept.
			if (reach)
				frame.hitBoxes = {boxOf(*reach)};

			FrameData copy;

			// Set before the assignment, so the copy is already a slave when the frame's contents
			// arrive.
			copy.setSlave(true);
			copy = frame;
			return copy;
		}

		bool guardHolds() const
		{
			// Two points of temporary guard count as one of the bar: 5900 with 200 temporary makes
			// exactly 6000 and still holds.
			return this->defender->_guardBar + this->defender->_guardBarTmp / 2 <= this->defender->_maxGuardBar;
		}
	};
}

// Asks _isBlocking alone, without an attack. Back is the right key only while the defender stands
// strictly to the right of its opponent: at x 540 "6" blocks, at 460 and also at 500 "4" does.
TEST_F(CharacterBlockingTest, DefendsByBackGuardFlagsDummyDrawsOrBlockStun)
{
	struct Case {
		const char *name;
		unsigned action;
		uint32_t set;
		uint32_t clear;
		const char *keys;
		// The low three bits are the dummy's mode and bit 3 makes its defence depend on a draw. So
		// 9 is mode 1 with a draw, while 8 has no mode and does nothing. The dummy needs canBlock
		// like a player does.
		uint8_t dummy;
		// Both losing draws, 8 and 0xFFFFFFF8, are multiples of 8; the winning 9 and 0xFFFFFFFC
		// are not. Losing takes away only the dummy's own block, so a frame with voidBlock still
		// defends.
		std::vector<unsigned> draws;
		float x;
		bool blocking;
		unsigned drawsMade;
	};
	const Case cases[] = {
		{"back held", 0, 0, 0, "6", 0, {}, 540, true, 0},
		{"down-back held", 2, 0, 0, "3", 0, {}, 540, true, 0},
		{"forward held", 0, 0, 0, "4", 0, {}, 540, false, 0},
		{"nothing held", 0, 0, 0, "", 0, {}, 540, false, 0},
		{"back held without canBlock", 0, 0, CAN_BLOCK, "6", 0, {}, 540, false, 0},
		{"back is left with the opponent on the right", 0, 0, 0, "4", 0, {}, 460, true, 0},
		{"back is left at the same x", 0, 0, 0, "4", 0, {}, 500, true, 0},
		{"right is forward at the same x", 0, 0, 0, "6", 0, {}, 500, false, 0},
		{"dummy mode without bit 3 draws nothing", 0, 0, 0, "", 1, {}, 540, true, 0},
		{"dummy mode 5", 0, 0, 0, "", 5, {}, 540, true, 0},
		{"dummy bit 3, a winning draw", 0, 0, 0, "", 9, {9}, 540, true, 1},
		{"dummy bit 3, another winning draw", 0, 0, 0, "", 9, {0xFFFFFFFC}, 540, true, 1},
		{"dummy bit 3, a losing draw", 0, 0, 0, "", 9, {8}, 540, false, 1},
		{"dummy bit 3, a losing draw on a guard frame", 0, VOID_BLOCK, 0, "", 11, {0xFFFFFFF8}, 540, true, 1},
		{"dummy without canBlock draws nothing", 0, 0, CAN_BLOCK, "", 9, {}, 540, false, 0},
		{"bit 3 alone is no mode", 0, 0, 0, "", 8, {}, 540, false, 0},
		{"lowBlock", 0, LOW_BLOCK, CAN_BLOCK, "", 0, {}, 540, true, 0},
		{"highBlock", 0, HIGH_BLOCK, CAN_BLOCK, "", 0, {}, 540, true, 0},
		{"voidBlock", 0, VOID_BLOCK, CAN_BLOCK, "", 0, {}, 540, true, 0},
		{"spiritBlock", 0, SPIRIT_BLOCK, CAN_BLOCK, "", 0, {}, 540, true, 0},
		{"matterBlock", 0, MATTER_BLOCK, CAN_BLOCK, "", 0, {}, 540, true, 0},
		{"neutralBlock", 0, NEUTRAL_BLOCK, CAN_BLOCK, "", 0, {}, 540, true, 0},
		{"a wrong block's stun", 58, 0, GUARDS, "", 0, {}, 540, true, 0},
		{"an air block's stun", 35, 0, GUARDS, "", 0, {}, 540, true, 0},
		{"a hit's stun", 29, 0, GUARDS, "", 0, {}, 540, false, 0},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->defender->_position.x = c.x;
		this->defender->standOn(c.action, 0, c.set, c.clear);
		this->defender->dummyBlock = c.dummy;
		this->keys->hold(c.keys);
		game->random.queue(c.draws);

		// Counting the draws catches an unwanted one even where the answer comes out right, and
		// the check for an empty queue keeps leftovers out of the next case.
		auto before = game->random.draws();

		EXPECT_EQ(this->defender->_isBlocking(), c.blocking);
		EXPECT_EQ(game->random.draws() - before, c.drawsMade);
		EXPECT_EQ(game->random.queued(), 0U);
	}
}

TEST_F(CharacterBlockingTest, BlocksWrongBlocksLandsOrGuardsPassively)
{
	// BLOCK and WRONG are active blocks that enter a block action and cost guard. GUARDED and
	// SILENT are frames whose flags stop the attack: action, stun and guard bar stay as they were,
	// and SILENT also plays no sound.
	enum Outcome { BLOCK, WRONG, HIT, GUARDED, SILENT };
	struct Case {
		const char *name;
		// The action the defender starts on also sets its stance: from 25 it blocks standing
		// without a key held, and from 58 a held down turns the next block into a crouching one.
		unsigned action;
		uint32_t set;
		uint32_t clear;
		bool airborne;
		const char *keys;
		// Mode 1 picks the right height, even against a held down. Mode 2 picks the wrong one,
		// though a mid attack has no wrong height. Mode 3 stands unless down is held and mode 4
		// crouches.
		uint8_t dummy;
		// Mode 5 crouches on an odd draw and stands on an even one, unless down is held, which
		// crouches without drawing. With 13, mode 5 plus bit 3, one draw is made here: the one for
		// the height.
		std::vector<unsigned> draws;
		// "vsm", all three elements at once, is the neutral element. A voidBlock frame stops void,
		// void with spirit and attacks without an element, but not matter or neutral. A
		// neutralBlock frame stops neutral and lets plain matter through.
		Attack attack;
		HitBox reach;
		// While this runs the guard is broken: a wrong block lets the hit land, and a right one
		// still holds without costing guard.
		uint32_t guardCooldown;
		Outcome outcome;
		// Read for BLOCK and WRONG alone. 25, 30 and 35 are the standing, crouching and air
		// blocks, 58, 59 and 60 the wrong ones in the same order; the other rows put 0.
		unsigned newAction;
	};
	const auto H = HitBox::HIGH_PAIR;
	const Attack autoPos{false, false, "", true};
	const Case cases[] = {
		{"back, mid", 0, 0, 0, false, "6", 0, {}, MID, H, 0, BLOCK, 25},
		{"back, high", 0, 0, 0, false, "6", 0, {}, HIGH, H, 0, BLOCK, 25},
		{"back, low", 0, 0, 0, false, "6", 0, {}, LOW, H, 0, WRONG, 58},
		{"back, low on a lowBlock frame", 0, LOW_BLOCK, 0, false, "6", 0, {}, LOW, H, 0, BLOCK, 25},
		{"down-back, low", 2, 0, 0, false, "3", 0, {}, LOW, H, 0, BLOCK, 30},
		{"down-back, mid", 2, 0, 0, false, "3", 0, {}, MID, H, 0, BLOCK, 30},
		{"down-back, high", 2, 0, 0, false, "3", 0, {}, HIGH, H, 0, WRONG, 59},
		{"down-back, high on a highBlock frame", 2, HIGH_BLOCK, 0, false, "3", 0, {}, HIGH, H, 0, BLOCK, 30},
		{"air, mid", 14, 0, 0, true, "6", 0, {}, MID, H, 0, BLOCK, 35},
		{"air, low", 14, 0, 0, true, "6", 0, {}, LOW, H, 0, WRONG, 60},
		{"air, down-back, high", 14, 0, 0, true, "3", 0, {}, HIGH, H, 0, WRONG, 60},
		{"block stun, nothing held, mid", 25, 0, 0, false, "", 0, {}, MID, H, 0, BLOCK, 25},
		{"block stun, nothing held, low", 25, 0, 0, false, "", 0, {}, LOW, H, 0, WRONG, 58},
		{"wrong block stun, down held, low", 58, 0, 0, false, "2", 0, {}, LOW, H, 0, BLOCK, 30},
		{"broken guard, wrong block", 0, 0, 0, false, "6", 0, {}, LOW, H, 300, HIT, 0},
		{"broken guard, clean block", 0, 0, 0, false, "6", 0, {}, MID, H, 300, BLOCK, 25},
		{"first parry frame with canBlock, back held", 28, CAN_BLOCK, 0, false, "6", 0, {}, element("m"), H, 0, BLOCK, 25},
		{"highBlock alone, low, standing", 0, HIGH_BLOCK, CAN_BLOCK, false, "", 0, {}, LOW, H, 0, HIT, 0},
		{"highBlock alone, low, crouching", 0, HIGH_BLOCK, CAN_BLOCK, false, "2", 0, {}, LOW, H, 0, HIT, 0},
		{"highBlock alone, high", 0, HIGH_BLOCK, CAN_BLOCK, false, "2", 0, {}, HIGH, H, 0, GUARDED, 0},
		{"canBlock and voidBlock, high void, crouching", 0, VOID_BLOCK, 0, false, "2", 0, {}, element("v", false, true), H, 0, HIT, 0},
		{"canBlock and voidBlock, high void, standing", 0, VOID_BLOCK, 0, false, "", 0, {}, element("v", false, true), H, 0, GUARDED, 0},
		{"voidBlock, void", 0, VOID_BLOCK, CAN_BLOCK, false, "", 0, {}, element("v"), H, 0, GUARDED, 0},
		{"voidBlock, void and spirit", 0, VOID_BLOCK, CAN_BLOCK, false, "", 0, {}, element("vs"), H, 0, GUARDED, 0},
		{"voidBlock, matter", 0, VOID_BLOCK, CAN_BLOCK, false, "", 0, {}, element("m"), H, 0, HIT, 0},
		{"voidBlock, void and matter", 0, VOID_BLOCK, CAN_BLOCK, false, "", 0, {}, element("vm"), H, 0, HIT, 0},
		{"voidBlock, spirit", 0, VOID_BLOCK, CAN_BLOCK, false, "", 0, {}, element("s"), H, 0, HIT, 0},
		{"voidBlock, neutral", 0, VOID_BLOCK, CAN_BLOCK, false, "", 0, {}, element("vsm"), H, 0, HIT, 0},
		{"voidBlock, no element", 0, VOID_BLOCK, CAN_BLOCK, false, "", 0, {}, MID, H, 0, GUARDED, 0},
		{"matterBlock, void and matter", 0, MATTER_BLOCK, CAN_BLOCK, false, "", 0, {}, element("vm"), H, 0, GUARDED, 0},
		{"matterBlock, spirit and matter", 0, MATTER_BLOCK, CAN_BLOCK, false, "", 0, {}, element("sm"), H, 0, GUARDED, 0},
		{"spiritBlock, spirit", 0, SPIRIT_BLOCK, CAN_BLOCK, false, "", 0, {}, element("s"), H, 0, GUARDED, 0},
		{"spiritBlock, void and spirit", 0, SPIRIT_BLOCK, CAN_BLOCK, false, "", 0, {}, element("vs"), H, 0, HIT, 0},
		{"neutralBlock, neutral", 0, NEUTRAL_BLOCK, CAN_BLOCK, false, "", 0, {}, element("vsm"), H, 0, GUARDED, 0},
		{"neutralBlock, matter", 0, NEUTRAL_BLOCK, CAN_BLOCK, false, "", 0, {}, element("m"), H, 0, HIT, 0},
		{"no element guard, matter", 0, LOW_BLOCK, CAN_BLOCK, false, "", 0, {}, element("m"), H, 0, SILENT, 0},
		{"no element guard, neutral", 0, LOW_BLOCK, CAN_BLOCK, false, "", 0, {}, element("vsm"), H, 0, HIT, 0},
		{"no element guard, no element", 0, LOW_BLOCK, CAN_BLOCK, false, "", 0, {}, MID, H, 0, GUARDED, 0},
		{"dummy 1, low", 0, 0, 0, false, "", 1, {}, LOW, H, 0, BLOCK, 30},
		{"dummy 1, high", 0, 0, 0, false, "", 1, {}, HIGH, H, 0, BLOCK, 25},
		{"dummy 1, down held, mid", 0, 0, 0, false, "2", 1, {}, MID, H, 0, BLOCK, 25},
		{"dummy 2, low", 0, 0, 0, false, "", 2, {}, LOW, H, 0, WRONG, 58},
		{"dummy 2, high", 0, 0, 0, false, "", 2, {}, HIGH, H, 0, WRONG, 59},
		{"dummy 2, mid", 0, 0, 0, false, "", 2, {}, MID, H, 0, BLOCK, 25},
		{"dummy 3, low", 0, 0, 0, false, "", 3, {}, LOW, H, 0, WRONG, 58},
		{"dummy 3, high", 0, 0, 0, false, "", 3, {}, HIGH, H, 0, BLOCK, 25},
		{"dummy 3, down held, high", 0, 0, 0, false, "2", 3, {}, HIGH, H, 0, WRONG, 59},
		{"dummy 4, low", 0, 0, 0, false, "", 4, {}, LOW, H, 0, BLOCK, 30},
		{"dummy 4, high", 0, 0, 0, false, "", 4, {}, HIGH, H, 0, WRONG, 59},
		{"dummy 5, odd draw, low", 0, 0, 0, false, "", 5, {1}, LOW, H, 0, BLOCK, 30},
		{"dummy 5, even draw, low", 0, 0, 0, false, "", 5, {0xFFFFFFFE}, LOW, H, 0, WRONG, 58},
		{"dummy 5, odd draw, high", 0, 0, 0, false, "", 5, {3}, HIGH, H, 0, WRONG, 59},
		{"dummy 5, down held draws nothing", 0, 0, 0, false, "2", 5, {}, LOW, H, 0, BLOCK, 30},
		{"dummy 13 is mode 5", 0, 0, 0, false, "", 13, {2}, HIGH, H, 0, BLOCK, 25},
		{"auto height, two low edges, standing", 0, 0, 0, false, "6", 0, {}, autoPos, HitBox::LOW_PAIR, 0, WRONG, 58},
		{"auto height, two low edges, crouching", 0, 0, 0, false, "3", 0, {}, autoPos, HitBox::LOW_PAIR, 0, BLOCK, 30},
		{"auto height, two high edges, crouching", 0, 0, 0, false, "3", 0, {}, autoPos, HitBox::HIGH_PAIR, 0, WRONG, 59},
		{"auto height, two high edges, standing", 0, 0, 0, false, "6", 0, {}, autoPos, HitBox::HIGH_PAIR, 0, BLOCK, 25},
		{"auto height, one edge, standing", 0, 0, 0, false, "6", 0, {}, autoPos, HitBox::ONE_EDGE, 0, BLOCK, 25},
		{"auto height, one edge, crouching", 0, 0, 0, false, "3", 0, {}, autoPos, HitBox::ONE_EDGE, 0, BLOCK, 30},
		{"auto height, boxes apart", 0, 0, 0, false, "3", 0, {}, autoPos, HitBox::APART, 0, BLOCK, 30},
		{"auto height added to a high flag", 0, 0, 0, false, "6", 0, {}, {false, true, "", true}, HitBox::LOW_PAIR, 0, WRONG, 58},
		{"dummy 1 follows the auto height", 0, 0, 0, false, "", 1, {}, autoPos, HitBox::LOW_PAIR, 0, BLOCK, 30},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		// A landed hit or a block changes far more than the fields set below, so each row needs a
		// fresh pair.
		this->newDuel();
		this->defender->_position.y = c.airborne ? 100 : 0;
		this->defender->standOn(c.action, 0, c.set, c.clear);
		this->defender->dummyBlock = c.dummy;
		this->defender->_guardCooldown = c.guardCooldown;
		// Chosen between the two stuns of the attack: a right block offers 12 and keeps 15, a
		// wrong one raises it to 20, and a passive guard must leave 15 alone.
		this->defender->_blockStun = 15;
		this->keys->hold(c.keys);
		game->random.queue(c.draws);

		auto data = this->attack(c.attack, c.reach);
		uint32_t bar = this->defender->_guardBar;
		auto draws = game->random.draws();

		this->defender->_blockMove(this->attacker, data);

		auto played = this->sounds.take();
		bool blocked = c.outcome == BLOCK || c.outcome == WRONG;

		EXPECT_EQ(game->random.queued(), 0U);
		// Every queued draw has to be used and none beyond them, which also proves that rows with
		// an empty list never touch the random source.
		EXPECT_EQ(game->random.draws() - draws, c.draws.size());
		EXPECT_EQ(this->defender->hitsTaken, c.outcome == HIT ? 1U : 0U);
		// An active block takes the bar from 6000 to 5950. Parked on a broken guard it stays put,
		// as it does for passive guards and landed hits.
		EXPECT_EQ(this->defender->_guardBar, blocked && !c.guardCooldown ? bar - GUARD_DAMAGE : bar);
		if (c.outcome == HIT) {
			// The hit lands in full: the first hit of a combo on a frame that is not crouching.
			EXPECT_TRUE(Character::isHitAction(this->defender->_action)) << this->defender->_action;
			EXPECT_EQ(this->defender->_hp, 10000 - DAMAGE);
			// Only the two block sounds are ruled out, since a landed hit may log sounds of its
			// own.
			EXPECT_EQ(std::count(played.begin(), played.end(), unsigned(BASICSOUND_BLOCK)), 0);
			EXPECT_EQ(std::count(played.begin(), played.end(), unsigned(BASICSOUND_WRONG_BLOCK)), 0);
			continue;
		}
		// Every defence that holds pushes back and takes the chip damage.
		EXPECT_EQ(this->defender->_hp, 10000 - CHIP);
		EXPECT_EQ(this->defender->_speed.x, PUSH_BLOCK);
		EXPECT_EQ(this->defender->_stallingFactor, -25);
		switch (c.outcome) {
		case BLOCK:
			EXPECT_EQ(this->defender->_action, c.newAction);
			EXPECT_EQ(this->defender->_blockStun, 15U);
			EXPECT_EQ(played, std::vector<unsigned>{BASICSOUND_BLOCK});
			break;
		case WRONG:
			EXPECT_EQ(this->defender->_action, c.newAction);
			// Multiplied before it is divided: 12 * 5 is 60 and a third of that is 20. Dividing
			// first would give 1 and leave the stun at 12.
			EXPECT_EQ(this->defender->_blockStun, BLOCK_STUN * 5 / 3);
			EXPECT_EQ(played, std::vector<unsigned>{BASICSOUND_WRONG_BLOCK});
			break;
		default:
			EXPECT_EQ(this->defender->_action, c.action);
			EXPECT_EQ(this->defender->_blockStun, 15U);
			EXPECT_EQ(played, c.outcome == GUARDED ? std::vector<unsigned>{BASICSOUND_BLOCK} : std::vector<unsigned>{});
			break;
		}
	}
}

TEST_F(CharacterBlockingTest, ACleanBlockKeepsTheLongerStunAndAWrongOneStretchesIt)
{
	// With 30 already running both kinds keep 30; from 0 a right block gives 12 and a wrong one
	// 20.
	const std::pair<uint32_t, Attack> cases[] = {{0, MID}, {30, MID}, {0, LOW}, {30, LOW}};

	for (auto &[stun, attack] : cases) {
		SCOPED_TRACE(stun);
		// The previous round left the defender in a block action, so it is put back on the idle
		// frame.
		this->defender->standOn(0);
		this->defender->_blockStun = stun;
		this->keys->hold("6");
		this->defender->_blockMove(this->attacker, this->attack(attack));
		EXPECT_EQ(this->defender->_blockStun, std::max(stun, attack.low ? BLOCK_STUN * 5 / 3 : BLOCK_STUN));
	}

	// A stretched stun too long for its counter saturates instead of wrapping to a short one.
	const struct {
		// Five thirds, or four thirds for the lost parry, of 0xFFFFFFF0 no longer fit in 32 bits,
		// so the result must stop at the largest value.
		const char *name;
		unsigned action;
		Attack attack;
	} stretched[] = {{"a wrong block", 0, LOW}, {"a lost parry", 28, element("s")}};

	for (auto &[name, action, attack] : stretched) {
		SCOPED_TRACE(name);
		this->defender->standOn(action);
		this->defender->_blockStun = 0;

		auto data = this->attack(attack);

		data.blockStun = 0xFFFFFFF0;
		// The parry effect is handed the attacker and not the copied frame, so the long stun has
		// to be on the attacker's cache as well.
		this->attacker->_fdCache.blockStun = data.blockStun;
		this->defender->_blockMove(this->attacker, data);
		EXPECT_EQ(this->defender->_blockStun, 0xFFFFFFFFU);
	}
}

// On animation 1 a parry no longer parries: an attack its void guard accepts is blocked with no
// guard cost, in the block action of the stance, and matter goes through as a full hit.
TEST_F(CharacterBlockingTest, ALaterParryFrameBlocksWithTheAttacksStunOrLetsTheHitIn)
{
	struct Case {
		unsigned action;
		bool airborne;
		const char *keys;
		Attack attack;
		bool lands;
		unsigned newAction;
	};
	const Case cases[] = {
		{28, false, "", element("v"), false, 25},
		{28, false, "2", element("v"), false, 30},
		{38, true, "", element("v"), false, 35},
		{28, false, "", MID, false, 25},
		{28, false, "", element("m"), true, 28},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.newAction);
		this->newDuel();
		this->defender->_position.y = c.airborne ? 100 : 0;
		// The later frame keeps the parry's void guard here.
		this->defender->standOn(c.action, 1, VOID_BLOCK);
		// Longer than the attack's 12, which shows that this path replaces the running stun where
		// an ordinary block would keep the longer one.
		this->defender->_blockStun = 30;
		this->keys->hold(c.keys);

		uint32_t bar = this->defender->_guardBar;

		this->defender->_blockMove(this->attacker, this->attack(c.attack));
		EXPECT_EQ(this->defender->hitsTaken, c.lands ? 1U : 0U);
		EXPECT_EQ(this->defender->_guardBar, bar);
		if (c.lands) {
			EXPECT_TRUE(Character::isHitAction(this->defender->_action)) << this->defender->_action;
			EXPECT_EQ(this->defender->_hp, 10000 - DAMAGE);
			continue;
		}
		EXPECT_EQ(this->defender->_action, c.newAction);
		EXPECT_EQ(this->defender->_blockStun, BLOCK_STUN);
		EXPECT_EQ(this->sounds.take(), std::vector<unsigned>{BASICSOUND_BLOCK});
	}
}

TEST_F(CharacterBlockingTest, TheDefenderTakesTheBlockPlayersHitStop)
{
	struct Case {
		uint8_t defender;
		uint8_t attacker;
		unsigned player;
		unsigned opponent;
		uint8_t defenderAfter;
		uint8_t attackerAfter;
	};
	// Each side keeps the longer of its running stop and the new one, after the new one is cut to
	// 8 bits. In the last row 0x105 becomes 5 for the defender, and 0x203 becomes 3, which loses
	// to the attacker's 6.
	const Case cases[] = {
		{0, 0, 7, 3, 7, 3},
		{9, 1, 4, 4, 9, 4},
		{0, 6, 0x105, 0x203, 5, 6},
	};

	for (auto &c : cases) {
		this->defender->standOn(0);
		this->defender->_hitStop = c.defender;
		this->attacker->_hitStop = c.attacker;
		this->keys->hold("6");

		auto data = this->attack(MID);

		data.blockPlayerHitStop = c.player;
		data.blockOpponentHitStop = c.opponent;
		// A landed hit's pair must play no part.
		data.hitPlayerHitStop = 40;
		data.hitOpponentHitStop = 50;
		this->defender->_blockMove(this->attacker, data);
		EXPECT_EQ(this->defender->_hitStop, c.defenderAfter) << c.player;
		EXPECT_EQ(this->attacker->_hitStop, c.attackerAfter) << c.opponent;
	}
}

TEST_F(CharacterBlockingTest, TheAttackerGainsAQuarterOfItsManaAndBothLoseTheCounterFlag)
{
	struct Case {
		float mana;
		unsigned gain;
		uint32_t spiritTimer;
		std::string element;
		float after;
	};
	// The quarter is truncated: 10 and 11 both give 2, and 3 gives nothing. A spirit timer running
	// on the defender doubles the truncated quarter, so 10 gives 4 and not 5. The sum stops at the
	// maximum of 10000.
	const Case cases[] = {
		{5000, 10, 0, "", 5002},
		{5000, 11, 0, "", 5002},
		{5000, 3, 0, "", 5000},
		{5000, 10, 5, "", 5004},
		// The spirit timer is read before this block's own effect sets it.
		{5000, 10, 0, "s", 5002},
		{9999, 40, 0, "", 10000},
		{9999, 40, 5, "", 10000},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.gain);
		this->defender->standOn(0);
		this->defender->_spiritEffectTimer = c.spiritTimer;
		this->defender->_forcedCounterHit = true;
		this->attacker->_forcedCounterHit = true;
		this->attacker->_mana = c.mana;
		this->keys->hold("6");

		auto data = this->attack(element(c.element));

		data.manaGain = c.gain;
		this->defender->_blockMove(this->attacker, data);
		EXPECT_EQ(this->attacker->_mana, c.after);
		EXPECT_FALSE(this->defender->_forcedCounterHit);
		EXPECT_FALSE(this->attacker->_forcedCounterHit);
	}

	// An attacker that is no fighter has neither mana nor a counter flag, yet the defender must
	// still lose its own.
	TestUtils::TestObject object;

	object._position = {500, 0};
	this->defender->_forcedCounterHit = true;
	this->defender->_blockMove(&object, this->attack(MID));
	EXPECT_FALSE(this->defender->_forcedCounterHit);
}

TEST_F(CharacterBlockingTest, ABlockedElementLeavesHalfTheEffectOfALandedOne)
{
	enum Attacker { FIGHTER, FIGHTER_IN_SYSTEM_ACTION, OBJECT };
	struct Case {
		const char *name;
		std::string element;
		std::optional<unsigned> priority;
		Attacker attacker;
		bool inParry;
		// In the order neutral, matter, spirit, void.
		std::array<uint32_t, 4> timers;
	};
	// Rows with a priority fit 50 + priority / 4, so 100 gives 75. Neutral doubles it: priority 40
	// makes 60 and then 120. The timers of elements the attack lacks are reset to 0, unless it has
	// no element at all.
	const Case cases[] = {
		{"no element", "", {}, FIGHTER, false, {7, 7, 7, 7}},
		{"neutral by a 5N", "vsm", {}, FIGHTER, false, {100, 0, 0, 0}},
		{"matter by a 5N", "m", {}, FIGHTER, false, {0, 50, 0, 0}},
		{"spirit and matter with priority 100", "ms", 100, FIGHTER, false, {0, 75, 75, 0}},
		{"void with priority 0", "v", 0, FIGHTER, false, {0, 0, 0, 50}},
		{"void by a system action", "v", {}, FIGHTER_IN_SYSTEM_ACTION, false, {0, 0, 0, 25}},
		{"void by an object", "v", {}, OBJECT, false, {0, 0, 0, 50}},
		{"neutral by an object with priority 40", "vsm", 40, OBJECT, false, {120, 0, 0, 0}},
		{"void on a later parry frame", "v", {}, FIGHTER, true, {7, 7, 7, 7}},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		if (c.inParry)
			this->defender->standOn(28, 1, VOID_BLOCK);
		else
			this->defender->standOn(0);
		// A marker that none of the effects produce, so an untouched timer can be told from one
		// that was reset to 0.
		this->defender->_neutralEffectTimer = this->defender->_matterEffectTimer = 7;
		this->defender->_spiritEffectTimer = this->defender->_voidEffectTimer = 7;
		this->keys->hold("6");

		auto data = this->attack(element(c.element));
		TestUtils::TestObject object;

		object._position = {500, 0};
		data.priority = c.priority;
		// The tier is that of the action the attacker's frame cache was made on.
		this->attacker->_fdCacheAction = c.attacker == FIGHTER_IN_SYSTEM_ACTION ? 0 : 100;
		// The cast gives both branches a common type; the two pointer types are unrelated and
		// would not convert to each other.
		this->defender->_blockMove(c.attacker == OBJECT ? static_cast<Object *>(&object) : this->attacker, data);

		std::array<uint32_t, 4> timers = {
			this->defender->_neutralEffectTimer, this->defender->_matterEffectTimer,
			this->defender->_spiritEffectTimer, this->defender->_voidEffectTimer,
		};

		EXPECT_EQ(timers, c.timers);
	}
}

TEST_F(CharacterBlockingTest, AHeldDefencePushesAwayAndTakesChipAndStalling)
{
	struct Case {
		const char *name;
		float x;
		bool facingRight;
		// Without this flag the push goes backwards from where the defender faces, so one that
		// faces away slides towards the attacker. With it the push follows the positions, and
		// equal x counts as standing on the right.
		bool resetOPSpeed;
		uint16_t hp;
		float stalling;
		float speed;
		uint16_t hpAfter;
		float stallingAfter;
	};
	// Hit points stop at 0 instead of wrapping: 15 - 20 gives 0, and 21 leaves 1. Stalling drops
	// by 25 but not below -1800, so -1790 loses just 10.
	const Case cases[] = {
		{"backwards from the facing", 540, false, false, 10000, 0, PUSH_BLOCK, 10000 - CHIP, -25},
		{"backwards from a crossed facing", 540, true, false, 10000, 100, -PUSH_BLOCK, 10000 - CHIP, 75},
		{"away from the attacker", 540, true, true, 10000, -1790, PUSH_BLOCK, 10000 - CHIP, -1800},
		{"away to the left", 460, true, true, 10000, -1800, -PUSH_BLOCK, 10000 - CHIP, -1800},
		{"away at the same x", 500, false, true, 10000, 0, PUSH_BLOCK, 10000 - CHIP, -25},
		{"chip above the hit points", 540, false, false, 15, 0, PUSH_BLOCK, 0, -25},
		{"chip equal to the hit points", 540, false, false, CHIP, 0, PUSH_BLOCK, 0, -25},
		{"chip below the hit points", 540, false, false, CHIP + 1, 0, PUSH_BLOCK, 1, -25},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->defender->standOn(0);
		this->defender->_position.x = c.x;
		// Turned by hand after the move, so that facing and position can disagree.
		this->defender->face(c.facingRight);
		this->defender->_speed = {0, 0};
		this->defender->_hp = c.hp;
		this->defender->_stallingFactor = c.stalling;
		// Back is away from the attacker, whatever the facing.
		this->keys->hold(c.x > 500 ? "6" : "4");

		auto data = this->attack(MID);

		data.oFlag.resetOPSpeed = c.resetOPSpeed;
		this->defender->_blockMove(this->attacker, data);
		EXPECT_EQ(this->defender->_speed.x, c.speed);
		EXPECT_EQ(this->defender->_hp, c.hpAfter);
		EXPECT_EQ(this->defender->_stallingFactor, c.stallingAfter);
	}
}

TEST_F(CharacterBlockingTest, TheHitHeightComesFromTheCrossingEdges)
{
	struct Case {
		const char *name;
		HitBox reach;
		int offsetY;
		// 1 means low, 2 means high, and 0 means that the edges do not agree or that fewer than
		// two cross.
		unsigned height;
	};
	// The sprite offset shifts the middle from 64. At -50 it is 14 and the low pair at 20 and 40
	// counts as high; at 40 it is 104 and the high pair counts as low. At -24 it is 40, so the
	// edge on it is ignored and the one at 20 decides.
	const Case cases[] = {
		{"two edges below the middle", HitBox::LOW_PAIR, 0, 1},
		{"two edges above the middle", HitBox::HIGH_PAIR, 0, 2},
		{"one edge above, one below", HitBox::STRADDLING, 0, 0},
		{"only one edge crossing", HitBox::ONE_EDGE, 0, 0},
		{"the middle follows the sprite offset down", HitBox::LOW_PAIR, -50, 2},
		{"the middle follows the sprite offset up", HitBox::HIGH_PAIR, 40, 1},
		{"points on the middle count for nothing", HitBox::LOW_PAIR, -24, 1},
		{"a box of no width on the hurt box's edge", HitBox::EDGE_LINE, 0, 0},
		{"boxes apart", HitBox::APART, 0, 0},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		// The returned copy is dropped on purpose: the height is worked out from the attacker's
		// own cached frame.
		this->attack(MID, c.reach);
		this->defender->standOn(0);
		// Must follow standOn, which recomputes the cache and with it the offset.
		this->defender->_fdCache.offset.y = c.offsetY;
		EXPECT_EQ(this->defender->_checkHitPos(this->attacker), c.height);
	}
	// Without an attacker there is no height either, and the call has to return instead of reading
	// through the pointer.
	EXPECT_EQ(this->defender->_checkHitPos(nullptr), 0);
}

TEST_F(CharacterBlockingTest, AnAutoHeightAttackWhoseBoxesNoLongerMeetIsBlockedEitherWay)
{
	const Attack autoPos{false, false, "", true};

	// The plain hit test takes a line on the hurt box's edge.
	this->attack(autoPos, HitBox::EDGE_LINE);
	// Confirms the precondition: the plain test reports a hit here although the edge crossing
	// finds no height. The qualified call picks Object's version even if the fighter overrides it.
	ASSERT_TRUE(this->attacker->Object::hits(*this->defender));
	for (auto keys : {"6", "3"}) {
		this->defender->standOn(0);
		this->keys->hold(keys);
		EXPECT_NO_THROW(this->defender->_blockMove(this->attacker, this->attack(autoPos, HitBox::EDGE_LINE)));
		EXPECT_EQ(this->defender->_action, keys[0] == '6' ? 25 : 30);
	}
	// An earlier hit of the tick moved the defender away.
	this->attack(autoPos, HitBox::HIGH_PAIR);
	ASSERT_TRUE(this->attacker->Object::hits(*this->defender));
	this->defender->standOn(0);
	// Moved after the hit test passed. At 900 the attacker's box, which ends at x 565, is far
	// away, while right remains back because 900 is still beyond 500.
	this->defender->_position.x = 900;
	this->keys->hold("6");
	EXPECT_NO_THROW(this->defender->_blockMove(this->attacker, this->attack(autoPos, HitBox::HIGH_PAIR)));
	EXPECT_EQ(this->defender->_action, 25);
}

TEST_F(CharacterBlockingTest, GuardDamageDrainsTheTemporaryGuardFirstAndMayBreak)
{
	struct Case {
		const char *name;
		uint32_t tmp;
		uint32_t bar;
		uint32_t cooldown;
		unsigned amount;
		// Starts the wait before the guard refills, but only when damage reaches the bar itself; 0
		// leaves the running wait alone.
		unsigned regen;
		// With false the bar may sink to 0 and stay there. With true an empty bar breaks: it is
		// set back to 6000, the cooldown of 600 starts and the break sound plays.
		bool canBreak;
		uint32_t tmpAfter;
		uint32_t barAfter;
		uint32_t regenAfter;
		uint32_t cooldownAfter;
		bool breaks;
	};
	// Temporary guard pays point for point before the bar does: 120 against 50 and 300 takes the
	// 50, then 70 from the bar, leaving 230. While a cooldown runs the whole call changes nothing.
	const Case cases[] = {
		{"within the temporary guard", 50, 300, 0, 40, 240, true, 10, 300, 7, 0, false},
		{"the whole temporary guard", 50, 300, 0, 50, 240, true, 0, 300, 7, 0, false},
		{"past the temporary guard", 50, 300, 0, 120, 240, true, 0, 230, 240, 0, false},
		{"past it without a cooldown", 50, 300, 0, 120, 0, true, 0, 230, 7, 0, false},
		{"one short of empty", 0, 300, 0, 299, 240, true, 0, 1, 240, 0, false},
		{"emptied exactly", 50, 300, 0, 350, 240, true, 0, 6000, 240, 600, true},
		{"overrun", 0, 300, 0, 1000, 240, true, 0, 6000, 240, 600, true},
		{"emptied where it may not break", 50, 300, 0, 350, 240, false, 0, 0, 240, 0, false},
		{"while broken", 50, 300, 12, 1000, 240, true, 50, 300, 7, 12, false},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->defender->_guardBarTmp = c.tmp;
		this->defender->_guardBar = c.bar;
		this->defender->_guardCooldown = c.cooldown;
		// A marker: 7 afterwards means that the wait was not restarted.
		this->defender->_guardRegenCd = 7;
		this->defender->_reduceGuard(c.amount, c.regen, c.canBreak);
		EXPECT_EQ(this->defender->_guardBarTmp, c.tmpAfter);
		EXPECT_EQ(this->defender->_guardBar, c.barAfter);
		EXPECT_EQ(this->defender->_guardRegenCd, c.regenAfter);
		EXPECT_EQ(this->defender->_guardCooldown, c.cooldownAfter);
		EXPECT_EQ(this->sounds.take(), c.breaks ? std::vector<unsigned>{BASICSOUND_GUARD_BREAK} : std::vector<unsigned>{});
	}
}

TEST_F(CharacterBlockingTest, ParryOutcomesFollowTheElementsAndEndInTheirActions)
{
	// The enumerators index the five arrays below, so their order and that of the array entries
	// must stay the same.
	enum Result { WIN, EVEN, LOSE, MISS };
	struct Case {
		unsigned parry;
		std::string element;
		Result result;
	};
	// The elements beat each other in a circle: 28 wins against matter and loses to spirit, 27
	// wins against spirit and loses to void, 26 wins against void and loses to matter. No element
	// loses to all three. 61 wins against neutral and misses everything else.
	const Case cases[] = {
		{28, "", WIN}, {28, "m", WIN}, {28, "v", EVEN}, {28, "vsm", EVEN}, {28, "s", LOSE},
		{28, "vm", EVEN}, {28, "vs", LOSE}, {28, "sm", LOSE},
		{26, "", WIN}, {26, "v", WIN}, {26, "s", EVEN}, {26, "vsm", EVEN}, {26, "m", LOSE}, {26, "vs", EVEN},
		{27, "", WIN}, {27, "s", WIN}, {27, "m", EVEN}, {27, "vsm", EVEN}, {27, "v", LOSE}, {27, "sm", WIN},
		{27, "vm", LOSE},
		{61, "vsm", WIN}, {61, "", MISS}, {61, "v", MISS}, {61, "s", MISS}, {61, "m", MISS},
	};
	const unsigned actions[] = {0, 25, 25, 450};
	const std::vector<unsigned> sounds[] = {{BASICSOUND_BEST_PARRY}, {BASICSOUND_BLOCK}, {BASICSOUND_WORST_PARRY}, {BASICSOUND_BLOCK}};
	const uint8_t parrierStops[] = {20, 4, 4, 20};
	const uint8_t attackerStops[] = {25, 4, 4, 20};
	// A win and a miss leave the 3 set below. An even parry gives the attack's 12, and a loss four
	// thirds of it, 16.
	const uint32_t stuns[] = {3, BLOCK_STUN, BLOCK_STUN * 4 / 3, 3};

	for (auto &c : cases) {
		SCOPED_TRACE(std::to_string(c.parry) + " against \"" + c.element + "\"");
		this->newDuel();
		this->defender->standOn(c.parry);
		this->defender->_guardBar = 5000;
		this->defender->_blockStun = 3;
		// Buffered inputs are filled in so that the check can see them cleared; otherwise one
		// pressed before the parry could fire straight after it.
		this->defender->_inputBuffer.n = 4;
		this->defender->_inputBuffer.horizontalAxis = -1;
		this->defender->_specialInputs._an = -10;
		this->defender->_specialInputs._236s = 3;
		this->attacker->_mana = 9000;
		this->keys->hold("");
		this->defender->_blockMove(this->attacker, this->attack(element(c.element)));

		// Only a win or an even result refills guard, by 200 for the neutral parry and by 100 for
		// the others.
		uint32_t refill = c.result == WIN || c.result == EVEN ? (c.parry == 61 ? 200 : 100) : 0;
		SpecialInputs cleared{};

		EXPECT_EQ(this->defender->hitsTaken, 0U);
		EXPECT_EQ(this->defender->_action, actions[c.result]);
		EXPECT_EQ(this->sounds.take(), sounds[c.result]);
		EXPECT_EQ(this->defender->_hitStop, parrierStops[c.result]);
		EXPECT_EQ(this->attacker->_hitStop, attackerStops[c.result]);
		EXPECT_EQ(this->defender->_blockStun, stuns[c.result]);
		EXPECT_EQ(this->defender->_guardBar, 5000 + refill);
		EXPECT_EQ(this->defender->_inputBuffer, InputStruct{});
		// Compared as raw bytes, so a field added to the struct later is covered without a change
		// here.
		EXPECT_EQ(std::memcmp(&this->defender->_specialInputs, &cleared, sizeof(cleared)), 0);
		// No guard damage nor chip on a parry.
		EXPECT_EQ(this->defender->_hp, 10000);
	}
}

TEST_F(CharacterBlockingTest, ParryEffectsDrainSwapOrPushByTheParrysElement)
{
	struct Case {
		unsigned parry;
		std::string element;
		// The void parry takes 60 percent of the attack's own damage from the attacker: 400 * 60 /
		// 100 is 240, for a win and for an even result alike.
		uint16_t attackerHp;
		// Set by a winning void parry only; that is what sets it apart from an even one, which
		// drains just as much.
		bool counterFlag;
		// A win of 26 swaps the fighters' places, 500 against 540, and turns the defender round to
		// face its opponent again.
		float attackerX;
		float defenderX;
		bool defenderTurned;
		// An even result of 26 throws both apart by 10, which adds to the defender's push: 8 + 10
		// is 18.
		float attackerSpeed;
		float defenderSpeed;
		// A winning matter parry drains a fifth of the attacker's maximum, so 5000 falls to 3000,
		// and an even one a tenth, to 4000.
		float attackerMana;
	};
	// The parry's own push block comes first: +8 for the defender facing left.
	const Case cases[] = {
		{28, "m", 10000 - DAMAGE * 60 / 100, true, 500, 540, false, 0, PUSH_BLOCK, 5000},
		{28, "", 10000 - DAMAGE * 60 / 100, true, 500, 540, false, 0, PUSH_BLOCK, 5000},
		{28, "v", 10000 - DAMAGE * 60 / 100, false, 500, 540, false, 0, PUSH_BLOCK, 5000},
		{28, "s", 10000, false, 500, 540, false, 0, PUSH_BLOCK, 5000},
		{26, "v", 10000, false, 540, 500, true, 0, PUSH_BLOCK, 5000},
		{26, "s", 10000, false, 500, 540, false, -10, PUSH_BLOCK + 10, 5000},
		{26, "m", 10000, false, 500, 540, false, 0, PUSH_BLOCK, 5000},
		{27, "s", 10000, false, 500, 540, false, 0, PUSH_BLOCK, 3000},
		{27, "m", 10000, false, 500, 540, false, 0, PUSH_BLOCK, 4000},
		{27, "v", 10000, false, 500, 540, false, 0, PUSH_BLOCK, 5000},
		{61, "vsm", 10000, false, 500, 540, false, 0, PUSH_BLOCK, 5000},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(std::to_string(c.parry) + " against \"" + c.element + "\"");
		this->newDuel();
		this->defender->standOn(c.parry);
		this->keys->hold("");
		this->defender->_blockMove(this->attacker, this->attack(element(c.element)));
		EXPECT_EQ(this->attacker->_hp, c.attackerHp);
		EXPECT_EQ(this->defender->_forcedCounterHit, c.counterFlag);
		EXPECT_EQ(this->attacker->_position.x, c.attackerX);
		EXPECT_EQ(this->defender->_position.x, c.defenderX);
		EXPECT_EQ(this->defender->getDirection(), c.defenderTurned);
		// The sign has to follow the facing flag: 1 to the right and -1 to the left.
		EXPECT_EQ(this->defender->_dir, c.defenderTurned ? 1 : -1);
		EXPECT_EQ(this->attacker->_speed.x, c.attackerSpeed);
		EXPECT_EQ(this->defender->_speed.x, c.defenderSpeed);
		EXPECT_EQ(this->attacker->_mana, c.attackerMana);
		EXPECT_EQ(this->attacker->manaCrushes, 0U);
	}
}

TEST_F(CharacterBlockingTest, AVoidParryNeverKillsNorWrapsTheAttackersHitPoints)
{
	struct Case {
		uint16_t hp;
		unsigned damage;
		uint16_t after;
	};
	// 400 damage drains 240, so 242 is left with 2, while 240 and less end at 1, even from 0. The
	// largest damages no longer fit in 32 bits once multiplied by 60. 99 drains 59, as 59.4 is
	// cut.
	const Case cases[] = {
		{10000, 400, 9760},
		{242, 400, 2},
		{241, 400, 1},
		{240, 400, 1},
		{100, 400, 1},
		{0, 400, 1},
		{60000, 100000000, 1},
		{60000, 0xFFFFFFFF, 1},
		{65535, 99, 65476},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(std::to_string(c.hp) + " hit by " + std::to_string(c.damage));
		this->attacker->_hp = c.hp;
		// The drain is worked out from the attacker's cached frame, so the damage is set there.
		this->attacker->_fdCache.damage = c.damage;
		this->defender->_parryVoidEffect(this->attacker, true);
		EXPECT_EQ(this->attacker->_hp, c.after);
		EXPECT_TRUE(this->defender->_forcedCounterHit);
	}
}

TEST_F(CharacterBlockingTest, AMatterParryDrainsOnlyTheOtherSidesFighterAndCrushesItBelowZero)
{
	TestUtils::TestObject ownSide;
	TestUtils::TestObject otherSide;

	ownSide._team = 1;
	otherSide._team = 0;
	// Differs from the usual 10000, so the drain of 2100 or 1050 proves to be a share of the
	// maximum and not a fixed amount.
	this->attacker->_maxMana = 10500;

	// The fighter that pays is the parrier's opponent, even when a plain object of its team made
	// the attack; a source on the parrier's own side costs nothing. Reaching exactly 0 is no
	// crush, falling below it is.
	const struct {
		Object *source;
		bool strong;
		float mana;
		float after;
		unsigned crushes;
	} cases[] = {
		{this->attacker, true, 5000, 5000 - 2100, 0},
		{this->attacker, false, 5000, 5000 - 1050, 0},
		{&otherSide, true, 5000, 5000 - 2100, 0},
		{&ownSide, true, 5000, 5000, 0},
		{this->attacker, true, 2100, 0, 0},
		{this->attacker, true, 2000, 0, 1},
	};

	// All rows share one duel, so the crush has to stay last: it leaves the attacker in a hit
	// action, which the final check would find in any row after it.
	for (auto &c : cases) {
		SCOPED_TRACE(c.mana);
		this->attacker->manaCrushes = 0;
		this->attacker->_mana = c.mana;
		this->defender->_parryMatterEffect(c.source, c.strong);
		EXPECT_EQ(this->attacker->manaCrushes, c.crushes);
		// A crush leaves a tenth of the maximum and knocks the fighter into a hit.
		EXPECT_EQ(this->attacker->_mana, c.crushes ? 10500 / 10 : c.after);
		EXPECT_EQ(Character::isHitAction(this->attacker->_action), c.crushes != 0);
	}
}

TEST_F(CharacterBlockingTest, AWinningParryReflectsAProjectileAndAnEvenOneOnlyBlocksIt)
{
	struct Case {
		unsigned parry;
		std::string element;
		// A reflection exchanges the two sides, 0 becoming 1; a team outside that pair, such as 7,
		// is kept.
		uint32_t team;
		bool reflected;
		uint32_t teamAfter;
	};
	const Case cases[] = {
		{26, "v", 0, true, 1},
		{28, "", 0, true, 1},
		{28, "m", 7, true, 7},
		{26, "s", 0, false, 0},
		{27, "m", 0, false, 0},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(std::to_string(c.parry) + " against \"" + c.element + "\"");
		this->newDuel();

		FrameData frame;

		frame.hitBoxes = {Box{{-10, -20}, {20, 20}}};
		frame.hurtBoxes = frame.hitBoxes;
		frame.dFlag.projectile = true;
		frame.damage = DAMAGE;
		frame.blockStun = BLOCK_STUN;
		frame.oFlag.voidElement = c.element.find('v') != std::string::npos;
		frame.oFlag.spiritElement = c.element.find('s') != std::string::npos;
		frame.oFlag.matterElement = c.element.find('m') != std::string::npos;

		ProjectileProbe projectile({{frame}}, c.team, true, {520, 80}, false, this->attacker, 0, {{"hits", 1}, {"end_block", 0}, {"loop", false}, {"disable_on_hit", false}});

		// The cache is what getCurrentFrameData and the parry read, so it is filled before the
		// projectile is used.
		projectile._computeFrameDataCache();
		projectile._speed = {6, 0};
		// An arbitrary value that shows whether the parry costs the projectile one of its hits.
		projectile._hp = 7;
		this->defender->standOn(c.parry);
		this->keys->hold("");
		this->defender->_blockMove(&projectile, *projectile.getCurrentFrameData());

		// No element effect on a projectile, whatever the parry.
		EXPECT_EQ(this->attacker->_hp, 10000);
		EXPECT_EQ(this->attacker->_mana, 5000);
		EXPECT_EQ(projectile._hp, 7);
		EXPECT_FALSE(this->defender->_forcedCounterHit);
		EXPECT_EQ(this->defender->_position.x, 540);
		EXPECT_EQ(projectile._position.x, 520);
		EXPECT_EQ(projectile._team, c.teamAfter);
		EXPECT_EQ(projectile._speed.x, c.reflected ? -6 : 6);
		EXPECT_EQ(projectile._direction, !c.reflected);
		EXPECT_EQ(projectile._dir, c.reflected ? -1 : 1);
		// A reflection ends the parry in the idle action with stops of its own, 15 and 25. An even
		// result is an ordinary standing block, and the projectile flies on unchanged.
		if (c.reflected) {
			EXPECT_EQ(this->defender->_hitStop, 15);
			EXPECT_EQ(projectile._hitStop, 25);
			EXPECT_EQ(this->defender->_action, 0);
		} else {
			EXPECT_EQ(this->defender->_action, 25);
			EXPECT_EQ(this->defender->_blockStun, BLOCK_STUN);
			EXPECT_EQ(this->sounds.take(), std::vector<unsigned>{BASICSOUND_BLOCK});
		}
	}
}

TEST_F(CharacterBlockingTest, AParryFromTheAirOrACrouchReturnsToItsStance)
{
	struct Case {
		unsigned parry;
		bool airborne;
		bool crouch;
		std::string element;
		unsigned action;
	};
	// After a win the fighter goes to 14 in the air, 2 crouching and 0 standing. An even or lost
	// parry ends in the block of that stance, 30 or 35.
	const Case cases[] = {
		{38, true, false, "m", 14},
		{33, false, true, "m", 2},
		{33, false, false, "m", 0},
		{33, false, true, "v", 30},
		{38, true, false, "s", 35},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.action);
		this->newDuel();
		this->defender->_position.y = c.airborne ? 100 : 0;
		// The crouch flag is forced on or off, so the stance comes from the frame and not from the
		// asset or from a held key.
		this->defender->standOn(c.parry, 0, c.crouch ? CROUCH : 0, c.crouch ? 0 : CROUCH);
		this->keys->hold("");
		this->defender->_blockMove(this->attacker, this->attack(element(c.element)));
		EXPECT_EQ(this->defender->_action, c.action);
	}
}

TEST_F(CharacterBlockingTest, AParryRefillsTheGuardOrEndsItsBreak)
{
	struct Case {
		const char *name;
		unsigned parry;
		std::string element;
		uint32_t cooldown;
		uint32_t bar;
		uint32_t tmp;
		uint32_t cooldownAfter;
		uint32_t barAfter;
		uint32_t tmpAfter;
	};
	// A refill stops at 6000. During a break it ends the cooldown and the bar starts again from
	// nothing, so it holds just the 100 or 200. Temporary guard is then cut to twice the room
	// left: at 5950 there is room for 50, so 300 becomes 100.
	const Case cases[] = {
		{"a win", 28, "m", 0, 5000, 0, 0, 5100, 0},
		{"an even one up to the maximum", 28, "v", 0, 5950, 0, 0, 6000, 0},
		{"a neutral win", 61, "vsm", 0, 5000, 0, 0, 5200, 0},
		{"a loss", 28, "s", 0, 5000, 0, 0, 5000, 0},
		{"a neutral miss", 61, "m", 0, 5000, 0, 0, 5000, 0},
		{"a win ending a break", 28, "m", 300, 6000, 0, 0, 100, 0},
		{"a neutral win ending a break", 61, "vsm", 300, 6000, 0, 0, 200, 0},
		{"a loss during a break", 28, "s", 300, 6000, 0, 300, 6000, 0},
		{"a temporary guard that still fits", 28, "m", 0, 5000, 200, 0, 5100, 200},
		{"a temporary guard cut to what fits", 28, "m", 0, 5850, 300, 0, 5950, 100},
		{"a temporary guard with a full bar", 28, "v", 0, 5900, 100, 0, 6000, 0},
		{"a temporary guard over an ended break", 61, "vsm", 300, 6000, 500, 0, 200, 500},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		this->newDuel();
		this->defender->standOn(c.parry);
		this->defender->_guardCooldown = c.cooldown;
		this->defender->_guardBar = c.bar;
		this->defender->_guardBarTmp = c.tmp;
		this->keys->hold("");
		this->defender->_blockMove(this->attacker, this->attack(element(c.element)));
		EXPECT_EQ(this->defender->_guardCooldown, c.cooldownAfter);
		EXPECT_EQ(this->defender->_guardBar, c.barAfter);
		EXPECT_EQ(this->defender->_guardBarTmp, c.tmpAfter);
	}
}

TEST_F(CharacterBlockingTest, ARestandGrantThenAParryLeavesTheGuardWithinItsMaximum)
{
	// A restand grants the temporary guard that exactly fills the room left.
	this->defender->_guardBar = 5900;
	this->defender->_guardBarTmp = 2 * (6000 - 5900);
	ASSERT_TRUE(this->guardHolds());
	// The element parry starts, taking its cost from the temporary guard.
	this->defender->standOn(28);
	// standOn only places the fighter on the frame, so the cost of starting the parry is taken by
	// hand: 200 temporary guard becomes 100 and the bar stays at 5900.
	this->defender->_reduceGuard(100, 240, true);
	ASSERT_EQ(this->defender->_guardBarTmp, 100U);
	// Its winning refill must not leave more than the maximum.
	this->keys->hold("");
	this->defender->_blockMove(this->attacker, this->attack(element("m")));
	EXPECT_EQ(this->defender->_guardBar, 6000U);
	// The refill brings the bar to 6000. Were the 100 temporary points kept, the total would be
	// 6050, above the maximum.
	EXPECT_TRUE(this->guardHolds()) << this->defender->_guardBar << " + " << this->defender->_guardBarTmp << " / 2";
}

TEST_F(CharacterBlockingTest, AParryFrameWithoutOneElementGuardIsAnInternalError)
{
	// Covers both sides of the rule of exactly one guard: none, and two. standOn clears voidBlock
	// first and sets bits afterwards, so the second mask keeps it.
	for (uint32_t guards : {0U, VOID_BLOCK | SPIRIT_BLOCK}) {
		this->defender->standOn(28, 0, guards, VOID_BLOCK);
		this->attack(element("m"));
		try {
			this->defender->_parryEffect(this->attacker);
			ADD_FAILURE() << "no assertion for guards " << guards;
		} catch (const _AssertionFailedException &e) {
			// The text searched for is the asserted expression itself, so rewording that assertion
			// means changing this string too.
			EXPECT_NE(std::string(e.what()).find(
				"data->dFlag.neutralBlock + data->dFlag.voidBlock + data->dFlag.spiritBlock + data->dFlag.matterBlock == 1"
			), std::string::npos) << e.what();
		}
	}
}

TEST_F(CharacterBlockingTest, AHeldBackBlocksAFiredAttackThroughTheWholeMatchTick)
{
	struct Case {
		const char *keys;
		bool blocks;
		uint16_t hp;
		uint32_t guard;
	};
	const Case cases[] = {
		{"6", true, 10000 - CHIP, 6000 - GUARD_DAMAGE},
		{"", false, 10000 - DAMAGE, 6000},
		{"4", false, 10000 - DAMAGE, 6000},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.keys);
		// The left fighter below lives for one round only, so the defender that had it as opponent
		// is replaced before the next.
		this->newDuel();

		// Two neutral frames, one with the button pressed, then 40 neutral ones: 43 in all, more
		// than the 40 ticks played.
		auto input = std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{{2, "5"}, {1, "5n"}, {40, "5"}});
		Fighter left(0, folder, Palettes{}, input);
		TestUtils::MatchDriver driver(*this->battle, left, *this->defender, initData(true), initData(false));
		bool blocked = false;
		bool hit = false;

		driver.startRound();
		// Places are set after startRound and both caches are then computed by hand, so the first
		// tick already starts from this distance.
		left._position = {500, 0};
		this->defender->_position = {540, 0};
		left._computeFrameDataCache();
		this->defender->_computeFrameDataCache();
		this->keys->hold(c.keys);
		for (int i = 0; i < 40; i++) {
			driver.tick();
			// Collected over all ticks, because the block or hit may be over well before the last
			// one.
			blocked |= Character::isBlockingAction(this->defender->_action);
			hit |= Character::isHitAction(this->defender->_action);
		}
		EXPECT_EQ(blocked, c.blocks);
		EXPECT_EQ(hit, !c.blocks);
		EXPECT_EQ(this->defender->_hp, c.hp);
		// A block leaves 5950, so the guard must not have begun to refill within the 40 ticks; a
		// landed hit does not touch it.
		EXPECT_EQ(this->defender->_guardBar, c.guard);
	}
}
