#include <array>
#include <bitset>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include "CharacterFolder.hpp"
#include "LibCore/Inputs/IInput.hpp"

using namespace Emberlattice;

// Move selection. Most tests record the actions handed to _startMove in order and accept only
// the ones a row names, so the candidate lists are checked whatever the start rules say.
namespace
{
	/// A device whose held keys a test sets; only isPressed is read by the selection.
	class HeldKeys : public IInput {
	public:
		std::bitset<INPUT_NUMBER> held;

		bool isPressed(InputEnum input) const override { return this->held[input]; }
		InputStruct getInputs() const override { return {}; }
		void update() override {}
		void consumeEvent(const sf::Event &) override {}
		std::string getName() const override { return "Held keys"; }
		std::vector<std::string> getKeyNames() const override { return {}; }
	};

	class SelectionProbe : public TestUtils::CharacterProbe {
	public:
		using CharacterProbe::CharacterProbe;
		using Character::_specialInputs;
		using Character::_inputBuffer;
		using Character::_hasJumped;
		using Character::_blockStun;
		using Character::_matterInstallTimer;
		using Character::_spiritInstallTimer;
		using Character::_voidInstallTimer;
		using Character::_executeNeutralAttack;
		using Character::_executeDownAttack;
		using Character::_getReversalAction;
		using Character::_executeAirDashes;
		using Character::_executeAirParry;
		using Character::_executeAirJump;
		using Character::_executeGroundDashes;
		using Character::_executeGroundParry;
		using Character::_executeGroundJump;
		using Character::_executeCrouch;
		using Character::_executeWalking;
		using Character::_executeAirTech;
		using Character::_processInput;

		/// False: Object's start with the fighter's rules runs instead of the record.
		bool recording = true;
		std::vector<unsigned> tried;
		std::set<unsigned> accepted;
		/// The copies the candidate lists were given on the last _processInput.
		std::optional<InputStruct> groundList;
		std::optional<InputStruct> airList;

		bool _startMove(unsigned action) override
		{
			if (!this->recording)
				return Character::_startMove(action);
			this->tried.push_back(action);
			if (!this->accepted.contains(action))
				return false;
			this->_action = action;
			return true;
		}

		bool _executeGroundMoves(const InputStruct &input) override
		{
			this->groundList = input;
			return Character::_executeGroundMoves(input);
		}

		bool _executeAirborneMoves(const InputStruct &input) override
		{
			this->airList = input;
			return Character::_executeAirborneMoves(input);
		}

		/// Adds one-frame moves under the ids.
		void give(std::initializer_list<unsigned> actions)
		{
			for (unsigned action : actions)
				this->_moves[action] = std::vector<std::vector<FrameData>>(1, std::vector<FrameData>(1));
		}

		/// The tried actions of 100 and above: the attacks.
		std::vector<unsigned> triedAttacks() const
		{
			std::vector<unsigned> result;

			for (unsigned action : this->tried)
				if (action >= 100)
					result.push_back(action);
			return result;
		}

		FrameData &frame(unsigned action)
		{
			return this->_moves.at(action).at(0).at(0);
		}

		/// Sets every motion counter, the movement ones too, to 1; the macro counters stay.
		void armEveryCounter()
		{
			auto *bytes = reinterpret_cast<unsigned char *>(&this->_specialInputs);

			std::memset(bytes + 4, 0x11, sizeof(this->_specialInputs) - 4);
		}
	};

	/// The test fighter under its own start rules, idle and facing right, with a scratch opponent.
	struct SparringDuel {
		SelectionProbe chr;
		SelectionProbe opponent;

		explicit SparringDuel(std::shared_ptr<IInput> device) :
			chr(0, "assets/characters/sparring", {}, std::move(device))
		{
			this->chr.recording = false;
			this->chr.setOpponent(&this->opponent);
			this->opponent.setOpponent(&this->chr);
			this->chr.face(true);
			this->chr._action = 0;
		}
	};

	/// A tick's buffered input from a screen numpad digit and the pressed buttons, as in "9nd".
	InputStruct keys(const std::string &text)
	{
		InputStruct input{};
		int digit = text.at(0) - '0';

		input.horizontalAxis = (digit - 1) % 3 - 1;
		input.verticalAxis = (digit - 1) / 3 - 1;
		for (char c : text.substr(1)) {
			switch (c) {
			case 'n': input.n = 1; break;
			case 'm': input.m = 1; break;
			case 's': input.s = 1; break;
			case 'v': input.v = 1; break;
			case 'a': input.a = 1; break;
			case 'd': input.d = 1; break;
			default: ADD_FAILURE() << "Unknown key " << c;
			}
		}
		return input;
	}

	class CharacterSelectionTest : public TestUtils::BattleFixture {
	protected:
		SelectionProbe chr;
		std::shared_ptr<HeldKeys> device = std::make_shared<HeldKeys>();

		void SetUp() override
		{
			BattleFixture::SetUp();
			this->chr._input = this->device;
			this->chr.face(true);
			this->chr.give({0});
			this->chr._action = 0;
		}

		/// Every normal of the five buttons, ground and air.
		void giveEveryNormal()
		{
			for (unsigned base : {100U, 112U, 150U, 162U, 200U, 212U, 250U, 262U, 300U, 312U})
				this->chr.give({base, base + 1, base + 2, base + 3, base + 4});
		}

		void airborne()
		{
			this->chr._position.y = 100;
		}
	};
}

TEST_F(CharacterSelectionTest, NormalsFollowTheDirectionTable)
{
	struct Case {
		const char *keys;
		bool air;
		bool facingRight;
		std::vector<unsigned> attacks;
	};
	const std::vector<Case> table = {
		{"1n", false, true, {104, 100}},
		{"2n", false, true, {104, 100}},
		{"3n", false, true, {103, 101, 104, 100}},
		{"4n", false, true, {100}},
		{"5n", false, true, {100}},
		{"6n", false, true, {101, 100}},
		{"7n", false, true, {102, 100}},
		{"8n", false, true, {102, 100}},
		{"9n", false, true, {102, 101, 100}},
		// The ascend button falls back only without a horizontal component.
		{"1a", false, true, {}},
		{"2a", false, true, {304, 300}},
		{"3a", false, true, {303, 301}},
		{"4a", false, true, {}},
		{"5a", false, true, {300}},
		{"6a", false, true, {301}},
		{"7a", false, true, {302}},
		{"8a", false, true, {302, 300}},
		{"9a", false, true, {302, 301}},
		// Bases of the other buttons, on the ground and in the air.
		{"3m", false, true, {153, 151, 154, 150}},
		{"6s", false, true, {201, 200}},
		{"9v", false, true, {252, 251, 250}},
		{"3n", true, true, {115, 113, 116, 112}},
		{"9a", true, true, {314, 313}},
		{"2m", true, true, {166, 162}},
		{"6s", true, true, {213, 212}},
		{"5v", true, true, {262}},
		// Facing left the screen digits mirror: screen 3 is down-back, screen 4 forward.
		{"3n", false, false, {104, 100}},
		{"1n", false, false, {103, 101, 104, 100}},
		{"4a", false, false, {301}},
		{"6a", false, false, {}},
		// Several buttons: n, v, s, m, a.
		{"5amsvn", false, true, {100, 250, 200, 150, 300}},
		{"6am", true, true, {163, 162, 313}},
	};

	this->giveEveryNormal();
	for (auto &row : table) {
		SCOPED_TRACE(std::string(row.keys) + (row.air ? " air" : " ground") + (row.facingRight ? " right" : " left"));
		this->chr.tried.clear();
		this->chr.face(row.facingRight);
		this->chr._position.y = row.air ? 100 : 0;
		if (row.air)
			this->chr._executeAirborneMoves(keys(row.keys));
		else
			this->chr._executeGroundMoves(keys(row.keys));
		EXPECT_EQ(this->chr.triedAttacks(), row.attacks);
	}
}

TEST_F(CharacterSelectionTest, NormalFallbacksTakeTheFirstMoveTheMapHolds)
{
	struct Case {
		std::vector<unsigned> moves;
		const char *keys;
		std::vector<unsigned> accepted;
		std::vector<unsigned> attacks;
		bool started;
	};
	const std::vector<Case> table = {
		{{100, 101, 102, 103, 104}, "3n", {103}, {103}, true},
		{{100, 101, 102, 104}, "3n", {101}, {103, 101}, true},
		// Neither 3n nor 6n: the down order 2n, 5n, 3n, 6n, 8n.
		{{100, 102, 104}, "3n", {104}, {103, 101, 104}, true},
		{{100, 102}, "3n", {100}, {103, 101, 100}, true},
		{{102}, "3n", {102}, {103, 101, 102}, true},
		// A refused down attack tries no further existing move of its order, then the neutral order.
		{{100, 104}, "2n", {100}, {104, 100}, true},
		{{100, 103}, "2n", {}, {100, 100}, false},
		// The neutral order 5n, 2n, 6n, 3n, 8n.
		{{101, 102, 103, 104}, "5n", {104}, {104}, true},
		{{101, 102, 103}, "5n", {101}, {101}, true},
		{{102, 103}, "5n", {103}, {103}, true},
		{{102}, "5n", {102}, {102}, true},
		{{}, "5n", {}, {}, false},
		{{}, "9n", {}, {102, 101}, false},
		// Down order 3X before 6X, neutral order 6X before 3X.
		{{101, 103}, "2n", {}, {103, 101}, false},
		// A fighter without 5n answers a neutral n with its 2n.
		{{104}, "4n", {104}, {104}, true},
	};

	for (auto &row : table) {
		SCOPED_TRACE(testing::PrintToString(row.moves) + " " + row.keys);

		SelectionProbe chr;

		chr._input = this->device;
		chr.face(true);
		chr.give({0});
		for (unsigned action : row.moves)
			chr.give({action});
		chr.accepted = {row.accepted.begin(), row.accepted.end()};
		chr._executeGroundMoves(keys(row.keys));
		EXPECT_EQ(chr.triedAttacks(), row.attacks);
		EXPECT_EQ(chr._action >= 100, row.started);
	}
}

TEST_F(CharacterSelectionTest, GroundListTriesEveryCounterInItsOrder)
{
	const std::vector<unsigned> expected = {
		// Long motion, n v s m d a.
		111, 261, 211, 161, 356, 311,
		// Half circles: 63214 then 41236 of each button.
		110, 109, 260, 259, 210, 209, 160, 159, 355, 354, 310, 309,
		// Charges [2]8, [4]6, [6]4; d has none.
		128, 129, 130, 278, 279, 280, 228, 229, 230, 178, 179, 180, 328, 329, 330,
		// 623 then 421.
		108, 133, 258, 283, 208, 233, 158, 183, 353, 352, 308, 307,
		// 236 then 214.
		106, 105, 256, 255, 206, 205, 156, 155, 351, 350, 306, 305,
		// Roman cancel, then the high jumps 29, 27, 28 and the dashes 44, 66.
		131, 12, 13, 11, 7, 6,
	};

	this->chr.armEveryCounter();
	this->chr._specialInputs._an = 1;
	EXPECT_FALSE(this->chr._executeGroundMoves(keys("5")));
	EXPECT_EQ(this->chr.tried, expected);
}

TEST_F(CharacterSelectionTest, AirListTriesEveryCounterInItsOrder)
{
	const std::vector<unsigned> expected = {
		123, 273, 223, 173, 363, 323,
		122, 121, 272, 271, 222, 221, 172, 171, 362, 361, 322, 321,
		120, 134, 270, 284, 220, 234, 170, 184, 360, 359, 320, 319,
		118, 117, 268, 267, 218, 217, 168, 167, 358, 357, 318, 317,
		// Air roman cancel, then the air dashes 44, 66; the air has no high jumps.
		132, 19, 20,
	};

	this->airborne();
	this->chr.armEveryCounter();
	this->chr._specialInputs._an = 1;
	EXPECT_FALSE(this->chr._executeAirborneMoves(keys("5")));
	EXPECT_EQ(this->chr.tried, expected);
}

TEST_F(CharacterSelectionTest, TheFirstStartedCandidateEndsTheList)
{
	struct Case {
		std::vector<const char *> counters;
		std::vector<unsigned> accepted;
		std::vector<unsigned> tried;
	};
	const std::vector<Case> table = {
		{{"236n", "214n"}, {105, 106}, {106}},
		{{"236n", "214n"}, {105}, {106, 105}},
		// Half circles come before quarter circles whatever the button.
		{{"624n", "236v"}, {110, 256}, {110}},
		{{"236n", "624v"}, {106, 260}, {260}},
		// Motions before the roman cancel, the roman cancel before the normals.
		{{"623s", "an"}, {208, 131}, {208}},
		{{"an"}, {131, 100}, {131}},
	};

	this->giveEveryNormal();
	for (auto &row : table) {
		SCOPED_TRACE(testing::PrintToString(row.tried));
		auto &c = this->chr._specialInputs;

		c = SpecialInputs{};
		for (std::string counter : row.counters) {
			if (counter == "236n") c._236n = 1;
			else if (counter == "214n") c._214n = 1;
			else if (counter == "624n") c._624n = 1;
			else if (counter == "236v") c._236v = 1;
			else if (counter == "624v") c._624v = 1;
			else if (counter == "623s") c._623s = 1;
			else if (counter == "an") c._an = 1;
			else FAIL() << counter;
		}
		this->chr.tried.clear();
		this->chr._action = 0;
		this->chr.accepted = {row.accepted.begin(), row.accepted.end()};
		EXPECT_TRUE(this->chr._executeGroundMoves(keys("5n")));
		EXPECT_EQ(this->chr.tried, row.tried);
		EXPECT_EQ(this->chr._action, row.tried.back());
	}
}

TEST_F(CharacterSelectionTest, RomanCancelThenParryThenNormals)
{
	struct Case {
		bool air;
		std::vector<unsigned> tried;
	};
	const std::vector<Case> table = {
		// Roman cancel, neutral parry, 5n, back walk.
		{false, {131, 61, 100, 5}},
		// Back air tech, air roman cancel, air neutral parry, j5n.
		{true, {49, 132, 63, 112}},
	};

	this->giveEveryNormal();
	this->device->held.set(INPUT_A);
	for (auto &row : table) {
		SCOPED_TRACE(row.air);
		this->chr.tried.clear();
		this->chr._specialInputs._an = 1;
		this->chr._position.y = row.air ? 100 : 0;
		if (row.air)
			EXPECT_FALSE(this->chr._executeAirborneMoves(keys("4n")));
		else
			EXPECT_TRUE(this->chr._executeGroundMoves(keys("4n")));
		EXPECT_EQ(this->chr.tried, row.tried);
	}
}

TEST_F(CharacterSelectionTest, DisabledInputsMaskTheCopyOnly)
{
	struct Case {
		bool atkDisabled;
		bool inputDisabled;
		InputStruct copy;
		std::vector<unsigned> tried;
	};
	// Every field distinct, so a swapped field shows.
	const InputStruct given{1, 2, 3, 4, 5, 6, 7, 8, 9};
	const std::vector<Case> table = {
		// Up-forward with every button and the device's dash held: the normals of n, v, s, m
		// and a, the high jump, the jumps, the dash and the walk.
		{false, false, given, {102, 101, 100, 252, 251, 250, 202, 201, 200, 152, 151, 150, 302, 301, 12, 9, 8, 6, 4}},
		// No attack button: jumps, the dash-button dash and the walk still come.
		{true, false, {1, 2, 0, 0, 0, 0, 0, 8, 9}, {12, 9, 8, 6, 4}},
		// Nothing but the pause field: only the idle fallback.
		{false, true, {0, 0, 0, 0, 0, 0, 0, 0, 9}, {0}},
		{true, true, {0, 0, 0, 0, 0, 0, 0, 0, 9}, {0}},
	};

	this->giveEveryNormal();
	this->device->held.set(INPUT_D);
	for (auto &row : table) {
		SCOPED_TRACE(std::to_string(row.atkDisabled) + std::to_string(row.inputDisabled));
		this->chr.tried.clear();
		this->chr._action = 0;
		this->chr._atkDisabled = row.atkDisabled;
		this->chr._inputDisabled = row.inputDisabled;
		this->chr._inputBuffer = given;
		this->chr._processInput(given);
		ASSERT_TRUE(this->chr.groundList.has_value());
		EXPECT_EQ(*this->chr.groundList, row.copy);
		EXPECT_EQ(this->chr.tried, row.tried);
		EXPECT_EQ(this->chr._inputBuffer, given);
	}
}

TEST_F(CharacterSelectionTest, InstallChoosesOneElementAndLocksTheMacro)
{
	struct Case {
		int8_t av, as, am, an;
		unsigned action;
		float mana;
		// Expected timers void, spirit, matter; 0 for all means no install.
		unsigned voidTimer, spiritTimer, matterTimer;
	};
	const std::vector<Case> table = {
		{1, 0, 1, 0, 100, 250, 30, 0, 0},
		{3, 2, 1, 0, 150, 250, 30, 0, 0},
		{0, 1, 1, 0, 100, 250, 0, 30, 0},
		{-5, 1, 0, 0, 100, 250, 0, 30, 0},
		{0, 0, 1, 0, 300, 250, 0, 0, 30},
		{0, 0, 1, 0, 100, 200, 0, 0, 30},
		// No install: too little mana, not in an attack, in an overdrive, only ascend+n armed.
		{1, 0, 0, 0, 100, 199.99f, 0, 0, 0},
		{1, 0, 0, 0, 99, 250, 0, 0, 0},
		{1, 0, 0, 0, 157, 250, 0, 0, 0},
		{1, 0, 0, 0, 107, 250, 0, 0, 0},
		{0, 1, 0, 0, 269, 250, 0, 0, 0},
		{0, 0, 0, 1, 100, 250, 0, 0, 0},
		{0, -10, -10, 0, 100, 250, 0, 0, 0},
	};

	this->giveEveryNormal();
	this->chr.give({107, 157, 269});
	for (auto &row : table) {
		SCOPED_TRACE(std::to_string(row.action) + " " + std::to_string(row.av) + std::to_string(row.as) + std::to_string(row.am));
		bool installs = row.voidTimer || row.spiritTimer || row.matterTimer;
		auto &c = this->chr._specialInputs;

		c = SpecialInputs{};
		c._av = row.av;
		c._as = row.as;
		c._am = row.am;
		c._an = row.an;
		// A timer still running from an earlier install is replaced.
		this->chr._matterInstallTimer = 5;
		this->chr._spiritInstallTimer = 6;
		this->chr._voidInstallTimer = 7;
		this->chr._mana = row.mana;
		this->chr._action = row.action;
		this->chr._inputBuffer = keys("5a");
		this->chr.tried.clear();
		// The a press of the tick starts 5a in the same call.
		this->chr.accepted = {300};
		this->chr._processInput(keys("5a"));

		if (installs) {
			EXPECT_EQ(this->chr._voidInstallTimer, row.voidTimer);
			EXPECT_EQ(this->chr._spiritInstallTimer, row.spiritTimer);
			EXPECT_EQ(this->chr._matterInstallTimer, row.matterTimer);
			EXPECT_EQ(c._av, -10);
			EXPECT_EQ(c._as, -10);
			EXPECT_EQ(c._am, -10);
			EXPECT_FLOAT_EQ(this->chr._mana, row.mana - 200);
			EXPECT_EQ(this->chr._inputBuffer.a, 0);
		} else {
			EXPECT_EQ(this->chr._voidInstallTimer, 7U);
			EXPECT_EQ(this->chr._spiritInstallTimer, 6U);
			EXPECT_EQ(this->chr._matterInstallTimer, 5U);
			EXPECT_EQ(c._av, row.av);
			EXPECT_EQ(c._as, row.as);
			EXPECT_EQ(c._am, row.am);
			EXPECT_EQ(this->chr._mana, row.mana);
			EXPECT_EQ(this->chr._inputBuffer.a, 1);
		}
		EXPECT_EQ(c._an, row.an);
		// Ascend+n is the roman cancel's, which the list tries before the normals.
		EXPECT_EQ(this->chr.tried, (row.an > 0 ? std::vector<unsigned>{131, 300} : std::vector<unsigned>{300}));
		EXPECT_EQ(this->chr._action, 300U);
	}
}

TEST_F(CharacterSelectionTest, AirDashCandidatesByDirection)
{
	struct Case {
		const char *keys;
		bool facingRight;
		bool dashHeld;
		bool back44, forward66;
		std::vector<unsigned> tried;
	};
	const std::vector<Case> table = {
		{"6", true, true, false, false, {20}},
		{"4", true, true, false, false, {19}},
		{"9", true, true, false, false, {23, 22, 20}},
		{"8", true, true, false, false, {22}},
		{"7", true, true, false, false, {21, 22, 19}},
		{"3", true, true, false, false, {18, 17, 20}},
		{"2", true, true, false, false, {17}},
		{"1", true, true, false, false, {16, 17, 19}},
		{"5", true, true, false, false, {}},
		{"1", false, true, false, false, {18, 17, 20}},
		{"6", false, true, false, false, {19}},
		// The double taps first, then the dash button.
		{"9", true, true, true, true, {19, 20, 23, 22, 20}},
		{"5", true, false, true, false, {19}},
		{"9", true, false, false, false, {}},
	};

	this->airborne();
	for (auto &row : table) {
		SCOPED_TRACE(std::string(row.keys) + (row.facingRight ? " right" : " left"));
		this->chr.tried.clear();
		this->chr.face(row.facingRight);
		this->device->held[INPUT_D] = row.dashHeld;
		this->chr._specialInputs._44 = row.back44;
		this->chr._specialInputs._66 = row.forward66;
		EXPECT_FALSE(this->chr._executeAirDashes(keys(row.keys)));
		EXPECT_EQ(this->chr.tried, row.tried);
	}

	// The last candidate's start is the result.
	this->chr.tried.clear();
	this->chr.face(true);
	this->chr._specialInputs = SpecialInputs{};
	this->device->held.set(INPUT_D);
	this->chr.accepted = {19};
	EXPECT_TRUE(this->chr._executeAirDashes(keys("1")));
	EXPECT_EQ(this->chr.tried, (std::vector<unsigned>{16, 17, 19}));
}

TEST_F(CharacterSelectionTest, GroundDashesAndJumps)
{
	struct Case {
		const char *keys;
		bool dashHeld;
		// Counters _44, _66, _27, _28, _29.
		std::array<bool, 5> counters;
		std::vector<unsigned> dashes;
		std::vector<unsigned> jumps;
	};
	const std::vector<Case> table = {
		{"5", false, {}, {}, {}},
		{"6", true, {}, {6}, {}},
		{"4", true, {}, {7}, {}},
		{"5", true, {}, {}, {}},
		{"6", false, {true, true}, {7, 6}, {}},
		{"8", false, {}, {}, {8}},
		{"9", false, {}, {}, {9, 8}},
		{"7", false, {}, {}, {10, 8}},
		{"9", true, {}, {6}, {12, 9, 8}},
		{"7", true, {}, {7}, {13, 10, 8}},
		{"8", true, {}, {}, {11, 8}},
		{"5", false, {false, false, true, true, true}, {}, {12, 13, 11}},
		{"9", false, {false, false, false, true, false}, {}, {11, 9, 8}},
		// Down never jumps.
		{"3", true, {}, {6}, {}},
	};

	for (auto &row : table) {
		SCOPED_TRACE(std::string(row.keys) + (row.dashHeld ? " d" : ""));
		auto &c = this->chr._specialInputs;

		this->device->held[INPUT_D] = row.dashHeld;
		c._44 = row.counters[0];
		c._66 = row.counters[1];
		c._27 = row.counters[2];
		c._28 = row.counters[3];
		c._29 = row.counters[4];
		this->chr.tried.clear();
		EXPECT_FALSE(this->chr._executeGroundDashes(keys(row.keys)));
		EXPECT_EQ(this->chr.tried, row.dashes);
		this->chr.tried.clear();
		EXPECT_FALSE(this->chr._executeGroundJump(keys(row.keys)));
		EXPECT_EQ(this->chr.tried, row.jumps);
	}

	// A refused forward jump falls back to the neutral jump, whose start is the result.
	this->chr._specialInputs = SpecialInputs{};
	this->device->held.reset();
	this->chr.tried.clear();
	this->chr.accepted = {8};
	EXPECT_TRUE(this->chr._executeGroundJump(keys("9")));
	EXPECT_EQ(this->chr._action, 8U);
}

TEST_F(CharacterSelectionTest, AirJumpsNeedUpPressedAfresh)
{
	struct Case {
		const char *keys;
		bool facingRight;
		bool hasJumped;
		std::vector<unsigned> tried;
	};
	const std::vector<Case> table = {
		{"8", true, false, {55}},
		{"9", true, false, {56, 55}},
		{"7", true, false, {57, 55}},
		{"9", false, false, {57, 55}},
		{"9", true, true, {}},
		{"6", true, false, {}},
		{"3", true, false, {}},
	};

	this->airborne();
	for (auto &row : table) {
		SCOPED_TRACE(row.keys);
		this->chr.tried.clear();
		this->chr.face(row.facingRight);
		this->chr._hasJumped = row.hasJumped;
		EXPECT_FALSE(this->chr._executeAirJump(keys(row.keys)));
		EXPECT_EQ(this->chr.tried, row.tried);
	}
}

TEST_F(CharacterSelectionTest, ParriesNeedAscendHeldAndBack)
{
	struct Case {
		const char *keys;
		bool air;
		bool ascendHeld;
		std::vector<unsigned> tried;
	};
	const std::vector<Case> table = {
		{"4n", false, true, {61}},
		{"4m", false, true, {27, 61}},
		{"4s", false, true, {26, 61}},
		{"4v", false, true, {28, 61}},
		{"7v", false, true, {28, 61}},
		{"1n", false, true, {62}},
		{"1m", false, true, {32, 62}},
		{"1s", false, true, {31, 62}},
		{"1v", false, true, {33, 62}},
		// Buttons in the order n, m, s, v.
		{"4vsmn", false, true, {61, 27, 61, 26, 61, 28, 61}},
		{"4n", true, true, {63}},
		{"4m", true, true, {37, 63}},
		{"1s", true, true, {36, 63}},
		{"7v", true, true, {38, 63}},
		// Forward, no direction, the ascend key released on the device, or no button.
		{"6n", false, true, {}},
		{"2n", false, true, {}},
		{"4n", false, false, {}},
		{"4", false, true, {}},
		{"4n", true, false, {}},
	};

	for (auto &row : table) {
		SCOPED_TRACE(std::string(row.keys) + (row.air ? " air" : " ground"));
		this->chr.tried.clear();
		this->device->held[INPUT_A] = row.ascendHeld;
		if (row.air)
			EXPECT_FALSE(this->chr._executeAirParry(keys(row.keys)));
		else
			EXPECT_FALSE(this->chr._executeGroundParry(keys(row.keys)));
		EXPECT_EQ(this->chr.tried, row.tried);
	}

	// Already in the parry: handled, not started again; the second candidate starts otherwise.
	this->device->held.set(INPUT_A);
	this->chr.tried.clear();
	this->chr._action = 32;
	EXPECT_TRUE(this->chr._executeGroundParry(keys("1m")));
	EXPECT_TRUE(this->chr.tried.empty());
	this->chr._action = 0;
	this->chr.accepted = {63};
	EXPECT_TRUE(this->chr._executeAirParry(keys("4s")));
	EXPECT_EQ(this->chr.tried, (std::vector<unsigned>{36, 63}));
	this->chr.tried.clear();
	EXPECT_TRUE(this->chr._executeAirParry(keys("4s")));
	EXPECT_EQ(this->chr.tried, std::vector<unsigned>{36});
}

TEST_F(CharacterSelectionTest, CrouchWalkAndTheFallback)
{
	struct Case {
		const char *keys;
		unsigned action;
		float height;
		std::vector<unsigned> accepted;
		std::vector<unsigned> tried;
		unsigned after;
	};
	const std::vector<Case> table = {
		// A refused walk counts as handled: no idle follows.
		{"6", 100, 0, {}, {4}, 100},
		{"4", 100, 0, {}, {5}, 100},
		{"6", 0, 0, {4}, {4}, 4},
		// Crouching: started, or already crouched and refused.
		{"2", 0, 0, {1}, {1}, 1},
		{"2", 2, 0, {}, {1}, 2},
		{"1", 1, 0, {}, {1}, 1},
		// A refused crouch from standing goes on to the walk of a diagonal, else the fallback.
		{"1", 0, 0, {}, {1, 5}, 0},
		{"2", 0, 0, {0}, {1, 0}, 0},
		// Fallbacks: standing up out of the crouch, idle, falling in the air.
		{"5", 2, 0, {3}, {3}, 3},
		{"5", 100, 0, {0}, {0}, 0},
		{"5", 100, 50, {14}, {14}, 14},
	};

	this->chr.give({1, 2, 100});
	for (auto &row : table) {
		SCOPED_TRACE(std::string(row.keys) + " in " + std::to_string(row.action));
		this->chr.tried.clear();
		this->chr._action = row.action;
		this->chr._position.y = row.height;
		this->chr.accepted = {row.accepted.begin(), row.accepted.end()};
		this->chr._processInput(keys(row.keys));
		EXPECT_EQ(this->chr.tried, row.tried);
		EXPECT_EQ(this->chr._action, row.after);
	}
}

TEST_F(CharacterSelectionTest, AirJumpFramesDecideWhichListRuns)
{
	struct Case {
		unsigned action;
		bool airborneFrame;
		float height;
		bool air;
	};
	const std::vector<Case> table = {
		// During the three air jumps the frame decides, whatever the height.
		{55, true, 0, true},
		{56, false, 80, false},
		{57, true, 80, true},
		// Otherwise the height does.
		{8, true, 0, false},
		{8, false, 80, true},
	};

	this->chr.give({8, 55, 56, 57});
	for (auto &row : table) {
		SCOPED_TRACE(row.action);
		this->chr.groundList.reset();
		this->chr.airList.reset();
		this->chr.frame(row.action).dFlag.airborne = row.airborneFrame;
		this->chr._action = row.action;
		this->chr._position.y = row.height;
		this->chr._processInput(keys("5"));
		EXPECT_EQ(this->chr.airList.has_value(), row.air);
		EXPECT_EQ(this->chr.groundList.has_value(), !row.air);
	}
}

TEST_F(CharacterSelectionTest, AirTechFromTheDummyThenTheInput)
{
	struct Case {
		uint8_t dummy;
		const char *keys;
		std::vector<unsigned> tried;
	};
	const std::vector<Case> table = {
		{1, "5", {48}},
		{2, "5", {49}},
		{3, "5", {46}},
		{4, "5", {47}},
		// Refused dummy choices go on with the input.
		{1, "8n", {48, 46}},
		{0, "9n", {46, 48}},
		{0, "3m", {47, 48}},
		{0, "1s", {47, 49}},
		{0, "6d", {48}},
		{0, "4a", {49}},
		{0, "2v", {47}},
		{0, "5n", {}},
		{0, "9", {}},
		{6, "5", {}},
	};

	this->airborne();
	for (auto &row : table) {
		SCOPED_TRACE(std::to_string(row.dummy) + " " + row.keys);
		this->chr.tried.clear();
		this->chr.dummyAirTech = row.dummy;
		EXPECT_FALSE(this->chr._executeAirTech(keys(row.keys)));
		EXPECT_EQ(this->chr.tried, row.tried);
	}

	// The random dummy takes the two low bits of one draw of the menu generator, never the battle's.
	auto battleBefore = game->battleRandom.serialize();

	game->random.queue({0, 1, 2, 3, 6, 0xFFFFFFFD});
	this->chr.dummyAirTech = 5;
	this->chr.tried.clear();
	for (int i = 0; i < 6; i++)
		EXPECT_FALSE(this->chr._executeAirTech(keys("5")));
	EXPECT_EQ(this->chr.tried, (std::vector<unsigned>{48, 49, 46, 47, 46, 49}));
	auto battleAfter = game->battleRandom.serialize();

	EXPECT_EQ(std::memcmp(&battleBefore, &battleAfter, sizeof(battleBefore)), 0);

	// A started tech ends the air list at once.
	this->chr.tried.clear();
	this->chr.dummyAirTech = 2;
	this->chr.accepted = {49};
	this->chr._specialInputs._236n = 1;
	EXPECT_TRUE(this->chr._executeAirborneMoves(keys("5")));
	EXPECT_EQ(this->chr.tried, std::vector<unsigned>{49});
}

TEST_F(CharacterSelectionTest, ReversalFollowsTheStance)
{
	this->chr.give({2});
	this->chr.frame(2).dFlag.crouch = true;

	this->chr._action = 0;
	EXPECT_EQ(this->chr._getReversalAction(), 450U);
	this->chr._action = 2;
	EXPECT_EQ(this->chr._getReversalAction(), 451U);
	this->airborne();
	EXPECT_EQ(this->chr._getReversalAction(), 452U);
	this->chr._action = 0;
	EXPECT_EQ(this->chr._getReversalAction(), 452U);
}

TEST_F(CharacterSelectionTest, TheSparringFighterAnswersThroughItsStartRules)
{
	struct Case {
		std::vector<unsigned> removed;
		const char *keys;
		unsigned started;
	};
	const std::vector<Case> table = {
		{{}, "3n", 103},
		{{103}, "3n", 101},
		// Neither 3n nor 6n: the first of the down order.
		{{103, 101}, "3n", 104},
		{{103, 101, 104}, "3n", 100},
		{{}, "9n", 102},
		// No normal of a for down-back or back: the list goes on to the back walk.
		{{}, "4a", 5},
		{{}, "1a", 1},
		{{}, "5a", 300},
		{{}, "6", 4},
		{{}, "2", 1},
		{{}, "5", 0},
	};

	for (auto &row : table) {
		SCOPED_TRACE(testing::PrintToString(row.removed) + " " + row.keys);

		SparringDuel duel(this->device);
		auto &chr = duel.chr;

		for (unsigned action : row.removed)
			chr._moves.erase(action);
		chr._processInput(keys(row.keys));
		EXPECT_EQ(chr._action, row.started);
	}
}

TEST_F(CharacterSelectionTest, TheDummyTechsOutOfAnAirHitWhenTheRulesAllowIt)
{
	struct Case {
		uint8_t dummy;
		unsigned blockStun;
		const char *keys;
		unsigned started;
	};
	const std::vector<Case> table = {
		// The dummy's choice wins over the input's up tech.
		{2, 0, "9n", 49},
		{0, 0, "9n", 46},
		{0, 0, "1n", 47},
		// The queued draw 3 picks the down tech.
		{5, 0, "5", 47},
		// Still in stun: no tech, and nothing else of the list leaves the air hit.
		{2, 1, "9n", 39},
		{0, 1, "9n", 39},
	};

	for (auto &row : table) {
		SCOPED_TRACE(std::to_string(row.dummy) + " " + std::to_string(row.blockStun) + " " + row.keys);

		SparringDuel duel(this->device);
		auto &chr = duel.chr;

		chr._action = 39;
		chr._position.y = 100;
		chr._blockStun = row.blockStun;
		chr.dummyAirTech = row.dummy;
		if (row.dummy == 5)
			game->random.queue({3});
		chr._processInput(keys(row.keys));
		EXPECT_EQ(chr._action, row.started);
	}
}
