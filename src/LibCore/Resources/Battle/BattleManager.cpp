/*
 * Builds a match between two fighters, advances it one frame per call and keeps the list of
 * registered objects. Construction takes ownership of the fighters and stage objects, then loads
 * textures whose handles are given back through one release routine, on failure as well as at
 * destruction. Each frame either runs a full simulation step or, on every second frame of a round
 * end, only the animation, which gives the knockout its half speed. A step ticks the platforms,
 * fighters and objects, gathers the hits, lands them, removes dead objects, resolves collisions
 * and lastly refreshes the HUD records. That order matters, because gathered hits are raw pointers
 * into the lists that the removal shortens.
 */
#include <algorithm>
#include <tuple>
#include <SFML/Window/Event.hpp>
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Assert.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Characters/SubObject.hpp"
#include "LibCore/Objects/IObject.hpp"
#include "LibCore/Objects/Platform.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	namespace
	{
		// The position in this table is the index into _battleHudSprite, and the constants below
		// and the life-bar texture at entry 9 rely on it. The loading loop runs over this table,
		// so its length must stay within the array's 14 sprites.
		const char *const battleHudSprite[] = {
			"assets/battleui/player_hud.png",
			"assets/battleui/meterbars.png",
			"assets/battleui/meterbars_disabled.png",
			"assets/battleui/guard.png",
			"assets/battleui/guardbar.png",
			"assets/battleui/guardbartmp.png",
			"assets/battleui/guard_red.png",
			"assets/battleui/lifebar.png",
			"assets/battleui/lifebar_red.png",
			"assets/battleui/lifebar_texture.png",
			"assets/battleui/overdrive.png",
			"assets/battleui/overdrive_outline.png",
			"assets/battleui/round_container.png",
			"assets/battleui/round_point.png",
		};
		// Two images per limit, loaded by position into the eight entries of _limitSprites. The
		// order is void, matter, spirit, neutral, which differs from the order of the limit
		// counters in HUDData.
		const char *const limitSprites[] = {
			"assets/battleui/void_limit.png",
			"assets/battleui/void_limit2.png",
			"assets/battleui/matter_limit.png",
			"assets/battleui/matter_limit2.png",
			"assets/battleui/spirit_limit.png",
			"assets/battleui/spirit_limit2.png",
			"assets/battleui/neutral_limit.png",
			"assets/battleui/neutral_limit2.png",
		};
		// The round banners, in the order of the round texture indexes.
		const char *const roundTexturePaths[] = {
			"assets/icons/rounds/ko.png",
			"assets/icons/rounds/start.png",
			"assets/icons/rounds/p1win.png",
			"assets/icons/rounds/p2win.png",
			"assets/icons/rounds/id.png",
			"assets/icons/rounds/round1.png",
			"assets/icons/rounds/round2.png",
			"assets/icons/rounds/round3.png",
		};
		// Positions of guard.png, overdrive.png and overdrive_outline.png in battleHudSprite;
		// inserting an entry before them means changing these too.
		constexpr size_t GUARD_SPRITE = 3;
		constexpr size_t OVERDRIVE_SPRITE = 10;
		constexpr size_t OVERDRIVE_OUTLINE_SPRITE = 11;
		// Both timing lists keep the last second of ticks.
		constexpr size_t TIMING_ENTRIES = 60;

		// Fills the fighter's settings by position, so the order must follow InitData and not
		// CharacterParams, where gravity comes right after hp. side is true for the left fighter.
		Character::InitData initDataOf(const BattleManager::CharacterParams &params, bool side)
		{
			// 0 hit points stand: such a fighter falls knocked out in the first frames of each round.
			return {
				side, params.hp, params.maxJumps, params.maxAirDash, params.maxAirMovement, params.maxMana,
				params.startMana, params.manaRegen, params.maxGuardBar, params.maxGuardCooldown,
				params.maxOdCooldown, params.groundDrag, params.airDrag, params.gravity,
			};
		}

		bool hasFlash(const FrameData *data)
		{
			return data->dFlag.flash;
		}

		/// One tick of an object as the manager runs every one.
		void tick(IObject &object)
		{
			// The cached frame data is marked stale before the update and rebuilt after it, so
			// that the hit tests later in the step see the state this tick produced.
			object.fdCacheValid = false;
			object.update();
			object._computeFrameDataCache();
		}

		using HitList = std::vector<std::tuple<IObject *, IObject *, const FrameData *>>;

		// Records a hit without applying it. The attacker's frame is stored now because landing an
		// earlier hit may move the attacker to another frame before its own hit is applied.
		void collect(HitList &hits, IObject &attacker, IObject &victim)
		{
			if (attacker.hits(victim))
				hits.emplace_back(&attacker, &victim, attacker.getCurrentFrameData());
		}

		/// Whether the object may hit anything now: a sub-object hits nothing while its frame shows no
		/// hit box, so it is not asked against every object.
		bool mayHit(const IObject &object)
		{
			// The kind bit is what makes the static_cast valid: only a SubObject may carry
			// KIND_SUBOBJECT. Objects without the bit always count as able to hit.
			return !(object.getKinds() & IObject::KIND_SUBOBJECT) || static_cast<const SubObject &>(object).showsHitBoxes();
		}
	}

	BattleManager::BattleManager() :
		_leftHUDData(*this, this->_leftIcon, false),
		_rightHUDData(*this, this->_rightIcon, true)
	{
	}

	// Members are initialised in the order the class declares them, so both fighter pointers are
	// set before the HUD records dereference them. Moving the records above the fighters in the
	// class would break this. Both chr pointers must be non-null.
	BattleManager::BattleManager(const StageParams &stage, const CharacterParams &leftCharacter, const CharacterParams &rightCharacter) :
		_leftCharacter(leftCharacter.chr),
		_rightCharacter(rightCharacter.chr),
		_leftHUDData(*this, *this->_leftCharacter, this->_leftIcon, false),
		_rightHUDData(*this, *this->_rightCharacter, this->_rightIcon, true)
	{
		// The destructor does not run for a half-built manager: give back what was taken, then fail.
		try {
			auto &textures = game->textureMgr;

			for (size_t i = 0; i < spritesPaths.size(); i++)
				this->_moveSprites[i] = textures.load(spritesPaths[i]);

			this->_stage.textureHandle = textures.load(stage.path);
			this->_stage.setPosition(-50, -600);

			for (auto object : stage.objects())
				this->_stageObjects.emplace_back(object);
			for (auto platform : stage.platforms())
				this->_platforms.emplace_back(platform);
			this->_nbPlatform = static_cast<uint32_t>(this->_platforms.size());

			// The fighters are linked before either is initialised, so each already knows its
			// opponent when its init runs.
			this->_leftCharacter->setOpponent(&*this->_rightCharacter);
			this->_rightCharacter->setOpponent(&*this->_leftCharacter);
			this->_leftCharacter->init(*this, initDataOf(leftCharacter, true));
			this->_rightCharacter->init(*this, initDataOf(rightCharacter, false));
			this->_leftCharacter->setAttacksDisabled(true);
			this->_rightCharacter->setAttacksDisabled(true);

			// A banner that cannot be read stays an empty texture: nothing is drawn for it.
			this->_roundTextures.resize(std::size(roundTexturePaths));
			(void)this->_blinkTexture.loadFromFile("assets/icons/netplay/blink.png");
			for (size_t i = 0; i < std::size(roundTexturePaths); i++)
				(void)this->_roundTextures[i].loadFromFile(roundTexturePaths[i]);

			// The caller keeps its own reference to the icon, so the manager adds one for each
			// side, even when both sides use the same handle. The handle is stored only after
			// addRef succeeds, so a failure there leaves nothing to give back for it. The bubble
			// icons borrow this reference.
			textures.addRef(leftCharacter.icon);
			this->_leftIcon.textureHandle = leftCharacter.icon;
			textures.addRef(rightCharacter.icon);
			this->_rightIcon.textureHandle = rightCharacter.icon;
			this->_leftBubbleIcon.textureHandle = leftCharacter.icon;
			this->_rightBubbleIcon.textureHandle = rightCharacter.icon;

			this->_oosBubble.textureHandle = textures.load("assets/effects/oosBubble.png");
			this->_oosBubbleMask.textureHandle = textures.load("assets/effects/oosBubbleMask.png");
			this->_stallWarning.textureHandle = textures.load("assets/battleui/meter_warning.png");
			DEBUG_ASSERT(this->_stallDown.textureHandle = game->textureMgr.load("assets/battleui/meter_penalty.png"));

			textures.setTexture(this->_stallWarning);
			// Repeating lets a texture rectangle that goes past the image's edge tile instead of
			// stretching the border pixels.
			textures.setTexture(this->_stallDown)->setRepeated(true);
			for (auto sprite : {&this->_oosBubbleMask, &this->_oosBubble, &this->_leftBubbleIcon, &this->_rightBubbleIcon, &this->_leftIcon, &this->_rightIcon})
				textures.setTexture(*sprite);

			(void)this->_font.loadFromFile("assets/battleui/battle.ttf");

			Vector2u texSize = textures.getTextureSize(this->_oosBubble.textureHandle);
			Vector2f bubble{static_cast<float>(texSize.x), static_cast<float>(texSize.y)};

			for (auto [bubbleIcon, icon] : {std::pair{&this->_leftBubbleIcon, &this->_leftIcon}, std::pair{&this->_rightBubbleIcon, &this->_rightIcon}}) {
				Vector2u iconSize = textures.getTextureSize(icon->textureHandle);
				// Fits the icon to the bubble's width and rests its bottom edge on the bubble's.
				// With a bubble of 100 x 100 and an icon of 200 x 120, the scale is 0.5 and the
				// icon, now 60 high, is placed at y = 40.
				float scale = bubble.x / static_cast<float>(iconSize.x);

				bubbleIcon->setScale(scale, scale);
				bubbleIcon->setPosition(0, bubble.y - static_cast<float>(iconSize.y) * scale);
				// Both factors come from the width, which keeps the proportions: an icon of 130 x
				// 200 is shown at 65 x 100.
				icon->setScale(65 / static_cast<float>(iconSize.x), 65 / static_cast<float>(iconSize.x));
				icon->setPosition(0, 0);
			}

			for (size_t i = 0; i < std::size(limitSprites); i++) {
				auto &sprite = this->_limitSprites[i];

				sprite.textureHandle = textures.load(limitSprites[i]);
				textures.setTexture(sprite);

				Vector2u size = textures.getTextureSize(sprite.textureHandle);

				sprite.setOrigin(0.5f * static_cast<float>(size.x), 0.5f * static_cast<float>(size.y));
			}
			for (size_t i = 0; i < std::size(battleHudSprite); i++) {
				this->_battleHudSprite[i].textureHandle = textures.load(battleHudSprite[i], nullptr, true);
				textures.setTexture(this->_battleHudSprite[i]);
			}

			// Halves in whole pixels, so a 65-pixel side gives 32, whereas the limit rings above
			// use the exact 32.5.
			auto halfOf = [&textures](const Sprite &sprite) {
				Vector2u size = textures.getTextureSize(sprite.textureHandle);

				return Vector2f{static_cast<float>(size.x / 2), static_cast<float>(size.y / 2)};
			};

			// The guard image is centred horizontally only; its origin stays on the top edge. The
			// overdrive images are centred both ways.
			this->_battleHudSprite[GUARD_SPRITE].setOrigin(halfOf(this->_battleHudSprite[GUARD_SPRITE]).x, 0);
			for (auto index : {OVERDRIVE_SPRITE, OVERDRIVE_OUTLINE_SPRITE}) {
				Vector2f half = halfOf(this->_battleHudSprite[index]);

				this->_battleHudSprite[index].setOrigin(half.x, half.y);
			}

			DEBUG_ASSERT(this->_leftHUDData.target.create(texSize.x, texSize.y));
			DEBUG_ASSERT(this->_rightHUDData.target.create(texSize.x, texSize.y));
			DEBUG_ASSERT(this->_rightHUD.create(550, 700));
			DEBUG_ASSERT(this->_hud.create(1100, 700));
		} catch (...) {
			this->_releaseTextures();
			throw;
		}
	}

	// Serves both the destructor and the constructor's failure path, where some handles may still
	// be 0. Each handle is zeroed once removed, so that no reference can be given back twice. The
	// game context and its texture manager must still exist.
	void BattleManager::_releaseTextures()
	{
		auto &textures = game->textureMgr;

		for (auto &handle : this->_moveSprites) {
			textures.remove(handle);
			handle = 0;
		}
		for (auto sprite : {&this->_stage, &this->_oosBubble, &this->_oosBubbleMask, &this->_stallWarning, &this->_stallDown, &this->_leftIcon, &this->_rightIcon}) {
			textures.remove(sprite->textureHandle);
			sprite->textureHandle = 0;
		}
		for (auto &sprite : this->_battleHudSprite) {
			textures.remove(sprite.textureHandle);
			sprite.textureHandle = 0;
		}
		for (auto &sprite : this->_limitSprites) {
			textures.remove(sprite.textureHandle);
			sprite.textureHandle = 0;
		}
		// The bubble icons share the icons' references.
		this->_leftBubbleIcon.textureHandle = 0;
		this->_rightBubbleIcon.textureHandle = 0;
	}

	BattleManager::~BattleManager()
	{
		this->_releaseTextures();
	}

	bool BattleManager::update()
	{
		return this->_updateLoop();
	}

	void BattleManager::consumeEvent(const sf::Event &event)
	{
		this->_leftCharacter->consumeEvent(event);
		this->_rightCharacter->consumeEvent(event);
		if (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::F1)
			game->screen->setSize({1100, 700});
	}

	bool BattleManager::_isRoundEnding(uint32_t timer) const
	{
		// A knockout starts the sequence at timer 0, and from 1 to 120 it goes on whatever the hit
		// points are. At 121 the result is false even though a fighter may still have 0 hit
		// points, which lets the frame move on to the end of the match or the next round start.
		return timer <= 120 && (this->_leftCharacter->_hp == 0 || this->_rightCharacter->_hp == 0 || timer != 0);
	}

	bool BattleManager::_updateLoop()
	{
		// Trims to 59 entries so that the new one makes 60. restart returns the time since the
		// previous call and resets the clock in one go.
		while (this->_tpsTimes.size() >= TIMING_ENTRIES)
			this->_tpsTimes.pop_front();
		this->_tpsTimes.push_back(static_cast<int32_t>(this->_tpsClock.restart().asMicroseconds()));

		uint32_t timer = this->roundEndTimer;

		// On odd timer values the simulation stands still while the frame counter and the
		// animation advance. At timer 1 the step is skipped, at timer 2 it runs.
		if (this->_isRoundEnding(timer) && timer % 2 == 1) {
			this->_currentFrame++;
			this->_updateRoundEndAnimation();
			return true;
		}
		this->_gameUpdate();
		this->_currentFrame++;
		// The timer and hit points are read afresh, since the step just run may have caused the
		// knockout; its sequence then starts in this same frame.
		if (this->_isRoundEnding(this->roundEndTimer)) {
			this->_updateRoundEndAnimation();
			return true;
		}
		// Two won rounds decide the match. This comes after the round-end test, so the last
		// knockout's sequence plays out before the end-of-match one takes over.
		if (this->_leftHUDData.score == 2 || this->_rightHUDData.score == 2)
			return this->_updateEndGameAnimation();
		if (this->roundStartTimer < 140)
			this->_updateRoundStartAnimation();
		return true;
	}

	void BattleManager::_gameUpdate()
	{
		auto lchr = &*this->_leftCharacter;
		auto rchr = &*this->_rightCharacter;
		// Both flags are taken before anything moves, so the left fighter's tick cannot decide
		// whether the right one moves. If the left enters a flash frame in this step, the right
		// still ticks once.
		bool leftFlash = hasFlash(lchr->getCurrentFrameData());
		bool rightFlash = hasFlash(rchr->getCurrentFrameData());

		this->_limitAnimTimer = (this->_limitAnimTimer + 1) % 360;
		for (auto &platform : this->_platforms)
			tick(*platform);

		// A flash frame freezes the other side; with both on one, the left side moves.
		if (!rightFlash || leftFlash)
			tick(*lchr);
		if (!leftFlash)
			tick(*rchr);

		// The frames are read again after the ticks: a flash that has just begun already freezes
		// objects, decorations and hits. Removals, collisions and HUD updates below run
		// regardless.
		if (!hasFlash(lchr->getCurrentFrameData()) && !hasFlash(rchr->getCurrentFrameData())) {
			HitList hits;

			// Objects registered during these updates wait for the next step.
			for (size_t i = 0, count = this->_objects.size(); i < count; i++)
				tick(*this->_objects[i].second);
			for (auto &object : this->_stageObjects)
				tick(*object);

			collect(hits, *lchr, *rchr);
			collect(hits, *rchr, *lchr);
			// A comboed fighter's opponent and the platforms ignore each other.
			for (auto &platform : this->_platforms) {
				if (rchr->getComboCtr() == 0) {
					collect(hits, *lchr, *platform);
					collect(hits, *platform, *lchr);
				}
				if (lchr->getComboCtr() == 0) {
					collect(hits, *rchr, *platform);
					collect(hits, *platform, *rchr);
				}
			}
			for (auto &[id, object] : this->_objects) {
				bool attacks = mayHit(*object);

				collect(hits, *lchr, *object);
				if (attacks)
					collect(hits, *object, *lchr);
				collect(hits, *rchr, *object);
				if (attacks)
					collect(hits, *object, *rchr);
				// Each object takes its turn as the attacker, so both directions of a pair get
				// tested: A against B in A's turn, B against A in B's.
				if (attacks)
					for (auto &[otherId, other] : this->_objects)
						if (other != object)
							collect(hits, *object, *other);
			}
			// Decorations are outside the state image and may draw on the menu generator: a hit from
			// or on one could never be rolled back or replayed, so they take no part in hits.

			// Every hit was found before any lands, each with the frame its attacker had then: trades land.
			for (auto &[attacker, victim, frame] : hits)
				if (!attacker->isDisabled(*victim)) {
					// isDisabled is asked as each hit lands, not when it was gathered, so the
					// effects of hits earlier in the list count. The victim reacts before the
					// attacker is told.
					victim->getHit(*attacker, frame);
					attacker->hit(*victim, frame);
				}
		}

		// Fighters are never removed from the match, so they must not report themselves dead, even
		// at 0 hit points: this step keeps running during a round end.
		DEBUG_ASSERT(!lchr->isDead());
		DEBUG_ASSERT(!rchr->isDead());

		// Must follow the landing of hits, whose pointers this could leave dangling, and precedes
		// the collisions so that dead objects push nobody.
		std::erase_if(this->_objects, [](auto &entry) { return entry.second->isDead(); });

		if (lchr->collides(*rchr))
			lchr->collide(*rchr);
		for (auto &[id, object] : this->_objects) {
			if (lchr->collides(*object))
				lchr->collide(*object);
			if (rchr->collides(*object))
				rchr->collide(*object);
		}

		lchr->postUpdate();
		rchr->postUpdate();

		// The fighter that started an attack last is drawn on top, the left one when both did.
		if (lchr->_startedAttack)
			this->_leftFirst = false;
		else if (rchr->_startedAttack)
			this->_leftFirst = true;
		// Cleared every step, so one attack changes the drawing order once. When neither fighter
		// has started an attack, the order stays as it was.
		lchr->_startedAttack = false;
		rchr->_startedAttack = false;

		// Updated last, so the records show the combo and guard state after this step's hits.
		this->_leftHUDData.update();
		this->_rightHUDData.update();
	}

	unsigned BattleManager::registerObject(const std::shared_ptr<IObject> &object)
	{
		// Incremented before use, so a count of 0 gives the first object id 1. Adding to the
		// vector may move its entries, which is why the step ticks objects by index; the objects
		// themselves stay where they are.
		this->lastObjectId++;
		this->_objects.emplace_back(this->lastObjectId, object);
		return this->lastObjectId;
	}

	std::shared_ptr<IObject> BattleManager::getObjectFromId(unsigned id) const
	{
		// A linear search. The returned pointer shares ownership, so the object outlives its
		// removal from the list for as long as the caller holds it.
		for (auto &[objectId, object] : this->_objects)
			if (objectId == id)
				return object;
		DEBUG_ASSERT(false);
	}

	const std::vector<std::pair<uint32_t, std::shared_ptr<IObject>>> &BattleManager::getObjects() const
	{
		// This is the live list: registering or removing an object can invalidate iterators and
		// references into it.
		return this->_objects;
	}

	const std::vector<std::shared_ptr<Platform>> &BattleManager::getPlatforms() const
	{
		return this->_platforms;
	}

	bool BattleManager::isLeftFirst() const
	{
		return this->_leftFirst;
	}

	uint32_t BattleManager::getCurrentFrame() const
	{
		return this->_currentFrame;
	}

	Character *BattleManager::getLeftCharacter()
	{
		return &*this->_leftCharacter;
	}

	const Character *BattleManager::getLeftCharacter() const
	{
		return &*this->_leftCharacter;
	}

	Character *BattleManager::getRightCharacter()
	{
		return &*this->_rightCharacter;
	}

	const Character *BattleManager::getRightCharacter() const
	{
		return &*this->_rightCharacter;
	}

	const std::vector<ReplayData> &BattleManager::getLeftReplayData() const
	{
		return this->_leftCharacter->getReplayData();
	}

	const std::vector<ReplayData> &BattleManager::getRightReplayData() const
	{
		return this->_rightCharacter->getReplayData();
	}
}
