/*
 * Turns two fighter names and a moment in time into a replay file name and writes the given bytes
 * there without overwriting. saveReplayFile builds the whole name first, makes the outer folder
 * before the dated one, then tries numbered names until one can be created. Failures come back as
 * text in the result, so saved must be checked before path is relied on.
 */
#include "Game/Replay/ReplaySaving.hpp"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

namespace Emberlattice
{
	namespace
	{
		// Taking unsigned char keeps UTF-8 bytes from 0x80 up out of the control range; as
		// negative chars they would pass c < 0x20 and become underscores. A zero byte is caught by
		// the first test, before strchr could match its own terminator.
		bool isUnsafe(unsigned char c)
		{
			return c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|", c) != nullptr;
		}

		std::string formatTime(const std::tm &time, const char *format)
		{
			char buffer[32];
			size_t size = std::strftime(buffer, sizeof(buffer), format, &time);

			return std::string(buffer, size);
		}

		std::string errorText(int code)
		{
			return std::generic_category().message(code);
		}

		/// Creates a folder; one already there is fine.
		bool makeFolder(const std::filesystem::path &folder, std::string &error)
		{
			std::error_code code;

			std::filesystem::create_directory(folder, code);
			if (code && !(code == std::errc::file_exists && std::filesystem::is_directory(folder))) {
				error = code.message();
				return false;
			}
			// Covers a call that reports no error although the path is not a folder.
			if (!code && !std::filesystem::is_directory(folder)) {
				error = errorText(ENOTDIR);
				return false;
			}
			return true;
		}
	}

	std::string safeReplayName(std::string_view name)
	{
		std::string result;

		for (char c : name)
			result.push_back(isUnsafe(static_cast<unsigned char>(c)) ? '_' : c);
		// For a name of dots only, find_first_not_of gives npos and erase empties the string,
		// which the fallback below turns into an underscore.
		result.erase(0, result.find_first_not_of('.'));
		if (result.size() > ReplayNames::MAX_NAME_BYTES) {
			size_t cut = ReplayNames::MAX_NAME_BYTES;

			// Back off over continuation bytes so the cut falls before a character's first byte.
			while (cut > 0 && (static_cast<unsigned char>(result[cut]) & 0xC0) == 0x80)
				cut--;
			// A three-byte character at bytes 63 to 65 makes result[64] a continuation byte, so
			// cut drops to 63 and the whole character goes.
			result.resize(cut);
		}
		if (result.empty())
			result = "_";
		return result;
	}

	ReplaySaveResult saveReplayFile(
		const std::filesystem::path &root,
		std::chrono::system_clock::time_point now,
		std::string_view leftName,
		std::string_view rightName,
		std::string_view bytes
	)
	{
		ReplaySaveResult result;
		std::time_t clock = std::chrono::system_clock::to_time_t(now);
		std::tm local{};
		std::string error;

		localtime_r(&clock, &local);

		std::string date = formatTime(local, "%Y-%m-%d");
		std::string stem = formatTime(local, "%H_%M_%S") + "_(" + safeReplayName(leftName) + "_vs_" + safeReplayName(rightName) + ")";
		std::filesystem::path replays = root / "replays";
		std::filesystem::path folder = replays / date;

		if (!makeFolder(replays, error)) {
			result.error = "Failed to create replays folder: " + error;
			return result;
		}
		if (!makeFolder(folder, error)) {
			result.error = "Failed to create " + ("replays/" + date) + " folder: " + error;
			return result;
		}
		for (unsigned suffix = 1; suffix <= ReplayNames::MAX_SUFFIX; suffix++) {
			std::string name = stem + (suffix == 1 ? "" : "_" + std::to_string(suffix)) + ".replay";
			std::filesystem::path path = folder / name;
			// "x": created exclusively, so a file written meanwhile by another scene is never replaced.
			std::FILE *file = std::fopen(path.c_str(), "wbx");

			// Stored before the outcome is known, so that once the suffixes run out the final
			// error can name the path tried last.
			result.path = path;
			if (!file && errno == EEXIST)
				continue;
			if (!file) {
				result.error = "Failed to create " + path.string() + ": " + errorText(errno);
				return result;
			}

			bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
			int writeError = errno;

			// fclose stands first so that the file is closed even after a short write; it also
			// flushes, so its failure counts as a failed write.
			written = std::fclose(file) == 0 && written;
			if (!written) {
				std::error_code ignored;

				std::filesystem::remove(path, ignored);
				result.error = "Failed to create " + path.string() + ": " + errorText(writeError ? writeError : EIO);
				return result;
			}
			result.saved = true;
			return result;
		}
		result.error = "Failed to create " + result.path.string() + ": " + errorText(EEXIST);
		return result;
	}
}
