#ifndef EMBERLATTICE_TESTS_PACKETBYTES_HPP
#define EMBERLATTICE_TESTS_PACKETBYTES_HPP

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>
#include "LibCore/Resources/Network/PacketReader.hpp"

namespace PacketBytes
{
	using Bytes = std::vector<uint8_t>;

	/// The wire bytes of a fixed-size packet.
	template<typename T>
	Bytes of(const T &packet)
	{
		Bytes bytes(sizeof(T));

		std::memcpy(bytes.data(), &packet, sizeof(T));
		return bytes;
	}

	/// The wire bytes of a built variable-length packet.
	template<typename T>
	Bytes of(const std::shared_ptr<T> &packet)
	{
		Bytes bytes(packet->getSize());

		std::memcpy(bytes.data(), packet.get(), bytes.size());
		return bytes;
	}

	/// Little-endian bytes of an integer, to write datagrams by hand.
	template<typename I>
	void append(Bytes &bytes, I value)
	{
		for (size_t i = 0; i < sizeof(I); i++)
			bytes.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
	}

	/// The reader of a heap copy of exactly the datagram's length, so that AddressSanitizer sees
	/// any read past its end.
	struct Datagram {
		std::unique_ptr<uint8_t[]> data;
		size_t length;

		explicit Datagram(const Bytes &bytes) :
			data(new uint8_t[bytes.empty() ? 1 : bytes.size()]),
			length(bytes.size())
		{
			if (!bytes.empty())
				std::memcpy(this->data.get(), bytes.data(), bytes.size());
		}

		Emberlattice::PacketReader reader() const { return Emberlattice::PacketReader(this->data.get(), this->length); }
	};

	inline std::string hex(const Bytes &bytes)
	{
		static constexpr char digits[] = "0123456789ABCDEF";
		std::string text;

		for (auto b : bytes) {
			if (!text.empty())
				text += ' ';
			text += digits[b >> 4];
			text += digits[b & 0xF];
		}
		return text;
	}
}

#endif //EMBERLATTICE_TESTS_PACKETBYTES_HPP
