/*
 * Helpers shared by tests that touch the file system: scoped folders that undo themselves, and
 * short functions to read, write and compare text.
 */
#ifndef EMBERLATTICE_TESTS_TESTUTILS_HPP
#define EMBERLATTICE_TESTS_TESTUTILS_HPP

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace TestUtils
{
	/// A fresh folder under the system's temporary folder, removed with its content at the end of the scope.
	class TempDir {
	private:
		std::filesystem::path _path;

	public:
		TempDir()
		{
			std::random_device rd;

			// The process id and a random number keep test programs running at the same time out
			// of each other's folders.
			this->_path = std::filesystem::temp_directory_path() /
				("ember_test_" + std::to_string(getpid()) + "_" + std::to_string(rd()));
			std::filesystem::create_directories(this->_path);
		}
		~TempDir()
		{
			// With an error code, a failed removal does not throw out of the destructor.
			std::error_code ec;

			std::filesystem::remove_all(this->_path, ec);
		}
		TempDir(const TempDir &) = delete;
		TempDir &operator=(const TempDir &) = delete;

		const std::filesystem::path &path() const { return this->_path; }
		std::string file(const std::string &name) const { return (this->_path / name).string(); }
	};

	// Reads the bytes unchanged. A file that cannot be opened gives an empty string, just like an
	// empty file.
	inline std::string readFile(const std::string &path)
	{
		std::ifstream stream{path, std::ios::binary};
		std::stringstream buffer;

		buffer << stream.rdbuf();
		return buffer.str();
	}

	inline void writeFile(const std::string &path, const std::string &content)
	{
		std::ofstream stream{path, std::ios::binary | std::ios::trunc};

		stream << content;
	}

	// Line ends are stripped, and a final newline adds no empty line.
	inline std::vector<std::string> readLines(const std::string &path)
	{
		std::ifstream stream{path};
		std::vector<std::string> lines;

		for (std::string line; std::getline(stream, line);)
			lines.push_back(line);
		return lines;
	}

	inline bool endsWith(const std::string &s, const std::string &suffix)
	{
		// The size check comes first, since the subtraction would wrap around for a suffix longer
		// than s.
		return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
	}

	/// Makes a folder the working directory for the scope, for code that reads or writes relative paths.
	class WorkingDirectory {
	private:
		// Initialised before the constructor body changes the folder, so it holds the old one.
		std::filesystem::path _previous = std::filesystem::current_path();

	public:
		explicit WorkingDirectory(const std::filesystem::path &path) { std::filesystem::current_path(path); }
		~WorkingDirectory() { std::filesystem::current_path(this->_previous); }
		WorkingDirectory(const WorkingDirectory &) = delete;
		WorkingDirectory &operator=(const WorkingDirectory &) = delete;
	};
}

#endif //EMBERLATTICE_TESTS_TESTUTILS_HPP
