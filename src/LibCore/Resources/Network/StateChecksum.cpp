/*
 * Adds signed 16-bit words into two running sums, the second of which adds up the first and so
 * makes word order count, then packs the folded sums into 32 bits.
 */
#include <algorithm>
#include "LibCore/Resources/Network/StateChecksum.hpp"

namespace Emberlattice
{
	namespace
	{
		// The sign-preserving shift of the signed sums, on their unsigned bits.
		uint32_t shiftRight16(uint32_t value)
		{
			return (value >> 16) | ((value & 0x80000000U) ? 0xFFFF0000U : 0);
		}

		uint32_t fold(uint32_t sum)
		{
			return (sum & 0xFFFF) + shiftRight16(sum);
		}
	}

	uint32_t stateChecksum(const void *data, unsigned long long words)
	{
		auto bytes = static_cast<const unsigned char *>(data);
		uint32_t sum1 = 0xFFFF;
		uint32_t sum2 = 0xFFFF;

		if (words == 0)
			return 0xFFFFFFFF;
		while (words) {
			auto block = std::min<unsigned long long>(words, 360);

			words -= block;
			for (unsigned long long i = 0; i < block; i++, bytes += 2) {
				auto word = static_cast<int16_t>(bytes[0] | (bytes[1] << 8));

				// The bytes FF FF are the word -1: adding 0xFFFFFFFF wraps and takes sum1 from
				// 0xFFFF to 0xFFFE.
				sum1 += static_cast<uint32_t>(static_cast<int32_t>(word));
				sum2 += sum1;
			}
			sum1 = fold(sum1);
			sum2 = fold(sum2);
		}
		return ((sum2 + shiftRight16(sum2)) << 16) | fold(sum1);
	}
}
