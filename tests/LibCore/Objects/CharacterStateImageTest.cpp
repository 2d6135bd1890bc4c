/*
 * Checks that a fighter's state survives being copied to a flat byte buffer and read back, for
 * rollback-like save and restore. A probe subclass opens up the character's inner fields, and a
 * fixture builds fighters and fills their variable-length parts with known records. The tests then
 * save an image, disturb the fighter or use a second one, restore, and compare fields or whole
 * images. Some pin exact sizes, offsets and bytes, so a change to the saved layout shows up here
 * even when saving and restoring still agree with each other.
 */
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Objects/CharacterImage.hpp"
#include "LibCore/StateImage/Block.hpp"
#include "CharacterFolder.hpp"
#include "TestBattleManager.hpp"

using namespace Emberlattice;

namespace
{
	// The using-declarations republish inherited members so that tests can set and read them
	// directly.
	class Fighter : public TestUtils::CharacterProbe {
	public:
		using CharacterProbe::CharacterProbe;
		using Character::_updateInputs;
		using Character::_specialInputs;
		using Character::_inputBuffer;
		using Character::_usedMoves;
		using Character::_forcedCounterHit;
		using Character::_odCooldownTotal;
		using Character::_hasJumped;
		using Character::_comboCtr;

		unsigned blockSize() const
		{
			// The qualified call skips virtual dispatch and gives the Object part alone, so the
			// difference is what the character adds after it.
			return this->getBufferSize() - this->Object::getBufferSize();
		}

		std::vector<char> image() const
		{
			// copyToBuffer receives no length, so the buffer must already have the full size,
			// which depends on how many records the fighter holds now.
			std::vector<char> bytes(this->getBufferSize());

			this->copyToBuffer(bytes.data());
			return bytes;
		}
	};

	class CharacterStateImage : public TestUtils::BattleFixture {
	protected:
		std::unique_ptr<TestUtils::CharacterFolder> folder;

		void SetUp() override
		{
			BattleFixture::SetUp();
			// Needs the base SetUp to have run, since the folder is made under context.dir.
			this->folder = std::make_unique<TestUtils::CharacterFolder>(this->context.dir);
		}

		// The input is shared so that a test can keep its own handle and move the device while the
		// fighter reads from it.
		std::unique_ptr<Fighter> fighter(std::shared_ptr<IInput> input = nullptr)
		{
			auto chr = std::make_unique<Fighter>(0, this->folder->path, std::pair<std::vector<Color>, std::vector<Color>>{}, input);

			chr->face(true);
			return chr;
		}

		/// Fills the tails: 3 history entries, 10 replay records, 2 used moves.
		static void tail(Fighter &chr)
		{
			// Old contents are replaced, not extended, so the counts hold whatever the fighter had
			// before.
			chr._lastInputs.clear();
			for (uint32_t i = 1; i <= 3; i++)
				chr._lastInputs.push_back(LastInput{i, i == 1, false, false, i == 3, false, false, 1, 0});
			chr._replayData.assign(10, ReplayData{});
			for (size_t i = 0; i < 10; i++)
				chr._replayData[i].time = i;
			chr._usedMoves = {{100, 2}, {103, 1}};
		}
	};
}

TEST_F(CharacterStateImage, Sizes)
{
	auto fresh = this->fighter();
	Fighter scratch;

	EXPECT_EQ(fresh->blockSize(), 751u);
	EXPECT_EQ(scratch.blockSize(), 739u);
	tail(*fresh);
	// The filled tails add 60 bytes to the fresh block: 811 - 751.
	EXPECT_EQ(fresh->blockSize(), 811u);
	EXPECT_EQ(fresh->image().size(), fresh->getBufferSize());
}

TEST_F(CharacterStateImage, RestoreLeavesExactlyTheSavedRecords)
{
	auto source = this->fighter();
	auto target = this->fighter();

	tail(*source);
	// Drops the third entry, leaving those with nbFrames 1 and 2. The target gets longer tails
	// than the source in all three containers, so leftovers would be noticed.
	source->_lastInputs.resize(2);
	tail(*target);
	target->_lastInputs.resize(5, LastInput{7, true, true, true, true, true, true, -1, -1});
	target->_replayData.resize(20);
	target->_usedMoves[1] = 1;
	target->_usedMoves[400] = 4;
	source->_replayData.resize(4);
	source->_usedMoves.erase(103);

	auto saved = source->image();

	target->restoreFromBuffer(saved.data());
	ASSERT_EQ(target->_lastInputs.size(), 2u);
	EXPECT_EQ(target->_lastInputs.front().nbFrames, 1u);
	EXPECT_TRUE(target->_lastInputs.front().n);
	EXPECT_EQ(target->_lastInputs.back().nbFrames, 2u);
	EXPECT_FALSE(target->_lastInputs.back().n);
	ASSERT_EQ(target->_replayData.size(), 4u);
	for (size_t i = 0; i < 4; i++)
		EXPECT_EQ(target->_replayData[i].time, i);
	EXPECT_EQ(target->_usedMoves, (std::map<unsigned, unsigned>{{100, 2}}));
	// Saving again catches differences in state that the field checks above don't look at.
	EXPECT_EQ(target->image(), saved);
}

TEST_F(CharacterStateImage, UsedMovesComeBackWhateverTheFighterHeld)
{
	// The same moves with other counts are changed in place; any other map is made again.
	const std::map<unsigned, unsigned> held[] = {{}, {{100, 9}, {103, 4}}, {{100, 2}, {104, 1}}, {{99, 2}, {103, 1}}, {{100, 2}}, {{100, 2}, {103, 1}, {200, 5}}};
	auto source = this->fighter();

	tail(*source);
	source->_usedMoves = {{100, 2}, {103, 1}};

	auto saved = source->image();

	// The cases include {100, 104}, which matches the saved map in size but not in keys, and a map
	// that holds both saved entries plus 200, which must be dropped.
	for (auto &moves : held) {
		auto target = this->fighter();

		SCOPED_TRACE(moves.size());
		tail(*target);
		target->_usedMoves = moves;
		target->restoreFromBuffer(saved.data());
		EXPECT_EQ(target->_usedMoves, source->_usedMoves);
		EXPECT_EQ(target->image(), saved);
	}
}

TEST_F(CharacterStateImage, SlotsSaveIdsOnlyWithAnObject)
{
	auto chr = this->fighter();

	// An id with no object behind it: slot 5 is expected to be saved as 0, not 7.
	chr->_subobjects[5].first = 7;
	chr->_subobjects[9] = {12, std::make_shared<Fighter>()};

	auto saved = chr->image();
	// Fixed starts right after the Object part, so a member's place in the image is that size plus
	// its offsetof.
	size_t slots = chr->Object::getBufferSize() + offsetof(CharacterImage::Fixed, subObjects);

	EXPECT_EQ(StateImage::readItem<uint32_t>(saved.data(), slots, 5), 0u);
	EXPECT_EQ(StateImage::readItem<uint32_t>(saved.data(), slots, 9), 12u);
	chr->restoreFromBuffer(saved.data());
	EXPECT_EQ(chr->_subobjects[5].first, 0u);
	EXPECT_EQ(chr->_subobjects[9].first, 12u);
	EXPECT_EQ(chr->_subobjects[9].second, nullptr) << "linked again by resolveSubObjects only";
}

TEST_F(CharacterStateImage, TrailerAndHitStopRoundTrip)
{
	auto chr = this->fighter();

	chr->_forcedCounterHit = true;
	chr->_odCooldownTotal = 1234;
	chr->_hitStop = 9;

	auto saved = chr->image();
	// The Object part ends here with Object::Data as its last piece, so stepping back by
	// sizeof(Object::Data) reaches the start of that struct.
	size_t block = chr->Object::getBufferSize();

	// The Object's copy of the hit stop differs; the fighter's copy wins.
	saved[block - sizeof(Object::Data) + offsetof(Object::Data, hitStop)] = 3;
	EXPECT_EQ(static_cast<uint8_t>(saved[block + 696]), 9);
	// The image ends in a five-byte trailer: four bytes of cooldown total, then one byte for the
	// forced counter hit flag.
	EXPECT_EQ(StateImage::read<uint32_t>(saved.data(), saved.size() - 5), 1234u);
	EXPECT_EQ(saved.back(), 1);

	// Overwrites all three values so that the checks below can pass only if the restore brings
	// them back.
	chr->_forcedCounterHit = false;
	chr->_odCooldownTotal = 0;
	chr->_hitStop = 0;
	chr->restoreFromBuffer(saved.data());
	EXPECT_TRUE(chr->_forcedCounterHit);
	EXPECT_EQ(chr->_odCooldownTotal, 1234u);
	EXPECT_EQ(chr->_hitStop, 9u);
}

TEST_F(CharacterStateImage, DumpsOfTheFightersOwnImage)
{
	auto chr = this->fighter();

	tail(*chr);

	auto saved = chr->image();

	EXPECT_EQ(chr->printContent("", saved.data(), 0, saved.size()), saved.size());
	// One byte short of a full image makes the dump return 0 instead of the number of bytes it
	// went through.
	EXPECT_EQ(chr->printContent("", saved.data(), 0, saved.size() - 1), 0u);
	EXPECT_EQ(chr->printDifference("", saved.data(), saved.data(), 0), saved.size());
}

TEST_F(CharacterStateImage, ResamplingAfterARestoreRebuildsTheSameImages)
{
	auto device = std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{
		{4, "2"}, {3, "3"}, {2, "6n"}, {20, "4"}, {6, "6s"}, {12, "2"}, {3, "8"}, {5, "5a"}, {30, "6"}, {8, "4m"}, {40, "5"}
	});
	auto chr = this->fighter(device);

	// Passing false on some frames (3, 10, 17 and so on) mixes held and running countdowns into
	// the saved state.
	for (int i = 0; i < 40; i++)
		chr->_updateInputs(i % 7 != 3);

	auto saved = chr->image();
	std::vector<std::vector<char>> first;

	for (int i = 0; i < 60; i++) {
		chr->_updateInputs(i % 5 != 0);
		first.push_back(chr->image());
	}
	// If the 60 updates had changed nothing, the replay below would prove nothing.
	ASSERT_NE(first.back(), saved);
	chr->restoreFromBuffer(saved.data());
	// The device keeps its own position, which restoring the fighter doesn't rewind. 40 matches
	// the updates made before the save.
	device->seek(40);
	ASSERT_EQ(chr->image(), saved);
	for (int i = 0; i < 60; i++) {
		// The true/false pattern must match the first run exactly, or the images would differ for
		// reasons unrelated to the restore.
		chr->_updateInputs(i % 5 != 0);
		ASSERT_EQ(chr->image(), first[i]) << "frame " << i;
	}
}

TEST_F(CharacterStateImage, PublicUpdateHoldsTheCountdowns)
{
	auto device = std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{{1, "5n"}});
	auto chr = this->fighter(device);

	EXPECT_EQ(chr->updateInputs().n, 4);
	EXPECT_EQ(chr->updateInputs().n, 4);
	// The public call leaves n at 4 both times; passing true lets the countdown run, giving 3.
	EXPECT_EQ(chr->_updateInputs(true).n, 3);
	EXPECT_EQ(chr->getReplayData().size(), 2u);
}

TEST_F(CharacterStateImage, KnownScriptGivesKnownBytes)
{
	auto device = std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{
		{3, "2"}, {2, "3"}, {1, "6n"}, {4, "5"}, {2, "4"}, {1, "5"}, {2, "4d"}, {3, "8as"}
	});
	auto chr = this->fighter(device);

	chr->_usedMoves = {{105, 3}};
	// Four different bytes, so a change of byte order would alter the dump.
	chr->_odCooldownTotal = 0x01020304;
	while (device->frame() < device->length())
		chr->_updateInputs(true);

	auto bytes = chr->image();
	std::string hex;

	// Starts after the Object part, so only the character's own bytes are compared with the
	// fixture.
	for (size_t i = chr->Object::getBufferSize(); i < bytes.size(); i++) {
		char digits[3];

		// The cast matters where char is signed: 0x80 would widen to ffffff80 and be cut to "ff"
		// by the three-byte buffer.
		std::snprintf(digits, sizeof(digits), "%02x", static_cast<uint8_t>(bytes[i]));
		hex += digits;
	}

	// The path is relative, so the test must run from the directory that contains tests.
	std::ifstream file("tests/LibCore/Objects/CharacterStateImage.hex");
	std::stringstream expected;

	ASSERT_TRUE(file) << "no fixture; these bytes would be it:\n" << hex;
	expected << file.rdbuf();

	std::string golden = expected.str();

	// Lets the fixture be wrapped and spaced freely; its digits must still be lowercase, as %02x
	// prints them.
	std::erase_if(golden, [](char c) { return c == '\n' || c == ' '; });
	EXPECT_EQ(hex, golden);
}
