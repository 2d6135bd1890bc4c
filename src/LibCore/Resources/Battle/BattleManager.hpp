#ifndef EMBERLATTICE_BATTLEMANAGER_HPP
#define EMBERLATTICE_BATTLEMANAGER_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>
#include <SFML/Graphics/RenderTexture.hpp>
#include "LibCore/Resources/Assets/Sprite.hpp"
#include "LibCore/StateImage/Block.hpp"

namespace Emberlattice
{
	class Character;
	class IObject;
	class Platform;

	/// One running match, owned by the game context and deleted through its virtual destructor,
	/// which releases the match's characters, objects and texture handles.
	/// Objects reach it through the game context every tick, on the battle's thread.
	class BattleManager {
	public:
		struct HUDDataPacked;

		/// What one side's HUD shows besides the fighter's live gauges: the combo this side deals
		/// (read from the opponent, who carries the victim's combo state), blink and scroll counters
		/// and the rounds won. Updated once per simulated tick on the battle's thread; the fields from
		/// comboCtr to score are the saved part, the rest is never copied.
		struct HUDData {
			BattleManager &mgr;
			Character &chr;
			Sprite &icon;
			bool reversed;
			/// Not created here; the manager creates it with the off-screen marker's size.
			sf::RenderTexture target;
			/// 120 while the opponent's combo runs, then one less per tick down to 0.
			uint32_t comboCtr = 0;
			uint32_t hitCtr = 0;
			// Neutral, void, spirit, matter: not the fighter's own limit order.
			uint32_t neutralLimit = 0;
			uint32_t voidLimit = 0;
			uint32_t spiritLimit = 0;
			uint32_t matterLimit = 0;
			uint32_t totalDamage = 0;
			uint32_t guardCooldownCtr = 0;
			uint32_t odCooldownCtr = 0;
			/// 0 to the life-bar texture's width minus 1; stays 0 for a texture of width 0.
			uint32_t lifeBarOffset = 0;
			float stallDownOffset = 0;
			float proration = 0;
			bool counterHit = false;
			uint8_t score = 0;

			HUDData(BattleManager &mgr, Character &chr, Sprite &icon, bool reversed);

			/// Advances the record by one tick. Without an opponent the combo figures stay as they are.
			void update();

			/// Copy the saved fields only.
			HUDData &operator=(HUDDataPacked &packed);
			HUDData &operator=(const HUDDataPacked &packed);

			/// The penalty factor of n uses with base b: 1 up to one use, then (100 - b * 2^(n-2)) / 100
			/// clamped to 0..1, in single precision.
			static float penaltyFactor(uint32_t n, uint32_t b);
		};

#pragma pack(push, 1)
		/// The saved part of a HUDData as it lies in the battle state header.
		struct HUDDataPacked {
			uint32_t comboCtr;
			uint32_t hitCtr;
			uint32_t neutralLimit;
			uint32_t voidLimit;
			uint32_t spiritLimit;
			uint32_t matterLimit;
			uint32_t totalDamage;
			uint32_t guardCooldownCtr;
			uint32_t odCooldownCtr;
			uint32_t lifeBarOffset;
			float stallDownOffset;
			float proration;
			uint8_t counterHit;
			uint8_t score;

			/// Copy the saved fields of the record.
			HUDDataPacked &operator=(HUDData &data);
			HUDDataPacked &operator=(const HUDData &data);
		};
#pragma pack(pop)

	protected:
		/// The HUD images, in the order of the manager's table; entry 9 is the life-bar texture.
		std::array<Sprite, 14> _battleHudSprite;
		/// The stage's platforms, in the order the stage gave them.
		std::vector<std::shared_ptr<Platform>> _platforms;
		/// The registered objects with their ids, in registration order.
		std::vector<std::pair<uint32_t, std::shared_ptr<IObject>>> _objects;
		/// The last id handed out; ids are never reused.
		uint32_t lastObjectId = 0;

		/// An empty match, for managers that fill the members themselves.
		BattleManager() = default;

	public:
		virtual ~BattleManager() = default;
		BattleManager(const BattleManager &) = delete;
		BattleManager &operator=(const BattleManager &) = delete;

		/// Registers the object under the next id (the first is 1) and returns that id.
		unsigned registerObject(const std::shared_ptr<IObject> &object);
		/// The registered object with the id; fails an assertion when there is none.
		std::shared_ptr<IObject> getObjectFromId(unsigned id) const;
		const std::vector<std::pair<uint32_t, std::shared_ptr<IObject>>> &getObjects() const;
		const std::vector<std::shared_ptr<Platform>> &getPlatforms() const;
	};
	static_assert(StateImage::Plain<BattleManager::HUDDataPacked>);
	static_assert(alignof(BattleManager::HUDDataPacked) == 1);
	static_assert(sizeof(BattleManager::HUDDataPacked) == 50);
	static_assert(offsetof(BattleManager::HUDDataPacked, comboCtr) == 0);
	static_assert(offsetof(BattleManager::HUDDataPacked, hitCtr) == 4);
	static_assert(offsetof(BattleManager::HUDDataPacked, neutralLimit) == 8);
	static_assert(offsetof(BattleManager::HUDDataPacked, voidLimit) == 12);
	static_assert(offsetof(BattleManager::HUDDataPacked, spiritLimit) == 16);
	static_assert(offsetof(BattleManager::HUDDataPacked, matterLimit) == 20);
	static_assert(offsetof(BattleManager::HUDDataPacked, totalDamage) == 24);
	static_assert(offsetof(BattleManager::HUDDataPacked, guardCooldownCtr) == 28);
	static_assert(offsetof(BattleManager::HUDDataPacked, odCooldownCtr) == 32);
	static_assert(offsetof(BattleManager::HUDDataPacked, lifeBarOffset) == 36);
	static_assert(offsetof(BattleManager::HUDDataPacked, stallDownOffset) == 40);
	static_assert(offsetof(BattleManager::HUDDataPacked, proration) == 44);
	static_assert(offsetof(BattleManager::HUDDataPacked, counterHit) == 48);
	static_assert(offsetof(BattleManager::HUDDataPacked, score) == 49);
}

#endif //EMBERLATTICE_BATTLEMANAGER_HPP
