#include "LibCore/Objects/Character.hpp"

// Drawing the fighter. Not written yet: Object's drawing runs.
namespace Emberlattice
{
	void Character::render() const { Object::render(); }
	void Character::_renderExtraEffects(const Vector2f &) const {}
	void Character::drawSpecialHUD(sf::RenderTarget &) {}
	void Character::drawSpecialHUDNoReverse(sf::RenderTarget &) {}
}
