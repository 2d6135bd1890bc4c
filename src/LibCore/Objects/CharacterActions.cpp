/*
 * Turns action ids into display names and sorts ids into classes such as hits, blocks and parries.
 * buildActionNames fills one map at load time from constexpr tables, where a name's position is
 * its offset from a base enumerator, and actionToString afterwards only reads that map. Reordering
 * the enumerators therefore means reordering the tables. The static_asserts tie table lengths to
 * the enumerators, while duplicates and the total are checked as the map is built. The class
 * predicates do not use the map: each compares the id with its own explicit list through isOneOf.
 */
#include <array>
#include <initializer_list>
#include <string_view>
#include "LibCore/Objects/CharacterActions.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Assert.hpp"

namespace Emberlattice
{
	namespace
	{
		using NameMap = std::map<CharacterActions, std::string>;

		// Positional: entry i names the action ACTION_IDLE + i, so a name inserted in the middle
		// shifts the label of every later id.
		constexpr std::array<std::string_view, 64> systemNames = {
			"Idle", "Crouching", "Crouch", "Standing up",
			"Walk forward", "Walk backward", "Forward dash", "Backward dash",
			"Neutral jump", "Forward jump", "Backward jump",
			"Neutral high jump", "Forward high jump", "Backward high jump",
			"Falling", "Landing",
			"Up back air dash", "Up air dash", "Up forward air dash", "Back air dash",
			"Forward air dash", "Down back air dash", "Down air dash", "Down forward air dash",
			"Air transform",
			"Ground high neutral block", "Ground high spirit parry", "Ground high matter parry",
			"Ground high void parry", "Ground high hit",
			"Ground low neutral block", "Ground low spirit parry", "Ground low matter parry",
			"Ground low void parry", "Ground low hit",
			"Air neutral block", "Air spirit parry", "Air matter parry", "Air void parry", "Air hit",
			"Being knocked down", "Knocked down",
			"Neutral tech", "Backward tech", "Forward tech", "Falling tech",
			"Up air tech", "Down air tech", "Forward air tech", "Backward air tech", "Air tech landing lag",
			"Untransform", "Ground slam", "Wall slam", "Hard land",
			"Neutral air jump", "Forward air jump", "Backward air jump",
			"Ground high neutral wrong block", "Ground low neutral wrong block", "Air neutral wrong block",
			"Ground high neutral parry", "Ground low neutral parry", "Air neutral parry",
		};
		static_assert(systemNames.size() == ACTION_AIR_NEUTRAL_PARRY + 1);

		// The notations at offsets 0 to 30 of the blocks of n, m, s, v and a; the button letter follows.
		constexpr std::array<std::string_view, 31> attackLayout = {
			"5", "6", "8", "3", "2", "214", "236", "421",
			"623", "41236", "63214", "6321469874",
			"j5", "j6", "j8", "j3", "j2", "j214", "j236", "j421",
			"j623", "j41236", "j63214", "j6321469874",
			"t5", "t6", "t8", "t2", "[2]8", "[4]6", "[6]4",
		};
		// Where an element's overdrives replace the 421 motions in its block.
		constexpr unsigned OVERDRIVE_OFFSET = ACTION_NEUTRAL_OVERDRIVE - ACTION_5N;
		constexpr unsigned AIR_OVERDRIVE_OFFSET = ACTION_NEUTRAL_AIR_OVERDRIVE - ACTION_5N;
		// The offsets come out as 7 and 19. They are measured in the n block but applied to m, s
		// and v as well, so those blocks must keep the same spacing.
		static_assert(attackLayout[OVERDRIVE_OFFSET] == "421" && attackLayout[AIR_OVERDRIVE_OFFSET] == "j421");
		static_assert(ACTION_c64N - ACTION_5N + 1 == attackLayout.size());

		struct AttackBlock {
			char button;
			// The id of the block's plain "5" notation; the block covers base to base + 30.
			unsigned base;
			// Names the block's overdrives; the block of a has none and keeps its 421 motions.
			std::string_view element;
		};

		constexpr std::array<AttackBlock, 5> attackBlocks = {{
			{'n', ACTION_5N, "Neutral"},
			{'m', ACTION_5M, "Matter"},
			{'s', ACTION_5S, "Spirit"},
			{'v', ACTION_5V, "Void"},
			{'a', ACTION_5A, ""},
		}};
		static_assert(ACTION_c64A - ACTION_5A + 1 == attackLayout.size());

		// The d block has no plain normals and an order of its own.
		constexpr std::array<std::string_view, 18> dashLayout = {
			"214", "236", "421", "623", "41236", "63214", "6321469874",
			"j214", "j236", "j421", "j623", "j41236", "j63214", "j6321469874",
			"t5", "t6", "t8", "t2",
		};
		// Offset 0 is "214" and offset 17 is "t2", so the d ids have to stay consecutive between
		// these two.
		static_assert(ACTION_t2D - ACTION_214D + 1 == dashLayout.size());

		constexpr std::array<std::string_view, 3> reversalNames = {
			"Ground high reversal", "Ground low reversal", "Air reversal",
		};

		// Counts of the families, to be met by the table exactly.
		constexpr size_t OVERDRIVE_COUNT = 8;
		constexpr size_t ROMAN_CANCEL_COUNT = 2;
		constexpr size_t POSE_COUNT = 4;
		constexpr size_t ATTACK_NOTATION_COUNT = 165;
		// 5 blocks of 31 notations, less the 8 slots taken by overdrives, plus 18 for d: 155 - 8 +
		// 18 = 165.
		static_assert(
			attackBlocks.size() * attackLayout.size() - OVERDRIVE_COUNT + dashLayout.size() == ATTACK_NOTATION_COUNT
		);
		constexpr size_t NAMED_COUNT = systemNames.size() + ATTACK_NOTATION_COUNT + OVERDRIVE_COUNT +
			ROMAN_CANCEL_COUNT + 2 * POSE_COUNT + reversalNames.size();
		// 64 + 165 + 8 + 2 + 2 * 4 + 3 = 250.
		static_assert(NAMED_COUNT == 250);

		void addName(NameMap &names, unsigned id, std::string name)
		{
			// emplace leaves an existing entry alone, so on a duplicate id the first name stays
			// and added is false.
			bool added = names.emplace(static_cast<CharacterActions>(id), std::move(name)).second;

			DEBUG_ASSERT_MSG(added, "Action " + std::to_string(id) + " is named twice");
		}

		void addNames(NameMap &names, unsigned base, const auto &list)
		{
			for (size_t i = 0; i < list.size(); i++)
				addName(names, base + i, std::string(list[i]));
		}

		// Compares as unsigned, the type the predicates take, so an id outside the set, however
		// large, simply gives false.
		bool isOneOf(unsigned action, std::initializer_list<CharacterActions> set)
		{
			for (auto member : set)
				if (static_cast<unsigned>(member) == action)
					return true;
			return false;
		}

		// Reads only constexpr tables, which are constant-initialized and thus ready even at the
		// early priority at which actionNames is built.
		NameMap buildActionNames()
		{
			NameMap names;

			addNames(names, ACTION_IDLE, systemNames);
			for (auto &block : attackBlocks) {
				for (unsigned offset = 0; offset < attackLayout.size(); offset++) {
					std::string notation = std::string(attackLayout[offset]) + block.button;

					// In block m, offset 6 gives "236m", offset 7 "Matter overdrive" and offset 19
					// "Matter air overdrive". The empty element of block a skips both special
					// cases, so its offset 7 stays "421a".
					if (!block.element.empty() && offset == OVERDRIVE_OFFSET)
						addName(names, block.base + offset, std::string(block.element) + " overdrive");
					else if (!block.element.empty() && offset == AIR_OVERDRIVE_OFFSET)
						addName(names, block.base + offset, std::string(block.element) + " air overdrive");
					else
						addName(names, block.base + offset, notation);
				}
			}
			for (unsigned offset = 0; offset < dashLayout.size(); offset++)
				addName(names, ACTION_214D + offset, std::string(dashLayout[offset]) + 'd');
			addName(names, ACTION_ROMAN_CANCEL, "Roman cancel");
			addName(names, ACTION_AIR_ROMAN_CANCEL, "Air roman cancel");
			for (unsigned i = 0; i < POSE_COUNT; i++) {
				// The number follows without a space and counts from 1: i = 0 gives "Win match1".
				// Both pose families need four consecutive ids.
				addName(names, ACTION_WIN_MATCH1 + i, "Win match" + std::to_string(i + 1));
				addName(names, ACTION_GAME_START1 + i, "Game start" + std::to_string(i + 1));
			}
			addNames(names, ACTION_GROUND_HIGH_REVERSAL, reversalNames);
			// A duplicate id does not grow the map, so this total catches overlapping ranges as
			// well as a family left out.
			DEBUG_ASSERT_EQ(names.size(), NAMED_COUNT);
			return names;
		}
	}

	// Built ahead of the library's other load-time tables, which may read it.
	__attribute__((init_priority(101))) const NameMap actionNames = buildActionNames();

	// Any int is accepted: an id without an entry yields "Action #" and its decimal value, not an
	// error.
	std::string Character::actionToString(int action)
	{
		auto it = actionNames.find(static_cast<CharacterActions>(action));

		if (it == actionNames.end())
			return "Action #" + std::to_string(action);
		return it->second;
	}

	// Slams count as hits, but the two knocked down actions do not.
	bool Character::isHitAction(unsigned action)
	{
		return isOneOf(action, {
			ACTION_GROUND_HIGH_HIT, ACTION_GROUND_LOW_HIT, ACTION_AIR_HIT, ACTION_GROUND_SLAM, ACTION_WALL_SLAM,
		});
	}

	// Wrong blocks belong here too: _blockMove treats a character in any of these actions as still
	// guarding, even when back is no longer held.
	bool Character::isBlockingAction(unsigned action)
	{
		return isOneOf(action, {
			ACTION_GROUND_HIGH_NEUTRAL_BLOCK, ACTION_GROUND_LOW_NEUTRAL_BLOCK, ACTION_AIR_NEUTRAL_BLOCK,
			ACTION_GROUND_HIGH_NEUTRAL_WRONG_BLOCK, ACTION_GROUND_LOW_NEUTRAL_WRONG_BLOCK, ACTION_AIR_NEUTRAL_WRONG_BLOCK,
		});
	}

	// The neutral parries sit at the end of the system ids, apart from the elemental ones, so a
	// single range test would not do. _blockMove uses this to keep element effect timers off a
	// parrying character and to choose between _parryEffect and an ordinary block.
	bool Character::isParryAction(unsigned action)
	{
		return isOneOf(action, {
			ACTION_GROUND_HIGH_SPIRIT_PARRY, ACTION_GROUND_HIGH_MATTER_PARRY, ACTION_GROUND_HIGH_VOID_PARRY,
			ACTION_GROUND_LOW_SPIRIT_PARRY, ACTION_GROUND_LOW_MATTER_PARRY, ACTION_GROUND_LOW_VOID_PARRY,
			ACTION_AIR_SPIRIT_PARRY, ACTION_AIR_MATTER_PARRY, ACTION_AIR_VOID_PARRY,
			ACTION_GROUND_HIGH_NEUTRAL_PARRY, ACTION_GROUND_LOW_NEUTRAL_PARRY, ACTION_AIR_NEUTRAL_PARRY,
		});
	}

	// These ids are offsets 7 and 19 of the n, m, s and v blocks; the 421 motions of a are
	// ordinary attacks and give false.
	bool Character::isOverdriveAction(unsigned action)
	{
		return isOneOf(action, {
			ACTION_NEUTRAL_OVERDRIVE, ACTION_NEUTRAL_AIR_OVERDRIVE, ACTION_MATTER_OVERDRIVE, ACTION_MATTER_AIR_OVERDRIVE,
			ACTION_SPIRIT_OVERDRIVE, ACTION_SPIRIT_AIR_OVERDRIVE, ACTION_VOID_OVERDRIVE, ACTION_VOID_AIR_OVERDRIVE,
		});
	}

	bool Character::isRomanCancelAction(unsigned action)
	{
		return isOneOf(action, {ACTION_ROMAN_CANCEL, ACTION_AIR_ROMAN_CANCEL});
	}

	bool Character::isReversalAction(unsigned action)
	{
		return isOneOf(action, {ACTION_GROUND_HIGH_REVERSAL, ACTION_GROUND_LOW_REVERSAL, ACTION_AIR_REVERSAL});
	}
}
