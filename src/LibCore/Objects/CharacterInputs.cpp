/*
 * Turns controller samples into a run-length history and replay record, and reads motions,
 * charges, dashes and high jumps out of that history. The history runs from newest to oldest and
 * is mirrored by the fighter's direction, so the detectors walk back in time and work with forward
 * and back rather than right and left. Each sample is recorded first, then checked against the
 * patterns, and last fed to the button buffer. A detected pattern arms a small counter that stays
 * up for several ticking samples. The Character methods at the end only pass the fighter's members
 * to these functions.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include "LibCore/Inputs/IInput.hpp"
#include "LibCore/Objects/CharacterInputs.hpp"
#include "LibCore/Objects/Character.hpp"

namespace Emberlattice
{
	// One detector serves all six buttons by taking one of these to pick the flag it looks at.
	const InputSelector Character::getInputN = [](const LastInput &input) { return input.n; };
	const InputSelector Character::getInputM = [](const LastInput &input) { return input.m; };
	const InputSelector Character::getInputS = [](const LastInput &input) { return input.s; };
	const InputSelector Character::getInputV = [](const LastInput &input) { return input.v; };
	const InputSelector Character::getInputD = [](const LastInput &input) { return input.d; };
	const InputSelector Character::getInputA = [](const LastInput &input) { return input.a; };

	// Leaves out nbFrames, so two entries that differ only in how long they lasted count as the
	// same state and can be merged.
	bool LastInput::sameState(const LastInput &other) const
	{
		return this->n == other.n && this->m == other.m && this->s == other.s && this->v == other.v &&
		       this->d == other.d && this->a == other.a &&
		       this->horizontalAxis == other.horizontalAxis && this->verticalAxis == other.verticalAxis;
	}
}

namespace Emberlattice::MotionInputs
{
	namespace
	{
		// Signs by comparison: negating INT_MIN would be undefined.
		template<typename T>
		int8_t signOf(T value)
		{
			// Any size of deflection becomes one step: 0.3 and 1000 both give 1.
			return value > 0 ? 1 : value < 0 ? -1 : 0;
		}

		bool inWindow(uint64_t frames, uint64_t window)
		{
			// The limit itself still counts as inside.
			return frames <= window;
		}

		// The digits follow the number pad, with 6 forward and 4 back once the history is
		// mirrored. PURE and DIR values test both axes, ANY values just one: a down-forward entry
		// is DIR_3, ANY_DOWN and ANY_FORWARD, but not PURE_6.
		enum Direction {
			PURE_6,
			PURE_4,
			PURE_2,
			DIR_3,
			DIR_1,
			DIR_7,
			DIR_9,
			ANY_UP,
			ANY_DOWN,
			ANY_BACK,
			ANY_FORWARD
		};

		bool is(const LastInput &input, Direction direction)
		{
			int h = input.horizontalAxis;
			int v = input.verticalAxis;

			switch (direction) {
			case PURE_6:
				return h == 1 && v == 0;
			case PURE_4:
				return h == -1 && v == 0;
			case PURE_2:
				return h == 0 && v == -1;
			case DIR_3:
				return h == 1 && v == -1;
			case DIR_1:
				return h == -1 && v == -1;
			case DIR_7:
				return h == -1 && v == 1;
			case DIR_9:
				return h == 1 && v == 1;
			case ANY_UP:
				return v == 1;
			case ANY_DOWN:
				return v == -1;
			case ANY_BACK:
				return h == -1;
			case ANY_FORWARD:
				return h == 1;
			}
			return false;
		}

		/// A direction motion: its stages walking back from the press, its window, and optionally a
		/// direction that voids the motion once the stage at forbiddenFrom has been passed.
		struct Motion {
			// Newest direction first, the reverse of how the motion is performed. The list only
			// refers to its elements, so a Motion should not outlive the call it is built for.
			std::initializer_list<Direction> stages;
			uint64_t window;
			// By default no stage index reaches this, so the forbidden direction plays no part.
			size_t forbiddenFrom = SIZE_MAX;
			Direction forbidden = PURE_6;
		};

		// Walks back to the newest entry holding the button, then matches one stage at most per
		// entry and passes over entries that fit none. For 236, entries of 6 with the button for 1
		// frame, 3 for 3 frames and 2 for 4 frames match in turn and succeed. Had 3 lasted 10
		// frames, the total of 11 would end the scan before 2 was seen.
		bool scanMotion(const std::list<LastInput> &history, const InputSelector &button, const Motion &motion)
		{
			const Direction *stage = motion.stages.begin();
			uint64_t total = 0;
			bool pressed = false;

			for (auto &input : history) {
				bool holds = button(input);

				// The button must be freshly pressed: no older entry may hold it too.
				if (pressed && holds)
					return false;
				pressed |= holds;
				if (pressed) {
					// Tested before the stage match, so an entry in the forbidden direction cannot
					// also advance the motion.
					if (static_cast<size_t>(stage - motion.stages.begin()) >= motion.forbiddenFrom && is(input, motion.forbidden))
						return false;
					// Success returns at once, so stage is never read past its end and the length
					// of the oldest matching entry does not count against the window.
					if (is(input, *stage) && ++stage == motion.stages.end())
						return true;
				}
				// Entries newer than the press count too, so a press stops qualifying as it ages.
				total += input.nbFrames;
				if (!inWindow(total, motion.window))
					return false;
			}
			return false;
		}

		// Needs the button, the release direction at the press or before it, and at least 25
		// frames of charge. For back then forward, 6 with the button for 1 frame after 4 for 30
		// frames succeeds. With 5 frames of neutral between them, the total reaches 6 without any
		// charge and the scan gives up.
		bool scanCharge(const std::list<LastInput> &history, const InputSelector &button, Direction charge, Direction release)
		{
			bool pressed = false;
			bool released = false;
			uint64_t chargeFrames = 0;
			uint64_t gapFrames = 0;
			uint64_t total = 0;

			for (auto &input : history) {
				bool holds = button(input);
				bool broke = false;

				if (pressed && holds)
					return false;
				pressed |= holds;
				if (pressed && is(input, release))
					released = true;
				if (is(input, charge)) {
					chargeFrames += input.nbFrames;
					// Only an unbroken gap matters: 20 frames of charge, 8 without and 10 more add
					// up to 30.
					gapFrames = 0;
				} else {
					gapFrames += input.nbFrames;
					// Ten frames away from the charge direction discard what was counted. The
					// total is then also above 5, so the scan ends at this entry.
					if (gapFrames > 9) {
						chargeFrames = 0;
						broke = true;
					}
				}
				if (!broke && chargeFrames > 24 && released)
					return true;
				total += input.nbFrames;
				// Past the first 5 frames, both the release and some charge must have been seen,
				// which ties the motion to a recent charge.
				if (total > 5 && (broke || chargeFrames == 0 || !released))
					return false;
			}
			return false;
		}

		/// A movement pattern: the directions to find walking back, and what ends the scan at once.
		struct Movement {
			std::initializer_list<bool (*)(const LastInput &)> stages;
			uint64_t window;
			bool (*refuses)(const LastInput &);
		};

		// Works like scanMotion without a button, except that the window is tested before the
		// stage, so the last entry's full length counts. For 44, back for 2 frames, neutral for 3
		// and back for 4 total 9 and succeed; an older back held 12 frames makes 17 and fails.
		bool scanMovement(const std::list<LastInput> &history, const Movement &movement)
		{
			auto stage = movement.stages.begin();
			uint64_t total = 0;

			for (auto &input : history) {
				// The refusal comes before the window test of the same entry.
				if (movement.refuses(input))
					return false;
				total += input.nbFrames;
				if (!inWindow(total, movement.window))
					return false;
				if ((*stage)(input) && ++stage == movement.stages.end())
					return true;
			}
			return false;
		}

		bool anyDown(const LastInput &input) { return is(input, ANY_DOWN); }
		bool notDown(const LastInput &input) { return !is(input, ANY_DOWN); }
		bool anyUp(const LastInput &input) { return is(input, ANY_UP); }
		bool pure4(const LastInput &input) { return is(input, PURE_4); }
		bool pure6(const LastInput &input) { return is(input, PURE_6); }
		bool notBack(const LastInput &input) { return !is(input, ANY_BACK); }
		bool notForward(const LastInput &input) { return !is(input, ANY_FORWARD); }
		bool upBack(const LastInput &input) { return is(input, DIR_7); }
		bool upForward(const LastInput &input) { return is(input, DIR_9); }
		bool nothing(const LastInput &) { return false; }
		bool backDiagonal(const LastInput &input) { return input.horizontalAxis == -1 && input.verticalAxis != 0; }
		bool forwardDiagonal(const LastInput &input) { return input.horizontalAxis == 1 && input.verticalAxis != 0; }
		// Only dash may be held while a high jump is read.
		bool attackHeld(const LastInput &input) { return input.a || input.n || input.m || input.s || input.v; }

		/// Counts down a running counter on ticking samples, or sets it when the detector fires.
		template<typename Counter, typename Detect>
		Counter countDown(Counter counter, bool tick, Counter value, Detect &&detect)
		{
			// A running counter is not armed again and its detector is not called. Armed at 6, it
			// reaches 0 after six ticking samples, and the detector runs again on the sample after
			// that. Without a tick it keeps its value but can still be armed from 0.
			if (counter != 0)
				return counter - tick;
			return detect() ? value : 0;
		}
	}

	LastInput toLastInput(const InputStruct &sample, float dir)
	{
		LastInput state;

		state.nbFrames = 1;
		state.n = sample.n != 0;
		state.m = sample.m != 0;
		state.s = sample.s != 0;
		state.v = sample.v != 0;
		state.d = sample.d != 0;
		state.a = sample.a != 0;
		// A negative dir swaps the sides: an axis of 1 becomes -1, which the detectors read as
		// back.
		state.horizontalAxis = signOf(static_cast<float>(sample.horizontalAxis) * dir);
		state.verticalAxis = signOf(sample.verticalAxis);
		return state;
	}

	// Keeps the horizontal axis as sampled, unlike toLastInput, so the record does not depend on
	// the way the fighter faces.
	ReplayData toReplayData(const InputStruct &sample)
	{
		ReplayData state;

		state.n = sample.n != 0;
		state.m = sample.m != 0;
		state.v = sample.v != 0;
		state.s = sample.s != 0;
		state.a = sample.a != 0;
		state.d = sample.d != 0;
		state.horizontalAxis = signOf(sample.horizontalAxis);
		state.verticalAxis = signOf(sample.verticalAxis);
		return state;
	}

	// Works on its own copy of the sample. State 2 changes nothing here; checkSpecialInputs
	// answers it by arming _28.
	InputStruct applyStance(InputStruct sample, int dummyState)
	{
		if (dummyState == 1)
			sample.verticalAxis = 1;
		else if (dummyState == 3)
			sample.verticalAxis = -1;
		return sample;
	}

	void addToHistory(std::list<LastInput> &history, const LastInput &state)
	{
		if (!history.empty() && history.front().sameState(state)) {
			// Capped at 60 frames, enough for one entry to fill everything trimHistory keeps.
			history.front().nbFrames = std::min<uint32_t>(history.front().nbFrames + 1, 60);
			return;
		}

		LastInput entry = state;

		entry.nbFrames = 1;
		history.push_front(entry);
	}

	// time counts repeats after the first sample, so 0 stands for one sample and 63 for 64. A 65th
	// identical sample starts a new record.
	void addToReplay(std::vector<ReplayData> &replay, const ReplayData &state)
	{
		if (!replay.empty()) {
			ReplayData &last = replay.back();

			if (last.n == state.n && last.m == state.m && last.v == state.v && last.s == state.s &&
			    last.a == state.a && last.d == state.d &&
			    last.horizontalAxis == state.horizontalAxis && last.verticalAxis == state.verticalAxis &&
			    last.time < 63) {
				last.time = last.time + 1;
				return;
			}
		}

		ReplayData record = state;

		record.time = 0;
		replay.push_back(record);
	}

	// Directions follow the sample at once, while a press is held for 4 ticking samples. Only a
	// count of 1 arms a button, so holding it does not arm it again, and a count of 1 that arrives
	// while the field is still running only sees it count down.
	void updateBuffer(InputStruct &buffer, const InputStruct &sample, bool tick)
	{
		buffer.horizontalAxis = sample.horizontalAxis;
		buffer.verticalAxis = sample.verticalAxis;

		std::array<std::pair<int32_t *, int32_t>, 7> buttons{{
			{&buffer.n, sample.n},
			{&buffer.m, sample.m},
			{&buffer.s, sample.s},
			{&buffer.v, sample.v},
			{&buffer.a, sample.a},
			{&buffer.d, sample.d},
			{&buffer.pause, sample.pause},
		}};

		for (auto &[field, count] : buttons) {
			if (*field != 0)
				*field -= tick;
			else if (count == 1)
				*field = 4;
		}
	}

	// Keeps whole entries up to the one that reaches 60 frames. With lengths 30, 20, 15 and 5 the
	// third brings the total to 65, so it stays and the fourth goes.
	void trimHistory(std::list<LastInput> &history)
	{
		uint64_t total = 0;

		for (auto it = history.begin(); it != history.end(); it++) {
			total += it->nbFrames;
			if (total > 59) {
				history.erase(std::next(it), history.end());
				return;
			}
		}
	}

	void checkAscendMacro(SpecialInputs &counters, const InputStruct &device, bool tick)
	{
		// Both presses may be up to 3 frames old, so counts of 1 and 3 still pair up, while 1 and
		// 4 do not.
		auto recent = [](int32_t count) { return count >= 1 && count <= 3; };
		std::array<std::pair<int8_t *, int32_t>, 4> macros{{
			{&counters._an, device.n},
			{&counters._am, device.m},
			{&counters._as, device.s},
			{&counters._av, device.v},
		}};

		for (auto &[counter, count] : macros) {
			// Steps towards 0 from either side. It runs before the arming test, so a lock at -1
			// that ticks to 0 can be armed in the same sample.
			if (*counter != 0 && tick)
				*counter = static_cast<int8_t>(*counter > 0 ? *counter - 1 : *counter + 1);
			// A negative counter is a lock: it must climb back to 0 before it can be armed.
			if (recent(device.a) && recent(count) && *counter >= 0)
				*counter = 10;
		}
	}

	// Expects the current sample to be in the history already. The order matters: disabled input
	// clears all counters, the movement counters are then updated, and disabled attacks end the
	// pass before any attack counter is.
	void checkSpecialInputs(SpecialInputs &counters, std::list<LastInput> &history, const PassContext &context, bool tick)
	{
		if (context.inputDisabled) {
			counters = SpecialInputs{};
			return;
		}
		trimHistory(history);

		bool knockedDown = context.action >= ACTION_AIR_HIT && context.action <= ACTION_FORWARD_TECH;

		// Not a countdown: it is worked out afresh on each pass, so it lasts only as long as the
		// pattern stays within its window.
		counters._22 = !knockedDown && check22(history);
		counters._44 = countDown<unsigned>(counters._44, tick, 6, [&]{ return check44(history); });
		counters._66 = countDown<unsigned>(counters._66, tick, 6, [&]{ return check66(history); });
		counters._27 = countDown<unsigned>(counters._27, tick, 6, [&]{ return check27(history); });
		counters._28 = countDown<unsigned>(counters._28, tick, 6, [&]{ return check28(history) || context.dummyState == 2; });
		counters._29 = countDown<unsigned>(counters._29, tick, 6, [&]{ return check29(history); });

		// The motion counters follow the ascend counters; bytes 7 on are all motion counters.
		constexpr size_t motionStart = 7;

		if (context.atkDisabled) {
			// Relies on the member order of SpecialInputs: the first 7 bytes, with the movement
			// and ascend counters, keep their values and the 30 after them become 0. A member
			// moved across that border would be cleared or kept wrongly.
			std::memset(reinterpret_cast<unsigned char *>(&counters) + motionStart, 0, sizeof(counters) - motionStart);
			return;
		}
		checkAscendMacro(counters, context.device, tick);

		using Detector = bool (*)(const std::list<LastInput> &, const InputSelector &);
		// The order has to match the n, m, s, v, d, a suffixes in the macro below, which picks
		// selectors by index.
		const std::array<const InputSelector *, 6> selectors{
			&Character::getInputN, &Character::getInputM, &Character::getInputS,
			&Character::getInputV, &Character::getInputD, &Character::getInputA
		};

// Pastes the button suffix onto the motion name, so each use updates six counters. All of them are
// armed at 10 and run independently.
#define EMBER_CHECK_MOTION(motion, detector) do { \
		Detector check = detector; \
		counters.motion##n = countDown<unsigned>(counters.motion##n, tick, 10, [&]{ return check(history, *selectors[0]); }); \
		counters.motion##m = countDown<unsigned>(counters.motion##m, tick, 10, [&]{ return check(history, *selectors[1]); }); \
		counters.motion##s = countDown<unsigned>(counters.motion##s, tick, 10, [&]{ return check(history, *selectors[2]); }); \
		counters.motion##v = countDown<unsigned>(counters.motion##v, tick, 10, [&]{ return check(history, *selectors[3]); }); \
		counters.motion##d = countDown<unsigned>(counters.motion##d, tick, 10, [&]{ return check(history, *selectors[4]); }); \
		counters.motion##a = countDown<unsigned>(counters.motion##a, tick, 10, [&]{ return check(history, *selectors[5]); }); \
	} while (false)
		EMBER_CHECK_MOTION(_c28, checkC28);
		EMBER_CHECK_MOTION(_c46, checkC46);
		EMBER_CHECK_MOTION(_c64, checkC64);
		EMBER_CHECK_MOTION(_236, check236);
		EMBER_CHECK_MOTION(_214, check214);
		EMBER_CHECK_MOTION(_623, check623);
		EMBER_CHECK_MOTION(_421, check421);
		EMBER_CHECK_MOTION(_624, check624);
		EMBER_CHECK_MOTION(_426, check426);
		EMBER_CHECK_MOTION(_624684, check624684);
#undef EMBER_CHECK_MOTION
	}

	// The history must take the sample before the patterns are checked, or a press would be
	// noticed one sample late. Disabled input affects only the counters: history, replay record
	// and buffer still take the sample. Records holds references, so the changes land in the
	// fighter's own members.
	InputStruct takeSample(const Records &records, const InputStruct &sample, float dir, const PassContext &context, bool tick)
	{
		LastInput state = toLastInput(sample, dir);

		addToHistory(records.lastInputs, state);
		addToReplay(records.replayData, toReplayData(sample));
		checkSpecialInputs(records.specialInputs, records.lastInputs, context, tick);
		// The jump mark stays while up is held and drops with the first sample without it.
		if (state.verticalAxis != 1)
			records.hasJumped = false;
		updateBuffer(records.inputBuffer, sample, tick);
		return records.inputBuffer;
	}

	bool check22(const std::list<LastInput> &history)
	{
		// The middle stage demands an entry without down, so one long crouch does not count as two
		// taps.
		return scanMovement(history, {{anyDown, notDown, anyDown}, 15, nothing});
	}

	bool check44(const std::list<LastInput> &history)
	{
		// A back diagonal anywhere in the scan ends it, so only straight back taps count.
		return scanMovement(history, {{pure4, notBack, pure4}, 15, backDiagonal});
	}

	bool check66(const std::list<LastInput> &history)
	{
		return scanMovement(history, {{pure6, notForward, pure6}, 15, forwardDiagonal});
	}

	bool check27(const std::list<LastInput> &history)
	{
		// The down entry is the older one: the fighter dips first, then goes up-back, all within
		// 10 frames.
		return scanMovement(history, {{upBack, anyDown}, 10, attackHeld});
	}

	bool check28(const std::list<LastInput> &history)
	{
		return scanMovement(history, {{anyUp, anyDown}, 10, attackHeld});
	}

	bool check29(const std::list<LastInput> &history)
	{
		return scanMovement(history, {{upForward, anyDown}, 10, attackHeld});
	}

	bool check236(const std::list<LastInput> &history, const InputSelector &button)
	{
		return scanMotion(history, button, {{PURE_6, DIR_3, PURE_2}, 10});
	}

	bool check214(const std::list<LastInput> &history, const InputSelector &button)
	{
		return scanMotion(history, button, {{PURE_4, DIR_1, PURE_2}, 10});
	}

	bool check623(const std::list<LastInput> &history, const InputSelector &button)
	{
		return scanMotion(history, button, {{DIR_3, PURE_2, PURE_6}, 15});
	}

	bool check421(const std::list<LastInput> &history, const InputSelector &button)
	{
		return scanMotion(history, button, {{DIR_1, PURE_2, PURE_4}, 15});
	}

	bool check624(const std::list<LastInput> &history, const InputSelector &button)
	{
		// Once 4 and a down direction are found, stage index 2 looks for the starting 6. Meeting a
		// pure 4 before it voids the motion, so 6, 4, 2, 4 with the button is refused.
		return scanMotion(history, button, {{PURE_4, ANY_DOWN, PURE_6}, 20, 2, PURE_4});
	}

	bool check426(const std::list<LastInput> &history, const InputSelector &button)
	{
		return scanMotion(history, button, {{PURE_6, ANY_DOWN, PURE_4}, 20, 2, PURE_6});
	}

	bool check624684(const std::list<LastInput> &history, const InputSelector &button)
	{
		// Reads 6, down, 4, 6, up, 4 in the order performed, with twice the window of a 623.
		return scanMotion(history, button, {{PURE_4, ANY_UP, PURE_6, PURE_4, ANY_DOWN, PURE_6}, 30});
	}

	bool checkC28(const std::list<LastInput> &history, const InputSelector &button)
	{
		// Any down direction charges, diagonals included, and any up direction releases.
		return scanCharge(history, button, ANY_DOWN, ANY_UP);
	}

	bool checkC46(const std::list<LastInput> &history, const InputSelector &button)
	{
		return scanCharge(history, button, ANY_BACK, ANY_FORWARD);
	}

	bool checkC64(const std::list<LastInput> &history, const InputSelector &button)
	{
		return scanCharge(history, button, ANY_FORWARD, ANY_BACK);
	}
}

namespace Emberlattice
{
	InputStruct Character::updateInputs()
	{
		// Without a tick the counters and the button buffer do not count down, but the sample
		// still enters the history and the replay record.
		return this->_updateInputs(false);
	}

	InputStruct Character::_getInputs()
	{
		return MotionInputs::applyStance(this->_input->getInputs(), this->dummyState);
	}

	InputStruct Character::_updateInputs(bool tick)
	{
		// The device has to be refreshed before it is read, as both the sample and the context
		// below come from it.
		this->_input->update();

		InputStruct sample = this->_getInputs();
		// Carries the device's own inputs without the stance; checkAscendMacro reads its press
		// counts from there.
		MotionInputs::PassContext context{this->_inputDisabled, this->_atkDisabled, this->_action, this->dummyState, this->_input->getInputs()};

		return MotionInputs::takeSample(
			{this->_lastInputs, this->_replayData, this->_inputBuffer, this->_specialInputs, this->_hasJumped},
			sample, this->_dir, context, tick
		);
	}

	void Character::_clearLastInputs()
	{
		MotionInputs::trimHistory(this->_lastInputs);
	}

	void Character::_checkSpecialInputs(bool tick)
	{
		// Checks the history as it stands, without refreshing the device or adding a sample.
		MotionInputs::PassContext context{this->_inputDisabled, this->_atkDisabled, this->_action, this->dummyState, this->_input->getInputs()};

		MotionInputs::checkSpecialInputs(this->_specialInputs, this->_lastInputs, context, tick);
	}

	// These look at the history directly, so they neither read nor arm the counters in
	// _specialInputs.
	bool Character::_check22Input() const { return MotionInputs::check22(this->_lastInputs); }
	bool Character::_check44Input() const { return MotionInputs::check44(this->_lastInputs); }
	bool Character::_check66Input() const { return MotionInputs::check66(this->_lastInputs); }
	bool Character::_check27Input() const { return MotionInputs::check27(this->_lastInputs); }
	bool Character::_check28Input() const { return MotionInputs::check28(this->_lastInputs); }
	bool Character::_check29Input() const { return MotionInputs::check29(this->_lastInputs); }
	bool Character::_check236Input(const InputSelector &button) const { return MotionInputs::check236(this->_lastInputs, button); }
	bool Character::_check214Input(const InputSelector &button) const { return MotionInputs::check214(this->_lastInputs, button); }
	bool Character::_check623Input(const InputSelector &button) const { return MotionInputs::check623(this->_lastInputs, button); }
	bool Character::_check421Input(const InputSelector &button) const { return MotionInputs::check421(this->_lastInputs, button); }
	bool Character::_check624Input(const InputSelector &button) const { return MotionInputs::check624(this->_lastInputs, button); }
	bool Character::_check426Input(const InputSelector &button) const { return MotionInputs::check426(this->_lastInputs, button); }
	bool Character::_check624684Input(const InputSelector &button) const { return MotionInputs::check624684(this->_lastInputs, button); }
	bool Character::_checkc28Input(const InputSelector &button) const { return MotionInputs::checkC28(this->_lastInputs, button); }
	bool Character::_checkc46Input(const InputSelector &button) const { return MotionInputs::checkC46(this->_lastInputs, button); }
	bool Character::_checkc64Input(const InputSelector &button) const { return MotionInputs::checkC64(this->_lastInputs, button); }
}
