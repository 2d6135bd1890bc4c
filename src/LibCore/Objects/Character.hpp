#ifndef EMBERLATTICE_CHARACTER_HPP
#define EMBERLATTICE_CHARACTER_HPP

#include <string>
#include "LibCore/Objects/CharacterActions.hpp"
#include "LibCore/Objects/CharacterInputs.hpp"
#include "LibCore/Objects/ReplayData.hpp"

namespace Emberlattice
{
	/// A playable fighter.
	class Character {
	public:
		/// One run of identical input samples in the replay record.
		using ReplayData = Emberlattice::ReplayData;
		/// One entry of the input history.
		using LastInput = Emberlattice::LastInput;

		/// The button selectors of the motion detectors: the entry's n, m, s, v, d or a field.
		/// Built during the library's static initialisation, before any fighter exists.
		static const InputSelector getInputN;
		static const InputSelector getInputM;
		static const InputSelector getInputS;
		static const InputSelector getInputV;
		static const InputSelector getInputD;
		static const InputSelector getInputA;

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
