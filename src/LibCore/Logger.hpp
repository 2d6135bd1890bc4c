#ifndef EMBERLATTICE_LOGGER_HPP
#define EMBERLATTICE_LOGGER_HPP

#include <fstream>
#include <mutex>
#include <string>

namespace Emberlattice
{
	/// The process log: timestamped lines to one file and, from the info level up, to standard output.
	/// Every line is written whole under the logger's mutex, the last lock of the system's lock order.
	class Logger {
	public:
		enum class Level { Verbose, Debug, Info, Warn, Error, Fatal };

		/// Whether lines of the level are written anywhere. Callers on hot paths test it (with
		/// if constexpr) before building a message, so that a dropped message costs nothing.
		static constexpr bool writes(Level level) { return level != Level::Verbose; }

	private:
		std::ofstream _file;
		std::mutex _lock;

	public:
		/// Opens (creates or truncates) the log file. A file that cannot be opened is not reported.
		explicit Logger(const std::string &filePath);
		~Logger();
		Logger(const Logger &) = delete;
		Logger &operator=(const Logger &) = delete;

		/// Discarded at once: no clock read, no lock. Callers still build the message unless they test writes.
		void verbose(const std::string &content);
		void debug(const std::string &content);
		void info(const std::string &content);
		void warn(const std::string &content);
		void error(const std::string &content);
		void fatal(const std::string &content);
		/// The line at the given level, as the function of that level writes it.
		void log(Level level, const std::string &content);

		/// Writes "[%d-%m-%Y][%H:%M:%S]" + tag + ": " + content + "\n" to the file, and to stdout when asked.
		void msg(const std::string &content, const std::string &tag, bool toStdout);
	};
}

#endif //EMBERLATTICE_LOGGER_HPP
