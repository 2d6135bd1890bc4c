/*
 * Reads whole files and lists folders through the standard library, using stat for a path's size
 * and kind before its bytes are read into one string.
 */
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include "LibCore/Resources/Assets/FileManager.hpp"
#include "LibCore/Assert.hpp"

namespace Emberlattice
{
	bool FileManager::exists(const std::string &path)
	{
		return std::filesystem::exists(path);
	}

	std::string FileManager::readFull(const std::string &path)
	{
		struct stat s;

		DEBUG_ASSERT_MSG(stat(path.c_str(), &s) >= 0, "Cannot stat " + path + ": " + strerror(errno));

		std::string result;
		std::ifstream stream{path, std::ios::binary};

		// A folder opens as a stream here, so it is refused the way an unopenable file is.
		if (S_ISDIR(s.st_mode)) {
			// The failed state makes the next check report the folder, with EISDIR as its reason.
			stream.setstate(std::ios::failbit);
			errno = EISDIR;
		}
		DEBUG_ASSERT_MSG(stream, "Cannot open " + path + ": " + strerror(errno));
		result.resize(static_cast<int>(s.st_size));
		stream.read(result.data(), static_cast<std::streamsize>(result.size()));
		stream.close();
		return result;
	}

	std::vector<FileManager::DirectoryEntry> FileManager::listDirectory(const std::string &path)
	{
		std::vector<DirectoryEntry> result;

		for (auto &entry : std::filesystem::directory_iterator(path)) {
			// In C++20 u8string yields char8_t text, which does not convert to std::string, so the
			// bytes are copied across.
			auto absolute = std::filesystem::absolute(entry.path()).u8string();

			result.push_back({entry.is_directory(), std::string(absolute.begin(), absolute.end())});
		}
		return result;
	}
}
