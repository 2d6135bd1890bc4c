#ifndef EMBERLATTICE_TESTS_SHADOWFIXTURE_HPP
#define EMBERLATTICE_TESTS_SHADOWFIXTURE_HPP

#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Objects/Characters/QuellithStar/MatterShadow.hpp"
#include "LibCore/Objects/Characters/QuellithStar/NeutralShadow.hpp"
#include "LibCore/Objects/Characters/QuellithStar/SpiritShadow.hpp"
#include "LibCore/Objects/Characters/QuellithStar/VoidShadow.hpp"
#include "LibCore/Objects/CharacterFolder.hpp"
#include "LibCore/Objects/TestBattleManager.hpp"

namespace TestUtils
{
	/// A shadow of no element, whose activation block the test chooses.
	class PlainShadow : public Emberlattice::Shadow {
	public:
		PlainShadow(const std::vector<std::vector<Emberlattice::FrameData>> &blocks, unsigned hp, Emberlattice::Character *ownerObj, unsigned activateBlock = 4) :
			Shadow(blocks, hp, true, {500, 0}, ownerObj->getTeam() != 0, ownerObj, 0, sf::Color::White, activateBlock)
		{
		}
	};

	/// A shadow whose members tests reach, ticked as the battle manager ticks it.
	template<typename Base>
	class ShadowProbe : public Base {
	public:
		using Base::Base;
		using Base::_activateBlock;
		using Base::_ownerKilled;
		using Base::_invincibleTime;
		using Base::_boxSize;
		using Base::_idleCounter;
		using Base::_loopInfo;
		using Base::_position;
		using Base::_team;
		using Base::_hp;
		using Base::_hitStop;
		using Base::_dead;
		using Base::_action;
		using Base::_actionBlock;
		using Base::_animation;
		using Base::_animationCtr;
		using Base::_newAnim;
		using Base::_sprite;
		using Base::_moves;
		using Base::_fdCache;
		using Base::_die;

		void tick()
		{
			this->fdCacheValid = false;
			this->update();
			this->_computeFrameDataCache();
		}

		/// Stands on the first frame of the idle block.
		void idle()
		{
			this->_actionBlock = 1;
			this->_animation = 0;
			this->_animationCtr = 0;
		}

		uint8_t alpha() const
		{
			return this->_sprite.getColor().a;
		}

		void setAlpha(uint8_t alpha)
		{
			auto color = this->_sprite.getColor();

			color.a = alpha;
			this->_sprite.setColor(color);
		}
	};

	/// Reads the members of any shadow, whatever its class.
	class ShadowView : public Emberlattice::Shadow {
	public:
		ShadowView() = delete;

		static sf::Color tint(const Shadow &shadow) { return (shadow.*(&ShadowView::_sprite)).getColor(); }
		static uint32_t activateBlock(const Shadow &shadow) { return shadow.*(&ShadowView::_activateBlock); }
		static uint16_t hp(const Shadow &shadow) { return shadow.*(&ShadowView::_hp); }
		static Emberlattice::Vector2f position(const Shadow &shadow) { return shadow.*(&ShadowView::_position); }
	};

	class VoidProbe : public ShadowProbe<Emberlattice::VoidShadow> {
	public:
		using ShadowProbe::ShadowProbe;
		using VoidShadow::_attacking;
	};

	/// A frame of duration ticks with a 10 x 10 hurt box and a 30 x 20 hit box.
	inline Emberlattice::FrameData shadowFrame(unsigned duration = 1)
	{
		Emberlattice::FrameData frame;

		frame.duration = duration;
		frame.size = {20, 40};
		frame.hurtBoxes = {Emberlattice::Box{{0, 0}, {10, 10}}};
		frame.hitBoxes = {Emberlattice::Box{{-20, 40}, {30, 20}}};
		return frame;
	}

	/// The eight blocks of every shadow move (appear, idle, dying, dying backwards and the four
	/// activation blocks), each of frames frames of duration ticks.
	inline std::vector<std::vector<Emberlattice::FrameData>> shadowBlocks(size_t frames = 5, unsigned duration = 1, size_t count = 8)
	{
		return std::vector<std::vector<Emberlattice::FrameData>>(count, std::vector<Emberlattice::FrameData>(frames, shadowFrame(duration)));
	}

	/// The shadow makers by sub-object id, as a shadow spawner's table holds them.
	inline const Emberlattice::ShadowCreate shadowMakers[] = {
		Emberlattice::NeutralShadow::create,
		Emberlattice::SpiritShadow::create,
		Emberlattice::VoidShadow::create,
		Emberlattice::MatterShadow::create,
	};

	/// A fighter whose sub-objects are shadows: id i makes shadowMakers[i] at x 500 with 100 hp.
	class ShadowFighter : public CharacterProbe {
	public:
		using CharacterProbe::CharacterProbe;
		using Character::_lastInputs;

		std::pair<unsigned, std::shared_ptr<Emberlattice::IObject>> _spawnSubObject(Emberlattice::BattleManager &battle, unsigned id, bool registerIt) override
		{
			std::shared_ptr<Emberlattice::IObject> object{shadowMakers[id](shadowBlocks(), 100, true, {500, 0}, this->_team != 0, this, id, true)};

			if (!registerIt)
				return {0, object};
			return {battle.registerObject(object), object};
		}

		std::shared_ptr<Emberlattice::IObject> spawnInto(Emberlattice::BattleManager &battle, unsigned id, size_t slot)
		{
			auto spawned = this->_spawnSubObject(battle, id, true);

			this->_subobjects[slot] = spawned;
			return spawned.second;
		}
	};

	/// A test battle whose two fighters are scratch ones standing on a one-frame move with a hurt box:
	/// the left one owns the shadows, the right one is their target.
	class ShadowBattle : public TestBattleManager {
	public:
		using BattleManager::_leftCharacter;
		using BattleManager::_rightCharacter;
		using BattleManager::_leftFirst;
	};

	class ShadowFixture : public testing::Test {
	protected:
		Context context;
		ShadowBattle *battle = nullptr;
		CharacterProbe *owner = nullptr;
		CharacterProbe *opponent = nullptr;

		void SetUp() override
		{
			auto manager = std::make_unique<ShadowBattle>();

			this->battle = manager.get();
			manager->_leftCharacter = std::make_unique<CharacterProbe>();
			manager->_rightCharacter = std::make_unique<CharacterProbe>();
			this->owner = static_cast<CharacterProbe *>(manager->_leftCharacter.get());
			this->opponent = static_cast<CharacterProbe *>(manager->_rightCharacter.get());
			this->owner->_team = 0;
			this->opponent->_team = 1;
			for (auto fighter : {this->owner, this->opponent}) {
				fighter->_moves[0] = {{shadowFrame()}};
				fighter->_position = {2000, 0};
			}
			this->owner->setOpponent(this->opponent);
			this->opponent->setOpponent(this->owner);
			Emberlattice::game->battleMgr = std::move(manager);
		}

		void TearDown() override
		{
			if (Emberlattice::game)
				Emberlattice::game->battleMgr.reset();
		}

		/// The log lines since the mark that hold name, once the context is gone.
		std::vector<std::string> linesOf(const std::string &name)
		{
			this->battle = nullptr;
			Emberlattice::game->battleMgr.reset();

			std::vector<std::string> result;

			for (auto &line : TestUtils::messagesSinceMark(this->context.finish()))
				if (line.find(name) != std::string::npos)
					result.push_back(line);
			return result;
		}

		/// A shadow of the class, owned by the left fighter, tinted, with its frame cache computed.
		template<typename Probe = ShadowProbe<PlainShadow>, typename... Args>
		std::unique_ptr<Probe> make(Args &&...args)
		{
			auto shadow = std::make_unique<Probe>(std::forward<Args>(args)...);

			shadow->_computeFrameDataCache();
			return shadow;
		}

		template<typename Probe>
		std::unique_ptr<Probe> element(unsigned hp = 100, std::vector<std::vector<Emberlattice::FrameData>> blocks = shadowBlocks())
		{
			return this->make<Probe>(blocks, hp, true, Emberlattice::Vector2f{500, 0}, false, this->owner, 0, true);
		}
	};
}

#endif //EMBERLATTICE_TESTS_SHADOWFIXTURE_HPP
