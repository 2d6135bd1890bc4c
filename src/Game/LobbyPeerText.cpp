/*
 * Cleans text received from a peer; the string and drawing versions both end in the fixed-field
 * version, so one replacement rule serves them all.
 */
#include <algorithm>
#include <cstring>
#include "Game/LobbyPeerText.hpp"
#include "LibCore/Resources/Network/Packet.hpp"

namespace Emberlattice
{
	std::string boundedPeerText(const char (&field)[32])
	{
		auto text = textField(field);

		// Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and
		// would turn into '?'.
		for (auto &c : text)
			if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
				c = '?';
		return text;
	}

	std::string boundedPeerText(const std::string &text)
	{
		char field[32] = {};

		// A 40-byte text keeps its first 32 bytes; a shorter one is followed by the field's zeros.
		std::memcpy(field, text.data(), std::min(text.size(), sizeof(field)));
		return boundedPeerText(field);
	}

	sf::String drawnPeerText(const std::string &text)
	{
		auto bounded = boundedPeerText(text);

		return sf::String::fromUtf8(bounded.begin(), bounded.end());
	}
}
