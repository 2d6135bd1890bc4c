/*
 * Advances the figures shown for one fighter, one tick per update, and copies the saved ones to
 * and from a packed form. The combo figures are read from the opponent and keep their last values
 * once its combo ends, while comboCtr runs down to 0. The manager, fighter, icon and side are not
 * copied, so restoring a packed state leaves those of the receiving object in place.
 */
#include <algorithm>
#include <cmath>
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	// The life-bar texture's place in the HUD image table.
	constexpr size_t lifeBarTextureIndex = 9;
	// Ticks the combo display stays after the combo ends.
	constexpr uint32_t comboDisplayTicks = 120;
	// Stalling factors above this scroll the penalty texture.
	constexpr float stallThreshold = 800;

	// One walk over the saved fields serves both directions of the copy.
	template<typename To, typename From>
	static void copySavedFields(To &to, const From &from)
	{
		// A field left out of this list is neither saved nor restored.
		to.comboCtr = from.comboCtr;
		to.hitCtr = from.hitCtr;
		to.neutralLimit = from.neutralLimit;
		to.voidLimit = from.voidLimit;
		to.spiritLimit = from.spiritLimit;
		to.matterLimit = from.matterLimit;
		to.totalDamage = from.totalDamage;
		to.guardCooldownCtr = from.guardCooldownCtr;
		to.odCooldownCtr = from.odCooldownCtr;
		to.lifeBarOffset = from.lifeBarOffset;
		to.stallDownOffset = from.stallDownOffset;
		to.proration = from.proration;
		to.counterHit = static_cast<decltype(to.counterHit)>(from.counterHit);
		to.score = from.score;
	}

	BattleManager::HUDData::HUDData(BattleManager &mgr, Character &chr, Sprite &icon, bool reversed) :
		mgr(mgr),
		chr(&chr),
		icon(icon),
		reversed(reversed)
	{
	}

	// Leaves chr null, and update() uses chr without checking it, so a fighter has to be set
	// before the first update.
	BattleManager::HUDData::HUDData(BattleManager &mgr, Sprite &icon, bool reversed) :
		mgr(mgr),
		chr(nullptr),
		icon(icon),
		reversed(reversed)
	{
	}

	// The penalty doubles with each use past the second: with b = 10, n = 2, 3, 4 and 5 give 0.9,
	// 0.8, 0.6 and 0.2, and 6 or more gives 0. The early return also keeps n - 2 from wrapping.
	float BattleManager::HUDData::penaltyFactor(uint32_t n, uint32_t b)
	{
		if (n <= 1)
			return 1;

		// The exponent is capped so that the power stays finite; any cap above 8 already gives 0.
		float penalty = static_cast<float>(b) * std::ldexp(1.0f, static_cast<int>(std::min<uint32_t>(n - 2, 64)));

		return std::clamp((100.0f - penalty) / 100.0f, 0.0f, 1.0f);
	}

	void BattleManager::HUDData::update()
	{
		if (this->chr->getGuardCooldown() != 0)
			this->guardCooldownCtr++;
		if (this->chr->getOdCooldown() != 0)
			this->odCooldownCtr++;
		if (this->comboCtr != 0)
			this->comboCtr--;
		// A factor of 1000 adds (1000 - 800) * 0.125 + 100 = 125 per update.
		if (this->chr->getStallingFactor() > stallThreshold)
			this->stallDownOffset += (this->chr->getStallingFactor() - stallThreshold) * 0.125f + 100.0f;

		unsigned width = game->textureMgr.getTextureSize(this->mgr._battleHudSprite[lifeBarTextureIndex].textureHandle).x;

		// A missing life-bar texture has width 0: the scroll then stays at 0.
		this->lifeBarOffset = width == 0 ? 0 : (this->lifeBarOffset + 1) % width;

		const Character *opponent = this->chr->getOpponent();

		if (!opponent || opponent->getComboCtr() == 0)
			return;

		auto limit = opponent->getLimit();

		this->hitCtr = opponent->getComboCtr();
		this->neutralLimit = limit[0];
		this->voidLimit = limit[1];
		this->matterLimit = limit[2];
		this->spiritLimit = limit[3];
		this->totalDamage = opponent->getTotalDamage();
		this->counterHit = opponent->isCounterHit();
		// Set after the decrement above, so the counter reads 120 throughout a combo and first
		// drops in the update after its end.
		this->comboCtr = comboDisplayTicks;
		this->proration = penaltyFactor(opponent->getSupersUsed(), 10) * opponent->getProrate() * penaltyFactor(opponent->getSkillsUsed(), 3);
	}

	BattleManager::HUDData &BattleManager::HUDData::operator=(HUDDataPacked &packed)
	{
		// The cast selects the const overload; without it this operator would call itself without
		// end.
		return *this = static_cast<const HUDDataPacked &>(packed);
	}

	BattleManager::HUDData &BattleManager::HUDData::operator=(const HUDDataPacked &packed)
	{
		copySavedFields(*this, packed);
		return *this;
	}

	BattleManager::HUDDataPacked &BattleManager::HUDDataPacked::operator=(HUDData &data)
	{
		return *this = static_cast<const HUDData &>(data);
	}

	BattleManager::HUDDataPacked &BattleManager::HUDDataPacked::operator=(const HUDData &data)
	{
		copySavedFields(*this, data);
		return *this;
	}
}
