// Feeds arbitrary datagrams to the packet reader and the packets' log texts, and checks what must hold
// for any bytes: nothing is read past the datagram (the sanitizers watch that), a log text is one line
// of printable characters, a read succeeds exactly when the length is the packet's size, and a packet
// read back is the same packet (same bytes, same text) when built again.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "LibCore/Resources/Network/PacketReader.hpp"

using namespace Emberlattice;

namespace
{
	void require(bool condition, const char *what)
	{
		if (!condition) {
			std::fprintf(stderr, "Property broken: %s\n", what);
			std::abort();
		}
	}

	template<typename T>
	void checkFixed(const PacketReader &reader, const uint8_t *data, size_t size)
	{
		auto packet = reader.read<T>();

		require(packet.has_value() == reader.hasExpectedSize(), "a fixed-size read succeeds exactly at the packet's size");
		if (!packet)
			return;
		require(std::memcmp(&*packet, data, size) == 0, "a read copies every byte");
		require(packet->toString() == reader.toString(), "a packet read back has the datagram's text");
	}

	template<typename... T>
	void checkFixedPackets(uint8_t opcode, const PacketReader &reader, const uint8_t *data, size_t size)
	{
		((opcode == T::OPCODE ? checkFixed<T>(reader, data, size) : void()), ...);
	}

	void checkGameFrame(const PacketReader &reader, const uint8_t *data, size_t size)
	{
		auto frame = reader.readGameFrame();

		require(frame.has_value() == reader.hasExpectedSize(), "a GAME_FRAME read succeeds exactly at its size");
		if (!frame || frame->inputs.empty())
			return;

		std::list<std::pair<unsigned, PacketInput>> queue;

		for (size_t i = 0; i < frame->inputs.size(); i++)
			queue.emplace_back(frame->frameId + i, frame->inputs[i]);

		auto packet = PacketGameFrame::create(queue, frame->expecting, frame->gameId);
		auto *bytes = reinterpret_cast<const uint8_t *>(packet.get());

		require(packet->getSize() == size, "a GAME_FRAME built again has the same size");
		require(std::memcmp(bytes, data, sizeof(PacketGameFrame)) == 0, "a GAME_FRAME built again has the same head");
		for (size_t i = sizeof(PacketGameFrame); i < size; i++)
			// Bits 10-15 (the high byte's upper six bits) are dropped on arrival.
			require(bytes[i] == (i % 2 == 1 ? data[i] : (data[i] & 0x03)), "a GAME_FRAME built again has the same inputs");
		require(packet->toString() == reader.toString(), "a GAME_FRAME built again has the same text");
	}

	void checkTimeSync(const PacketReader &reader, const uint8_t *data, size_t size)
	{
		auto sync = reader.readTimeSync();

		require(sync.has_value() == reader.hasExpectedSize(), "a TIME_SYNC read succeeds exactly at its size");
		if (!sync || sync->diffs.empty())
			return;

		std::list<std::pair<unsigned, long long>> queue;

		for (size_t i = 0; i < sync->diffs.size(); i++)
			queue.emplace_back(sync->frameId + i, sync->diffs[i]);

		auto packet = PacketTimeSync::create(queue, sync->expecting);

		require(packet->getSize() == size && std::memcmp(packet.get(), data, size) == 0, "a TIME_SYNC built again is the same");
		require(packet->toString() == reader.toString(), "a TIME_SYNC built again has the same text");
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	// No datagram is longer than the receive buffer.
	if (size > RECV_BUFFER_SIZE)
		return 0;

	PacketReader reader{data, size};
	auto text = reader.toString();

	for (char c : text)
		require(c >= 0x20 && c <= 0x7E, "a log text is one line of printable characters");
	if (size == 0)
		return 0;

	auto opcode = data[0];

	if (opcode > OPCODE_TIME_SYNC) {
		require(text == "Packet UNKNOWN", "an invalid opcode reads Packet UNKNOWN");
		require(!reader.getExpectedSize() && !reader.hasExpectedSize(), "an invalid opcode has no size");
		return 0;
	}
	checkFixedPackets<PacketHello, PacketOlleh, PacketRedirect, PacketPunch, PacketPing, PacketPong, PacketGameStart,
	                  PacketInitRequest, PacketInitSuccess, PacketError, PacketDelayUpdate, PacketMenuSwitch,
	                  PacketSyncTest, PacketState, PacketReplay, PacketQuit, PacketGameQuit,
	                  PacketDesyncDetected>(opcode, reader, data, size);
	if (opcode == OPCODE_GAME_FRAME)
		checkGameFrame(reader, data, size);
	if (opcode == OPCODE_TIME_SYNC)
		checkTimeSync(reader, data, size);
	return 0;
}
