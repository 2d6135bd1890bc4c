#ifndef EMBERLATTICE_OWNSHADOWHITS_HPP
#define EMBERLATTICE_OWNSHADOWHITS_HPP

#include "LibCore/Objects/Characters/QuellithStar/Shadow.hpp"

/// The rule that lets a side's attacks reach its own shadows after they have landed a hit elsewhere.
namespace Emberlattice::OwnShadowHits
{
	/// Whether other is a shadow owned by the side of team (0 left, 1 right).
	inline bool isOwnShadow(const IObject &other, unsigned team)
	{
		auto shadow = Shadow::shadowOf(other);

		return shadow && static_cast<unsigned>(shadow->getOwner()) == team;
	}

	/// Runs test() with hasHit cleared when other is a shadow of team's side, and gives hasHit its value
	/// back afterwards (even when test throws); otherwise runs test() unchanged.
	template<typename Test>
	bool test(const IObject &other, unsigned team, bool &hasHit, Test &&test)
	{
		if (!isOwnShadow(other, team))
			return test();

		struct Restore {
			bool &flag;
			bool value;
			~Restore() { this->flag = this->value; }
		} restore{hasHit, hasHit};

		hasHit = false;
		return test();
	}
}

#endif //EMBERLATTICE_OWNSHADOWHITS_HPP
