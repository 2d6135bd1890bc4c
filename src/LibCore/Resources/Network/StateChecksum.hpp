#ifndef EMBERLATTICE_STATECHECKSUM_HPP
#define EMBERLATTICE_STATECHECKSUM_HPP

#include <cstddef>
#include <cstdint>

namespace Emberlattice
{
	/// The checksum both peers compare: a Fletcher-style sum over words 16-bit little-endian signed words of
	/// data, in blocks of 360 words. 0xFFFFFFFF for no word. Computed in unsigned arithmetic with the
	/// results of the signed sums (a sum over unsigned words would differ).
	uint32_t stateChecksum(const void *data, unsigned long long words);

	/// The checksum of a whole image: its size / 2 words, so an odd last byte is not covered.
	inline uint32_t imageChecksum(const void *data, size_t size)
	{
		return stateChecksum(data, size / 2);
	}
}

#endif //EMBERLATTICE_STATECHECKSUM_HPP
