#ifndef EMBERLATTICE_LOBBYPEERTEXT_HPP
#define EMBERLATTICE_LOBBYPEERTEXT_HPP

#include <string>

namespace Emberlattice
{
	/// A peer's 32-byte text field (player name, game version) made safe to log or draw: at most 32 bytes,
	/// up to the first zero byte, each control character (a line break would forge a log line) replaced by '?'.
	std::string boundedPeerText(const char (&field)[32]);
}

#endif //EMBERLATTICE_LOBBYPEERTEXT_HPP
