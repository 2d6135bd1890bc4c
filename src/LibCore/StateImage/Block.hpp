#ifndef EMBERLATTICE_STATEIMAGE_BLOCK_HPP
#define EMBERLATTICE_STATEIMAGE_BLOCK_HPP

#include <bit>
#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

/// Reading and writing the packed blocks of a state image.
///
/// A state image is a byte buffer that the owner of a match state (battle object, fighter, battle
/// manager) fills with its blocks one after the other: rollback restores from it, and netplay dumps
/// and compares it when peers desync. Every block is a `#pragma pack(1)` struct (alignof 1, layout
/// pinned by static_assert next to its writer), little-endian, and may be followed by a variable
/// part (arrays whose counts the fixed part holds). Each field lies at an offset of the block that is
/// a multiple of its own alignment, so that a copy in Aligned has every field naturally aligned.
/// Blocks lie at any offset of an image: never use a block in place through a reference of its own
/// type; copy it out with read or Aligned and write it back with writeTo, write or writeArray.
///
/// Everything here is a pure function of its arguments: no state, no lock, callable from any thread.
namespace Emberlattice::StateImage
{
	static_assert(std::endian::native == std::endian::little, "state images are little-endian");

	template<typename T>
	concept Plain = std::is_trivially_copyable_v<T>;

	/// A copy of a packed block in storage aligned for all of its fields, so that they can be read,
	/// compared and passed by reference. A default-made one is zero-filled, padding included, so that
	/// two images of the same state are equal byte for byte.
	template<Plain T>
	struct Aligned {
		alignas(8) T fields;

		Aligned() { std::memset(static_cast<void *>(&this->fields), 0, sizeof(T)); }
		/// Copies the block found at offset bytes of image.
		explicit Aligned(const void *image, size_t offset = 0)
		{
			std::memcpy(static_cast<void *>(&this->fields), static_cast<const char *>(image) + offset, sizeof(T));
		}

		/// Copies the block to offset bytes of image, which holds at least offset + sizeof(T) bytes.
		void writeTo(void *image, size_t offset = 0) const
		{
			std::memcpy(static_cast<char *>(image) + offset, &this->fields, sizeof(T));
		}
	};

	/// The value of type T stored at offset bytes of image.
	template<Plain T>
	T read(const void *image, size_t offset = 0)
	{
		T value;

		std::memcpy(static_cast<void *>(&value), static_cast<const char *>(image) + offset, sizeof(T));
		return value;
	}

	/// Item index of an array of T starting at offset bytes of image.
	template<Plain T>
	T readItem(const void *image, size_t offset, size_t index)
	{
		return read<T>(image, offset + index * sizeof(T));
	}

	/// Stores value at offset bytes of image.
	template<Plain T>
	void write(void *image, size_t offset, const T &value)
	{
		std::memcpy(static_cast<char *>(image) + offset, &value, sizeof(T));
	}

	/// Stores value as the field of the packed block type Block that starts at image, with the field's
	/// own type and offset: for writers that fill a block in place, field by field.
#define STATE_IMAGE_WRITE_FIELD(Block, image, field, value) \
	::Emberlattice::StateImage::write<decltype(Block::field)>((image), offsetof(Block, field), (value))

	/// Stores count items at offset bytes of image; returns the bytes written.
	template<Plain T>
	size_t writeArray(void *image, size_t offset, const T *items, size_t count)
	{
		if (count != 0)
			std::memcpy(static_cast<char *>(image) + offset, items, count * sizeof(T));
		return count * sizeof(T);
	}

	/// The text of a fixed character field: up to its first NUL, or the whole field without one.
	template<size_t N>
	std::string fixedText(const char (&field)[N])
	{
		return std::string(field, strnlen(field, N));
	}

	/// Fills a fixed character field with text, cut to the field's size, NUL-padded (no NUL is kept
	/// when text fills the field).
	template<size_t N>
	void setFixedText(char (&field)[N], const std::string &text)
	{
		size_t size = text.size() < N ? text.size() : N;

		std::memset(field, 0, N);
		std::memcpy(field, text.data(), size);
	}
}

#endif //EMBERLATTICE_STATEIMAGE_BLOCK_HPP
