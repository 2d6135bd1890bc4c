/*
 * Serves preset values first and draws of the system's device after them, with one mutex held over
 * the queue, the device and the count.
 */
#include "LibCore/Resources/RandomDevice.hpp"

namespace Emberlattice
{
	RandomDevice::result_type RandomDevice::operator()()
	{
		std::lock_guard<std::mutex> guard(this->_lock);
		result_type value;

		if (this->_queue.empty())
			value = this->_device();
		else {
			value = this->_queue.front();
			this->_queue.pop_front();
		}
		// Reached once a value is in hand, so a device that throws leaves the count unchanged.
		this->_draws++;
		return value;
	}

	void RandomDevice::queue(const std::vector<result_type> &values)
	{
		std::lock_guard<std::mutex> guard(this->_lock);

		this->_queue.insert(this->_queue.end(), values.begin(), values.end());
	}

	size_t RandomDevice::queued() const
	{
		std::lock_guard<std::mutex> guard(this->_lock);

		return this->_queue.size();
	}

	uint64_t RandomDevice::draws() const
	{
		std::lock_guard<std::mutex> guard(this->_lock);

		return this->_draws;
	}
}
