/*
 * Checks InputBits, which translates between 16-bit input words, sampled input records and sets of
 * ten key states. The same table serves both word types, Character::ReplayData and PacketInput,
 * which share the layout of their ten low bits. It is read forwards for decoding and backwards for
 * encoding, where words with more than one spelling are left out. The raw and word helpers copy
 * the bytes, so the tests see the exact bit positions.
 */
#include <gtest/gtest.h>
#include "LibCore/Inputs/InputBits.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Network/PacketInput.hpp"
#include "LibCore/Inputs/FakeConnection.hpp"

using namespace Emberlattice;
using InputTestUtils::raw;
using InputTestUtils::word;

namespace
{
	struct BitCase {
		uint16_t raw;
		std::bitset<10> states;
	};

	// INPUT_PAUSE must not be passed: its index is 10, one past the end of the set.
	std::bitset<10> held(std::initializer_list<InputEnum> inputs)
	{
		std::bitset<10> states;

		for (auto input : inputs)
			states[input] = true;
		return states;
	}

	// The words go n, m, v, s, a, d; InputEnum goes n, s, m, v, a, d.
	const BitCase bitCases[] = {
		{0x0000, {}},
		{0x0001, held({INPUT_N})},
		{0x0002, held({INPUT_M})},
		{0x0004, held({INPUT_V})},
		{0x0008, held({INPUT_S})},
		{0x0010, held({INPUT_A})},
		{0x0020, held({INPUT_D})},
		{0x0040, held({INPUT_RIGHT})},
		{0x00C0, held({INPUT_LEFT})},
		{0x0080, held({INPUT_LEFT})},
		{0x0100, held({INPUT_UP})},
		{0x0300, held({INPUT_DOWN})},
		{0x0200, held({INPUT_DOWN})},
		{0xFC00, {}},
		{0xFFFF, held({INPUT_LEFT, INPUT_DOWN, INPUT_N, INPUT_S, INPUT_M, INPUT_V, INPUT_A, INPUT_D})},
		{0x0161, held({INPUT_RIGHT, INPUT_UP, INPUT_N, INPUT_D})},
	};

	template<typename Word>
	void checkDecoding()
	{
		// Bits 6-7 and 8-9 each hold a signed two-bit axis, so 01 is right or up, and both 11 and
		// 10 are left or down. For example 0x0161 is 0x100 up, 0x40 right, 0x20 d and 0x01 n.
		for (auto &c : bitCases)
			EXPECT_EQ(InputBits::keyStates(word<Word>(c.raw)), c.states) << std::hex << c.raw;
	}
}

TEST(InputBits, WordsDecodeToKeyStates)
{
	checkDecoding<Character::ReplayData>();
	checkDecoding<PacketInput>();
}

TEST(InputBits, KeyStatesEncodeIntoTheTenLowBits)
{
	for (auto &c : bitCases) {
		// Only the canonical encodings come back unchanged.
		if ((c.raw & 0xC0) == 0x80 || (c.raw & 0x300) == 0x200 || c.raw & 0xFC00)
			continue;

		PacketInput packet;
		Character::ReplayData record;

		InputBits::setKeyStates(packet, c.states);
		InputBits::setKeyStates(record, c.states);
		EXPECT_EQ(raw(packet), c.raw) << std::hex << c.raw;
		EXPECT_EQ(raw(record), c.raw) << std::hex << c.raw;
	}

	Character::ReplayData record;

	// Fills the six bits above the key states, 63 << 10 = 0xFC00, to show that encoding keeps
	// them.
	record.time = 63;
	InputBits::setKeyStates(record, held({INPUT_LEFT, INPUT_RIGHT, INPUT_UP, INPUT_DOWN}));
	EXPECT_EQ(raw(record), 0xFC00 | 0x300 | 0xC0) << "left and down win; the run length is kept";
	EXPECT_EQ(raw(PacketInput{}), 0) << "a new packet word is all zero";
	EXPECT_EQ(raw(Character::ReplayData{}), 0);
}

TEST(InputBits, SampledRecordsGiveStatesBySignAndCounter)
{
	struct Case {
		InputStruct inputs;
		std::bitset<10> states;
	};
	// An axis gives a key by its sign, however large the count, while a button is held at any
	// non-zero value, even -4. Pause has no place among the ten states and gives none.
	const Case cases[] = {
		{{}, {}},
		{{-5, 0, 0, 0, 0, 0, 0, 0, 0}, held({INPUT_LEFT})},
		{{2, 0, 0, 0, 0, 0, 0, 0, 0}, held({INPUT_RIGHT})},
		{{0, 1, 0, 0, 0, 0, 0, 0, 0}, held({INPUT_UP})},
		{{0, -1, 0, 0, 0, 0, 0, 0, 0}, held({INPUT_DOWN})},
		{{0, 0, 1, 0, 0, 0, 0, 0, 0}, held({INPUT_N})},
		{{0, 0, 0, 2, 0, 0, 0, 0, 0}, held({INPUT_M})},
		{{0, 0, 0, 0, 3, 0, 0, 0, 0}, held({INPUT_S})},
		{{0, 0, 0, 0, 0, -4, 0, 0, 0}, held({INPUT_V})},
		{{0, 0, 0, 0, 0, 0, 5, 0, 0}, held({INPUT_A})},
		{{0, 0, 0, 0, 0, 0, 0, 6, 0}, held({INPUT_D})},
		{{0, 0, 0, 0, 0, 0, 0, 0, 7}, {}},
	};

	for (auto &c : cases)
		EXPECT_EQ(InputBits::keyStates(c.inputs), c.states) << &c - cases;
}
