/*
 * Pins the byte layout QuellithStar adds after the Character part of a saved object, and the code
 * that restores, prints and compares it. The tests build a known state, copy the whole object into
 * a vector and look at the bytes past the Character size. Those are a flag byte, then the stacks,
 * flower id and shadow count in four bytes each, then one four-byte id per shadow. The log tests
 * take their images first, because collecting the log tears the fixture down.
 */
#include <cstring>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "QuellithStarFixture.hpp"

using namespace Emberlattice;

namespace
{
	class QuellithImage : public TestUtils::QuellithFixture {
	protected:
		std::vector<char> image() const
		{
			std::vector<char> bytes(this->quellith->getBufferSize());

			this->quellith->copyToBuffer(bytes.data());
			return bytes;
		}

		std::vector<unsigned char> block() const
		{
			auto bytes = this->image();

			// Skips the Character bytes, so the expected vectors hold from her first field on
			// whatever the base class size is.
			return {bytes.begin() + this->quellith->Character::getBufferSize(), bytes.end()};
		}

		/// Two shadows under the ids 40 and 41 and a living flower under 39, as the image holds them.
		void withShadowsAndFlower()
		{
			auto &q = *this->quellith;

			// The next object gets id 39. The crouch tick creates the flower before either shadow
			// is spawned, which fixes the ids at 39, 40 and 41.
			this->battle->lastObjectId = 38;
			q.enter(ACTION_CROUCHING);
			q._tickMove();
			this->spawn(0);
			this->spawn(1);
			ASSERT_EQ(q._flower->first, 39U);
			ASSERT_EQ(q._shadows[0].first, 40U);
			ASSERT_EQ(q._shadows[1].first, 41U);
		}

		std::vector<std::string> dumpLines(const std::function<void ()> &dump)
		{
			TestUtils::markLog();
			dump();
			// The log is read after the teardown, so a caller must not use the fighter once this
			// returns. Sizes and images have to be computed beforehand.
			this->TearDown();

			std::vector<std::string> lines;

			for (auto &line : TestUtils::messagesSinceMark(this->context.finish()))
				if (line.find("QuellithStar") != std::string::npos || line.find("bigger than input") != std::string::npos || line.find("Invalid input") != std::string::npos)
					lines.push_back(line);
			return lines;
		}
	};
}

TEST_F(QuellithImage, AFreshBlockIsThirteenBytes)
{
	EXPECT_EQ(this->quellith->getBufferSize(), this->quellith->Character::getBufferSize() + 13);
	EXPECT_EQ(this->block(), (std::vector<unsigned char>{0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(QuellithImage, ShadowIdsFollowTheFixedPart)
{
	this->withShadowsAndFlower();
	this->quellith->_hitShadow = true;
	// Two different bytes show the byte order: 0x0102 is stored as 2, 1, 0, 0.
	this->quellith->_stacks = 0x0102;
	EXPECT_EQ(this->quellith->getBufferSize(), this->quellith->Character::getBufferSize() + 21);
	EXPECT_EQ(this->block(), (std::vector<unsigned char>{1, 2, 1, 0, 0, 39, 0, 0, 0, 2, 0, 0, 0, 40, 0, 0, 0, 41, 0, 0, 0}));

	// A dead flower is saved as none.
	TestUtils::ObjectView::kill(*this->quellith->_flower->second);
	EXPECT_EQ(this->block(), (std::vector<unsigned char>{1, 2, 1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 40, 0, 0, 0, 41, 0, 0, 0}));
}

TEST_F(QuellithImage, ARestoreKeepsIdsWithoutObjects)
{
	this->withShadowsAndFlower();

	auto &q = *this->quellith;
	auto saved = this->image();

	// Every field is moved away from its saved value, so one the restore skipped would show.
	q._shadows.clear();
	q._flower.reset();
	q._stacks = 3;
	q._hitShadow = true;
	q.restoreFromBuffer(saved.data());
	EXPECT_EQ(q._stacks, 15U);
	EXPECT_FALSE(q._hitShadow);
	ASSERT_EQ(q._shadows.size(), 2U);
	// The image holds ids only, so a restore leaves each object pointer null. The size still
	// counts the ids, as the check on getBufferSize shows.
	EXPECT_EQ(q._shadows[0], (std::pair<uint32_t, std::shared_ptr<Shadow>>{40, nullptr}));
	EXPECT_EQ(q._shadows[1], (std::pair<uint32_t, std::shared_ptr<Shadow>>{41, nullptr}));
	ASSERT_TRUE(q._flower);
	EXPECT_EQ(q._flower->first, 39U);
	EXPECT_EQ(q._flower->second, nullptr);
	EXPECT_EQ(q.getBufferSize(), saved.size());

	// Without a flower the slot empties; with no shadows the list does.
	auto plain = saved;
	auto base = q.Character::getBufferSize();

	// Offsets 5 to 8 hold the flower id and 9 to 12 the shadow count. Zeroing these eight bytes
	// means no flower and no shadows, so 13 bytes are enough.
	std::memset(plain.data() + base + 5, 0, 8);
	plain.resize(base + 13);
	q.restoreFromBuffer(plain.data());
	EXPECT_FALSE(q._flower);
	EXPECT_TRUE(q._shadows.empty());
}

TEST_F(QuellithImage, ContentListsEveryFieldAndRefusesAShortInput)
{
	this->withShadowsAndFlower();

	auto &q = *this->quellith;
	auto saved = this->image();
	auto size = saved.size();
	auto base = std::to_string(q.Character::getBufferSize() + 100);
	auto characterSize = q.Character::getBufferSize();
	// Each result starts at a value its check rejects, so a call that never ran cannot pass.
	size_t full = 0, shortBy1 = 1, fixedOnly = 1, cutFixed = 1;

	auto lines = this->dumpLines([&] {
		// The last two arguments are offsets in a larger input: the object starts at 100 and must
		// end by the given limit. The pointer is already at the object, so it is not shifted by
		// 100.
		full = q.printContent("c: ", saved.data(), 100, size + 100);
		shortBy1 = q.printContent("s: ", saved.data(), 100, size + 99);
		// The ids are missing: the count is read, the excess is the ids' size.
		fixedOnly = q.printContent("f: ", saved.data(), 100, size + 100 - 8);
		// The fixed part is cut: the count is not read.
		cutFixed = q.printContent("x: ", saved.data(), 100, characterSize + 100 + 12);
	});

	EXPECT_EQ(full, size);
	EXPECT_EQ(shortBy1, 0U);
	EXPECT_EQ(fixedOnly, 0U);
	EXPECT_EQ(cutFixed, 0U);
	EXPECT_EQ(lines, (std::vector<std::string>{
		"[INFO]: QuellithStar @" + base,
		"[INFO]: c: QuellithStar::_hitShadow: 0",
		"[INFO]: c: QuellithStar::_stacks: 15",
		"[INFO]: c: QuellithStar::_nbShadows: 2",
		"[INFO]: c: QuellithStar::_flower: 39",
		"[INFO]: c: QuellithStar::shadows[0]: 40",
		"[INFO]: c: QuellithStar::shadows[1]: 41",
		"[INFO]: QuellithStar @" + base,
		"[WARN]: Object is 1 bytes bigger than input",
		"[FATAL]: Invalid input frame",
		"[INFO]: QuellithStar @" + base,
		"[WARN]: Object is 8 bytes bigger than input",
		"[FATAL]: Invalid input frame",
		"[INFO]: QuellithStar @" + base,
		"[WARN]: Object is 1 bytes bigger than input",
		"[FATAL]: Invalid input frame",
	}));
}

TEST_F(QuellithImage, DifferencesNameTheFieldAndStopOnTheShadowCount)
{
	this->withShadowsAndFlower();

	auto &q = *this->quellith;
	auto a = this->image();
	auto b = a;
	auto base = q.Character::getBufferSize();

	// The ids start at offset 13, so 17 is the low byte of the second one: 41 becomes 42.
	b[base + 17] = 42;

	auto fewer = a;

	// Lowers the count from 2 to 1 and flips the flag at offset 0. The flag is compared before the
	// count, so both differences are logged before the comparison gives up and returns 0.
	fewer[base + 9] = 1;
	fewer[base] = 1;

	size_t same = 0, second = 0, counts = 1;
	auto lines = this->dumpLines([&] {
		same = q.printDifference("x: ", a.data(), a.data(), 0);
		second = q.printDifference("d: ", a.data(), b.data(), 0);
		counts = q.printDifference("n: ", a.data(), fewer.data(), 0);
	});
	auto at = "[INFO]: QuellithStar @" + std::to_string(base);

	EXPECT_EQ(same, a.size());
	// A differing id is reported, but the comparison still runs to the end and returns the full
	// size.
	EXPECT_EQ(second, a.size());
	EXPECT_EQ(counts, 0U);
	EXPECT_EQ(lines, (std::vector<std::string>{
		at,
		at,
		"[FATAL]: d: QuellithStar::shadows[1]: 41 vs 42",
		at,
		"[FATAL]: n: QuellithStar::_hitShadow: 0 vs 1",
		"[FATAL]: n: QuellithStar::_nbShadows: 2 vs 1",
	}));
}
