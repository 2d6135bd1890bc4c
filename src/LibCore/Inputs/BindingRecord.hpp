#ifndef EMBERLATTICE_BINDINGRECORD_HPP
#define EMBERLATTICE_BINDINGRECORD_HPP

#include <array>
#include <cstdint>
#include <ostream>

namespace Emberlattice::BindingRecord
{
	/// The four little-endian bytes of a signed 32-bit value, whatever the host's byte order.
	inline std::array<char, 4> int32Bytes(int32_t value)
	{
		auto bits = static_cast<uint32_t>(value);

		return {
			static_cast<char>(bits & 0xFF),
			static_cast<char>((bits >> 8) & 0xFF),
			static_cast<char>((bits >> 16) & 0xFF),
			static_cast<char>((bits >> 24) & 0xFF)
		};
	}

	/// The signed 32-bit value of four little-endian bytes.
	inline int32_t readInt32(const char *bytes)
	{
		uint32_t bits = 0;

		for (int i = 3; i >= 0; i--)
			bits = (bits << 8) | static_cast<unsigned char>(bytes[i]);
		return static_cast<int32_t>(bits);
	}

	inline void writeInt32(std::ostream &stream, int32_t value)
	{
		auto bytes = int32Bytes(value);

		stream.write(bytes.data(), bytes.size());
	}
}

#endif //EMBERLATTICE_BINDINGRECORD_HPP
