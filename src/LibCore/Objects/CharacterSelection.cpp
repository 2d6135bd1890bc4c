#include <array>
#include <cstddef>
#include "LibCore/Inputs/IInput.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Game.hpp"

// Move selection: the tick's input turned into an ordered list of candidates, each handed to
// _startMove until one starts. Whether a candidate may start is the start rules' business.
namespace Emberlattice
{
	namespace
	{
		/// One button's value per motion: its counters, or its move ids on the ground or in the
		/// air (0 where there is none).
		struct MotionRow {
			unsigned long624684;
			unsigned half624;
			unsigned half426;
			unsigned c28;
			unsigned c46;
			unsigned c64;
			unsigned m623;
			unsigned m421;
			unsigned m236;
			unsigned m214;
		};

		/// The buttons in the order the motion lists walk them: n, v, s, m, d, a.
		constexpr size_t motionButtons = 6;

#define EMBER_BUTTON_MOTIONS(b) MotionRow{ \
	counters._624684##b, counters._624##b, counters._426##b, \
	counters._c28##b, counters._c46##b, counters._c64##b, \
	counters._623##b, counters._421##b, counters._236##b, counters._214##b \
}
		std::array<MotionRow, motionButtons> motionsInListOrder(const SpecialInputs &counters)
		{
			return {
				EMBER_BUTTON_MOTIONS(n), EMBER_BUTTON_MOTIONS(v), EMBER_BUTTON_MOTIONS(s),
				EMBER_BUTTON_MOTIONS(m), EMBER_BUTTON_MOTIONS(d), EMBER_BUTTON_MOTIONS(a),
			};
		}
#undef EMBER_BUTTON_MOTIONS

		// Rows in the button order n, v, s, m, d, a. The a button's 421 breaks the pattern of the
		// others, and d has no charge moves; the ids are written out rather than computed.
		constexpr std::array<MotionRow, motionButtons> groundIds = {{
			{111, 110, 109, 128, 129, 130, 108, 133, 106, 105},
			{261, 260, 259, 278, 279, 280, 258, 283, 256, 255},
			{211, 210, 209, 228, 229, 230, 208, 233, 206, 205},
			{161, 160, 159, 178, 179, 180, 158, 183, 156, 155},
			{356, 355, 354,   0,   0,   0, 353, 352, 351, 350},
			{311, 310, 309, 328, 329, 330, 308, 307, 306, 305},
		}};
		// No charge moves in the air.
		constexpr std::array<MotionRow, motionButtons> airIds = {{
			{123, 122, 121, 0, 0, 0, 120, 134, 118, 117},
			{273, 272, 271, 0, 0, 0, 270, 284, 268, 267},
			{223, 222, 221, 0, 0, 0, 220, 234, 218, 217},
			{173, 172, 171, 0, 0, 0, 170, 184, 168, 167},
			{363, 362, 361, 0, 0, 0, 360, 359, 358, 357},
			{323, 322, 321, 0, 0, 0, 320, 319, 318, 317},
		}};

		/// Room for every motion of every button.
		struct Candidates {
			std::array<unsigned, motionButtons * (sizeof(MotionRow) / sizeof(unsigned))> ids{};
			size_t count = 0;

			void addIf(unsigned counter, unsigned id)
			{
				if (counter && id)
					this->ids[this->count++] = id;
			}
		};

		/// The motion candidates in the list's order: long motion, half circles, charges (when
		/// the table has them), 623/421, then 236/214, each step over the buttons in order.
		Candidates motionCandidates(const SpecialInputs &counters, const std::array<MotionRow, motionButtons> &ids)
		{
			Candidates result;
			auto motions = motionsInListOrder(counters);

			for (size_t i = 0; i < motionButtons; i++)
				result.addIf(motions[i].long624684, ids[i].long624684);
			for (size_t i = 0; i < motionButtons; i++) {
				result.addIf(motions[i].half624, ids[i].half624);
				result.addIf(motions[i].half426, ids[i].half426);
			}
			for (size_t i = 0; i < motionButtons; i++) {
				result.addIf(motions[i].c28, ids[i].c28);
				result.addIf(motions[i].c46, ids[i].c46);
				result.addIf(motions[i].c64, ids[i].c64);
			}
			for (size_t i = 0; i < motionButtons; i++) {
				result.addIf(motions[i].m623, ids[i].m623);
				result.addIf(motions[i].m421, ids[i].m421);
			}
			for (size_t i = 0; i < motionButtons; i++) {
				result.addIf(motions[i].m236, ids[i].m236);
				result.addIf(motions[i].m214, ids[i].m214);
			}
			return result;
		}

		int sign(float value)
		{
			return (value > 0) - (value < 0);
		}

		/// +1 up, -1 down, 0 neither.
		int verticalOf(const InputStruct &input)
		{
			return sign(static_cast<float>(input.verticalAxis));
		}

		/// +1 forward, -1 back, 0 neither, for the facing factor dir.
		int horizontalOf(const InputStruct &input, float dir)
		{
			return sign(static_cast<float>(input.horizontalAxis) * dir);
		}

		/// The numpad digit of the input relative to the facing.
		unsigned numpadOf(const InputStruct &input, float dir)
		{
			return static_cast<unsigned>(5 + horizontalOf(input, dir) + 3 * verticalOf(input));
		}

		/// The directional normals a direction tries, as offsets from the button's base, before
		/// the fallbacks; and whether the down attack comes before the neutral one.
		struct NormalRow {
			std::array<unsigned, 2> offsets;
			size_t count;
			bool down;
		};

		// Indexed by numpad digit; 6X is B+1, 8X B+2, 3X B+3.
		constexpr std::array<NormalRow, 10> normalRows = {{
			{{}, 0, false},
			{{}, 0, true},
			{{}, 0, true},
			{{3, 1}, 2, true},
			{{}, 0, false},
			{{}, 0, false},
			{{1}, 1, false},
			{{2}, 1, false},
			{{2}, 1, false},
			{{2, 1}, 2, false},
		}};

		/// The attack buttons in the order the normals walk them, with their ground and air bases.
		struct AttackButton {
			int32_t InputStruct::*field;
			unsigned groundBase;
			unsigned airBase;
			bool ascend;
		};

		constexpr std::array<AttackButton, 5> attackButtons = {{
			{&InputStruct::n, 100, 112, false},
			{&InputStruct::v, 250, 262, false},
			{&InputStruct::s, 200, 212, false},
			{&InputStruct::m, 150, 162, false},
			{&InputStruct::a, 300, 312, true},
		}};

		/// A parry button with its element's high, low and air parry; n has only the neutral ones.
		struct ParryButton {
			int32_t InputStruct::*field;
			unsigned high;
			unsigned low;
			unsigned air;
		};

		constexpr std::array<ParryButton, 4> parryButtons = {{
			{&InputStruct::n, 0, 0, 0},
			{&InputStruct::m, ACTION_GROUND_HIGH_MATTER_PARRY, ACTION_GROUND_LOW_MATTER_PARRY, ACTION_AIR_MATTER_PARRY},
			{&InputStruct::s, ACTION_GROUND_HIGH_SPIRIT_PARRY, ACTION_GROUND_LOW_SPIRIT_PARRY, ACTION_AIR_SPIRIT_PARRY},
			{&InputStruct::v, ACTION_GROUND_HIGH_VOID_PARRY, ACTION_GROUND_LOW_VOID_PARRY, ACTION_AIR_VOID_PARRY},
		}};

		/// Walks the pressed buttons n, m, s, v: each one's parry of the height (the member of
		/// ParryButton), then the neutral one. A parry already playing counts as started.
		template<typename Start>
		bool tryParries(const InputStruct &input, unsigned current, unsigned ParryButton::*height, unsigned neutral, Start &&start)
		{
			for (auto &button : parryButtons) {
				if (!(input.*button.field))
					continue;
				for (unsigned parry : {button.*height, neutral})
					if (parry && (current == parry || start(parry)))
						return true;
			}
			return false;
		}

		/// The air dash candidates of a numpad digit, in order; the last one's result is the result.
		struct AirDashRow {
			std::array<unsigned, 3> ids;
			size_t count;
		};

		// The ids as they are bound, not as their names read: 1 starts 16, 8 starts 22.
		constexpr std::array<AirDashRow, 10> airDashRows = {{
			{{}, 0},
			{{16, 17, 19}, 3},
			{{17}, 1},
			{{18, 17, 20}, 3},
			{{19}, 1},
			{{}, 0},
			{{20}, 1},
			{{21, 22, 19}, 3},
			{{22}, 1},
			{{23, 22, 20}, 3},
		}};

		// By the two low bits of the dummy's draw; dummyAirTech 1 to 4 pick the same list.
		constexpr std::array<unsigned, 4> dummyAirTechs = {
			ACTION_FORWARD_AIR_TECH, ACTION_BACKWARD_AIR_TECH, ACTION_UP_AIR_TECH, ACTION_DOWN_AIR_TECH,
		};
	}

	bool Character::_executeNeutralAttack(unsigned base)
	{
		for (unsigned offset : {0U, 4U, 1U, 3U, 2U})
			if (this->_hasMove(base + offset))
				return this->_startMove(base + offset);
		return false;
	}

	bool Character::_executeDownAttack(unsigned base)
	{
		for (unsigned offset : {4U, 0U, 3U, 1U, 2U})
			if (this->_hasMove(base + offset))
				return this->_startMove(base + offset);
		return false;
	}

	unsigned Character::_getReversalAction()
	{
		if (!this->_isGrounded())
			return ACTION_AIR_REVERSAL;
		if (this->getCurrentFrameData()->dFlag.crouch)
			return ACTION_GROUND_LOW_REVERSAL;
		return ACTION_GROUND_HIGH_REVERSAL;
	}

	bool Character::_executeAirDashes(const InputStruct &input)
	{
		if (this->_specialInputs._44 && this->_startMove(ACTION_BACK_AIR_DASH))
			return true;
		if (this->_specialInputs._66 && this->_startMove(ACTION_FORWARD_AIR_DASH))
			return true;
		if (!this->_input->isPressed(INPUT_D))
			return false;

		auto &row = airDashRows[numpadOf(input, this->_dir)];

		for (size_t i = 0; i + 1 < row.count; i++)
			if (this->_startMove(row.ids[i]))
				return true;
		return row.count && this->_startMove(row.ids[row.count - 1]);
	}

	bool Character::_executeAirParry(const InputStruct &input)
	{
		if (!this->_input->isPressed(INPUT_A) || horizontalOf(input, this->_dir) >= 0)
			return false;
		return tryParries(input, this->_action, &ParryButton::air, ACTION_AIR_NEUTRAL_PARRY, [this](unsigned action) {
			return this->_startMove(action);
		});
	}

	bool Character::_executeAirJump(const InputStruct &input)
	{
		if (this->_hasJumped || verticalOf(input) <= 0)
			return false;

		int horizontal = horizontalOf(input, this->_dir);

		if (horizontal > 0 && this->_startMove(ACTION_FORWARD_AIR_JUMP))
			return true;
		if (horizontal < 0 && this->_startMove(ACTION_BACKWARD_AIR_JUMP))
			return true;
		return this->_startMove(ACTION_NEUTRAL_AIR_JUMP);
	}

	bool Character::_executeGroundDashes(const InputStruct &input)
	{
		if (this->_specialInputs._44 && this->_startMove(ACTION_BACKWARD_DASH))
			return true;
		if (this->_specialInputs._66 && this->_startMove(ACTION_FORWARD_DASH))
			return true;
		if (!this->_input->isPressed(INPUT_D) || input.horizontalAxis == 0)
			return false;
		return this->_startMove(horizontalOf(input, this->_dir) > 0 ? ACTION_FORWARD_DASH : ACTION_BACKWARD_DASH);
	}

	bool Character::_executeGroundParry(const InputStruct &input)
	{
		if (!this->_input->isPressed(INPUT_A) || horizontalOf(input, this->_dir) >= 0)
			return false;

		bool low = input.verticalAxis < 0;
		unsigned neutral = low ? ACTION_GROUND_LOW_NEUTRAL_PARRY : ACTION_GROUND_HIGH_NEUTRAL_PARRY;

		return tryParries(input, this->_action, low ? &ParryButton::low : &ParryButton::high, neutral, [this](unsigned action) {
			return this->_startMove(action);
		});
	}

	bool Character::_executeGroundJump(const InputStruct &input)
	{
		if (this->_specialInputs._29 && this->_startMove(ACTION_FORWARD_HIGH_JUMP))
			return true;
		if (this->_specialInputs._27 && this->_startMove(ACTION_BACKWARD_HIGH_JUMP))
			return true;
		if (this->_specialInputs._28 && this->_startMove(ACTION_NEUTRAL_HIGH_JUMP))
			return true;
		if (verticalOf(input) <= 0)
			return false;

		int horizontal = horizontalOf(input, this->_dir);

		if (this->_input->isPressed(INPUT_D)) {
			unsigned high = horizontal > 0 ? ACTION_FORWARD_HIGH_JUMP : horizontal < 0 ? ACTION_BACKWARD_HIGH_JUMP : ACTION_NEUTRAL_HIGH_JUMP;

			if (this->_startMove(high))
				return true;
		}
		if (horizontal > 0 && this->_startMove(ACTION_FORWARD_JUMP))
			return true;
		if (horizontal < 0 && this->_startMove(ACTION_BACKWARD_JUMP))
			return true;
		return this->_startMove(ACTION_NEUTRAL_JUMP);
	}

	bool Character::_executeCrouch(const InputStruct &input)
	{
		if (verticalOf(input) >= 0)
			return false;
		this->_startMove(ACTION_CROUCHING);
		// An already crouching fighter refuses the start and stays crouched: handled all the same.
		return this->_action == ACTION_CROUCHING || this->_action == ACTION_CROUCH;
	}

	bool Character::_executeWalking(const InputStruct &input)
	{
		if (input.horizontalAxis == 0)
			return false;
		// A refused walk still counts as handled, so no idle fallback cuts the current move.
		this->_startMove(horizontalOf(input, this->_dir) > 0 ? ACTION_WALK_FORWARD : ACTION_WALK_BACKWARD);
		return true;
	}

	bool Character::_executeAirTech(const InputStruct &input)
	{
		if (this->dummyAirTech >= 1 && this->dummyAirTech <= 5) {
			// Practice only: the draw is outside the match's deterministic stream on purpose.
			unsigned choice = this->dummyAirTech == 5 ? game->random() & 3U : this->dummyAirTech - 1U;

			if (this->_startMove(dummyAirTechs[choice]))
				return true;
		}
		if (!input.n && !input.m && !input.s && !input.v && !input.a && !input.d)
			return false;

		int vertical = verticalOf(input);
		int horizontal = horizontalOf(input, this->_dir);

		if (vertical > 0 && this->_startMove(ACTION_UP_AIR_TECH))
			return true;
		if (vertical < 0 && this->_startMove(ACTION_DOWN_AIR_TECH))
			return true;
		if (horizontal > 0 && this->_startMove(ACTION_FORWARD_AIR_TECH))
			return true;
		return horizontal < 0 && this->_startMove(ACTION_BACKWARD_AIR_TECH);
	}

	bool Character::_processInput(InputStruct input)
	{
		bool airborne;

		if (
			this->_action == ACTION_NEUTRAL_AIR_JUMP ||
			this->_action == ACTION_FORWARD_AIR_JUMP ||
			this->_action == ACTION_BACKWARD_AIR_JUMP
		)
			airborne = this->getCurrentFrameData()->dFlag.airborne;
		else
			airborne = !this->_isGrounded();

		if (this->_atkDisabled || this->_inputDisabled) {
			input.n = 0;
			input.m = 0;
			input.s = 0;
			input.v = 0;
			input.a = 0;
		}
		if (this->_inputDisabled) {
			input.d = 0;
			input.horizontalAxis = 0;
			input.verticalAxis = 0;
		}
		this->_tryInstall();

		if (airborne ? this->_executeAirborneMoves(input) : this->_executeGroundMoves(input))
			return true;
		if (!this->_isGrounded())
			return this->_startMove(ACTION_FALLING);
		return this->_startMove(this->_action == ACTION_CROUCH ? ACTION_STANDING_UP : ACTION_IDLE);
	}

	bool Character::_executeAirborneMoves(const InputStruct &input)
	{
		// Each step ends the list once it started a move.
		return
			this->_executeAirTech(input) ||
			this->_tryMotionMoves(true) ||
			(this->_specialInputs._an > 0 && this->_startMove(ACTION_AIR_ROMAN_CANCEL)) ||
			this->_executeAirParry(input) ||
			this->_tryNormals(input, true) ||
			this->_executeAirDashes(input) ||
			this->_executeAirJump(input);
	}

	bool Character::_executeGroundMoves(const InputStruct &input)
	{
		return
			this->_tryMotionMoves(false) ||
			(this->_specialInputs._an > 0 && this->_startMove(ACTION_ROMAN_CANCEL)) ||
			this->_executeGroundParry(input) ||
			this->_tryNormals(input, false) ||
			this->_executeGroundJump(input) ||
			this->_executeGroundDashes(input) ||
			this->_executeCrouch(input) ||
			this->_executeWalking(input);
	}

	void Character::_tryInstall()
	{
		auto &counters = this->_specialInputs;

		if (counters._av <= 0 && counters._as <= 0 && counters._am <= 0)
			return;
		if (this->_action <= 99 || isOverdriveAction(this->_action) || this->_mana < 200.0f)
			return;
		this->_matterInstallTimer = 0;
		this->_spiritInstallTimer = 0;
		this->_voidInstallTimer = 0;
		if (counters._av > 0)
			this->_voidInstallTimer = 30;
		else if (counters._as > 0)
			this->_spiritInstallTimer = 30;
		else
			this->_matterInstallTimer = 30;
		counters._av = -10;
		counters._am = -10;
		counters._as = -10;
		// The member only: the tick's copy still carries the press for the candidate list.
		this->_inputBuffer.a = 0;
		this->_mana -= 200.0f;
		game->soundMgr.play(BASICSOUND_INSTALL_START);
	}

	bool Character::_tryMotionMoves(bool airborne)
	{
		auto candidates = motionCandidates(this->_specialInputs, airborne ? airIds : groundIds);

		for (size_t i = 0; i < candidates.count; i++)
			if (this->_startMove(candidates.ids[i]))
				return true;
		return false;
	}

	bool Character::_tryNormals(const InputStruct &input, bool airborne)
	{
		unsigned digit = numpadOf(input, this->_dir);
		auto &row = normalRows[digit];
		// The ascend button falls back only without a horizontal component.
		bool column = horizontalOf(input, this->_dir) == 0;

		for (auto &button : attackButtons) {
			if (!(input.*button.field))
				continue;

			unsigned base = airborne ? button.airBase : button.groundBase;

			for (size_t i = 0; i < row.count; i++)
				if (this->_startMove(base + row.offsets[i]))
					return true;
			if (button.ascend && !column)
				continue;
			if (row.down && this->_executeDownAttack(base))
				return true;
			if (this->_executeNeutralAttack(base))
				return true;
		}
		return false;
	}
}
