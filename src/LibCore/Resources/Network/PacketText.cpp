/*
 * Turns packets into log lines with one formatter for both directions. Packet::toString works out
 * the length of a packet built locally and wraps its own memory in a PacketReader;
 * PacketReader::toString does the formatting. Fields are fetched through the bounds-checked
 * _field, and the helpers below turn a missing one into "?", so a truncated datagram still yields
 * a line. A length that disagrees with the opcode is reported at the end of that line.
 */
#include <algorithm>
#include <charconv>
#include "LibCore/Resources/Network/PacketReader.hpp"
#include "LibCore/Resources/Network/PacketSizes.hpp"

// The packets derive from their head (non-standard layout); offsetof holds for these plain structures.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Emberlattice
{
	namespace
	{
		using TextField = std::array<char, 32>;
		using Address = std::array<uint8_t, 4>;

		/// What a field cut off by the end of a datagram reads as.
		constexpr const char *missing = "?";

		template<typename I>
		std::string decimal(const std::optional<I> &value)
		{
			// A uint8_t promotes to int here, so an opcode prints as a number and not as a
			// character.
			return value ? std::to_string(*value) : missing;
		}

		std::string hex(const std::optional<uint32_t> &value)
		{
			// Eight digits hold the largest 32-bit value, so to_chars cannot run out of room.
			char buffer[8];

			if (!value)
				return missing;
			// to_chars writes no terminator; its end pointer bounds the string. There is no prefix
			// or padding: 255 reads "ff".
			return {buffer, std::to_chars(std::begin(buffer), std::end(buffer), *value, 16).ptr};
		}

		/// The four bytes in the order they stand in the packet, each 0 to 255.
		std::string address(const std::optional<Address> &bytes)
		{
			if (!bytes)
				return missing;
			return std::to_string((*bytes)[0]) + "." + std::to_string((*bytes)[1]) + "." +
				std::to_string((*bytes)[2]) + "." + std::to_string((*bytes)[3]);
		}

		/// Peer text up to its first zero byte, at most 32, with every byte that could break or forge a log line
		/// (control bytes, bytes above 126) written as \xNN and the backslash doubled.
		std::string name(const std::optional<TextField> &field)
		{
			// A full field of 32 escaped bytes grows to 128 characters.
			static constexpr char digits[] = "0123456789abcdef";
			std::string text;

			if (!field)
				return missing;
			for (char c : *field) {
				// Where char is signed, bytes from 0x80 would be negative: they would be taken for
				// control bytes, and the shift below would index before the digits.
				auto byte = static_cast<unsigned char>(c);

				if (byte == 0)
					break;
				// Without the doubling, a peer who typed a backslash followed by x0a would look
				// the same in the log as one who sent a real newline.
				if (byte == '\\')
					text += "\\\\";
				else if (byte < 0x20 || byte > 0x7E) {
					text += "\\x";
					// High half first: a newline, 0x0A, takes digits 0 and 10 and reads x0a after
					// the backslash.
					text += digits[byte >> 4];
					text += digits[byte & 0xF];
				} else
					text += c;
			}
			return text;
		}

		template<typename Table, typename I>
		std::string tableText(const Table &table, const std::optional<I> &value, const char *unknown)
		{
			if (!value)
				return missing;
			// One comparison is enough because both callers pass unsigned values. Error code 8
			// reads "Blacklisted", 9 gives the unknown text.
			if (*value < std::size(table))
				return table[*value];
			return unknown;
		}
	}

	std::string Packet::toString() const
	{
		// One byte is enough for an opcode of 20 and above: the reader needs only byte 0 to answer
		// "Packet UNKNOWN".
		uint64_t size = sizeof(Packet);

		// The two variable-length packets are tested before the table, which holds just their
		// heads. Their count decides how many bytes behind the structure belong to the view, so it
		// must match the buffer.
		if (this->opcode == OPCODE_GAME_FRAME)
			size = static_cast<const PacketGameFrame *>(this)->getSize();
		else if (this->opcode == OPCODE_TIME_SYNC)
			size = static_cast<const PacketTimeSync *>(this)->getSize();
		else if (this->opcode <= OPCODE_TIME_SYNC)
			size = PacketSizes::headSize(this->opcode);
		// The reader borrows this object's memory for the length of the call.
		return PacketReader(this, size).toString();
	}

	std::string PacketReader::toString() const
	{
		auto opcode = this->getOpcode();
		auto u32 = [this](size_t offset) { return this->_field<uint32_t>(offset); };
		std::string text;

		if (!opcode)
			return "Empty datagram";
		// Each case formats whatever fields are present; the length is judged once, after the
		// switch.
		switch (*opcode) {
		case OPCODE_HELLO:
			text = "Packet HELLO: magic " + decimal(u32(offsetof(PacketHello, magic))) +
				" targetIp " + address(this->_field<Address>(offsetof(PacketHello, targetIp))) +
				" targetPort " + decimal(u32(offsetof(PacketHello, targetPort)));
			break;
		case OPCODE_OLLEH:
			text = "Packet OLLEH";
			break;
		case OPCODE_REDIRECT:
		case OPCODE_PUNCH:
			// Both packets have the same layout.
			text = std::string(*opcode == OPCODE_REDIRECT ? "Packet REDIRECT" : "Packet PUNCH") +
				": targetIp " + address(this->_field<Address>(offsetof(PacketRedirect, targetIp))) +
				" targetPort " + decimal(u32(offsetof(PacketRedirect, targetPort)));
			break;
		// PONG is read through PacketPing's offset, which works because seqId lies at 1 in both.
		case OPCODE_PING:
		case OPCODE_PONG:
			text = std::string(*opcode == OPCODE_PING ? "Packet PING" : "Packet PONG") +
				": seqId " + decimal(u32(offsetof(PacketPing, seqId)));
			break;
		case OPCODE_GAME_START:
			text = "Packet GAMESTART seed:" + decimal(u32(offsetof(PacketGameStart, seed))) +
				" p1chr:" + decimal(u32(offsetof(PacketGameStart, p1chr))) +
				" p1pal:" + decimal(u32(offsetof(PacketGameStart, p1pal))) +
				" p2chr:" + decimal(u32(offsetof(PacketGameStart, p2chr))) +
				" p2pal:" + decimal(u32(offsetof(PacketGameStart, p2pal))) +
				" stage:" + decimal(u32(offsetof(PacketGameStart, stage))) +
				" platformConfig:" + decimal(u32(offsetof(PacketGameStart, platformConfig)));
			break;
		case OPCODE_GAME_FRAME:
			// The count is printed as claimed and the inputs themselves are not listed. In a
			// datagram of 10 bytes gameId and frameId are shown, while expecting, which ends at
			// byte 13, and the count read "?".
			text = "Packet GAMEFRAME: " + decimal(u32(offsetof(PacketGameFrame, nbInputs))) +
				" inputs in game " + decimal(u32(offsetof(PacketGameFrame, gameId))) +
				" from frame " + decimal(u32(offsetof(PacketGameFrame, frameId))) +
				" expecting " + decimal(u32(offsetof(PacketGameFrame, expecting)));
			break;
		case OPCODE_INIT_REQUEST: {
			auto spectator = this->_field<uint8_t>(offsetof(PacketInitRequest, spectator));

			// Any nonzero byte reads as spectator.
			text = std::string("Packet INITREQUEST: As ") + (!spectator ? missing : *spectator ? "spectator" : "player") +
				" from player " + name(this->_field<TextField>(offsetof(PacketInitRequest, playerName))) +
				" using game version " + name(this->_field<TextField>(offsetof(PacketInitRequest, gameVersion)));
			break;
		}
		case OPCODE_INIT_SUCCESS:
			text = "Packet INITSUCCESS: From player " + name(this->_field<TextField>(offsetof(PacketInitSuccess, playerName))) +
				" using game version " + name(this->_field<TextField>(offsetof(PacketInitSuccess, gameVersion)));
			break;
		case OPCODE_ERROR: {
			auto code = u32(offsetof(PacketError, code));
			// Fetched as a plain byte, since the peer may send a value that is no Opcode; from 20
			// on, the table lookup gives "Unknown opcode".
			auto faultingOpcode = this->_field<uint8_t>(offsetof(PacketError, faultingOpcode));

			text = "Packet ERROR: code " + decimal(code) + " (" + tableText(errorStrings, code, "Unknown code") +
				"). Faulting packet: " + decimal(faultingOpcode) +
				" (" + tableText(opcodeStrings, faultingOpcode, "Unknown opcode") +
				") of size " + decimal(this->_field<uint64_t>(offsetof(PacketError, faultingSize))) + " bytes.";
			break;
		}
		case OPCODE_DELAY_UPDATE:
			text = "Packet DELAYUPDATE: delay " + decimal(u32(offsetof(PacketDelayUpdate, delay))) +
				" frameId " + decimal(u32(offsetof(PacketDelayUpdate, frameId)));
			break;
		case OPCODE_MENU_SWITCH:
			text = "Packet MENUSWITCH: menuId " + decimal(u32(offsetof(PacketMenuSwitch, menuId))) +
				" opmenuId " + decimal(u32(offsetof(PacketMenuSwitch, opmenuId)));
			break;
		case OPCODE_SYNC_TEST:
			text = "Packet SYNCTEST: stateChecksum " + decimal(u32(offsetof(PacketSyncTest, stateChecksum))) +
				" frameId " + decimal(u32(offsetof(PacketSyncTest, frameId)));
			break;
		case OPCODE_STATE:
		case OPCODE_REPLAY:
			// REPLAY shares STATE's layout. Both sizes are fixed at 5, so bytes after the count
			// bring on the length note below.
			text = std::string(*opcode == OPCODE_STATE ? "Packet STATE: " : "Packet REPLAY: ") +
				decimal(u32(offsetof(PacketState, compressedSize))) + " compressed bytes";
			break;
		case OPCODE_QUIT:
			text = "Packet QUIT";
			break;
		case OPCODE_GAME_QUIT:
			text = "Packet GAME_QUIT";
			break;
		case OPCODE_DESYNC_DETECTED:
			text = "Packet DESYNC_DETECTED: frameId " + decimal(u32(offsetof(PacketDesyncDetected, frameId))) +
				" computedChecksum " + hex(u32(offsetof(PacketDesyncDetected, computedChecksum))) +
				" receivedChecksum " + hex(u32(offsetof(PacketDesyncDetected, receivedChecksum)));
			break;
		case OPCODE_TIME_SYNC: {
			// The length is tested before subtracting, as the unsigned difference would wrap for a
			// datagram shorter than the head.
			auto count = u32(offsetof(PacketTimeSync, nbDiffs));
			// Only the entries the datagram holds, whatever the count field claims.
			size_t held = this->_bytes.size() < sizeof(PacketTimeSync) ? 0 :
				(this->_bytes.size() - sizeof(PacketTimeSync)) / sizeof(long long);
			// A datagram of 30 bytes claiming 1000 entries holds (30 - 13) / 8 = 2, so two are
			// listed.
			size_t shown = count ? std::min<size_t>(*count, held) : 0;

			text = "Packet TIME_SYNC: " + decimal(count) +
				" diffs from frame " + decimal(u32(offsetof(PacketTimeSync, frameId))) +
				" expecting " + decimal(u32(offsetof(PacketTimeSync, expecting)));
			for (size_t i = 0; i < shown; i++)
				text += " [" + std::to_string(i) + "] " +
					decimal(this->_field<long long>(sizeof(PacketTimeSync) + i * sizeof(long long)));
			break;
		}
		default:
			// Returns at once because the length note below would look up a head size this opcode
			// does not have.
			return "Packet UNKNOWN";
		}
		if (!this->hasExpectedSize()) {
			// Empty datagrams and invalid opcodes have already returned, so nullopt here means the
			// count field is cut off and just the head size is known. A PING of 3 bytes ends in
			// "(datagram of 3 bytes, packet of 5)", a GAME_FRAME of 10 in "packet of at least
			// 17)".
			auto expected = this->getExpectedSize();

			text += " (datagram of " + std::to_string(this->_bytes.size()) + " bytes, packet of " +
				(expected ? std::to_string(*expected) : "at least " + std::to_string(PacketSizes::headSize(*opcode))) + ")";
		}
		return text;
	}
}
