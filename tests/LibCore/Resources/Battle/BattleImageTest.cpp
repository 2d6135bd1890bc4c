/*
 * Checks the byte image of a battle from both sides: what saving writes, against sizes and bytes
 * worked out by hand, and what restoring brings back. The restore tests save an image, change the
 * live battle or patch single bytes of the image, restore, and look at the battle or save it again
 * to compare. Offsets into an image follow its layout: a 135-byte header, the left and right
 * fighters, the object records in list order, then the stage's platform.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/AssertionText.hpp"
#include "LibCore/Objects/Characters/SubObject.hpp"
#include "LibCore/Objects/TestObject.hpp"
#include "LibCore/Resources/Assets/TextureManagerProbe.hpp"
#include "LibCore/StateImage/Block.hpp"
#include "BattleImageFixture.hpp"

using namespace Emberlattice;
using TestUtils::BattleImageFixture;
using TestUtils::LEFT_ENTRY;
using TestUtils::RIGHT_ENTRY;

namespace
{
	using Record = std::pair<uint32_t, std::shared_ptr<IObject>>;

	/// Claims class 2 without being a SubObject.
	class FakeSubObject : public TestUtils::TestObject {
	public:
		unsigned getClassId() const override { return 2; }
	};

	// Gives the first size bytes as lowercase hex, two digits each; size must not exceed the
	// vector's length. The cast to uint8_t matters where char is signed: 0xFE would otherwise be
	// -2, and shifting it would give a negative index instead of 'f' and 'e'.
	std::string hex(const std::vector<char> &bytes, size_t size)
	{
		static const char digits[] = "0123456789abcdef";
		std::string text;

		for (size_t i = 0; i < size; i++) {
			auto byte = static_cast<uint8_t>(bytes[i]);

			text += digits[byte >> 4];
			text += digits[byte & 15];
		}
		return text;
	}

	/// Changes every header field and the fighters, so that a restore has everything to bring back.
	void scramble(TestUtils::ImageBattle &battle)
	{
		battle._currentFrame += 100;
		battle.lastObjectId += 10;
		battle.currentRound += 2;
		battle.roundEndTimer += 3;
		battle.roundStartTimer += 140;
		// Wraps within 0 to 359: the 359 of setHeader becomes 376 % 360 = 16, so the value differs
		// and stays in range.
		battle._limitAnimTimer = static_cast<uint16_t>((battle._limitAnimTimer + 17) % 360);
		battle.ended = !battle.ended;
		battle._leftHUDData.score = 0;
		battle._leftHUDData.proration = 0.25f;
		battle._rightHUDData.lifeBarOffset += 4;
		battle._rightHUDData.stallDownOffset += 8;
		battle.left()._comboCtr += 3;
		battle.right()._lastInputs.emplace_back();
		// Further draws move the generator past the saved count, so a restore has to rewind it as
		// well.
		for (int i = 0; i < 5; i++)
			game->battleRandom();
	}

	class BattleImage : public BattleImageFixture {
	protected:
		void SetUp() override
		{
			BattleImageFixture::SetUp();
			// Seeded after the battle is built, so that draws made during the setup don't count.
			// The header test relies on this when it expects a count of 3 after three draws.
			game->battleRandom.seed(1234);
		}

		/// Expected size: header, fighters, records (header and body), the stage's platforms.
		size_t expectedSize() const
		{
			size_t size = 135 + this->battle->_leftCharacter->getBufferSize() + this->battle->_rightCharacter->getBufferSize();

			// A record header is 5 bytes, a 4-byte id and a class byte. Class 2 adds 5 more, an
			// owner byte and a 4-byte entry, which makes 10.
			for (auto &[id, object] : this->battle->_objects)
				size += (object->getClassId() == 2 ? 10 : 5) + object->getBufferSize();
			// Only platform 0 counts: the fixture added the second one after construction, and the
			// image leaves it out.
			return size + this->battle->_platforms[0]->getBufferSize();
		}
	};
}

TEST_F(BattleImage, SizeIsTheSumOfItsPartsAndTheImageFillsItExactly)
{
	struct Case {
		const char *name;
		// A plain function pointer, so the lambdas below can't capture; they get the fixture and
		// the battle as arguments.
		void (*setup)(BattleImageFixture &, TestUtils::ImageBattle &);
		// Class ids of the registered objects, in the order their records must have in the image.
		std::vector<uint8_t> classes;
	};
	const Case cases[] = {
		{"no objects", [](BattleImageFixture &, TestUtils::ImageBattle &) {}, {}},
		{"sub-objects", [](BattleImageFixture &, TestUtils::ImageBattle &battle) {
			battle.left().spawnInto(battle, LEFT_ENTRY, 0);
			battle.right().spawnInto(battle, RIGHT_ENTRY, 5);
		}, {2, 2}},
		{"plain object and scratch fighter", [](BattleImageFixture &, TestUtils::ImageBattle &battle) {
			battle.registerObject(std::make_shared<Object>());
			battle.right().spawnInto(battle, RIGHT_ENTRY, 0);
			battle.registerObject(std::make_shared<Character>());
		}, {0, 2, 1}},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		// The framework has already run SetUp once, so each case ends that battle and builds a
		// fresh one. This replaces the battle pointer, which is why setup gets it only afterwards.
		// The last battle is left for the framework's own TearDown.
		this->TearDown();
		this->SetUp();
		c.setup(*this, *this->battle);

		auto size = this->battle->getBufferSize();

		EXPECT_EQ(size, this->expectedSize());

		// Guard bytes after the image show that copyToBuffer writes exactly getBufferSize bytes.
		std::vector<char> bytes(size + 16, static_cast<char>(0xA5));

		this->battle->copyToBuffer(bytes.data());
		for (size_t i = size; i < bytes.size(); i++)
			ASSERT_EQ(static_cast<uint8_t>(bytes[i]), 0xA5) << i;
		EXPECT_EQ(StateImage::read<uint32_t>(bytes.data(), 24), c.classes.size());

		// A save into a buffer of any room gives the same bytes; a buffer with room enough is kept and
		// nothing past the image is written, a smaller one is made again of the image's size.
		for (size_t room : {size_t{0}, size_t{size - 1}, size_t{size}, size_t{size + 16}}) {
			SCOPED_TRACE(room);

			// Room 0 is passed as a null pointer with capacity 0, the state of a caller that has
			// never saved.
			char *image = room ? new char[room] : nullptr;
			size_t capacity = room;

			if (image)
				std::memset(image, 0xA5, room);

			char *given = image;

			ASSERT_EQ(this->battle->saveImage(image, capacity), size);
			// Capacity follows the buffer: rooms 0 and size - 1 both end at size, while size + 16
			// keeps its value.
			EXPECT_EQ(capacity, std::max<size_t>(room, size));
			if (room >= size) {
				EXPECT_EQ(image, given);
			}
			EXPECT_EQ(std::memcmp(image, bytes.data(), size), 0);
			for (size_t i = size; i < capacity; i++)
				ASSERT_EQ(static_cast<uint8_t>(image[i]), 0xA5) << i;
			// saveImage may have replaced the pointer, so the buffer freed here is the one it left
			// behind, not necessarily the one allocated above.
			delete[] image;
		}

		// Each record header names its object, its class and, for class 2, its owner side and entry.
		size_t pos = this->recordsOffset();

		// Walks the records by adding up header and body sizes. A wrong size in one record shifts
		// the reads of all later ones, and the check after the loop requires that exactly one
		// platform is left.
		for (size_t i = 0; i < c.classes.size(); i++) {
			auto &[id, object] = this->battle->_objects[i];

			EXPECT_EQ(StateImage::read<uint32_t>(bytes.data(), pos), id);
			ASSERT_EQ(StateImage::read<uint8_t>(bytes.data(), pos + 4), c.classes[i]);
			pos += 5;
			if (c.classes[i] == 2) {
				auto &subObject = dynamic_cast<SubObject &>(*object);

				EXPECT_EQ(StateImage::read<uint8_t>(bytes.data(), pos), subObject.getOwner() ? 1 : 0);
				EXPECT_EQ(StateImage::read<uint32_t>(bytes.data(), pos + 1), subObject.getId());
				pos += 5;
			}
			pos += object->getBufferSize();
		}
		EXPECT_EQ(pos + this->battle->_platforms[0]->getBufferSize(), size);
	}
}

TEST_F(BattleImage, HeaderHoldsTheCountersTheGeneratorAndBothHudRecords)
{
	TestUtils::setHeader(*this->battle);
	for (int i = 0; i < 3; i++)
		game->battleRandom();

	auto image = this->battle->image();

	// The 135 bytes are an 8-byte draw count, six 4-byte values, two HUD records of 50 bytes and 3
	// closing bytes. Numbers are little-endian: frame 0x01020304 reads 04030201, and the limit
	// timer 359 = 0x0167 reads 6701. The zero before feffffff (-2) is the object count at offset
	// 24, as nothing has been registered.
	EXPECT_EQ(
		hex(image, 135),
		"0300000000000000" "04030201" "07000000" "01000000" "55000000" "00000000" "feffffff"
		// Left record: combo, hits, neutral, void, spirit, matter, damage, guard and overdrive blinks,
		// life-bar scroll, penalty scroll, proration, counter hit, score.
		"78000000" "05000000" "0a000000" "14000000" "1e000000" "28000000" "e8030000" "06000000" "07000000"
		"08000000" "0000c03f" "0000003f" "01" "02"
		"00000001" "ffffffff" "01000000" "02000000" "03000000" "04000000" "03020100" "00000000" "09000000"
		"ab000000" "000000c0" "0000803f" "00" "01"
		"6701" "01"
	);
	EXPECT_EQ(BattleManager::getFrame(image.data()), 0x01020304U);
}

TEST_F(BattleImage, AnImageAtAnOddAddressIsWrittenAndReadLikeAnAlignedOne)
{
	this->spawnBoth();
	TestUtils::setHeader(*this->battle);

	auto aligned = this->battle->image();

	// Both shifts put the multi-byte fields at odd addresses, so the image code has to work
	// without relying on alignment. The second pass starts from the state that the first one
	// restored, so aligned remains the expected image.
	for (size_t shift : {1, 3}) {
		SCOPED_TRACE(shift);

		std::vector<char> bytes(aligned.size() + shift);
		char *image = bytes.data() + shift;

		this->battle->copyToBuffer(image);
		ASSERT_EQ(std::memcmp(image, aligned.data(), aligned.size()), 0);
		EXPECT_EQ(BattleManager::getFrame(image), this->battle->_currentFrame);
		scramble(*this->battle);
		this->battle->restoreFromBuffer(image);
		EXPECT_EQ(this->battle->image(), aligned);
	}
}

TEST_F(BattleImage, RestoreBringsBackTheWholeMatchAndTheGeneratorsDraws)
{
	this->spawnBoth();
	TestUtils::setHeader(*this->battle);

	auto saved = this->battle->image();
	// The count is read before nextDraw is taken, because that draw advances it. The checks after
	// the restore keep the same order.
	auto savedCount = game->battleRandom.serialize().count;
	auto nextDraw = game->battleRandom();

	scramble(*this->battle);
	this->battle->registerObject(std::make_shared<Object>());
	this->battle->_platforms.push_back(TestUtils::makePlatform(this->context.dir, 50, 5, 10, {0, 0}));
	// Moves the stage's own platform on, so that its part of the image has something to bring back
	// too.
	for (int i = 0; i < 3; i++) {
		this->battle->_platforms[0]->update();
		this->battle->_platforms[0]->_computeFrameDataCache();
	}
	// Without a real difference here, a restore that did nothing would pass the checks below.
	ASSERT_NE(this->battle->image(), saved);

	this->battle->restoreFromBuffer(saved.data());

	EXPECT_EQ(this->battle->image(), saved);
	EXPECT_EQ(game->battleRandom.serialize().count, savedCount);
	EXPECT_EQ(game->battleRandom(), nextDraw);
	// Platforms past the stage's own are dropped; the registered objects are the image's.
	EXPECT_EQ(this->battle->_platforms.size(), 1U);
	ASSERT_EQ(this->battle->_objects.size(), 2U);
	// The ids are 1 and 2 although setHeader set lastObjectId to 7, since both objects were
	// registered before that.
	EXPECT_EQ(this->battle->_objects[0].first, 1U);
	EXPECT_EQ(this->battle->_objects[1].first, 2U);
}

TEST_F(BattleImage, RestoreKeepsTheLiveSubObjectsOfItsRecordsAndMakesTheOthersLinkedAlike)
{
	// What lives before the restore: a record finds a live object only under its own id, of its own
	// owner and entry.
	const struct {
		const char *name;
		void (*before)(TestUtils::ImageBattle &);
		/// Whether each object living before the restore is kept by it.
		std::vector<bool> kept;
	} cases[] = {
		{"the same objects", [](TestUtils::ImageBattle &) {}, {true, true}},
		{"none", [](TestUtils::ImageBattle &battle) { battle._objects.clear(); }, {}},
		{"each under the other's id", [](TestUtils::ImageBattle &battle) { std::swap(battle._objects[0].second, battle._objects[1].second); }, {false, false}},
		{"another entry of the owner under the id", [](TestUtils::ImageBattle &battle) {
			auto &left = battle.left();

			left._projectileData[LEFT_ENTRY + 1] = left._projectileData.at(LEFT_ENTRY);
			battle._objects[0].second = left._spawnSubObject(battle, LEFT_ENTRY + 1, false).second;
		}, {false, true}},
		{"under other ids", [](TestUtils::ImageBattle &battle) {
			for (auto &record : battle._objects)
				record.first += 10;
		}, {false, false}},
	};

	this->spawnBoth();

	auto handle = this->battle->left()._subObjectsData.at(7)[0][0].textureHandle;

	ASSERT_NE(handle, 0U);

	// Taken while one sub-object of each fighter lives, the same state every case must end in. A
	// count that drifts would mean that replacing objects leaks texture references or releases
	// them too often.
	auto refs = TextureManagerProbe::refs(game->textureMgr, handle);
	auto saved = this->battle->image();

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);

		// Weak pointers, so that the test itself keeps nothing alive: an expired one proves that
		// the restore let go of the object everywhere, the fighters' slots included. They are
		// filled after before() has run, so they follow the objects the restore actually meets.
		std::vector<std::weak_ptr<IObject>> old;

		c.before(*this->battle);
		for (auto &record : this->battle->_objects)
			old.emplace_back(record.second);
		this->battle->restoreFromBuffer(saved.data());

		EXPECT_EQ(this->battle->image(), saved);
		ASSERT_EQ(this->battle->_objects.size(), 2U);
		ASSERT_EQ(old.size(), c.kept.size());
		for (size_t i = 0; i < old.size(); i++) {
			SCOPED_TRACE(i);
			ASSERT_NE(this->battle->_objects[i].second, nullptr);
			if (c.kept[i])
				EXPECT_EQ(old[i].lock(), this->battle->_objects[i].second);
			else
				EXPECT_TRUE(old[i].expired());
		}

		auto &leftObject = dynamic_cast<SubObject &>(*this->battle->_objects[0].second);
		auto &rightObject = dynamic_cast<SubObject &>(*this->battle->_objects[1].second);

		EXPECT_EQ(leftObject.getOwnerObj(), &this->battle->left());
		EXPECT_EQ(rightObject.getOwnerObj(), &this->battle->right());
		EXPECT_EQ(leftObject.getId(), LEFT_ENTRY);
		EXPECT_EQ(rightObject.getId(), RIGHT_ENTRY);
		// The slot and the registered list must share one object; two equal copies would give the
		// same image but drift apart later.
		EXPECT_EQ(this->battle->left()._subobjects[0].second, this->battle->_objects[0].second);
		EXPECT_EQ(this->battle->right()._subobjects[0].second, this->battle->_objects[1].second);
		EXPECT_EQ(TextureManagerProbe::refs(game->textureMgr, handle), refs);
	}
}

TEST_F(BattleImage, AnyOwnerByteButZeroSpawnsThroughTheRightFighter)
{
	this->spawnBoth();

	auto saved = this->battle->image();
	// The right fighter's record is the second; its owner byte follows the first record and its own 5 bytes.
	size_t ownerOffset = this->recordsOffset() + 10 + this->battle->_objects[0].second->getBufferSize() + 5;

	ASSERT_EQ(saved[ownerOffset], 1);
	for (uint8_t owner : {1, 2, 7, 255}) {
		// The unary plus promotes the byte to int, so the trace shows a number instead of a
		// character.
		SCOPED_TRACE(+owner);

		auto patched = saved;

		patched[ownerOffset] = static_cast<char>(owner);
		this->battle->restoreFromBuffer(patched.data());
		EXPECT_EQ(dynamic_cast<SubObject &>(*this->battle->_objects[1].second).getOwnerObj(), &this->battle->right());
	}

	// Owner 0 asks the left fighter, whose table lacks the right one's entry.
	auto patched = saved;

	// The right fighter's entry 3 is deliberately absent from the left table, which makes a spawn
	// through the wrong side fail loudly.
	patched[ownerOffset] = 0;
	EXPECT_THROW(this->battle->restoreFromBuffer(patched.data()), _AssertionFailedException);
}

TEST_F(BattleImage, SavingAClassTwoObjectThatIsNoSubObjectFailsItsAssertion)
{
	this->battle->registerObject(std::make_shared<FakeSubObject>());

	// Sized outside thrownText, so the text caught next can only come from the copy.
	std::vector<char> bytes(this->battle->getBufferSize());
	auto text = TestUtils::thrownText([&] { this->battle->copyToBuffer(bytes.data()); });
	std::string file = "src/LibCore/Resources/Battle/BattleImage.cpp";
	// The line number is looked up by the assertion's source text, so edits above it don't break
	// the test. Rewording the assertion, moving it or changing the signature of _writeImage means
	// updating the strings here.
	auto line = TestUtils::sourceLine(std::string(EMBER_SOURCE_DIR) + "/" + file, "DEBUG_ASSERT(dynamic_cast<SubObject *>(&*object.second))");

	EXPECT_EQ(text.substr(0, text.find(" failed in ")), "Debug Assertion dynamic_cast<SubObject *>(&*object.second)");
	EXPECT_NE(text.find(file + " at line " + line + " in void Emberlattice::BattleManager::_writeImage(char*, RecordOf&&) const"), std::string::npos) << text;
}

TEST_F(BattleImage, AnUnknownClassStopsTheRestoreWithWtfAfterWhatCameBefore)
{
	this->spawnBoth();
	TestUtils::setHeader(*this->battle);

	auto saved = this->battle->image();
	// Skips the first record, 10 header bytes and its body, then the 4-byte id of the second. It
	// is computed before scramble changes the fighters, whose sizes are part of recordsOffset.
	size_t classOffset = this->recordsOffset() + 10 + this->battle->_objects[0].second->getBufferSize() + 4;

	for (uint8_t classId : {3, 4, 9, 255}) {
		SCOPED_TRACE(+classId);

		auto patched = saved;

		patched[classOffset] = static_cast<char>(classId);
		// Scrambled before each attempt, so the values checked after the exception must come from
		// the interrupted restore: the left score, for instance, goes from 2 to 0 and has to be 2
		// again.
		scramble(*this->battle);
		this->battle->_platforms.push_back(TestUtils::makePlatform(this->context.dir, 50, 5, 10, {0, 0}));
		try {
			this->battle->restoreFromBuffer(patched.data());
			ADD_FAILURE() << "nothing was thrown";
		} catch (std::invalid_argument &e) {
			// to_string takes the byte as an integer, so class 255 is expected as "Wtf?255".
			EXPECT_EQ(std::string(e.what()), "Wtf?" + std::to_string(classId));
		}
		// Header, fighters, the first record and the platform cut are done.
		EXPECT_EQ(this->battle->_currentFrame, 0x01020304U);
		EXPECT_EQ(this->battle->_leftHUDData.score, 2);
		EXPECT_EQ(this->battle->_objects.size(), 1U);
		EXPECT_EQ(this->battle->_platforms.size(), 1U);
		// The failed restore left one object; the unpatched image completes the battle again for
		// the next class id.
		this->battle->restoreFromBuffer(saved.data());
	}
}
