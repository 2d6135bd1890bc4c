/*
 * Decodes received datagrams from a borrowed view of their bytes. The opcode selects the size the
 * packet should have, that size is compared with the real length, and only on an exact match do
 * the variable-length reads copy out the head and its entries. A mismatch gives nullopt, not a
 * partial result.
 */
#include "LibCore/Resources/Network/PacketReader.hpp"
#include "LibCore/Resources/Network/PacketSizes.hpp"

// The packets derive from their head (non-standard layout); offsetof holds for these plain structures.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Emberlattice
{
	PacketReader::PacketReader(const void *data, size_t length) :
		_bytes(static_cast<const uint8_t *>(data), length)
	{
	}

	size_t PacketReader::getLength() const
	{
		return this->_bytes.size();
	}

	std::optional<uint8_t> PacketReader::getOpcode() const
	{
		if (this->_bytes.empty())
			return std::nullopt;
		return this->_bytes[0];
	}

	std::optional<uint64_t> PacketReader::getExpectedSize() const
	{
		auto opcode = this->getOpcode();

		// Must precede headSize, which indexes its table of 20 entries without a check.
		if (!opcode || *opcode > OPCODE_TIME_SYNC)
			return std::nullopt;

		auto count = PacketSizes::countField(*opcode);

		if (!count)
			return PacketSizes::headSize(*opcode);
		// A GAME_FRAME needs 17 bytes for this: the count lies at 13 and takes 4.
		auto entries = this->_field<uint32_t>(count->offset);

		if (!entries)
			return std::nullopt;
		// A count of 3 in a GAME_FRAME gives 17 + 2 x 3 = 23. The 64-bit product cannot wrap, so a
		// huge count cannot pass for a short datagram.
		return PacketSizes::headSize(*opcode) + count->entrySize * static_cast<uint64_t>(*entries);
	}

	bool PacketReader::hasExpectedSize() const
	{
		auto size = this->getExpectedSize();

		return size && *size == this->_bytes.size();
	}

	std::optional<PacketReader::GameFrame> PacketReader::readGameFrame() const
	{
		// An empty datagram fails the first test, as an empty optional equals no opcode. The size
		// test bounds the count before a vector of that length is allocated, and makes the
		// dereferences below valid.
		if (this->getOpcode() != OPCODE_GAME_FRAME || !this->hasExpectedSize())
			return std::nullopt;

		GameFrame frame{
			*this->_field<uint32_t>(offsetof(PacketGameFrame, gameId)),
			*this->_field<uint32_t>(offsetof(PacketGameFrame, frameId)),
			*this->_field<uint32_t>(offsetof(PacketGameFrame, expecting)),
			std::vector<PacketInput>(*this->_field<uint32_t>(offsetof(PacketGameFrame, nbInputs)))
		};

		for (size_t i = 0; i < frame.inputs.size(); i++) {
			// Bits 10-15 are ignored on arrival.
			auto word = static_cast<uint16_t>(*this->_field<uint16_t>(sizeof(PacketGameFrame) + i * sizeof(PacketInput)) & 0x03FF);

			// The axes come back signed: 0x00C0 has bits 6-7 set, which reads as -1, left.
			frame.inputs[i] = std::bit_cast<PacketInput>(word);
		}
		return frame;
	}

	std::optional<PacketReader::TimeSync> PacketReader::readTimeSync() const
	{
		if (this->getOpcode() != OPCODE_TIME_SYNC || !this->hasExpectedSize())
			return std::nullopt;

		TimeSync sync{
			*this->_field<uint32_t>(offsetof(PacketTimeSync, frameId)),
			*this->_field<uint32_t>(offsetof(PacketTimeSync, expecting)),
			std::vector<long long>(*this->_field<uint32_t>(offsetof(PacketTimeSync, nbDiffs)))
		};

		// _field copies the bytes, so the misaligned entries need no special care.
		for (size_t i = 0; i < sync.diffs.size(); i++)
			sync.diffs[i] = *this->_field<long long>(sizeof(PacketTimeSync) + i * sizeof(long long));
		return sync;
	}
}
