/*
 * Thin wrappers over POSIX file and time calls; the file functions pass failure back as -1 and
 * leave errno for the caller.
 */
#include <sys/stat.h>
#include "LibCore/Os/FileSystem.hpp"

namespace Emberlattice::Os
{
	int makeDirectory(const std::string &path)
	{
		return ::mkdir(path.c_str(), 0755);
	}

	int fileStatus(const std::string &path, FileStatus &status)
	{
		struct stat s;

		if (::stat(path.c_str(), &s) < 0)
			return -1;
		status.size = static_cast<uint64_t>(s.st_size);
		status.modified = s.st_mtime;
		status.isDirectory = S_ISDIR(s.st_mode);
		return 0;
	}

	std::tm localTime(std::time_t time)
	{
		std::tm result{};

		localtime_r(&time, &result);
		return result;
	}

	std::string formatLocalTime(const std::string &format, std::time_t time)
	{
		std::tm local = localTime(time);
		char buffer[256];
		// strftime returns 0 when the text and its terminator exceed the 256 bytes, so the result
		// is then empty.
		size_t length = std::strftime(buffer, sizeof(buffer), format.c_str(), &local);

		return std::string(buffer, length);
	}
}
