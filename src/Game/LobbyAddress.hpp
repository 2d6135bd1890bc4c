#ifndef EMBERLATTICE_LOBBYADDRESS_HPP
#define EMBERLATTICE_LOBBYADDRESS_HPP

#include <string_view>
#include <SFML/Network/IpAddress.hpp>

namespace Emberlattice
{
	/// The host a player asks to join, read from the clipboard text "ip[:port]".
	struct LobbyAddress {
		enum Status {
			/// ip and port hold the host.
			VALID,
			/// Nothing but white space was copied.
			EMPTY,
			/// Not four dotted decimal numbers, or the port is not a number up to 65535.
			INVALID,
		};

		/// The port joined when the text names none.
		static constexpr unsigned short DEFAULT_PORT = 10800;

		Status status = EMPTY;
		sf::IpAddress ip;
		unsigned short port = DEFAULT_PORT;

		/// Reads the text without any name lookup, so it never blocks: surrounding white space and line
		/// breaks are ignored, the address must be dotted numbers (a host name is INVALID), and the port
		/// after the first ':' is decimal, blanks allowed before it, read up to its first non-digit.
		static LobbyAddress parse(std::string_view text);
	};
}

#endif //EMBERLATTICE_LOBBYADDRESS_HPP
