/*
 * Checks how device samples turn into facing-relative history, replay records, button buffers and
 * motion counters. The early tests call single steps such as checkSpecialInputs, trimHistory and
 * checkAscendMacro on hand-built data. The later ones play a script through Sampler, which keeps
 * one fighter's state between samples, so the order and number of samples matter there. Histories
 * are listed newest entry first, and a sample with tick false stands for hit stop: input is still
 * recorded, but counters do not run down.
 */
#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/CharacterInputs.hpp"

using namespace Emberlattice;
using namespace Emberlattice::MotionInputs;

namespace
{
	/// One history entry: a facing-relative numpad digit then held buttons, and its frame count.
	struct Entry {
		// Must start with a digit from 1 to 9. An empty string makes at(0) throw, and a 0 would
		// give a horizontal axis of -2.
		std::string keys;
		uint32_t frames;
	};

	LastInput entry(const Entry &e)
	{
		LastInput input;
		int digit = e.keys.at(0) - '0';

		input.nbFrames = e.frames;
		// The column gives the horizontal axis and the row the vertical one: for 3, 2 % 3 - 1 = 1
		// and 2 / 3 - 1 = -1; for 5 both come out as 0.
		input.horizontalAxis = static_cast<int8_t>((digit - 1) % 3 - 1);
		input.verticalAxis = static_cast<int8_t>((digit - 1) / 3 - 1);
		for (char c : e.keys.substr(1)) {
			switch (c) {
			case 'n': input.n = true; break;
			case 'm': input.m = true; break;
			case 's': input.s = true; break;
			case 'v': input.v = true; break;
			case 'd': input.d = true; break;
			case 'a': input.a = true; break;
			// Records a failure without stopping, so a mistyped row is reported instead of quietly
			// testing a history without that button.
			default: ADD_FAILURE() << "bad button " << c;
			}
		}
		return input;
	}

	// Keeps the order of the rows, so the first row becomes front(), the newest entry.
	std::list<LastInput> history(const std::vector<Entry> &entries)
	{
		std::list<LastInput> result;

		for (auto &e : entries)
			result.push_back(entry(e));
		return result;
	}

	// Leaves out zero counters so that a case lists just what it expects. Since whole maps are
	// compared, a counter that was set unexpectedly fails a case just as a missing one does.
	std::map<std::string, int> nonZeroCounters(const SpecialInputs &counters)
	{
		std::map<std::string, int> result;

		// walkCounters visits two sets side by side; passing the same set twice and ignoring the
		// second value reads a single one.
		walkCounters(counters, counters, [&](const char *name, int value, int) {
			if (value != 0)
				result[name] = value;
		});
		return result;
	}

	// A neutral starting point: nothing disabled, an idle fighter, no practice stance and no
	// button held. A case's tweak then changes the one condition it is about.
	PassContext context()
	{
		return {false, false, ACTION_IDLE, 0, InputStruct{}};
	}

	struct DetectorCase {
		const char *name;
		std::vector<Entry> history;
		std::map<std::string, int> expected;
		// Left empty for most rows; an empty std::function tests false, which is what guards the
		// call in the test body.
		std::function<void(PassContext &)> tweak = nullptr;
	};

	class DetectorTest : public ::testing::TestWithParam<DetectorCase> {};
}

TEST(CharacterInputsTest, DirectionsFollowTheEntryDigits)
{
	// The helper above must read digits as the detectors' numpad: 3 is forward and down.
	LastInput three = entry({"3", 1});
	LastInput seven = entry({"7", 1});

	EXPECT_EQ(three.horizontalAxis, 1);
	EXPECT_EQ(three.verticalAxis, -1);
	EXPECT_EQ(seven.horizontalAxis, -1);
	EXPECT_EQ(seven.verticalAxis, 1);
}

TEST_P(DetectorTest, OnePassSetsExactlyTheExpectedCounters)
{
	const DetectorCase &c = GetParam();
	SpecialInputs counters;
	std::list<LastInput> inputs = history(c.history);
	PassContext ctx = context();

	if (c.tweak)
		c.tweak(ctx);
	// The counters start at zero and this pass ticks, so an expected 10 or 6 also shows that a
	// newly recognised motion does not lose a frame in the pass that sets it.
	checkSpecialInputs(counters, inputs, ctx, true);
	EXPECT_EQ(nonZeroCounters(counters), c.expected) << c.name;
}

// Many rows come in pairs around a limit: a charge of 25 frames counts and 24 does not. With a gap
// of 9 frames, two holds of 15 join into one charge although neither is long enough alone; with a
// gap of 10 they do not. Test names are built from the row index, so inserting a row renumbers
// those after it; the name field is what identifies a failing row.
INSTANTIATE_TEST_SUITE_P(Table, DetectorTest, ::testing::Values(
	DetectorCase{"236 fresh press", {{"5n", 1}, {"6", 2}, {"3", 2}, {"2", 3}}, {{"_236n", 10}}},
	DetectorCase{"236 button held in an older entry", {{"5n", 1}, {"6", 2}, {"3n", 2}, {"2", 3}}, {}},
	DetectorCase{"236 beyond the window", {{"5n", 1}, {"6", 9}, {"3", 2}, {"2", 3}}, {}},
	DetectorCase{"214 with dash", {{"4d", 1}, {"1", 2}, {"2", 2}}, {{"_214d", 10}}},
	DetectorCase{"623 with matter", {{"3m", 1}, {"2", 2}, {"6", 2}}, {{"_623m", 10}}},
	DetectorCase{"623 beyond its 15 frames", {{"3m", 1}, {"5", 14}, {"2", 1}, {"6", 1}}, {}},
	DetectorCase{"421 with dash", {{"1d", 1}, {"2", 1}, {"4", 1}}, {{"_421d", 10}}},
	DetectorCase{"63214 with void, a 214 inside it", {{"4v", 1}, {"1", 1}, {"2", 1}, {"3", 1}, {"6", 1}},
		{{"_624v", 10}, {"_214v", 10}}},
	DetectorCase{"63214 with a pure 4 between the 2 and the 6", {{"4v", 1}, {"1", 1}, {"2", 1}, {"4", 1}, {"6", 1}},
		{{"_214v", 10}, {"_421v", 10}}},
	DetectorCase{"41236 with spirit, a 236 inside it", {{"6s", 1}, {"3", 1}, {"2", 1}, {"1", 1}, {"4", 1}},
		{{"_426s", 10}, {"_236s", 10}}},
	DetectorCase{"41236 with a pure 6 between the 2 and the 4", {{"6s", 1}, {"3", 1}, {"2", 1}, {"6", 1}, {"4", 1}},
		{{"_236s", 10}, {"_623s", 10}}},
	DetectorCase{"6321469874 with ascend", {{"4a", 1}, {"8", 1}, {"6", 1}, {"4", 1}, {"2", 1}, {"6", 1}},
		{{"_624684a", 10}, {"_624a", 10}, {"_44", 6}, {"_66", 6}}},
	DetectorCase{"6321469874 beyond its 30 frames, a back charge inside it",
		{{"4a", 1}, {"8", 1}, {"6", 1}, {"4", 25}, {"2", 3}, {"6", 1}}, {{"_c46a", 10}}},
	DetectorCase{"charge back, forward with neutral", {{"6n", 1}, {"4", 30}}, {{"_c46n", 10}}},
	DetectorCase{"charge with a gap of 9", {{"6n", 1}, {"4", 15}, {"5", 9}, {"4", 15}}, {{"_c46n", 10}}},
	DetectorCase{"charge with a gap of 10", {{"6n", 1}, {"4", 15}, {"5", 10}, {"4", 15}}, {}},
	DetectorCase{"charge down, up with spirit", {{"8s", 1}, {"2", 25}}, {{"_c28s", 10}}},
	DetectorCase{"charge of 24 frames is short", {{"8s", 1}, {"2", 24}}, {}},
	DetectorCase{"charge forward, back with void", {{"4v", 1}, {"6", 30}}, {{"_c64v", 10}}},
	DetectorCase{"charge release too old", {{"5", 6}, {"6n", 1}, {"4", 30}}, {}},
	DetectorCase{"charge button held in the charge", {{"6n", 1}, {"4n", 30}}, {}},
	DetectorCase{"back dash", {{"4", 2}, {"5", 3}, {"4", 2}}, {{"_44", 6}}},
	DetectorCase{"back dash refused by a 1", {{"4", 2}, {"1", 1}, {"5", 1}, {"4", 1}}, {}},
	DetectorCase{"forward dash", {{"6", 2}, {"5", 3}, {"6", 2}}, {{"_66", 6}}},
	DetectorCase{"forward dash refused by a 9", {{"6", 2}, {"9", 1}, {"6", 1}}, {}},
	DetectorCase{"forward dash beyond 15 frames", {{"6", 2}, {"5", 13}, {"6", 2}}, {}},
	DetectorCase{"down, down", {{"2", 1}, {"5", 2}, {"1", 1}}, {{"_22", 1}}},
	DetectorCase{"down, down while knocked down", {{"2", 1}, {"5", 2}, {"1", 1}}, {},
		[](PassContext &ctx) { ctx.action = ACTION_KNOCKED_DOWN; }},
	DetectorCase{"down, down while teching forward", {{"2", 1}, {"5", 2}, {"1", 1}}, {},
		[](PassContext &ctx) { ctx.action = ACTION_FORWARD_TECH; }},
	DetectorCase{"down, down in the air stun's neighbour", {{"2", 1}, {"5", 2}, {"1", 1}}, {{"_22", 1}},
		[](PassContext &ctx) { ctx.action = ACTION_AIR_HIT - 1; }},
	DetectorCase{"high jump", {{"8", 1}, {"2", 1}}, {{"_28", 6}}},
	DetectorCase{"high jump with dash held", {{"8d", 1}, {"2", 1}}, {{"_28", 6}}},
	DetectorCase{"high jump with neutral held", {{"8n", 1}, {"2", 1}}, {}},
	DetectorCase{"high jump beyond 10 frames", {{"8", 1}, {"5", 9}, {"2", 1}}, {}},
	DetectorCase{"back high jump", {{"7", 1}, {"3", 1}}, {{"_27", 6}, {"_28", 6}}},
	DetectorCase{"forward high jump", {{"9", 1}, {"1", 1}}, {{"_29", 6}, {"_28", 6}}},
	DetectorCase{"practice dummy high-jumps", {{"5", 1}}, {{"_28", 6}},
		[](PassContext &ctx) { ctx.dummyState = 2; }},
	DetectorCase{"attacks disabled keep the movement", {{"6n", 1}, {"3", 1}, {"2", 1}, {"5", 1}, {"2", 1}}, {{"_22", 1}},
		[](PassContext &ctx) { ctx.atkDisabled = true; }},
	DetectorCase{"the same with attacks enabled", {{"6n", 1}, {"3", 1}, {"2", 1}, {"5", 1}, {"2", 1}}, {{"_22", 1}, {"_236n", 10}}},
	DetectorCase{"inputs disabled", {{"6n", 1}, {"3", 1}, {"2", 1}, {"5", 1}, {"2", 1}}, {},
		[](PassContext &ctx) { ctx.inputDisabled = true; }}
), [](const ::testing::TestParamInfo<DetectorCase> &info) { return "Case" + std::to_string(info.index); });

// Pins the memory layout: the macro counters take one signed byte each from byte 0, and from byte
// 4 on two counters share a byte, the first in the low half. So _22 = 1 gives 0x01 and _44 = 3
// gives 0x30 in the same byte, while -10 in _av reads as 256 - 10 = 0xF6.
TEST(CharacterInputsTest, SpecialInputsLayout)
{
	struct Case {
		std::function<void(SpecialInputs &)> set;
		size_t byte;
		unsigned char value;
	};
	std::vector<Case> cases{
		{[](SpecialInputs &s) { s._an = 10; }, 0, 0x0A},
		{[](SpecialInputs &s) { s._av = -10; }, 3, 0xF6},
		{[](SpecialInputs &s) { s._22 = 1; }, 4, 0x01},
		{[](SpecialInputs &s) { s._44 = 3; }, 4, 0x30},
		{[](SpecialInputs &s) { s._27 = 6; }, 5, 0x60},
		{[](SpecialInputs &s) { s._29 = 5; }, 6, 0x50},
		{[](SpecialInputs &s) { s._c28n = 10; }, 7, 0x0A},
		{[](SpecialInputs &s) { s._c28m = 9; }, 7, 0x90},
		{[](SpecialInputs &s) { s._c28s = 8; }, 8, 0x08},
		{[](SpecialInputs &s) { s._c28a = 7; }, 9, 0x70},
		{[](SpecialInputs &s) { s._236n = 3; }, 16, 0x03},
		{[](SpecialInputs &s) { s._624684d = 15; }, 36, 0x0F},
		{[](SpecialInputs &s) { s._624684a = 2; }, 36, 0x20},
	};

	for (auto &c : cases) {
		SpecialInputs counters;
		unsigned char bytes[sizeof(SpecialInputs)];

		c.set(counters);
		std::memcpy(bytes, &counters, sizeof(bytes));
		// The other bytes must stay zero, so a counter that moved or spilled into a neighbour is
		// caught as well as a wrong value.
		for (size_t i = 0; i < sizeof(bytes); i++)
			EXPECT_EQ(bytes[i], i == c.byte ? c.value : 0) << "byte " << i << " of case for byte " << c.byte;
	}
}

// The walk order differs from the memory order: _an sits in byte 0 but is named seventh, after the
// six movement counters. The total is 6 movement, 4 macro and 10 motions times 6 buttons, which
// makes 70.
TEST(CharacterInputsTest, WalkNamesSeventyCountersInDumpOrder)
{
	std::vector<std::string> names;

	walkCounters(SpecialInputs{}, SpecialInputs{}, [&](const char *name, int, int) { names.emplace_back(name); });
	ASSERT_EQ(names.size(), 70u);
	EXPECT_EQ(names[0], "_22");
	EXPECT_EQ(names[5], "_29");
	EXPECT_EQ(names[6], "_an");
	EXPECT_EQ(names[9], "_av");
	EXPECT_EQ(names[10], "_c28n");
	EXPECT_EQ(names[14], "_c28d");
	EXPECT_EQ(names[24], "_c64s");
	EXPECT_EQ(names[69], "_624684a");
}

TEST(CharacterInputsTest, SelectorsReadTheirOwnButton)
{
	const std::vector<std::pair<const InputSelector *, std::string>> selectors{
		{&Character::getInputN, "5n"}, {&Character::getInputM, "5m"}, {&Character::getInputS, "5s"},
		{&Character::getInputV, "5v"}, {&Character::getInputD, "5d"}, {&Character::getInputA, "5a"},
	};

	// Tries each selector on each button, 36 pairs in all, and expects true just where the indexes
	// match. A selector that reads a neighbour's button fails twice, once on its own button and
	// once on the other.
	for (size_t i = 0; i < selectors.size(); i++)
		for (size_t j = 0; j < selectors.size(); j++)
			EXPECT_EQ((*selectors[i].first)(entry({selectors[j].second, 1})), i == j) << i << " on " << selectors[j].second;
}

// Frames are summed from the newest entry; the entry that brings the sum to 60 or more stays and
// those behind it go. With 30, 29, 1 and 5 the sum is 59 after two entries and 60 after three, so
// three are kept. A history that never gets that far is left whole.
TEST(CharacterInputsTest, TrimmingKeepsTheEntryThatPasses59)
{
	struct Case {
		std::vector<Entry> entries;
		size_t kept;
	};
	std::vector<Case> cases{
		{{{"5", 60}, {"6", 3}}, 1},
		{{{"5", 30}, {"6", 29}, {"4", 1}, {"2", 5}}, 3},
		{{{"5", 30}, {"6", 30}, {"4", 1}}, 2},
		{{{"5", 10}, {"6", 10}}, 2},
		{{{"5", 0}}, 1},
	};

	for (auto &c : cases) {
		std::list<LastInput> inputs = history(c.entries);

		trimHistory(inputs);
		EXPECT_EQ(inputs.size(), c.kept);
		EXPECT_EQ(inputs.front().nbFrames, c.entries.front().frames);
	}
}

// A negative counter is a lock that climbs by one per tick, and the macro can arm only once it is
// at zero while the press count is still 1 to 3. From -3 the third sample reaches zero at count 3
// and arms to 10 at once; from -5 zero comes at count 5, too late for this press.
TEST(CharacterInputsTest, AscendMacroLocksAndArms)
{
	struct Case {
		int8_t start;
		std::vector<int> expected;
	};
	// Ascend and spirit pressed together on frame 1 and held: counts 1, 2, 3, then 4 and more.
	std::vector<Case> cases{
		{-5, {-4, -3, -2, -1, 0, 0}},
		{-3, {-2, -1, 10, 9, 8, 7}},
		{0, {10, 10, 10, 9, 8, 7}},
		{4, {10, 10, 10, 9, 8, 7}},
	};

	for (auto &c : cases) {
		ScriptedInput device({{6, "as"}});
		SpecialInputs counters;
		std::vector<int> seen;

		counters._as = c.start;
		for (int i = 0; i < 6; i++) {
			// Updating before reading makes the first pass see a count of 1.
			device.update();
			checkAscendMacro(counters, device.getInputs(), true);
			seen.push_back(counters._as);
			// Spirit must move its own counter alone; the other three stay at zero throughout.
			EXPECT_EQ(counters._an, 0);
			EXPECT_EQ(counters._am, 0);
			EXPECT_EQ(counters._av, 0);
		}
		EXPECT_EQ(seen, c.expected) << "from " << int(c.start);
	}
}

// One counter on each side of zero: a tick moves both one step towards it, 7 to 6 and -7 to -6,
// and without a tick neither moves.
TEST(CharacterInputsTest, AscendMacroStandsStillWithoutTick)
{
	SpecialInputs counters;
	InputStruct none{};

	counters._an = 7;
	counters._am = -7;
	checkAscendMacro(counters, none, false);
	EXPECT_EQ(counters._an, 7);
	EXPECT_EQ(counters._am, -7);
	checkAscendMacro(counters, none, true);
	EXPECT_EQ(counters._an, 6);
	EXPECT_EQ(counters._am, -6);
}

TEST(CharacterInputsTest, ExtremeCountsReadBySignOnly)
{
	// INT_MIN has no positive counterpart in an int, so negating the raw count to mirror it would
	// overflow. The sign has to be taken first and then multiplied by the facing.
	InputStruct low{INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN};
	InputStruct high{INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX};

	LastInput facingLeft = toLastInput(low, -1);
	LastInput facingRight = toLastInput(high, 1);

	// Sign -1 times facing -1 gives 1; the vertical axis is not mirrored. The buttons read as held
	// because any nonzero count does, negative ones included.
	EXPECT_EQ(facingLeft.horizontalAxis, 1);
	EXPECT_EQ(facingLeft.verticalAxis, -1);
	EXPECT_TRUE(facingLeft.n && facingLeft.m && facingLeft.s && facingLeft.v && facingLeft.d && facingLeft.a);
	EXPECT_EQ(facingRight.horizontalAxis, 1);
	EXPECT_EQ(facingRight.verticalAxis, 1);

	// Takes no facing, so the record keeps the device's own left and right, unlike the history
	// entry made from the same sample.
	ReplayData record = toReplayData(low);

	EXPECT_EQ(record.horizontalAxis, -1);
	EXPECT_EQ(record.verticalAxis, -1);

	for (auto &sample : {low, high}) {
		InputStruct buffer{};
		SpecialInputs counters;

		updateBuffer(buffer, sample, true);
		// The buffer keeps the full axis count, not just its sign.
		EXPECT_EQ(buffer.horizontalAxis, sample.horizontalAxis);
		EXPECT_EQ(buffer.n, 0) << "only a count of exactly 1 is a fresh press";
		checkAscendMacro(counters, sample, true);
		EXPECT_EQ(counters._an, 0) << "only counts 1 to 3 arm the macro";
	}
}

namespace
{
	/// A fighter's input members, sampled the way a fighter samples them.
	struct Sampler {
		// A seed entry with zero frames, so the history has a front from the first sample on.
		std::list<LastInput> lastInputs{LastInput{}};
		std::vector<ReplayData> replayData;
		InputStruct inputBuffer{};
		SpecialInputs specialInputs;
		// Starts true so that a test can see a sample without up clear it.
		bool hasJumped = true;
		float dir = 1;
		int dummyState = 0;
		bool inputDisabled = false;

		InputStruct sample(ScriptedInput &device, bool tick)
		{
			// Has to run once per sample and before getInputs, since it moves the script on and
			// updates the held counts.
			device.update();

			InputStruct sample = applyStance(device.getInputs(), this->dummyState);

			// The state members are changed in place, and the tests read them back afterwards. The
			// sample carries the practice stance, while the context gets the device's inputs
			// without it.
			return takeSample(
				{this->lastInputs, this->replayData, this->inputBuffer, this->specialInputs, this->hasJumped},
				sample, this->dir,
				{this->inputDisabled, false, ACTION_IDLE, this->dummyState, device.getInputs()},
				tick
			);
		}

		size_t replaySamples() const
		{
			size_t total = 0;

			// time counts the repeats after a record's first sample, so a record with time 63
			// stands for 64 samples.
			for (auto &record : this->replayData)
				total += record.time + 1;
			return total;
		}
	};
}

// The history entry stops counting at 60, by which point the seed has been trimmed away. A replay
// record holds at most 64 samples, so 100 of them split into 64 and 36, stored as times 63 and 35.
TEST(CharacterSamplingTest, HundredIdenticalSamples)
{
	ScriptedInput device({{100, "6"}});
	Sampler fighter;

	for (int i = 0; i < 100; i++)
		fighter.sample(device, true);
	ASSERT_EQ(fighter.lastInputs.size(), 1u);
	EXPECT_EQ(fighter.lastInputs.front().nbFrames, 60u);
	EXPECT_EQ(fighter.lastInputs.front().horizontalAxis, 1);
	ASSERT_EQ(fighter.replayData.size(), 2u);
	EXPECT_EQ(fighter.replayData[0].time, 63);
	EXPECT_EQ(fighter.replayData[1].time, 35);
	EXPECT_EQ(fighter.replayData[0].horizontalAxis, 1);
}

TEST(CharacterSamplingTest, NeutralJoinsTheSeedEntry)
{
	ScriptedInput device({{3, "5"}});
	Sampler fighter;

	fighter.sample(device, true);
	ASSERT_EQ(fighter.lastInputs.size(), 1u);
	EXPECT_EQ(fighter.lastInputs.front().nbFrames, 1u);
	EXPECT_FALSE(fighter.hasJumped);
}

// The held key does not change, but its meaning does: the history gains a back entry after the
// forward one, while the replay just extends its single record.
TEST(CharacterSamplingTest, TurningRoundWhileHoldingForward)
{
	ScriptedInput device({{2, "6"}});
	Sampler fighter;

	fighter.sample(device, true);
	fighter.dir = -1;
	fighter.sample(device, true);
	ASSERT_EQ(fighter.lastInputs.size(), 3u);
	EXPECT_EQ(fighter.lastInputs.front().horizontalAxis, -1);
	EXPECT_EQ(std::next(fighter.lastInputs.begin())->horizontalAxis, 1);
	ASSERT_EQ(fighter.replayData.size(), 1u);
	EXPECT_EQ(fighter.replayData[0].time, 1);
}

// A fresh press fills the buffer with 4, and each tick takes one off. A press made while it still
// runs does not refill it, so the third sample of the first case reads 2, not 4. Without ticks the
// value stands still, which carries a press through hit stop.
TEST(CharacterSamplingTest, ButtonCountdowns)
{
	struct Case {
		const char *name;
		std::vector<ScriptedInput::Row> script;
		std::vector<bool> ticks;
		std::vector<int> buffer;
	};
	std::vector<Case> cases{
		{"second press not buffered", {{1, "n"}, {1, ""}, {1, "n"}, {3, ""}},
			{true, true, true, true, true, true}, {4, 3, 2, 1, 0, 0}},
		{"held press buffered once", {{6, "n"}}, {true, true, true, true, true, true}, {4, 3, 2, 1, 0, 0}},
		{"press in hit stop", {{1, "n"}, {5, ""}}, {false, false, false, true, true, true}, {4, 4, 4, 3, 2, 1}},
		{"press once the buffer is empty", {{1, "n"}, {4, ""}, {1, "n"}},
			{true, true, true, true, true, true}, {4, 3, 2, 1, 0, 4}},
	};

	for (auto &c : cases) {
		ScriptedInput device(c.script);
		Sampler fighter;
		std::vector<int> seen;

		for (bool tick : c.ticks) {
			InputStruct result = fighter.sample(device, tick);

			EXPECT_EQ(result, fighter.inputBuffer);
			seen.push_back(result.n);
			EXPECT_EQ(result.m, 0);
		}
		EXPECT_EQ(seen, c.buffer) << c.name;
		// Samples without a tick are recorded too, so the replay length equals the number of
		// samples taken.
		EXPECT_EQ(fighter.replaySamples(), c.ticks.size()) << c.name;
	}
}

// Stances 1 and 3 change the vertical axis, and that must reach the history, the replay and the
// buffer alike. Stance 2 leaves the axis at zero and arms _28 directly. hasJumped stays set only
// while up is held.
TEST(CharacterSamplingTest, PracticeStances)
{
	struct Case {
		int dummyState;
		int8_t vertical;
		bool hasJumped;
		unsigned highJump;
	};
	std::vector<Case> cases{
		{0, 0, false, 0},
		{1, 1, true, 0},
		{2, 0, false, 6},
		{3, -1, false, 0},
	};

	for (auto &c : cases) {
		ScriptedInput device({{1, "5"}});
		Sampler fighter;

		fighter.dummyState = c.dummyState;
		fighter.sample(device, true);
		EXPECT_EQ(fighter.lastInputs.front().verticalAxis, c.vertical) << c.dummyState;
		EXPECT_EQ(fighter.replayData.back().verticalAxis, c.vertical) << c.dummyState;
		EXPECT_EQ(fighter.inputBuffer.verticalAxis, c.vertical) << c.dummyState;
		EXPECT_EQ(fighter.hasJumped, c.hasJumped) << c.dummyState;
		EXPECT_EQ(fighter.specialInputs._28, c.highJump) << c.dummyState;
	}
}

// The counter reads 0 for one sample before it is armed again: the pass that takes it from 1 to 0
// does not refill it, and the next one does.
TEST(CharacterSamplingTest, DummyHighJumpCountsDownAndRearms)
{
	ScriptedInput device({});
	Sampler fighter;
	std::vector<int> seen;

	fighter.dummyState = 2;
	for (int i = 0; i < 8; i++) {
		fighter.sample(device, true);
		seen.push_back(fighter.specialInputs._28);
	}
	EXPECT_EQ(seen, (std::vector<int>{6, 5, 4, 3, 2, 1, 0, 6}));
}

TEST(CharacterSamplingTest, DisabledInputsKeepTheHistoryUntrimmed)
{
	ScriptedInput device({{30, "6"}, {30, "4"}, {30, "6"}, {1, "2n"}});
	Sampler fighter;

	fighter.inputDisabled = true;
	// Set beforehand to show that disabled input clears counters already running, rather than
	// merely keeping new ones from starting.
	fighter.specialInputs._an = 5;
	for (size_t i = 0; i < device.length(); i++) {
		fighter.sample(device, true);
		unsigned char bytes[sizeof(SpecialInputs)];

		std::memcpy(bytes, &fighter.specialInputs, sizeof(bytes));
		for (unsigned char b : bytes)
			ASSERT_EQ(b, 0) << "sample " << i;
	}
	// Seed, 6, 4, 6, 2n: 91 frames in all, more than trimming keeps.
	EXPECT_EQ(fighter.lastInputs.size(), 5u);
	EXPECT_EQ(fighter.replaySamples(), device.length());
	fighter.inputDisabled = false;
	// The first enabled sample trims again: 1 + 1 + 30 is 32 frames, and the next 30 bring it to
	// 62, so the older 6 and the seed are dropped.
	fighter.sample(device, true);
	// 5, 2n, 6 and the 4 that passes 59 frames.
	EXPECT_EQ(fighter.lastInputs.size(), 4u);
}

TEST(CharacterSamplingTest, MotionCountersCountTenTicksThenRearm)
{
	ScriptedInput device({{3, "2"}, {2, "3"}, {1, "6"}, {1, "6n"}, {20, "6"}});
	Sampler fighter;
	std::vector<int> seen;

	for (size_t i = 0; i < device.length(); i++) {
		// Samples 7 and 8 run without a tick, directly after the press at sample 6, so the counter
		// shows 10 three times before it falls and reaches 0 at sample 18.
		fighter.sample(device, i < 7 || i > 8);
		seen.push_back(fighter.specialInputs._236n);
	}
	// Recognised on the press; two hit stop samples hold it; never again without a new press.
	std::vector<int> expected{0, 0, 0, 0, 0, 0, 10, 10, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};

	expected.resize(device.length(), 0);
	EXPECT_EQ(seen, expected);
}
