#ifndef EMBERLATTICE_SPIRITSHADOW_HPP
#define EMBERLATTICE_SPIRITSHADOW_HPP

#include "LibCore/Objects/Characters/QuellithStar/Shadow.hpp"

namespace Emberlattice
{
	/// The cyan shadow: from its 120th idle tick it activates itself as soon as the centre of a fighter
	/// or registered object of another team with hurt boxes (its owner included) comes within 150
	/// pixels of its own. Reads the running battle through the game.
	class SpiritShadow : public Shadow {
	public:
		/// The trigger radius.
		static constexpr float RANGE = 150;

		/// Cyan when tinted, white otherwise; activates with block 5.
		SpiritShadow(const MoveTable &moves, unsigned hp, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, bool tint);

		/// A ShadowCreate.
		static Shadow *create(const MoveTable &moves, unsigned hp, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, bool tint);

		/// With boxes shown while idle, also the trigger circle: red before arming, green after.
		void render() const override;
		void update() override;

	private:
		/// The height of an object's centre: y plus half of its frame's bottom edge.
		static float _centreHeight(Vector2f position, const FrameData &frame);
	};
}

#endif //EMBERLATTICE_SPIRITSHADOW_HPP
