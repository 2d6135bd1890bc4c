/*
 * Checks what a battle manager logs when it compares two state images or prints one, both for
 * whole images and for images that are patched or cut short. A test takes images from the
 * fixture's battle, may change single bytes, and passes them to difference() or content(), which
 * log a case mark and then run the dump. Reading the results ends the context: cases() splits the
 * log at the marks into one list per dump, and logged() does the same for a test with a single
 * dump. Offsets, images and sizes must therefore be computed before either is called, because the
 * battle is gone afterwards. Expected positions come from partOffsets(), which walks the image
 * layout on its own: a 135-byte header, two fighters, the object records, then the platform.
 */
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/AssertionFailedException.hpp"
#include "LibCore/StateImage/Block.hpp"
#include "BattleImageFixture.hpp"

using namespace Emberlattice;
using TestUtils::BattleImageFixture;

namespace
{
	using Lines = std::vector<std::string>;

	// Keeps the order of the log, so comparing the result with a list also checks the sequence of
	// the messages.
	Lines withPrefix(const Lines &lines, const std::string &prefix)
	{
		Lines found;

		// rfind() with position 0 can match only at the start of the line, so a prefix that
		// appears later in a message does not count.
		std::copy_if(lines.begin(), lines.end(), std::back_inserter(found), [&](auto &line) { return line.rfind(prefix, 0) == 0; });
		return found;
	}

	// Compares whole lines. This matters for frame headings: a substring search for "FrameData
	// @135" would also accept "FrameData @1350".
	bool has(const Lines &lines, const std::string &line)
	{
		return std::find(lines.begin(), lines.end(), line) != lines.end();
	}

	// Substring search, used mostly to prove that a part left no trace anywhere in a dump,
	// whatever the rest of its line says.
	bool mentions(const Lines &lines, const std::string &text)
	{
		return std::any_of(lines.begin(), lines.end(), [&](auto &line) { return line.find(text) != std::string::npos; });
	}

	/// The record header lines of a dump (the records' delegated lines read "object[i]: ").
	Lines recordLines(const Lines &lines)
	{
		Lines found;

		for (auto &line : withPrefix(lines, "[INFO]: BattleManager::object["))
			if (line.find("]::") != std::string::npos)
				found.push_back(line);
		return found;
	}

	/// The header lines of a dump: the manager's own lines without the object records.
	Lines headerLines(const Lines &lines, const std::string &level)
	{
		Lines found;

		// Platform lines are dropped as well as object lines, so the result can be compared with a
		// fixed list of header fields. The level is a parameter because the prefix includes it, as
		// in "[INFO]: ".
		for (auto &line : withPrefix(lines, level + "BattleManager::"))
			if (line.find("::object[") == std::string::npos && line.find("::platform[") == std::string::npos)
				found.push_back(line);
		return found;
	}

	// The marks travel through the same log as the dumps and are recognised by exact comparison,
	// so neither may equal a message that a dump can write.
	const char *const CASE_MARK = "-- case --";
	const char *const END_MARK = "-- end --";

	/// The messages logged after each case mark up to the end mark, one list per case mark, without
	/// debug lines (texture loads and releases).
	std::vector<Lines> byCase(const Lines &messages)
	{
		std::vector<Lines> cases;

		// Messages before the first case mark belong to no list and are dropped, which keeps setup
		// output out of the results. A dump that logs nothing still gets its own empty list, so
		// list i stays matched to case i.
		for (auto &message : messages)
			if (message == std::string("[INFO]: ") + END_MARK)
				break;
			else if (message == std::string("[INFO]: ") + CASE_MARK)
				cases.emplace_back();
			else if (!cases.empty() && message.rfind("[DBUG]: ", 0) != 0)
				cases.back().push_back(message);
		return cases;
	}

	class BattleDump : public BattleImageFixture {
	protected:
		void SetUp() override
		{
			BattleImageFixture::SetUp();
			// A fixed seed and three draws give the header a known random value: the dumps print
			// it as 3, and one more draw makes it 4.
			game->battleRandom.seed(99);
			for (int i = 0; i < 3; i++)
				game->battleRandom();
			// Gives the header fields known values. The last object id becomes 7, so the first
			// object added by a test gets id 8.
			TestUtils::setHeader(*this->battle);
		}

		/// Where each part's frame block starts: fighters, then each record's body, then the platform.
		std::vector<size_t> partOffsets() const
		{
			// The header takes 135 bytes, so the left fighter starts there and the right one
			// follows directly after the left one's buffer.
			std::vector<size_t> offsets{135, 135 + this->battle->_leftCharacter->getBufferSize()};
			size_t pos = this->recordsOffset();

			for (auto &[id, object] : this->battle->_objects) {
				// A record starts with a 4-byte id and a 1-byte class. Class 2 adds a 1-byte owner
				// and a 4-byte sub-object id, making 10 bytes instead of 5. The offset stored is
				// the one after this header, where the body begins.
				pos += object->getClassId() == 2 ? 10 : 5;
				offsets.push_back(pos);
				pos += object->getBufferSize();
			}
			// The platform has no header of its own, so it begins where the last record ends, or
			// at the records' offset when there are no objects.
			offsets.push_back(pos);
			return offsets;
		}

		/// Compares copies of exactly their sizes, so that any read past them is caught under ASan.
		void difference(std::vector<char> a, std::vector<char> b)
		{
			// The mark must come before the call, since byCase() assigns messages to the latest
			// mark.
			game->logger.info(CASE_MARK);
			this->battle->logDifference(a.data(), a.size(), b.data(), b.size());
		}

		// The size must not exceed the image's, as that many bytes are copied from it. A size of 0
		// is valid and gives an empty input.
		void content(const std::vector<char> &image, size_t size)
		{
			// A buffer of exactly size bytes, so that any read past it is caught under ASan.
			std::vector<char> bytes(image.begin(), image.begin() + static_cast<long>(size));

			game->logger.info(CASE_MARK);
			this->battle->printContent(bytes.data(), bytes.size());
		}

		/// Ends the context and returns what each case logged.
		std::vector<Lines> cases()
		{
			// Logged before the battle is dropped and the context finished, so that anything those
			// two steps write lies behind the mark and cannot end up in the last case. Call this
			// once per test, after every dump.
			game->logger.info(END_MARK);
			this->battle = nullptr;
			return byCase(TestUtils::messagesAfter(this->context.finish(), "-- no mark --"));
		}

		/// What the only case logged.
		Lines logged()
		{
			auto all = this->cases();

			// ASSERT_EQ needs a function returning void, so a wrong count is recorded as a failure
			// and the test goes on with the first list or an empty one.
			EXPECT_EQ(all.size(), 1U);
			return all.empty() ? Lines{} : all[0];
		}
	};

	// The line logged when a frame block is read at a byte offset of the image. Its presence shows
	// that the walk reached that part, and its absence that the walk stopped earlier.
	std::string heading(size_t offset)
	{
		return "[INFO]: FrameData @" + std::to_string(offset);
	}
}

TEST_F(BattleDump, HeaderDifferencesFollowTheirOrderEachUnderItsOwnText)
{
	auto first = this->battle->image();

	// One extra draw moves the random value from 3 to 4, and the shift changes the other fields,
	// so each compared field differs once.
	game->battleRandom();
	TestUtils::shiftHeader(*this->battle);
	this->difference(first, this->battle->image());

	auto lines = this->logged();

	// The order is part of the check: the limit timer comes last here but third in the printed
	// content, and matter precedes spirit on the left but follows it on the right. Values such as
	// 16909060, which is 0x01020304, have four different bytes, so a misplaced or shortened read
	// changes the number. The right hit counter goes from the largest 32-bit value to 0 by
	// wrapping.
	EXPECT_EQ(withPrefix(lines, "[FATAL]: "), (Lines{
		"[FATAL]: BattleManager::random differs: 3 vs 4",
		"[FATAL]: BattleManager::_currentFrame differs: 16909060 vs 16909061",
		"[FATAL]: BattleManager::ended differs: 1 vs 0",
		"[FATAL]: BattleManager::lastObjectId differs: 7 vs 8",
		"[FATAL]: BattleManager::leftHUDData.comboCtr differs: 120 vs 121",
		"[FATAL]: BattleManager::leftHUDData.hitCtr differs: 5 vs 6",
		"[FATAL]: BattleManager::leftHUDData.neutralLimit differs: 10 vs 11",
		"[FATAL]: BattleManager::leftHUDData.voidLimit differs: 20 vs 21",
		"[FATAL]: BattleManager::leftHUDData.matterLimit differs: 40 vs 41",
		"[FATAL]: BattleManager::leftHUDData.spiritLimit differs: 30 vs 31",
		"[FATAL]: BattleManager::leftHUDData.totalDamage differs: 1000 vs 1001",
		"[FATAL]: BattleManager::leftHUDData.proration differs: 0.500000 vs 0.750000",
		"[FATAL]: BattleManager::leftHUDData.score differs: 2 vs 0",
		"[FATAL]: BattleManager::rightHUDData.comboCtr differs: 16777216 vs 16777217",
		"[FATAL]: BattleManager::rightHUDData.hitCtr differs: 4294967295 vs 0",
		"[FATAL]: BattleManager::rightHUDData.neutralLimit differs: 1 vs 2",
		"[FATAL]: BattleManager::rightHUDData.voidLimit differs: 2 vs 3",
		"[FATAL]: BattleManager::rightHUDData.spiritLimit differs: 3 vs 4",
		"[FATAL]: BattleManager::rightHUDData.matterLimit differs: 4 vs 5",
		"[FATAL]: BattleManager::rightHUDData.totalDamage differs: 66051 vs 66052",
		"[FATAL]: BattleManager::rightHUDData.proration differs: 1.000000 vs 0.125000",
		"[FATAL]: BattleManager::rightHUDData.score differs: 1 vs 2",
		"[FATAL]: BattleManager::currentRound differs: 1 vs 2",
		"[FATAL]: BattleManager::roundStartTimer differs: -2 vs 5",
		"[FATAL]: BattleManager::roundEndTimer differs: 85 vs 86",
		"[FATAL]: BattleManager::limitAnimTimer differs: 359 vs 0",
	}));
}

TEST_F(BattleDump, ContentListsTheHeaderInItsOwnOrder)
{
	// Adds one sub-object per fighter, with ids 8 and 9. This raises the last object id from 7 to
	// 9 and the object count to 2.
	this->spawnBoth();

	auto image = this->battle->image();

	this->content(image, image.size());

	auto lines = this->logged();

	EXPECT_EQ(headerLines(lines, "[INFO]: "), (Lines{
		"[INFO]: BattleManager::random: 3",
		"[INFO]: BattleManager::_currentFrame: 16909060",
		"[INFO]: BattleManager::_limitAnimTimer: 359",
		"[INFO]: BattleManager::ended: 1",
		"[INFO]: BattleManager::lastObjectId: 9",
		"[INFO]: BattleManager::leftHUDData.comboCtr: 120",
		"[INFO]: BattleManager::leftHUDData.hitCtr: 5",
		"[INFO]: BattleManager::leftHUDData.neutralLimit: 10",
		"[INFO]: BattleManager::leftHUDData.voidLimit: 20",
		"[INFO]: BattleManager::leftHUDData.matterLimit: 40",
		"[INFO]: BattleManager::leftHUDData.spiritLimit: 30",
		"[INFO]: BattleManager::leftHUDData.totalDamage: 1000",
		"[INFO]: BattleManager::leftHUDData.proration: 0.500000",
		"[INFO]: BattleManager::leftHUDData.score: 2",
		"[INFO]: BattleManager::rightHUDData.comboCtr: 16777216",
		"[INFO]: BattleManager::rightHUDData.hitCtr: 4294967295",
		"[INFO]: BattleManager::rightHUDData.neutralLimit: 1",
		"[INFO]: BattleManager::rightHUDData.voidLimit: 2",
		"[INFO]: BattleManager::rightHUDData.spiritLimit: 3",
		"[INFO]: BattleManager::rightHUDData.matterLimit: 4",
		"[INFO]: BattleManager::rightHUDData.totalDamage: 66051",
		"[INFO]: BattleManager::rightHUDData.proration: 1.000000",
		"[INFO]: BattleManager::rightHUDData.score: 1",
		"[INFO]: BattleManager::currentRound: 1",
		"[INFO]: BattleManager::roundStartTimer: -2",
		"[INFO]: BattleManager::roundEndTimer: 85",
		"[INFO]: BattleManager::nbObjects: 2",
	}));
	EXPECT_EQ(recordLines(lines), (Lines{
		"[INFO]: BattleManager::object[0]::objectId: 8",
		"[INFO]: BattleManager::object[0]::class: 2",
		"[INFO]: BattleManager::object[0]::owner: 0",
		"[INFO]: BattleManager::object[0]::subobjectId: 0",
		"[INFO]: BattleManager::object[1]::objectId: 9",
		"[INFO]: BattleManager::object[1]::class: 2",
		"[INFO]: BattleManager::object[1]::owner: 1",
		"[INFO]: BattleManager::object[1]::subobjectId: 3",
	}));
	EXPECT_TRUE(withPrefix(lines, "[WARN]: ").empty());
	EXPECT_TRUE(withPrefix(lines, "[FATAL]: ").empty());
}

TEST_F(BattleDump, ContentHandsEachPartToItsInterpreterAtItsOffsetWithItsPrefix)
{
	// A plain object ahead of the two sub-objects puts a 5-byte record header before the 10-byte
	// ones, so a walk using one fixed header size would miss the later offsets.
	this->battle->registerObject(std::make_shared<Object>());
	this->spawnBoth();

	auto offsets = this->partOffsets();
	auto image = this->battle->image();

	this->content(image, image.size());

	auto lines = this->logged();
	// Same order as partOffsets(): two fighters, three objects and one platform. The size check
	// below keeps the two lists from drifting apart.
	const char *prefixes[] = {"Player1: ", "Player2: ", "BattleManager::object[0]: ", "BattleManager::object[1]: ", "BattleManager::object[2]: ", "BattleManager::platform[0]: "};

	ASSERT_EQ(offsets.size(), std::size(prefixes));
	for (size_t i = 0; i < offsets.size(); i++) {
		SCOPED_TRACE(prefixes[i]);
		EXPECT_TRUE(has(lines, heading(offsets[i])));
		EXPECT_EQ(withPrefix(lines, std::string("[INFO]: ") + prefixes[i] + "Object::_position: (").size(), 1U);
	}
	// The platform the stage did not give is not in the image.
	EXPECT_FALSE(mentions(lines, "BattleManager::platform[1]"));
}

TEST_F(BattleDump, EqualImagesLogNoDifferenceAndWalkEveryPart)
{
	this->battle->registerObject(std::make_shared<Object>());
	this->spawnBoth();

	auto offsets = this->partOffsets();
	auto image = this->battle->image();

	// An absence of differences alone would also fit a walk that stopped early, so the headings of
	// all parts are checked too.
	this->difference(image, image);

	auto lines = this->logged();

	EXPECT_TRUE(withPrefix(lines, "[FATAL]: ").empty());
	for (auto offset : offsets)
		EXPECT_TRUE(has(lines, heading(offset))) << offset;
}

TEST_F(BattleDump, RecordHeaderDifferences)
{
	this->spawnBoth();

	auto offsets = this->partOffsets();
	auto image = this->battle->image();
	size_t record = this->recordsOffset();
	struct Case {
		const char *name;
		size_t offset;
		uint8_t value;
		Lines fatal;
		// Whether the walk goes on to the second record and the platform.
		bool goesOn;
	};
	// Each case changes one byte of the first record. The id is stored low byte first, so writing
	// 9 at its start turns 8 into 9. Id, owner and entry leave the layout alone and the walk
	// continues. Class 0 would mean a 5-byte header against 10 bytes in the other image, so the
	// two records no longer line up and the walk ends.
	const Case cases[] = {
		{"id", record, 9, {"[FATAL]: BattleManager::object[0]::objectId differs: 8 vs 9"}, true},
		{"owner", record + 5, 1, {"[FATAL]: BattleManager::object[0]::owner differs: 0 vs 1"}, true},
		{"entry", record + 6, 3, {"[FATAL]: BattleManager::object[0]::subobjectId differs: 0 vs 3"}, true},
		{"class", record + 4, 0, {"[FATAL]: BattleManager::object[0]::class differs: 2 vs 0"}, false},
	};

	// All comparisons run before any result is read, because cases() can end the context only
	// once.
	for (auto &c : cases) {
		auto patched = image;

		patched[c.offset] = static_cast<char>(c.value);
		this->difference(image, patched);
	}

	auto logs = this->cases();

	ASSERT_EQ(logs.size(), std::size(cases));
	for (size_t i = 0; i < logs.size(); i++) {
		auto &c = cases[i];
		auto &lines = logs[i];

		SCOPED_TRACE(c.name);
		EXPECT_EQ(withPrefix(lines, "[FATAL]: "), c.fatal);
		EXPECT_TRUE(has(lines, heading(offsets[1])));
		// With two objects the offsets are left fighter, right fighter, first body, second body
		// and platform, so 3 and 4 are the parts behind the patched record.
		EXPECT_EQ(has(lines, heading(offsets[3])), c.goesOn);
		EXPECT_EQ(has(lines, heading(offsets[4])), c.goesOn);
	}
}

TEST_F(BattleDump, DifferentObjectCountsStopAfterTheFighters)
{
	this->spawnBoth();

	auto offsets = this->partOffsets();
	auto image = this->battle->image();
	auto patched = image;

	// Byte 24 of the header holds the object count. Only the number changes, so the images keep
	// equal sizes and the comparison gets past the header to the fighters.
	StateImage::write<uint32_t>(patched.data(), 24, 1);
	this->difference(image, patched);

	auto lines = this->logged();

	EXPECT_EQ(withPrefix(lines, "[FATAL]: "), Lines{"[FATAL]: BattleManager::nbObjects differs: 2 vs 1"});
	EXPECT_TRUE(has(lines, heading(offsets[0])));
	EXPECT_TRUE(has(lines, heading(offsets[1])));
	for (size_t i = 2; i < offsets.size(); i++)
		EXPECT_FALSE(has(lines, heading(offsets[i]))) << offsets[i];
}

TEST_F(BattleDump, AnUnknownClassIsReportedAndEndsEitherDump)
{
	this->spawnBoth();

	auto offsets = this->partOffsets();
	auto image = this->battle->image();

	// Byte 4 of a record is its class. Both compared images carry the same 9, so the message is
	// about an invalid class and not a difference. Without a known class the record's length is
	// unknown, and nothing after it can be located.
	image[this->recordsOffset() + 4] = 9;
	this->difference(image, image);
	this->content(image, image.size());

	auto logs = this->cases();

	ASSERT_EQ(logs.size(), 2U);
	for (auto &lines : logs) {
		EXPECT_EQ(withPrefix(lines, "[FATAL]: "), Lines{"[FATAL]: BattleManager::object[0]::class invalid: 9"});
		EXPECT_FALSE(mentions(lines, "BattleManager::object[1]"));
		EXPECT_FALSE(has(lines, heading(offsets[2])));
		EXPECT_FALSE(has(lines, heading(offsets[4])));
	}
}

TEST_F(BattleDump, ImagesOfDifferentSizesCompareTheirHeadersOnly)
{
	// Taken before the objects exist, so it is smaller than the second image and differs from it
	// in the last id and the object count.
	auto small = this->battle->image();

	this->spawnBoth();

	auto large = this->battle->image();
	auto sizes = std::to_string(small.size()) + " vs " + std::to_string(large.size());

	this->difference(small, large);

	auto lines = this->logged();

	EXPECT_EQ(withPrefix(lines, "[FATAL]: "), (Lines{
		"[FATAL]: BattleManager::lastObjectId differs: 7 vs 9",
		"[FATAL]: BattleManager::nbObjects differs: 0 vs 2",
		"[FATAL]: BattleManager::size differs: " + sizes,
	}));
	EXPECT_FALSE(mentions(lines, "FrameData @"));
}

TEST_F(BattleDump, AnImageTooShortForAHeaderIsComparedBySizeOnly)
{
	auto image = this->battle->image();
	// 100 bytes are fewer than the 135 of the header. Against a full image only the sizes are
	// reported, while two equally short images pass the size comparison and are rejected for the
	// 135 - 100 = 35 missing bytes.
	std::vector<char> cut(image.begin(), image.begin() + 100);
	std::vector<char> otherCut(image.begin(), image.begin() + 100);

	this->difference(cut, image);
	this->difference(cut, otherCut);

	auto logs = this->cases();

	ASSERT_EQ(logs.size(), 2U);
	EXPECT_EQ(logs[0], Lines{"[FATAL]: BattleManager::size differs: 100 vs " + std::to_string(image.size())});
	EXPECT_EQ(logs[1], (Lines{"[WARN]: Manager is 35 bytes bigger than input", "[FATAL]: Invalid input frame"}));
}

TEST_F(BattleDump, ContentOfAnInputCutInTheHeader)
{
	auto image = this->battle->image();
	struct Case {
		size_t size;
		Lines expected;
	};
	// The limits of a short header: 134 bytes lack 1, and an empty input lacks all 135. Neither
	// prints a single field.
	const Case cases[] = {
		{134, {"[WARN]: Manager is 1 bytes bigger than input", "[FATAL]: Invalid input frame"}},
		{0, {"[WARN]: Manager is 135 bytes bigger than input", "[FATAL]: Invalid input frame"}},
	};

	for (auto &c : cases)
		this->content(image, c.size);

	auto logs = this->cases();

	ASSERT_EQ(logs.size(), std::size(cases));
	for (size_t i = 0; i < logs.size(); i++)
		EXPECT_EQ(logs[i], cases[i].expected) << cases[i].size;
}

TEST_F(BattleDump, ContentOfAWholeHeaderAloneLeavesTheMissingBytesToTheLeftFighter)
{
	auto image = this->battle->image();

	this->content(image, 135);

	auto lines = this->logged();

	// 27 is the full number of header fields, the object count included. A header that just fits
	// is printed completely, and the shortage shows only when the left fighter at 135 is read.
	EXPECT_EQ(headerLines(lines, "[INFO]: ").size(), 27U);
	EXPECT_FALSE(mentions(lines, "Manager is"));
	EXPECT_TRUE(has(lines, heading(135)));
	EXPECT_EQ(lines.back(), "[FATAL]: Invalid input frame");
	EXPECT_FALSE(mentions(lines, "Player2: "));
}

TEST_F(BattleDump, ContentOfAnInputCutInAnObjectRecordHeader)
{
	this->battle->registerObject(std::make_shared<Object>());
	this->spawnBoth();

	auto image = this->battle->image();
	auto plain = this->recordsOffset();
	// Start of the second record: the plain object's 5-byte header and its body lie in between.
	auto sub = plain + 5 + this->battle->_objects[0].second->getBufferSize();
	struct Case {
		const char *name;
		size_t size;
		Lines records;
		// The warning, "" for none; every case ends with "Invalid input frame".
		std::string warning;
	};
	// The header is checked in two steps. The first 5 bytes must be whole before id and class are
	// printed, so a cut at 4 prints nothing and reports 1 missing byte. For class 2 the full 10
	// are then required: a cut at 9 reports 1 and a cut at 5 reports 5, both after id and class
	// have been printed. A cut right behind a whole header gives no warning, and the body's
	// heading then shows an offset equal to the input size.
	const Case cases[] = {
		{"plain header whole", plain + 5, {"[INFO]: BattleManager::object[0]::objectId: 8", "[INFO]: BattleManager::object[0]::class: 0"}, ""},
		{"plain header short", plain + 4, {}, "[WARN]: Next object header is 1 bytes bigger than input"},
		{"sub-object header whole", sub + 10, {
			"[INFO]: BattleManager::object[1]::objectId: 9", "[INFO]: BattleManager::object[1]::class: 2",
			"[INFO]: BattleManager::object[1]::owner: 0", "[INFO]: BattleManager::object[1]::subobjectId: 0",
		}, ""},
		{"sub-object header short", sub + 9, {"[INFO]: BattleManager::object[1]::objectId: 9", "[INFO]: BattleManager::object[1]::class: 2"},
			"[WARN]: Next object header is 1 bytes bigger than input"},
		{"sub-object header at its first half", sub + 5, {"[INFO]: BattleManager::object[1]::objectId: 9", "[INFO]: BattleManager::object[1]::class: 2"},
			"[WARN]: Next object header is 5 bytes bigger than input"},
	};

	for (auto &c : cases)
		this->content(image, c.size);

	auto logs = this->cases();

	ASSERT_EQ(logs.size(), std::size(cases));
	for (size_t i = 0; i < logs.size(); i++) {
		auto &c = cases[i];
		auto &lines = logs[i];
		auto records = recordLines(lines);

		// Only the cut record's lines: the first record's come before it when the cut is in the second.
		if (c.size > sub)
			records.erase(records.begin(), records.begin() + 2);
		EXPECT_EQ(records, c.records);
		EXPECT_EQ(mentions(lines, "Next object header"), !c.warning.empty());
		EXPECT_TRUE(c.warning.empty() || has(lines, c.warning));
		// A whole header hands the body to the interpreter, whose own check finds the bytes missing.
		EXPECT_EQ(has(lines, heading(c.size)), c.warning.empty());
		EXPECT_EQ(lines.back(), "[FATAL]: Invalid input frame");
	}
}

TEST_F(BattleDump, ContentOfARecordOfAnEntryItsOwnerLacksThrows)
{
	this->spawnBoth();

	auto image = this->battle->image();

	// Overwrites the 4-byte sub-object id, behind the id, class and owner, with an entry the owner
	// does not have. The exception leaves printContent() and passes through content(), so no log
	// is read here.
	StateImage::write<uint32_t>(image.data(), this->recordsOffset() + 6, 42);
	EXPECT_THROW(this->content(image, image.size()), _AssertionFailedException);
}
