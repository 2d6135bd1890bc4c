#include "Game/LobbyPeerText.hpp"
#include "LibCore/Resources/Network/Packet.hpp"

namespace Emberlattice
{
	std::string boundedPeerText(const char (&field)[32])
	{
		auto text = textField(field);

		for (auto &c : text)
			if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
				c = '?';
		return text;
	}
}
