#ifndef EMBERLATTICE_QUELLITHSTAR_HPP
#define EMBERLATTICE_QUELLITHSTAR_HPP

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Characters/QuellithStar/Shadow.hpp"

namespace Emberlattice
{
	class Butterfly;
	class Flower;

	/// A fighter from its folder like any other, built around sub-objects it keeps for the match:
	/// a stack counter (0 to 45, 15 at the start, drawn as a 15-slot gauge from the quarters of "hud.png"),
	/// shadows spawned by her frames and activated all at once by 5A and j5A (3 stacks each), 16
	/// butterflies made at init (8 happy ones, 8 weird twins), a flower while she crouches, and a
	/// backward dash that becomes action 368 at a stage edge. Her own attacks can hit her own shadows.
	///
	/// Sub-object ids: 1000 to 1007 happy butterflies, 1008 to 1015 weird ones, 1016 the flower, any
	/// other an entry of "subobjects.json" (a shadow when the entry has a "shadow" key).
	///
	/// Shadow frames are re-textured with "shadow_" + the opponent's folder name + ".png".
	///
	/// Class id 4. Constructed on the loading thread; used on the battle's thread only. No locks.
	class QuellithStar : public Character {
	public:
		/// Stack counter bounds.
		static constexpr uint32_t START_STACKS = 15;
		static constexpr uint32_t MAX_STACKS = 45;
		/// Stacks one activation spends.
		static constexpr uint32_t ACTIVATION_COST = 3;
		/// The first sub-object ids of her own kinds.
		static constexpr unsigned HAPPY_BUTTERFLY_ID = 1000;
		static constexpr unsigned WEIRD_BUTTERFLY_ID = 1008;
		static constexpr unsigned FLOWER_ID = 1016;
		/// The corner backward dash.
		static constexpr unsigned ACTION_CORNER_BACKDASH = 368;
		/// The flower's move in the sub-object moves.
		static constexpr unsigned FLOWER_ACTION = 1;

#pragma pack(push, 1)
		/// The fixed part of the QuellithStar block of a state image: 13 bytes, packed and little-endian,
		/// after the Character image; nbShadows u32 registration ids follow it.
		struct Data {
			uint8_t hitShadow;
			uint32_t stacks;
			uint32_t flower;
			uint32_t nbShadows;
		};
#pragma pack(pop)

	protected:
		/// The current move has hit one of her own shadows.
		bool _hitShadow = false;
		uint32_t _stacks = START_STACKS;
		/// Her living shadows in spawn order: {registration id, shadow}.
		std::vector<std::pair<uint32_t, std::shared_ptr<Shadow>>> _shadows;
		/// Her flower: {registration id, flower}.
		std::optional<std::pair<uint32_t, std::shared_ptr<Flower>>> _flower;
		/// The attacker she is blocking; set only while _blockMove runs. Not owned.
		Object *_blockedObject = nullptr;
		/// A hit on her own shadow moved her to the next block during this tick's hits; later hits of the
		/// tick were found with the frame she left and move her no further. Cleared by postUpdate, so it
		/// is false between ticks and stays out of the state image.
		bool _shadowJumped = false;
		/// Gauge slots, each a quarter of "hud.png"; they share one texture reference.
		Sprite _gaugeEmpty;
		Sprite _gaugeFull;
		Sprite _gaugePartial;
		/// The table the tinted shadows share; its action 0 is there from the start, so that the
		/// reference below stays on it.
		MoveTable _tintedShadowMoves = MoveTable(std::vector<std::vector<FrameData>>());
		/// Sub-object action 0 re-textured with the opponent's shadow image: the action 0 of _tintedShadowMoves.
		const std::vector<std::vector<FrameData>> &_tintedShadowData = this->_tintedShadowMoves.at(0);
		/// {registration id, butterfly}, index k = sub-object id 1000 + k; the battle manager owns them.
		std::array<std::pair<uint32_t, Butterfly *>, 8> _happyButterflies{};
		/// {registration id, butterfly}, index k = sub-object id 1008 + k.
		std::array<std::pair<uint32_t, Butterfly *>, 8> _weirdButterflies{};

	public:
		/// A scratch fighter to size and print saved images.
		QuellithStar() = default;
		/// Loads the fighter as Character does, then the shadow image named after opponent (missing: the
		/// tinted frames draw nothing) and "hud.png" (missing: fails in the texture manager). Fails an
		/// assertion when the sub-object moves lack action 4, 5 or 0, and throws std::invalid_argument
		/// "<file>: <problem>" when the folder breaks another rule she reads during a match: the flower
		/// move (action 1, three blocks), the shadow move (blocks 0 to 7, block 3 the durations of block 2
		/// reversed, block 2 no shorter than a block a shadow dies in), the butterfly moves (blocks 0 and 1
		/// of equal lengths in actions 4 and 5), every marker-15 attack block (2 or more, in both moves)
		/// and every spawn-table entry.
		QuellithStar(unsigned index, const std::string &folder, const std::pair<std::vector<Color>, std::vector<Color>> &palette, std::shared_ptr<IInput> input, const std::string &opponent);
		/// Gives back the HUD image reference.
		~QuellithStar() override;

		/// Her own shadows are hit even after the move hit something else.
		bool hits(const IObject &other) const override;
		/// Object's answer, found without a cast when other's frame has no collision box.
		bool collides(const IObject &other) const override;
		/// On her own shadow: push back, the next block on nextBlockOnHit, and a hit for cancels only.
		/// Fails an assertion when that block does not exist.
		void hit(IObject &other, const FrameData *data) override;
		void getHit(IObject &other, const FrameData *data) override;
		/// Character's size + 13 + 4 per shadow.
		unsigned getBufferSize() const override;
		void copyToBuffer(void *data) const override;
		/// The shadows and flower keep their ids and no object until resolveSubObjects.
		void restoreFromBuffer(void *data) override;
		/// 0 when the shadow counts differ.
		size_t printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset) const override;
		size_t printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize) const override;
		/// 4.
		unsigned getClassId() const override;

	protected:
		void _forceStartMove(unsigned action) override;
		bool _canStartMove(unsigned action, const FrameData &data) override;
		bool _startMove(unsigned action) override;
		void _applyNewAnimFlags() override;
		void _tickMove() override;
		bool _canCancel(unsigned action) override;
		void _blockMove(Object *other, const FrameData &data) override;
		/// Butterflies (1000 to 1015), the flower (1016), else a shadow or projectile entry of the spawn
		/// table. Fails an assertion on an id the table lacks; throws std::invalid_argument "Invalid
		/// shadow type '…'" or "Cannot find subobject action id …". A registered shadow joins _shadows.
		std::pair<unsigned, std::shared_ptr<IObject>> _spawnSubObject(BattleManager &battle, unsigned id, bool needRegister) override;
		/// Checks her shadow and projectile entries as her spawner builds them.
		void _checkSubObjectEntry(unsigned index, const SubObjectData &data) const override;

	public:
		/// Character's, then the dead shadows leave the list (a kill by her side gives a stack back).
		void postUpdate() override;
		/// The 15-slot stack gauge.
		void drawSpecialHUD(HUDCanvas &target) override;
		/// Character's, then the 16 butterflies.
		void init(BattleManager &battle, const InitData &data) override;
		/// Re-links butterflies, shadows and flower by registration id, then Character's slots.
		void resolveSubObjects(const BattleManager &battle) override;

		/// The target point of happy butterfly index for an attack started now.
		Vector2f _getButterflyAttackPos(unsigned index) const;

		/// The stack counter, for the HUD and tests.
		uint32_t getStacks() const { return this->_stacks; }

		/// Whether word names one of the four shadow kinds of a spawn-table entry.
		static bool isShadowType(const std::string &word);

	private:
		/// The folder rules she reads during a match; throws std::invalid_argument naming what is missing.
		void _checkOwnData() const;
	};
	static_assert(sizeof(QuellithStar::Data) == 13);
}

#endif //EMBERLATTICE_QUELLITHSTAR_HPP
