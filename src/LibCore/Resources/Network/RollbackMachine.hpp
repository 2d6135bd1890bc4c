#ifndef EMBERLATTICE_ROLLBACKMACHINE_HPP
#define EMBERLATTICE_ROLLBACKMACHINE_HPP

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <utility>
#include <vector>
#include <SFML/System/Clock.hpp>
#include "LibCore/Inputs/RollbackInput.hpp"

namespace sf
{
	class Event;
}

namespace Emberlattice
{
	class Character;
	class IInput;

	/// The state images whose checksums were reported, {frame, image}, oldest first, at most 61; a
	/// desync reported later is dumped from here. Shared by every machine of the process without a lock
	/// (main thread only); emptied by every machine's destructor.
	extern std::list<std::pair<unsigned long long, std::vector<char>>> __frames;

	/// Drives one online match frame by frame over Game::battleMgr: the fighters' inputs are replaced by
	/// RollbackInputs set every frame from the real devices, kept here; missing remote inputs are predicted
	/// (the side's last keys) and a wrong prediction restores the saved image of its frame and simulates
	/// every later frame again, with the sounds muted: their first run started them. Paces the
	/// simulation against the peer's and reports a checksum of every 60th confirmed frame to
	/// Game::connection.
	///
	/// Threads: built on the scene-loading thread (installing the connection's match callbacks under the
	/// connection's match lock); everything else runs on the main thread, the callbacks inside
	/// Connection::update between two ticks.
	class RollbackMachine {
	public:
		/// One side's input for one frame.
		struct InputData {
			/// The keys were guessed: the device had no input for this frame.
			bool predicted = false;
			/// Bit i: input i of InputEnum held (left to dash); pause is not carried.
			std::bitset<10> keys;
			/// The side's hold counters 0 to 9 at the start of the frame.
			std::array<int32_t, 10> keyDuration{};

			/// The frame's keys from the device; with no input yet, the fallback's keys, predicted.
			/// Fails the assertion "old" when the device has no input and there is no fallback.
			void regenInputs(IInput &input, const std::bitset<10> *old);
			/// Copies the input's hold counters 0 to 9.
			void save(const RollbackInput &input);
		};

		/// One saved frame: the image taken before it was simulated and both sides' input.
		struct RollbackData {
			/// Started when the frame is first simulated; never restarted.
			sf::Clock clock;
			InputData left;
			InputData right;
			/// The frame's last simulation ended the match.
			bool ended = false;
			size_t dataSize = 0;
			/// Bytes data holds, of which the image is the first dataSize: a frame saved again keeps it.
			size_t capacity = 0;
			/// Owned; BattleManager::getFrame on it gives the frame's number.
			char *data = nullptr;

			RollbackData(std::pair<IInput *, IInput *> inputs, std::pair<const std::bitset<10> *, const std::bitset<10> *> old);
			RollbackData(RollbackData &other);
			RollbackData &operator=(const RollbackData &) = delete;
			~RollbackData();

			/// Made a new frame's record again, keeping the room of its image: the clock restarts, the
			/// inputs are read as the constructor reads them.
			void reset(std::pair<IInput *, IInput *> inputs, std::pair<const std::bitset<10> *, const std::bitset<10> *> old);
			/// Both sides' regenInputs, left first.
			void regenInputs(std::pair<IInput *, IInput *> inputs, std::pair<const std::bitset<10> *, const std::bitset<10> *> old);
			/// Both sides' hold counters, then a fresh image of the battle.
			void save(const RollbackInput &left, const RollbackInput &right);
		};

		enum UpdateStatus {
			/// The match's end is confirmed: the frame that ended it ran on both sides' real inputs. Every
			/// later call says so too (the battle goes on past the end meanwhile).
			GAME_OVER,
			/// A frame was simulated and the match goes on.
			NORMAL,
			/// No frame was simulated in this call.
			SKIPPED,
		};

		/// Most frames saved at once.
		static constexpr size_t MAX_SAVED_FRAMES = 8;
		/// Most desync dumps one machine writes.
		static constexpr unsigned MAX_DUMPS = 8;

		/// Takes over both fighters' inputs; Game::battleMgr holds their match, Game::connection may be empty.
		RollbackMachine(Character *left, Character *right);
		/// Empties __frames and removes every match callback from the connection.
		~RollbackMachine();
		RollbackMachine(const RollbackMachine &) = delete;
		RollbackMachine &operator=(const RollbackMachine &) = delete;

		/// One tick of an online match; neither argument is read.
		UpdateStatus update(bool useP1Inputs, bool useP2Inputs);
		/// One tick of the sync test: the frame simulated twice from one image, the second run muted; a
		/// difference fails an assertion after logging it. Never SKIPPED; neither argument is read.
		UpdateStatus syncTestUpdate(bool useP1Inputs, bool useP2Inputs);
		/// Hands the event to the left, then the right real device.
		void consumeEvent(const sf::Event &event);
		/// Saved frames, less the oldest when it is confirmed on both sides.
		size_t getBufferSize() const;
		size_t getMaxBufferSize() const;
		/// {oldest remote sample, oldest local sample}, 0 for an empty side.
		std::pair<long long, long long> getLastTimes() const;
		/// {remote, local} averages of the last pacing.
		const std::pair<long long, long long> &getLastAvgTimes() const;
		/// {left, right}: the devices the fighters had before this machine took their inputs over.
		std::pair<std::shared_ptr<IInput>, std::shared_ptr<IInput>> getRealInputs() const;
		/// The number of frames of the match once its end is confirmed (one past the frame that ended it),
		/// 0 before. Its checksum goes to the peer under that number, so the peer learns the end is confirmed.
		unsigned getEndFrame() const;
		/// Puts the battle where both sides agree: at the confirmed end, or without one, right after the
		/// newest confirmed frame (the frames simulated on a guessed input are dropped). A replay is written
		/// from there; the machine is not to be updated again.
		void rewindToConfirmed();

	private:
		int64_t _timer = 0;
		int64_t _localAvg = 0;
		int64_t _remoteAvg = 0;
		std::deque<int64_t> _localTimes;
		std::deque<int64_t> _remoteTimes;
		std::deque<int64_t> _localAvgTimes;
		std::deque<int64_t> _remoteAvgTimes;
		std::pair<long long, long long> _lastAvgTimes{0, 0};
		std::list<RollbackData> _savedData;
		/// At most one confirmed frame's record, kept for the next frame.
		std::list<RollbackData> _spareData;
		std::list<sf::Clock> _earlyInputs;
		std::shared_ptr<IInput> realInputLeft;
		std::shared_ptr<IInput> realInputRight;
		std::shared_ptr<RollbackInput> inputLeft;
		std::shared_ptr<RollbackInput> inputRight;
		/// Desync dumps written so far.
		unsigned _dumps = 0;
		/// The image after the frame that ended the match, once confirmed, and its frame number.
		std::vector<char> _endImage;
		unsigned _endFrame = 0;

		friend class RollbackMachineProbe;

		/// Saves the record first when asked, sets both RollbackInputs' keys from it and runs the battle;
		/// false once the match is over.
		bool _simulateFrame(RollbackData &data, bool saveState);
		/// Takes the real inputs of predicted frames and re-simulates from the first one that differs;
		/// false only when a re-simulation met the end of the match.
		bool _checkPredictedInputs();
		/// Restores frame's image and simulates it and every later saved frame again.
		bool _rollback(std::list<RollbackData>::iterator frame);
		/// A remote input for the peer's frame arrived: a late sample now, an early one when its frame runs.
		void _onInputReceived(unsigned frame);
		void _recordLocalSample(int64_t sample);
		void _recordRemoteSample(int64_t sample);
		/// The skip test of a full buffer: a side whose device waits while the oldest frame is predicted.
		bool _mustSkip() const;
		/// Keeps the image of a confirmed frame in __frames and sends its checksum to the peer.
		void _reportChecksum(unsigned frame, char *data, size_t size);
		/// Writes the image of frame kept in __frames to "frames/frames-<frame>.frame".
		void _dumpFrame(unsigned frame);
		static uint32_t _computeCheckSum(short *data, unsigned long long size);
	};
}

#endif //EMBERLATTICE_ROLLBACKMACHINE_HPP
