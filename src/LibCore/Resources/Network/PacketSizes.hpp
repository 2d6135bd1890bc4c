#ifndef EMBERLATTICE_PACKETSIZES_HPP
#define EMBERLATTICE_PACKETSIZES_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include "LibCore/Resources/Network/Packet.hpp"

/// The packets' sizes by opcode, shared by the reader and the log texts.
namespace Emberlattice::PacketSizes
{
	/// Where the count field of a variable-length packet lies and how large each of its entries is.
	struct CountField {
		size_t offset;
		size_t entrySize;
	};

	/// The size of each packet, by opcode: for GAME_FRAME and TIME_SYNC the head without the entries.
	inline constexpr std::array<size_t, OPCODE_TIME_SYNC + 1> headSizes = {
		sizeof(PacketHello),
		sizeof(PacketOlleh),
		sizeof(PacketRedirect),
		sizeof(PacketPunch),
		sizeof(PacketPing),
		sizeof(PacketPong),
		sizeof(PacketGameStart),
		sizeof(PacketGameFrame),
		sizeof(PacketInitRequest),
		sizeof(PacketInitSuccess),
		sizeof(PacketError),
		sizeof(PacketDelayUpdate),
		sizeof(PacketMenuSwitch),
		sizeof(PacketSyncTest),
		sizeof(PacketState),
		sizeof(PacketReplay),
		sizeof(PacketQuit),
		sizeof(PacketGameQuit),
		sizeof(PacketDesyncDetected),
		sizeof(PacketTimeSync),
	};

	/// The head size of a valid opcode (0 to 19).
	constexpr size_t headSize(uint8_t opcode)
	{
		return headSizes[opcode];
	}

	/// The count field of GAME_FRAME and TIME_SYNC; nullopt for the fixed-size packets.
	constexpr std::optional<CountField> countField(uint8_t opcode)
	{
		// The count is the last field of the head, its entries follow the head.
		if (opcode == OPCODE_GAME_FRAME)
			return CountField{sizeof(PacketGameFrame) - sizeof(uint32_t), sizeof(PacketInput)};
		if (opcode == OPCODE_TIME_SYNC)
			return CountField{sizeof(PacketTimeSync) - sizeof(uint32_t), sizeof(long long)};
		return std::nullopt;
	}
}

#endif //EMBERLATTICE_PACKETSIZES_HPP
