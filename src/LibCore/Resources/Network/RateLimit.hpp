#ifndef EMBERLATTICE_RATELIMIT_HPP
#define EMBERLATTICE_RATELIMIT_HPP

#include <utility>
#include <SFML/System/Time.hpp>

namespace Emberlattice
{
	/// At most a set number of events in each one-second window; the rest are refused and counted. One per
	/// peer and purpose: the ERROR replies sent to it, the log lines its datagrams cause. A window begins at
	/// the first look a second or more after the previous one began. Not thread-safe: main thread only.
	class RateLimit {
	private:
		unsigned _limit;
		sf::Time _windowStart;
		unsigned _taken = 0;
		/// Refused in the running window, and in the windows over and not reported yet.
		unsigned _refused = 0;
		unsigned _refusedBefore = 0;

		void _roll(sf::Time now)
		{
			if (now - this->_windowStart < sf::seconds(1))
				return;
			this->_windowStart = now;
			this->_taken = 0;
			this->_refusedBefore += std::exchange(this->_refused, 0);
		}

	public:
		/// The first window begins at start.
		RateLimit(unsigned limit, sf::Time start) :
			_limit(limit),
			_windowStart(start)
		{
		}

		/// Whether one more event passes at now; a refused one is counted.
		bool take(sf::Time now)
		{
			this->_roll(now);
			if (this->_taken < this->_limit) {
				this->_taken++;
				return true;
			}
			this->_refused++;
			return false;
		}

		/// The events refused in the windows over at now, once; those of the running window wait for its end.
		unsigned takeRefused(sf::Time now)
		{
			if (this->_refused == 0 && this->_refusedBefore == 0)
				return 0;
			this->_roll(now);
			return std::exchange(this->_refusedBefore, 0);
		}

		/// Every refused event not reported yet, the running window's too.
		unsigned takeAllRefused()
		{
			return std::exchange(this->_refusedBefore, 0) + std::exchange(this->_refused, 0);
		}
	};
}

#endif //EMBERLATTICE_RATELIMIT_HPP
