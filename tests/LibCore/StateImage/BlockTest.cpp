/*
 * Tests the StateImage helpers that copy packed structs, arrays and fixed-size text into and out
 * of a raw byte image. Sample stands in for a real block. Images and fields are filled with a
 * marker value beforehand, so a byte written by mistake, or one left unwritten, can be seen.
 */
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Box.hpp"
#include "LibCore/StateImage/Block.hpp"

using namespace Emberlattice;

namespace
{
#pragma pack(push, 1)
	// Every field at a multiple of its alignment, as blocks are laid out.
	struct Sample {
		// The fields take 4 + 8 + 1 + 6 = 19 bytes. Without packing, the struct would be padded at
		// its end to a multiple of its alignment, and the size check below would fail.
		uint32_t count;
		Vector2i speed;
		uint8_t flag;
		char name[6];
	};
#pragma pack(pop)
	static_assert(sizeof(Sample) == 19);
	static_assert(offsetof(Sample, speed) == 4);
}

// Every field of a packed block survives a write and a read at any offset, byte for byte little-endian.
TEST(StateImageBlock, ValuesRoundTripAtEveryOffset)
{
	// Offsets 0 to 7 cover every misalignment of up to eight bytes.
	for (size_t offset = 0; offset < 8; offset++) {
		std::vector<unsigned char> image(offset + sizeof(Sample) + sizeof(Box) * 2, 0xAA);
		StateImage::Aligned<Sample> block;

		block.fields.flag = 1;
		block.fields.count = 0x04030201;
		block.fields.speed = {-2, 300};
		StateImage::setFixedText(block.fields.name, "abc");
		block.writeTo(image.data(), offset);

		std::array<Box, 2> boxes{Box{{-1, 2}, {3, 4}}, Box{{5, -6}, {7, 8}}};

		// The return value is the number of bytes written: two boxes of 16 bytes each.
		EXPECT_EQ(StateImage::writeArray(image.data(), offset + sizeof(Sample), boxes.data(), boxes.size()), 32U);
		// Low bytes come first: 0x04030201 starts with 0x01, and -2 at offset 4 starts with 0xFE.
		// The name begins at 4 + 8 + 1 = 13, so byte 16 is the zero after "abc".
		EXPECT_EQ(image[offset], 0x01) << offset;
		EXPECT_EQ(image[offset + 3], 0x04) << offset;
		EXPECT_EQ(image[offset + 4], 0xFE) << offset;
		EXPECT_EQ(image[offset + 13], 'a') << offset;
		EXPECT_EQ(image[offset + 16], 0) << offset;

		StateImage::Aligned<Sample> copy{image.data(), offset};

		EXPECT_EQ(copy.fields.flag, 1) << offset;
		EXPECT_EQ(copy.fields.count, 0x04030201U) << offset;
		EXPECT_EQ(Vector2i(copy.fields.speed), Vector2i(-2, 300)) << offset;
		EXPECT_EQ(StateImage::fixedText(copy.fields.name), "abc") << offset;
		EXPECT_EQ(StateImage::read<uint32_t>(image.data(), offset), 0x04030201U) << offset;
		EXPECT_EQ(StateImage::readItem<Box>(image.data(), offset + sizeof(Sample), 1), boxes[1]) << offset;
		EXPECT_EQ(StateImage::readItem<Box>(image.data(), offset + sizeof(Sample), 0), boxes[0]) << offset;
		for (size_t i = 0; i < offset; i++)
			EXPECT_EQ(image[i], 0xAA) << "byte " << i << " before a block at " << offset;
	}
}

// A zero-filled block leaves no byte of the image to chance; a plain write stores its value alone.
TEST(StateImageBlock, FreshBlocksAreZeroAndWritesTouchOnlyTheirBytes)
{
	std::vector<unsigned char> image(sizeof(Sample) + 6, 0xAA);

	StateImage::Aligned<Sample>{}.writeTo(image.data(), 3);
	for (size_t i = 3; i < 3 + sizeof(Sample); i++)
		EXPECT_EQ(image[i], 0) << i;
	// Bytes 1 and 2 lie between the marker at 0 and the block starting at 3, so a write that is
	// too wide would change a neighbour.
	StateImage::write<uint16_t>(image.data(), 1, 0xBEEF);
	EXPECT_EQ(image[0], 0xAA);
	EXPECT_EQ(image[1], 0xEF);
	EXPECT_EQ(image[2], 0xBE);
	EXPECT_EQ(image[3], 0);
	// A null array is allowed when the count is 0; nothing is written.
	EXPECT_EQ(StateImage::writeArray<Box>(image.data(), 0, nullptr, 0), 0U);
	EXPECT_EQ(image[0], 0xAA);
}

TEST(StateImageBlock, FixedTextIsCutAndPadded)
{
	struct Case {
		const char *text;
		std::array<char, 4> field;
		const char *readBack;
	};
	// Text of exactly four characters fills the field and leaves no terminator, so fixedText has
	// to stop at the field's end.
	const Case cases[] = {
		{"", {0, 0, 0, 0}, ""},
		{"ab", {'a', 'b', 0, 0}, "ab"},
		{"abcd", {'a', 'b', 'c', 'd'}, "abcd"},
		{"abcdef", {'a', 'b', 'c', 'd'}, "abcd"},
	};

	for (auto &c : cases) {
		// Filled with 'x' so that the padding zeros must really be written.
		char field[4] = {'x', 'x', 'x', 'x'};

		StateImage::setFixedText(field, c.text);
		for (size_t i = 0; i < 4; i++)
			EXPECT_EQ(field[i], c.field[i]) << c.text << " at " << i;
		EXPECT_EQ(StateImage::fixedText(field), c.readBack) << c.text;
	}
}
