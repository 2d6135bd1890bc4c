#ifndef EMBERLATTICE_TESTS_BATTLEFIXTURE_HPP
#define EMBERLATTICE_TESTS_BATTLEFIXTURE_HPP

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <SFML/Graphics/Image.hpp>
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Platform.hpp"
#include "LibCore/Objects/StageObject.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/ContextFixture.hpp"
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Objects/DecorationFiles.hpp"
#include "LibCore/Objects/PlatformFile.hpp"
#include "LibCore/Resources/Assets/TextureManagerProbe.hpp"

namespace TestUtils
{
	/// A battle manager whose members tests read and set, and whose steps they call one by one.
	class BattleProbe : public Emberlattice::BattleManager {
	public:
		using BattleManager::BattleManager;
		using BattleManager::_nbPlatform;
		using BattleManager::_tpsTimes;
		using BattleManager::_stage;
		using BattleManager::_stallWarning;
		using BattleManager::_stallDown;
		using BattleManager::_leftBubbleIcon;
		using BattleManager::_rightBubbleIcon;
		using BattleManager::_leftIcon;
		using BattleManager::_rightIcon;
		using BattleManager::_oosBubble;
		using BattleManager::_oosBubbleMask;
		using BattleManager::_battleHudSprite;
		using BattleManager::_limitSprites;
		using BattleManager::_roundSprite;
		using BattleManager::_roundTextures;
		using BattleManager::_speed;
		using BattleManager::_stageObjects;
		using BattleManager::_moveSprites;
		using BattleManager::_leftFirst;
		using BattleManager::_leftCharacter;
		using BattleManager::_rightCharacter;
		using BattleManager::_platforms;
		using BattleManager::_objects;
		using BattleManager::currentRound;
		using BattleManager::lastObjectId;
		using BattleManager::roundEndTimer;
		using BattleManager::_currentFrame;
		using BattleManager::roundStartTimer;
		using BattleManager::_limitAnimTimer;
		using BattleManager::ended;
		using BattleManager::_leftHUDData;
		using BattleManager::_rightHUDData;
		using BattleManager::_gameUpdate;
		using BattleManager::_updateRoundStartAnimation;
		using BattleManager::_updateRoundEndAnimation;
		using BattleManager::_updateEndGameAnimation;
	};

	/// The references a texture handle holds in the running context; 0 when it is not live.
	inline unsigned textureRefs(unsigned handle)
	{
		return Emberlattice::TextureManagerProbe::refs(Emberlattice::game->textureMgr, handle);
	}

	/// Holds one reference to the texture of every path while it lives, so that a test can read the
	/// references others add and give back.
	struct HeldTextures {
		std::vector<unsigned> handles;

		explicit HeldTextures(const std::vector<std::string> &paths)
		{
			for (auto &path : paths) {
				this->handles.push_back(Emberlattice::game->textureMgr.load(path));
				EXPECT_NE(this->handles.back(), 0U) << path;
			}
		}
		~HeldTextures()
		{
			for (auto handle : this->handles)
				Emberlattice::game->textureMgr.remove(handle);
		}
		HeldTextures(const HeldTextures &) = delete;
		HeldTextures &operator=(const HeldTextures &) = delete;

		/// The references of each texture, the holder's own included.
		std::vector<unsigned> counts() const
		{
			std::vector<unsigned> result;

			for (auto handle : this->handles)
				result.push_back(textureRefs(handle));
			return result;
		}
	};

	/// The parameters of the "chr.json" of a fighter's folder for a side, with the fighter given.
	inline Emberlattice::BattleManager::CharacterParams folderParams(Emberlattice::Character *chr, unsigned icon, const std::string &folder)
	{
		auto json = nlohmann::json::parse(readFile(folder + "/chr.json"));

		return {
			chr, icon, json["hp"], {json["gravity"]["x"], json["gravity"]["y"]},
			json["jump_count"], json["air_dash_count"], json["air_movements"],
			json["mana_max"], json["mana_start"], json["mana_regen"],
			json["guard_bar"], json["guard_break_cooldown"], json["overdrive_cooldown"],
			json["ground_drag"], {json["air_drag"]["x"], json["air_drag"]["y"]},
		};
	}

	/// The parameters of the test fighter's "chr.json" for a side, with the fighter given.
	inline Emberlattice::BattleManager::CharacterParams sparringParams(Emberlattice::Character *chr, unsigned icon)
	{
		return folderParams(chr, icon, "assets/characters/sparring");
	}

	/// A game context with a window, the generated battle images, an icon per side and stages to build
	/// matches of: the later battle, roster and online tests start from it.
	class MatchFixture : public testing::Test {
	protected:
		Context context;
		/// One reference each, held by the fixture; a manager adds its own.
		unsigned leftIcon = 0;
		unsigned rightIcon = 0;

		void SetUp() override
		{
			Emberlattice::game->screen = std::make_unique<Emberlattice::Screen>("battle");

			// Icons of different sizes, loaded from files as a scene loads them, so their counts show.
			this->leftIcon = this->icon("left.png", 32, 40, sf::Color(40, 90, 200));
			this->rightIcon = this->icon("right.png", 48, 30, sf::Color(200, 60, 40));
			ASSERT_NE(this->leftIcon, 0U);
			ASSERT_NE(this->rightIcon, 0U);
		}

		void TearDown() override
		{
			Emberlattice::game->battleMgr.reset();
			Emberlattice::game->textureMgr.remove(this->leftIcon);
			Emberlattice::game->textureMgr.remove(this->rightIcon);
		}

		/// Writes a plain icon into the test's folder and loads it.
		unsigned icon(const std::string &name, unsigned width, unsigned height, sf::Color color) const
		{
			sf::Image image;

			image.create(width, height, color);
			EXPECT_TRUE(image.saveToFile(this->context.dir.file(name)));
			return Emberlattice::game->textureMgr.load(this->context.dir.file(name));
		}

		/// A stage with the image of the first demo stage, no decoration and no platform.
		static Emberlattice::BattleManager::StageParams emptyStage()
		{
			return {
				"assets/stages/cinder_terrace.png",
				[] { return std::vector<Emberlattice::IObject *>{}; },
				[] { return std::vector<Emberlattice::Platform *>{}; },
			};
		}

		/// A stage with the platforms and decorations the makers give.
		static Emberlattice::BattleManager::StageParams stageWith(std::function<std::vector<Emberlattice::Platform *>()> platforms,
			std::function<std::vector<Emberlattice::IObject *>()> objects)
		{
			auto stage = emptyStage();

			stage.platforms = std::move(platforms);
			stage.objects = std::move(objects);
			return stage;
		}

		/// The first demo stage's two platforms and one decoration of the fixture's own files.
		Emberlattice::BattleManager::StageParams fullStage() const
		{
			auto decoration = writeLooks(this->context.dir, {{0, 2}}, "deco.json");

			return stageWith(
				[] {
					return std::vector<Emberlattice::Platform *>{
						new Emberlattice::Platform("assets/stages/platforms/platform.json", 200, 800, 600, {250, 180}),
						new Emberlattice::Platform("assets/stages/platforms/platform.json", 200, 800, 600, {750, 180}),
					};
				},
				[decoration] {
					nlohmann::json entry = {{"framedata", decoration}, {"action", 0}, {"x", 500}, {"y", 100}, {"team", 3}, {"dir", true}};

					return std::vector<Emberlattice::IObject *>{new Emberlattice::StageObject(entry)};
				});
		}

		/// The test fighter driven by a script.
		static Emberlattice::Character *sparring(unsigned index, std::vector<Emberlattice::ScriptedInput::Row> rows)
		{
			return new Emberlattice::Character(index, "assets/characters/sparring", {}, std::make_shared<Emberlattice::ScriptedInput>(std::move(rows)));
		}

		/// A match of two test fighters on the stage, stored as the running battle.
		BattleProbe &startMatch(const Emberlattice::BattleManager::StageParams &stage,
			std::vector<Emberlattice::ScriptedInput::Row> leftRows, std::vector<Emberlattice::ScriptedInput::Row> rightRows)
		{
			return this->startMatch(stage, sparringParams(sparring(0, std::move(leftRows)), this->leftIcon),
				sparringParams(sparring(1, std::move(rightRows)), this->rightIcon));
		}

		/// A match of the given sides on the stage, stored as the running battle.
		BattleProbe &startMatch(const Emberlattice::BattleManager::StageParams &stage,
			const Emberlattice::BattleManager::CharacterParams &left, const Emberlattice::BattleManager::CharacterParams &right)
		{
			auto manager = std::make_unique<BattleProbe>(stage, left, right);
			auto &result = *manager;

			Emberlattice::game->battleMgr = std::move(manager);
			return result;
		}
	};
}

#endif //EMBERLATTICE_TESTS_BATTLEFIXTURE_HPP
