#ifndef EMBERLATTICE_CHARACTER_HPP
#define EMBERLATTICE_CHARACTER_HPP

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>
#include <SFML/Graphics/Text.hpp>
#include "LibCore/Color.hpp"
#include "LibCore/Inputs/InputStruct.hpp"
#include "LibCore/Objects/CharacterActions.hpp"
#include "LibCore/Objects/CharacterInputs.hpp"
#include "LibCore/Objects/Object.hpp"
#include "LibCore/Objects/ReplayData.hpp"
#include "LibCore/Resources/Assets/Sprite.hpp"
#include "LibCore/Vector2.hpp"

namespace sf
{
	class Event;
}

namespace Emberlattice
{
	class BattleManager;
	class HUDCanvas;
	class PracticeBattleManager;
	class IInput;

	/// A playable fighter: an Object driven by an input device, with the fighting state of a match.
	///
	/// Built by the character select scene from a folder under "assets/characters", linked and
	/// initialised by the battle manager, then touched by the battle's thread only. No operation locks.
	class Character : public Object {
	public:
		/// One run of identical input samples in the replay record.
		using ReplayData = Emberlattice::ReplayData;
		/// One entry of the input history.
		using LastInput = Emberlattice::LastInput;
		/// The motion counters.
		using SpecialInputs = Emberlattice::SpecialInputs;

		/// The button selectors of the motion detectors: the entry's n, m, s, v, d or a field.
		/// Built during the library's static initialisation, before any fighter exists.
		static const InputSelector getInputN;
		static const InputSelector getInputM;
		static const InputSelector getInputS;
		static const InputSelector getInputV;
		static const InputSelector getInputD;
		static const InputSelector getInputA;

		/// The per-match parameters of init(), filled by the battle manager.
		struct InitData {
			/// True for the left player.
			bool side;
			uint16_t hp;
			uint8_t maxJumps;
			uint8_t maxAirDash;
			uint8_t maxAirMovement;
			uint32_t maxMana;
			uint32_t startMana;
			/// Fraction of maxMana gained per tick.
			float manaRegen;
			uint32_t maxGuardBar;
			uint32_t maxGuardCooldown;
			uint32_t maxOdCooldown;
			float groundDrag;
			Vector2f airDrag;
			Vector2f gravity;
		};

		/// Reference point of a spawn coordinate; the same numbers serve on either axis.
		enum SubObjectAnchor : uint32_t {
			ANCHOR_OWNER,
			ANCHOR_OPPONENT,
			ANCHOR_BORDER_FRONT,
			ANCHOR_BORDER_BACK,
			ANCHOR_STAGE_MIN,
			ANCHOR_STAGE_MAX,
			ANCHOR_STAGE_CENTER,
		};

		/// Facing of a spawned sub-object.
		enum SubObjectDirection : uint32_t {
			DIRECTION_FRONT,
			DIRECTION_BACK,
			DIRECTION_LEFT,
			DIRECTION_RIGHT,
			DIRECTION_OP_FRONT,
			DIRECTION_OP_BACK,
		};

		/// One entry of the sub-object spawn table ("subobjects.json").
		struct SubObjectData {
			/// Move id of the sub-object in the sub-object moves.
			uint32_t action;
			/// From the anchors; x mirrored by the spawn facing, y upward.
			Vector2f offset;
			SubObjectAnchor anchorX;
			SubObjectAnchor anchorY;
			SubObjectDirection dir;
			/// The whole entry as written, for the sub-object's own keys.
			nlohmann::json json;
		};

	protected:
		std::vector<ReplayData> _replayData;
		/// Newest first; never empty once the play constructor ran.
		std::list<LastInput> _lastInputs;
		/// Action id -> times this fighter left it while the opponent was in a combo.
		std::map<unsigned, unsigned> _usedMoves;
		/// Live sub-objects by index: {battle manager id, object}; {0, empty} is free.
		std::array<std::pair<unsigned, std::shared_ptr<IObject>>, 128> _subobjects;
		// Down to _specialInputs the fields lie in the order of the state image's (CharacterImage::Fixed),
		// so that the compiler copies runs of them in a few wide moves on every save.
		InputStruct _inputBuffer{};
		/// Combo limits: neutral, void, matter, spirit.
		std::array<unsigned, 4> _limit{};
		int32_t _timeSinceIdle = 0;
		/// Guard damage is taken from it first.
		uint32_t _guardBarTmp = 0;
		uint32_t _grabInvul = 0;
		uint32_t _supersUsed = 0;
		uint32_t _skillsUsed = 0;
		uint32_t _odCooldown = 0;
		uint32_t _blockStun = 0;
		uint32_t _jumpsUsed = 0;
		uint32_t _airDashesUsed = 0;
		uint32_t _airMovementUsed = 0;
		uint32_t _comboCtr = 0;
		uint32_t _totalDamage = 0;
		uint32_t _guardCooldown = 0;
		uint32_t _guardBar = 0;
		uint32_t _guardRegenCd = 0;
		uint32_t _neutralEffectTimer = 0;
		uint32_t _matterEffectTimer = 0;
		uint32_t _spiritEffectTimer = 0;
		uint32_t _voidEffectTimer = 0;
		uint32_t _matterInstallTimer = 0;
		uint32_t _spiritInstallTimer = 0;
		uint32_t _voidInstallTimer = 0;
		float _stallingFactor = 0;
		float _regen = 0;
		float _mana = 0;
		float _prorate = 1;
		bool _ultimateUsed = false;
		bool _counter = false;
		bool _jumpCanceled = false;
		bool _hadUltimate = false;
		bool _atkDisabled = false;
		bool _inputDisabled = false;
		bool _hasJumped = false;
		bool _restand = false;
		bool _justGotCorner = false;
		int8_t _normalTreeFlag = 0;
		/// Bit 0 void, 1 matter, 2 spirit, 3 neutral; the high 4 bits count down.
		uint8_t _limitEffects = 0;
		bool _hitDuringMove = false;
		bool _hardKD = false;
		bool _willGroundSlam = false;
		bool _willWallSplat = false;
		bool _doubleGravity = false;
		SpecialInputs _specialInputs{};
		uint32_t _odCooldownTotal = 0;
		bool _forcedCounterHit = false;
		sf::Text _text;
		sf::Text _text2;
		/// The hit-effect strips; each holds one texture reference, handle 0 when the image is missing.
		/// Mutable as Object's sprite: drawing sets their texture rectangle and placement.
		mutable Sprite _neutralEffect;
		mutable Sprite _matterEffect;
		mutable Sprite _spiritEffect;
		mutable Sprite _voidEffect;
		/// Not owned.
		Character *_opponent = nullptr;
		/// "subobj_data.json": the sub-objects view their entry of it.
		MoveTable _subObjectsData;
		std::map<unsigned, SubObjectData> _projectileData;
		std::shared_ptr<IInput> _input;
		uint32_t _maxOdCooldown = 0;
		uint32_t _maxJumps = 0;
		uint32_t _maxAirDash = 0;
		uint32_t _maxAirMovement = 0;
		uint32_t _maxMana = 0;
		uint32_t _maxGuardCooldown = 0;
		uint32_t _maxGuardBar = 0;
		bool _hitStopCleared = false;
		bool _justGotHit = false;
		mutable uint32_t _effectAnimCtr = 0;

	public:
		/// Practice dummy: ground tech choice.
		uint8_t dummyGroundTech = 0;
		/// Practice dummy: air tech choice.
		uint8_t dummyAirTech = 0;
		/// Practice dummy stance: 0 standing, 1 jump, 2 high jump, 3 crouch.
		uint8_t dummyState = 0;
		/// Practice dummy blocking: bits 0-2 the mode, bit 3 applies it on 7 draws in 8.
		uint8_t dummyBlock = 0;
		/// 0 normal, 1 every hit counters, 2 never.
		uint8_t counterHitMode = 0;
		/// Roster position in the low 16 bits, palette number in the high 16 bits.
		uint32_t index = 0;
		std::wstring name;
		bool showDebug = false;
		/// A move with an id above 99 started; the battle manager reads and clears it.
		bool _startedAttack = false;

		/// A scratch fighter to size and print saved images: the effect textures only, no file, no
		/// input device, no history record.
		Character();
		/// Loads the fighter in folder (no trailing separator): the effect textures, "framedata.json" and
		/// "subobj_data.json" recoloured with palette, then "subobjects.json".
		/// Throws what the loaders throw; the textures taken before are released then.
		Character(unsigned index, const std::string &folder, const std::pair<std::vector<Color>, std::vector<Color>> &palette, std::shared_ptr<IInput> input);
		/// Releases the effect textures (neutral, matter, spirit, void) and the sub-object references.
		~Character() override;

		/// 1, also for derived classes that keep it.
		unsigned getClassId() const override;
		int getLayer() const override;
		/// Object's and KIND_CHARACTER.
		unsigned getKinds() const override;

		/// other as a Character, null when it is none; told by its kinds.
		static const Character *characterOf(const IObject &other);

	protected:
		/// One sample of the device: history, replay record, counters and button buffers; tick false
		/// (hit stop) holds every countdown. Requires an input device. Returns the buffer.
		InputStruct _updateInputs(bool tick);
		/// Keeps the newest history entries that cover 60 frames.
		void _clearLastInputs();
		/// Trims the history and updates every motion counter.
		void _checkSpecialInputs(bool tick);
		bool _check22Input() const;
		bool _check44Input() const;
		bool _check66Input() const;
		bool _check27Input() const;
		bool _check28Input() const;
		bool _check29Input() const;
		bool _check236Input(const InputSelector &button) const;
		bool _check214Input(const InputSelector &button) const;
		bool _check623Input(const InputSelector &button) const;
		bool _check421Input(const InputSelector &button) const;
		bool _check624Input(const InputSelector &button) const;
		bool _check426Input(const InputSelector &button) const;
		bool _check624684Input(const InputSelector &button) const;
		bool _checkc28Input(const InputSelector &button) const;
		bool _checkc46Input(const InputSelector &button) const;
		bool _checkc64Input(const InputSelector &button) const;

	public:
		// Object's operations that the fighter replaces, in their slot order.
		/// Object's cache, then the element bits under the neutral effect and installs, and grab invulnerability.
		void _computeFrameDataCache() override;
		/// Draws the tinted sprite, the hit and install effects, and the stun and hit-stop bars in the box view.
		void render() const override;
		/// One tick of the fighter: inputs, timers, move selection, playback and physics. Requires an
		/// input device and the opponent linked; throws std::out_of_range ("map::at") on a current action
		/// without a move, and fails an assertion when a regenerated guard point breaks the guard bound.
		void update() override;
		/// Whether the current frame can hit other now.
		bool hits(const IObject &other) const override;
		/// Attacker side of a hit other has just received with data, the frame collected for it.
		void hit(IObject &other, const FrameData *data) override;
		/// Victim side of a hit by other with its frame data; a null data only logs.
		void getHit(IObject &other, const FrameData *data) override;

	protected:
		/// Lands on platforms unless down is held on one; a fighter never lands while rising.
		void _checkPlatforms(Vector2f oldPos) override;
		/// Starts the move with the fighter's bookkeeping for its family; a stance reached out of a fall
		/// becomes the landing. Requires the opponent linked. Fails an assertion, changing nothing, on an
		/// action without a move; throws std::out_of_range when the current action has no move or the
		/// new move no first frame.
		void _forceStartMove(unsigned action) override;
		/// Ends a block: the next block, a tech, a landing or back to neutral. Fails an assertion when
		/// the rule needs block 1 of a single-block move.
		void _onMoveEnd(const FrameData &lastData) override;
		/// The start rules of the fighter (cancels, costs, cooldowns, limits) given the move's first frame.
		bool _canStartMove(unsigned action, const FrameData &data) override;
		/// The start effects of a new frame, with the ultimate and the sub-object spawns.
		void _applyNewAnimFlags() override;
		/// False while a double tap of down is counting, else Object's test.
		bool _isOnPlatform() const override;
		/// Holds hit and block stun: block 1 of a three-block stun move runs until its frame's marker
		/// reaches the remaining stun; an air hit leaves block 0 on its first falling tick. Otherwise
		/// Object's playback. Throws std::out_of_range on a current action without a move.
		void _tickMove() override;
		/// Object's physics with double gravity and the mana a move costs per tick.
		void _applyMoveAttributes() override;

		// The fighter's own operations, in their slot order.
		/// May alter the victim's private copy of the attacker's frame; empty here.
		virtual void _mutateHitFramedata(FrameData &data) const;
		/// Starts the first of 5X, 2X, 6X, 3X, 8X of base that the move map holds; false when none.
		virtual bool _executeNeutralAttack(unsigned base);
		/// Starts the first of 2X, 5X, 3X, 6X, 8X of base that the move map holds; false when none.
		virtual bool _executeDownAttack(unsigned base);
		/// The reversal for the current stance: 450 standing, 451 crouching, 452 airborne.
		virtual unsigned _getReversalAction();
		/// Resolves a parry made on the first frame of a parry action against the attacker.
		virtual void _parryEffect(Object *other);
		virtual void _parryVoidEffect(Object *other, bool strong);
		virtual void _parryMatterEffect(Object *other, bool strong);
		virtual void _parrySpiritEffect(Object *other, bool strong);
		virtual bool _executeAirDashes(const InputStruct &input);
		virtual bool _executeAirParry(const InputStruct &input);
		virtual bool _executeAirJump(const InputStruct &input);
		virtual bool _executeGroundDashes(const InputStruct &input);
		virtual bool _executeGroundParry(const InputStruct &input);
		virtual bool _executeGroundJump(const InputStruct &input);
		/// With down held: true when the fighter is crouching or crouched afterwards.
		virtual bool _executeCrouch(const InputStruct &input);
		/// With a horizontal direction: tries the walk and returns true even when it was refused.
		virtual bool _executeWalking(const InputStruct &input);
		/// The practice dummy's choice (a Game::random draw for the random one), then the buttoned
		/// direction; the start rules let it through only while the fighter may tech.
		virtual bool _executeAirTech(const InputStruct &input);
		/// The tick's move decision from the input sample; the caller ignores the result.
		virtual bool _processInput(InputStruct input);
		virtual bool _executeAirborneMoves(const InputStruct &input);
		virtual bool _executeGroundMoves(const InputStruct &input);
		/// Whether the fighter defends against the hit now arriving.
		virtual bool _isBlocking() const;
		/// Whether the current frame may be cancelled into action: cancelable frames of a move that hit
		/// (or a kara frame), dash and jump cancels within the air budget, then attacks by tier.
		virtual bool _canCancel(unsigned action);
		/// The attacker's hit height from the boxes: bit 0 low, bit 1 high, 0 undetermined.
		virtual unsigned char _checkHitPos(const Object *other) const;
		/// Resolves a defended hit by the attacker with the victim's copy of its frame.
		virtual void _blockMove(Object *other, const FrameData &data);
		/// Resolves a hit that is neither blocked nor absorbed.
		virtual void _getHitByMove(Object *other, const FrameData &data);
		/// Keeps x on the stage; at a wall, a hit fighter marked for a splat bounces into the wall slam.
		virtual void _processWallSlams();
		/// Keeps y between the floor and the ceiling (750); there a hit fighter marked for a slam bounces
		/// into the ground slam; otherwise a grounded fighter stops falling.
		virtual void _processGroundSlams();
		/// Who holds a wall reached this tick; with the left fighter run first, each keeps its own side's wall.
		virtual void _calculateCornerPriority();
		/// The device's sample with the practice stance: dummyState 1 forces up, 3 forces down.
		virtual InputStruct _getInputs();
		/// The mana crush: a tenth of the mana left, stun and a fall.
		virtual void _manaCrush();
		/// Empty; nothing calls it.
		virtual void _onSubObjectHit();
		/// Builds sub-object id of the spawn table: registered with battle ({its id, object}) or not
		/// ({0, object}). Stores no slot. Fails an assertion on an index the table lacks; throws
		/// std::invalid_argument when the entry's action has no move, and the entry's key errors.
		virtual std::pair<unsigned, std::shared_ptr<IObject>> _spawnSubObject(BattleManager &battle, unsigned id, bool registerIt);
		/// The hit and install effects around the sprite centre.
		virtual void _renderExtraEffects(const Vector2f &spriteCenter) const;
		/// Guard damage: the temporary guard first, then the guard, which may break.
		virtual void _reduceGuard(unsigned amount, unsigned regenCooldown, bool canBreak);

	public:
		/// After the tick's hits and pushes: restun, clamp to the stage, the debug texts (of any length;
		/// only while showDebug is set, as nothing else shows them), dead slots freed. Throws
		/// std::out_of_range on a current action without a move (while showDebug is set).
		virtual void postUpdate();
		/// Rank of an attack for the cancel rules: -1 for system actions and missing moves, the first
		/// frame's priority, 800 ultimate, 700 super or reversal, else by id (chain normals read
		/// _normalTreeFlag). Never throws.
		virtual int getAttackTier(unsigned action) const;

		virtual void setAttacksDisabled(bool disabled);
		virtual void disableInputs(bool disabled);
		/// Extra HUD of a roster fighter; empty here.
		virtual void drawSpecialHUD(HUDCanvas &target);
		/// The two debug texts while showDebug is set.
		virtual void drawSpecialHUDNoReverse(HUDCanvas &target);
		/// Per-match setup, left fighter first; battle is for derived classes.
		virtual void init(BattleManager &battle, const InitData &data);
		/// Links every slot with an id to the object battle holds under it; fails an assertion on an id it lacks.
		virtual void resolveSubObjects(const BattleManager &battle);
		/// Starts one of the win poses the move map holds, chosen by one battle random draw; without a
		/// pose nothing starts and nothing is drawn.
		virtual void onMatchEnd();
		/// Plays one tick of the win pose; false at once below the poses, and once the pose is back at
		/// its first frame.
		virtual bool matchEndUpdate();

		void setOpponent(Character *other);

		/// Forwards the event to the input device; requires one.
		void consumeEvent(const sf::Event &event);
		std::shared_ptr<IInput> &getInput();
		const std::shared_ptr<IInput> &getInput() const;
		FrameData::ActionMap &getFrameData();
		const std::vector<ReplayData> &getReplayData() const;
		/// One sample with every countdown held; requires an input device.
		InputStruct updateInputs();

		/// Object image, then the fixed part, the history, the replay record, the used moves and the trailer.
		unsigned getBufferSize() const override;
		/// Writes getBufferSize() bytes; a slot without an object saves id 0. Allocates nothing.
		void copyToBuffer(void *data) const override;
		/// Reads an image back; the sub-object slots keep their ids and no object until resolveSubObjects.
		void restoreFromBuffer(void *data) override;
		/// Logs the fields that differ; 0 when the tails' counts differ. Reads only the two images.
		size_t printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset) const override;
		/// Logs the image; 0 when it runs past dataSize, without reading past it.
		size_t printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize) const override;
		/// In one of the hit actions.
		bool isHit() const;
		/// A copy of the four combo limits.
		std::array<unsigned, 4> getLimit() const;
		// Read by the HUD records of the battle manager.
		const Character *getOpponent() const { return this->_opponent; }
		uint32_t getComboCtr() const { return this->_comboCtr; }
		uint32_t getTotalDamage() const { return this->_totalDamage; }
		bool isCounterHit() const { return this->_counter; }
		uint32_t getSupersUsed() const { return this->_supersUsed; }
		uint32_t getSkillsUsed() const { return this->_skillsUsed; }
		float getProrate() const { return this->_prorate; }
		uint32_t getGuardCooldown() const { return this->_guardCooldown; }
		uint32_t getOdCooldown() const { return this->_odCooldown; }
		float getStallingFactor() const { return this->_stallingFactor; }

		/// The anchor of a spawn-table word; throws std::invalid_argument "Invalid anchor '…'".
		static SubObjectAnchor anchorFromString(const std::string &word);
		/// The direction of a spawn-table word; throws std::invalid_argument "Invalid dir '…'".
		static SubObjectDirection directionFromString(const std::string &word);

		/// The display name of the action, or "Action #" and the id in decimal (with its sign) when it has none.
		static std::string actionToString(int action);
		/// Ground high, ground low and air hit, ground slam and wall slam.
		static bool isHitAction(unsigned action);
		/// The three neutral blocks and the three wrong blocks.
		static bool isBlockingAction(unsigned action);
		/// The spirit, matter and void parries of the three heights and the three neutral parries.
		static bool isParryAction(unsigned action);
		/// The ground and air overdrives of the four elements.
		static bool isOverdriveAction(unsigned action);
		/// The roman cancel and the air roman cancel.
		static bool isRomanCancelAction(unsigned action);
		/// The ground high, ground low and air reversals.
		static bool isReversalAction(unsigned action);

	protected:
		/// Empties every slot's pointer and keeps the ids, before a restore.
		void _removeSubobjects();
		/// Reads the spawn table at path. Entries before the first failing one stay; a later index wins.
		void _loadProjectileData(const std::string &path);
		/// The coordinate of data's y anchor when y, else of its x anchor.
		float _getAnchoredPos(const SubObjectData &data, bool y);
		/// The spawn position for a facing sign of +1 or -1.
		Vector2f _calcProjectilePosition(const SubObjectData &data, float dirSign);
		/// The spawn facing, true for right.
		bool _getProjectileDirection(const SubObjectData &data);

		// Helpers of the move start rules.
		/// The counters a start of action out of oldAction changes for its family; true when the
		/// start resets the combo taken (hit, knockdown and air tech starts keep it).
		bool _applyStartBookkeeping(unsigned action, unsigned oldAction);
		/// Clears the combo this fighter is taking; ground techs keep the limit effects.
		void _resetCombo(unsigned action);
		/// Whether action may start from the current move when no cancel allows it.
		bool _canStartByGeneralRule(unsigned action);
		/// Back to falling, crouching or idle after a block ending in lastData, or the block again.
		void _toNeutral(const FrameData &lastData);
		/// Leaves a knockdown: a neutral, forward or backward tech by the limits, the dummy and the inputs.
		void _tech();

		// Helpers of the move selection.
		/// The ascend+button install when a macro counter is armed during an attack that is no
		/// overdrive, with the mana for it: one install (void over spirit over matter), the macro
		/// counters locked, the a buffer cleared, the mana paid.
		void _tryInstall();
		/// The motion candidates of the ground or air list in their order, until one starts.
		bool _tryMotionMoves(bool airborne);
		/// The normals of the buffered attack buttons in their order, by the input's direction.
		bool _tryNormals(const InputStruct &input, bool airborne);

		// Helpers of the tick.
		/// Landing bookkeeping: air budgets, landing lags, knockdowns and guard exits; only when grounded.
		void _processGroundedEvents();
		/// The anti-stalling meter from the move towards or away from the opponent, with its mana drain.
		/// Requires an opponent.
		void _processStallingFactor();
		/// Goes to frame 0 of block of the current move, as a new frame; fails an assertion when the
		/// move has no such block.
		void _enterBlock(unsigned block);
		/// Rebuilds both debug texts from the state and the current frame.
		void _updateDebugTexts();

		// Helpers of being hit.
		/// The element effect the attack leaves on this fighter; chr is the attacker when it is a fighter.
		void _applyHitEffect(const Character *chr, const FrameData &data);
		/// Whether the attack gets through the armours of f, this fighter's frame before the hit.
		bool _isHitThrough(const DefensiveFlags &f, const FrameData &data) const;
		/// Launches this fighter at speed (authored facing right) into its ground or air hit; crouching
		/// is its frame's before the hit. Returns the stun: data's hit stun on the ground, its untech in the air.
		uint32_t _launch(const FrameData &data, bool crouching, Vector2i speed, bool groundSlam, bool wallSplat);
		/// The effects of the combo limits above 99; the neutral one throws the opponent into a roman cancel.
		void _applyLimitEffects();
		/// The attacker's stalling measure after a hit on a fighter now in victimAction.
		void _updateStalling(unsigned victimAction);

		// Helpers of blocking and parries.
		/// Holds the input pointing away from the opponent (left at the same x); false without a device or an opponent.
		bool _holdsBack() const;
		/// Starts the neutral block of the stance: airborne, else crouching or standing.
		void _startBlockAction(bool crouching);
		/// A winning or even parry's refill, which ends a running break; the temporary guard shrinks to
		/// what still fits under the maximum.
		void _refillGuard(uint32_t amount);

		// Helpers of drawing.
		/// One hit-effect strip at the sprite centre, stretched to the frame's drawn size; a strip
		/// that failed to load (width 0) draws nothing.
		void _renderEffect(const Vector2f &spriteCenter, Sprite &sprite) const;
		/// The strip's current frame mapped onto every placed hit box; a missing strip draws nothing.
		void _renderInstallEffect(Sprite &sprite) const;

		// Checks of the move data at load.
		/// The folder the play constructor read, for the messages of the checks; empty for a scratch fighter.
		std::string _folder;

		/// Throws std::invalid_argument "<framedata.json path>: <problem>" on the first move the rules
		/// need that is missing or too short, a parry block without exactly one element guard, or a
		/// next-block flag in an action's last block. The play constructor calls it.
		void _checkMoves() const;
		/// Called by init: every frame's sub-object index names an entry of the spawn table, and every
		/// entry passes _checkSubObjectEntry. Throws std::invalid_argument with the file's path.
		virtual void _checkSubObjects() const;
		/// Whether the spawner can build and play the entry; a class spawning its own kinds replaces it.
		/// Throws std::invalid_argument "<subobjects.json path>: sub-object <index>: <problem>".
		virtual void _checkSubObjectEntry(unsigned index, const SubObjectData &data) const;

	private:
		/// Writes the fixed part of the fighter's block at block (CharacterImage::Fixed), which no other
		/// pointer reaches (the image lies outside the fighter): the compiler may then copy the fields that
		/// lie in the block's order in a few wide moves.
		void _writeFixedFields(char *__restrict block) const;

		// Sub-objects act for their owner: its attacker side, its hit stop and its spawns.
		friend class SubObject;
		friend class Projectile;
		// Its win pose waits for the opponent's position.
		friend class Zadoveva;
		// The match reads and resets the fighters' state for rounds, the HUD and the state image.
		friend class BattleManager;
		// The training measurement reads the fighters' actions and block stun.
		friend class PracticeBattleManager;

		/// Loads the four effect strips into the sprites.
		void _loadEffects();
		/// Drops the effect references, neutral first.
		void _releaseEffects();
	};
	static_assert(sizeof(Character::LastInput) == 12);
	static_assert(sizeof(Character::SpecialInputs) == 37);
}

#endif //EMBERLATTICE_CHARACTER_HPP
