#ifndef EMBERLATTICE_FILEMANAGER_HPP
#define EMBERLATTICE_FILEMANAGER_HPP

#include <string>
#include <vector>

namespace Emberlattice
{
	/// Reads whole data files and lists folders. Stateless.
	class FileManager {
	public:
		struct DirectoryEntry {
			bool isDirectory;
			std::string path;
		};

		/// Whether the path names an existing file or folder (links followed).
		bool exists(const std::string &path);
		/// The file's bytes, unchanged. A missing path fails with "Cannot stat ", an unreadable one with "Cannot open ".
		std::string readFull(const std::string &path);
		/// Every item of the folder, in file system order, with absolute UTF-8 paths.
		std::vector<DirectoryEntry> listDirectory(const std::string &path);
	};
}

#endif //EMBERLATTICE_FILEMANAGER_HPP
