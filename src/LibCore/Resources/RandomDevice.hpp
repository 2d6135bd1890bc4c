#ifndef EMBERLATTICE_RANDOMDEVICE_HPP
#define EMBERLATTICE_RANDOMDEVICE_HPP

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>
#include <vector>

namespace Emberlattice
{
	/// The non-deterministic generator of the process, with the call form of std::random_device:
	/// each call is one unsigned 32-bit draw. Its draws are in no saved state.
	///
	/// Tests may queue the values of the next draws and count the draws; queued values come first,
	/// in order, and every other draw comes from the system's random device.
	/// Every operation may be called from any thread; the generator's mutex guards the queue and the count.
	class RandomDevice {
	public:
		using result_type = std::random_device::result_type;
		static_assert(sizeof(result_type) == 4 && result_type(-1) > 0);

	private:
		mutable std::mutex _lock;
		std::random_device _device;
		std::deque<result_type> _queue;
		uint64_t _draws = 0;

	public:
		/// The next queued value, or a draw of the system's device when none is left.
		/// Throws what std::random_device throws when the device fails.
		result_type operator()();

		static constexpr result_type min() { return std::random_device::min(); }
		static constexpr result_type max() { return std::random_device::max(); }

		/// The following draws return these values in order, after the values queued before.
		void queue(const std::vector<result_type> &values);
		/// Queued values not drawn yet.
		size_t queued() const;
		/// Draws made so far, queued or not.
		uint64_t draws() const;
	};
}

#endif //EMBERLATTICE_RANDOMDEVICE_HPP
