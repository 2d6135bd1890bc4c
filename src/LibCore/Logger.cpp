/*
 * Formats log lines and writes them to a file and, for some levels, to standard output. The level
 * functions differ only in the tag and the output flag they hand to msg, except verbose, which
 * drops its text. log picks one of them from a runtime level, and msg does the locking, stamping
 * and writing.
 */
#include <ctime>
#include <iostream>
#include "LibCore/Logger.hpp"

namespace Emberlattice
{
	Logger::Logger(const std::string &filePath) :
		_file(filePath, std::ios::out | std::ios::trunc)
	{
	}

	Logger::~Logger()
	{
		this->_file.close();
	}

	void Logger::verbose(const std::string &)
	{
	}

	void Logger::debug(const std::string &content)
	{
		this->msg(content, "[DBUG]", false);
	}

	void Logger::info(const std::string &content)
	{
		this->msg(content, "[INFO]", true);
	}

	void Logger::warn(const std::string &content)
	{
		this->msg(content, "[WARN]", true);
	}

	void Logger::error(const std::string &content)
	{
		this->msg(content, "[ERROR]", true);
	}

	void Logger::fatal(const std::string &content)
	{
		this->msg(content, "[FATAL]", true);
	}

	void Logger::log(Level level, const std::string &content)
	{
		switch (level) {
		case Level::Verbose:
			return this->verbose(content);
		case Level::Debug:
			return this->debug(content);
		case Level::Info:
			return this->info(content);
		case Level::Warn:
			return this->warn(content);
		case Level::Error:
			return this->error(content);
		case Level::Fatal:
			return this->fatal(content);
		}
	}

	void Logger::msg(const std::string &content, const std::string &tag, bool toStdout)
	{
		// Taken before the clock is read, so that lines enter the file in the order in which their
		// times were taken.
		std::lock_guard<std::mutex> guard(this->_lock);
		std::time_t now = std::time(nullptr);
		std::tm local{};
		char stamp[32];

		// Fills the caller's own struct, where localtime would share a static one.
		localtime_r(&now, &local);
		std::strftime(stamp, sizeof(stamp), "[%d-%m-%Y][%H:%M:%S]", &local);

		std::string line;

		// The 3 covers the colon, the space and the newline.
		line.reserve(sizeof(stamp) + tag.size() + content.size() + 3);
		line += stamp;
		line += tag;
		line += ": ";
		line += content;
		line += '\n';
		this->_file << line;
		if (toStdout)
			std::cout << line;
	}
}
