// Drives a host and a client through the receive path update uses, on an in-process network (no socket).
//
// Input: one byte choosing where the session starts (0 the handshake, 1 the character select, 2 the match),
// then records of one control byte, a 16-bit little-endian length and that many datagram bytes.
// Control bits: 0 the side that receives (host or client); 1-2 the sender (0 the other side, 1-3 strangers);
// 3 a match tick after the update (one local input and sample queued, then receive).
// The corpus is recorded traffic of real sessions in this format.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include "LibCore/Resources/Network/ClientConnection.hpp"
#include "LibCore/Resources/Network/MemoryNetwork.hpp"
#include "LibCore/Resources/Network/ServerConnection.hpp"

using namespace Emberlattice;

namespace
{
	const sf::IpAddress HOST{10, 0, 0, 1};
	const sf::IpAddress CLIENT{10, 0, 0, 2};
	const sf::IpAddress STRANGER{10, 0, 0, 3};
	constexpr unsigned short HOST_PORT = 10800;

	// Scene switches go nowhere: the arguments are released at once.
	template<typename Side>
	class Quiet : public Side {
	public:
		using Side::Side;

	protected:
		void _switchScene(const std::string &, SceneArguments *args) override
		{
			delete args;
		}

		IScene *_currentScene() override
		{
			return nullptr;
		}
	};

	struct Session {
		std::shared_ptr<MemoryNetwork> network = std::make_shared<MemoryNetwork>();
		Quiet<ServerConnection> host{"host", network->socket(HOST)};
		Quiet<ClientConnection> client{"client", network->socket(CLIENT)};
		unsigned frame = 0;

		Session()
		{
			this->host.host(HOST_PORT, HOST);
			this->client.connect(HOST, HOST_PORT);
			// Its first HELLO binds the client's port.
			this->client.update();
		}

		void step(int frames)
		{
			for (int i = 0; i < frames; i++) {
				this->client.update();
				this->host.update();
			}
		}

		void tick()
		{
			this->host.send(InputStruct{});
			this->client.send(InputStruct{});
			this->host.timeSync(static_cast<long long>(this->frame % 7) - 3, this->frame);
			this->client.timeSync(static_cast<long long>(this->frame % 5) - 2, this->frame);
			this->frame++;
			this->host.receive();
			this->client.receive();
		}
	};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return 0;

	Session session;

	if (data[0] % 3 >= 1) {
		session.step(4);
		session.host.notifySwitchMenu();
		session.client.notifySwitchMenu();
		session.step(4);
	}
	if (data[0] % 3 == 2) {
		session.host.updateDelay(2);
		session.host.startGame(1, 0, 0, 0, 0, 0, 0);
		session.step(4);
		session.host.notifySwitchMenu();
		session.client.notifySwitchMenu();
		session.step(2);
	}
	// Whatever the sides sent each other so far is not part of the input.
	session.network->takeAll(HOST, HOST_PORT);
	session.network->takeAll(CLIENT, session.client.getLocalPort());

	for (size_t at = 1; at + 3 <= size; ) {
		uint8_t control = data[at];
		size_t length = data[at + 1] | (data[at + 2] << 8);

		at += 3;
		if (length > size - at)
			length = size - at;
		if (length > RECV_BUFFER_SIZE)
			length = RECV_BUFFER_SIZE;

		bool toClient = control & 1;
		unsigned sender = (control >> 1) & 3;
		sf::IpAddress from = sender ? STRANGER : (toClient ? HOST : CLIENT);
		unsigned short fromPort = sender ? static_cast<unsigned short>(7000 + sender) : (toClient ? HOST_PORT : session.client.getLocalPort());
		MemoryNetwork::Datagram datagram{from, fromPort, toClient ? CLIENT : HOST,
			toClient ? session.client.getLocalPort() : HOST_PORT, {data + at, data + at + length}};

		session.network->post(std::move(datagram));
		at += length;
		if (toClient)
			session.client.update();
		else
			session.host.update();
		if (control & 8)
			session.tick();
		// Replies leave the picture, so the input alone decides what arrives.
		session.network->takeAll(HOST, HOST_PORT);
		session.network->takeAll(CLIENT, session.client.getLocalPort());
	}
	return 0;
}
