#ifndef EMBERLATTICE_MOVELISTDATA_HPP
#define EMBERLATTICE_MOVELISTDATA_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Emberlattice
{
	/// One mark of an input notation, drawn left to right.
	///
	/// Values 0 to 28 are input icons and index spritesPaths directly; directions use numpad
	/// notation without 5, so direction d is d - 1 below 5 and d - 2 above it. Values 29 to 34
	/// stand for words that the move list page keeps and draws itself. No other value is stored.
	enum MoveSprite : std::uint32_t {
		SPRITE_1,
		SPRITE_2,
		SPRITE_3,
		SPRITE_4,
		SPRITE_6,
		SPRITE_7,
		SPRITE_8,
		SPRITE_9,
		// The same directions held (charge notation).
		SPRITE_H1,
		SPRITE_H2,
		SPRITE_H3,
		SPRITE_H4,
		SPRITE_H6,
		SPRITE_H7,
		SPRITE_H8,
		SPRITE_H9,
		SPRITE_214,
		SPRITE_236,
		SPRITE_421,
		// Motion 41236.
		SPRITE_426,
		SPRITE_623,
		// Motion 63214.
		SPRITE_624,
		// Motion 6321469874.
		SPRITE_624684,
		SPRITE_NEUTRAL,
		SPRITE_DASH,
		SPRITE_MATTER,
		SPRITE_SPIRIT,
		SPRITE_VOID,
		SPRITE_ASCEND,
		// Words without an image: "in the air", "during transform", "+", "charge",
		// "(also in the air)" and "together", in this order.
		SPRITE_IN_THE_AIR,
		SPRITE_DURING_TRANSFORM,
		SPRITE_PLUS,
		SPRITE_CHARGE,
		SPRITE_ALSO_IN_THE_AIR,
		SPRITE_TOGETHER
	};
	static_assert(sizeof(MoveSprite) == 4);

	/// The number of MoveSprite values that have an image.
	constexpr std::size_t MOVE_SPRITE_IMAGE_COUNT = SPRITE_ASCEND + 1;

	/// The image path of every icon value, in value order ("assets/icons/inputs/" + stem + ".png").
	/// Built when the library loads, after the move-list tables; never changed afterwards.
	/// The files are not checked: a missing one fails at the reader's texture load.
	extern const std::array<std::string, MOVE_SPRITE_IMAGE_COUNT> spritesPaths;

	/// How the move list pages show one action.
	class MoveData {
	public:
		/// The display name, e.g. "5N", "j.236M" or "Neutral Parry".
		std::string name;
		/// The name of the action's CharacterActions enumerator as text, e.g. "ACTION_5N".
		std::string enumName;
		/// The input notation, left to right.
		std::vector<MoveSprite> sprites;
		/// False leaves the move out of both pages.
		bool shown;

		MoveData(std::string name, std::string enumName, std::vector<MoveSprite> sprites, bool shown);
		MoveData(const MoveData &other);
		MoveData(MoveData &&other) noexcept;
		MoveData &operator=(const MoveData &other);
		MoveData &operator=(MoveData &&other) noexcept;
		~MoveData();
	};

	// The move-list tables: built when the library loads, in the order command order, move order,
	// move data, and read-only afterwards, so readers on any thread need no lock. They hold the
	// common move set; a page lists an id only if it is shown and the character has the action.

	/// Every listed action by action id: 177 entries.
	extern const std::map<unsigned, MoveData> defaultMoveData;
	/// The order of the "Move List" page: every key of defaultMoveData once.
	extern const std::vector<unsigned> defaultMoveOrder;
	/// The order of the "Command List" page: 125 ids, a subsequence of defaultMoveOrder.
	extern const std::vector<unsigned> defaultCommandOrder;
}

#endif //EMBERLATTICE_MOVELISTDATA_HPP
