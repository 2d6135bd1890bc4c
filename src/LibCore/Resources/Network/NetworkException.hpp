#ifndef EMBERLATTICE_NETWORKEXCEPTION_HPP
#define EMBERLATTICE_NETWORKEXCEPTION_HPP

#include <exception>
#include <string>
#include "LibCore/Resources/Network/Packet.hpp"

namespace Emberlattice
{
	/// A fault of the online protocol; what() is its message.
	class NetworkException : public std::exception {
	private:
		std::string _message;

	public:
		explicit NetworkException(std::string message);
		const char *what() const noexcept override;
	};

	/// A peer answered with an ERROR packet: the message is the packet's text, the packet is kept.
	class ErrorPacketException : public NetworkException {
	public:
		PacketError packet;

		explicit ErrorPacketException(const PacketError &packet);
	};
}

#endif //EMBERLATTICE_NETWORKEXCEPTION_HPP
