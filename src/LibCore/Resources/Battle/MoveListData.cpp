#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include "LibCore/Resources/Battle/MoveListData.hpp"
#include "LibCore/Objects/CharacterActions.hpp"
#include "LibCore/Assert.hpp"

namespace Emberlattice
{
	MoveData::MoveData(std::string name, std::string enumName, std::vector<MoveSprite> sprites, bool shown) :
		name(std::move(name)),
		enumName(std::move(enumName)),
		sprites(std::move(sprites)),
		shown(shown)
	{
	}

	MoveData::MoveData(const MoveData &other) = default;
	MoveData::MoveData(MoveData &&other) noexcept = default;
	MoveData &MoveData::operator=(const MoveData &other) = default;
	MoveData &MoveData::operator=(MoveData &&other) noexcept = default;
	MoveData::~MoveData() = default;

	namespace
	{
		// The file stem of every icon value; the motions are named as the move list writes them.
		constexpr std::array<std::string_view, MOVE_SPRITE_IMAGE_COUNT> iconStems = {
			"1", "2", "3", "4", "6", "7", "8", "9",
			"h1", "h2", "h3", "h4", "h6", "h7", "h8", "h9",
			"214", "236", "421", "426", "623", "624", "624684",
			"neutral", "dash", "matter", "spirit", "void", "ascend",
		};
		constexpr std::string_view ICON_FOLDER = "assets/icons/inputs/";

		struct MoveRow {
			unsigned id;
			std::string_view enumName;
			// Empty where the display name follows from the enumerator's notation.
			std::string_view name;
		};

		// A row is written as its enumerator, so its id and enumName cannot disagree.
#define NOTATION(action) MoveRow{action, #action, {}}
#define NAMED(action, displayName) MoveRow{action, #action, displayName}
		// The motions of a block on the ground, then in the air, in the order of its action ids.
#define GROUND_MOTIONS(b)                                                                                      \
	NOTATION(ACTION_214##b), NOTATION(ACTION_236##b), NOTATION(ACTION_421##b), NOTATION(ACTION_623##b),      \
	NOTATION(ACTION_41236##b), NOTATION(ACTION_63214##b), NOTATION(ACTION_6321469874##b)
#define AIR_MOTIONS(b)                                                                                         \
	NOTATION(ACTION_j214##b), NOTATION(ACTION_j236##b), NOTATION(ACTION_j421##b), NOTATION(ACTION_j623##b),  \
	NOTATION(ACTION_j41236##b), NOTATION(ACTION_j63214##b), NOTATION(ACTION_j6321469874##b)
#define SPECIAL_MOTIONS(b) GROUND_MOTIONS(b), AIR_MOTIONS(b)
#define CHARGES(b) NOTATION(ACTION_c28##b), NOTATION(ACTION_c46##b), NOTATION(ACTION_c64##b)
#define TRANSFORM_NORMALS(b) NOTATION(ACTION_t5##b), NOTATION(ACTION_t6##b), NOTATION(ACTION_t8##b), NOTATION(ACTION_t2##b)
#define DIRECTED_NORMALS(b)                                                                                    \
	NOTATION(ACTION_6##b), NOTATION(ACTION_8##b), NOTATION(ACTION_3##b),                                     \
	NOTATION(ACTION_j6##b), NOTATION(ACTION_j8##b), NOTATION(ACTION_j3##b), NOTATION(ACTION_j2##b)

		constexpr std::array neutralNormals = {
			NOTATION(ACTION_5N), NOTATION(ACTION_2N), NOTATION(ACTION_j5N), DIRECTED_NORMALS(N), TRANSFORM_NORMALS(N),
		};
		constexpr std::array neutralSpecials = {CHARGES(N), SPECIAL_MOTIONS(N)};
		constexpr std::array elementNormals = {
			NOTATION(ACTION_5M), NOTATION(ACTION_2M), NOTATION(ACTION_5S), NOTATION(ACTION_2S),
			NOTATION(ACTION_5V), NOTATION(ACTION_2V), NOTATION(ACTION_j5M), NOTATION(ACTION_j5S), NOTATION(ACTION_j5V),
			DIRECTED_NORMALS(M), DIRECTED_NORMALS(S), DIRECTED_NORMALS(V),
		};
		constexpr std::array elementTransformNormals = {TRANSFORM_NORMALS(M), TRANSFORM_NORMALS(S), TRANSFORM_NORMALS(V)};
		constexpr std::array matterSpecials = {SPECIAL_MOTIONS(M), CHARGES(M)};
		constexpr std::array spiritSpecials = {SPECIAL_MOTIONS(S), CHARGES(S)};
		constexpr std::array voidSpecials = {SPECIAL_MOTIONS(V), CHARGES(V)};
		constexpr std::array dashSpecials = {SPECIAL_MOTIONS(D)};
		constexpr std::array ascendMoves = {
			NOTATION(ACTION_5A), NOTATION(ACTION_6A), NOTATION(ACTION_8A), NOTATION(ACTION_3A), NOTATION(ACTION_2A),
			GROUND_MOTIONS(A),
			NOTATION(ACTION_j5A), NOTATION(ACTION_j6A), NOTATION(ACTION_j8A), NOTATION(ACTION_j3A), NOTATION(ACTION_j2A),
			AIR_MOTIONS(A),
			TRANSFORM_NORMALS(A), CHARGES(A),
		};
		constexpr std::array overdrives = {
			NAMED(ACTION_NEUTRAL_OVERDRIVE, "Neutral Overdrive"),
			NAMED(ACTION_MATTER_OVERDRIVE, "Matter Overdrive"),
			NAMED(ACTION_SPIRIT_OVERDRIVE, "Spirit Overdrive"),
			NAMED(ACTION_VOID_OVERDRIVE, "Void Overdrive"),
		};
		constexpr std::array parries = {
			NAMED(ACTION_GROUND_HIGH_NEUTRAL_PARRY, "Neutral Parry"),
			NAMED(ACTION_GROUND_HIGH_MATTER_PARRY, "Matter Parry"),
			NAMED(ACTION_GROUND_HIGH_SPIRIT_PARRY, "Spirit Parry"),
			NAMED(ACTION_GROUND_HIGH_VOID_PARRY, "Void Parry"),
		};
#undef DIRECTED_NORMALS
#undef TRANSFORM_NORMALS
#undef CHARGES
#undef SPECIAL_MOTIONS
#undef AIR_MOTIONS
#undef GROUND_MOTIONS
#undef NAMED
#undef NOTATION

		// The groups in the order of the "Move List" page.
		constexpr std::array<std::span<const MoveRow>, 11> moveGroups = {{
			neutralNormals, neutralSpecials, elementNormals, elementTransformNormals,
			matterSpecials, spiritSpecials, voidSpecials, dashSpecials, ascendMoves, overdrives, parries,
		}};
		// The groups of the "Command List" page, by index into moveGroups: it leaves out the neutral
		// normals and the plain element normals (not those during transform), the overdrives and the parries.
		constexpr std::array<std::size_t, 7> commandGroups = {1, 3, 4, 5, 6, 7, 8};

		constexpr std::size_t rowCount(std::span<const std::size_t> groups)
		{
			std::size_t count = 0;

			for (auto group : groups)
				count += moveGroups[group].size();
			return count;
		}

		constexpr std::array<std::size_t, moveGroups.size()> allGroups = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
		static_assert(rowCount(allGroups) == 177);
		static_assert(rowCount(commandGroups) == 125);

		// Listed in both orders but never shown.
		constexpr std::array<unsigned, 3> hiddenActions = {ACTION_j421M, ACTION_j421S, ACTION_j421V};

		constexpr std::string_view ACTION_PREFIX = "ACTION_";
		// The display spelling of the long motions; every other notation keeps its enumerator spelling.
		constexpr std::array<std::pair<std::string_view, std::string_view>, 3> motionSpellings = {{
			{"41236", "426"}, {"63214", "624"}, {"6321469874", "624684"},
		}};

		/// The display name of a notation enumerator: "ACTION_j41236S" is "j.426S", "ACTION_c28M" is "[2]8M".
		std::string notationName(std::string_view enumName)
		{
			DEBUG_ASSERT(enumName.starts_with(ACTION_PREFIX));

			std::string_view notation = enumName.substr(ACTION_PREFIX.size());
			std::string name;

			DEBUG_ASSERT_MSG(notation.size() >= 2, std::string(enumName));
			if (notation.front() == 'j' || notation.front() == 't') {
				name = std::string{notation.front(), '.'};
				notation.remove_prefix(1);
			}
			if (notation.front() == 'c') {
				DEBUG_ASSERT_MSG(notation.size() == 4, std::string(enumName));
				name += std::string{'[', notation[1], ']', notation[2]};
				notation.remove_prefix(3);
			}

			std::string_view motion = notation.substr(0, notation.size() - 1);

			for (auto [spelled, shown] : motionSpellings)
				if (motion == spelled)
					motion = shown;
			return name + std::string(motion) + notation.back();
		}

		MoveSprite iconNamed(std::string_view stem)
		{
			auto it = std::find(iconStems.begin(), iconStems.end(), stem);

			DEBUG_ASSERT_MSG(it != iconStems.end(), "No input icon " + std::string(stem));
			return static_cast<MoveSprite>(it - iconStems.begin());
		}

		/// The icon of a button letter; the element words start with their button's letter as well.
		MoveSprite buttonIcon(char letter)
		{
			switch (letter) {
			case 'N': return SPRITE_NEUTRAL;
			case 'M': return SPRITE_MATTER;
			case 'S': return SPRITE_SPIRIT;
			case 'V': return SPRITE_VOID;
			case 'A': return SPRITE_ASCEND;
			case 'D': return SPRITE_DASH;
			default:
				DEBUG_ASSERT_MSG(false, "No button " + std::string(1, letter));
				return SPRITE_NEUTRAL;
			}
		}

		/// The input notation of a name: "j.236M", "[4]6S", "2N", "5A", "Void Overdrive", "Matter Parry".
		std::vector<MoveSprite> notationSprites(std::string_view name)
		{
			constexpr std::string_view OVERDRIVE = " Overdrive";
			constexpr std::string_view PARRY = " Parry";

			if (name.ends_with(OVERDRIVE))
				return {SPRITE_ASCEND, SPRITE_PLUS, buttonIcon(name.front()), SPRITE_TOGETHER, SPRITE_ALSO_IN_THE_AIR};
			if (name.ends_with(PARRY))
				return {SPRITE_4, SPRITE_ASCEND, SPRITE_PLUS, buttonIcon(name.front()), SPRITE_ALSO_IN_THE_AIR};

			std::optional<MoveSprite> state;

			if (name.starts_with("j.")) {
				state = SPRITE_IN_THE_AIR;
				name.remove_prefix(2);
			} else if (name.starts_with("t.")) {
				state = SPRITE_DURING_TRANSFORM;
				name.remove_prefix(2);
			}

			MoveSprite button = buttonIcon(name.back());
			std::string_view input = name.substr(0, name.size() - 1);
			std::vector<MoveSprite> sprites;

			if (input == "5")
				sprites = {button};
			else if (input.starts_with('[')) {
				DEBUG_ASSERT_MSG(input.size() == 4 && input[2] == ']', std::string(name));
				sprites = {iconNamed("h" + std::string(1, input[1])), SPRITE_CHARGE, iconNamed(input.substr(3)), button};
			} else
				sprites = {iconNamed(input), SPRITE_PLUS, button};
			if (state)
				sprites.push_back(*state);
			return sprites;
		}

		std::vector<unsigned> orderOf(std::span<const std::size_t> groups)
		{
			std::vector<unsigned> order;

			order.reserve(rowCount(groups));
			for (auto group : groups)
				for (auto &row : moveGroups[group])
					order.push_back(row.id);
			return order;
		}

		std::map<unsigned, MoveData> buildMoveData()
		{
			std::map<unsigned, MoveData> data;

			for (auto &group : moveGroups) {
				for (auto &row : group) {
					std::string name = row.name.empty() ? notationName(row.enumName) : std::string(row.name);
					auto sprites = notationSprites(name);
					bool shown = std::find(hiddenActions.begin(), hiddenActions.end(), row.id) == hiddenActions.end();
					bool added = data.try_emplace(row.id, std::move(name), std::string(row.enumName), std::move(sprites), shown).second;

					DEBUG_ASSERT_MSG(added, "Action " + std::to_string(row.id) + " is listed twice");
				}
			}
			// The one row drawn apart from its name: direction icon 4, not 3.
			data.at(ACTION_j3A).sprites = {SPRITE_4, SPRITE_PLUS, SPRITE_ASCEND, SPRITE_IN_THE_AIR};
			return data;
		}

		std::array<std::string, MOVE_SPRITE_IMAGE_COUNT> buildSpritesPaths()
		{
			std::array<std::string, MOVE_SPRITE_IMAGE_COUNT> paths;

			for (std::size_t i = 0; i < paths.size(); i++)
				paths[i] = std::string(ICON_FOLDER) + std::string(iconStems[i]) + ".png";
			return paths;
		}
	}

	// Built in this order when the library loads (definition order within this file) and destroyed
	// in the reverse order at exit.
	const std::vector<unsigned> defaultCommandOrder = orderOf(commandGroups);
	const std::vector<unsigned> defaultMoveOrder = orderOf(allGroups);
	const std::map<unsigned, MoveData> defaultMoveData = buildMoveData();
	const std::array<std::string, MOVE_SPRITE_IMAGE_COUNT> spritesPaths = buildSpritesPaths();
}
