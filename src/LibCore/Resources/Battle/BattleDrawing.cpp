/*
 * Works out what a battle frame shows as plain values, drawing nothing itself. layerMap groups the
 * objects by layer and drawSequence merges those layers with the stage, HUD and fighters into one
 * list of steps; the other functions each answer a separate question about readouts, banners or
 * limit rings.
 */
#include <cstdio>
#include "LibCore/Resources/Battle/BattleDrawing.hpp"
#include "LibCore/Objects/IObject.hpp"
#include "LibCore/Objects/Platform.hpp"

namespace Emberlattice::BattleDrawing
{
	// Upper bounds of the layer bands the frame is drawn in.
	constexpr int behindStage = -1000;
	constexpr int behindHud = -500;
	constexpr int behindFirstFighter = -51;
	constexpr int betweenFighters = 50;

	// The map holds bare pointers, so the three lists must outlive it and any steps made from it.
	LayerMap layerMap(const std::vector<std::unique_ptr<IObject>> &stageObjects,
		const std::vector<std::shared_ptr<Platform>> &platforms,
		const std::vector<std::pair<uint32_t, std::shared_ptr<IObject>>> &objects)
	{
		LayerMap layers;

		for (auto &object : stageObjects)
			layers[object->getLayer()].push_back(object.get());
		for (auto &platform : platforms)
			layers[platform->getLayer()].push_back(platform.get());
		for (auto &[id, object] : objects)
			layers[object->getLayer()].push_back(object.get());
		return layers;
	}

	std::vector<Step> drawSequence(const LayerMap &layers, bool leftFirst)
	{
		std::vector<Step> steps;
		auto it = layers.begin();
		// Each call resumes where the last one stopped, so the bounds must be passed in ascending
		// order. Layers -1000, 0 and 60 give object, stage, HUD, readouts, fighter, object,
		// fighter, object.
		auto drawUpTo = [&](int last) {
			for (; it != layers.end() && it->first <= last; it++)
				for (auto object : it->second)
					steps.push_back({Step::OBJECT, object});
		};

		drawUpTo(behindStage);
		steps.push_back({Step::STAGE});
		drawUpTo(behindHud);
		steps.push_back({Step::HUD});
		steps.push_back({Step::READOUTS});
		drawUpTo(behindFirstFighter);
		steps.push_back({leftFirst ? Step::LEFT_FIGHTER : Step::RIGHT_FIGHTER});
		drawUpTo(betweenFighters);
		steps.push_back({leftFirst ? Step::RIGHT_FIGHTER : Step::LEFT_FIGHTER});
		for (; it != layers.end(); it++)
			for (auto object : it->second)
				steps.push_back({Step::OBJECT, object});
		return steps;
	}

	std::optional<std::string> speedReadout(const std::list<int32_t> &times, const char *unit)
	{
		if (times.empty())
			return std::nullopt;

		float sum = 0;

		for (auto time : times)
			sum += static_cast<float>(time);

		// Times of 16000 and 17000 have a mean of 16500 and read "60.61" before the unit.
		float mean = sum / static_cast<float>(times.size());

		// Two calls within one microsecond would make the rate infinite.
		if (mean == 0)
			return std::nullopt;

		char buffer[64];

		std::snprintf(buffer, sizeof(buffer), "%.2f %s", 1000000 / mean, unit);
		return std::string(buffer);
	}

	Banner bannerChoice(uint32_t roundEndTimer, bool aFighterIsDown, bool aSideWon, int32_t roundStartTimer)
	{
		// A timer of 0 counts as a round end only while a fighter is down; from 120 on, the later
		// cases decide.
		if (roundEndTimer <= 119 && (aFighterIsDown || roundEndTimer != 0))
			return Banner::ROUND_END;
		if (aSideWon)
			return Banner::END_GAME;
		if (roundStartTimer >= 0 && roundStartTimer <= 139)
			return Banner::ROUND_START;
		return Banner::NONE;
	}

	// Bits 4 and 1 together, a value of 5, give {4, 0}.
	std::vector<unsigned> limitRings(uint8_t limitEffects)
	{
		// Bit of each element and the index of its first ring, in drawing order.
		constexpr std::pair<uint8_t, unsigned> elements[] = {{8, 6}, {2, 2}, {4, 4}, {1, 0}};
		std::vector<unsigned> rings;

		for (auto [bit, index] : elements)
			if (limitEffects & bit)
				rings.push_back(index);
		return rings;
	}

	float limitRingRotation(unsigned index, uint16_t timer)
	{
		// Both rings of a pair share a base angle and turn opposite ways: at timer 10, ring 4
		// stands at 56 degrees and ring 5 at 76.
		float base = 33.0f * static_cast<float>(index / 2);

		return index % 2 == 0 ? base - timer : base + timer;
	}

	Vector2f limitRingPosition(Vector2f fighterPosition, unsigned ringHeight)
	{
		// The height is halved as an integer: a fighter at y 20 with a ring 65 high gives -52.
		return {fighterPosition.x, -fighterPosition.y - static_cast<float>(ringHeight / 2)};
	}
}
