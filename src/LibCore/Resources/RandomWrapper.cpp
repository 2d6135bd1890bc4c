/*
 * Drives a Mersenne Twister that can be wound to a given draw count. As it advances it stores a
 * copy of the engine every 256 draws; a rollback loads the newest copy at or before its target and
 * draws forward from there, or reseeds when no copy is old enough.
 */
#include <algorithm>
#include "LibCore/Resources/RandomWrapper.hpp"

namespace Emberlattice
{
	RandomWrapper::RandomWrapper() :
		RandomWrapper(0U)
	{
	}

	RandomWrapper::RandomWrapper(unsigned seed)
	{
		this->seed(seed);
	}

	RandomWrapper::RandomWrapper(const SerializedWrapper &serialized)
	{
		this->seed(serialized.seed);
		this->discard(serialized.count);
	}

	RandomWrapper::RandomWrapper(std::istream &stream)
	{
		// Zeroed first, so bytes that a short stream does not deliver count as 0.
		uint8_t bytes[8] = {0};

		stream.read(reinterpret_cast<char *>(bytes), sizeof(bytes));

		uint32_t seed = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
		uint32_t count = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<uint32_t>(bytes[7]) << 24;

		this->seed(seed);
		this->discard(count);
	}

	void RandomWrapper::_reseed()
	{
		this->_engine.seed(this->_seed);
		this->_position = 0;
	}

	void RandomWrapper::_snapshotIfDue()
	{
		if (this->_position % SNAPSHOT_INTERVAL != 0)
			return;
		// After a rollback the same boundaries are passed again; skipping those already stored
		// keeps the list in ascending order without duplicates.
		if (!this->_snapshots.empty() && this->_snapshots.back().position >= this->_position)
			return;
		this->_snapshots.push_back({this->_position, this->_engine});
		if (this->_snapshots.size() > SNAPSHOT_COUNT)
			this->_snapshots.pop_front();
	}

	void RandomWrapper::_advance(uint64_t n)
	{
		uint64_t target = this->_position + n;
		uint64_t window = SNAPSHOT_INTERVAL * SNAPSHOT_COUNT;

		// Only the last snapshots are kept, so skip straight to where they start.
		if (n > window) {
			// From position 0, a discard of 20000 jumps to 3584; the stops from 3840 to 19968 then
			// fill the 64 slots.
			uint64_t jumpTo = (target - window) / SNAPSHOT_INTERVAL * SNAPSHOT_INTERVAL;

			if (jumpTo > this->_position) {
				this->_engine.discard(jumpTo - this->_position);
				this->_position = jumpTo;
			}
		}
		while (this->_position < target) {
			uint64_t nextStop = (this->_position / SNAPSHOT_INTERVAL + 1) * SNAPSHOT_INTERVAL;
			uint64_t step = std::min(nextStop, target) - this->_position;

			this->_engine.discard(step);
			this->_position += step;
			this->_snapshotIfDue();
		}
	}

	void RandomWrapper::seed(unsigned seed)
	{
		this->_seed = seed;
		this->_count = 0;
		this->_snapshots.clear();
		this->_reseed();
		this->_snapshotIfDue();
	}

	RandomWrapper::result_type RandomWrapper::operator()()
	{
		result_type value = this->_engine();

		this->_count++;
		this->_position++;
		this->_snapshotIfDue();
		return value;
	}

	void RandomWrapper::discard(unsigned long long n)
	{
		this->_count += static_cast<uint32_t>(n);
		this->_advance(n);
	}

	void RandomWrapper::rollback(unsigned long long count)
	{
		uint64_t target = static_cast<uint32_t>(count);
		auto it = std::find_if(this->_snapshots.rbegin(), this->_snapshots.rend(), [target](const Snapshot &s) {
			return s.position <= target;
		});

		this->_count = static_cast<uint32_t>(target);
		if (it != this->_snapshots.rend()) {
			this->_engine = it->engine;
			this->_position = it->position;
		} else
			this->_reseed();
		// The position is at or below the target on both paths, so the difference cannot wrap. A
		// rollback to 1000 that finds the copy at 768 discards 232 draws.
		this->_advance(target - this->_position);
	}

	RandomWrapper::SerializedWrapper RandomWrapper::serialize() const
	{
		return {this->_seed, this->_count};
	}
}
