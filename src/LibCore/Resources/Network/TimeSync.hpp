#ifndef EMBERLATTICE_TIMESYNC_HPP
#define EMBERLATTICE_TIMESYNC_HPP

#include <cstdint>
#include <deque>

namespace Emberlattice::TimeSync
{
	/// Largest time-sync sample taken from a peer, in microseconds either way.
	constexpr int64_t MAX_PEER_SAMPLE = 1000000;

	/// The timer correction of one pacing pass for d = remote average - local average: d / 4 clamped to
	/// [-1000, 1000] microseconds.
	constexpr int64_t pacingStep(int64_t difference)
	{
		if (difference < -4003)
			return -1000;
		return difference / 4 > 1000 ? 1000 : difference / 4;
	}

	/// A peer's sample within +-MAX_PEER_SAMPLE.
	constexpr int64_t clampPeerSample(int64_t sample)
	{
		return sample < -MAX_PEER_SAMPLE ? -MAX_PEER_SAMPLE : (sample > MAX_PEER_SAMPLE ? MAX_PEER_SAMPLE : sample);
	}

	/// Appends sample to samples and returns the new running value: (previous + sample) divided by the
	/// number of samples now held (not their mean). The caller trims the list.
	inline int64_t addSample(std::deque<int64_t> &samples, int64_t previous, int64_t sample)
	{
		samples.push_back(sample);
		return (previous + sample) / static_cast<int64_t>(samples.size());
	}
}

#endif //EMBERLATTICE_TIMESYNC_HPP
