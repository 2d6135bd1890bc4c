#ifndef EMBERLATTICE_CHARACTER_HPP
#define EMBERLATTICE_CHARACTER_HPP

#include "LibCore/Objects/ReplayData.hpp"

namespace Emberlattice
{
	/// A playable fighter.
	class Character {
	public:
		/// One run of identical input samples in the replay record.
		using ReplayData = Emberlattice::ReplayData;
	};
}

#endif //EMBERLATTICE_CHARACTER_HPP
