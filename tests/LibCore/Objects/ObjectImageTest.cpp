/*
 * Checks the byte image an object saves and restores, and the log lines that describe or compare
 * such images. An image is the cached frame, then the object's block, then a platform's extra
 * bytes, so its size follows the cached boxes. The fixture fills an object with distinctive
 * values, takes its image, marks the log and reads back what was logged since. The dumps return
 * the number of bytes covered, or 0 once a part does not fit or cannot be compared.
 */
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "PlatformFile.hpp"
#include "TestBattleManager.hpp"
#include "TestObject.hpp"

using Emberlattice::Box;
using Emberlattice::FrameData;
using Emberlattice::Vector2f;
using Emberlattice::game;
using TestUtils::TestObject;

namespace
{
	class ObjectImage : public TestUtils::BattleFixture {
	protected:
		/// An object in a state where every block field has a value of its own, its cache made.
		void fill(TestObject &object)
		{
			// The order matters here. The tick runs before the fields are set, so it cannot alter
			// them, and the cache is made last, so it takes frame 1, the one with boxes, chosen
			// through _animation.
			auto frames = TestUtils::framesOf({3, 2});

			frames[1].hurtBoxes = {Box{{1, 2}, {3, 4}}, Box{{5, 6}, {7, 8}}};
			frames[1].hitBoxes = {Box{{-9, -10}, {11, 12}}};
			object.play(4, frames);
			object.tick();
			object._position = {200, -1};
			object._speed = {1.5f, -2.25f};
			object._gravity = {0.125f, -0.5f};
			object._rotation = 0.75f;
			object.face(false);
			object._team = 7;
			object._actionBlock = 0;
			object._animation = 1;
			object._animationCtr = 1;
			object._hp = 900;
			object._hitStop = 200;
			object._hasHit = true;
			object._newAnim = true;
			object._cornerPriority = -1;
			object._computeFrameDataCache();
		}

		std::vector<char> image(const Emberlattice::IObject &object)
		{
			// The buffer is sized just before copying, because the size changes with the number of
			// cached boxes.
			std::vector<char> bytes(object.getBufferSize());

			object.copyToBuffer(bytes.data());
			return bytes;
		}

		void mark()
		{
			TestUtils::markLog();
		}

		/// The messages logged after the last mark, each with its level tag ("[INFO]: ...").
		std::vector<std::string> linesSinceMark()
		{
			return TestUtils::messagesSinceMark(this->context.finish());
		}

		// Keeps the lines that begin with the text; searching backwards from position 0 can match
		// nowhere else, so the same text further along is ignored.
		static std::vector<std::string> startingWith(const std::vector<std::string> &lines, const std::string &start)
		{
			std::vector<std::string> result;

			for (auto &line : lines)
				if (line.rfind(start, 0) == 0)
					result.push_back(line);
			return result;
		}
	};
}

TEST_F(ObjectImage, SizesFollowTheCachedFrame)
{
	TestObject object;

	object.play(0, TestUtils::framesOf({1}));
	object._computeFrameDataCache();
	// 724 bytes of frame without boxes and 52 of object block. Each box adds 16, so three boxes
	// give 776 + 48 = 824.
	EXPECT_EQ(object.getBufferSize(), 776U);
	this->fill(object);
	// Two hurt boxes and one hit box.
	EXPECT_EQ(object.getBufferSize(), 824U);
}

TEST_F(ObjectImage, RestoringIntoAnotherObjectGivesTheSameBytes)
{
	TestObject source;
	TestObject copy;

	this->fill(source);
	// The copy plays frames without the boxes and never makes its cache, so the hurt boxes
	// compared below can only have come from the saved bytes.
	copy.play(4, TestUtils::framesOf({3, 2}));

	auto saved = this->image(source);

	copy.restoreFromBuffer(saved.data());
	EXPECT_EQ(this->image(copy), saved);
	EXPECT_EQ(copy._position, source._position);
	EXPECT_EQ(copy._dir, -1);
	EXPECT_FALSE(copy._direction);
	EXPECT_EQ(copy._cornerPriority, -1);
	EXPECT_EQ(copy._fdCache.hurtBoxes, source._fdCache.hurtBoxes);

	// The signed corner priority is the block's last byte.
	EXPECT_EQ(static_cast<uint8_t>(saved[saved.size() - 1]), 0xFF);
	// The hit stop is unsigned: as a signed byte, 200 would read as -56.
	EXPECT_EQ(static_cast<uint8_t>(saved[saved.size() - 6]), 200);
}

TEST_F(ObjectImage, KnownStateGivesKnownBytes)
{
	// Every build, plain or instrumented, must reach these exact floats and write these bytes.
	TestObject object;
	// One frame of 1000 ticks outlasts the 25 played, so the animation never moves on and only the
	// physics and the counter change.
	auto frames = TestUtils::framesOf({1000});

	frames[0].rotation = 0.1f;
	frames[0].speed = {3, 2};
	frames[0].dFlag.airborne = true;
	object._airDrag = {0.9f, 0.95f};
	object._baseGravity = {0.1f, -0.7f};
	object.play(0, frames);
	object._position = {200, 300};
	for (int i = 0; i < 25; i++)
		object.tick();

	auto bytes = this->image(object);
	std::string hex;

	// Starts where the object's own block begins, leaving out the frame in front of it.
	for (size_t i = bytes.size() - sizeof(TestObject::Data); i < bytes.size(); i++) {
		char digits[3];

		// The cast keeps bytes above 127 from being sign-extended, which would print eight digits
		// and be cut to the wrong two. The buffer holds two digits and the terminator.
		snprintf(digits, sizeof(digits), "%02x", static_cast<uint8_t>(bytes[i]));
		hex += digits;
	}
		// Worked out apart from this code, one single-precision rounding per operation as the physics pins it:
	// position, speed, gravity, rotation and facing as floats, then the counter of 25 ticks.
	EXPECT_EQ(hex, "f28c9dc368c9164448ebcfc1bebd8a41cdcccc3d333333bfffff1fc0000080bf"
		"0000000000000000000019000000000000000000");
}

TEST_F(ObjectImage, ContentOfAnExactFitAndOfOneByteShort)
{
	TestObject object;

	this->fill(object);

	auto saved = this->image(object);
	// Ten bytes in front stand for earlier data. The size passed to printContent is measured from
	// the start of the input and not from the object, so an exact fit is 10 + 824 = 834.
	std::vector<char> input(10 + saved.size(), 0);

	std::memcpy(input.data() + 10, saved.data(), saved.size());
	this->mark();
	EXPECT_EQ(object.printContent("P: ", input.data() + 10, 10, input.size()), saved.size());
	// The second mark drops the messages of the successful dump, so the checks below see the
	// failing one alone.
	this->mark();
	EXPECT_EQ(object.printContent("P: ", input.data() + 10, 10, input.size() - 1), 0U);

	auto shortLines = this->linesSinceMark();

	EXPECT_EQ(startingWith(shortLines, "[INFO]: P: Object::").size(), 0U);
	// The frame still fits, so the object's heading appears at 10 + 772 before the missing byte is
	// noticed; its fields are then not printed.
	EXPECT_EQ(startingWith(shortLines, "[INFO]: Object @"), (std::vector<std::string>{"[INFO]: Object @" + std::to_string(10 + 724 + 48)}));
	EXPECT_EQ(startingWith(shortLines, "[WARN]: "), (std::vector<std::string>{"[WARN]: Object is 1 bytes bigger than input"}));
	EXPECT_EQ(startingWith(shortLines, "[FATAL]: "), (std::vector<std::string>{"[FATAL]: Invalid input frame"}));
}

TEST_F(ObjectImage, AFrameThatDoesNotFitEndsTheDump)
{
	TestObject object;

	this->fill(object);

	auto saved = this->image(object);

	this->mark();
	// The frame with three boxes takes 772 bytes, 72 more than the 700 offered.
	EXPECT_EQ(object.printContent("P: ", saved.data(), 0, 700), 0U);
	// The temporary image lives until the end of the whole expression, so its pointer stays valid
	// during the call.
	EXPECT_EQ(object.printDifference("P: ", saved.data(), this->image(TestObject{}).data(), 0), 0U);

	auto lines = this->linesSinceMark();

	// The frame reports its own overrun and its differing box counts end the comparison: no Object heading.
	EXPECT_EQ(startingWith(lines, "[INFO]: Object @").size(), 0U);
	// One heading from each of the two calls above.
	EXPECT_EQ(startingWith(lines, "[INFO]: FrameData @").size(), 2U);
	EXPECT_EQ(startingWith(lines, "[WARN]: "), (std::vector<std::string>{"[WARN]: Object is 72 bytes bigger than input"}));
}

TEST_F(ObjectImage, ContentLines)
{
	TestObject object;

	this->fill(object);

	auto saved = this->image(object);

	this->mark();
	object.printContent("P: ", saved.data(), 0, saved.size());

	auto lines = this->linesSinceMark();

	// The block starts after the frame: 724 + 3 * 16 = 772.
	EXPECT_EQ(startingWith(lines, "[INFO]: Object @"), (std::vector<std::string>{"[INFO]: Object @772"}));
	EXPECT_EQ(startingWith(lines, "[INFO]: P: Object::"), (std::vector<std::string>{
		"[INFO]: P: Object::_position: (200.000000, -1.000000)",
		"[INFO]: P: Object::_speed: (1.500000, -2.250000)",
		"[INFO]: P: Object::_gravity: (0.125000, -0.500000)",
		"[INFO]: P: Object::_action: 4",
		"[INFO]: P: Object::_hitStop: 200",
		"[INFO]: P: Object::_actionBlock: 0",
		"[INFO]: P: Object::_animation: 1",
		"[INFO]: P: Object::_animationCtr: 1",
		"[INFO]: P: Object::_hp: 900",
		"[INFO]: P: Object::_rotation: 0.750000",
		"[INFO]: P: Object::_team: 7",
		"[INFO]: P: Object::_dead: 0",
		"[INFO]: P: Object::_hasHit: 1",
		"[INFO]: P: Object::_direction: 0",
		"[INFO]: P: Object::_cornerPriority: -1",
		"[INFO]: P: Object::_dir: -1.000000",
		"[INFO]: P: Object::_newAnim: 1",
	}));
	// The frame's lines come first, under their own heading.
	ASSERT_FALSE(lines.empty());
	EXPECT_EQ(lines[0], "[INFO]: FrameData @0");
}

TEST_F(ObjectImage, Differences)
{
	TestObject object;

	this->fill(object);

	auto a = this->image(object);

	this->mark();
	// Comparing an image with itself covers all its bytes and logs the headings alone, shifted by
	// the start offset: 30 + 772 = 802.
	EXPECT_EQ(object.printDifference("P: ", a.data(), a.data(), 30), a.size());
	EXPECT_EQ(this->linesSinceMark(), (std::vector<std::string>{"[INFO]: FrameData @30", "[INFO]: Object @" + std::to_string(30 + 772)}));
}

TEST_F(ObjectImage, DifferenceLines)
{
	struct Case { std::string name; std::function<void (TestObject &)> change; std::vector<std::string> lines; };
	// A vector is reported whole even if one component differs, and a value that became NaN counts
	// as a difference.
	std::vector<Case> cases = {
		{"y only", [](auto &o) { o._position.y = 3; }, {"[FATAL]: P: Object::_position: (200.000000, -1.000000) vs (200.000000, 3.000000)"}},
		{"two fields", [](auto &o) { o._hp = 5; o._cornerPriority = 2; }, {
			"[FATAL]: P: Object::_hp: 900 vs 5",
			"[FATAL]: P: Object::_cornerPriority: -1 vs 2",
		}},
		{"a NaN", [](auto &o) { o._rotation = std::numeric_limits<float>::quiet_NaN(); }, {"[FATAL]: P: Object::_rotation: 0.750000 vs nan"}},
	};

	for (size_t i = 0; i < cases.size(); i++) {
		TestObject object;

		this->fill(object);

		auto a = this->image(object);

		// Only fields of the object's block change and the cache stays as it was, so the frame
		// parts match and the comparison reaches the block.
		cases[i].change(object);

		auto b = this->image(object);

		// Separates the cases in the log, which is read once after the loop.
		game->logger.info("-- case " + std::to_string(i) + " --");
		object.printDifference("P: ", a.data(), b.data(), 0);
	}

	std::vector<std::vector<std::string>> found;

	for (auto &line : this->context.finish()) {
		// Each separator opens a list, even for a case that logs no difference, so positions in
		// found match those in cases. Text before the level tag is cut off.
		if (line.find("[INFO]: -- case ") != std::string::npos)
			found.emplace_back();
		else if (!found.empty() && line.find("[FATAL]: P: ") != std::string::npos)
			found.back().push_back(line.substr(line.find("[FATAL]")));
	}
	// Must hold before the loop indexes found by the case number.
	ASSERT_EQ(found.size(), cases.size());
	for (size_t i = 0; i < cases.size(); i++)
		EXPECT_EQ(found[i], cases[i].lines) << cases[i].name;
}

TEST_F(ObjectImage, PlatformBlock)
{
	auto path = TestUtils::writePlatformFile(this->context.dir, {{0, {1}}, {1, {1}}, {2, {1}}, {3, {1}}});
	Emberlattice::Platform platform(path, 120, 10, 30, {500, 200});
	// Width and the other settings differ from the first platform's, so the checks after restoring
	// show that the image overwrites them.
	Emberlattice::Platform other(path, 80, 3, 4, {0, 0});
	TestObject attacker;
	FrameData attack;

	attack.damage = 10;
	platform.getHit(attacker, &attack);
	platform.update();
	platform._computeFrameDataCache();
	other._computeFrameDataCache();
	// A platform adds 12 bytes behind the object's block; the frames from this file bring no
	// boxes.
	ASSERT_EQ(platform.getBufferSize(), 776U + 12);

	auto saved = this->image(platform);

	other.restoreFromBuffer(saved.data());
	EXPECT_EQ(this->image(other), saved);
	EXPECT_EQ(other.getWidth(), 120);
	EXPECT_TRUE(other.isDestructed());
	EXPECT_EQ(other.getPosition(), (Vector2f{500, 200}));

	this->mark();
	EXPECT_EQ(platform.printContent("S: ", saved.data(), 0, saved.size()), saved.size());
	this->mark();
	// One byte short, the frame and object parts still fit, so the Platform heading is logged at
	// 776, but none of its fields.
	EXPECT_EQ(platform.printContent("S: ", saved.data(), 0, saved.size() - 1), 0U);

	auto shortLines = this->linesSinceMark();

	EXPECT_EQ(startingWith(shortLines, "[INFO]: S: Platform::").size(), 0U);
	EXPECT_EQ(startingWith(shortLines, "[INFO]: Platform @"), (std::vector<std::string>{"[INFO]: Platform @776"}));
	EXPECT_EQ(startingWith(shortLines, "[WARN]: "), (std::vector<std::string>{"[WARN]: Object is 1 bytes bigger than input"}));
}

TEST_F(ObjectImage, PlatformLines)
{
	auto path = TestUtils::writePlatformFile(this->context.dir, {{0, {1}}, {1, {1}}, {2, {1}}, {3, {1}}});
	Emberlattice::Platform platform(path, 120, 10, 30, {500, 200});
	TestObject attacker;
	FrameData attack;

	// Made once for both images, so their frame parts are identical and the comparison gets past
	// them to the platform's bytes.
	platform._computeFrameDataCache();

	auto intact = this->image(platform);

	attack.damage = 10;
	platform.getHit(attacker, &attack);

	auto broken = this->image(platform);

	this->mark();
	platform.printContent("S: ", broken.data(), 0, broken.size());
	platform.printDifference("S: ", intact.data(), broken.data(), 0);

	auto lines = this->linesSinceMark();

	EXPECT_EQ(startingWith(lines, "[INFO]: S: Platform::"), (std::vector<std::string>{
		"[INFO]: S: Platform::_width: 120.000000",
		"[INFO]: S: Platform::_cooldown: 30",
		"[INFO]: S: Platform::_deathTimer: 30",
	}));
	// The hit starts the death timer at the cooldown of 30. Differences in the object's part would
	// carry the Object prefix and are not looked at here.
	EXPECT_EQ(startingWith(lines, "[FATAL]: S: Platform::"), (std::vector<std::string>{"[FATAL]: S: Platform::_deathTimer: 0 vs 30"}));
	// Once from the content dump and once from the comparison.
	EXPECT_EQ(startingWith(lines, "[INFO]: Platform @"), (std::vector<std::string>{"[INFO]: Platform @776", "[INFO]: Platform @776"}));
}
