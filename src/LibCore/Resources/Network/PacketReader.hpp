#ifndef EMBERLATTICE_PACKETREADER_HPP
#define EMBERLATTICE_PACKETREADER_HPP

#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>
#include "LibCore/Resources/Network/Packet.hpp"

namespace Emberlattice
{
	/// Reads one received datagram (any length, any bytes) without casting it to a packet structure:
	/// each read checks the length against the packet's size and copies the fields out, so a misaligned,
	/// short or over-long datagram is never read past its end.
	///
	/// The reader keeps a view of the bytes it was given: they must outlive it. It never throws
	/// (but for std::bad_alloc in readGameFrame, readTimeSync and toString).
	class PacketReader {
	public:
		/// The fields of a GAME_FRAME; input i belongs to frame frameId + i.
		struct GameFrame {
			uint32_t gameId;
			uint32_t frameId;
			uint32_t expecting;
			std::vector<PacketInput> inputs;
		};

		/// The fields of a TIME_SYNC; entry i belongs to frame frameId + i.
		struct TimeSync {
			uint32_t frameId;
			uint32_t expecting;
			std::vector<long long> diffs;
		};

		PacketReader(const void *data, size_t length);

		/// The datagram's length in bytes.
		size_t getLength() const;
		/// Byte 0, which may be an invalid opcode (20 and above); nullopt for an empty datagram.
		std::optional<uint8_t> getOpcode() const;
		/// The size a packet of this datagram's opcode has: the fixed size, or the one computed in 64 bits from
		/// the count field of GAME_FRAME and TIME_SYNC. Nullopt for an empty datagram, an invalid opcode, or
		/// a GAME_FRAME or TIME_SYNC too short to hold its count field.
		std::optional<uint64_t> getExpectedSize() const;
		/// Whether the opcode is valid and the length is exactly that packet's size.
		bool hasExpectedSize() const;

		/// A copy of the fixed-size packet T; nullopt unless byte 0 is T's opcode and the length is sizeof(T).
		template<typename T>
		std::optional<T> read() const
		{
			static_assert(std::is_trivially_copyable_v<T> && std::is_base_of_v<Packet, T>);
			static_assert(T::OPCODE != OPCODE_GAME_FRAME && T::OPCODE != OPCODE_TIME_SYNC,
				"variable-length packets have their own reads");

			std::array<uint8_t, sizeof(T)> bytes;

			if (this->_bytes.size() != sizeof(T) || this->_bytes[0] != T::OPCODE)
				return std::nullopt;
			std::memcpy(bytes.data(), this->_bytes.data(), sizeof(T));
			return std::bit_cast<T>(bytes);
		}
		/// The GAME_FRAME of the datagram; nullopt unless the opcode is GAME_FRAME and the length is 17 + 2 x nbInputs.
		std::optional<GameFrame> readGameFrame() const;
		/// The TIME_SYNC of the datagram; nullopt unless the opcode is TIME_SYNC and the length is 13 + 8 x nbDiffs.
		std::optional<TimeSync> readTimeSync() const;

		/// The log text. A whole packet has its fixed text; a datagram of another length shows the fields it holds
		/// ("?" for a field cut off, and no more time-sync entries than it holds), followed by its length and the
		/// packet's size. Peer text is escaped (control bytes, bytes above 126 and backslashes), so it cannot
		/// break or forge a log line. Byte 0 of 20 and above reads "Packet UNKNOWN" whatever the length.
		std::string toString() const;

	private:
		std::span<const uint8_t> _bytes;

		/// A copy of the field of type F at offset; nullopt when the datagram does not hold all of it.
		template<typename F>
		std::optional<F> _field(size_t offset) const
		{
			F value;

			if (offset > this->_bytes.size() || sizeof(F) > this->_bytes.size() - offset)
				return std::nullopt;
			std::memcpy(&value, this->_bytes.data() + offset, sizeof(value));
			return value;
		}
	};
}

#endif //EMBERLATTICE_PACKETREADER_HPP
