#ifndef EMBERLATTICE_BATTLEMANAGER_HPP
#define EMBERLATTICE_BATTLEMANAGER_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Clock.hpp>
#include "LibCore/Objects/ReplayData.hpp"
#include "LibCore/Resources/Assets/Sprite.hpp"
#include "LibCore/Resources/Battle/DrawnCells.hpp"
#include "LibCore/Resources/Battle/MoveListData.hpp"
#include "LibCore/StateImage/Block.hpp"
#include "LibCore/Vector2.hpp"

namespace sf
{
	class Event;
	class RenderTarget;
}

namespace Emberlattice
{
	class Character;
	class HUDCanvas;
	class IObject;
	class Platform;

	/// One running match, owned by the game context and deleted through its virtual destructor,
	/// which releases the match's characters, objects and texture handles.
	///
	/// The constructor may run on the loading scene's thread (it uses the texture manager, which locks
	/// itself); every other operation runs on the main thread, where objects reach the manager through
	/// the game context every tick. The manager takes no lock and keeps no thread.
	class BattleManager {
	public:
		struct HUDDataPacked;

		/// What one side's HUD shows besides the fighter's live gauges: the combo this side deals
		/// (read from the opponent, who carries the victim's combo state), blink and scroll counters
		/// and the rounds won. Updated once per simulated tick on the battle's thread; the fields from
		/// comboCtr to score are the saved part, the rest is never copied.
		struct HUDData {
			BattleManager &mgr;
			/// The side's fighter; null only in the records of an empty manager, which never update.
			Character *chr;
			Sprite &icon;
			bool reversed;
			/// Not created here; the manager creates it with the off-screen marker's size.
			mutable sf::RenderTexture target;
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
			/// A record without a fighter, for a manager that has none yet.
			HUDData(BattleManager &mgr, Sprite &icon, bool reversed);

			/// Advances the record by one tick. Without an opponent the combo figures stay as they are.
			void update();

			/// Clears the side's 550 x 700 target, then draws this side's HUD half on it.
			void render(HUDCanvas &output) const;
			/// Draws this side's unmirrored texts and off-screen marker on the 1100 x 700 HUD.
			void renderNoReverse(HUDCanvas &output) const;
			/// The slanted gauge with its percentage.
			void renderMeterBar(HUDCanvas &output, Vector2i pos, float ratio, sf::Color minColor, sf::Color maxColor) const;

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

		/// The stage a versus scene picked: its image and makers of its decorations and platforms.
		/// The manager takes ownership of every object the makers return.
		struct StageParams {
			std::string path;
			std::function<std::vector<IObject *>()> objects;
			std::function<std::vector<Platform *>()> platforms;
		};

		/// One side of a match as its "chr.json" describes it; chr passes to the manager, which also
		/// adds a reference to icon.
		struct CharacterParams {
			Character *chr;
			unsigned icon;
			uint16_t hp;
			Vector2f gravity;
			uint8_t maxJumps;
			uint8_t maxAirDash;
			uint8_t maxAirMovement;
			uint32_t maxMana;
			uint32_t startMana;
			float manaRegen;
			uint32_t maxGuardBar;
			uint32_t maxGuardCooldown;
			uint32_t maxOdCooldown;
			float groundDrag;
			Vector2f airDrag;
		};

		/// The battle state header; its layout lives with the state image.
		struct Data;

	protected:
		/// Platforms the stage gave at construction; only these are saved.
		uint32_t _nbPlatform = 0;
		sf::Clock _tpsClock;
		/// Microseconds between the last ticks, oldest first, at most 60.
		std::list<int32_t> _tpsTimes;
		sf::Clock _fpsClock;
		/// Microseconds between the last frames drawn, oldest first, at most 60.
		std::list<int32_t> _fpsTimes;
		Sprite _stage;
		sf::Font _font;
		/// The input display's row background, made by its first call.
		sf::Texture _inputStrip;
		/// The HUD; its left half is drawn on it straight, in the left 550 x 700 pixels.
		sf::RenderTexture _hud;
		sf::RenderTexture _rightHUD;
		/// Where each HUD target (the left half: that part of the HUD) may differ from transparent, in
		/// cells of 25 pixels (a divisor of both halves' sizes, so that the right half's cells stay cells
		/// once mirrored); all of a new target.
		DrawnCells _hudCells{{1100, 700}, 25, true};
		DrawnCells _leftHUDCells{{550, 700}, 25, true};
		DrawnCells _rightHUDCells{{550, 700}, 25, true};
		Sprite _stallWarning;
		/// Its texture repeats.
		Sprite _stallDown;
		Sprite _leftBubbleIcon;
		Sprite _rightBubbleIcon;
		/// 65 pixels wide at (0, 0).
		Sprite _leftIcon;
		Sprite _rightIcon;
		Sprite _oosBubble;
		Sprite _oosBubbleMask;
		/// The HUD images, in the order of the manager's table; entry 9 is the life-bar texture.
		std::array<Sprite, 14> _battleHudSprite;
		/// The limit rings, centred: void, void2, matter, matter2, spirit, spirit2, neutral, neutral2.
		std::array<Sprite, 8> _limitSprites;
		/// The banner of the round sequences.
		sf::Sprite _roundSprite;
		sf::Texture _blinkTexture;
		/// ko, start, p1win, p2win, id, round1, round2, round3.
		std::vector<sf::Texture> _roundTextures;
		/// Ticks per 60 calls of a practice manager's update; not read here.
		uint8_t _speed = 60;
		/// The stage decorations, in the stage's order; outside the state image.
		std::vector<std::unique_ptr<IObject>> _stageObjects;
		/// One handle per image of spritesPaths, indexed by MoveSprite.
		std::array<unsigned, MOVE_SPRITE_IMAGE_COUNT> _moveSprites{};
		/// The left fighter is drawn first, below the right one.
		bool _leftFirst = false;
		std::unique_ptr<Character> _leftCharacter;
		std::unique_ptr<Character> _rightCharacter;
		/// The stage's platforms, in the order the stage gave them.
		std::vector<std::shared_ptr<Platform>> _platforms;
		/// The registered objects with their ids, in registration order.
		std::vector<std::pair<uint32_t, std::shared_ptr<IObject>>> _objects;
		/// Where a restore gathers the objects of the image; empty between restores, its room kept.
		std::vector<std::pair<uint32_t, std::shared_ptr<IObject>>> _restoredObjects;
		/// Rounds finished so far.
		uint32_t currentRound = 0;
		/// The last id handed out; ids are never reused.
		uint32_t lastObjectId = 0;
		/// Round-end sequence: 0 while none runs, 0..120 (held at 120), then 121.
		uint32_t roundEndTimer = 0;
		/// Calls of update since construction, the half-speed frames included.
		uint32_t _currentFrame = 0;
		/// Round-start sequence (-120..140), then the end-of-match one (-120..141).
		int32_t roundStartTimer = 0;
		/// 0..359, one step per game update.
		uint16_t _limitAnimTimer = 0;
		/// The winner's victory animation is over.
		bool ended = false;
		HUDData _leftHUDData;
		HUDData _rightHUDData;

		/// An empty match for managers that fill the members themselves: no fighter, no stage, no
		/// texture; the HUD records have no fighter either.
		BattleManager();

	public:
		/// Builds the match: icons, stage, decorations and platforms, both fighters initialised with
		/// attacks disabled, then every texture and render target. Takes ownership of both chr and of
		/// what the stage makers return. A missing penalty image or a render target that cannot be
		/// created fails an assertion; a missing image whose texture is bound fails in the texture
		/// manager. On any failure everything taken so far is given back.
		BattleManager(const StageParams &stage, const CharacterParams &leftCharacter, const CharacterParams &rightCharacter);
		BattleManager(const BattleManager &) = delete;
		BattleManager &operator=(const BattleManager &) = delete;

	protected:
		/// One frame: the game update (skipped on odd frames of a round end) and the round sequences.
		/// False once the match is over.
		virtual bool _updateLoop();

	public:
		/// Gives back every texture reference taken or added, then deletes the objects, the right
		/// fighter before the left one.
		virtual ~BattleManager();
		/// One frame through _updateLoop; false once the match is over.
		virtual bool update();
		/// Draws the battle, the HUD and the round banner on the game's screen.
		virtual void render();
		/// Hands the event to the left, then the right fighter; F1 then sets the window to 1100 x 700.
		virtual void consumeEvent(const sf::Event &event);

		/// Registers the object under the next id (the first is 1) and returns that id.
		unsigned registerObject(const std::shared_ptr<IObject> &object);
		/// The registered object with the id; fails an assertion when there is none.
		std::shared_ptr<IObject> getObjectFromId(unsigned id) const;
		const std::vector<std::pair<uint32_t, std::shared_ptr<IObject>>> &getObjects() const;
		const std::vector<std::shared_ptr<Platform>> &getPlatforms() const;
		/// The left fighter is drawn below the right one.
		bool isLeftFirst() const;
		/// Calls of update since construction.
		uint32_t getCurrentFrame() const;
		Character *getLeftCharacter();
		const Character *getLeftCharacter() const;
		Character *getRightCharacter();
		const Character *getRightCharacter() const;
		const std::vector<ReplayData> &getLeftReplayData() const;
		const std::vector<ReplayData> &getRightReplayData() const;

		/// Length of the battle state image now; it changes as histories grow and objects come and go.
		unsigned getBufferSize() const;
		/// Writes the battle state image; data holds at least getBufferSize() bytes.
		void copyToBuffer(void *data) const;
		/// Writes the battle state image into image, which holds capacity bytes, and returns its size.
		/// When the image needs more, image is first deleted (delete[]) and made again (new char[]) of
		/// the image's size, and capacity becomes that size. The same bytes as getBufferSize() then
		/// copyToBuffer(), asking every object its size once instead of twice. Main thread only.
		size_t saveImage(char *&image, size_t &capacity) const;
		/// Makes the match, its objects and the battle generator equal to the image.
		void restoreFromBuffer(void *data);
		/// The frame number of an image, without a manager. Checks nothing.
		static uint32_t getFrame(void *data);
		/// Logs at fatal level every field in which the two images differ.
		void logDifference(void *data1, size_t size1, void *data2, size_t size2);
		/// Logs every field of the image, reading nothing past size bytes.
		void printContent(void *data, size_t size);

		/// Both players' input histories.
		void renderInputs();
		void renderLeftInputs();
		void renderRightInputs();

	protected:
		/// One simulation step: platforms, fighters, objects, hits, removals, pushes, HUD records.
		void _gameUpdate();
		/// Draws both HUD halves and composes them with the unmirrored elements on the HUD target.
		void _drawHUDTargets();
		/// Draws the HUD target on the screen.
		void _drawHUD();
		/// The ticks-per-second and frames-per-second readouts.
		void _renderReadouts() const;
		void _renderCharacter(const Character &character);
		void _renderInputs(const std::vector<ReplayData> &data, Vector2f position, bool side);
		void _updateRoundStartAnimation();
		void _updateRoundEndAnimation();
		/// False when the match is over.
		bool _updateEndGameAnimation();
		void _renderRoundStartAnimation() const;
		void _renderRoundEndAnimation() const;
		void _renderEndGameAnimation() const;

	private:
		/// What the image says of one object before its block.
		struct ImageRecord {
			unsigned size;
			/// getClassId(); only an object of _objects has its class written.
			unsigned classId;
		};

		/// The records of the image saveImage writes, in image order; kept for their room.
		mutable std::vector<ImageRecord> _imageRecords;

		/// The image's length; calls sized(record) for every record, in image order.
		template<typename Sized>
		size_t _measureImage(Sized &&sized) const;
		/// Writes the image; recordOf(index, object) is the record of object, the index-th of the image
		/// (fighters first, then the objects, then the platforms).
		template<typename RecordOf>
		void _writeImage(char *image, RecordOf &&recordOf) const;
		/// Gives back every texture reference the manager holds; released handles become 0.
		void _releaseTextures();
		/// Whether a round end runs at this round-end timer value: a KO happened or the sequence goes on.
		bool _isRoundEnding(uint32_t timer) const;
		/// Sets the banner's texture, scale, alpha, centred origin and position.
		void _setBanner(const sf::Texture &texture, float scale, sf::Uint8 alpha);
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
