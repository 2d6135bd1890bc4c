#ifndef EMBERLATTICE_TESTS_NETTESTTOOLS_HPP
#define EMBERLATTICE_TESTS_NETTESTTOOLS_HPP

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Resources/Network/ClientConnection.hpp"
#include "LibCore/Resources/Network/MemoryNetwork.hpp"
#include "LibCore/Resources/Network/ServerConnection.hpp"

namespace NetTest
{
	using Bytes = std::vector<unsigned char>;
	using Emberlattice::Connection;
	using Emberlattice::MemoryNetwork;

	/// A time source the test moves by hand: the seam of the 10-second drop and of the ERROR budget.
	class ManualClock {
	private:
		std::shared_ptr<sf::Time> _now = std::make_shared<sf::Time>(sf::seconds(100));

	public:
		void advance(sf::Time by) { *this->_now += by; }
		Connection::TimeSource source() const
		{
			return [now = this->_now]{ return *now; };
		}
	};

	/// The bytes of a fixed-size packet.
	template<typename P>
	Bytes bytesOf(const P &packet)
	{
		Bytes bytes(sizeof(P));

		std::memcpy(bytes.data(), &packet, sizeof(P));
		return bytes;
	}

	/// A datagram of the given length whose first byte is the opcode, the rest zero.
	inline Bytes blank(unsigned char opcode, std::size_t size)
	{
		Bytes bytes(size, 0);

		if (size)
			bytes[0] = opcode;
		return bytes;
	}

	/// A GAME_FRAME of count inputs from firstFrame, the input of frame f being f & 0x3F (button bits only).
	inline Bytes gameFrame(unsigned gameId, unsigned firstFrame, unsigned expecting, unsigned count)
	{
		std::list<std::pair<unsigned, Emberlattice::PacketInput>> inputs;

		for (unsigned i = 0; i < count; i++) {
			uint16_t raw = (firstFrame + i) & 0x3F;
			Emberlattice::PacketInput input;

			std::memcpy(static_cast<void *>(&input), &raw, 2);
			inputs.emplace_back(firstFrame + i, input);
		}
		if (inputs.empty()) {
			Bytes bytes = blank(Emberlattice::OPCODE_GAME_FRAME, 17);
			uint32_t fields[3] = {gameId, firstFrame, expecting};

			std::memcpy(bytes.data() + 1, fields, sizeof(fields));
			return bytes;
		}

		auto packet = Emberlattice::PacketGameFrame::create(inputs, expecting, gameId);
		auto raw = reinterpret_cast<const unsigned char *>(packet.get());

		return {raw, raw + packet->getSize()};
	}

	/// A TIME_SYNC of the given entries from firstFrame.
	inline Bytes timeSyncPacket(unsigned firstFrame, unsigned expecting, const std::vector<long long> &diffs)
	{
		std::list<std::pair<unsigned, long long>> entries;

		for (unsigned i = 0; i < diffs.size(); i++)
			entries.emplace_back(firstFrame + i, diffs[i]);
		if (entries.empty()) {
			Bytes bytes = blank(Emberlattice::OPCODE_TIME_SYNC, 13);
			uint32_t fields[2] = {firstFrame, expecting};

			std::memcpy(bytes.data() + 1, fields, sizeof(fields));
			return bytes;
		}

		auto packet = Emberlattice::PacketTimeSync::create(entries, expecting);
		auto raw = reinterpret_cast<const unsigned char *>(packet.get());

		return {raw, raw + packet->getSize()};
	}

	inline uint32_t u32At(const Bytes &bytes, std::size_t offset)
	{
		uint32_t value = 0;

		if (offset + 4 <= bytes.size())
			std::memcpy(&value, bytes.data() + offset, 4);
		return value;
	}

	inline uint64_t u64At(const Bytes &bytes, std::size_t offset)
	{
		uint64_t value = 0;

		if (offset + 8 <= bytes.size())
			std::memcpy(&value, bytes.data() + offset, 8);
		return value;
	}

	/// One datagram as a test reads it: its opcode, and for an ERROR its code, faulting opcode and size.
	struct Reply {
		int opcode = -1;
		unsigned code = 0;
		unsigned faultingOpcode = 0;
		uint64_t faultingSize = 0;

		bool operator==(const Reply &) const = default;
	};

	inline Reply readReply(const Bytes &bytes)
	{
		Reply reply;

		if (bytes.empty())
			return reply;
		reply.opcode = bytes[0];
		if (reply.opcode == Emberlattice::OPCODE_ERROR && bytes.size() == 14) {
			reply.code = u32At(bytes, 1);
			reply.faultingOpcode = bytes[5];
			reply.faultingSize = u64At(bytes, 6);
		}
		return reply;
	}

	inline void PrintTo(const Reply &reply, std::ostream *os)
	{
		*os << "{opcode " << reply.opcode;
		if (reply.opcode == Emberlattice::OPCODE_ERROR)
			*os << ", code " << reply.code << ", faulting " << reply.faultingOpcode << ", size " << reply.faultingSize;
		*os << "}";
	}

	inline Reply error(unsigned code, unsigned faultingOpcode, uint64_t size)
	{
		return {Emberlattice::OPCODE_ERROR, code, faultingOpcode, size};
	}

	inline Reply only(unsigned char opcode)
	{
		return {opcode, 0, 0, 0};
	}

	/// A scene switch a probe saw, with its arguments.
	struct Switch {
		std::string name;
		std::unique_ptr<Emberlattice::SceneArguments> args;

		template<typename A>
		A *as() const { return dynamic_cast<A *>(this->args.get()); }
	};

	/// A side whose scene switches are recorded instead of reaching a scene manager, and whose protected state
	/// a test reads and sets. onSwitch, when set, runs at each switch (on the main thread, inside update).
	template<typename Side>
	class Probe : public Side {
	public:
		using Remote = Connection::Remote;

		std::vector<Switch> switches;
		std::function<void (const std::string &, Emberlattice::SceneArguments *)> onSwitch;
		Emberlattice::IScene *shownScene = nullptr;

		using Side::Side;

		/// Adds a peer in a state; state 1 makes it the opponent.
		Remote &addPeer(const sf::IpAddress &ip, unsigned short port, int state)
		{
			auto &peer = this->_remotes.emplace_back(*this, ip, port);

			peer.state = state;
			if (state == 1)
				this->_opponent = &peer;
			return peer;
		}

		/// Starts the connection as if hosting or connecting had succeeded, without a bound port.
		void start() { this->_terminated = false; }

		std::vector<std::string> switchNames() const
		{
			std::vector<std::string> names;

			for (auto &entry : this->switches)
				names.push_back(entry.name);
			return names;
		}

		const std::list<Remote> &remotes() const { return this->_remotes; }
		Remote *opponent() const { return this->_opponent; }
		unsigned currentMenu() const { return this->_currentMenu; }
		unsigned opponentMenu() const { return this->_opponentMenu; }
		void setMenus(unsigned current, unsigned opponent) { this->_currentMenu = current; this->_opponentMenu = opponent; }
		unsigned gameId() const { return this->_gameId; }
		unsigned expectedInputFrame() const { return this->_expectedInputFrame; }
		void setExpectedInputFrame(unsigned frame) { this->_expectedInputFrame = frame; }
		unsigned expectedDiffFrame() const { return this->_expectedDiffFrame; }
		std::size_t sendQueueSize() const { return this->_sendQueue.size(); }
		std::vector<std::pair<unsigned, long long>> timeSyncQueue() const { return {this->_timeSyncQueue.begin(), this->_timeSyncQueue.end()}; }
		const std::map<unsigned, unsigned> &checksums() const { return this->_checksums; }
		const Connection::GameStartParams &startParams() const { return this->_startParams; }
		void setDelay(unsigned delay) { this->_delay = delay; }

	protected:
		void _switchScene(const std::string &name, Emberlattice::SceneArguments *args) override
		{
			this->switches.push_back({name, std::unique_ptr<Emberlattice::SceneArguments>(args)});
			if (this->onSwitch)
				this->onSwitch(name, args);
		}

		Emberlattice::IScene *_currentScene() override
		{
			return this->shownScene;
		}
	};

	using HostProbe = Probe<Emberlattice::ServerConnection>;
	using ClientProbe = Probe<Emberlattice::ClientConnection>;

	/// A raw endpoint on a memory network: the test plays a peer byte by byte.
	class MemoryPeer {
	private:
		std::shared_ptr<MemoryNetwork> _network;

	public:
		sf::IpAddress ip;
		unsigned short port;

		MemoryPeer(std::shared_ptr<MemoryNetwork> network, const sf::IpAddress &ip, unsigned short port) :
			_network(std::move(network)),
			ip(ip),
			port(port)
		{
			this->_network->open(ip, port);
		}
		~MemoryPeer()
		{
			this->_network->close(this->ip, this->port);
		}

		void send(const Bytes &bytes, const sf::IpAddress &toIp, unsigned short toPort) const
		{
			this->_network->post({this->ip, this->port, toIp, toPort, bytes});
		}

		/// Every datagram received since the last call, oldest first.
		std::vector<Bytes> take() const
		{
			std::vector<Bytes> result;

			for (auto &datagram : this->_network->takeAll(this->ip, this->port))
				result.push_back(datagram.bytes);
			return result;
		}

		std::vector<Reply> replies() const
		{
			std::vector<Reply> result;

			for (auto &bytes : this->take())
				result.push_back(readReply(bytes));
			return result;
		}
	};

	/// The address the connections under test listen on in a memory network.
	inline const sf::IpAddress SELF{10, 0, 0, 1};
	inline constexpr unsigned short SELF_PORT = 10800;
	inline const sf::IpAddress PEER{10, 0, 0, 2};
	inline constexpr unsigned short PEER_PORT = 5000;

	/// A side on a memory network at SELF, started, with a manual clock; the peer at PEER plays the wire.
	template<typename Side>
	struct Bench {
		std::shared_ptr<MemoryNetwork> network = std::make_shared<MemoryNetwork>();
		ManualClock clock;
		std::shared_ptr<Probe<Side>> side;
		MemoryPeer peer{network, PEER, PEER_PORT};

		explicit Bench(const std::string &name = "self")
		{
			auto socket = this->network->socket(SELF);

			socket->bind(SELF_PORT, SELF);
			this->side = std::make_shared<Probe<Side>>(name, std::move(socket));
			this->side->setTimeSource(this->clock.source());
			this->side->start();
		}

		/// Sends one datagram from the peer and lets the side handle it.
		void deliver(const Bytes &bytes)
		{
			this->peer.send(bytes, SELF, SELF_PORT);
			this->side->update();
		}
	};
}

#endif //EMBERLATTICE_TESTS_NETTESTTOOLS_HPP
