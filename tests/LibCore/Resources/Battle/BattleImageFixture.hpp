#ifndef EMBERLATTICE_TESTS_BATTLEIMAGEFIXTURE_HPP
#define EMBERLATTICE_TESTS_BATTLEIMAGEFIXTURE_HPP

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>
#include "LibCore/Objects/Characters/Projectile.hpp"
#include "LibCore/Resources/Battle/BattleData.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Objects/CharacterFolder.hpp"
#include "LibCore/Objects/PlatformFile.hpp"
#include "BattleFixture.hpp"

namespace TestUtils
{
	/// A fighter of the image tests: its sub-object slots and a few members of its image.
	class ImageFighter : public CharacterProbe {
	public:
		using CharacterProbe::CharacterProbe;
		using Character::_comboCtr;
		using Character::_lastInputs;

		/// Spawns entry index of its table, registered, into slot.
		std::shared_ptr<Emberlattice::IObject> spawnInto(Emberlattice::BattleManager &battle, unsigned index, size_t slot)
		{
			auto spawned = this->_spawnSubObject(battle, index, true);

			this->_subobjects[slot] = spawned;
			return spawned.second;
		}
	};

	/// The state image of a battle, exactly getBufferSize bytes long.
	inline std::vector<char> stateImage(const Emberlattice::BattleManager &battle)
	{
		std::vector<char> bytes(battle.getBufferSize());

		battle.copyToBuffer(bytes.data());
		return bytes;
	}

	/// The battle of the image tests, with its two fighters.
	class ImageBattle : public BattleProbe {
	public:
		using BattleProbe::BattleProbe;

		ImageFighter &left() { return static_cast<ImageFighter &>(*this->_leftCharacter); }
		ImageFighter &right() { return static_cast<ImageFighter &>(*this->_rightCharacter); }

		std::vector<char> image() const { return stateImage(*this); }
	};

	/// Sets every header field of the manager to a value of its own.
	inline void setHeader(TestUtils::ImageBattle &battle)
	{
		battle._currentFrame = 0x01020304;
		battle.lastObjectId = 7;
		battle.currentRound = 1;
		battle.roundEndTimer = 0x55;
		battle.roundStartTimer = -2;
		battle._limitAnimTimer = 359;
		battle.ended = true;

		auto &left = battle._leftHUDData;

		left.comboCtr = 120;
		left.hitCtr = 5;
		left.neutralLimit = 10;
		left.voidLimit = 20;
		left.spiritLimit = 30;
		left.matterLimit = 40;
		left.totalDamage = 1000;
		left.guardCooldownCtr = 6;
		left.odCooldownCtr = 7;
		left.lifeBarOffset = 8;
		left.stallDownOffset = 1.5f;
		left.proration = 0.5f;
		left.counterHit = true;
		left.score = 2;

		auto &right = battle._rightHUDData;

		right.comboCtr = 0x01000000;
		right.hitCtr = 0xFFFFFFFF;
		right.neutralLimit = 1;
		right.voidLimit = 2;
		right.spiritLimit = 3;
		right.matterLimit = 4;
		right.totalDamage = 0x10203;
		right.guardCooldownCtr = 0;
		right.odCooldownCtr = 9;
		right.lifeBarOffset = 0xAB;
		right.stallDownOffset = -2.0f;
		right.proration = 1.0f;
		right.counterHit = false;
		right.score = 1;
	}

	/// Changes every header field that setHeader set (the HUD fields the dumps leave out included).
	inline void shiftHeader(ImageBattle &battle)
	{
		battle._currentFrame++;
		battle.lastObjectId++;
		battle.currentRound++;
		battle.roundEndTimer++;
		battle.roundStartTimer = 5;
		battle._limitAnimTimer = 0;
		battle.ended = false;
		for (auto hud : {&battle._leftHUDData, &battle._rightHUDData}) {
			hud->comboCtr++;
			hud->hitCtr++;
			hud->neutralLimit++;
			hud->voidLimit++;
			hud->spiritLimit++;
			hud->matterLimit++;
			hud->totalDamage++;
			hud->guardCooldownCtr++;
			hud->odCooldownCtr++;
			hud->lifeBarOffset++;
			hud->stallDownOffset++;
			hud->counterHit = !hud->counterHit;
		}
		battle._leftHUDData.proration = 0.75f;
		battle._rightHUDData.proration = 0.125f;
		battle._leftHUDData.score = 0;
		battle._rightHUDData.score = 2;
	}

	/// Entry LEFT_ENTRY of the left fighter's spawn table and RIGHT_ENTRY of the right one's, each
	/// missing from the other table, so that a restore spawning through the wrong fighter fails.
	constexpr unsigned LEFT_ENTRY = 0;
	constexpr unsigned RIGHT_ENTRY = 3;

	/// A running battle of two fighters from test folders on a stage of one platform (_nbPlatform 1),
	/// with a second platform added after construction, which the image leaves out.
	class BattleImageFixture : public MatchFixture {
	protected:
		ImageBattle *battle = nullptr;

		void SetUp() override
		{
			MatchFixture::SetUp();

			CharacterFolder leftFolder{this->context.dir, "left"};
			CharacterFolder rightFolder{this->context.dir, "right"};

			rightFolder.write("subobjects.json", R"([{
				"index": 3, "action": 7, "dir": "front",
				"spawn_offset": {"x": 10, "y": 20, "anchorX": "owner", "anchorY": "owner"},
				"hits": 1, "end_block": 2, "loop": false, "disable_on_hit": false
			}])");

			// Drawn sprites for every frame, so that each frame holds a texture reference.
			sf::Image sprite;

			sprite.create(8, 8, sf::Color::Blue);
			for (auto folder : {&leftFolder, &rightFolder})
				for (auto name : {"/ball.png", "/idle.png"})
					EXPECT_TRUE(sprite.saveToFile(folder->path + name));
			EXPECT_TRUE(sprite.saveToFile(this->context.dir.file("platform.png")));

			auto side = [](const CharacterFolder &folder, unsigned index, unsigned icon) {
				auto chr = new ImageFighter(index, folder.path, std::pair<std::vector<Emberlattice::Color>, std::vector<Emberlattice::Color>>{}, nullptr);

				return sparringParams(chr, icon);
			};
			auto &dir = this->context.dir;
			auto stage = stageWith(
				[&dir] { return std::vector<Emberlattice::Platform *>{new Emberlattice::Platform(writePlatformFile(dir, {{0, {1}}, {1, {1, 1}}, {2, {1}}, {3, {1, 1, 1}}}), 100, 5, 10, {200, 150})}; },
				[] { return std::vector<Emberlattice::IObject *>{}; }
			);
			auto manager = std::make_unique<ImageBattle>(stage, side(leftFolder, 0, this->leftIcon), side(rightFolder, 1, this->rightIcon));

			this->battle = manager.get();
			Emberlattice::game->battleMgr = std::move(manager);
			this->battle->_platforms.push_back(makePlatform(this->context.dir, 80, 5, 10, {600, 300}));
		}

		void TearDown() override
		{
			// A test that read its log has ended the context, and the battle with it.
			if (Emberlattice::game)
				MatchFixture::TearDown();
		}

		/// Spawns a sub-object of each fighter into its slot 0 (left first).
		void spawnBoth()
		{
			this->battle->left().spawnInto(*this->battle, LEFT_ENTRY, 0);
			this->battle->right().spawnInto(*this->battle, RIGHT_ENTRY, 0);
		}

		/// Where the first object record starts in an image of the current state.
		size_t recordsOffset() const
		{
			return sizeof(Emberlattice::BattleManager::Data) + this->battle->_leftCharacter->getBufferSize() + this->battle->_rightCharacter->getBufferSize();
		}
	};
}

#endif //EMBERLATTICE_TESTS_BATTLEIMAGEFIXTURE_HPP
