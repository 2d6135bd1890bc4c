#ifndef EMBERLATTICE_CHARACTERINPUTS_HPP
#define EMBERLATTICE_CHARACTERINPUTS_HPP

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <vector>
#include "LibCore/Inputs/InputStruct.hpp"
#include "LibCore/Objects/ReplayData.hpp"

namespace Emberlattice
{
	/// One entry of a fighter's input history: a state held for nbFrames consecutive samples,
	/// directions relative to the facing at sampling time. Saved byte for byte in the state image,
	/// so its layout is fixed (note d before a, unlike InputStruct).
	struct LastInput {
		/// 1 to 60; 0 only in the seed entry of a new fighter.
		uint32_t nbFrames = 0;
		bool n = false;
		bool m = false;
		bool s = false;
		bool v = false;
		bool d = false;
		bool a = false;
		/// +1 forward, -1 back, 0 none.
		int8_t horizontalAxis = 0;
		/// +1 up, -1 down, 0 none.
		int8_t verticalAxis = 0;

		/// Same buttons and directions; the frame count is not compared.
		bool sameState(const LastInput &other) const;
	};
	static_assert(sizeof(LastInput) == 12);
	static_assert(offsetof(LastInput, n) == 4);
	static_assert(offsetof(LastInput, d) == 8);
	static_assert(offsetof(LastInput, a) == 9);
	static_assert(offsetof(LastInput, horizontalAxis) == 10);
	static_assert(offsetof(LastInput, verticalAxis) == 11);

	/// Picks one button of a history entry; the motion detectors take one as their button.
	using InputSelector = std::function<bool(const LastInput &)>;

	/// The motion counters of a fighter, saved byte for byte in the state image: four signed
	/// ascend-macro counters, then pairs of 4-bit counters, the first of each pair in bits 0-3.
	/// A motion counter's last letter names its button.
	struct SpecialInputs {
		int8_t _an = 0;
		int8_t _am = 0;
		int8_t _as = 0;
		int8_t _av = 0;

		unsigned char _22 : 4 = 0;
		unsigned char _44 : 4 = 0;
		unsigned char _66 : 4 = 0;
		unsigned char _27 : 4 = 0;
		unsigned char _28 : 4 = 0;
		unsigned char _29 : 4 = 0;

#define EMBER_MOTION_COUNTERS(motion) \
		unsigned char motion##n : 4 = 0; \
		unsigned char motion##m : 4 = 0; \
		unsigned char motion##s : 4 = 0; \
		unsigned char motion##v : 4 = 0; \
		unsigned char motion##d : 4 = 0; \
		unsigned char motion##a : 4 = 0
		EMBER_MOTION_COUNTERS(_c28);
		EMBER_MOTION_COUNTERS(_c46);
		EMBER_MOTION_COUNTERS(_c64);
		EMBER_MOTION_COUNTERS(_236);
		EMBER_MOTION_COUNTERS(_214);
		EMBER_MOTION_COUNTERS(_623);
		EMBER_MOTION_COUNTERS(_421);
		EMBER_MOTION_COUNTERS(_624);
		EMBER_MOTION_COUNTERS(_426);
		EMBER_MOTION_COUNTERS(_624684);
#undef EMBER_MOTION_COUNTERS
	};
	static_assert(sizeof(SpecialInputs) == 37);
	static_assert(alignof(SpecialInputs) == 1);

	/// Calls row(name, counterOfA, counterOfB) for every named counter of two records, as ints, in dump
	/// order: the movement counters, the ascend counters, then each motion's six counters.
	template<typename Row>
	void walkCounters(const SpecialInputs &a, const SpecialInputs &b, Row &&row)
	{
#define EMBER_ROW(counter) row(#counter, static_cast<int>(a.counter), static_cast<int>(b.counter))
#define EMBER_MOTION_ROWS(motion) \
		EMBER_ROW(motion##n); EMBER_ROW(motion##m); EMBER_ROW(motion##s); \
		EMBER_ROW(motion##v); EMBER_ROW(motion##d); EMBER_ROW(motion##a)
		EMBER_ROW(_22); EMBER_ROW(_44); EMBER_ROW(_66); EMBER_ROW(_27); EMBER_ROW(_28); EMBER_ROW(_29);
		EMBER_ROW(_an); EMBER_ROW(_am); EMBER_ROW(_as); EMBER_ROW(_av);
		EMBER_MOTION_ROWS(_c28);
		EMBER_MOTION_ROWS(_c46);
		EMBER_MOTION_ROWS(_c64);
		EMBER_MOTION_ROWS(_236);
		EMBER_MOTION_ROWS(_214);
		EMBER_MOTION_ROWS(_623);
		EMBER_MOTION_ROWS(_421);
		EMBER_MOTION_ROWS(_624);
		EMBER_MOTION_ROWS(_426);
		EMBER_MOTION_ROWS(_624684);
#undef EMBER_MOTION_ROWS
#undef EMBER_ROW
	}

	/// The sampling rules and motion detectors of a fighter, over its input history (newest entry first).
	namespace MotionInputs
	{
		/// The history state of a sample (nbFrames 1): buttons held when their count is not 0,
		/// the horizontal direction as the sign of horizontalAxis times the facing factor.
		LastInput toLastInput(const InputStruct &sample, float dir);
		/// The replay state of a sample (time 0), with the screen direction.
		ReplayData toReplayData(const InputStruct &sample);
		/// The practice stance: 1 forces up, 3 forces down, other values leave the sample.
		InputStruct applyStance(InputStruct sample, int dummyState);

		/// Joins the newest entry (capped at 60 frames) or puts a new one in front.
		void addToHistory(std::list<LastInput> &history, const LastInput &state);
		/// Lengthens the last run (up to 64 samples) or appends a new one.
		void addToReplay(std::vector<ReplayData> &replay, const ReplayData &state);
		/// Axes copied; each button field counts down from 4 on ticking samples and is armed with 4
		/// when zero and the button's hold count is exactly 1.
		void updateBuffer(InputStruct &buffer, const InputStruct &sample, bool tick);
		/// Keeps the newest entries up to the one where the running frame total passes 59.
		void trimHistory(std::list<LastInput> &history);

		/// What a special-input pass reads of the fighter besides its history.
		struct PassContext {
			bool inputDisabled;
			bool atkDisabled;
			unsigned action;
			int dummyState;
			/// The device's own sample, without the practice stance (for the ascend macro).
			InputStruct device;
		};

		/// Trims the history and updates every counter; tick says whether countdowns move.
		void checkSpecialInputs(SpecialInputs &counters, std::list<LastInput> &history, const PassContext &context, bool tick);
		/// The members of a fighter that its samples change.
		struct Records {
			std::list<LastInput> &lastInputs;
			std::vector<ReplayData> &replayData;
			InputStruct &inputBuffer;
			SpecialInputs &specialInputs;
			bool &hasJumped;
		};

		/// One sample taken (practice stance applied) from a device updated for this frame: the history,
		/// the replay record, the special-input pass, the jump flag and the buffer. Returns the buffer.
		InputStruct takeSample(const Records &records, const InputStruct &sample, float dir, const PassContext &context, bool tick);
		/// Updates the four ascend-macro counters from the device's hold counts.
		void checkAscendMacro(SpecialInputs &counters, const InputStruct &device, bool tick);

		bool check22(const std::list<LastInput> &history);
		bool check44(const std::list<LastInput> &history);
		bool check66(const std::list<LastInput> &history);
		bool check27(const std::list<LastInput> &history);
		bool check28(const std::list<LastInput> &history);
		bool check29(const std::list<LastInput> &history);

		bool check236(const std::list<LastInput> &history, const InputSelector &button);
		bool check214(const std::list<LastInput> &history, const InputSelector &button);
		bool check623(const std::list<LastInput> &history, const InputSelector &button);
		bool check421(const std::list<LastInput> &history, const InputSelector &button);
		bool check624(const std::list<LastInput> &history, const InputSelector &button);
		bool check426(const std::list<LastInput> &history, const InputSelector &button);
		bool check624684(const std::list<LastInput> &history, const InputSelector &button);
		bool checkC28(const std::list<LastInput> &history, const InputSelector &button);
		bool checkC46(const std::list<LastInput> &history, const InputSelector &button);
		bool checkC64(const std::list<LastInput> &history, const InputSelector &button);
	}
}

#endif //EMBERLATTICE_CHARACTERINPUTS_HPP
