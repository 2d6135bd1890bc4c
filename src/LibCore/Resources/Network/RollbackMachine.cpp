#include "LibCore/Assert.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Network/Connection.hpp"
#include "LibCore/Resources/Network/RollbackMachine.hpp"
#include "LibCore/Resources/Network/StateChecksum.hpp"
#include "LibCore/Resources/Network/TimeSync.hpp"

namespace Emberlattice
{
	std::list<std::pair<unsigned long long, std::vector<char>>> __frames;

	namespace
	{
		// One frame in microseconds: a sixtieth of a second, truncated.
		constexpr int64_t FRAME_TIME = 16666;
		// Checksums go to the peer every this many confirmed frames; past the match's end more often, so the
		// peer soon learns the end is confirmed here even when a report is lost.
		constexpr unsigned CHECKED_FRAMES = 60;
		constexpr unsigned CHECKED_FRAMES_PAST_END = 10;
		// Images kept for a later desync report, at most one more than this.
		constexpr size_t KEPT_IMAGES = 60;
		// Samples a side keeps.
		constexpr size_t KEPT_SAMPLES = 9;

		// Stands for a device whose next input belongs to an older frame still waiting for it.
		class WaitingInput : public IInput {
		public:
			bool isPressed(InputEnum) const override { return false; }
			InputStruct getInputs() const override { return {}; }
			void update() override {}
			void consumeEvent(const sf::Event &) override {}
			std::string getName() const override { return "Waiting input"; }
			std::vector<std::string> getKeyNames() const override { return std::vector<std::string>(INPUT_NUMBER); }
			bool hasInputs() override { return false; }
		};

		// The pause counter, past the ten saved ones, is left alone.
		void restoreHoldCounts(const std::array<int32_t, 10> &counts, std::array<int, INPUT_NUMBER> &target)
		{
			std::copy(counts.begin(), counts.end(), target.begin());
		}
	}

	RollbackMachine::RollbackMachine(Character *left, Character *right) :
		realInputLeft(left->getInput()),
		realInputRight(right->getInput()),
		inputLeft(std::make_shared<RollbackInput>()),
		inputRight(std::make_shared<RollbackInput>())
	{
		left->getInput() = this->inputLeft;
		right->getInput() = this->inputRight;
		if (!game->connection)
			return;

		auto &connection = *game->connection;

		connection.setMatchCallbacks(
			[this](Connection::Remote &, unsigned frame) {
				this->_onInputReceived(frame);
			},
			[this](Connection::Remote &, unsigned, long long sample) {
				this->_recordRemoteSample(TimeSync::clampPeerSample(sample));
			},
			[this](Connection::Remote &, unsigned frame, unsigned, unsigned) {
				this->_dumpFrame(frame);
			}
		);
		// Frames below the delay carry no remote input, so they never give a sample; the peer takes
		// time-sync entries in frame order from 0, so these let it reach the frames that do.
		for (unsigned i = 0; i < connection.getCurrentDelay(); i++)
			connection.timeSync(0, i);
	}

	RollbackMachine::~RollbackMachine()
	{
		__frames.clear();
		// Every callback goes, the desync one too: none may reach a machine that is gone.
		if (game->connection)
			game->connection->setMatchCallbacks({}, {}, {});
	}

	bool RollbackMachine::_mustSkip() const
	{
		auto &oldest = this->_savedData.front();

		return (oldest.left.predicted && !this->realInputLeft->hasInputs()) ||
		       (oldest.right.predicted && !this->realInputRight->hasInputs());
	}

	RollbackMachine::UpdateStatus RollbackMachine::update(bool, bool)
	{
		if (this->_savedData.size() == MAX_SAVED_FRAMES && this->_mustSkip()) {
			game->logger.verbose("Skipping 1 frame!");
			return this->_endFrame ? GAME_OVER : SKIPPED;
		}
		this->_timer += FRAME_TIME;
		while (true) {
			int64_t remoteSum = 0;
			int64_t localSum = 0;
			int64_t pairs = 0;

			while (!this->_remoteAvgTimes.empty() && !this->_localAvgTimes.empty()) {
				remoteSum += this->_remoteAvgTimes.front();
				localSum += this->_localAvgTimes.front();
				this->_remoteAvgTimes.pop_front();
				this->_localAvgTimes.pop_front();
				pairs++;
			}
			if (pairs)
				this->_lastAvgTimes = {remoteSum / pairs, localSum / pairs};
			this->_timer += TimeSync::pacingStep(this->_lastAvgTimes.first - this->_lastAvgTimes.second);
			if (this->_timer < FRAME_TIME)
				return this->_endFrame ? GAME_OVER : SKIPPED;

			bool result = this->_checkPredictedInputs();

			if (result) {
				if (!this->_earlyInputs.empty() && game->connection) {
					unsigned next = this->_savedData.empty() ? 0 : BattleManager::getFrame(this->_savedData.back().data) + 1;

					if (next >= game->connection->getCurrentDelay()) {
						auto elapsed = this->_earlyInputs.front().getElapsedTime().asMicroseconds();

						DEBUG_ASSERT(this->_savedData.empty() || (!this->_savedData.back().left.predicted && !this->_savedData.back().right.predicted));
						this->_earlyInputs.pop_front();
						this->_recordLocalSample(-elapsed);
						game->connection->timeSync(-elapsed, next);
					}
				}

				// A side whose newest frame still waits is predicted again: the device's next input is that
				// frame's. (The walk above stops at the first waiting side, so the other side may still hold
				// unread inputs of older frames.)
				static WaitingInput waiting;
				bool leftWaits = !this->_savedData.empty() && this->_savedData.back().left.predicted;
				bool rightWaits = !this->_savedData.empty() && this->_savedData.back().right.predicted;
				std::pair<IInput *, IInput *> inputs{
					leftWaits ? &waiting : this->realInputLeft.get(),
					rightWaits ? &waiting : this->realInputRight.get()
				};
				std::pair<const std::bitset<10> *, const std::bitset<10> *> old{&this->inputLeft->_keyStates, &this->inputRight->_keyStates};

				// A confirmed frame's node, and its image's room, serve again.
				if (this->_spareData.empty())
					this->_savedData.emplace_back(inputs, old);
				else {
					this->_savedData.splice(this->_savedData.end(), this->_spareData, this->_spareData.begin());
					this->_savedData.back().reset(inputs, old);
				}

				auto &frame = this->_savedData.back();

				this->_simulateFrame(frame, true);
			}
			while (this->_savedData.size() > 1 && !this->_savedData.front().left.predicted && !this->_savedData.front().right.predicted) {
				auto &oldest = this->_savedData.front();
				unsigned frame = BattleManager::getFrame(oldest.data);
				bool pastEnd = this->_endFrame && frame > this->_endFrame && (frame - this->_endFrame) % CHECKED_FRAMES_PAST_END == 0;

				if (frame % CHECKED_FRAMES == 0 || pastEnd)
					this->_reportChecksum(frame, oldest.data, oldest.dataSize);
				// The first confirmed frame to end the match: the next image is the state after it.
				if (oldest.ended && !this->_endFrame) {
					auto &next = *std::next(this->_savedData.begin());

					this->_endFrame = frame + 1;
					this->_endImage.assign(next.data, next.data + next.dataSize);
					this->_reportChecksum(this->_endFrame, next.data, next.dataSize);
				}
				if (this->_spareData.empty())
					this->_spareData.splice(this->_spareData.end(), this->_savedData, this->_savedData.begin());
				else
					this->_savedData.pop_front();
			}
			this->_timer -= FRAME_TIME;
			if (this->_timer < FRAME_TIME)
				return this->_endFrame ? GAME_OVER : NORMAL;
			if (this->_savedData.size() == MAX_SAVED_FRAMES && this->_mustSkip()) {
				game->logger.verbose("Skipping 1 frame!");
				return this->_endFrame ? GAME_OVER : SKIPPED;
			}
		}
	}

	bool RollbackMachine::_simulateFrame(RollbackData &data, bool saveState)
	{
		if (saveState)
			data.save(*this->inputLeft, *this->inputRight);
		this->inputLeft->_keyStates = data.left.keys;
		this->inputRight->_keyStates = data.right.keys;
		data.ended = !game->battleMgr->update();
		return !data.ended;
	}

	void RollbackMachine::_reportChecksum(unsigned frame, char *data, size_t size)
	{
		if (!game->connection)
			return;
		if (__frames.size() > KEPT_IMAGES)
			__frames.pop_front();
		__frames.emplace_back(frame, std::vector<char>(data, data + size));
		game->connection->reportChecksum(_computeCheckSum(reinterpret_cast<short *>(data), size / 2), frame);
	}

	unsigned RollbackMachine::getEndFrame() const
	{
		return this->_endFrame;
	}

	void RollbackMachine::rewindToConfirmed()
	{
		if (this->_endFrame) {
			game->battleMgr->restoreFromBuffer(this->_endImage.data());
			return;
		}
		for (auto &saved : this->_savedData)
			if (saved.left.predicted || saved.right.predicted) {
				game->battleMgr->restoreFromBuffer(saved.data);
				return;
			}
	}

	bool RollbackMachine::_checkPredictedInputs()
	{
		for (auto it = this->_savedData.begin(); it != this->_savedData.end(); ++it) {
			bool changed = false;

			if (it->left.predicted) {
				if (!this->realInputLeft->hasInputs())
					return true;

				auto old = it->left.keys;

				it->left.regenInputs(*this->realInputLeft, nullptr);
				changed = old != it->left.keys;
			}
			if (it->right.predicted) {
				// A left side just corrected is re-simulated now: once unmarked, nothing would find it again.
				if (!this->realInputRight->hasInputs())
					return changed ? this->_rollback(it) : true;

				auto old = it->right.keys;

				it->right.regenInputs(*this->realInputRight, nullptr);
				changed = changed || old != it->right.keys;
			}
			if (changed)
				return this->_rollback(it);
		}
		return true;
	}

	bool RollbackMachine::_rollback(std::list<RollbackData>::iterator frame)
	{
		unsigned count = 0;
		unsigned ended = 0;
		// Every frame below was simulated before and started its sounds then.
		SoundManager::Mute mute{game->soundMgr};

		game->battleMgr->restoreFromBuffer(frame->data);
		restoreHoldCounts(frame->left.keyDuration, this->inputLeft->_keyDuration);
		restoreHoldCounts(frame->right.keyDuration, this->inputRight->_keyDuration);
		for (auto it = frame; it != this->_savedData.end(); ++it) {
			count++;
			if (it != frame) {
				auto &previous = *std::prev(it);

				if (it->left.predicted)
					it->left.regenInputs(*this->realInputLeft, &previous.left.keys);
				if (it->right.predicted)
					it->right.regenInputs(*this->realInputRight, &previous.right.keys);
			}
			// The frames past the end run too: the battle must stay at the newest saved frame, or the
			// updates a side still runs after the end would save frames from an older state.
			if (!this->_simulateFrame(*it, it != frame) && !ended)
				ended = count;
		}
		if (ended) {
			game->logger.debug("Rolled back " + std::to_string(ended) + " frames (hit the end prematurely)");
			return false;
		}
		game->logger.debug("Rolled back " + std::to_string(count) + " frames");
		return true;
	}

	void RollbackMachine::_onInputReceived(unsigned frame)
	{
		if (this->_savedData.empty()) {
			this->_earlyInputs.emplace_back();
			return;
		}

		// The peer's frame k belongs to our frame k + delay.
		unsigned long long local = static_cast<unsigned long long>(frame) + game->connection->getCurrentDelay();
		unsigned oldest = BattleManager::getFrame(this->_savedData.front().data);
		unsigned newest = BattleManager::getFrame(this->_savedData.back().data);

		if (local < oldest) {
			// A new game's first inputs reach the old match before it goes: expected, so no error.
			game->logger.debug(std::to_string(local) + " < " + std::to_string(oldest));
			return;
		}
		if (local > newest) {
			this->_earlyInputs.emplace_back();
			return;
		}
		for (auto &saved : this->_savedData)
			if (BattleManager::getFrame(saved.data) == local) {
				auto elapsed = saved.clock.getElapsedTime().asMicroseconds();

				this->_recordLocalSample(elapsed);
				game->connection->timeSync(elapsed, static_cast<unsigned>(local));
				return;
			}
	}

	void RollbackMachine::_recordLocalSample(int64_t sample)
	{
		this->_localAvg = TimeSync::addSample(this->_localTimes, this->_localAvg, sample);
		this->_localAvgTimes.push_back(this->_localAvg);
		if (this->_localTimes.size() > KEPT_SAMPLES)
			this->_localTimes.pop_front();
	}

	void RollbackMachine::_recordRemoteSample(int64_t sample)
	{
		if (this->_remoteTimes.size() > KEPT_SAMPLES)
			this->_remoteTimes.pop_front();
		this->_remoteAvg = TimeSync::addSample(this->_remoteTimes, this->_remoteAvg, sample);
		this->_remoteAvgTimes.push_back(this->_remoteAvg);
	}

	uint32_t RollbackMachine::_computeCheckSum(short *data, unsigned long long size)
	{
		return stateChecksum(data, size);
	}

	void RollbackMachine::consumeEvent(const sf::Event &event)
	{
		this->realInputLeft->consumeEvent(event);
		this->realInputRight->consumeEvent(event);
	}

	size_t RollbackMachine::getBufferSize() const
	{
		if (this->_savedData.empty())
			return 0;

		auto &oldest = this->_savedData.front();

		return this->_savedData.size() - (!oldest.left.predicted && !oldest.right.predicted);
	}

	size_t RollbackMachine::getMaxBufferSize() const
	{
		return MAX_SAVED_FRAMES;
	}

	std::pair<long long, long long> RollbackMachine::getLastTimes() const
	{
		return {
			this->_remoteTimes.empty() ? 0 : this->_remoteTimes.front(),
			this->_localTimes.empty() ? 0 : this->_localTimes.front()
		};
	}

	const std::pair<long long, long long> &RollbackMachine::getLastAvgTimes() const
	{
		return this->_lastAvgTimes;
	}

	std::pair<std::shared_ptr<IInput>, std::shared_ptr<IInput>> RollbackMachine::getRealInputs() const
	{
		return {this->realInputLeft, this->realInputRight};
	}
}
