#ifndef EMBERLATTICE_BATTLEDRAWING_HPP
#define EMBERLATTICE_BATTLEDRAWING_HPP

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include "LibCore/Vector2.hpp"

// What a displayed battle frame draws and in which order, apart from any render target.
namespace Emberlattice
{
	class IObject;
	class Platform;
}

namespace Emberlattice::BattleDrawing
{
	/// The objects of each layer, in the order they are drawn within it.
	using LayerMap = std::map<int, std::vector<const IObject *>>;

	/// Stage decorations first, then platforms, then the registered objects, each in its list's order.
	LayerMap layerMap(const std::vector<std::unique_ptr<IObject>> &stageObjects,
		const std::vector<std::shared_ptr<Platform>> &platforms,
		const std::vector<std::pair<uint32_t, std::shared_ptr<IObject>>> &objects);

	/// One step of a battle frame.
	struct Step {
		enum Kind {
			OBJECT,
			STAGE,
			HUD,
			READOUTS,
			LEFT_FIGHTER,
			RIGHT_FIGHTER
		};

		Kind kind;
		/// Set for OBJECT only.
		const IObject *object = nullptr;

		bool operator==(const Step &) const = default;
	};

	/// The whole frame: the stage between layers -1000 and -999, the HUD and the readouts between -500
	/// and -499, the objects of layers -50 to 50 between the two fighters, the one drawn first being
	/// the left one when leftFirst is set.
	std::vector<Step> drawSequence(const LayerMap &layers, bool leftFirst);

	/// "%.2f" of one million over the mean of the microsecond times, followed by " " and unit; none
	/// for an empty list or a mean of 0.
	std::optional<std::string> speedReadout(const std::list<int32_t> &times, const char *unit);

	enum class Banner {
		NONE,
		ROUND_END,
		END_GAME,
		ROUND_START
	};

	/// The round sequence whose banner shows: a round end first, then a won match, then a round start.
	Banner bannerChoice(uint32_t roundEndTimer, bool aFighterIsDown, bool aSideWon, int32_t roundStartTimer);

	/// Indexes into the limit rings of the elements a fighter's limit bits light, in drawing order
	/// (neutral, matter, spirit, void); the ring drawn in front is the index plus 1.
	std::vector<unsigned> limitRings(uint8_t limitEffects);
	/// Rotation in degrees of ring index (behind for even, in front for odd) at the animation timer.
	float limitRingRotation(unsigned index, uint16_t timer);
	/// A ring's centre: half an image of height ringHeight above the fighter's feet.
	Vector2f limitRingPosition(Vector2f fighterPosition, unsigned ringHeight);
}

#endif //EMBERLATTICE_BATTLEDRAWING_HPP
