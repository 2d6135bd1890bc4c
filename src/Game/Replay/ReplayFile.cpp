/*
 * Turns a Replay into a compact byte string and back, with no state kept between calls.
 * writeReplay and readReplay must follow the same field order: seven 32-bit header words, then the
 * left side, then the right one, each side carrying its record count before its records. Reading
 * goes through a Cursor that moves forward only, and readReplay checks lengths and indexes before
 * it relies on them. A refusal returns a code and the debug lines gathered so far, without a
 * replay.
 */
#include "Game/Replay/ReplayFile.hpp"
#include <algorithm>
#include <utility>

namespace Emberlattice
{
	namespace
	{
		constexpr uint32_t MAGIC = 0xF153F84F;

		// Low byte first whatever the machine's own byte order: 0xF84F becomes the bytes 4F F8.
		void putU16(std::string &out, uint16_t value)
		{
			out.push_back(static_cast<char>(value & 0xFF));
			out.push_back(static_cast<char>(value >> 8));
		}

		void putU32(std::string &out, uint32_t value)
		{
			// Low half first, so a file begins with 4F F8 53 F1.
			putU16(out, static_cast<uint16_t>(value & 0xFFFF));
			putU16(out, static_cast<uint16_t>(value >> 16));
		}

		void putSide(std::string &out, const ReplayFighter &side)
		{
			putU16(out, side.position);
			putU16(out, side.palette);
			// The count precedes the records so that the reader can jump over them to the other
			// side.
			putU32(out, static_cast<uint32_t>(side.records.size()));
			for (const auto &record : side.records)
				putU16(out, encodeRecord(record));
		}

		/// Bounds-checked little-endian reads over the file's bytes.
		class Cursor {
			std::string_view _bytes;
			size_t _offset = 0;

		public:
			explicit Cursor(std::string_view bytes) : _bytes(bytes) {}

			// The offset must never pass the size, or this subtraction would wrap. Subtracting
			// rather than adding count to the offset keeps a huge count from overflowing.
			bool has(size_t count) const { return count <= this->_bytes.size() - this->_offset; }
			size_t offset() const { return this->_offset; }

			uint16_t u16()
			{
				// The cast to unsigned char matters where char is signed: a byte such as F8 would
				// otherwise turn negative and fill the upper bits. The caller must have made sure
				// that two bytes are left.
				auto low = static_cast<unsigned char>(this->_bytes[this->_offset]);
				auto high = static_cast<unsigned char>(this->_bytes[this->_offset + 1]);

				this->_offset += 2;
				return static_cast<uint16_t>(low | (high << 8));
			}

			uint32_t u32()
			{
				// Read in its own statement because the operands of | have no fixed evaluation
				// order, and the low half comes first in the file.
				uint32_t low = this->u16();

				return low | (static_cast<uint32_t>(this->u16()) << 16);
			}
		};

		void readRecords(Cursor &cursor, uint32_t count, std::vector<ReplayData> &records)
		{
			// The count must already be checked against the file's length, since it decides both
			// the allocation and how far the cursor reads.
			records.reserve(count);
			for (uint32_t i = 0; i < count; i++)
				records.push_back(decodeRecord(cursor.u16()));
		}

		/// Position and palette against the roster: the left side gives the P1 codes, the right the P2 ones.
		std::string_view checkSide(const ReplayFighter &side, const ReplaySizes &sizes, bool left)
		{
			// Must come first: the position indexes paletteCounts just below.
			if (side.position >= sizes.paletteCounts.size())
				return left ? ReplayCodes::INVALID_P1POS : ReplayCodes::INVALID_P2POS;

			// A character without palettes is drawn with palette 0, and its replays hold 0.
			size_t palettes = std::max<size_t>(sizes.paletteCounts[side.position], 1);

			if (side.palette >= palettes)
				return left ? ReplayCodes::INVALID_P1PAL : ReplayCodes::INVALID_P2PAL;
			return {};
		}
	}

	uint32_t getMagic()
	{
		return MAGIC;
	}

	// Packs a record by masking each axis to 2 bits and the time to 6. With only n set,
	// horizontalAxis -1 and time 5, the word is 1 + (3 << 6) + (5 << 10) = 5313, and decodeRecord
	// gives the same values back. Axes outside -2 to 1 and times above 63 lose their upper bits.
	uint16_t encodeRecord(const ReplayData &record)
	{
		unsigned word = 0;

		word |= record.n << 0;
		word |= record.m << 1;
		word |= record.v << 2;
		word |= record.s << 3;
		word |= record.a << 4;
		word |= record.d << 5;
		word |= (static_cast<unsigned>(record.horizontalAxis) & 3U) << 6;
		word |= (static_cast<unsigned>(record.verticalAxis) & 3U) << 8;
		word |= (static_cast<unsigned>(record.time) & 63U) << 10;
		return static_cast<uint16_t>(word);
	}

	ReplayData decodeRecord(uint16_t word)
	{
		// Two-bit two's complement: 0, 1, -2, -1.
		auto axis = [](unsigned bits) { return static_cast<signed char>(bits >= 2 ? static_cast<int>(bits) - 4 : static_cast<int>(bits)); };
		ReplayData record;

		record.n = word & 1U;
		record.m = (word >> 1) & 1U;
		record.v = (word >> 2) & 1U;
		record.s = (word >> 3) & 1U;
		record.a = (word >> 4) & 1U;
		record.d = (word >> 5) & 1U;
		record.horizontalAxis = axis((word >> 6) & 3U);
		record.verticalAxis = axis((word >> 8) & 3U);
		record.time = static_cast<unsigned char>((word >> 10) & 63U);
		return record;
	}

	std::string writeReplay(const Replay &replay)
	{
		std::string out;

		// This is the exact final size, so the string does not grow while it is filled: three
		// records in total give 44 + 6 = 50 bytes.
		out.reserve(ReplayLayout::EMPTY_FILE_SIZE + ReplayLayout::RECORD_SIZE * (replay.left.records.size() + replay.right.records.size()));
		putU32(out, MAGIC);
		putU32(out, replay.frameCount);
		putU32(out, replay.seed);
		putU32(out, replay.drawCount);
		putU32(out, replay.stage);
		putU32(out, replay.music);
		putU32(out, replay.platforms);
		putSide(out, replay.left);
		putSide(out, replay.right);
		return out;
	}

	ReplayReadResult readReplay(std::string_view bytes, const ReplaySizes &sizes)
	{
		ReplayReadResult result;
		Cursor cursor{bytes};
		Replay replay;
		auto refuse = [&result](std::string_view code) {
			result.code = code;
			return result;
		};

		if (!cursor.has(4))
			return refuse(ReplayCodes::INVALID_LENGTH);

		uint32_t magic = cursor.u32();

		result.debugLines.push_back("Expected magic " + std::to_string(MAGIC) + " vs Replay magic " + std::to_string(magic));
		// Tested before the rest of the header is required, so a short file of another kind gives
		// INVALID_MAGIC rather than INVALID_LENGTH.
		if (magic != MAGIC)
			return refuse(ReplayCodes::INVALID_MAGIC);
		if (!cursor.has(ReplayLayout::HEADER_SIZE - 4))
			return refuse(ReplayCodes::INVALID_LENGTH);
		replay.frameCount = cursor.u32();
		replay.seed = cursor.u32();
		replay.drawCount = cursor.u32();
		replay.stage = cursor.u32();
		replay.music = cursor.u32();
		replay.platforms = cursor.u32();
		result.debugLines.push_back(
			"Params: stageID " + std::to_string(replay.stage) +
			", platformsID " + std::to_string(replay.platforms) +
			", musicID " + std::to_string(replay.music)
		);
		// The stage has to be in range before it indexes layoutCounts on the next check.
		if (replay.stage >= sizes.layoutCounts.size())
			return refuse(ReplayCodes::INVALID_STAGE);
		if (replay.platforms >= sizes.layoutCounts[replay.stage])
			return refuse(ReplayCodes::INVALID_PLAT_CONF);
		if (replay.drawCount > ReplayLayout::MAX_DRAW_COUNT)
			return refuse(ReplayCodes::INVALID_DRAW_COUNT);

		if (!cursor.has(ReplayLayout::SIDE_SIZE))
			return refuse(ReplayCodes::INVALID_LENGTH);
		replay.left.position = cursor.u16();
		replay.left.palette = cursor.u16();
		result.debugLines.push_back("Reading P1 entry: pos " + std::to_string(replay.left.position) + ", pal " + std::to_string(replay.left.palette));
		if (auto code = checkSide(replay.left, sizes, true); !code.empty())
			return refuse(code);

		uint32_t leftCount = cursor.u32();
		// 64-bit sizes: a huge count cannot wrap into a small one.
		uint64_t leftSize = uint64_t{ReplayLayout::RECORD_SIZE} * leftCount;

		result.debugLines.push_back("P1 has " + std::to_string(leftCount) + "inputs");
		// SIDE_SIZE here is the right side's own header, which must still fit after the left
		// records; this keeps the early read of its count inside the file.
		if (leftSize + ReplayLayout::SIDE_SIZE > bytes.size() - cursor.offset())
			return refuse(ReplayCodes::INVALID_LENGTH);

		// N2 sits after the P1 records: the whole length is known before any record is taken.
		uint64_t rightCountOffset = cursor.offset() + leftSize + 4;
		// A second cursor looks ahead while the main one stays at the left records. With 3 left
		// records, the main cursor is at 36 and this count lies at 36 + 6 + 4 = 46; a count of 2
		// then calls for 44 + 6 + 4 = 54 bytes.
		uint32_t rightCount = Cursor{bytes.substr(static_cast<size_t>(rightCountOffset))}.u32();
		uint64_t expected = ReplayLayout::EMPTY_FILE_SIZE + leftSize + uint64_t{ReplayLayout::RECORD_SIZE} * rightCount;

		// Equality also refuses files with extra bytes at the end.
		if (expected != bytes.size())
			return refuse(ReplayCodes::INVALID_LENGTH);
		readRecords(cursor, leftCount, replay.left.records);

		replay.right.position = cursor.u16();
		replay.right.palette = cursor.u16();
		result.debugLines.push_back("Reading P2 entry: pos " + std::to_string(replay.right.position) + ", pal " + std::to_string(replay.right.palette));
		if (auto code = checkSide(replay.right, sizes, false); !code.empty())
			return refuse(code);
		// Steps over the right count, already known from the look-ahead, so that the cursor stands
		// on the first right record.
		cursor.u32();
		result.debugLines.push_back("P2 has " + std::to_string(rightCount) + "inputs");
		readRecords(cursor, rightCount, replay.right.records);
		// The replay is handed over only after the last check, so a result holds either a replay
		// or a code.
		result.replay = std::move(replay);
		return result;
	}
}
