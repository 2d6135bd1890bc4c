#ifndef EMBERLATTICE_REPLAYFILE_HPP
#define EMBERLATTICE_REPLAYFILE_HPP

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "LibCore/Objects/ReplayData.hpp"

namespace Emberlattice
{
	/// The replay format's identifier and version: 0xF153F84F.
	uint32_t getMagic();

	/// One side of a replay: its roster entry, its palette and its run-length input records.
	struct ReplayFighter {
		uint16_t position = 0;
		uint16_t palette = 0;
		std::vector<ReplayData> records;
	};

	/// Everything a replay file holds, field for field.
	struct Replay {
		uint32_t frameCount = 0;
		/// State of the battle generator when the recorded scene was built.
		uint32_t seed = 0;
		uint32_t drawCount = 0;
		uint32_t stage = 0;
		/// Always 0 in written files; kept as read.
		uint32_t music = 0;
		uint32_t platforms = 0;
		ReplayFighter left;
		ReplayFighter right;
	};

	/// What a replay is checked against: for each roster entry (in character select order) its
	/// number of palettes, for each stage its number of platform layouts.
	struct ReplaySizes {
		std::vector<size_t> paletteCounts;
		std::vector<size_t> layoutCounts;
	};

	/// A replay, or the code telling why the bytes were refused, with the debug lines the reading gave.
	struct ReplayReadResult {
		std::optional<Replay> replay;
		/// Empty when accepted, else one of the codes of ReplayCodes.
		std::string code;
		std::vector<std::string> debugLines;
	};

	namespace ReplayCodes
	{
		constexpr std::string_view INVALID_LENGTH = "INVALID_LENGTH";
		constexpr std::string_view INVALID_MAGIC = "INVALID_MAGIC";
		constexpr std::string_view INVALID_STAGE = "INVALID_STAGE";
		constexpr std::string_view INVALID_PLAT_CONF = "INVALID_PLAT_CONF";
		constexpr std::string_view INVALID_DRAW_COUNT = "INVALID_DRAW_COUNT";
		constexpr std::string_view INVALID_P1POS = "INVALID_P1POS";
		constexpr std::string_view INVALID_P1PAL = "INVALID_P1PAL";
		constexpr std::string_view INVALID_P2POS = "INVALID_P2POS";
		constexpr std::string_view INVALID_P2PAL = "INVALID_P2PAL";
	}

	namespace ReplayLayout
	{
		/// Magic, frame count, generator (8), game parameters (12).
		constexpr size_t HEADER_SIZE = 28;
		/// Position, palette and record count of one side.
		constexpr size_t SIDE_SIZE = 8;
		constexpr size_t RECORD_SIZE = 2;
		/// A file with no records: 44 bytes.
		constexpr size_t EMPTY_FILE_SIZE = HEADER_SIZE + 2 * SIDE_SIZE;
		/// The largest draw count accepted. A real session draws a few times a frame: this is more
		/// than a day of uninterrupted play at 60 frames a second and nine draws a frame, and winding
		/// the generator that far still takes well under a second. Larger counts are refused.
		constexpr uint32_t MAX_DRAW_COUNT = 50'000'000;
	}

	/// The 16-bit word of a record, bit for bit as ReplayData documents it.
	uint16_t encodeRecord(const ReplayData &record);
	ReplayData decodeRecord(uint16_t word);

	/// The file's bytes, little-endian, no padding.
	std::string writeReplay(const Replay &replay);

	/// Reads a whole file. Checks, in order: magic, stage index, layout index, draw count,
	/// P1 position and palette, P2 position and palette; any read past the end and any length other
	/// than exactly 44 + 2 x (N1 + N2) gives INVALID_LENGTH, found before any record is read or
	/// allocated. A character with no palette is accepted with palette 0.
	/// Pure: touches no generator, file or log. The caller reseeds the battle generator from
	/// seed and drawCount only when a replay is returned, so a refused file leaves it as it was.
	ReplayReadResult readReplay(std::string_view bytes, const ReplaySizes &sizes);
}

#endif //EMBERLATTICE_REPLAYFILE_HPP
