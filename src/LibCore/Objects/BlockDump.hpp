#ifndef EMBERLATTICE_BLOCKDUMP_HPP
#define EMBERLATTICE_BLOCKDUMP_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include "LibCore/StateImage/Block.hpp"
#include "LibCore/StateImage/Dump.hpp"

/// The dumps of a class's own block in an object's state image, which follows the blocks of its base
/// classes. Each class hands its name, its packed block type and its field walk
/// `walk(a, b, row)`, which calls `row(label, fieldOfA, fieldOfB)` for every field in dump order.
namespace Emberlattice::BlockDump
{
	/// The address of a block in decimal, as the save and restore log lines show it.
	inline std::string address(const void *block)
	{
		return std::to_string(reinterpret_cast<uintptr_t>(block));
	}

	/// Logs the block that starts base bytes into image, base being what the base classes' printContent
	/// returned. Returns base + the block size, or 0 when base is 0 or the block runs past dataSize.
	template<typename Data, typename Walk>
	size_t content(const char *name, const char *msgStart, const void *image, unsigned startOffset, size_t dataSize, size_t base, Walk &&walk)
	{
		if (base == 0)
			return 0;
		StateImage::heading(name, startOffset + base);
		if (!StateImage::fits(startOffset + base, sizeof(Data), dataSize))
			return 0;

		StateImage::Aligned<Data> block{image, base};

		walk(block.fields, block.fields, StateImage::ContentLines{msgStart});
		return base + sizeof(Data);
	}

	/// Logs the fields in which the blocks base bytes into the two images differ, base being what the
	/// base classes' printDifference returned. Returns base + the block size, or 0 when base is 0.
	template<typename Data, typename Walk>
	size_t difference(const char *name, const char *msgStart, const void *image1, const void *image2, unsigned startOffset, size_t base, Walk &&walk)
	{
		if (base == 0)
			return 0;
		StateImage::heading(name, startOffset + base);

		StateImage::Aligned<Data> a{image1, base};
		StateImage::Aligned<Data> b{image2, base};

		walk(a.fields, b.fields, StateImage::DifferenceLines{msgStart});
		return base + sizeof(Data);
	}
}

#endif //EMBERLATTICE_BLOCKDUMP_HPP
