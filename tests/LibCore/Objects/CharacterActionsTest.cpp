/*
 * Checks the action enum against the table of display names, the text given for an action id and
 * the predicates that sort actions into groups. Hand-written samples tie enumerator, id and name
 * together, while range counts and full sweeps over ids catch entries that are extra or absent.
 * enumeratorFor restates the naming rule independently of the table, so a misspelt name shows up
 * as a mismatch.
 */
#include <cctype>
#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/CharacterActions.hpp"

using namespace Emberlattice;

namespace
{
	// Read by this program's own load-time initialisation, which runs after the library's.
	const size_t namesSeenAtLoad = actionNames.size();

	/// The enumerator name that the naming rule gives a display name.
	std::string enumeratorFor(const std::string &displayName)
	{
		// Two rules. "Air void parry" is upper-cased with underscores into ACTION_AIR_VOID_PARRY.
		// For the notation "[4]6m" the opening bracket becomes c, the closing one is dropped and
		// the last letter is upper-cased, giving ACTION_c46M.
		std::string result = "ACTION_";
		char first = displayName.front();
		// Only lower-case j and t mark notation; a worded name starts with a capital, so "Down
		// forward air dash" is not mistaken for one. The name must not be empty, since front() was
		// already read.
		bool notation = std::isdigit(static_cast<unsigned char>(first)) || first == 'j' || first == 't' || first == '[';

		if (!notation) {
			for (char c : displayName)
				result += c == ' ' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
			return result;
		}
		// Stops before the last character, which is the button and is upper-cased on its own; a
		// leading j or t thus keeps its case, as in ACTION_t5N.
		for (size_t i = 0; i + 1 < displayName.size(); i++)
			if (displayName[i] == '[')
				result += 'c';
			else if (displayName[i] != ']')
				result += displayName[i];
		return result + static_cast<char>(std::toupper(static_cast<unsigned char>(displayName.back())));
	}

	struct NamedAction {
		const char *enumerator;
		CharacterActions action;
		unsigned id;
		const char *displayName;
	};

// The # operator turns the argument's spelling into text, so the enumerator's name and its value
// come from one token and cannot drift apart.
#define NAMED(enumerator, id, displayName) NamedAction{#enumerator, enumerator, id, displayName}
}

TEST(CharacterActions, NamesFollowTheLayoutAndTheNamingRule)
{
	const std::vector<NamedAction> cases = {
		NAMED(ACTION_IDLE, 0, "Idle"),
		NAMED(ACTION_STANDING_UP, 3, "Standing up"),
		NAMED(ACTION_DOWN_FORWARD_AIR_DASH, 23, "Down forward air dash"),
		NAMED(ACTION_GROUND_HIGH_NEUTRAL_BLOCK, 25, "Ground high neutral block"),
		NAMED(ACTION_AIR_VOID_PARRY, 38, "Air void parry"),
		NAMED(ACTION_AIR_TECH_LANDING_LAG, 50, "Air tech landing lag"),
		NAMED(ACTION_AIR_NEUTRAL_WRONG_BLOCK, 60, "Air neutral wrong block"),
		NAMED(ACTION_GROUND_HIGH_NEUTRAL_PARRY, 61, "Ground high neutral parry"),
		NAMED(ACTION_AIR_NEUTRAL_PARRY, 63, "Air neutral parry"),
		NAMED(ACTION_5N, 100, "5n"),
		NAMED(ACTION_2N, 104, "2n"),
		NAMED(ACTION_NEUTRAL_OVERDRIVE, 107, "Neutral overdrive"),
		NAMED(ACTION_NEUTRAL_AIR_OVERDRIVE, 119, "Neutral air overdrive"),
		NAMED(ACTION_t5N, 124, "t5n"),
		NAMED(ACTION_ROMAN_CANCEL, 131, "Roman cancel"),
		NAMED(ACTION_AIR_ROMAN_CANCEL, 132, "Air roman cancel"),
		NAMED(ACTION_MATTER_OVERDRIVE, 157, "Matter overdrive"),
		NAMED(ACTION_MATTER_AIR_OVERDRIVE, 169, "Matter air overdrive"),
		NAMED(ACTION_c46M, 179, "[4]6m"),
		NAMED(ACTION_c64M, 180, "[6]4m"),
		NAMED(ACTION_SPIRIT_OVERDRIVE, 207, "Spirit overdrive"),
		NAMED(ACTION_j236S, 218, "j236s"),
		NAMED(ACTION_SPIRIT_AIR_OVERDRIVE, 219, "Spirit air overdrive"),
		NAMED(ACTION_j6321469874S, 223, "j6321469874s"),
		NAMED(ACTION_VOID_OVERDRIVE, 257, "Void overdrive"),
		NAMED(ACTION_VOID_AIR_OVERDRIVE, 269, "Void air overdrive"),
		NAMED(ACTION_c28V, 278, "[2]8v"),
		NAMED(ACTION_5A, 300, "5a"),
		NAMED(ACTION_421A, 307, "421a"),
		NAMED(ACTION_6321469874A, 311, "6321469874a"),
		NAMED(ACTION_j5A, 312, "j5a"),
		NAMED(ACTION_j421A, 319, "j421a"),
		NAMED(ACTION_c64A, 330, "[6]4a"),
		NAMED(ACTION_214D, 350, "214d"),
		NAMED(ACTION_421D, 352, "421d"),
		NAMED(ACTION_6321469874D, 356, "6321469874d"),
		NAMED(ACTION_j214D, 357, "j214d"),
		NAMED(ACTION_j6321469874D, 363, "j6321469874d"),
		NAMED(ACTION_t5D, 364, "t5d"),
		NAMED(ACTION_t2D, 367, "t2d"),
		NAMED(ACTION_WIN_MATCH1, 400, "Win match1"),
		NAMED(ACTION_WIN_MATCH4, 403, "Win match4"),
		NAMED(ACTION_GAME_START1, 404, "Game start1"),
		NAMED(ACTION_GAME_START4, 407, "Game start4"),
		NAMED(ACTION_GROUND_HIGH_REVERSAL, 450, "Ground high reversal"),
		NAMED(ACTION_AIR_REVERSAL, 452, "Air reversal"),
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.enumerator);
		EXPECT_EQ(static_cast<unsigned>(c.action), c.id);
		// An ASSERT, because at() on the next line would throw for an absent key.
		ASSERT_TRUE(actionNames.contains(c.action));
		EXPECT_EQ(actionNames.at(c.action), c.displayName);
		EXPECT_EQ(c.enumerator, enumeratorFor(c.displayName));
	}
}

TEST(CharacterActions, UnnamedMotionsHaveTheirIdsButNoName)
{
	// These ids sit just behind named ranges: 133 and 134 follow 132, and 183 and 184 follow 180,
	// so a range filled too far would give them names.
	const std::vector<std::pair<CharacterActions, unsigned>> unnamed = {
		{ACTION_421N, 133}, {ACTION_j421N, 134}, {ACTION_421M, 183}, {ACTION_j421M, 184},
		{ACTION_421S, 233}, {ACTION_j421S, 234}, {ACTION_421V, 283}, {ACTION_j421V, 284},
	};

	for (auto [action, id] : unnamed) {
		EXPECT_EQ(static_cast<unsigned>(action), id);
		EXPECT_FALSE(actionNames.contains(action)) << id;
	}
	// 331 and 332 are the same two places behind the range that ends at 330.
	EXPECT_FALSE(actionNames.contains(static_cast<CharacterActions>(331)));
	EXPECT_FALSE(actionNames.contains(static_cast<CharacterActions>(332)));
}

TEST(CharacterActions, TableHoldsExactlyTheNamedRanges)
{
	// Both ends are inclusive, and named is the number of table entries expected between them.
	struct Range {
		unsigned first;
		unsigned last;
		size_t named;
	};
	// Blocks m, s and v end at their charges (offset 30); block n also has the two roman cancels.
	const std::vector<Range> ranges = {
		{0, 63, 64}, {100, 132, 33}, {150, 180, 31}, {200, 230, 31}, {250, 280, 31},
		{300, 330, 31}, {350, 367, 18}, {400, 407, 8}, {450, 452, 3},
	};
	size_t inRanges = 0;

	// The value was copied during static initialisation; a table filled later than that would have
	// shown fewer entries here. 250 is the sum of the counts above: 64 + 33 + 4 * 31 + 18 + 8 + 3.
	EXPECT_EQ(namesSeenAtLoad, 250U);
	ASSERT_EQ(actionNames.size(), 250U);
	for (auto &range : ranges) {
		size_t count = 0;

		for (unsigned id = range.first; id <= range.last; id++)
			count += actionNames.contains(static_cast<CharacterActions>(id));
		EXPECT_EQ(count, range.named) << range.first << "-" << range.last;
		inRanges += count;
	}
	// The ranges do not overlap, so equal totals prove that no name lies outside them.
	EXPECT_EQ(inRanges, actionNames.size());

	std::set<std::string> distinct;

	for (auto &[action, name] : actionNames) {
		EXPECT_FALSE(name.empty()) << action;
		distinct.insert(name);
	}
	// The set drops duplicates, so equal sizes mean that no two actions share a display name.
	EXPECT_EQ(distinct.size(), actionNames.size());
}

TEST(CharacterActions, ActionToStringFallsBackToTheNumber)
{
	// The fallback must print a signed number: -5 and INT_MIN keep their minus. 64, 133, 331 and
	// 453 are the first ids behind a named range.
	const std::vector<std::pair<int, std::string>> cases = {
		{0, "Idle"}, {61, "Ground high neutral parry"}, {131, "Roman cancel"}, {367, "t2d"},
		{64, "Action #64"}, {99, "Action #99"}, {133, "Action #133"}, {284, "Action #284"},
		{331, "Action #331"}, {453, "Action #453"}, {1000, "Action #1000"},
		{INT_MAX, "Action #2147483647"}, {-5, "Action #-5"}, {INT_MIN, "Action #-2147483648"},
	};

	for (auto &[id, text] : cases)
		EXPECT_EQ(Character::actionToString(id), text) << id;
}

TEST(CharacterActions, ClassificationSetsAreExact)
{
	struct Classification {
		const char *name;
		std::function<bool(unsigned)> test;
		std::set<unsigned> members;
	};
	const std::vector<Classification> cases = {
		{"hit", Character::isHitAction, {29, 34, 39, 52, 53}},
		{"blocking", Character::isBlockingAction, {25, 30, 35, 58, 59, 60}},
		{"parry", Character::isParryAction, {26, 27, 28, 31, 32, 33, 36, 37, 38, 61, 62, 63}},
		{"overdrive", Character::isOverdriveAction, {107, 119, 157, 169, 207, 219, 257, 269}},
		{"roman cancel", Character::isRomanCancelAction, {131, 132}},
		{"reversal", Character::isReversalAction, {450, 451, 452}},
	};

	for (auto &c : cases) {
		// The sweep runs well past the last named id, 452, and checks non-members too, so an extra
		// id fails as surely as an absent one.
		for (unsigned id = 0; id <= 1100; id++)
			EXPECT_EQ(c.test(id), c.members.contains(id)) << c.name << " " << id;
		EXPECT_FALSE(c.test(UINT_MAX)) << c.name;
		// 65536 plus a member, such as 65565 for hit action 29, would turn back into that member
		// if the id were cut to 16 bits.
		EXPECT_FALSE(c.test(65536 + *c.members.begin())) << c.name;
	}
}
