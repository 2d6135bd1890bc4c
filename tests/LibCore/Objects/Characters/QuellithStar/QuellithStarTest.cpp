/*
 * Checks what building the fighter from a folder yields and which folders are refused. The first
 * tests read a fighter after construction: starting values, butterfly pairs, gauge sprites and the
 * shadow frames with the opponent's image, including how texture references are counted and given
 * back. The failure tests make a Folder of their own, change its moves, spawn table or files, and
 * only then call makeQuellith. A failure shows as a texture manager error, a debug assertion, or a
 * std::invalid_argument naming the JSON file and the problem.
 */
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <gtest/gtest.h>
#include "LibCore/AssertionText.hpp"
#include "LibCore/Resources/Battle/BattleFixture.hpp"
#include "QuellithStarFixture.hpp"

using namespace Emberlattice;

namespace
{
	class QuellithStarTest : public TestUtils::QuellithFixture {};

	using Folder = TestUtils::QuellithFolder;

	/// A move whose frames last the given ticks, one block per list.
	std::string durationsMove(unsigned action, const std::vector<std::vector<unsigned>> &blocks)
	{
		// Collects the blocks without the outer brackets, which the return line adds: {{1}, {1,
		// 2}} grows from [f1] to [f1], [f1, f2] and ends as [[f1], [f1, f2]], where fN is a frame
		// of N ticks.
		std::string text;

		for (auto &block : blocks) {
			std::string frames;

			for (auto duration : block)
				frames += (frames.empty() ? "" : ", ") + TestUtils::quellithFrame(duration);
			text += (text.empty() ? "[" : ", [") + frames + "]";
		}
		return R"({"action": )" + std::to_string(action) + R"(, "framedata": [)" + text + "]}";
	}

	// One block of two frames, of which the second carries the butterfly attack block; the
	// refusals below therefore name block 0 frame 1.
	std::string attackFrameMove(unsigned block)
	{
		return R"({"action": 201, "framedata": [[)" + TestUtils::quellithFrame() + ", " +
			TestUtils::quellithFrame(1, R"("marker": 15, "block_player_hit_stop": )" + std::to_string(block)) + "]]}";
	}
}

TEST_F(QuellithStarTest, StartsWithFifteenStacksAndHerButterflies)
{
	auto &q = *this->quellith;

	EXPECT_EQ(q.getClassId(), 4U);
	EXPECT_EQ(q.getStacks(), 15U);
	EXPECT_FALSE(q._hitShadow);
	EXPECT_TRUE(q._shadows.empty());
	EXPECT_FALSE(q._flower);

	// init registered happy k, then its twin, in turn: 16 objects, ids 1 to 16.
	auto &objects = this->battle->_objects;

	ASSERT_EQ(objects.size(), 16U);
	for (unsigned k = 0; k < 8; k++) {
		SCOPED_TRACE(k);
		auto &[happyId, happy] = q._happyButterflies[k];
		auto &[weirdId, weird] = q._weirdButterflies[k];

		// For k = 3 the pair has registration ids 7 and 8, sits at indices 6 and 7, and has
		// sub-object ids 1003 and 1011. The first kind of id counts registrations, the second
		// picks what is made.
		EXPECT_EQ(happyId, 2 * k + 1);
		EXPECT_EQ(weirdId, 2 * k + 2);
		EXPECT_EQ(objects[2 * k].second.get(), happy);
		EXPECT_EQ(objects[2 * k + 1].second.get(), weird);
		EXPECT_EQ(happy->getId(), 1000 + k);
		EXPECT_EQ(weird->getId(), 1008 + k);
		EXPECT_EQ(happy->getTwin(), nullptr);
		EXPECT_EQ(weird->getTwin(), happy);
	}
}

TEST_F(QuellithStarTest, GaugeSlotsAreQuartersOfTheHudImage)
{
	auto &q = *this->quellith;
	// Copied by value, since the count is read again after the fighter is destroyed and q dangles.
	auto hud = q._gaugeEmpty.textureHandle;

	ASSERT_NE(hud, 0U);
	EXPECT_EQ(q._gaugeFull.textureHandle, hud);
	EXPECT_EQ(q._gaugePartial.textureHandle, hud);
	// One reference for the three sprites.
	EXPECT_EQ(TestUtils::textureRefs(hud), 1U);
	// The three slots are the top left, top right and bottom left quarters of an 80 x 40 image;
	// scaled by 0.25, each is drawn 10 x 5.
	EXPECT_EQ(q._gaugeEmpty.getTextureRect(), sf::IntRect(0, 0, 40, 20));
	EXPECT_EQ(q._gaugeFull.getTextureRect(), sf::IntRect(40, 0, 40, 20));
	EXPECT_EQ(q._gaugePartial.getTextureRect(), sf::IntRect(0, 20, 40, 20));
	for (auto sprite : {&q._gaugeEmpty, &q._gaugeFull, &q._gaugePartial})
		EXPECT_EQ(sprite->getScale(), sf::Vector2f(0.25f, 0.25f));

	this->quellith.reset();
	EXPECT_EQ(TestUtils::textureRefs(hud), 0U);
}

TEST_F(QuellithStarTest, ShadowFramesShowTheOpponentsImage)
{
	auto &q = *this->quellith;
	auto &plain = q._subObjectsData.at(ACTION_SHADOW);
	auto &tinted = q._tintedShadowData;

	ASSERT_EQ(tinted.size(), plain.size());

	auto image = tinted[0][0].textureHandle;

	ASSERT_NE(image, 0U);
	EXPECT_NE(image, plain[0][0].textureHandle);
	EXPECT_EQ(game->textureMgr.getTextureSize(image), Vector2u(8, 8));

	unsigned frames = 0;

	for (size_t b = 0; b < tinted.size(); b++)
		for (size_t f = 0; f < tinted[b].size(); f++) {
			EXPECT_EQ(tinted[b][f].texturePath, "shadow_rival.png");
			EXPECT_EQ(tinted[b][f].textureHandle, image);
			EXPECT_EQ(tinted[b][f].duration, plain[b][f].duration);
			EXPECT_EQ(plain[b][f].texturePath, "idle.png");
			frames++;
		}
	// Only the frames keep the image alive.
	EXPECT_EQ(TestUtils::textureRefs(image), frames);
	this->quellith.reset();
	EXPECT_EQ(TestUtils::textureRefs(image), 0U);
}

TEST_F(QuellithStarTest, AMissingShadowImageLeavesTheTintedFramesBlank)
{
	// The last argument goes into the file name, shadow_nobody.png here. A missing shadow image
	// does not stop construction: the frames get handle 0 and keep the path.
	auto other = TestUtils::makeQuellith(*this->folder, "nobody");

	for (auto &block : other->_tintedShadowData)
		for (auto &frame : block) {
			EXPECT_EQ(frame.textureHandle, 0U);
			EXPECT_EQ(frame.texturePath, "shadow_nobody.png");
		}
}

TEST_F(QuellithStarTest, AMissingHudImageFailsInTheTextureManager)
{
	// Another folder: the fixture's fighter holds its own HUD image loaded.
	Folder folder{this->context.dir, "nohud"};

	std::filesystem::remove(folder.path + "/hud.png");

	// Only the source file in the text is checked: it shows that the failure comes from the
	// texture manager, so a missing HUD image is fatal while a missing shadow image is not.
	auto text = TestUtils::thrownText([&folder] { TestUtils::makeQuellith(folder); });

	EXPECT_NE(text.find("src/LibCore/Resources/Assets/TextureManager.cpp"), std::string::npos) << text;
}

TEST_F(QuellithStarTest, MissingButterflyOrShadowMovesFailTheirAssertions)
{
	const std::string source = "src/LibCore/Objects/Characters/QuellithStar/QuellithStar.cpp";
	const std::string function = "Emberlattice::QuellithStar::QuellithStar(unsigned int, const std::string&, const std::pair<std::vector<Emberlattice::Color>, "
		"std::vector<Emberlattice::Color> >&, std::shared_ptr<Emberlattice::IInput>, const std::string&)";
	const struct {
		unsigned removed;
		const char *expression;
	} cases[] = {
		{4, "this->_subObjectsData.find(ACTION_HAPPY_BUTTERFLY) != this->_subObjectsData.end()"},
		{5, "this->_subObjectsData.find(ACTION_WEIRD_BUTTERFLY) != this->_subObjectsData.end()"},
		{0, "this->_subObjectsData.find(ACTION_SHADOW) != this->_subObjectsData.end()"},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.removed);
		Folder folder{this->context.dir, "missing" + std::to_string(c.removed)};

		folder.subMoves.erase(c.removed);

		auto text = TestUtils::thrownText([&folder] { TestUtils::makeQuellith(folder); });

		EXPECT_EQ(text.rfind(std::string("Debug Assertion ") + c.expression + " failed in ", 0), 0U) << text;
		// These assertions carry no message of their own, so the text must end with the function's
		// signature.
		EXPECT_TRUE(TestUtils::endsWith(text, source + " at line " + TestUtils::sourceLine(source, c.expression) + " in " + function)) << text;
	}
}

TEST_F(QuellithStarTest, BrokenFoldersAreRefusedAtConstruction)
{
	// breakIt edits a fresh folder; file and problem make up the expected text. One problem is
	// reported per folder, so a case must break a single rule or count on the order of the checks.
	const struct Case {
		const char *name;
		std::function<void (Folder &)> breakIt;
		std::string file;
		std::string problem;
	} cases[] = {
		{"no flower", [](Folder &f) { f.subMoves.erase(1); }, "subobj_data.json", "action 1 (the flower) is missing"},
		{"two-block flower", [](Folder &f) { f.subMoves[1] = TestUtils::quellithMove(1, {2, 1}); }, "subobj_data.json", "action 1 (the flower) has 2 block(s), needs 3"},
		{"seven shadow blocks", [](Folder &f) { f.subMoves[0] = TestUtils::quellithMove(0, {3, 3, 3, 3, 3, 3, 3}); }, "subobj_data.json",
			"action 0 (the shadows) has 7 block(s), needs 8"},
		{"dying backwards not reversed", [](Folder &f) {
			// Block 3 must mirror the durations of block 2, so {1, 2, 3} needs {3, 2, 1}. The
			// check pairs frame 0 with the last frame, 2, and finds 1 against 3.
			f.subMoves[0] = durationsMove(0, {{1}, {1}, {1, 2, 3}, {1, 2, 3}, {1}, {1}, {1}, {1}});
		}, "subobj_data.json", "action 0 block 3 frame 0 lasts 1 ticks, block 2 frame 2 lasts 3 (it plays block 2 backwards)"},
		{"dying backwards shorter", [](Folder &f) {
			// The single frame of block 3 lasts 2 ticks, as the last one of block 2 does, so only
			// the frame count is wrong.
			f.subMoves[0] = durationsMove(0, {{1}, {1}, {1, 2}, {2}, {1}, {1}, {1}, {1}});
		}, "subobj_data.json", "action 0 block 3 has 1 frame(s), block 2 has 2 (it plays block 2 backwards)"},
		{"dying shorter than idle", [](Folder &f) {
			// {2, 1} mirrors {1, 2}, so that rule is kept; what fails is that the 2 dying frames
			// are fewer than the 3 of the idle block.
			f.subMoves[0] = durationsMove(0, {{1}, {1, 1, 1}, {1, 2}, {2, 1}, {1}, {1}, {1}, {1}});
		}, "subobj_data.json", "action 0 block 2 has 2 frame(s), fewer than block 1 (3), in which a shadow can die"},
		{"dying shorter than an activation", [](Folder &f) {
			// The same rule reaches the activation blocks: block 7 is the last of them, and its 4
			// frames exceed the 2 of the dying block.
			f.subMoves[0] = durationsMove(0, {{1}, {1}, {1, 2}, {2, 1}, {1}, {1}, {1}, {1, 1, 1, 1}});
		}, "subobj_data.json", "action 0 block 2 has 2 frame(s), fewer than block 7 (4), in which a shadow can die"},
		{"twin orbit block longer", [](Folder &f) { f.subMoves[5] = TestUtils::quellithMove(5, {2, 3, 2}); }, "subobj_data.json",
			"action 5 block 1 has 3 frame(s), action 4 block 1 has 2 (the twin shows its partner's frame)"},
		{"twin without wander block", [](Folder &f) { f.subMoves[5] = TestUtils::quellithMove(5, {2}); }, "subobj_data.json",
			"block 1 is missing in action 5 (a butterfly plays it)"},
		{"attack block 1", [](Folder &f) { f.moves[201] = attackFrameMove(1); }, "framedata.json",
			"action 201 block 0 frame 1: the butterfly attack block 1 must be 2 or more"},
		{"attack block 0", [](Folder &f) { f.moves[201] = attackFrameMove(0); }, "framedata.json",
			"action 201 block 0 frame 1: the butterfly attack block 0 must be 2 or more"},
		{"attack block past both moves", [](Folder &f) { f.moves[201] = attackFrameMove(3); }, "framedata.json",
			"action 201 block 0 frame 1: block 3 is missing in action 4 (a butterfly plays it)"},
		{"attack block only in the happy move", [](Folder &f) {
			// With a fourth block in the happy move the check gets past action 4 and reports the
			// twin's action 5; in the case before, where both lack block 3, action 4 is named.
			f.subMoves[4] = TestUtils::quellithMove(4, {2, 2, 2, 2});
			f.moves[201] = attackFrameMove(3);
		}, "framedata.json", "action 201 block 0 frame 1: block 3 is missing in action 5 (a butterfly plays it)"},
		{"twin attack block shorter", [](Folder &f) { f.subMoves[5] = TestUtils::quellithMove(5, {2, 2, 1}); }, "framedata.json",
			"action 201 block 0 frame 1: action 5 block 2 has 1 frame(s), action 4 block 2 has 2 (the twin shows its partner's frame)"},
		{"unknown shadow type", [](Folder &f) {
			f.spawnTable = R"([{"index": 0, "action": 0, "dir": "front", "spawn_offset": {"x": 0, "y": 0, "anchorX": "owner", "anchorY": "owner"}, "shadow": "fire", "tint": 1, "hp": 3}])";
		}, "subobjects.json", "sub-object 0: \"shadow\" must be one of matter, neutral, spirit, void"},
		{"shadow type not a word", [](Folder &f) {
			// A number in place of the word gets the same message as an unknown word. The message
			// quotes the entry's own index, 4, and not its place 0 in the array.
			f.spawnTable = R"([{"index": 4, "action": 0, "dir": "front", "spawn_offset": {"x": 0, "y": 0, "anchorX": "owner", "anchorY": "owner"}, "shadow": 3, "tint": 1, "hp": 3}])";
		}, "subobjects.json", "sub-object 4: \"shadow\" must be one of matter, neutral, spirit, void"},
		{"shadow without hp", [](Folder &f) {
			f.spawnTable = R"([{"index": 0, "action": 0, "dir": "front", "spawn_offset": {"x": 0, "y": 0, "anchorX": "owner", "anchorY": "owner"}, "shadow": "void", "tint": 1}])";
		}, "subobjects.json", "sub-object 0: \"hp\" must be a non-negative integer"},
		{"shadow with a negative tint", [](Folder &f) {
			f.spawnTable = R"([{"index": 0, "action": 0, "dir": "front", "spawn_offset": {"x": 0, "y": 0, "anchorX": "owner", "anchorY": "owner"}, "shadow": "void", "tint": -1, "hp": 2}])";
		}, "subobjects.json", "sub-object 0: \"tint\" must be a non-negative integer"},
		{"projectile without its move", [](Folder &f) {
			f.spawnTable = R"([{"index": 2, "action": 9, "dir": "front", "spawn_offset": {"x": 0, "y": 0, "anchorX": "owner", "anchorY": "owner"}, "hits": 1, "end_block": 0, "loop": false, "disable_on_hit": false}])";
		}, "subobjects.json", "sub-object 2: action 9 is not in subobj_data.json"},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		Folder folder{this->context.dir, "broken"};

		c.breakIt(folder);
		try {
			TestUtils::makeQuellith(folder);
			ADD_FAILURE() << "accepted";
		} catch (std::invalid_argument &e) {
			// Compares the whole text; an exception of another type is not caught here and fails
			// the test.
			EXPECT_EQ(std::string(e.what()), folder.path + "/" + c.file + ": " + c.problem);
		}
	}
}

TEST_F(QuellithStarTest, EntriesUnderHerOwnIdsAreNeverChecked)
{
	// Such an entry is never read, whatever it holds.
	Folder folder{this->context.dir, "reserved"};

	// The cases above show an unknown type and an absent hp being refused; under 1016, the
	// flower's id, an entry with both is accepted.
	folder.spawnTable = R"([{"index": 1016, "action": 99, "dir": "front", "spawn_offset": {"x": 0, "y": 0, "anchorX": "owner", "anchorY": "owner"}, "shadow": "fire"}])";
	EXPECT_NO_THROW(TestUtils::makeQuellith(folder));
}
