/*
 * Checks the move list tables against an independent copy of the expected page and against rules
 * that derive a move's data from its displayed name. The page rows are flattened in group order to
 * test the ordering tables and the map keys. Names written in notation are parsed into parts, from
 * which the expected sprites and enumerator name are rebuilt; rows named in words and the one
 * irregular row are compared with literal values instead. Table sizes are also recorded before
 * main runs, and the last tests fix the numbering of the icons and their paths.
 */
#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Objects/CharacterActions.hpp"
#include "LibCore/Resources/Battle/MoveListData.hpp"

using namespace Emberlattice;

namespace
{
	/// What the tables held when this program's own load-time initialisation ran, which is after
	/// the library's: a table built later than its readers would show up here as empty or short.
	struct TablesAtLoad {
		std::size_t moveDataEntries;
		// Sum of the sprite counts over all moves, which exposes entries that exist but whose
		// sprite lists were still empty.
		std::size_t notationMarks;
		std::size_t moveOrderIds;
		std::size_t commandOrderIds;
		// Counts non-empty strings rather than elements, because a container can have its full
		// size before its strings are filled in.
		std::size_t filledPaths;
	};

	TablesAtLoad measureTables()
	{
		// The values are matched to the fields by position, so reordering the struct would
		// silently mix up the counts. The two zeros are the sums that the loops below build up.
		TablesAtLoad seen{defaultMoveData.size(), 0, defaultMoveOrder.size(), defaultCommandOrder.size(), 0};

		for (auto &[id, move] : defaultMoveData)
			seen.notationMarks += move.sprites.size();
		for (auto &path : spritesPaths)
			seen.filledPaths += !path.empty();
		return seen;
	}

	// Being a namespace-scope object, this is initialised before the tests run. Calling
	// measureTables from inside a test would measure the finished tables and miss any problem of
	// initialisation order.
	const TablesAtLoad tablesAtLoad = measureTables();

	// One expected row: the key into defaultMoveData and the display name. The name points to a
	// string literal, so rows can be copied freely without any ownership concerns.
	struct ListedMove {
		unsigned id;
		const char *name;
	};

	/// The rows of the "Move List" page, group by group.
	const std::vector<std::vector<ListedMove>> pageGroups = {
		// Neutral normals
		{
			{100, "5N"}, {104, "2N"}, {112, "j.5N"}, {101, "6N"}, {102, "8N"}, {103, "3N"}, {113, "j.6N"},
			{114, "j.8N"}, {115, "j.3N"}, {116, "j.2N"}, {124, "t.5N"}, {125, "t.6N"}, {126, "t.8N"}, {127, "t.2N"},
		},
		// Neutral specials
		{
			{128, "[2]8N"}, {129, "[4]6N"}, {130, "[6]4N"}, {105, "214N"}, {106, "236N"}, {133, "421N"},
			{108, "623N"}, {109, "426N"}, {110, "624N"}, {111, "624684N"}, {117, "j.214N"}, {118, "j.236N"},
			{134, "j.421N"}, {120, "j.623N"}, {121, "j.426N"}, {122, "j.624N"}, {123, "j.624684N"},
		},
		// Matter, spirit and void normals
		{
			{150, "5M"}, {154, "2M"}, {200, "5S"}, {204, "2S"}, {250, "5V"}, {254, "2V"}, {162, "j.5M"},
			{212, "j.5S"}, {262, "j.5V"}, {151, "6M"}, {152, "8M"}, {153, "3M"}, {163, "j.6M"}, {164, "j.8M"},
			{165, "j.3M"}, {166, "j.2M"}, {201, "6S"}, {202, "8S"}, {203, "3S"}, {213, "j.6S"}, {214, "j.8S"},
			{215, "j.3S"}, {216, "j.2S"}, {251, "6V"}, {252, "8V"}, {253, "3V"}, {263, "j.6V"}, {264, "j.8V"},
			{265, "j.3V"}, {266, "j.2V"},
		},
		// Matter, spirit and void during transform
		{
			{174, "t.5M"}, {175, "t.6M"}, {176, "t.8M"}, {177, "t.2M"}, {224, "t.5S"}, {225, "t.6S"}, {226, "t.8S"},
			{227, "t.2S"}, {274, "t.5V"}, {275, "t.6V"}, {276, "t.8V"}, {277, "t.2V"},
		},
		// Matter specials
		{
			{155, "214M"}, {156, "236M"}, {183, "421M"}, {158, "623M"}, {159, "426M"}, {160, "624M"},
			{161, "624684M"}, {167, "j.214M"}, {168, "j.236M"}, {184, "j.421M"}, {170, "j.623M"}, {171, "j.426M"},
			{172, "j.624M"}, {173, "j.624684M"}, {178, "[2]8M"}, {179, "[4]6M"}, {180, "[6]4M"},
		},
		// Spirit specials
		{
			{205, "214S"}, {206, "236S"}, {233, "421S"}, {208, "623S"}, {209, "426S"}, {210, "624S"},
			{211, "624684S"}, {217, "j.214S"}, {218, "j.236S"}, {234, "j.421S"}, {220, "j.623S"}, {221, "j.426S"},
			{222, "j.624S"}, {223, "j.624684S"}, {228, "[2]8S"}, {229, "[4]6S"}, {230, "[6]4S"},
		},
		// Void specials
		{
			{255, "214V"}, {256, "236V"}, {283, "421V"}, {258, "623V"}, {259, "426V"}, {260, "624V"},
			{261, "624684V"}, {267, "j.214V"}, {268, "j.236V"}, {284, "j.421V"}, {270, "j.623V"}, {271, "j.426V"},
			{272, "j.624V"}, {273, "j.624684V"}, {278, "[2]8V"}, {279, "[4]6V"}, {280, "[6]4V"},
		},
		// Dash specials
		{
			{350, "214D"}, {351, "236D"}, {352, "421D"}, {353, "623D"}, {354, "426D"}, {355, "624D"},
			{356, "624684D"}, {357, "j.214D"}, {358, "j.236D"}, {359, "j.421D"}, {360, "j.623D"}, {361, "j.426D"},
			{362, "j.624D"}, {363, "j.624684D"},
		},
		// Ascend moves
		{
			{300, "5A"}, {301, "6A"}, {302, "8A"}, {303, "3A"}, {304, "2A"}, {305, "214A"}, {306, "236A"},
			{307, "421A"}, {308, "623A"}, {309, "426A"}, {310, "624A"}, {311, "624684A"}, {312, "j.5A"},
			{313, "j.6A"}, {314, "j.8A"}, {315, "j.3A"}, {316, "j.2A"}, {317, "j.214A"}, {318, "j.236A"},
			{319, "j.421A"}, {320, "j.623A"}, {321, "j.426A"}, {322, "j.624A"}, {323, "j.624684A"}, {324, "t.5A"},
			{325, "t.6A"}, {326, "t.8A"}, {327, "t.2A"}, {328, "[2]8A"}, {329, "[4]6A"}, {330, "[6]4A"},
		},
		// Overdrives
		{
			{107, "Neutral Overdrive"}, {157, "Matter Overdrive"}, {207, "Spirit Overdrive"}, {257, "Void Overdrive"},
		},
		// Parries
		{
			{61, "Neutral Parry"}, {27, "Matter Parry"}, {26, "Spirit Parry"}, {28, "Void Parry"},
		},
	};
	// The groups of the "Command List" page, by index into pageGroups.
	const std::vector<std::size_t> commandGroups = {1, 3, 4, 5, 6, 7, 8};
	// The overdrives and parries, named in words rather than notation.
	constexpr std::size_t FIRST_WORDED_GROUP = 9;

	// Joins the chosen groups in the order given, keeping the row order inside each. An index must
	// be below pageGroups.size(), since it is not checked, and a repeated index would repeat its
	// rows.
	std::vector<ListedMove> rowsOf(const std::vector<std::size_t> &groups)
	{
		std::vector<ListedMove> rows;

		for (auto group : groups)
			rows.insert(rows.end(), pageGroups[group].begin(), pageGroups[group].end());
		return rows;
	}

	std::vector<ListedMove> allRows()
	{
		std::vector<std::size_t> groups(pageGroups.size());

		for (std::size_t i = 0; i < groups.size(); i++)
			groups[i] = i;
		return rowsOf(groups);
	}

	std::vector<ListedMove> notationRows()
	{
		auto rows = allRows();

		// Cuts the worded rows off the end, 177 - 4 - 4 = 169 rows remaining. This works only
		// while the two worded groups are the last in pageGroups; a notation group added after
		// them would make the cut remove the wrong rows.
		rows.resize(rows.size() - pageGroups[FIRST_WORDED_GROUP].size() - pageGroups[FIRST_WORDED_GROUP + 1].size());
		return rows;
	}

	std::vector<unsigned> idsOf(const std::vector<ListedMove> &rows)
	{
		std::vector<unsigned> ids;

		for (auto &row : rows)
			ids.push_back(row.id);
		return ids;
	}

	/// A notation name split up: prefix "j." or "t.", then a charge [held]to or a plain input, then the button.
	struct Notation {
		// Empty when the name has no prefix; otherwise it includes the dot.
		std::string prefix;
		// Filled together with the target digit for a charge, in which case the plain input is
		// empty. For a plain input it is the other way round, so testing this field is enough to
		// tell the two forms apart.
		std::string held;
		std::string to;
		std::string input;
		char button;
	};

	// Splits a name by regular expression, or returns nothing if the whole name does not fit. For
	// example, j.624684N gives prefix j., input 624684 and button N, while [2]8N gives held 2,
	// target 8 and button N. A worded name such as Void Parry gives nothing.
	std::optional<Notation> parseNotation(const std::string &name)
	{
		// Static, so the pattern is compiled on the first call only. The alternation is what keeps
		// the charge and the plain input mutually exclusive.
		static const std::regex shape(R"(^(j\.|t\.)?(?:\[([1-9])\]([1-9])|([1-9]+))([NMSVAD])$)");
		std::smatch match;

		if (!std::regex_match(name, match, shape))
			return std::nullopt;
		// Groups that took no part in the match convert to empty strings, so no separate check is
		// needed for a missing prefix or charge.
		return Notation{match[1], match[2], match[3], match[4], match[5].str()[0]};
	}

	// Maps a numpad digit to its icon value, closing the gap left by 5: 4 gives 3 and 6 gives 4.
	// The digit 5 must be kept out by the caller, because it would yield 3, the icon of 4.
	MoveSprite directionIcon(char digit)
	{
		int d = digit - '0';

		return static_cast<MoveSprite>(d < 5 ? d - 1 : d - 2);
	}

	const std::map<char, MoveSprite> buttonIcons = {
		{'N', SPRITE_NEUTRAL}, {'M', SPRITE_MATTER}, {'S', SPRITE_SPIRIT},
		{'V', SPRITE_VOID}, {'A', SPRITE_ASCEND}, {'D', SPRITE_DASH},
	};

	const std::map<std::string, MoveSprite> motionIcons = {
		{"214", SPRITE_214}, {"236", SPRITE_236}, {"421", SPRITE_421}, {"426", SPRITE_426},
		{"623", SPRITE_623}, {"624", SPRITE_624}, {"624684", SPRITE_624684},
	};

	// Motions whose display name is shorter than the digits in the enumerator. Motions absent from
	// this map, such as 214, are spelled the same in both.
	const std::map<std::string, std::string> motionEnumSpellings = {
		{"426", "41236"}, {"624", "63214"}, {"624684", "6321469874"},
	};

	/// The input notation that the shape table gives a notation name.
	std::vector<MoveSprite> spritesByShape(const Notation &n)
	{
		MoveSprite button = buttonIcons.at(n.button);
		std::vector<MoveSprite> sprites;

		// The held icons run in the same order as the plain ones, so adding the plain value to
		// SPRITE_H1 selects the held form: [4]6S starts with SPRITE_H1 + 3, which is SPRITE_H4. A
		// charge has no plus sign between direction and button.
		if (!n.held.empty())
			sprites = {static_cast<MoveSprite>(SPRITE_H1 + directionIcon(n.held[0])), SPRITE_CHARGE, directionIcon(n.to[0]), button};
		else if (n.input == "5")
			sprites = {button};
		else if (n.input.size() == 1)
			sprites = {directionIcon(n.input[0]), SPRITE_PLUS, button};
		else
			sprites = {motionIcons.at(n.input), SPRITE_PLUS, button};
		// The condition of use goes last, after the button, whichever input form was chosen above.
		if (n.prefix == "j.")
			sprites.push_back(SPRITE_IN_THE_AIR);
		else if (n.prefix == "t.")
			sprites.push_back(SPRITE_DURING_TRANSFORM);
		return sprites;
	}

	/// The enumerator name that the rewriting rule gives a notation name.
	std::string enumNameByRule(const Notation &n)
	{
		std::string name = "ACTION_";

		// Takes the letter alone, because the dot cannot be part of an enumerator name.
		if (!n.prefix.empty())
			name += n.prefix[0];
		if (!n.held.empty())
			name += "c" + n.held + n.to;
		else if (motionEnumSpellings.count(n.input))
			name += motionEnumSpellings.at(n.input);
		else
			name += n.input;
		return name + n.button;
	}

	// Searches all entries by display name, as the map is keyed by id. The result refers into the
	// table itself and is not a copy. An unknown name throws, so a typing error in a test case
	// fails that test instead of comparing against a wrong move.
	const MoveData &moveNamed(const std::string &name)
	{
		for (auto &[id, move] : defaultMoveData)
			if (move.name == name)
				return move;
		throw std::out_of_range("no move named " + name);
	}
}

TEST(MoveListTables, AreCompleteBeforeThisProgramStarts)
{
	std::size_t marks = 0;

	for (auto &[id, move] : defaultMoveData)
		marks += move.sprites.size();
	EXPECT_EQ(tablesAtLoad.moveDataEntries, 177u);
	EXPECT_EQ(tablesAtLoad.notationMarks, marks);
	// More than two sprites per move on average, 354 in total. Without this bound, the comparison
	// above would also pass if the sprite lists were empty both at load and now.
	EXPECT_GT(tablesAtLoad.notationMarks, 177u * 2);
	EXPECT_EQ(tablesAtLoad.moveOrderIds, 177u);
	EXPECT_EQ(tablesAtLoad.commandOrderIds, 125u);
	EXPECT_EQ(tablesAtLoad.filledPaths, 29u);
}

TEST(MoveListTables, MoveOrderListsEveryGroupInOrderWithItsName)
{
	auto rows = allRows();

	ASSERT_EQ(rows.size(), 177u);
	EXPECT_EQ(defaultMoveOrder, idsOf(rows));
	ASSERT_EQ(defaultMoveData.size(), 177u);
	for (auto &row : rows) {
		auto it = defaultMoveData.find(row.id);

		// The iterator must be known to be valid before the next line dereferences it.
		ASSERT_NE(it, defaultMoveData.end()) << row.name;
		EXPECT_EQ(it->second.name, row.name) << row.id;
	}
	// The parries are keyed by their system actions and come last, after the overdrives.
	std::vector<unsigned> tail(defaultMoveOrder.end() - 8, defaultMoveOrder.end());
	EXPECT_EQ(tail, (std::vector<unsigned>{107, 157, 207, 257, 61, 27, 26, 28}));
}

TEST(MoveListTables, OrdersHoldNoDuplicatesAndMatchTheMapKeys)
{
	std::set<unsigned> moveIds(defaultMoveOrder.begin(), defaultMoveOrder.end());
	std::set<unsigned> commandIds(defaultCommandOrder.begin(), defaultCommandOrder.end());
	std::set<unsigned> keys;

	for (auto &[id, move] : defaultMoveData)
		keys.insert(id);
	// A set drops repeated ids, so equal sizes prove that the order holds no duplicates.
	EXPECT_EQ(moveIds.size(), defaultMoveOrder.size());
	EXPECT_EQ(commandIds.size(), defaultCommandOrder.size());
	// Equality works in both directions: no move is left off the page, and no listed id lacks an
	// entry.
	EXPECT_EQ(moveIds, keys);
}

TEST(MoveListTables, CommandOrderIsTheCommandGroupsAndASubsequenceOfTheMoveOrder)
{
	auto rows = rowsOf(commandGroups);

	ASSERT_EQ(rows.size(), 125u);
	EXPECT_EQ(defaultCommandOrder, idsOf(rows));

	// Each command id is found in the move order after the previous one.
	auto next = defaultMoveOrder.begin();

	for (auto id : defaultCommandOrder) {
		// The search resumes where the last one ended, so an id that appears only earlier is
		// reported as missing. After 123, for example, it passes over the whole group of normals
		// to reach 174.
		next = std::find(next, defaultMoveOrder.end(), id);
		// Stops the test here, since advancing an end iterator would be undefined.
		ASSERT_NE(next, defaultMoveOrder.end()) << "id " << id << " missing or out of order";
		++next;
	}

	auto onCommandPage = [](unsigned id) {
		return std::find(defaultCommandOrder.begin(), defaultCommandOrder.end(), id) != defaultCommandOrder.end();
	};
	struct Case {
		unsigned id;
		bool onCommandPage;
	};
	const std::vector<Case> cases = {
		{124, false}, {125, false}, {126, false}, {127, false},  // t.5N to t.2N
		{100, false}, {150, false}, {266, false},                // plain normals
		{174, true}, {227, true}, {277, true},                   // element moves during transform
		{300, true}, {304, true}, {312, true},                   // 5A, 2A, j.5A
		{107, false}, {257, false}, {61, false}, {28, false},    // overdrives, parries
		{128, true}, {363, true},
	};
	for (auto &c : cases)
		EXPECT_EQ(onCommandPage(c.id), c.onCommandPage) << "id " << c.id;
}

TEST(MoveListTables, OnlyTheAirborne421ElementMovesAreHidden)
{
	struct Case {
		unsigned id;
		bool shown;
	};
	// The three hidden ids are j.421M, j.421S and j.421V. Their ground forms are shown, and so are
	// the airborne 421 moves of the neutral, ascend and dash buttons.
	const std::vector<Case> cases = {
		{184, false}, {234, false}, {284, false},
		{133, true}, {134, true}, {183, true}, {233, true}, {283, true}, {319, true}, {359, true},
	};
	std::size_t hidden = 0;

	for (auto &c : cases)
		EXPECT_EQ(defaultMoveData.at(c.id).shown, c.shown) << "id " << c.id;
	for (auto &[id, move] : defaultMoveData)
		hidden += !move.shown;
	// With three hidden ids already confirmed above, a total of three means that no other move is
	// hidden.
	EXPECT_EQ(hidden, 3u);
}

TEST(MoveListTables, EnumNamesFollowTheRewritingRule)
{
	for (auto &row : notationRows()) {
		auto notation = parseNotation(row.name);

		ASSERT_TRUE(notation) << row.name;
		EXPECT_EQ(defaultMoveData.at(row.id).enumName, enumNameByRule(*notation)) << row.name;
	}

	// The examples of the rule, and the eight rows named in words.
	const std::map<unsigned, std::string> cases = {
		{112, "ACTION_j5N"}, {178, "ACTION_c28M"}, {221, "ACTION_j41236S"}, {356, "ACTION_6321469874D"},
		{107, "ACTION_NEUTRAL_OVERDRIVE"}, {157, "ACTION_MATTER_OVERDRIVE"},
		{207, "ACTION_SPIRIT_OVERDRIVE"}, {257, "ACTION_VOID_OVERDRIVE"},
		{61, "ACTION_GROUND_HIGH_NEUTRAL_PARRY"}, {27, "ACTION_GROUND_HIGH_MATTER_PARRY"},
		{26, "ACTION_GROUND_HIGH_SPIRIT_PARRY"}, {28, "ACTION_GROUND_HIGH_VOID_PARRY"},
	};
	for (auto &[id, enumName] : cases)
		EXPECT_EQ(defaultMoveData.at(id).enumName, enumName) << "id " << id;
}

TEST(MoveListTables, DisplayNamesAreNotTheActionVocabulary)
{
	for (auto &row : allRows()) {
		auto named = actionNames.find(static_cast<CharacterActions>(row.id));

		// Not every move id has an action name, so a missing one is skipped here. The fixed
		// lookups after the loop make sure that the map is not simply empty.
		if (named != actionNames.end()) {
			EXPECT_NE(named->second, row.name) << row.id;
		}
	}
	EXPECT_EQ(actionNames.at(ACTION_5N), "5n");
	EXPECT_EQ(actionNames.at(ACTION_41236N), "41236n");
	// These are the 421 moves of the neutral and element buttons, on the ground and in the air.
	// They have a display name but no entry in the action vocabulary, so one table cannot stand in
	// for the other.
	for (unsigned id : {133u, 134u, 183u, 184u, 233u, 234u, 283u, 284u}) {
		EXPECT_FALSE(actionNames.count(static_cast<CharacterActions>(id))) << id;
		EXPECT_FALSE(defaultMoveData.at(id).name.empty()) << id;
	}
}

TEST(MoveListTables, SpritesFollowTheNameShapeSaveJ3A)
{
	for (auto &row : notationRows()) {
		// This row shows direction 4 although its name says 3, so the shape rule would reject it.
		// Its exact sprites are checked in the cases below.
		if (row.id == ACTION_j3A)
			continue;

		auto notation = parseNotation(row.name);

		ASSERT_TRUE(notation) << row.name;
		EXPECT_EQ(defaultMoveData.at(row.id).sprites, spritesByShape(*notation)) << row.name;
	}

	struct Case {
		const char *name;
		std::vector<MoveSprite> sprites;
	};
	// Written out literally, so that a mistake in spritesByShape cannot hide behind a matching
	// mistake in the table. The worded rows appear only here, as they have no notation to parse.
	// Overdrives end their buttons with SPRITE_TOGETHER, while parries begin with direction 4 and
	// do without it.
	const std::vector<Case> cases = {
		{"2N", {SPRITE_2, SPRITE_PLUS, SPRITE_NEUTRAL}},
		{"5V", {SPRITE_VOID}},
		{"j.236M", {SPRITE_236, SPRITE_PLUS, SPRITE_MATTER, SPRITE_IN_THE_AIR}},
		{"[4]6S", {SPRITE_H4, SPRITE_CHARGE, SPRITE_6, SPRITE_SPIRIT}},
		{"[6]4A", {SPRITE_H6, SPRITE_CHARGE, SPRITE_4, SPRITE_ASCEND}},
		{"t.5A", {SPRITE_ASCEND, SPRITE_DURING_TRANSFORM}},
		{"624684D", {SPRITE_624684, SPRITE_PLUS, SPRITE_DASH}},
		{"j.426V", {SPRITE_426, SPRITE_PLUS, SPRITE_VOID, SPRITE_IN_THE_AIR}},
		{"Neutral Overdrive", {SPRITE_ASCEND, SPRITE_PLUS, SPRITE_NEUTRAL, SPRITE_TOGETHER, SPRITE_ALSO_IN_THE_AIR}},
		{"Matter Overdrive", {SPRITE_ASCEND, SPRITE_PLUS, SPRITE_MATTER, SPRITE_TOGETHER, SPRITE_ALSO_IN_THE_AIR}},
		{"Spirit Overdrive", {SPRITE_ASCEND, SPRITE_PLUS, SPRITE_SPIRIT, SPRITE_TOGETHER, SPRITE_ALSO_IN_THE_AIR}},
		{"Void Overdrive", {SPRITE_ASCEND, SPRITE_PLUS, SPRITE_VOID, SPRITE_TOGETHER, SPRITE_ALSO_IN_THE_AIR}},
		{"Neutral Parry", {SPRITE_4, SPRITE_ASCEND, SPRITE_PLUS, SPRITE_NEUTRAL, SPRITE_ALSO_IN_THE_AIR}},
		{"Matter Parry", {SPRITE_4, SPRITE_ASCEND, SPRITE_PLUS, SPRITE_MATTER, SPRITE_ALSO_IN_THE_AIR}},
		{"Spirit Parry", {SPRITE_4, SPRITE_ASCEND, SPRITE_PLUS, SPRITE_SPIRIT, SPRITE_ALSO_IN_THE_AIR}},
		{"Void Parry", {SPRITE_4, SPRITE_ASCEND, SPRITE_PLUS, SPRITE_VOID, SPRITE_ALSO_IN_THE_AIR}},
		// The one row drawn apart from its name, beside rows of the same shape that follow theirs.
		{"j.3A", {SPRITE_4, SPRITE_PLUS, SPRITE_ASCEND, SPRITE_IN_THE_AIR}},
		{"j.3N", {SPRITE_3, SPRITE_PLUS, SPRITE_NEUTRAL, SPRITE_IN_THE_AIR}},
		{"j.3M", {SPRITE_3, SPRITE_PLUS, SPRITE_MATTER, SPRITE_IN_THE_AIR}},
		{"j.3S", {SPRITE_3, SPRITE_PLUS, SPRITE_SPIRIT, SPRITE_IN_THE_AIR}},
		{"j.3V", {SPRITE_3, SPRITE_PLUS, SPRITE_VOID, SPRITE_IN_THE_AIR}},
		{"3A", {SPRITE_3, SPRITE_PLUS, SPRITE_ASCEND}},
	};
	for (auto &c : cases)
		EXPECT_EQ(moveNamed(c.name).sprites, c.sprites) << c.name;
}

TEST(MoveListTables, NoSpriteValueAboveTheLastWord)
{
	for (auto &[id, move] : defaultMoveData) {
		EXPECT_FALSE(move.sprites.empty()) << move.name;
		// The limit of 34 is SPRITE_TOGETHER, the highest enumerator. The cast to unsigned also
		// turns a negative value into a huge one, which fails the same check.
		for (auto sprite : move.sprites)
			EXPECT_LE(static_cast<unsigned>(sprite), 34u) << move.name;
	}
}

// Values 0 to 28 are images and index spritesPaths directly; 29 to 34 are drawn as words and have
// no path. Indexing the paths with a word would run past the end, so a new image has to be
// inserted before SPRITE_IN_THE_AIR and these numbers moved.
TEST(InputIcons, EnumerationHasTwentyNineImagesAndSixWords)
{
	EXPECT_EQ(spritesPaths.size(), 29u);
	EXPECT_EQ(MOVE_SPRITE_IMAGE_COUNT, 29u);
	EXPECT_EQ(static_cast<unsigned>(SPRITE_IN_THE_AIR), 29u);
	EXPECT_EQ(static_cast<unsigned>(SPRITE_TOGETHER), 34u);
	EXPECT_EQ(sizeof(MoveSprite), 4u);
}

TEST(InputIcons, PathsFollowTheNumpadLayoutAndTheIconNames)
{
	const std::string folder = "assets/icons/inputs/";

	// Direction 5 has no icon: d is value d - 1 below 5 and d - 2 above, plain and held.
	for (char d = '1'; d <= '9'; d++) {
		if (d == '5')
			continue;

		unsigned value = directionIcon(d);

		// For digit 6 the value is 4, so entry 4 must be 6.png and the entry four after SPRITE_H1
		// must be h6.png.
		EXPECT_EQ(spritesPaths[value], folder + d + ".png");
		EXPECT_EQ(spritesPaths[SPRITE_H1 + value], folder + "h" + d + ".png");
	}

	struct Case {
		MoveSprite value;
		const char *path;
	};
	const std::vector<Case> cases = {
		{SPRITE_214, "assets/icons/inputs/214.png"},
		{SPRITE_236, "assets/icons/inputs/236.png"},
		{SPRITE_421, "assets/icons/inputs/421.png"},
		{SPRITE_426, "assets/icons/inputs/426.png"},
		{SPRITE_623, "assets/icons/inputs/623.png"},
		{SPRITE_624, "assets/icons/inputs/624.png"},
		{SPRITE_624684, "assets/icons/inputs/624684.png"},
		{SPRITE_NEUTRAL, "assets/icons/inputs/neutral.png"},
		{SPRITE_DASH, "assets/icons/inputs/dash.png"},
		{SPRITE_MATTER, "assets/icons/inputs/matter.png"},
		{SPRITE_SPIRIT, "assets/icons/inputs/spirit.png"},
		{SPRITE_VOID, "assets/icons/inputs/void.png"},
		{SPRITE_ASCEND, "assets/icons/inputs/ascend.png"},
	};
	for (auto &c : cases)
		EXPECT_EQ(spritesPaths[c.value], c.path) << c.value;
	// Fixes a few numeric values as well, because the path checks alone would still pass if the
	// enumerators and the paths were reordered together.
	EXPECT_EQ(static_cast<unsigned>(SPRITE_6), 4u);
	EXPECT_EQ(static_cast<unsigned>(SPRITE_9), 7u);
	EXPECT_EQ(static_cast<unsigned>(SPRITE_426), 19u);
	EXPECT_EQ(static_cast<unsigned>(SPRITE_624), 21u);
	EXPECT_EQ(static_cast<unsigned>(SPRITE_624684), 22u);

	std::set<std::string> distinct(spritesPaths.begin(), spritesPaths.end());

	// No two icons may share a file, which a copied line in the path table would cause.
	EXPECT_EQ(distinct.size(), spritesPaths.size());
}
