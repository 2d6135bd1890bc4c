#include <string>
#include "LibCore/Assert.hpp"
#include "LibCore/Objects/Characters/QuellithStar/Butterfly.hpp"
#include "LibCore/Objects/Characters/QuellithStar/Flower.hpp"
#include "LibCore/Objects/Characters/QuellithStar/OwnShadowHits.hpp"
#include "LibCore/Objects/Characters/QuellithStar/QuellithStar.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Battle/HUDCanvas.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	namespace
	{
		/// Where the stage ends on x; postUpdate clamps her to exactly these edges.
		constexpr float STAGE_MIN = 0;
		constexpr float STAGE_MAX = 1000;
		/// Ticks of invincibility the forward dash gives her shadows.
		constexpr unsigned DASH_INVINCIBILITY = 40;
		/// The marker that starts the butterfly attack.
		constexpr unsigned BUTTERFLY_MARKER = 15;
		/// Gauge slots and their placement in the HUD half.
		constexpr unsigned GAUGE_SLOTS = 15;
		constexpr unsigned STACKS_PER_SLOT = 3;
		constexpr float GAUGE_X = 20;
		constexpr float GAUGE_STEP = 10;
		constexpr float GAUGE_Y = 600;

		bool activatesShadows(unsigned action)
		{
			return action == ACTION_5A || action == ACTION_j5A;
		}

		/// Gives a member its value back when the scope ends, also when the wrapped call throws.
		template<typename T>
		class Restore {
			T &_member;
			T _old;

		public:
			Restore(T &member, T value) : _member(member), _old(member) { member = value; }
			~Restore() { this->_member = this->_old; }
			Restore(const Restore &) = delete;
			Restore &operator=(const Restore &) = delete;
		};
	}

	QuellithStar::QuellithStar(unsigned index, const std::string &folder, const std::pair<std::vector<Color>, std::vector<Color>> &palette, std::shared_ptr<IInput> input, const std::string &opponent) :
		Character(index, folder, palette, std::move(input))
	{
		auto name = "shadow_" + opponent + ".png";
		auto shadowImage = game->textureMgr.load(folder + "/" + name);

		game->logger.debug("QuellithStar class created");
		try {
			DEBUG_ASSERT(this->_subObjectsData.find(ACTION_HAPPY_BUTTERFLY) != this->_subObjectsData.end());
			DEBUG_ASSERT(this->_subObjectsData.find(ACTION_WEIRD_BUTTERFLY) != this->_subObjectsData.end());
			DEBUG_ASSERT(this->_subObjectsData.find(ACTION_SHADOW) != this->_subObjectsData.end());
			this->_checkOwnData();
			// Every spawn-table entry must be buildable the way her spawner builds it, before the match.
			this->_checkSubObjects();
		} catch (...) {
			game->textureMgr.remove(shadowImage);
			throw;
		}
		// Changed before any shadow shares it: the reference to its action 0 stays valid.
		auto &tinted = this->_tintedShadowMoves.own()[0];

		tinted = this->_subObjectsData.at(ACTION_SHADOW);
		for (auto &block : tinted)
			for (auto &frame : block) {
				frame.setSlave(true);
				frame.texturePath = name;
				frame.textureHandle = shadowImage;
				frame.setSlave(false);
			}
		// The frames hold their own references now.
		game->textureMgr.remove(shadowImage);

		auto hud = game->textureMgr.load(folder + "/hud.png");

		for (auto sprite : {&this->_gaugeEmpty, &this->_gaugeFull, &this->_gaugePartial}) {
			sprite->textureHandle = hud;
			game->textureMgr.setTexture(*sprite);
			sprite->setScale(0.25f, 0.25f);
		}

		auto size = game->textureMgr.getTextureSize(hud);
		int halfW = static_cast<int>(size.x / 2);
		int halfH = static_cast<int>(size.y / 2);

		this->_gaugeEmpty.setTextureRect({0, 0, halfW, halfH});
		this->_gaugeFull.setTextureRect({halfW, 0, halfW, halfH});
		this->_gaugePartial.setTextureRect({0, halfH, halfW, halfH});
	}

	QuellithStar::~QuellithStar()
	{
		// One reference serves the three gauge sprites.
		game->textureMgr.remove(this->_gaugeEmpty.textureHandle);
	}

	unsigned QuellithStar::getClassId() const
	{
		return 4;
	}

	void QuellithStar::init(BattleManager &battle, const InitData &data)
	{
		this->Character::init(battle, data);
		for (unsigned k = 0; k < this->_happyButterflies.size(); k++) {
			auto happy = this->_spawnSubObject(battle, HAPPY_BUTTERFLY_ID + k, true);

			this->_happyButterflies[k] = {happy.first, static_cast<Butterfly *>(happy.second.get())};

			// Made after its partner is stored: it receives it as its twin.
			auto weird = this->_spawnSubObject(battle, WEIRD_BUTTERFLY_ID + k, true);

			this->_weirdButterflies[k] = {weird.first, static_cast<Butterfly *>(weird.second.get())};
		}
	}

	bool QuellithStar::_startMove(unsigned action)
	{
		if (action == ACTION_BACKWARD_DASH && (this->_position.x == STAGE_MAX || this->_position.x == STAGE_MIN))
			return this->Character::_startMove(ACTION_CORNER_BACKDASH);
		return this->Character::_startMove(action);
	}

	bool QuellithStar::_canStartMove(unsigned action, const FrameData &data)
	{
		if (activatesShadows(action) && this->_stacks < ACTIVATION_COST)
			return false;
		return this->Character::_canStartMove(action, data);
	}

	void QuellithStar::_forceStartMove(unsigned action)
	{
		if (isBlockingAction(action) && this->_blockedObject) {
			for (auto &[id, butterfly] : this->_happyButterflies)
				if (butterfly)
					butterfly->defensiveFormation(*this->_blockedObject);
			for (auto &[id, butterfly] : this->_weirdButterflies)
				if (butterfly)
					butterfly->defensiveFormation(*this->_blockedObject);
		}
		if (action == ACTION_FORWARD_DASH)
			for (auto &[id, shadow] : this->_shadows)
				if (shadow)
					shadow->setInvincible(DASH_INVINCIBILITY);
		this->_hitShadow = false;
		this->Character::_forceStartMove(action);
	}

	Vector2f QuellithStar::_getButterflyAttackPos(unsigned index) const
	{
		if (this->_action != ACTION_6S)
			return {0, 0};
		return {static_cast<float>(this->_direction) * 840 + 20 * static_cast<float>(index), -20};
	}

	void QuellithStar::_applyNewAnimFlags()
	{
		if (!this->_newAnim)
			return;

		// The frame that starts now, read before the base's start effects.
		const auto *frame = this->getCurrentFrameData();
		unsigned marker = frame->specialMarker;
		unsigned block = frame->blockPlayerHitStop;
		auto fade = static_cast<unsigned char>(frame->blockOpponentHitStop);
		auto delay = static_cast<unsigned char>(frame->hitOpponentHitStop);
		auto travel = static_cast<unsigned char>(frame->hitPlayerHitStop);

		this->Character::_applyNewAnimFlags();
		if (marker == BUTTERFLY_MARKER) {
			for (unsigned k = 0; k < this->_happyButterflies.size(); k++)
				if (auto butterfly = this->_happyButterflies[k].second)
					butterfly->startAttack(this->_getButterflyAttackPos(k), block, fade, delay, travel);
		} else if (activatesShadows(this->_action) && marker != 0) {
			for (auto &[id, shadow] : this->_shadows)
				if (shadow)
					shadow->activate();
			// Spent even without shadows; the counter is unsigned and stops at 0.
			this->_stacks -= this->_stacks < ACTIVATION_COST ? this->_stacks : ACTIVATION_COST;
		}
	}

	void QuellithStar::_tickMove()
	{
		this->Character::_tickMove();
		// Dropped before the spawn test: her image saves a dead flower as none, so a restored tick and a
		// straight one must both see the slot empty here.
		if (this->_flower && this->_flower->second && this->_flower->second->isDead())
			this->_flower.reset();
		if ((this->_action == ACTION_CROUCHING || this->_action == ACTION_CROUCH) && !this->_flower) {
			auto spawned = this->_spawnSubObject(*game->battleMgr, FLOWER_ID, true);

			this->_flower.emplace(spawned.first, std::static_pointer_cast<Flower>(spawned.second));
		}
	}

	void QuellithStar::_blockMove(Object *other, const FrameData &data)
	{
		Restore<Object *> blocked{this->_blockedObject, other};

		this->Character::_blockMove(other, data);
	}

	bool QuellithStar::_canCancel(unsigned action)
	{
		Restore<bool> hasHit{this->_hasHit, this->_hasHit || this->_hitShadow};

		return this->Character::_canCancel(action);
	}

	bool QuellithStar::hits(const IObject &other) const
	{
		if (!this->showsHitBoxes())
			return false;

		// The test is const but reads _hasHit through the base: cleared for its duration only.
		auto self = const_cast<QuellithStar *>(this);

		return OwnShadowHits::test(other, this->_team, self->_hasHit, [&] { return this->Character::hits(other); });
	}

	bool QuellithStar::collides(const IObject &other) const
	{
		auto theirs = other.getCurrentFrameData();

		// Most of her objects (butterflies, shadows) have no collision box: answered before the cast.
		return theirs && theirs->collisionBox && this->Character::collides(other);
	}

	void QuellithStar::hit(IObject &other, const FrameData *data)
	{
		if (!OwnShadowHits::isOwnShadow(other, this->_team)) {
			// Counted as landed after a shadow jump: the base then skips its own jump off the stale frame.
			this->_hasHit |= this->_shadowJumped;
			this->Character::hit(other, data);
			return;
		}
		this->_speed.x += static_cast<float>(data->pushBack) * -this->_dir;
		if (!this->_hasHit && !this->_shadowJumped && this->getCurrentFrameData()->oFlag.nextBlockOnHit) {
			// Only a cached frame goes stale: without one the later hits read the new block's frame.
			this->_shadowJumped = this->fdCacheValid;
			this->_actionBlock++;
			DEBUG_ASSERT_MSG(
				this->_actionBlock != this->_moves.at(this->_action).size(),
				"Action " + actionToString(this->_action) + " is missing block " + std::to_string(this->_actionBlock)
			);
			this->_animationCtr = 0;
			this->Object::_onMoveEnd(*data);
		}
		this->_hitShadow = true;
	}

	void QuellithStar::getHit(IObject &other, const FrameData *data)
	{
		auto attacker = dynamic_cast<const Object *>(&other);

		if (!attacker || attacker->getTeam() != 4) {
			this->Character::getHit(other, data);
			return;
		}

		Restore<bool> hasHit{this->_hasHit, false};

		this->Character::getHit(other, data);
	}

	void QuellithStar::postUpdate()
	{
		this->Character::postUpdate();
		this->_shadowJumped = false;
		for (auto it = this->_shadows.begin(); it != this->_shadows.end();) {
			if (!it->second || !it->second->isDead()) {
				++it;
				continue;
			}
			if (this->_stacks < MAX_STACKS && it->second->wasOwnerKilled())
				this->_stacks++;
			it = this->_shadows.erase(it);
		}
	}

	void QuellithStar::drawSpecialHUD(HUDCanvas &target)
	{
		for (unsigned k = 0; k < GAUGE_SLOTS; k++) {
			sf::Vector2f pos{GAUGE_X + GAUGE_STEP * static_cast<float>(k), GAUGE_Y};

			if (this->_stacks >= STACKS_PER_SLOT * (k + 1)) {
				this->_gaugeFull.setPosition(pos);
				target.draw(this->_gaugeFull);
				continue;
			}
			this->_gaugeEmpty.setPosition(pos);
			target.draw(this->_gaugeEmpty);
			if (this->_stacks <= STACKS_PER_SLOT * k)
				continue;

			auto size = game->textureMgr.getTextureSize(this->_gaugePartial.textureHandle);
			int halfW = static_cast<int>(size.x / 2);
			int halfH = static_cast<int>(size.y / 2);
			int width = halfW * static_cast<int>(this->_stacks - STACKS_PER_SLOT * k) / static_cast<int>(STACKS_PER_SLOT);

			this->_gaugePartial.setTextureRect({0, halfH, width, halfH});
			this->_gaugePartial.setPosition(pos);
			target.draw(this->_gaugePartial);
		}
		this->Character::drawSpecialHUD(target);
	}
}
