/*
 * Checks what building and destroying a battle does to the textures, fighters and stage objects it
 * is given. Each test makes a BattleProbe from a stage and two sets of fighter parameters and
 * looks at its fields or at what it leaves behind. Reference counts are the main tool:
 * HeldTextures keeps one reference per path before the battle exists, so a count of 2 means that
 * the battle holds one too, and 1 means that it gave it back. The path list must follow the
 * battle's loading order, since handles are compared by index.
 */
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/AssertionText.hpp"
#include "BattleFixture.hpp"
#include "ScriptedObjects.hpp"

using namespace Emberlattice;

namespace
{
	using BattleManagerBuild = TestUtils::MatchFixture;
	using TestUtils::HeldTextures;
	using TestUtils::textureRefs;

	/// Every texture path the manager loads through the texture manager, in its order of loading.
	std::vector<std::string> loadedPaths()
	{
		// The move icons come first, so an index into spritesPaths is also an index into the held
		// handles.
		std::vector<std::string> paths(spritesPaths.begin(), spritesPaths.end());

		// Offsets after the move icons: 0 is the stage, 1 and 2 the bubble and its mask, 3 and 4
		// the stalling signs, 5 to 12 the eight limit rings, 13 to 26 the fourteen HUD sprites.
		// Adding or moving an entry shifts the indexes that the first test computes from this
		// order.
		paths.insert(paths.end(), {
			"assets/stages/cinder_terrace.png",
			"assets/effects/oosBubble.png", "assets/effects/oosBubbleMask.png",
			"assets/battleui/meter_warning.png", "assets/battleui/meter_penalty.png",
			"assets/battleui/void_limit.png", "assets/battleui/void_limit2.png",
			"assets/battleui/matter_limit.png", "assets/battleui/matter_limit2.png",
			"assets/battleui/spirit_limit.png", "assets/battleui/spirit_limit2.png",
			"assets/battleui/neutral_limit.png", "assets/battleui/neutral_limit2.png",
			"assets/battleui/player_hud.png", "assets/battleui/meterbars.png", "assets/battleui/meterbars_disabled.png",
			"assets/battleui/guard.png", "assets/battleui/guardbar.png", "assets/battleui/guardbartmp.png",
			"assets/battleui/guard_red.png", "assets/battleui/lifebar.png", "assets/battleui/lifebar_red.png",
			"assets/battleui/lifebar_texture.png", "assets/battleui/overdrive.png",
			"assets/battleui/overdrive_outline.png", "assets/battleui/round_container.png",
			"assets/battleui/round_point.png",
		});
		return paths;
	}

	TestUtils::ScriptedFighter *fighter(const std::string &name, TestUtils::Events &events)
	{
		// A battle destroys its fighters along with itself, so the tests hand over the raw pointer
		// and do not delete it.
		return new TestUtils::ScriptedFighter(name, events);
	}
}

TEST_F(BattleManagerBuild, TakesOneReferencePerTextureAndGivesThemAllBack)
{
	// Taken before the battle is built, so that the battle's own loads show up as a second
	// reference.
	HeldTextures held(loadedPaths());
	TestUtils::Events events;

	{
		// The inner block ends the battle's life before the counts are read again below.
		TestUtils::BattleProbe battle(this->fullStage(), TestUtils::sparringParams(fighter("L", events), this->leftIcon),
			TestUtils::sparringParams(fighter("R", events), this->rightIcon));

		for (unsigned count : held.counts())
			EXPECT_EQ(count, 2U);
		EXPECT_EQ(textureRefs(this->leftIcon), 2U);
		EXPECT_EQ(textureRefs(this->rightIcon), 2U);
		// The tables' order.
		for (size_t i = 0; i < spritesPaths.size(); i++)
			EXPECT_EQ(battle._moveSprites[i], held.handles[i]) << spritesPaths[i];
		// After the move icons: the stage, the marker and mask, the two stalling signs, the rings, the HUD.
		const size_t rings = spritesPaths.size() + 5;

		EXPECT_EQ(battle._stage.textureHandle, held.handles[spritesPaths.size()]);
		// The rings start at offset 5, so rings - 1 is offset 4, meter_penalty.png.
		EXPECT_EQ(battle._stallDown.textureHandle, held.handles[rings - 1]);
		for (size_t i = 0; i < 8; i++)
			EXPECT_EQ(battle._limitSprites[i].textureHandle, held.handles[rings + i]) << i;
		// The eight rings come before the HUD sprites: HUD index 3 is offset 5 + 8 + 3 = 16,
		// guard.png.
		for (size_t i = 0; i < 14; i++)
			EXPECT_EQ(battle._battleHudSprite[i].textureHandle, held.handles[rings + 8 + i]) << i;
		// Each icon is shown by two sprites, in the HUD and in the bubble, yet its count above is
		// 2: one reference from the fixture and one from the battle.
		EXPECT_EQ(battle._leftIcon.textureHandle, this->leftIcon);
		EXPECT_EQ(battle._leftBubbleIcon.textureHandle, this->leftIcon);
		EXPECT_EQ(battle._rightIcon.textureHandle, this->rightIcon);
		EXPECT_EQ(battle._rightBubbleIcon.textureHandle, this->rightIcon);
		EXPECT_EQ(battle._nbPlatform, 2U);
		EXPECT_EQ(battle._platforms.size(), 2U);
		EXPECT_EQ(battle._stageObjects.size(), 1U);
		EXPECT_EQ(battle.getLeftCharacter()->getTeam(), 0U);
		EXPECT_EQ(battle.getRightCharacter()->getTeam(), 1U);
	}
	for (unsigned count : held.counts())
		EXPECT_EQ(count, 1U);
	EXPECT_EQ(textureRefs(this->leftIcon), 1U);
	EXPECT_EQ(textureRefs(this->rightIcon), 1U);
}

TEST_F(BattleManagerBuild, LinksAndInitialisesTheFightersFromTheirParameters)
{
	TestUtils::Events events;
	auto left = fighter("L", events);
	auto right = fighter("R", events);
	auto leftParams = TestUtils::sparringParams(left, this->leftIcon);
	auto rightParams = TestUtils::sparringParams(right, this->rightIcon);

	// The two sides get different values, so that parameters given to the wrong fighter would
	// show.
	leftParams.hp = 1234;
	rightParams.hp = 4321;
	rightParams.gravity = {0.5f, -2};

	TestUtils::BattleProbe battle(emptyStage(), leftParams, rightParams);

	EXPECT_EQ(left->_opponent, right);
	EXPECT_EQ(right->_opponent, left);
	EXPECT_EQ(battle.getLeftCharacter(), left);
	EXPECT_EQ(battle.getRightCharacter(), right);
	EXPECT_EQ(left->_hp, 1234);
	EXPECT_EQ(right->_baseHp, 4321);
	EXPECT_EQ(right->_baseGravity, Vector2f(0.5f, -2));
	EXPECT_EQ(left->_position.x, 200);
	EXPECT_EQ(right->_position.x, 800);
	EXPECT_TRUE(left->_atkDisabled);
	EXPECT_TRUE(right->_atkDisabled);
	EXPECT_EQ(battle._leftHUDData.chr, left);
	EXPECT_EQ(battle._rightHUDData.chr, right);
	EXPECT_FALSE(battle._leftHUDData.reversed);
	EXPECT_TRUE(battle._rightHUDData.reversed);
	// Addresses are compared because the HUD data must refer to the battle's own sprite, not to a
	// copy of it.
	EXPECT_EQ(&battle._leftHUDData.icon, &battle._leftIcon);
	EXPECT_EQ(&battle._rightHUDData.icon, &battle._rightIcon);
	EXPECT_EQ(&battle.getLeftReplayData(), &left->getReplayData());
	EXPECT_EQ(&battle.getRightReplayData(), &right->getReplayData());
	EXPECT_FALSE(battle.isLeftFirst());
	EXPECT_EQ(battle.getCurrentFrame(), 0U);
	EXPECT_TRUE(battle.getPlatforms().empty());
	EXPECT_EQ(battle._nbPlatform, 0U);

	// The icons are fitted into the marker and the HUD corner.
	auto bubble = game->textureMgr.getTextureSize(battle._oosBubble.textureHandle);
	// The bubble's width is divided by 32 for the left icon and by 48 for the right one. With a
	// bubble 64 wide the left scale would be 2, and the icon's top would lie 80 above the bubble's
	// bottom edge.
	float scale = static_cast<float>(bubble.x) / 32;

	EXPECT_FLOAT_EQ(battle._leftBubbleIcon.getScale().x, scale);
	EXPECT_FLOAT_EQ(battle._leftBubbleIcon.getPosition().y, static_cast<float>(bubble.y) - 40 * scale);
	EXPECT_FLOAT_EQ(battle._rightBubbleIcon.getScale().y, static_cast<float>(bubble.x) / 48);
	// In the HUD corner a fixed 65 takes the place of the bubble's width, giving about 2.03 on the
	// left and 1.35 on the right.
	EXPECT_FLOAT_EQ(battle._leftIcon.getScale().x, 65.f / 32);
	EXPECT_FLOAT_EQ(battle._rightIcon.getScale().y, 65.f / 48);
	EXPECT_EQ(battle._leftHUDData.target.getSize(), sf::Vector2u(bubble.x, bubble.y));
	EXPECT_TRUE(battle._stallDown.getTexture()->isRepeated());
	EXPECT_EQ(battle._stage.getPosition(), sf::Vector2f(-50, -600));

	// By loading order, 3 is guard.png and 10 is overdrive.png. The first is anchored at the
	// middle of its top edge and the second at its centre, while sprite 0 keeps its top left
	// corner.
	auto guard = game->textureMgr.getTextureSize(battle._battleHudSprite[3].textureHandle);
	auto overdrive = game->textureMgr.getTextureSize(battle._battleHudSprite[10].textureHandle);

	EXPECT_EQ(battle._battleHudSprite[3].getOrigin(), sf::Vector2f(guard.x / 2, 0));
	EXPECT_EQ(battle._battleHudSprite[10].getOrigin(), sf::Vector2f(overdrive.x / 2, overdrive.y / 2));
	EXPECT_EQ(battle._battleHudSprite[0].getOrigin(), sf::Vector2f(0, 0));
	EXPECT_TRUE(battle._battleHudSprite[9].getTexture()->isRepeated());

	auto ring = game->textureMgr.getTextureSize(battle._limitSprites[6].textureHandle);

	EXPECT_EQ(battle._limitSprites[6].getOrigin(), sf::Vector2f(ring.x * 0.5f, ring.y * 0.5f));
}

TEST_F(BattleManagerBuild, AMissingImageStopsConstructionAndGivesEverythingBack)
{
	struct Case { const char *missing; std::string expected; };
	// The penalty sign appears twice to check two parts of its message, the failed expression and
	// the source file. The expected text stops before the line number, so moving code in those
	// files does not break the test.
	const Case cases[] = {
		{"assets/battleui/meter_penalty.png",
			"Debug Assertion this->_stallDown.textureHandle = game->textureMgr.load(\"assets/battleui/meter_penalty.png\") failed in "},
		{"assets/battleui/meter_penalty.png", "src/LibCore/Resources/Battle/BattleManager.cpp at line "},
		// A sprite bound without a texture fails in the texture manager.
		{"assets/effects/oosBubble.png", "src/LibCore/Resources/Assets/TextureManager.cpp at line "},
		{"assets/battleui/void_limit2.png", "src/LibCore/Resources/Assets/TextureManager.cpp at line "},
		{"assets/battleui/round_point.png", "src/LibCore/Resources/Assets/TextureManager.cpp at line "},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.missing);
		HeldTextures held(loadedPaths());
		TestUtils::Events events;
		// Equal counts afterwards show that the textures loaded before the failing one are
		// released as well, although the constructor never finished.
		auto before = held.counts();

		// The held reference alone would not make the load fail; the override sends the path to a
		// file that is not there.
		game->textureMgr.addOverride(c.missing, this->context.dir.file("missing.png"));

		auto text = TestUtils::thrownText([&] {
			TestUtils::BattleProbe battle(this->fullStage(), TestUtils::sparringParams(fighter("L", events), this->leftIcon),
				TestUtils::sparringParams(fighter("R", events), this->rightIcon));
		});

		// The texture manager belongs to the global game, so an override left in place would carry
		// over into the next case.
		game->textureMgr.removeOverride(c.missing);
		EXPECT_NE(text.find(c.expected), std::string::npos) << text;
		EXPECT_EQ(held.counts(), before);
		EXPECT_EQ(textureRefs(this->leftIcon), 1U);
		EXPECT_EQ(textureRefs(this->rightIcon), 1U);
	}
	// The penalty's failure names the constructor.
	game->textureMgr.addOverride("assets/battleui/meter_penalty.png", this->context.dir.file("missing.png"));

	TestUtils::Events events;
	auto text = TestUtils::thrownText([&] {
		TestUtils::BattleProbe battle(emptyStage(), TestUtils::sparringParams(fighter("L", events), this->leftIcon),
			TestUtils::sparringParams(fighter("R", events), this->rightIcon));
	});

	EXPECT_NE(text.find(" in Emberlattice::BattleManager::BattleManager("), std::string::npos) << text;
}

TEST_F(BattleManagerBuild, AStageWithoutMakersThrowsBadFunctionCall)
{
	TestUtils::Events events;
	auto stage = emptyStage();

	// Calling an empty std::function throws std::bad_function_call; the test expects it to leave
	// the constructor, with the left icon's reference given back.
	stage.objects = nullptr;
	EXPECT_THROW(TestUtils::BattleProbe(stage, TestUtils::sparringParams(fighter("L", events), this->leftIcon),
		TestUtils::sparringParams(fighter("R", events), this->rightIcon)), std::bad_function_call);
	EXPECT_EQ(textureRefs(this->leftIcon), 1U);
}

namespace
{
	/// Logs its name into a shared list when destroyed.
	template<typename Base>
	class Farewell : public Base {
	public:
		// Points to the test's own list, which must outlive the object.
		std::vector<std::string> *gone;
		std::string name;

		template<typename... Args>
		Farewell(std::vector<std::string> &gone, std::string name, Args &&...args) :
			Base(std::forward<Args>(args)...),
			gone(&gone),
			name(std::move(name))
		{
		}
		// A derived destructor's body runs before its base's, so the name is logged before Base
		// releases anything.
		~Farewell() override { this->gone->push_back(this->name); }
	};
}

TEST_F(BattleManagerBuild, DestructionReleasesObjectsAndPlatformsThenTheRightThenTheLeftFighterThenDecorations)
{
	std::vector<std::string> gone;
	TestUtils::Events events;
	auto platformFile = TestUtils::writePlatformFile(this->context.dir, {{0, {1}}, {1, {1}}, {2, {1}}, {3, {1}}});
	// The makers capture by reference and run while the battle is being built, so the list and the
	// platform file name must still be alive then.
	auto stage = stageWith(
		[&] { return std::vector<Platform *>{new Farewell<Platform>(gone, "platform", platformFile, 100.f, short(10), 60u, Vector2f{500, 100})}; },
		[&] { return std::vector<IObject *>{new Farewell<Object>(gone, "decoration")}; });
	auto left = new Farewell<TestUtils::ScriptedFighter>(gone, "left", "L", events);
	auto right = new Farewell<TestUtils::ScriptedFighter>(gone, "right", "R", events);
	auto battle = std::make_unique<TestUtils::BattleProbe>(stage, TestUtils::sparringParams(left, this->leftIcon),
		TestUtils::sparringParams(right, this->rightIcon));

	// The test keeps no shared pointer of its own, so the object dies as soon as the battle lets
	// go of it.
	battle->registerObject(std::make_shared<Farewell<Object>>(gone, "object"));
	battle.reset();
	EXPECT_EQ(gone, (std::vector<std::string>{"object", "platform", "right", "left", "decoration"}));
}
