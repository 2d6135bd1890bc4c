/*
 * Checks how a character's spawn table is read from JSON and how one entry turns into a position
 * and a facing. The fixture puts the owner at (300, 40) and the opponent at (650, 120), and the
 * expected coordinates follow from these two points. The loading tests write text to a file, let
 * the owner load it and look at _projectileData. The geometry tests skip the file and pass a
 * SubObjectData straight to the owner's helpers. Tests that load more than once clear the table
 * first, so that they see the last load alone.
 */
#include <stdexcept>
#include <gtest/gtest.h>
#include "LibCore/Objects/Character.hpp"
#include "CharacterFolder.hpp"
#include "TestBattleManager.hpp"

using namespace Emberlattice;
using TestUtils::CharacterProbe;

namespace
{
	/// Expects the conversion of the word to throw std::invalid_argument with the text.
	template<typename F>
	void expectInvalid(F convert, const std::string &word, const std::string &text)
	{
		try {
			convert(word);
			ADD_FAILURE() << word;
		} catch (std::invalid_argument &e) {
			// One side is a std::string, so the comparison is by content and not by pointer.
			EXPECT_EQ(e.what(), text);
		}
	}

	class CharacterSpawnTableTest : public TestUtils::DuelFixture {
	protected:
		void SetUp() override
		{
			DuelFixture::SetUp();
			// All four coordinates differ, so an anchor that reads the wrong fighter or the wrong
			// axis gives a number no test expects.
			this->owner._position = {300, 40};
			this->opponent._position = {650, 120};
		}

		/// Loads the text as the owner's spawn table.
		void load(const std::string &text)
		{
			auto path = this->context.dir.file("subobjects.json");

			TestUtils::writeFile(path, text);
			this->owner._loadProjectileData(path);
		}

		static std::string entry(unsigned index, unsigned action, const std::string &dir = "front", const std::string &anchorX = "owner")
		{
			// The words are pasted in unescaped, which lets tests pass invalid ones. The offset is
			// fixed at (15, 5) and "hits" at 1, so entries differ only by index, action, dir and
			// anchorX.
			return R"({"index": )" + std::to_string(index) + R"(, "action": )" + std::to_string(action) +
				R"(, "dir": ")" + dir + R"(", "spawn_offset": {"x": 15, "y": 5, "anchorX": ")" + anchorX +
				R"(", "anchorY": "owner"}, "hits": 1})";
		}

		static Character::SubObjectData anchored(Character::SubObjectAnchor x, Character::SubObjectAnchor y)
		{
			return {0, {0, 0}, x, y, Character::DIRECTION_FRONT, {}};
		}
	};
}

TEST_F(CharacterSpawnTableTest, WordsConvertExactlyAndOthersThrow)
{
	const std::pair<const char *, Character::SubObjectAnchor> anchors[] = {
		{"owner", Character::ANCHOR_OWNER}, {"opponent", Character::ANCHOR_OPPONENT},
		{"border_front", Character::ANCHOR_BORDER_FRONT}, {"border_back", Character::ANCHOR_BORDER_BACK},
		{"stage_min", Character::ANCHOR_STAGE_MIN}, {"stage_max", Character::ANCHOR_STAGE_MAX},
		{"stage_center", Character::ANCHOR_STAGE_CENTER},
	};
	const std::pair<const char *, Character::SubObjectDirection> dirs[] = {
		{"front", Character::DIRECTION_FRONT}, {"back", Character::DIRECTION_BACK},
		{"left", Character::DIRECTION_LEFT}, {"right", Character::DIRECTION_RIGHT},
		{"op_front", Character::DIRECTION_OP_FRONT}, {"op_back", Character::DIRECTION_OP_BACK},
	};

	for (auto &[word, value] : anchors)
		EXPECT_EQ(Character::anchorFromString(word), value) << word;
	for (auto &[word, value] : dirs)
		EXPECT_EQ(Character::directionFromString(word), value) << word;
	// The loop variable is a std::string because the expected text is built with +, which two
	// plain character pointers do not support. "front" is a valid direction but no anchor, so the
	// two vocabularies must stay apart.
	for (std::string word : {"Owner", "front", "", "owner "})
		expectInvalid(Character::anchorFromString, word, "Invalid anchor '" + word + "'");
	for (std::string word : {"Front", "owner", "", "up"})
		expectInvalid(Character::directionFromString, word, "Invalid dir '" + word + "'");
}

TEST_F(CharacterSpawnTableTest, ALaterEntryWithTheSameIndexReplacesTheEarlier)
{
	// Three entries leave two keys. The second entry for 3 differs in action, direction and x
	// anchor, so a merge of old and new fields would show.
	this->load("[" + entry(3, 10, "front") + ", " + entry(1, 11) + ", " + entry(3, 12, "back", "stage_max") + "]");

	ASSERT_EQ(this->owner._projectileData.size(), 2U);

	auto &data = this->owner._projectileData.at(3);

	EXPECT_EQ(data.action, 12U);
	EXPECT_EQ(data.dir, Character::DIRECTION_BACK);
	EXPECT_EQ(data.anchorX, Character::ANCHOR_STAGE_MAX);
	EXPECT_EQ(data.offset, (Vector2f{15, 5}));
	// The entry's JSON is kept beside the parsed fields, so keys without a field of their own,
	// such as "hits", stay readable.
	EXPECT_EQ(data.json["action"], 12);
	EXPECT_EQ(data.json["hits"], 1);
	EXPECT_EQ(this->owner._projectileData.at(1).action, 11U);
}

TEST_F(CharacterSpawnTableTest, TheFirstFailingEntryEndsTheLoad)
{
	struct Case {
		std::string bad;
		const char *message;
	};
	// A null message accepts any std::exception: those entries fail on a string used as a number
	// and on a missing index, and the wording is not compared.
	const Case cases[] = {
		{entry(5, 1, "up"), "Invalid dir 'up'"},
		{entry(5, 1, "front", "middle"), "Invalid anchor 'middle'"},
		{R"({"index": 5, "action": "one"})", nullptr},
		{R"({"action": 1, "dir": "front", "spawn_offset": {"x": 0, "y": 0, "anchorX": "owner", "anchorY": "owner"}})", nullptr},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.bad);
		this->owner._projectileData.clear();
		try {
			// The bad entry sits between two good ones. Finding only key 0 afterwards shows that
			// entries before the failure stay and that 9 is never reached.
			this->load("[" + entry(0, 1) + ", " + c.bad + ", " + entry(9, 2) + "]");
			ADD_FAILURE() << "no exception";
		} catch (std::invalid_argument &e) {
			if (c.message) {
				EXPECT_STREQ(e.what(), c.message);
			}
		} catch (std::exception &) {
			EXPECT_EQ(c.message, nullptr);
		}
		ASSERT_EQ(this->owner._projectileData.size(), 1U);
		EXPECT_EQ(this->owner._projectileData.count(0), 1U);
	}
}

TEST_F(CharacterSpawnTableTest, AnObjectIsWalkedInKeyOrderAndNullGivesNothing)
{
	// The JSON library sorts object keys, so "a" (action 21) is stored first and "b" (action 20)
	// replaces it, although "b" comes first in the text.
	this->load(R"({"b": )" + entry(2, 20) + R"(, "a": )" + entry(2, 21) + "}");
	EXPECT_EQ(this->owner._projectileData.at(2).action, 20U);
	this->owner._projectileData.clear();
	this->load("null");
	EXPECT_TRUE(this->owner._projectileData.empty());
}

TEST_F(CharacterSpawnTableTest, AnchorsGiveTheirCoordinates)
{
	using C = Character;
	struct Case {
		C::SubObjectAnchor anchor;
		bool facingRight;
		float x;
		float y;
	};
	// The front border is the edge the owner faces: 1000 facing right, 0 facing left, and the back
	// border is the opposite one. The stage anchors ignore the facing.
	const Case cases[] = {
		{C::ANCHOR_OWNER, true, 300, 40},
		{C::ANCHOR_OPPONENT, true, 650, 120},
		{C::ANCHOR_BORDER_FRONT, true, 1000, 1000},
		{C::ANCHOR_BORDER_FRONT, false, 0, 0},
		{C::ANCHOR_BORDER_BACK, true, 0, 0},
		{C::ANCHOR_BORDER_BACK, false, 1000, 1000},
		{C::ANCHOR_STAGE_MIN, false, 0, 0},
		{C::ANCHOR_STAGE_MAX, true, 1000, 1000},
		{C::ANCHOR_STAGE_CENTER, false, 500, 500},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(testing::Message() << c.anchor << (c.facingRight ? " right" : " left"));
		this->owner.face(c.facingRight);

		auto data = anchored(c.anchor, c.anchor);

		EXPECT_EQ(this->owner._getAnchoredPos(data, false), c.x);
		EXPECT_EQ(this->owner._getAnchoredPos(data, true), c.y);
	}

	// The second argument of _getAnchoredPos picks the axis, false for x and true for y, and each
	// axis must use its own anchor.
	auto mixed = anchored(C::ANCHOR_STAGE_CENTER, C::ANCHOR_OPPONENT);

	EXPECT_EQ(this->owner._getAnchoredPos(mixed, false), 500);
	EXPECT_EQ(this->owner._getAnchoredPos(mixed, true), 120);
}

TEST_F(CharacterSpawnTableTest, DirectionsFollowTheOwnerOrTheOpponent)
{
	using C = Character;
	struct Case {
		C::SubObjectDirection dir;
		bool ownerRight;
		bool opponentRight;
		bool facing;
	};
	// True means facing right. Where the result depends on one fighter, the two face opposite
	// ways, so reading the wrong one flips the answer.
	const Case cases[] = {
		{C::DIRECTION_FRONT, true, false, true},
		{C::DIRECTION_FRONT, false, true, false},
		{C::DIRECTION_BACK, true, false, false},
		{C::DIRECTION_BACK, false, true, true},
		{C::DIRECTION_LEFT, true, true, false},
		{C::DIRECTION_RIGHT, false, false, true},
		{C::DIRECTION_OP_FRONT, true, false, false},
		{C::DIRECTION_OP_FRONT, false, true, true},
		{C::DIRECTION_OP_BACK, false, true, false},
		{C::DIRECTION_OP_BACK, true, false, true},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(testing::Message() << c.dir << " " << c.ownerRight << c.opponentRight);
		this->owner.face(c.ownerRight);
		this->opponent.face(c.opponentRight);

		C::SubObjectData data{0, {}, C::ANCHOR_OWNER, C::ANCHOR_OWNER, c.dir, {}};

		EXPECT_EQ(this->owner._getProjectileDirection(data), c.facing);
	}
}

TEST_F(CharacterSpawnTableTest, PositionMirrorsTheOffsetByTheSign)
{
	// The sign comes from the caller and is not taken from the direction in the data: 300 + 15 =
	// 315 and 300 - 15 = 285. It leaves y alone, so 120 + 5 = 125 both times.
	Character::SubObjectData data{0, {15, 5}, Character::ANCHOR_OWNER, Character::ANCHOR_OPPONENT, Character::DIRECTION_BACK, {}};

	EXPECT_EQ(this->owner._calcProjectilePosition(data, 1), (Vector2f{315, 125}));
	EXPECT_EQ(this->owner._calcProjectilePosition(data, -1), (Vector2f{285, 125}));
}
