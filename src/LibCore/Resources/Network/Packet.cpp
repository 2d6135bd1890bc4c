/*
 * Builds the packets a peer sends, laying each field straight into packed memory so that the
 * structure's bytes are the datagram. Fixed-size packets are complete once constructed. GAME_FRAME
 * and TIME_SYNC instead go through create, which allocates one byte array for head and entries,
 * fills both, and hands the array to a shared pointer. getSize, getInput and getDiff then work
 * from the count in the head and the bytes behind it, so they need the object to stay in the array
 * it was built in. The compile-time checks pin the field offsets that the peers must agree on.
 */
#include <bit>
#include <cstring>
#include <new>
#include "LibCore/Resources/Network/Packet.hpp"
#include "LibCore/Assert.hpp"

namespace Emberlattice
{
	// No integer is byte-swapped before sending, so a big-endian host would put reversed numbers
	// on the wire. The build stops there instead.
	static_assert(std::endian::native == std::endian::little, "packets are laid over little-endian memory");

	// The packets derive from their head, which makes them non-standard-layout; offsetof still holds for these
	// plain structures on every compiler we build with.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
	static_assert(offsetof(Packet, opcode) == 0);
	// Packing to 1 makes an offset the sum of the sizes before it: the opcode takes 1 byte and
	// magic 4, so targetIp lies at 5. With natural alignment magic would move to 4.
	static_assert(offsetof(PacketHello, magic) == 1);
	static_assert(offsetof(PacketHello, targetIp) == 5);
	static_assert(offsetof(PacketHello, targetPort) == 9);
	static_assert(offsetof(PacketRedirect, targetIp) == 1);
	static_assert(offsetof(PacketRedirect, targetPort) == 5);
	static_assert(offsetof(PacketPunch, targetIp) == 1);
	static_assert(offsetof(PacketPunch, targetPort) == 5);
	static_assert(offsetof(PacketPing, seqId) == 1);
	static_assert(offsetof(PacketPong, seqId) == 1);
	static_assert(offsetof(PacketGameStart, seed) == 1);
	static_assert(offsetof(PacketGameStart, p1chr) == 5);
	static_assert(offsetof(PacketGameStart, p1pal) == 9);
	static_assert(offsetof(PacketGameStart, p2chr) == 13);
	static_assert(offsetof(PacketGameStart, p2pal) == 17);
	static_assert(offsetof(PacketGameStart, stage) == 21);
	static_assert(offsetof(PacketGameStart, platformConfig) == 25);
	static_assert(offsetof(PacketGameFrame, gameId) == 1);
	static_assert(offsetof(PacketGameFrame, frameId) == 5);
	static_assert(offsetof(PacketGameFrame, expecting) == 9);
	// The count has to stay the last head field: PacketSizes::countField finds it as the head size
	// less 4, here 17 - 4 = 13.
	static_assert(offsetof(PacketGameFrame, nbInputs) == 13);
	static_assert(offsetof(PacketInitRequest, spectator) == 1);
	static_assert(offsetof(PacketInitRequest, playerName) == 2);
	static_assert(offsetof(PacketInitRequest, gameVersion) == 34);
	static_assert(offsetof(PacketInitSuccess, playerName) == 1);
	static_assert(offsetof(PacketInitSuccess, gameVersion) == 33);
	static_assert(offsetof(PacketError, code) == 1);
	static_assert(offsetof(PacketError, faultingOpcode) == 5);
	static_assert(offsetof(PacketError, faultingSize) == 6);
	static_assert(offsetof(PacketDelayUpdate, frameId) == 1);
	static_assert(offsetof(PacketDelayUpdate, delay) == 5);
	static_assert(offsetof(PacketMenuSwitch, menuId) == 1);
	static_assert(offsetof(PacketMenuSwitch, opmenuId) == 5);
	static_assert(offsetof(PacketSyncTest, frameId) == 1);
	static_assert(offsetof(PacketSyncTest, stateChecksum) == 5);
	static_assert(offsetof(PacketState, compressedSize) == 1);
	static_assert(offsetof(PacketReplay, compressedSize) == 1);
	static_assert(offsetof(PacketDesyncDetected, computedChecksum) == 1);
	static_assert(offsetof(PacketDesyncDetected, receivedChecksum) == 5);
	static_assert(offsetof(PacketDesyncDetected, frameId) == 9);
	static_assert(offsetof(PacketTimeSync, frameId) == 1);
	static_assert(offsetof(PacketTimeSync, expecting) == 5);
	// Last in the head for the same reason as nbInputs: 13 - 4 = 9.
	static_assert(offsetof(PacketTimeSync, nbDiffs) == 9);
#pragma GCC diagnostic pop

	namespace
	{
		// Bits 10-15 of an input word are sent as 0.
		constexpr uint16_t inputBitsMask = 0x03FF;

		/// The writers' rule: at most 32 characters, the rest of the field zero bytes.
		void copyText(char (&field)[32], const char *text)
		{
			// Stops at 32 even when the text is longer, so longer texts are cut without an error.
			size_t length = strnlen(text, sizeof(field));

			std::memcpy(field, text, length);
			// "abc" gives length 3 and 29 zero bytes. A text of 32 or more leaves nothing to fill,
			// and the field then has no terminator. The fill also keeps leftover memory contents
			// off the wire.
			std::memset(field + length, 0, sizeof(field) - length);
		}

		/// The byte buffer of a variable-length packet, released unless handed to a shared pointer.
		template<typename T>
		struct PacketBuffer {
			// Must stay declared before packet: members are initialised in declaration order, and
			// packet is constructed inside this array.
			std::unique_ptr<uint8_t[]> bytes;
			T *packet;

			// size must be at least sizeof(T). Only the head is initialised here; the bytes behind
			// it hold indeterminate values until the caller writes the entries.
			explicit PacketBuffer(size_t size) :
				bytes(new uint8_t[size]),
				packet(new (bytes.get()) T())
			{
			}

			// The head sizes are odd (17 and 13), so entries are generally misaligned and have to
			// be copied with memcpy rather than through a typed pointer.
			uint8_t *body() const { return this->bytes.get() + sizeof(T); }

			std::shared_ptr<T> share()
			{
				// Ownership is dropped first because the shared_ptr constructor calls the deleter
				// itself if it throws; keeping it here would free the array twice. Call share
				// once, as the last step.
				this->bytes.release();
				return std::shared_ptr<T>(this->packet, deleteArray<T>);
			}
		};
	}

	size_t textFieldLength(const char (&field)[32])
	{
		return strnlen(field, sizeof(field));
	}

	std::string textField(const char (&field)[32])
	{
		// The length is passed explicitly because a full field of 32 characters has no terminator
		// to stop at.
		return std::string(field, textFieldLength(field));
	}

	PacketHello::PacketHello(const std::string &version, uint32_t ip, uint32_t port) :
		Packet(OPCODE),
		magic(computeMagic(version)),
		targetIp(ip),
		targetPort(port)
	{
	}

	// An empty version yields the offset basis itself. The multiplication wraps modulo 2^32, which
	// unsigned arithmetic guarantees.
	uint32_t PacketHello::computeMagic(const std::string &version)
	{
		// 32-bit FNV-1a with its standard offset basis as the seed: no platform-dependent input.
		uint32_t hash = 2166136261U;

		// The bytes are taken as unsigned: a signed char of 0x80 or above would sign-extend and
		// flip the upper 24 bits of the hash, giving different magics on different platforms.
		for (unsigned char c : version) {
			hash ^= c;
			hash *= 16777619U;
		}
		return hash;
	}

	uint32_t PacketHello::getMagic() const
	{
		return this->magic;
	}

	PacketOlleh::PacketOlleh() :
		Packet(OPCODE)
	{
	}

	PacketRedirect::PacketRedirect(uint32_t ip, uint32_t port) :
		Packet(OPCODE),
		targetIp(ip),
		targetPort(port)
	{
	}

	PacketPunch::PacketPunch(uint32_t ip, uint32_t port) :
		Packet(OPCODE),
		targetIp(ip),
		targetPort(port)
	{
	}

	PacketPing::PacketPing(uint32_t seqId) :
		Packet(OPCODE),
		seqId(seqId)
	{
	}

	PacketPong::PacketPong(uint32_t seqId) :
		Packet(OPCODE),
		seqId(seqId)
	{
	}

	PacketGameStart::PacketGameStart(uint32_t seed, uint32_t p1chr, uint32_t p1pal, uint32_t p2chr, uint32_t p2pal,
	                                 uint32_t stage, uint32_t platformConfig) :
		Packet(OPCODE),
		seed(seed),
		p1chr(p1chr),
		p1pal(p1pal),
		p2chr(p2chr),
		p2pal(p2pal),
		stage(stage),
		platformConfig(platformConfig)
	{
	}

	PacketGameFrame::PacketGameFrame() :
		Packet(OPCODE),
		gameId(0),
		frameId(0),
		expecting(0),
		nbInputs(0)
	{
	}

	std::shared_ptr<PacketGameFrame> PacketGameFrame::create(
		std::list<std::pair<unsigned, PacketInput>> &inputs, uint32_t expecting, uint32_t gameId)
	{
		// Three inputs take 17 + 2 x 3 = 23 bytes.
		PacketBuffer<PacketGameFrame> buffer{sizeof(PacketGameFrame) + sizeof(PacketInput) * inputs.size()};
		auto *packet = buffer.packet;
		size_t i = 0;

		// Comes before front(), which is undefined on an empty list.
		DEBUG_ASSERT(!inputs.empty());
		packet->gameId = gameId;
		// The receiver numbers the inputs from here, so a gap in the queue would shift the later
		// ones. A queue of frames 40, 41, 42 sends 40, and input 2 is read as frame 42.
		packet->frameId = inputs.front().first;
		packet->expecting = expecting;
		packet->nbInputs = static_cast<uint32_t>(inputs.size());
		for (auto &entry : inputs) {
			// A word of 0xFC41 becomes 0x0041: n held and direction right, with the unused bits
			// cleared.
			auto word = static_cast<uint16_t>(std::bit_cast<uint16_t>(entry.second) & inputBitsMask);

			std::memcpy(buffer.body() + i * sizeof(word), &word, sizeof(word));
			i++;
		}
		// The comparison with nbInputs also catches a queue size that did not fit in 32 bits.
		DEBUG_ASSERT(i == inputs.size() && i == packet->nbInputs);
		return buffer.share();
	}

	uint64_t PacketGameFrame::getSize() const
	{
		// Widening comes before the multiplication: in 32 bits, 0x80000000 inputs x 2 would wrap
		// to 0.
		return sizeof(PacketGameFrame) + sizeof(PacketInput) * static_cast<uint64_t>(this->nbInputs);
	}

	PacketInput PacketGameFrame::getInput(size_t i) const
	{
		uint16_t word;

		DEBUG_ASSERT(i < this->nbInputs);
		// Reads behind the structure, so a PacketGameFrame copied by value has no inputs to
		// return. Input 2 starts at byte 17 + 2 x 2 = 21.
		std::memcpy(&word, reinterpret_cast<const uint8_t *>(this) + sizeof(*this) + i * sizeof(word), sizeof(word));
		return std::bit_cast<PacketInput>(word);
	}

	PacketInitRequest::PacketInitRequest(const char *name, const char *version, bool spectator) :
		Packet(OPCODE),
		spectator(spectator)
	{
		// 31 characters pass and leave the last byte zero; 32 would fill the field.
		DEBUG_ASSERT(strlen(name) < sizeof(this->playerName));
		DEBUG_ASSERT(strlen(version) < sizeof(this->gameVersion));
		copyText(this->playerName, name);
		copyText(this->gameVersion, version);
	}

	PacketInitSuccess::PacketInitSuccess(const char *name, const char *version) :
		Packet(OPCODE)
	{
		// No length assertion here: a name of 40 characters is cut to 32, so read these fields
		// with textField, not as C strings.
		copyText(this->playerName, name);
		copyText(this->gameVersion, version);
	}

	PacketError::PacketError(uint32_t code, Opcode faultingOpcode, uint64_t faultingSize) :
		Packet(OPCODE),
		code(code),
		faultingOpcode(faultingOpcode),
		faultingSize(faultingSize)
	{
	}

	PacketDelayUpdate::PacketDelayUpdate(uint32_t delay, uint32_t frameId) :
		Packet(OPCODE),
		frameId(frameId),
		delay(delay)
	{
	}

	PacketMenuSwitch::PacketMenuSwitch(uint32_t menuId, uint32_t opmenuId) :
		Packet(OPCODE),
		menuId(menuId),
		opmenuId(opmenuId)
	{
	}

	PacketSyncTest::PacketSyncTest(uint32_t stateChecksum, uint32_t frameId) :
		Packet(OPCODE),
		frameId(frameId),
		stateChecksum(stateChecksum)
	{
	}

	PacketState::PacketState() :
		Packet(OPCODE),
		compressedSize(0)
	{
	}

	PacketReplay::PacketReplay() :
		Packet(OPCODE),
		compressedSize(0)
	{
	}

	PacketQuit::PacketQuit() :
		Packet(OPCODE)
	{
	}

	PacketGameQuit::PacketGameQuit() :
		Packet(OPCODE)
	{
	}

	PacketDesyncDetected::PacketDesyncDetected(uint32_t computedChecksum, uint32_t receivedChecksum, uint32_t frameId) :
		Packet(OPCODE),
		computedChecksum(computedChecksum),
		receivedChecksum(receivedChecksum),
		frameId(frameId)
	{
	}

	PacketTimeSync::PacketTimeSync() :
		Packet(OPCODE),
		frameId(0),
		expecting(0),
		nbDiffs(0)
	{
	}

	std::shared_ptr<PacketTimeSync> PacketTimeSync::create(std::list<std::pair<unsigned, long long>> &diffs, uint32_t expecting)
	{
		// Two differences take 13 + 8 x 2 = 29 bytes.
		PacketBuffer<PacketTimeSync> buffer{sizeof(PacketTimeSync) + sizeof(long long) * diffs.size()};
		auto *packet = buffer.packet;
		size_t i = 0;

		DEBUG_ASSERT(!diffs.empty());
		// As in GAME_FRAME, the later frame numbers are implied by position, so the queue must be
		// consecutive.
		packet->frameId = diffs.front().first;
		packet->expecting = expecting;
		packet->nbDiffs = static_cast<uint32_t>(diffs.size());
		for (auto &entry : diffs) {
			// The signed value is copied in its memory form, so negative differences travel as
			// two's complement.
			std::memcpy(buffer.body() + i * sizeof(entry.second), &entry.second, sizeof(entry.second));
			i++;
		}
		DEBUG_ASSERT(i == diffs.size() && i == packet->nbDiffs);
		return buffer.share();
	}

	uint64_t PacketTimeSync::getSize() const
	{
		return sizeof(PacketTimeSync) + sizeof(long long) * static_cast<uint64_t>(this->nbDiffs);
	}

	long long PacketTimeSync::getDiff(size_t i) const
	{
		long long diff;

		DEBUG_ASSERT(i < this->nbDiffs);
		// Entry 1 starts at byte 13 + 8 = 21, again behind the structure, so this needs the buffer
		// create made.
		std::memcpy(&diff, reinterpret_cast<const uint8_t *>(this) + sizeof(*this) + i * sizeof(diff), sizeof(diff));
		return diff;
	}
}
