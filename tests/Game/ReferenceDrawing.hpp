#ifndef EMBERLATTICE_TESTS_REFERENCEDRAWING_HPP
#define EMBERLATTICE_TESTS_REFERENCEDRAWING_HPP

#include <SFML/Graphics/Image.hpp>
#include "LibCore/Inputs/VirtualController.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Battle/PracticeBattleManager.hpp"

// The game's drawing the straightforward way, as it was before the drawing was made fast: every HUD
// target cleared, drawn and copied whole each frame, the input history's strip drawn again for each
// call and every icon by itself, the practice stage frame with its transparent fill, the on-screen pad
// composed from its canvas every frame. The screenshot tests draw each scene both ways and compare the
// pixels; everything else (the HUD elements, the objects, the texts) is the game's own code.
namespace ReferenceDrawing
{
	using namespace Emberlattice;

	/// BattleManager::render.
	void battle(BattleManager &manager);
	/// PracticeBattleManager::render.
	void practice(PracticeBattleManager &manager);
	/// BattleManager::renderLeftInputs and renderRightInputs, as chosen.
	void inputs(BattleManager &manager, bool left, bool right);
	/// VirtualController::render.
	void pad(VirtualController &pad);

	/// Makes the speed readouts of the next drawing of the manager read "0.00" whatever the time
	/// between drawings: their lists hold huge times.
	void freezeReadouts(BattleManager &manager);
	/// The hit-effect animation counters of both fighters, which each drawing advances.
	struct EffectCounters {
		uint32_t left;
		uint32_t right;
	};
	EffectCounters effectCounters(const BattleManager &manager);
	void setEffectCounters(BattleManager &manager, EffectCounters counters);

	/// How many pixels of the two images differ, and the first of them ("x, y: a vs b"); the images
	/// must have one size.
	struct Difference {
		unsigned pixels = 0;
		std::string first;
	};
	Difference compare(const sf::Image &drawn, const sf::Image &reference);
}

#endif //EMBERLATTICE_TESTS_REFERENCEDRAWING_HPP
