#ifndef EMBERLATTICE_CHARACTER_HPP
#define EMBERLATTICE_CHARACTER_HPP

#include <string>
#include "CharacterActions.hpp"

namespace Emberlattice
{
	/// A playable fighter.
	class Character {
	public:
		/// One run of identical input samples in the replay record: a 16-bit word,
		/// bit 0 n, 1 m, 2 v, 3 s, 4 a, 5 d, bits 6-7 and 8-9 the horizontal (+1 right) and vertical (+1 up)
		/// directions as 2-bit signed numbers, bits 10-15 the number of further samples of the run.
		struct ReplayData {
			bool n : 1 = false;
			bool m : 1 = false;
			bool v : 1 = false;
			bool s : 1 = false;
			bool a : 1 = false;
			bool d : 1 = false;
			/// Screen direction: 1 right, -1 left, 0 none.
			signed char horizontalAxis : 2 = 0;
			/// 1 up, -1 down, 0 none.
			signed char verticalAxis : 2 = 0;
			/// Samples after the first that the record covers, 0 to 63.
			unsigned char time : 6 = 0;
		};
		static_assert(sizeof(ReplayData) == 2);

		/// The display name of the action, or "Action #" and the id in decimal (with its sign) when it has none.
		static std::string actionToString(int action);
		/// Ground high, ground low and air hit, ground slam and wall slam.
		static bool isHitAction(unsigned action);
		/// The three neutral blocks and the three wrong blocks.
		static bool isBlockingAction(unsigned action);
		/// The spirit, matter and void parries of the three heights and the three neutral parries.
		static bool isParryAction(unsigned action);
		/// The ground and air overdrives of the four elements.
		static bool isOverdriveAction(unsigned action);
		/// The roman cancel and the air roman cancel.
		static bool isRomanCancelAction(unsigned action);
		/// The ground high, ground low and air reversals.
		static bool isReversalAction(unsigned action);
	};
}

#endif //EMBERLATTICE_CHARACTER_HPP
