#ifndef EMBERLATTICE_PACKET_HPP
#define EMBERLATTICE_PACKET_HPP

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include "LibCore/Resources/Network/PacketInput.hpp"

/// The online protocol's packets: one packet per UDP datagram, each a packed little-endian structure whose
/// first byte is its Opcode and whose size is the datagram's whole length.
///
/// These structures are for building packets to send. A received datagram is never cast to one of them
/// (it may be short, long or misaligned): PacketReader checks its length and copies the fields out.
namespace Emberlattice
{
	/// The largest datagram a connection receives and the largest packet it may send.
	constexpr size_t RECV_BUFFER_SIZE = 2048;

	/// Byte 0 of every packet. Values 20 to 255 are invalid opcodes.
	enum Opcode : uint8_t {
		OPCODE_HELLO,
		OPCODE_OLLEH,
		OPCODE_REDIRECT,
		OPCODE_PUNCH,
		OPCODE_PING,
		OPCODE_PONG,
		OPCODE_GAME_START,
		OPCODE_GAME_FRAME,
		OPCODE_INIT_REQUEST,
		OPCODE_INIT_SUCCESS,
		OPCODE_ERROR,
		OPCODE_DELAY_UPDATE,
		OPCODE_MENU_SWITCH,
		OPCODE_SYNC_TEST,
		OPCODE_STATE,
		OPCODE_REPLAY,
		OPCODE_QUIT,
		OPCODE_GAME_QUIT,
		OPCODE_DESYNC_DETECTED,
		OPCODE_TIME_SYNC,
	};

	/// The code of an ERROR packet. Codes above 8 have no text.
	enum ErrorCode : uint32_t {
		ERROR_NOT_IMPLEMENTED,
		ERROR_UNEXPECTED_OPCODE,
		ERROR_INVALID_OPCODE,
		ERROR_SIZE_MISMATCH,
		ERROR_VERSION_MISMATCH,
		ERROR_GAME_NOT_STARTED,
		ERROR_GAME_ALREADY_STARTED,
		ERROR_SPECTATORS_DISABLED,
		ERROR_BLACKLISTED,
	};

	/// Display names of the opcodes, by value (note "Init error" for OPCODE_ERROR).
	inline constexpr const char *opcodeStrings[] = {
		"Hello",
		"Olleh",
		"Redirect",
		"Punch",
		"Ping",
		"Pong",
		"Game start",
		"Game frame",
		"Init request",
		"Init success",
		"Init error",
		"Delay update",
		"Menu switch",
		"Sync test",
		"State",
		"Replay",
		"Quit",
		"Game quit",
		"Desync detected",
		"Time sync",
	};
	static_assert(std::size(opcodeStrings) == OPCODE_TIME_SYNC + 1);

	/// Texts of the error codes, by value.
	inline constexpr const char *errorStrings[] = {
		"Not implemented",
		"Unexpected opcode",
		"Invalid opcode",
		"Size mismatch",
		"Version mismatch",
		"Game not started",
		"Game already started",
		"Spectators disabled",
		"Blacklisted",
	};
	static_assert(std::size(errorStrings) == ERROR_BLACKLISTED + 1);

	/// Array delete of the byte buffer a variable-length packet was built in; a null pointer is ignored.
	template<typename T>
	void deleteArray(T *packet)
	{
		delete[] reinterpret_cast<uint8_t *>(packet);
	}

	/// Length of a 32-byte text field by the readers' rule: up to the first zero byte, at most 32.
	size_t textFieldLength(const char (&field)[32]);
	/// The text of a 32-byte text field by the readers' rule.
	std::string textField(const char (&field)[32]);

#pragma pack(push, 1)
	/// The common head of every packet.
	struct Packet {
		Opcode opcode;

		explicit Packet(Opcode opcode) : opcode(opcode) {}

		/// The log text of the whole packet built at this address, its size taken from the opcode (and the count
		/// field of GAME_FRAME and TIME_SYNC): "Packet UNKNOWN" for opcodes of 20 and above. Every packet
		/// structure inherits it. For a received datagram, whose length is the one to trust, use PacketReader.
		std::string toString() const;
	};

	struct PacketHello : Packet {
		static constexpr Opcode OPCODE = OPCODE_HELLO;

		uint32_t magic;
		/// IPv4 address, first octet in the most significant byte.
		uint32_t targetIp;
		uint32_t targetPort;

		PacketHello(const std::string &version, uint32_t ip, uint32_t port);

		/// The version magic: a 32-bit hash of the version text with a fixed seed, the same in every process.
		static uint32_t computeMagic(const std::string &version);
		uint32_t getMagic() const;
	};

	struct PacketOlleh : Packet {
		static constexpr Opcode OPCODE = OPCODE_OLLEH;

		PacketOlleh();
	};

	struct PacketRedirect : Packet {
		static constexpr Opcode OPCODE = OPCODE_REDIRECT;

		/// IPv4 address, first octet in the most significant byte.
		uint32_t targetIp;
		uint32_t targetPort;

		PacketRedirect(uint32_t ip, uint32_t port);
	};

	struct PacketPunch : Packet {
		static constexpr Opcode OPCODE = OPCODE_PUNCH;

		/// IPv4 address, first octet in the most significant byte.
		uint32_t targetIp;
		uint32_t targetPort;

		PacketPunch(uint32_t ip, uint32_t port);
	};

	struct PacketPing : Packet {
		static constexpr Opcode OPCODE = OPCODE_PING;

		uint32_t seqId;

		explicit PacketPing(uint32_t seqId);
	};

	struct PacketPong : Packet {
		static constexpr Opcode OPCODE = OPCODE_PONG;

		/// The seqId of the PING answered.
		uint32_t seqId;

		explicit PacketPong(uint32_t seqId);
	};

	struct PacketGameStart : Packet {
		static constexpr Opcode OPCODE = OPCODE_GAME_START;

		uint32_t seed;
		uint32_t p1chr;
		uint32_t p1pal;
		uint32_t p2chr;
		uint32_t p2pal;
		uint32_t stage;
		uint32_t platformConfig;

		PacketGameStart(uint32_t seed, uint32_t p1chr, uint32_t p1pal, uint32_t p2chr, uint32_t p2pal,
			uint32_t stage, uint32_t platformConfig);
	};

	/// The head of a GAME_FRAME; nbInputs PacketInputs follow it, input i for frame frameId + i.
	struct PacketGameFrame : Packet {
		static constexpr Opcode OPCODE = OPCODE_GAME_FRAME;

		uint32_t gameId;
		uint32_t frameId;
		/// Acknowledges every input numbered below it.
		uint32_t expecting;
		uint32_t nbInputs;

		/// Opcode only (the other fields are 0).
		PacketGameFrame();

		/// Builds the packet of a queue of consecutive (frame, input) pairs, oldest first, in a byte buffer of
		/// exactly its size. Only the first frame number goes on the wire. An empty queue is an assertion failure.
		static std::shared_ptr<PacketGameFrame> create(
			std::list<std::pair<unsigned, PacketInput>> &inputs, uint32_t expecting, uint32_t gameId);
		/// 17 + 2 x nbInputs, formed in 64 bits.
		uint64_t getSize() const;
		/// Input i of a packet built by create; i must be below nbInputs.
		PacketInput getInput(size_t i) const;
	};

	struct PacketInitRequest : Packet {
		static constexpr Opcode OPCODE = OPCODE_INIT_REQUEST;

		/// 0 joins as the player, 1 as a spectator.
		uint8_t spectator;
		char playerName[32];
		char gameVersion[32];

		/// Both texts must be shorter than 32 characters (assertion failures), so both fields end with a zero byte.
		PacketInitRequest(const char *name, const char *version, bool spectator);
	};

	struct PacketInitSuccess : Packet {
		static constexpr Opcode OPCODE = OPCODE_INIT_SUCCESS;

		/// Up to 32 characters, zero-filled: a field of 32 characters has no zero byte.
		char playerName[32];
		char gameVersion[32];

		/// Copies at most 32 characters of each text.
		PacketInitSuccess(const char *name, const char *version);
	};

	struct PacketError : Packet {
		static constexpr Opcode OPCODE = OPCODE_ERROR;

		/// An ErrorCode (any value on arrival).
		uint32_t code;
		/// Opcode of the offending packet, any byte value.
		Opcode faultingOpcode;
		/// Length of the offending datagram.
		uint64_t faultingSize;

		PacketError(uint32_t code, Opcode faultingOpcode, uint64_t faultingSize);
	};

	struct PacketDelayUpdate : Packet {
		static constexpr Opcode OPCODE = OPCODE_DELAY_UPDATE;

		/// Sent as 0, not read by receivers.
		uint32_t frameId;
		uint32_t delay;

		/// Note the argument order, the reverse of the fields'.
		PacketDelayUpdate(uint32_t delay, uint32_t frameId);
	};

	struct PacketMenuSwitch : Packet {
		static constexpr Opcode OPCODE = OPCODE_MENU_SWITCH;

		uint32_t menuId;
		/// The menu id the sender last learnt for the receiver.
		uint32_t opmenuId;

		PacketMenuSwitch(uint32_t menuId, uint32_t opmenuId);
	};

	struct PacketSyncTest : Packet {
		static constexpr Opcode OPCODE = OPCODE_SYNC_TEST;

		uint32_t frameId;
		uint32_t stateChecksum;

		/// Note the argument order, the reverse of the fields'.
		PacketSyncTest(uint32_t stateChecksum, uint32_t frameId);
	};

	/// Reserved: nothing builds or accepts it; only its 32-bit count at offset 1 is fixed.
	struct PacketState : Packet {
		static constexpr Opcode OPCODE = OPCODE_STATE;

		uint32_t compressedSize;

		/// Opcode only (compressedSize 0).
		PacketState();
	};

	/// Reserved like PacketState.
	struct PacketReplay : Packet {
		static constexpr Opcode OPCODE = OPCODE_REPLAY;

		uint32_t compressedSize;

		/// Opcode only (compressedSize 0).
		PacketReplay();
	};

	struct PacketQuit : Packet {
		static constexpr Opcode OPCODE = OPCODE_QUIT;

		PacketQuit();
	};

	struct PacketGameQuit : Packet {
		static constexpr Opcode OPCODE = OPCODE_GAME_QUIT;

		PacketGameQuit();
	};

	struct PacketDesyncDetected : Packet {
		static constexpr Opcode OPCODE = OPCODE_DESYNC_DETECTED;

		uint32_t computedChecksum;
		uint32_t receivedChecksum;
		uint32_t frameId;

		PacketDesyncDetected(uint32_t computedChecksum, uint32_t receivedChecksum, uint32_t frameId);
	};

	/// The head of a TIME_SYNC; nbDiffs signed 64-bit differences follow it, entry i for frame frameId + i.
	struct PacketTimeSync : Packet {
		static constexpr Opcode OPCODE = OPCODE_TIME_SYNC;

		uint32_t frameId;
		/// Acknowledges every entry numbered below it.
		uint32_t expecting;
		uint32_t nbDiffs;

		/// Opcode only (the other fields are 0).
		PacketTimeSync();

		/// Builds the packet of a queue of (frame, difference in microseconds) pairs, oldest first, in a byte buffer
		/// of exactly its size. Only the first frame number goes on the wire. An empty queue is an assertion failure.
		static std::shared_ptr<PacketTimeSync> create(std::list<std::pair<unsigned, long long>> &diffs, uint32_t expecting);
		/// 13 + 8 x nbDiffs, formed in 64 bits.
		uint64_t getSize() const;
		/// Entry i of a packet built by create; i must be below nbDiffs.
		long long getDiff(size_t i) const;
	};
#pragma pack(pop)

	/// Wire size of each fixed-size packet.
	static_assert(sizeof(Packet) == 1);
	static_assert(sizeof(PacketHello) == 13);
	static_assert(sizeof(PacketOlleh) == 1);
	static_assert(sizeof(PacketRedirect) == 9);
	static_assert(sizeof(PacketPunch) == 9);
	static_assert(sizeof(PacketPing) == 5);
	static_assert(sizeof(PacketPong) == 5);
	static_assert(sizeof(PacketGameStart) == 29);
	static_assert(sizeof(PacketGameFrame) == 17);
	static_assert(sizeof(PacketInitRequest) == 66);
	static_assert(sizeof(PacketInitSuccess) == 65);
	static_assert(sizeof(PacketError) == 14);
	static_assert(sizeof(PacketDelayUpdate) == 9);
	static_assert(sizeof(PacketMenuSwitch) == 9);
	static_assert(sizeof(PacketSyncTest) == 9);
	static_assert(sizeof(PacketState) == 5);
	static_assert(sizeof(PacketReplay) == 5);
	static_assert(sizeof(PacketQuit) == 1);
	static_assert(sizeof(PacketGameQuit) == 1);
	static_assert(sizeof(PacketDesyncDetected) == 13);
	static_assert(sizeof(PacketTimeSync) == 13);
	static_assert(sizeof(PacketInput) == 2);
	static_assert(sizeof(long long) == 8);
}

#endif //EMBERLATTICE_PACKET_HPP
