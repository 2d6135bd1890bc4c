#ifndef EMBERLATTICE_FILESYSTEM_HPP
#define EMBERLATTICE_FILESYSTEM_HPP

#include <cstdint>
#include <ctime>
#include <string>

namespace Emberlattice::Os
{
	/// What fileStatus tells of a path.
	struct FileStatus {
		uint64_t size = 0;
		/// Last modification, in seconds since the epoch.
		std::time_t modified = 0;
		bool isDirectory = false;
	};

	/// Creates one folder: 0 on success, -1 with errno set otherwise (EEXIST when the path exists).
	int makeDirectory(const std::string &path);
	/// Reads the status of a path (links followed): 0 on success, -1 with errno set otherwise.
	int fileStatus(const std::string &path, FileStatus &status);
	/// The local calendar time of a moment; safe from any thread.
	std::tm localTime(std::time_t time);
	/// The local time of a moment written with a strftime format (as "%Y-%m-%d"); at most 255 characters.
	std::string formatLocalTime(const std::string &format, std::time_t time);
}

#endif //EMBERLATTICE_FILESYSTEM_HPP
