/*
 * Carries a fault's text as a standard exception; the ERROR variant passes the packet's text to
 * its base and keeps a copy.
 */
#include "LibCore/Resources/Network/NetworkException.hpp"

namespace Emberlattice
{
	NetworkException::NetworkException(std::string message) :
		_message(std::move(message))
	{
	}

	const char *NetworkException::what() const noexcept
	{
		return this->_message.c_str();
	}

	ErrorPacketException::ErrorPacketException(const PacketError &packet) :
		NetworkException(packet.toString()),
		packet(packet)
	{
	}
}
