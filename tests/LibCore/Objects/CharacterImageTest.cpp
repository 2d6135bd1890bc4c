/*
 * The tests build a fighter's state block in memory and check the code that measures, writes,
 * reads, dumps and compares it. Block fills containers, image() turns them into bytes behind a
 * 24-byte prefix, and a test then passes those bytes to readTails, printContent or
 * printDifference. The round-trip tests look at the containers and at raw offsets. The dump tests
 * look at the return value and at the lines logged after a mark, so markLog has to come before the
 * call being tested and the log is collected after it.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/ContextFixture.hpp"
#include "LibCore/Objects/CharacterImage.hpp"
#include "LibCore/StateImage/Block.hpp"

using namespace Emberlattice;
using namespace Emberlattice::CharacterImage;

namespace
{
	/// Bytes standing for the Object image before the fighter's block.
	constexpr size_t BASE = 24;

	/// A fighter block with tails, written the way a fighter writes it.
	struct Block {
		// The counts in here are only brought up to date by image(). Other fields can be set
		// directly at any time before that call.
		StateImage::Aligned<Fixed> fixed;
		std::list<LastInput> lastInputs;
		std::vector<ReplayData> replayData;
		std::map<unsigned, unsigned> usedMoves;
		Trailer trailer{};

		// Fills the tails with predictable values that differ between neighbours: frame counts
		// rise from 1, replay times from 0, and used moves get the keys 100, 107, 114 with counts
		// 2, 3, 4. A record read from the wrong place therefore shows up as a wrong value.
		Block(size_t nbLast, size_t nbReplay, size_t nbUsed)
		{
			for (size_t i = 0; i < nbLast; i++)
				this->lastInputs.push_back(LastInput{static_cast<uint32_t>(i + 1), i % 2 == 0, false, true, false, false, false, 1, -1});
			for (size_t i = 0; i < nbReplay; i++) {
				ReplayData record;

				record.n = i % 3 == 0;
				record.time = i % 64;
				this->replayData.push_back(record);
			}
			for (size_t i = 0; i < nbUsed; i++)
				this->usedMoves[static_cast<unsigned>(100 + i * 7)] = static_cast<unsigned>(i + 2);
		}

		// Builds the bytes from the current state of the members, so changes made to the fields,
		// tails or trailer after this call don't reach an image already returned.
		std::vector<char> image()
		{
			auto &f = this->fixed.fields;
			// The filler is non-zero, so the prefix and any byte the writers skip hold 0x55 and
			// can't pass for a written zero.
			std::vector<char> bytes(BASE + blockSize(this->lastInputs.size(), this->replayData.size(), this->usedMoves.size()), 0x55);

			// The counts must be stored before the fixed part is written, because readers use them
			// to find where each tail ends. With 2 inputs and 3 replay records, the used moves
			// start 734 + 24 + 6 = 764 bytes into the block.
			f.nbLastInputs = static_cast<uint32_t>(this->lastInputs.size());
			f.nbReplayInputs = static_cast<uint32_t>(this->replayData.size());
			f.nbUsedMoves = static_cast<uint32_t>(this->usedMoves.size());
			this->fixed.writeTo(bytes.data(), BASE);
			writeTails(bytes.data() + BASE, this->lastInputs, this->replayData, this->usedMoves, this->trailer);
			return bytes;
		}
	};

	class CharacterImageDump : public testing::Test {
	protected:
		TestUtils::Context context;

		std::vector<std::string> linesSinceMark()
		{
			return TestUtils::messagesSinceMark(this->context.finish());
		}

		/// The lines of each run between a mark and an end line ("-- end --").
		std::vector<std::vector<std::string>> runs()
		{
			// Each mark opens a new run, and lines logged before the first mark are dropped. This
			// lets one log serve a loop of cases, with runs[i] belonging to cases[i].
			std::vector<std::vector<std::string>> result;

			for (auto &line : TestUtils::messagesAfter(this->context.finish(), "")) {
				if (line == "[INFO]: -- mark --")
					result.emplace_back();
				else if (line != "[INFO]: -- end --" && !result.empty())
					result.back().push_back(line);
			}
			return result;
		}

		static std::vector<std::string> startingWith(const std::vector<std::string> &lines, const std::string &start)
		{
			std::vector<std::string> result;

			// Searching backwards from position 0 can only match at the very start, which makes
			// this a prefix test.
			for (auto &line : lines)
				if (line.rfind(start, 0) == 0)
					result.push_back(line);
			return result;
		}
	};
}

TEST(CharacterImageTest, SizesCountTheTailsAndTheTrailer)
{
	// An empty block is 734 fixed bytes plus a 5-byte trailer. Each last input adds 12 bytes, each
	// replay record 2 and each used move 8, so (3, 10, 2) gives 734 + 36 + 20 + 16 + 5 = 811.
	EXPECT_EQ(blockSize(0, 0, 0), 739u);
	EXPECT_EQ(blockSize(1, 0, 0), 751u);
	EXPECT_EQ(blockSize(3, 10, 2), 811u);
	EXPECT_EQ(blockSize(60, 3600, 40), 734u + 720 + 7200 + 320 + 5);
}

TEST(CharacterImageTest, TailsRoundTripIntoLongerContainers)
{
	Block source(2, 3, 2);

	source.trailer = {4321, true};

	auto bytes = source.image();
	// All three containers start out longer than the saved tails and hold other values. Reading
	// has to shrink them and replace what is there: key 100 must go from 50 to 2, and keys 1 to 3
	// must vanish.
	std::list<LastInput> lastInputs(5, LastInput{9, true, true, true, true, true, true, 1, 1});
	std::vector<ReplayData> replayData(7);
	std::map<unsigned, unsigned> usedMoves{{1, 1}, {2, 2}, {3, 3}, {100, 50}};
	StateImage::Aligned<Fixed> fixed{bytes.data(), BASE};
	Trailer trailer = readTails(bytes.data() + BASE, fixed.fields, lastInputs, replayData, usedMoves);

	ASSERT_EQ(lastInputs.size(), 2u);
	EXPECT_EQ(lastInputs.front().nbFrames, 1u);
	EXPECT_TRUE(lastInputs.front().n);
	EXPECT_EQ(lastInputs.back().nbFrames, 2u);
	EXPECT_FALSE(lastInputs.back().n);
	EXPECT_TRUE(lastInputs.back().s);
	EXPECT_EQ(lastInputs.back().verticalAxis, -1);
	ASSERT_EQ(replayData.size(), 3u);
	for (size_t i = 0; i < 3; i++) {
		EXPECT_EQ(replayData[i].time, source.replayData[i].time);
		EXPECT_EQ(replayData[i].n, source.replayData[i].n);
	}
	EXPECT_EQ(usedMoves, source.usedMoves);
	EXPECT_EQ(trailer.odCooldownTotal, 4321u);
	EXPECT_TRUE(trailer.forcedCounterHit);

	// The trailer is the block's last five bytes.
	EXPECT_EQ(StateImage::read<uint32_t>(bytes.data(), bytes.size() - 5), 4321u);
	EXPECT_EQ(bytes.back(), 1);
	// The used moves come in ascending action order, after the replay records.
	size_t moves = BASE + 734 + 2 * 12 + 3 * 2;

	EXPECT_EQ(StateImage::read<uint32_t>(bytes.data(), moves), 100u);
	EXPECT_EQ(StateImage::read<uint32_t>(bytes.data(), moves + 4), 2u);
	EXPECT_EQ(StateImage::read<uint32_t>(bytes.data(), moves + 8), 107u);
}

TEST(CharacterImageTest, AnActionSavedTwiceKeepsItsLaterCount)
{
	Block source(0, 0, 2);
	auto bytes = source.image();
	size_t moves = BASE + 734;

	// Overwrites the second record, key 107, with a second entry for key 100. The image then holds
	// 100 with count 2 followed by 100 with count 9, and the later one must win.
	StateImage::write(bytes.data(), moves + 8, UsedMove{100, 9});

	StateImage::Aligned<Fixed> fixed{bytes.data(), BASE};
	std::list<LastInput> lastInputs;
	std::vector<ReplayData> replayData;
	std::map<unsigned, unsigned> usedMoves;

	readTails(bytes.data() + BASE, fixed.fields, lastInputs, replayData, usedMoves);
	EXPECT_EQ(usedMoves, (std::map<unsigned, unsigned>{{100, 9}}));
}

TEST_F(CharacterImageDump, ContentPrintsEveryFieldInOrder)
{
	Block block(3, 10, 2);
	auto &f = block.fixed.fields;

	f.guardBarTmp = 77;
	// 0xF4 is 244 unsigned but must print as -12, which pins the field as signed. The 200 in
	// hitStop does the opposite and must not turn negative.
	f.limitEffects = 0xF4;
	f.hitStop = 200;
	f.normalTreeFlag = -3;
	f.prorate = 0.5f;
	f.inputBuffer.pause = -2;
	f.limit[3] = 12;
	// Sets a whole byte that several named inputs share. The dump must show it raw as 3A and also
	// split up: the low four bits give _22 = 10 and the next two give _44 = 3.
	reinterpret_cast<uint8_t *>(&f.specialInputs)[4] = 0x3A;
	f.specialInputs._av = -10;
	f.specialInputs._624684a = 9;
	block.trailer = {180, true};

	auto bytes = block.image();

	TestUtils::markLog();
	// The start position 100 only shifts the printed address, to 124, and is counted in the size
	// argument as well. The result is relative to the image, 24 + 811 = 835, without the 100.
	EXPECT_EQ(printContent("P: ", bytes.data(), 100, bytes.size() + 100, BASE), BASE + 811);

	auto lines = this->linesSinceMark();
	auto fields = startingWith(lines, "[INFO]: P: Character::");

	EXPECT_EQ(startingWith(lines, "[INFO]: Character @"), (std::vector<std::string>{"[INFO]: Character @" + std::to_string(100 + BASE)}));
	// The total is made up of 47 lines up to _airMovementUsed, 37 raw input bytes, 70 named
	// inputs, 4 limits, 3 counts and 2 trailer fields. Adding or removing a printed field shifts
	// the indexes checked below.
	ASSERT_EQ(fields.size(), 163u);
	EXPECT_EQ(fields[0], "[INFO]: P: Character::_guardBarTmp: 77");
	EXPECT_EQ(fields[1], "[INFO]: P: Character::_hardKD: 0");
	EXPECT_EQ(fields[2], "[INFO]: P: Character::_limitEffects: -12");
	EXPECT_EQ(fields[7], "[INFO]: P: Character::_hitStop: 200");
	EXPECT_EQ(fields[14], "[INFO]: P: Character::_normalTreeFlag: -3");
	EXPECT_EQ(fields[23], "[INFO]: P: Character::_inputBuffer::pause: -2");
	EXPECT_EQ(fields[32], "[INFO]: P: Character::_prorate: 0.500000");
	EXPECT_EQ(fields[46], "[INFO]: P: Character::_airMovementUsed: 0");
	EXPECT_EQ(fields[47], "[INFO]: P: Character::_specialInputs[0]: 00");
	// F6 is -10 as a signed byte, so _av occupies raw byte 3. In the same way, 9 in _624684a shows
	// as 90 in byte 36 because it sits in the upper four bits.
	EXPECT_EQ(fields[50], "[INFO]: P: Character::_specialInputs[3]: F6");
	EXPECT_EQ(fields[51], "[INFO]: P: Character::_specialInputs[4]: 3A");
	EXPECT_EQ(fields[83], "[INFO]: P: Character::_specialInputs[36]: 90");
	EXPECT_EQ(fields[84], "[INFO]: P: Character::_specialInputs::_22: 10");
	EXPECT_EQ(fields[85], "[INFO]: P: Character::_specialInputs::_44: 3");
	EXPECT_EQ(fields[93], "[INFO]: P: Character::_specialInputs::_av: -10");
	EXPECT_EQ(fields[94], "[INFO]: P: Character::_specialInputs::_c28n: 0");
	EXPECT_EQ(fields[153], "[INFO]: P: Character::_specialInputs::_624684a: 9");
	EXPECT_EQ(fields[157], "[INFO]: P: Character::_limit[3]: 12");
	EXPECT_EQ(fields[158], "[INFO]: P: Character::_nbReplayInputs: 10");
	EXPECT_EQ(fields[159], "[INFO]: P: Character::_nbLastInputs: 3");
	EXPECT_EQ(fields[160], "[INFO]: P: Character::_nbUsedMoves: 2");
	EXPECT_EQ(fields[161], "[INFO]: P: Character::_odCooldownTotal: 180");
	EXPECT_EQ(fields[162], "[INFO]: P: Character::_forcedCounterHit: 1");
	EXPECT_TRUE(startingWith(lines, "[WARN]").empty());
	EXPECT_TRUE(startingWith(lines, "[FATAL]").empty());
}

TEST_F(CharacterImageDump, ContentOverruns)
{
	struct Case {
		const char *name;
		size_t cut;
		size_t missing;
	};
	Block block(3, 10, 2);
	auto bytes = block.image();
	// The expected shortage depends on how much can be read. With the fixed part present, the
	// counts give the full 811 bytes, so cutting 1 or 5 reports 1 or 5. With only 100 bytes of the
	// block left, the counts are out of reach and the shortage is measured against the fixed part
	// alone: 734 - 100 = 634, not 711.
	std::vector<Case> cases{
		{"one byte short", 1, 1},
		{"cut in the trailer", 5, 5},
		{"cut inside the fixed part", 811 - 100, 734 - 100},
		{"nothing of the block", 811, 734},
	};

	for (auto &c : cases) {
		// An exact heap copy, so a read past the input shows under the address sanitizer.
		size_t size = bytes.size() - c.cut;
		auto input = std::make_unique<char[]>(size);

		std::memcpy(input.get(), bytes.data(), size);
		TestUtils::markLog();
		EXPECT_EQ(printContent("P: ", input.get(), 0, size, BASE), 0u) << c.name;
		Emberlattice::game->logger.info("-- end --");
	}

	auto runs = this->runs();

	ASSERT_EQ(runs.size(), cases.size());
	for (size_t i = 0; i < cases.size(); i++)
		EXPECT_EQ(runs[i], (std::vector<std::string>{
			"[WARN]: Object is " + std::to_string(cases[i].missing) + " bytes bigger than input",
			"[INFO]: Character @" + std::to_string(BASE),
			"[FATAL]: Invalid input frame"
		})) << cases[i].name;
}

TEST_F(CharacterImageDump, NothingAfterAFailedBase)
{
	Block block(0, 0, 0);
	auto bytes = block.image();

	TestUtils::markLog();
	// A base of 0 is what a failed earlier step returns, as the overrun cases do. Both functions
	// must hand the 0 on without logging even the header, although the bytes themselves are
	// complete.
	EXPECT_EQ(printContent("P: ", bytes.data(), 0, bytes.size(), 0), 0u);
	EXPECT_EQ(printDifference("P: ", bytes.data(), bytes.data(), 0, 0), 0u);
	EXPECT_TRUE(this->linesSinceMark().empty());
}

TEST_F(CharacterImageDump, DifferencesInTheirOwnOrder)
{
	Block a(2, 4, 1);
	Block b(2, 4, 1);

	// The fields are set in an order unlike the expected output, which also differs from the
	// content dump: there _guardBarTmp comes first, here it follows _doubleGravity.
	a.fixed.fields.limitEffects = 0x01;
	a.fixed.fields.hardKD = true;
	a.fixed.fields.guardBarTmp = 5;
	a.fixed.fields.doubleGravity = true;
	a.fixed.fields.airMovementUsed = 2;
	// NaN never equals itself, so identical NaN values on both sides are still reported, as "nan
	// vs nan".
	a.fixed.fields.mana = std::numeric_limits<float>::quiet_NaN();
	b.fixed.fields.mana = std::numeric_limits<float>::quiet_NaN();
	// 0x3A and 0x1A share their low four bits, so beside the raw byte only _44 is listed, as 3 vs
	// 1, and _22 stays silent.
	reinterpret_cast<uint8_t *>(&a.fixed.fields.specialInputs)[4] = 0x3A;
	reinterpret_cast<uint8_t *>(&b.fixed.fields.specialInputs)[4] = 0x1A;
	a.fixed.fields.limit[0] = 3;
	a.trailer.forcedCounterHit = true;
	b.trailer.odCooldownTotal = 90;
	// Records that differ while their counts agree are not compared.
	b.replayData[2].time = 40;

	auto imageA = a.image();
	auto imageB = b.image();

	TestUtils::markLog();
	// Differences don't make the call fail. As long as the counts agree, it returns the end of the
	// block, here 24 + 779 = 803.
	EXPECT_EQ(printDifference("P: ", imageA.data(), imageB.data(), 8, BASE), imageA.size());
	EXPECT_EQ(this->linesSinceMark(), (std::vector<std::string>{
		"[INFO]: Character @" + std::to_string(8 + BASE),
		"[FATAL]: P: Character::_limitEffects: 1 vs 0",
		"[FATAL]: P: Character::_hardKD: 1 vs 0",
		"[FATAL]: P: Character::_mana: nan vs nan",
		"[FATAL]: P: Character::_doubleGravity: 1 vs 0",
		"[FATAL]: P: Character::_guardBarTmp: 5 vs 0",
		"[FATAL]: P: Character::_airMovementUsed: 2 vs 0",
		"[FATAL]: P: Character::_specialInputs[4]: 3A vs 1A",
		"[FATAL]: P: Character::_specialInputs::_44: 3 vs 1",
		"[FATAL]: P: Character::_limit[0]: 3 vs 0",
		"[FATAL]: P: Character::_odCooldownTotal: 0 vs 90",
		"[FATAL]: P: Character::_forcedCounterHit: 1 vs 0",
	}));
}

TEST_F(CharacterImageDump, EqualImagesPrintOnlyTheHeader)
{
	Block a(1, 3, 0);
	auto image = a.image();

	TestUtils::markLog();
	// Success is told by the returned position, since a full match logs nothing beyond the header.
	EXPECT_EQ(printDifference("P: ", image.data(), image.data(), 0, BASE), image.size());
	EXPECT_EQ(this->linesSinceMark(), (std::vector<std::string>{"[INFO]: Character @" + std::to_string(BASE)}));
}

TEST_F(CharacterImageDump, DifferentCountsReturnZero)
{
	struct Case {
		Block b;
		std::string line;
	};
	Block a(2, 10, 1);
	std::vector<Case> cases;

	// Each case changes exactly one count against (2, 10, 1), so the single expected line shows
	// which count stopped the comparison.
	cases.push_back({Block(2, 11, 1), "[FATAL]: P: Character::_nbReplayInputs: 10 vs 11"});
	cases.push_back({Block(3, 10, 1), "[FATAL]: P: Character::_nbLastInputs: 2 vs 3"});
	cases.push_back({Block(2, 10, 0), "[FATAL]: P: Character::_nbUsedMoves: 1 vs 0"});

	auto imageA = a.image();

	for (auto &c : cases) {
		// The trailers differ too, but lie at different places and are never compared.
		c.b.trailer.forcedCounterHit = true;

		auto imageB = c.b.image();

		TestUtils::markLog();
		// Unequal counts end the comparison with 0, the same result as a failed base, so a caller
		// chaining on the returned position stops as well.
		EXPECT_EQ(printDifference("P: ", imageA.data(), imageB.data(), 0, BASE), 0u);
		Emberlattice::game->logger.info("-- end --");
	}

	auto runs = this->runs();

	ASSERT_EQ(runs.size(), cases.size());
	for (size_t i = 0; i < cases.size(); i++)
		EXPECT_EQ(runs[i], (std::vector<std::string>{"[INFO]: Character @" + std::to_string(BASE), cases[i].line}));
}
