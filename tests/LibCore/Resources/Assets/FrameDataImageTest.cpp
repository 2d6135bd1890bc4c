/*
 * Checks the binary block a FrameData is saved to in battle state images: its size and byte
 * layout, restoring it into another record, and the two functions that log one block or the
 * differences between two. A block has a fixed part of 724 bytes, followed by 16 bytes for each
 * hurt box and then each hit box. Restores mostly go into slaves, which borrow from a master by
 * assignment and hold no references of their own. Counting references releases them, so it comes
 * last and is followed by forget.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include "LibCore/Resources/Assets/FrameDataFixture.hpp"

using Emberlattice::Box;
using Emberlattice::FrameData;
using Emberlattice::Vector2f;
using Emberlattice::Vector2u;
using Emberlattice::game;

namespace
{
	// The buffer starts as 0x55, so a byte that copyToBuffer leaves unwritten shows up instead of
	// passing for a zero.
	std::vector<unsigned char> image(const FrameData &frame)
	{
		std::vector<unsigned char> result(frame.getBufferSize(), 0x55);

		frame.copyToBuffer(result.data());
		return result;
	}

	// Writes the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
	// The width comes from the argument's type, so callers choose it by cast or suffix, and offset
	// plus that width must lie inside bytes.
	template<typename T>
	void put(std::vector<unsigned char> &bytes, size_t offset, T value)
	{
		for (size_t i = 0; i < sizeof(T); i++)
			bytes[offset + i] = static_cast<unsigned char>(static_cast<uint64_t>(value) >> (8 * i));
	}

	void putFloat(std::vector<unsigned char> &bytes, size_t offset, float value)
	{
		// Copies the bit pattern, as a conversion to an integer would turn 0.5 into 0.
		uint32_t bits;

		std::memcpy(&bits, &value, 4);
		put(bytes, offset, bits);
	}

	// A box takes 16 bytes: left, top, width and height, four each. Negative positions are stored
	// in two's complement.
	void putBox(std::vector<unsigned char> &bytes, size_t offset, int left, int top, unsigned width, unsigned height)
	{
		put(bytes, offset, static_cast<uint32_t>(left));
		put(bytes, offset + 4, static_cast<uint32_t>(top));
		put(bytes, offset + 8, width);
		put(bytes, offset + 12, height);
	}
}

TEST_F(FrameDataTest, BlockSizeCountsBoxes)
{
	FrameData frame;

	EXPECT_EQ(frame.getBufferSize(), 724U);
	frame.hurtBoxes = {Box{{1, 1}, {1, 1}}, Box{{2, 2}, {2, 2}}};
	frame.hitBoxes = {Box{{3, 3}, {3, 3}}};
	// Three boxes of 16 bytes on top of 724 make 772.
	EXPECT_EQ(frame.getBufferSize(), 772U);

	auto bytes = image(frame);

	ASSERT_EQ(bytes.size(), 772U);
	// The lowest byte of each box's left edge shows the order: both hurt boxes at 724 and 740,
	// then the hit box at 756.
	for (auto [offset, value] : {std::pair{724, 1}, {740, 2}, {756, 3}})
		EXPECT_EQ(bytes[offset], value) << offset;
}

TEST_F(FrameDataTest, BlockBytesAreLittleEndianAndPacked)
{
	FrameData frame;
	// The fixed part plus one hurt box and one hit box. Bytes not set below are expected to be
	// zero.
	std::vector<unsigned char> expected(724 + 2 * 16, 0);

	frame.texturePath = "a/b.png";
	frame.blockStun = 0x01020304;
	frame.hitStun = 2;
	frame.untech = 3;
	frame.guardDmg = 4;
	frame.duration = 5;
	frame.specialMarker = 6;
	frame.neutralLimit = 7;
	frame.voidLimit = 8;
	frame.spiritLimit = 9;
	frame.matterLimit = 10;
	frame.manaGain = 11;
	frame.manaCost = 12;
	frame.hitPlayerHitStop = 13;
	frame.hitOpponentHitStop = 14;
	frame.blockPlayerHitStop = 15;
	frame.blockOpponentHitStop = 16;
	frame.damage = 17;
	frame.chipDamage = 18;
	frame.priority = 19;
	frame.hurtBoxes = {Box{{-1, 2}, {3, 4}}};
	frame.hitBoxes = {Box{{5, -6}, {7, 8}}};
	// Both flag words have their top bit set, so a narrowed or sign-extended copy would not match.
	frame.dFlag.flags = 0xC0000001;
	frame.oFlag.flags = 0x8000000400000001;
	frame.pushBack = -20;
	frame.pushBlock = 21;
	frame.subObjectSpawn = -22;
	frame.prorate = 0.5;
	frame.minProrate = -0.25;
	frame.rotation = 1.5;
	frame.size = {64, 32};
	frame.offset = {-23, 24};
	frame.speed = {25, -26};
	frame.hitSpeed = {27, 28};
	frame.counterHitSpeed = {-29, 30};
	frame.gravity = Vector2f(0.75, -2);
	frame.textureBounds = {{31, 32}, {33, 34}};
	// No expected byte stands for the sound path, so it must leave no trace in the block.
	frame.soundPath = "not saved";
	frame.textureHandle = 0;

	std::memcpy(expected.data(), "a/b.png", 7);
	// Nineteen 32-bit numbers lie in a row from 0x200, from blockStun to priority at 0x248, and
	// hold 1 to 19. The first is then overwritten with a value whose four bytes differ, which
	// shows the byte order.
	for (uint32_t i = 0; i < 19; i++)
		put(expected, 0x200 + 4 * i, i + 1);
	put(expected, 0x200, 0x01020304U);
	// The counts of hurt boxes and hit boxes, which tell a reader how many boxes follow the fixed
	// part.
	put(expected, 0x24C, 1U);
	put(expected, 0x250, 1U);
	put(expected, 0x254, 0xC0000001U);
	put(expected, 0x258, 0x8000000400000001ULL);
	put(expected, 0x260, static_cast<uint32_t>(-20));
	put(expected, 0x264, 21U);
	put(expected, 0x268, static_cast<uint32_t>(-22));
	putFloat(expected, 0x26C, 0.5);
	putFloat(expected, 0x270, -0.25);
	putFloat(expected, 0x274, 1.5);
	put(expected, 0x278, 64U);
	put(expected, 0x27C, 32U);
	put(expected, 0x280, static_cast<uint32_t>(-23));
	put(expected, 0x284, 24U);
	put(expected, 0x288, 25U);
	put(expected, 0x28C, static_cast<uint32_t>(-26));
	put(expected, 0x290, 27U);
	put(expected, 0x294, 28U);
	put(expected, 0x298, static_cast<uint32_t>(-29));
	put(expected, 0x29C, 30U);
	putFloat(expected, 0x2A0, 0.75);
	putFloat(expected, 0x2A4, -2);
	putBox(expected, 0x2B0, 31, 32, 33, 34);
	// Presence bytes of the two optional values set above, priority and gravity. The one for snap
	// stays 0, as does the collision box's at 0x2D0 until a box is added below.
	expected[0x2D1] = 1;
	expected[0x2D2] = 1;
	putBox(expected, 724, -1, 2, 3, 4);
	putBox(expected, 740, 5, -6, 7, 8);

	auto bytes = image(frame);

	ASSERT_EQ(bytes.size(), expected.size());
	for (size_t i = 0; i < expected.size(); i++)
		EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;

	frame.collisionBox = new Box{{-7, 8}, {9, 10}};
	bytes = image(frame);
	// The collision box has a place reserved in the fixed part, so adding one fills 16 bytes and
	// the presence byte without changing the length.
	putBox(expected, 0x2C0, -7, 8, 9, 10);
	expected[0x2D0] = 1;
	EXPECT_EQ(bytes, expected);
}

TEST_F(FrameDataTest, SaveRestoreSaveGivesTheSameBlock)
{
	auto master = this->frame(sprite(
		R"("hurt_boxes": [{"left": -1, "top": 2, "width": 3, "height": 4}], "hit_boxes": [{"left": 9, "top": 1, "width": 2, "height": 3}],)"
		R"("collision_box": {"left": -4, "top": 0, "width": 40, "height": 80}, "priority": 2, "snap": {"x": 1, "y": 2},)"
		R"("gravity": {"x": 0.5, "y": -1}, "damage": 30, "rotation": 45, "offense_flag": 12, "sound": "3")"));
	auto saved = image(master);
	FrameData cache;

	// The cache borrows the master's box; the restore gives it one of its own and leaves the master's alone.
	cache.setSlave(true);
	cache = master;
	// Spoils the cache first, so that an equal block afterwards can only come from the restore and
	// not from the assignment.
	cache.hurtBoxes.clear();
	cache.textureHandle = 0;
	cache.restoreFromBuffer(saved.data());
	EXPECT_EQ(cache.getBufferSize(), saved.size());
	EXPECT_EQ(cache.textureHandle, master.textureHandle);
	EXPECT_EQ(cache.soundHandle, 3U);
	ASSERT_NE(cache.collisionBox, nullptr);
	// Equal pointers would mean that the restore had written into the box the master owns.
	EXPECT_NE(cache.collisionBox, master.collisionBox);
	EXPECT_EQ(image(cache), saved);

	// A second restore replaces the box the first one made; assignment then borrows again.
	cache.restoreFromBuffer(saved.data());
	cache = master;
	EXPECT_EQ(cache.collisionBox, master.collisionBox);

	// Restoring never changes the reference counts.
	EXPECT_EQ(textureRefs(master.textureHandle), 1U);
	EXPECT_EQ(this->soundRefs(3), 2U);
	// The counting above has already released what the master held, so its destructor must not
	// release it again.
	forget(master);
}

TEST_F(FrameDataTest, RestoreFindsTheTextureOfTheRecordsPalette)
{
	using Emberlattice::Color;
	using Emberlattice::Sprite;
	// The sprite is plain red, so each palette recolours the whole image, and one pixel is enough
	// to tell which texture a handle names.
	FrameData::Palette toBlue{{Color(255, 0, 0)}, {Color(0, 0, 255)}};
	FrameData::Palette toGreen{{Color(255, 0, 0)}, {Color(0, 255, 0)}};
	// Alpha takes no part in a palette.
	FrameData::Palette toBlueClear{{Color(255, 0, 0, 0)}, {Color(0, 0, 255, 7)}};
	auto json = nlohmann::json::parse(sprite());
	FrameData blue(json, this->folder, toBlue);
	FrameData green(json, this->folder, toGreen);
	FrameData blueAgain(json, this->folder, toBlueClear);
	auto plain = this->frame(sprite());
	auto pixel = [](unsigned handle) {
		Sprite sprite;

		sprite.textureHandle = handle;
		return game->textureMgr.setTexture(sprite)->copyToImage().getPixel(0, 0);
	};

	ASSERT_NE(blue.textureHandle, 0U);
	// Equal palettes share one texture and therefore one handle; the different or missing palettes
	// below get their own.
	EXPECT_EQ(blueAgain.textureHandle, blue.textureHandle);
	EXPECT_NE(green.textureHandle, blue.textureHandle);
	EXPECT_NE(plain.textureHandle, blue.textureHandle);
	EXPECT_EQ(pixel(blue.textureHandle), sf::Color::Blue);
	EXPECT_EQ(pixel(green.textureHandle), sf::Color::Green);

	// A record restores with its own palette whatever record saved the block, master or slave.
	auto saved = image(plain);

	for (auto *source : {&blue, &green}) {
		// One master and one slave, both destroyed at the end of each round, so neither may show
		// in the counts after the loop.
		FrameData copy{*source};
		FrameData cache;

		cache.setSlave(true);
		cache = *source;
		copy.restoreFromBuffer(saved.data());
		cache.restoreFromBuffer(saved.data());
		EXPECT_EQ(copy.textureHandle, source->textureHandle);
		EXPECT_EQ(cache.textureHandle, source->textureHandle);
	}
	// The two references belong to blue and blueAgain, which share the texture.
	EXPECT_EQ(textureRefs(blue.textureHandle), 2U);
	EXPECT_EQ(textureRefs(green.textureHandle), 1U);
	forget(blue);
	forget(blueAgain);
	forget(green);
}

TEST_F(FrameDataTest, RestoreClearsAbsentFields)
{
	auto master = this->frame(sprite(R"("collision_box": {"left": 1, "top": 1, "width": 1, "height": 1}, "priority": 1,)"
		R"("gravity": {"x": 1, "y": 1}, "snap": {"x": 1, "y": 1}, "hurt_boxes": [{"left": 1, "top": 1, "width": 1, "height": 1}])"));
	auto empty = image(this->frame(sprite()));
	FrameData cache;

	// Value bytes behind a presence byte of 0 mean nothing.
	put(empty, 0x248, 7U);
	// These offsets are the values of priority and gravity, whose presence bytes are 0 in this
	// block.
	putFloat(empty, 0x2A0, 3.0F);
	cache.setSlave(true);
	cache = master;
	cache.restoreFromBuffer(empty.data());
	EXPECT_EQ(cache.collisionBox, nullptr);
	EXPECT_FALSE(cache.priority || cache.gravity || cache.snap);
	EXPECT_TRUE(cache.hurtBoxes.empty());
	// The cache only borrowed this box, so dropping it must leave the master's box alive and
	// unchanged.
	ASSERT_NE(master.collisionBox, nullptr);
	EXPECT_EQ(master.collisionBox->pos.x, 1);
}

TEST_F(FrameDataTest, AnEmptySpritePathNamesNoTextureAndAsksForNoFile)
{
	// The folder, were it asked for, would give this image.
	game->textureMgr.addOverride(this->folder + "/", this->folder + "/sprite.png");

	FrameData::Palette toBlue{{Emberlattice::Color(255, 0, 0)}, {Emberlattice::Color(0, 0, 255)}};
	auto blank = this->frame(R"({"sprite": ""})");
	// Reads the empty path with a palette as well, since a palette makes for a separate texture
	// lookup.
	FrameData paletted(nlohmann::json::parse(R"({"sprite": ""})"), this->folder, toBlue);

	for (auto *read : {&blank, &paletted}) {
		EXPECT_EQ(read->textureHandle, 0U);
		EXPECT_EQ(read->textureBounds.size, Vector2u(0, 0));
		EXPECT_EQ(read->size, Vector2u(0, 0));
	}

	// A cache that showed a sprite takes an empty path from an image, and no texture with it.
	auto drawn = this->frame(sprite());
	auto saved = image(blank);
	FrameData cache;

	cache.setSlave(true);
	cache = drawn;
	// Makes sure that the zero handle after the restore is a change and not the state from before.
	ASSERT_NE(cache.textureHandle, 0U);
	cache.restoreFromBuffer(saved.data());
	EXPECT_EQ(cache.texturePath, "");
	EXPECT_EQ(cache.textureHandle, 0U);
	// Again from a cache without a handle, which looks a path up.
	cache.restoreFromBuffer(saved.data());
	EXPECT_EQ(cache.textureHandle, 0U);
	// The slave showed the texture without holding a reference, so the one counted here is drawn's
	// own.
	EXPECT_EQ(textureRefs(drawn.textureHandle), 1U);
	forget(drawn);
	game->textureMgr.removeOverride(this->folder + "/");
}

TEST_F(FrameDataTest, PathFieldHoldsAtMost512Characters)
{
	// The field covers bytes 0 to 511. A path of 511 characters leaves a zero at the end, one of
	// 512 fills the field without a terminator, and one of 600 is cut to 512, so the restore has
	// to stop at the field's end by itself.
	for (size_t length : {511, 512, 600}) {
		FrameData frame;
		FrameData restored;

		frame.texturePath = std::string(length, 'p');
		restored.setSlave(true);

		auto bytes = image(frame);

		EXPECT_EQ(bytes[511], length == 511 ? 0 : 'p') << length;
		restored.restoreFromBuffer(bytes.data());
		EXPECT_EQ(restored.texturePath, std::string(std::min<size_t>(length, 512), 'p')) << length;
	}
}

TEST_F(FrameDataTest, PrintContentLogsEveryField)
{
	auto bytes = image(this->frame(sprite(R"("hurt_boxes": [{"left": -1, "top": 2, "width": 3, "height": 4}], "prorate": 0.5, "push_back": -3)")));
	// The block lies behind 100 other bytes, so the index passed along differs from 0 and must
	// count towards the bytes already used.
	std::vector<unsigned char> input(100 + bytes.size());

	std::copy(bytes.begin(), bytes.end(), input.begin() + 100);
	this->mark();
	EXPECT_EQ(FrameData::printContent("P1 ", input.data() + 100, 100, input.size()), 740U);
	// One byte short of 740: the fixed part fits and the box does not, so the result is 0.
	EXPECT_EQ(FrameData::printContent("P1 ", input.data() + 100, 100, input.size() - 1), 0U);
	// Only 595 bytes remain for the fixed part of 724, which gives the 129 missing bytes in the
	// message.
	EXPECT_EQ(FrameData::printContent("P1 ", input.data() + 100, 100, 100 + 595), 0U);

	auto lines = this->logSinceMark();

	// 46 lines for the header and the fixed fields, 2 for the hurt box, and 3 for each of the two
	// calls that fail.
	ASSERT_EQ(lines.size(), 46U + 2 + 3 + 3);
	EXPECT_EQ(lines[0], "[INFO]: FrameData @100");
	EXPECT_EQ(lines[1], "[INFO]: P1 FrameData::texturePath: sprite.png");
	EXPECT_EQ(lines[6], "[INFO]: P1 FrameData::duration: 1");
	EXPECT_EQ(lines[20], "[INFO]: P1 FrameData::priority: 0");
	EXPECT_EQ(lines[21], "[INFO]: P1 FrameData::hurtBoxesCount: 1");
	EXPECT_EQ(lines[25], "[INFO]: P1 FrameData::pushBack: -3");
	EXPECT_EQ(lines[28], "[INFO]: P1 FrameData::prorate: 0.500000");
	EXPECT_EQ(lines[31], "[INFO]: P1 FrameData::hasCollisionBox: 0");
	EXPECT_EQ(lines[36], "[INFO]: P1 FrameData::textureBounds::size: (64, 32)");
	EXPECT_EQ(lines[37], "[INFO]: P1 FrameData::collisionBox::pos: (0, 0)");
	EXPECT_EQ(lines[45], "[INFO]: P1 FrameData::snap: (0.000000, 0.000000)");
	EXPECT_EQ(lines[46], "[INFO]: P1 FrameData::hurtBoxes[0]::pos: (-1, 2)");
	EXPECT_EQ(lines[47], "[INFO]: P1 FrameData::hurtBoxes[0]::size: (3, 4)");
	EXPECT_EQ(std::vector(lines.begin() + 48, lines.end()), (std::vector<std::string>{
		"[INFO]: FrameData @100", "[WARN]: Object is 1 bytes bigger than input", "[FATAL]: Invalid input frame",
		"[INFO]: FrameData @100", "[WARN]: Object is 129 bytes bigger than input", "[FATAL]: Invalid input frame",
	}));
}

namespace
{
	// One pair of records and the lines expected for it, without their level tag. sized is false
	// where the box counts differ: the two blocks then have different layouts, and the result is 0
	// instead of a size.
	struct DifferenceCase {
		const char *name;
		void (*change)(FrameData &a, FrameData &b);
		std::vector<std::string> lines;
		bool sized;
	};

	// NaN is unequal even to itself, so two identical NaN values are reported, while 0 and -0 are
	// not although their bytes differ. Fields of this type are thus compared as numbers and not as
	// bytes.
	const float nan = std::numeric_limits<float>::quiet_NaN();

	// Where only one side has an optional field, just its presence line is expected and not the
	// values. The flag 1 << 40 prints as 1099511627776, which shows that all 64 bits are compared.
	const DifferenceCase differenceCases[] = {
		{"Equal", [](FrameData &, FrameData &) {}, {}, true},
		{"Size", [](FrameData &a, FrameData &b) { a.size = {64, 64}; b.size = {64, 80}; },
			{"FrameData::size: (64, 64) vs (64, 80)"}, true},
		{"PathAndNumbers", [](FrameData &, FrameData &b) { b.texturePath = "other.png"; b.damage = 7; b.pushBlock = -2; b.oFlag.flags = 1ULL << 40; },
			{"FrameData::texturePath: sprite.png vs other.png", "FrameData::damage: 0 vs 7", "FrameData::oFlag: 0 vs 1099511627776",
			 "FrameData::pushBlock: 0 vs -2"}, true},
		{"OnlyAHasGravity", [](FrameData &a, FrameData &) { a.gravity = Vector2f(1, 2); },
			{"FrameData::hasGravity: 1 vs 0"}, true},
		{"BothHaveGravity", [](FrameData &a, FrameData &b) { a.gravity = Vector2f(1, 2); b.gravity = Vector2f(1, 2.5); },
			{"FrameData::gravity: (1.000000, 2.000000) vs (1.000000, 2.500000)"}, true},
		{"CollisionBoxRows", [](FrameData &a, FrameData &b) { a.collisionBox = new Box{{1, 2}, {3, 4}}; b.collisionBox = new Box{{1, 2}, {3, 5}}; },
			{"FrameData::collisionBox::size: (3, 4) vs (3, 5)"}, true},
		{"PriorityPresence", [](FrameData &a, FrameData &b) { a.priority = 4; b.priority.reset(); },
			{"FrameData::hasPriority: 1 vs 0"}, true},
		{"SignedZeroRotationsAreEqual", [](FrameData &a, FrameData &b) { a.rotation = 0.0F; b.rotation = -0.0F; }, {}, true},
		{"NanRotationsDiffer", [](FrameData &a, FrameData &b) { a.rotation = nan; b.rotation = nan; },
			{"FrameData::rotation: nan vs nan"}, true},
		{"Boxes", [](FrameData &a, FrameData &b) {
			// The first hurt boxes are equal and give no line; the second pair differs in position
			// and size and gives one line for each.
			a.hurtBoxes = {Box{{0, 0}, {1, 1}}, Box{{0, 0}, {1, 1}}};
			b.hurtBoxes = {Box{{0, 0}, {1, 1}}, Box{{5, 0}, {1, 2}}};
			a.hitBoxes = b.hitBoxes = {Box{{3, 3}, {3, 3}}};
			b.hitBoxes[0].pos.y = -3;
		}, {"FrameData::hurtBoxes[1]::pos: (0, 0) vs (5, 0)", "FrameData::hurtBoxes[1]::size: (1, 1) vs (1, 2)",
			"FrameData::hitBoxes[0]::pos: (3, 3) vs (3, -3)"}, true},
		{"BoxCounts", [](FrameData &a, FrameData &b) { a.hurtBoxes = {Box{}}; b.hitBoxes = {Box{{9, 9}, {9, 9}}}; },
			{"FrameData::hurtBoxesCount: 1 vs 0", "FrameData::hitBoxesCount: 0 vs 1"}, false},
	};
}

class FrameDataDifference : public FrameDataTest, public testing::WithParamInterface<DifferenceCase> {};

TEST_P(FrameDataDifference, LogsOnlyDifferingFields)
{
	std::vector<unsigned char> imageA;
	std::vector<unsigned char> imageB;

	{
		auto a = this->frame(sprite());
		auto b = this->frame(sprite());

		GetParam().change(a, b);
		imageA = image(a);
		imageB = image(b);
	}
	// The records are gone before the log is closed.
	this->mark();

	// The 12 is only the position printed in the header; both pointers already point at their
	// blocks.
	auto size = FrameData::printDifference("", imageA.data(), imageB.data(), 12);
	auto lines = this->logSinceMark();
	std::vector<std::string> expected = {"[INFO]: FrameData @12"};

	for (auto &line : GetParam().lines)
		expected.push_back("[FATAL]: " + line);
	EXPECT_EQ(size, GetParam().sized ? imageA.size() : 0U);
	EXPECT_EQ(lines, expected);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FrameDataDifference, testing::ValuesIn(differenceCases), [](auto &info) {
	return std::string(info.param.name);
});

TEST_F(FrameDataTest, BlocksLieAtAnyOffsetOfAnImage)
{
	auto master = this->frame(sprite(R"("hurt_boxes": [{"left": -1, "top": 2, "width": 3, "height": 4}],)"
		R"("collision_box": {"left": 1, "top": 1, "width": 1, "height": 1}, "gravity": {"x": 1, "y": 2}, "speed": {"x": 3, "y": 4})"));
	auto aligned = image(master);
	// Battle state images put a frame's block right after the bytes of the object before it.
	std::vector<unsigned char> input(aligned.size() + 3, 0);
	FrameData cache;

	// Three bytes in, the 4 and 8 byte fields lie off their natural alignment, so they cannot be
	// reached through a plain pointer to their type.
	master.copyToBuffer(input.data() + 3);
	EXPECT_TRUE(std::equal(aligned.begin(), aligned.end(), input.begin() + 3));
	cache.setSlave(true);
	cache = master;
	cache.restoreFromBuffer(input.data() + 3);
	EXPECT_EQ(image(cache), aligned);
	EXPECT_EQ(cache.speed, Emberlattice::Vector2i(3, 4));
	this->mark();
	EXPECT_EQ(FrameData::printContent("", input.data() + 3, 3, input.size()), aligned.size());
	// Compares the shifted block with the aligned one; being equal, they add only the header line.
	EXPECT_EQ(FrameData::printDifference("", input.data() + 3, aligned.data(), 3), aligned.size());
	// Reading the log closes the context while master still exists, so its handles are cleared
	// first.
	forget(master);
	EXPECT_EQ(this->logSinceMark().size(), 46U + 2 + 1);
}
