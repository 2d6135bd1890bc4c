#ifndef EMBERLATTICE_REPLAYSAVING_HPP
#define EMBERLATTICE_REPLAYSAVING_HPP

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace Emberlattice
{
	namespace ReplayNames
	{
		/// Longest fighter name kept in a file name, in bytes; cut at a UTF-8 character boundary.
		constexpr size_t MAX_NAME_BYTES = 64;
		/// Suffixes tried ("_2" up to this) before the write is given up.
		constexpr unsigned MAX_SUFFIX = 1000;
	}

	/// The name made safe for a file name: path separators, control characters and \ / : * ? " < > |
	/// become '_', leading dots are removed, the rest is cut to MAX_NAME_BYTES without splitting a
	/// character. Never empty: a name left with nothing becomes "_".
	std::string safeReplayName(std::string_view name);

	/// Outcome of saveReplayFile: the file written, or the text for the log and the saving box.
	struct ReplaySaveResult {
		bool saved = false;
		std::filesystem::path path;
		/// "Failed to create replays folder: ...", "Failed to create <folder> folder: ..." or
		/// "Failed to create <path>: ..." with the system's error text; empty when saved.
		std::string error;
	};

	/// Writes the bytes to root / "replays/<date>/<time>_(<left>_vs_<right>).replay", date and time
	/// being the local "%Y-%m-%d" and "%H_%M_%S" of now. Never replaces a file: the name is created
	/// exclusively, with "_2", "_3", ... before ".replay" when taken. A failed write removes the
	/// partial file. Main thread only (reads the local time zone).
	ReplaySaveResult saveReplayFile(
		const std::filesystem::path &root,
		std::chrono::system_clock::time_point now,
		std::string_view leftName,
		std::string_view rightName,
		std::string_view bytes
	);
}

#endif //EMBERLATTICE_REPLAYSAVING_HPP
