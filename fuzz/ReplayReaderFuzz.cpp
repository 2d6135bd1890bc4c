// Any bytes read as a replay against a small fixed roster and stage list give a replay or a code;
// an accepted replay written back gives the very bytes that were read.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include "Game/Replay/ReplayFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	// Three characters, the last without palettes; two stages.
	static const Emberlattice::ReplaySizes sizes{{4, 3, 0}, {1, 3}};
	std::string_view bytes{reinterpret_cast<const char *>(data), size};
	auto result = Emberlattice::readReplay(bytes, sizes);

	if (result.replay.has_value() == !result.code.empty())
		std::abort();
	if (result.replay && Emberlattice::writeReplay(*result.replay) != bytes)
		std::abort();
	return 0;
}
