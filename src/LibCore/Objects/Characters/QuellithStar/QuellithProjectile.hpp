#ifndef EMBERLATTICE_QUELLITHPROJECTILE_HPP
#define EMBERLATTICE_QUELLITHPROJECTILE_HPP

#include <vector>
#include <nlohmann/json.hpp>
#include "LibCore/Objects/Characters/Projectile.hpp"

namespace Emberlattice
{
	/// A Projectile that keeps only the Object hit rules: it hits while switched off and against a
	/// fighter at its combo limit, and a shadow of its owner's side even after it has landed a hit.
	/// Its image is the Projectile image. Used on the battle's thread only.
	class QuellithProjectile : public Projectile {
	public:
		/// Projectile's constructor, with its JSON errors.
		QuellithProjectile(const MoveTable &moves, unsigned team, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, const nlohmann::json &json);
		~QuellithProjectile() override = default;

		bool hits(const IObject &other) const override;
	};
}

#endif //EMBERLATTICE_QUELLITHPROJECTILE_HPP
