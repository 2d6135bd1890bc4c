#ifndef EMBERLATTICE_DESYNCWARNING_HPP
#define EMBERLATTICE_DESYNCWARNING_HPP

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <SFML/System/Time.hpp>

namespace Emberlattice
{
	/// The two-line text of the last desync report, kept for two seconds after it.
	///
	/// Threads: every operation takes the mutex for its few instructions only; report, expire and
	/// lines may run on different threads. The time source is read outside the lock.
	class DesyncWarning {
	public:
		/// Reads the time the two seconds are measured on; a test's seam.
		using TimeSource = std::function<sf::Time ()>;

		/// How long a report stays.
		static constexpr float LIFETIME_SECONDS = 2.0f;
		/// The size of the text's buffer.
		static constexpr size_t BUFFER_SIZE = 400;

		/// On a steady clock when no source is given.
		explicit DesyncWarning(TimeSource source = {});

		/// Replaces the text with the report of that frame and restarts the two seconds.
		void report(unsigned frame, unsigned computed, unsigned received);
		/// Drops the text once two seconds have passed since the last report.
		void expire();
		/// The text's two lines, none when there is no text.
		std::optional<std::pair<std::string, std::string>> lines() const;

		/// "Invalid checksum on frame N" and "XXXXXXXX computed but received YYYYYYYY" as two
		/// NUL-terminated strings one after the other in a buffer of BUFFER_SIZE.
		static std::unique_ptr<char[]> format(unsigned frame, unsigned computed, unsigned received);

	private:
		TimeSource _source;
		mutable std::mutex _mutex;
		/// Two consecutive strings, or null.
		std::unique_ptr<char[]> _message;
		sf::Time _reportedAt;
	};
}

#endif //EMBERLATTICE_DESYNCWARNING_HPP
