#ifndef EMBERLATTICE_LOBBYPEERTEXT_HPP
#define EMBERLATTICE_LOBBYPEERTEXT_HPP

#include <string>
#include <SFML/System/String.hpp>

namespace Emberlattice
{
	/// A peer's 32-byte text field (player name, game version) made safe to log or draw: at most 32 bytes,
	/// up to the first zero byte, each control character (a line break would forge a log line) replaced by '?'.
	std::string boundedPeerText(const char (&field)[32]);
	/// The same for a text read from such a field before (a peer's name kept by the connection).
	std::string boundedPeerText(const std::string &text);
	/// That text ready to draw (read as UTF-8).
	sf::String drawnPeerText(const std::string &text);
}

#endif //EMBERLATTICE_LOBBYPEERTEXT_HPP
