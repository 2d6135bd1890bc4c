/*
 * Feeds JSON text to the FrameData constructor, loadFileJson and loadFile, and compares the
 * outcome with tables of expected values. The first tests check that malformed input is refused
 * with the exact failing expression and that nothing taken before the failure stays referenced.
 * The middle tests cover what a valid frame turns into: sound ids, sizes derived from the texture,
 * rotation, defaults and out-of-range numbers. The last ones cover the round trip through toJson
 * and the reading of whole files. Texture and sound reference counts from the fixture serve as the
 * measure for leaks.
 */
#include <cfloat>
#include <climits>
#include <cmath>
#include <numbers>
#include "LibCore/Resources/Assets/FrameDataFixture.hpp"

using Emberlattice::Box;
using Emberlattice::FrameData;
using Emberlattice::Vector2f;
using Emberlattice::Vector2i;
using Emberlattice::Vector2u;
using Emberlattice::game;

namespace
{
	// Pairs an input with the source text of the condition it must violate. The expression is
	// matched literally, so rewording a condition in the loader means changing it here too.
	struct ShapeCase {
		std::string json;
		std::string expression;
	};

	// The hand-written rows each break one rule. The loops then add one row per object member and
	// one per numeric member, so a new member of either kind needs just its key in the right list.
	std::vector<ShapeCase> frameShapeCases()
	{
		std::vector<ShapeCase> cases = {
			{"[]", "data.is_object()"},
			{"{}", R"(data.contains("sprite"))"},
			{R"({"sprite": null})", R"(data["sprite"].is_string())"},
			{FrameDataTest::sprite(R"("sound": 5)"), R"(data["sound"].is_string())"},
			{FrameDataTest::sprite(R"("hit_sound": [])"), R"(data["hit_sound"].is_string())"},
			{FrameDataTest::sprite(R"("offset": {"y": 1})"), R"(data["offset"].contains("x"))"},
			{FrameDataTest::sprite(R"("offset": {"x": 1})"), R"(data["offset"].contains("y"))"},
			{FrameDataTest::sprite(R"("offset": {"x": "1", "y": 1})"), R"(data["offset"]["x"].is_number())"},
			{FrameDataTest::sprite(R"("offset": {"x": 1, "y": true})"), R"(data["offset"]["y"].is_number())"},
			{FrameDataTest::sprite(R"("hurt_boxes": {})"), R"(data["hurt_boxes"].is_array())"},
			{FrameDataTest::sprite(R"("hit_boxes": [1])"), "box.is_object()"},
			{FrameDataTest::sprite(R"("hurt_boxes": [{"left": 0, "top": 0, "width": 1}])"), R"(box.contains("height"))"},
			{FrameDataTest::sprite(R"("hit_boxes": [{"left": 0, "top": 0, "width": 1, "height": "1"}])"), R"(box["height"].is_number())"},
			{FrameDataTest::sprite(R"("texture_bounds": {"top": 0, "width": 1, "height": 1})"), R"(data["texture_bounds"].contains("left"))"},
			{FrameDataTest::sprite(R"("texture_bounds": {"left": 0, "top": 0, "width": null, "height": 1})"), R"(data["texture_bounds"]["width"].is_number())"},
			{FrameDataTest::sprite(R"("collision_box": {"left": 0, "top": 0, "width": 1})"), R"(data["collision_box"].contains("height"))"},
			{FrameDataTest::sprite(R"("collision_box": {"left": 0, "top": [], "width": 1, "height": 1})"), R"(data["collision_box"]["top"].is_number())"},
		};

		// A member that is present but null does not count as absent: "offset": null must fail
		// with data["offset"].is_object() instead of falling back to the default.
		for (auto key : {"offset", "size", "gravity", "snap", "speed", "hit_speed", "counter_hit_speed", "texture_bounds", "collision_box"})
			cases.push_back({FrameDataTest::sprite("\"" + std::string(key) + "\": null"), "data[\"" + std::string(key) + "\"].is_object()"});
		// In nlohmann::json a boolean is not a number, so true is refused here and never read as
		// 1.
		for (auto key : {
			"rotation", "marker", "defense_flag", "offense_flag", "block_stun", "chip_damage", "priority", "hit_stun",
			"untech", "guard_damage", "prorate", "min_prorate", "neutral_limit", "void_limit", "spirit_limit",
			"matter_limit", "push_back", "push_block", "duration", "subobject", "mana_gain", "mana_cost",
			"hit_player_hit_stop", "hit_opponent_hit_stop", "block_player_hit_stop", "block_opponent_hit_stop", "damage"
		})
			cases.push_back({FrameDataTest::sprite("\"" + std::string(key) + "\": true"), "data[\"" + std::string(key) + "\"].is_number()"});
		// The first failing member in reading order is the one reported.
		cases.push_back({FrameDataTest::sprite(R"("damage": "1", "hurt_boxes": 1, "sound": 1)"), R"(data["sound"].is_string())"});
		return cases;
	}

	// Rows go from the outside in: the top-level array, its entries, the two required members of
	// an entry, then blocks and frames. The last row passes all file-level checks and fails inside
	// the frame constructor, after a first valid frame has been built in the same block.
	std::vector<ShapeCase> fileShapeCases()
	{
		return {
			{"{}", "json.is_array()"},
			{"[1]", "val.is_object()"},
			{R"([{"framedata": [[{"sprite": "a"}]]}])", R"(val.contains("action"))"},
			{R"([{"action": 1}])", R"(val.contains("framedata"))"},
			{R"([{"action": "1", "framedata": [[{"sprite": "a"}]]}])", "action.is_number()"},
			{R"([{"action": 1, "framedata": {}}])", "framedata.is_array()"},
			{R"([{"action": 1, "framedata": []}])", "!framedata.empty()"},
			{R"([{"action": 1, "framedata": [{}]}])", "block.is_array()"},
			{R"([{"action": 1, "framedata": [[{"sprite": "sprite.png"}], []]}])", "!block.empty()"},
			{R"([{"action": 1, "framedata": [[{"sprite": "sprite.png"}, {"sprite": 2}]]}])", R"(data["sprite"].is_string())"},
		};
	}

	// Checks the parts of an assertion message that are stable: the expression at the very start,
	// the source file, the function and the closing text. The line number is left out of the
	// comparison, so moving code within the loader does not break the tests.
	void expectAssertion(const std::string &text, const std::string &expression, const std::string &function)
	{
		// Searching backwards from position 0 can match at the start alone, which makes this a
		// prefix test. The text is streamed so that a failure shows the whole message.
		EXPECT_EQ(text.rfind("Debug Assertion " + expression + " failed in ", 0), 0U) << text;
		// Searched for anywhere in the message, because the path may be preceded by a build
		// directory.
		EXPECT_NE(text.find("src/LibCore/Resources/Assets/FrameDataJson.cpp at line "), std::string::npos) << text;
		EXPECT_NE(text.find(" in " + function), std::string::npos) << text;
		EXPECT_TRUE(TestUtils::endsWith(text, ": Invalid json")) << text;
	}
}

TEST_F(FrameDataTest, EachFrameMemberShapeFailsWithItsExpression)
{
	for (auto &c : frameShapeCases()) {
		SCOPED_TRACE(c.json);
		// thrown() hands back the text of the exception, or "no exception" if the call returns, so
		// an accepted input fails the comparison too.
		expectAssertion(thrown([&] { this->frame(c.json); }), c.expression, "Emberlattice::FrameData::FrameData(");
	}
}

TEST_F(FrameDataTest, EachFileShapeFailsWithItsExpression)
{
	// Taken before the loop so that the final count has a baseline of 1. A frame that survived one
	// of the failures would push it to 2 or more.
	auto handle = this->spriteHandle();

	for (auto &c : fileShapeCases()) {
		SCOPED_TRACE(c.json);

		// Conditions on data[...] are checked by the frame constructor and the others in this
		// table by loadFileJson, so the expected function follows from the expression:
		// data["sprite"].is_string() belongs to the constructor, !block.empty() to the loader.
		auto function = c.expression.find("data[") == 0 ? "Emberlattice::FrameData::FrameData(" : "static Emberlattice::FrameData::ActionMap Emberlattice::FrameData::loadFileJson(";

		expectAssertion(thrown([&] { FrameData::loadFileJson(nlohmann::json::parse(c.json), this->folder, this->noPalette); }), c.expression, function);
	}
	// Frames built before the failure were released with the partial map.
	EXPECT_EQ(textureRefs(handle), 1U);
}

// Each row makes the constructor throw at a sound, with a valid collision box and sprite in the
// same frame. No destructor runs for an object whose constructor throws, so references already
// taken must be given back on the way out.
TEST_F(FrameDataTest, FailedFrameReleasesWhatItTook)
{
	auto handle = this->spriteHandle();
	std::string box = R"("collision_box": {"left": 0, "top": 0, "width": 1, "height": 1})";
	struct Case { std::string members; std::string error; };
	// "bad" has no digits. 4294967296 is 2^32, which a 64-bit unsigned long can hold but a 32-bit
	// handle cannot, and 18446744073709551616 is 2^64, which overflows both. All three must
	// surface with the same text. In the last two rows the first sound is valid, so its reference
	// has to be undone as well.
	std::vector<Case> cases = {
		{box + R"(, "sound": "bad")", "stoul"},
		{box + R"(, "sound": "assets/sfxs/se/039.ogg", "hit_sound": "4294967296")", "stoul"},
		{box + R"(, "sound": "assets/sfxs/se/039.ogg", "hit_sound": "18446744073709551616")", "stoul"},
	};

	for (auto &c : cases)
		EXPECT_EQ(thrown([&] { this->frame(sprite(c.members)); }), c.error) << c.members;
	EXPECT_EQ(textureRefs(handle), 1U);
	// The one reference left is the context's own hold on this basic sound.
	EXPECT_EQ(this->soundRefs(1), 1U);
}

TEST_F(FrameDataTest, SoundForms)
{
	struct Case { std::string members; unsigned sound; unsigned hitSound; };
	// A zero means that no sound is bound. The "+6" row expects 0 and not 6, since that text is
	// taken as a path that yields no sound, while plain digits such as "7" are used as the id
	// itself.
	std::vector<Case> cases = {
		{R"("sound": "assets/sfxs/se/041.ogg")", 2, 0},
		{R"("sound": "5", "hit_sound": "+6")", 5, 0},
		{R"("hit_sound": "7")", 0, 7},
		{R"("hit_sound": ")" + this->hitSound + "\"", 0, 24},
	};

	for (auto &c : cases) {
		auto frame = this->frame(sprite(c.members));

		EXPECT_EQ(frame.soundHandle, c.sound) << c.members;
		EXPECT_EQ(frame.hitSoundHandle, c.hitSound) << c.members;
	}
	// A hit sound starting with a sign is a path, a sound starting with another letter than "a" is an id.
	EXPECT_EQ(thrown([&] { this->frame(sprite(R"("sound": "sfx/hit.ogg")")); }), "stoul");
}

// The sprite's texture is 64 by 32. A zero width or height in the bounds is filled from the
// texture, and a missing or zero size component is filled from the resulting bounds.
TEST_F(FrameDataTest, SizesDeriveFromTheTexture)
{
	struct Case { std::string members; Box bounds; Vector2u size; bool writesBounds; bool writesSize; };
	// Second row: width 0 becomes 64, height 10 stays, and the size follows as 64 by 10. Size is
	// written whenever the bounds are, even if it equals them (second row) or equals the texture
	// (fourth row). In the last row 64.9 is cut to 64, which matches the default, so nothing is
	// written.
	std::vector<Case> cases = {
		{"", {{0, 0}, {64, 32}}, {64, 32}, false, false},
		{R"("texture_bounds": {"left": 0, "top": 0, "width": 0, "height": 10})", {{0, 0}, {64, 10}}, {64, 10}, true, true},
		{R"("size": {"x": 0, "y": 5})", {{0, 0}, {64, 32}}, {64, 5}, false, true},
		{R"("texture_bounds": {"left": 2, "top": 0, "width": 8, "height": 8}, "size": {"x": 64, "y": 32})", {{2, 0}, {8, 8}}, {64, 32}, true, true},
		{R"("size": {"x": 64.9, "y": 32})", {{0, 0}, {64, 32}}, {64, 32}, false, false},
	};

	for (auto &c : cases) {
		auto frame = this->frame(sprite(c.members));
		auto json = frame.toJson();

		EXPECT_EQ(frame.textureBounds, c.bounds) << c.members;
		EXPECT_EQ(frame.size, c.size) << c.members;
		EXPECT_EQ(json.contains("texture_bounds"), c.writesBounds) << c.members;
		EXPECT_EQ(json.contains("size"), c.writesSize) << c.members;
	}
	// With nothing but the sprite given, no derived value may leak into the output.
	EXPECT_EQ(this->frame(sprite()).toJson(), nlohmann::json::parse(sprite()));

	// Without a texture there is nothing to derive from: the bounds stay zero, the given 3 is kept
	// and the 0 remains 0.
	auto missing = this->frame(R"({"sprite": "nothing.png", "size": {"x": 3, "y": 0}})");

	EXPECT_EQ(missing.textureHandle, 0U);
	EXPECT_EQ(missing.textureBounds, Box{});
	EXPECT_EQ(missing.size, Vector2u(3, 0));
}

TEST_F(FrameDataTest, RotationIsReadInDegrees)
{
	struct Case { double degrees; double stored; };
	// Angles are reduced to the range from 0 up to but not including 360: -90 becomes 270, 720
	// becomes 0 and 360.5 becomes 0.5.
	std::vector<Case> cases = {{-90, 270}, {720, 0}, {360.5, 0.5}, {270, 270}, {0, 0}};

	for (auto &c : cases) {
		auto frame = this->frame(sprite("\"rotation\": " + std::to_string(c.degrees)));
		auto json = frame.toJson();

		// The field holds radians, so 270 degrees is stored as about 4.712.
		EXPECT_FLOAT_EQ(frame.rotation, static_cast<float>(c.stored * std::numbers::pi / 180)) << c.degrees;
		EXPECT_EQ(json.contains("rotation"), c.stored != 0) << c.degrees;
		// A rotation of zero is not written, and indexing a missing key would insert a null that
		// cannot be read as a double. The tolerance covers the loss from degrees to float radians
		// and back.
		if (c.stored != 0) {
			EXPECT_NEAR(json["rotation"].get<double>(), c.stored, 1e-4) << c.degrees;
		}
	}
}

// Two kinds of member behave differently when written. An optional one such as priority or gravity
// appears whenever it was given, even as zero. A defaulted one disappears when it equals its
// default, which is 1 for duration and zero for speed.
TEST_F(FrameDataTest, OptionalAndDefaultedMembersAreWrittenBackAsRead)
{
	struct Case { std::string members; std::string key; bool written; };
	std::vector<Case> cases = {
		{R"("priority": 0)", "priority", true},
		{"", "priority", false},
		{R"("duration": 1)", "duration", false},
		{R"("duration": 0)", "duration", true},
		{R"("duration": 2)", "duration", true},
		{R"("gravity": {"x": 0, "y": 0})", "gravity", true},
		{R"("speed": {"x": 0, "y": 0})", "speed", false},
		{R"("hurt_boxes": [])", "hurt_boxes", false},
	};

	for (auto &c : cases)
		EXPECT_EQ(this->frame(sprite(c.members)).toJson().contains(c.key), c.written) << c.members;

	auto frame = this->frame(sprite(R"("priority": 0, "gravity": {"x": 0, "y": 0})"));

	// An optional without a value does not compare equal to 0, so these lines prove that the
	// explicit zeros were stored and not dropped.
	EXPECT_EQ(frame.priority, 0U);
	EXPECT_EQ(frame.gravity, Vector2f(0, 0));
	EXPECT_FALSE(frame.snap);
}

// Converting an out-of-range double straight to an integer is undefined in C++, so the expected
// values pin down a defined result for each such input.
TEST_F(FrameDataTest, NumbersConvertWithoutOverflow)
{
	auto frame = this->frame(sprite(
		R"("damage": -1, "duration": 2.9, "hit_stun": -1.5, "untech": 1e300, "push_back": -1e300, "push_block": 4294967297,)"
		R"("offense_flag": 18446744073709551615, "prorate": 1e300, "min_prorate": 3, "rotation": 1e300,)"
		R"("speed": {"x": -2.7, "y": 1e20}, "gravity": {"x": -1e39, "y": 0.5})"));

	// The integer results match a conversion that saturates at 64 bits and then keeps the low 32.
	// -1 and -1.5 both give all ones, and so does 1e300. -1e300 ends at the lowest signed 64-bit
	// value, whose low half is 0. 4294967297 is 2^32 + 1 and leaves 1.
	EXPECT_EQ(frame.damage, UINT_MAX);
	EXPECT_EQ(frame.duration, 2U);
	EXPECT_EQ(frame.hitStun, UINT_MAX);
	EXPECT_EQ(frame.untech, UINT_MAX);
	EXPECT_EQ(frame.pushBack, 0);
	EXPECT_EQ(frame.pushBlock, 1);
	EXPECT_EQ(frame.oFlag.flags, UINT64_MAX);
	// Values beyond the float range stop at the largest finite float and do not become infinite.
	// The same holds for -1e39 in gravity below.
	EXPECT_EQ(frame.prorate, FLT_MAX);
	EXPECT_EQ(frame.minProrate, 3.0F);
	// A full turn is about 6.283 radians, so 7 is a loose upper limit. The exact angle left over
	// from 1e300 is not worth pinning.
	EXPECT_TRUE(std::isfinite(frame.rotation) && frame.rotation >= 0 && frame.rotation < 7);
	// -2.7 is cut towards zero, giving -2, and 1e20 saturates to a value whose low 32 bits are all
	// ones, read as -1.
	EXPECT_EQ(frame.speed, Vector2i(-2, -1));
	EXPECT_EQ(frame.gravity, Vector2f(-FLT_MAX, 0.5F));
}

TEST_F(FrameDataTest, WrittenFrameReadsBackEqual)
{
	// The members are set to values that differ from their defaults, so one that toJson forgot
	// would be missing in the last comparison. The flags include bits without a name: 1073741825
	// is bits 30 and 0, and 34359738368 is bit 35. They must survive as well.
	auto json = nlohmann::json::parse(sprite(
		R"("sound": "assets/sfxs/se/039.ogg", "hit_sound": "12", "offset": {"x": -3, "y": 4}, "size": {"x": 10, "y": 20},)"
		R"("gravity": {"x": 0.5, "y": -1.25}, "snap": {"x": 2.0, "y": 0.0},)"
		R"("texture_bounds": {"left": 1, "top": 2, "width": 30, "height": 16}, "rotation": 90.0,)"
		R"("hurt_boxes": [{"left": -1, "top": 2, "width": 3, "height": 4}, {"left": 5, "top": 6, "width": 7, "height": 8}],)"
		R"("hit_boxes": [{"left": 9, "top": -10, "width": 11, "height": 12}], "marker": 3, "defense_flag": 1073741825,)"
		R"("offense_flag": 34359738368, "collision_box": {"left": -4, "top": 0, "width": 40, "height": 80},)"
		R"("block_stun": 1, "chip_damage": 2, "priority": 3, "hit_stun": 4, "untech": 5, "guard_damage": 6,)"
		R"("prorate": 0.25, "min_prorate": 0.125, "neutral_limit": 7, "void_limit": 8, "spirit_limit": 9,)"
		R"("matter_limit": 10, "push_back": -11, "push_block": 12, "duration": 13, "subobject": -14, "mana_gain": 15,)"
		R"("mana_cost": 16, "hit_player_hit_stop": 17, "hit_opponent_hit_stop": 18, "block_player_hit_stop": 19,)"
		R"("block_opponent_hit_stop": 20, "damage": 21, "speed": {"x": 22, "y": -23}, "hit_speed": {"x": -24, "y": 25},)"
		R"("counter_hit_speed": {"x": 26, "y": 27})"));
	FrameData first(json, this->folder, this->noPalette);
	auto written = first.toJson();
	FrameData second(written, this->folder, this->noPalette);
	std::vector<char> imageA(first.getBufferSize());
	std::vector<char> imageB(second.getBufferSize());

	// Comparing the dumped text is stricter than comparing values, because the objects treat 2 and
	// 2.0 as equal while their text differs.
	EXPECT_EQ(written.dump(), second.toJson().dump());
	// The binary images cover what the second frame holds in memory, independently of toJson.
	first.copyToBuffer(imageA.data());
	second.copyToBuffer(imageB.data());
	EXPECT_EQ(imageA, imageB);
	EXPECT_EQ(second.soundHandle, 1U);
	EXPECT_EQ(second.hitSoundHandle, 12U);
	// 90 degrees does not come back exactly from float radians, so the value is rounded to four
	// decimals before the whole object is compared with the input.
	written["rotation"] = std::round(written["rotation"].get<double>() * 1e4) / 1e4;
	EXPECT_EQ(written, json);
}

// Action 3 occurs twice, the second time as 3.9, which is cut to 3. Its blocks are appended to
// those already there, giving 2 + 1 = 3 blocks, and the unknown member of action 0 is skipped.
TEST_F(FrameDataTest, LoadFileGroupsActionsBlocksAndFrames)
{
	auto path = dir.file("framedata.json");

	TestUtils::writeFile(path, R"([
		{"action": 3, "framedata": [[{"sprite": "sprite.png"}, {"sprite": "sprite.png", "duration": 2}], [{"sprite": "b.png"}]]},
		{"action": 0, "framedata": [[{"sprite": "sprite.png"}]], "ignored": true},
		{"action": 3.9, "framedata": [[{"sprite": "c.png"}]]}
	])");

	auto actions = FrameData::loadFile(path, this->folder, this->noPalette);

	// Fatal checks, because the lines below index into these containers.
	ASSERT_EQ(actions.size(), 2U);
	ASSERT_EQ(actions[3].size(), 3U);
	EXPECT_EQ(actions[3][0].size(), 2U);
	EXPECT_EQ(actions[3][0][1].duration, 2U);
	EXPECT_EQ(actions[3][1][0].texturePath, "b.png");
	EXPECT_EQ(actions[3][2][0].texturePath, "c.png");
	EXPECT_EQ(actions[0][0].size(), 1U);
	// Built in place: the three frames of the sprite hold one reference each.
	EXPECT_EQ(textureRefs(actions[0][0][0].textureHandle), 3U);
	for (auto &[id, blocks] : actions)
		for (auto &block : blocks)
			for (auto &frame : block)
				forget(frame);
}

TEST_F(FrameDataTest, LoadFileRejectsWhatIsNotStrictJson)
{
	auto path = dir.file("bad.json");
	std::string frame = R"({"action": 1, "framedata": [[{"sprite": "sprite.png"}]]})";

	// A trailing comma, a comment, a second value after the first and an empty file must all be
	// refused. The empty text is spelled as std::string so that the list has a single element
	// type.
	for (auto text : {"[" + frame + ",]", "[" + frame + "] // done", "[" + frame + "] []", std::string("")}) {
		TestUtils::writeFile(path, text);
		EXPECT_THROW(FrameData::loadFile(path, this->folder, this->noPalette), nlohmann::json::parse_error) << text;
	}
	// Deep nesting is parsed and released without recursion, and fails as any other misplaced array.
	TestUtils::writeFile(path, std::string(200000, '[') + std::string(200000, ']'));
	// The outermost array is acceptable as the file's list. Its first entry is another array where
	// an object is needed, so the check on val is the one that fails.
	expectAssertion(thrown([&] { FrameData::loadFile(path, this->folder, this->noPalette); }), "val.is_object()",
		"static Emberlattice::FrameData::ActionMap Emberlattice::FrameData::loadFileJson(");
	// Just the end is compared, which leaves room for a location in front of the message.
	EXPECT_TRUE(TestUtils::endsWith(thrown([&] { FrameData::loadFile(dir.file("none.json"), this->folder, this->noPalette); }),
		"Cannot stat " + dir.file("none.json") + ": No such file or directory"));
}
