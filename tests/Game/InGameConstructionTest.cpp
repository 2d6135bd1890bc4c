/*
 * Checks what building an in-game scene leaves behind: fighter parameters, generator state, input
 * icons, stage objects and platforms. Tests that need other values change the fixture's stage or
 * JSON first, since build reads them at the time of the call, then look at game->battleMgr or at
 * the probe's members. Protected fields of fighters and of the battle manager are reached through
 * pointers to members. The last suite runs one test over several objects files that fail while
 * loading.
 */
#include <cstring>
#include <gtest/gtest.h>
#include "InGameFixture.hpp"
#include "LibCore/Objects/Cloud.hpp"
#include "LibCore/Objects/Platform.hpp"
#include "LibCore/Objects/StageObject.hpp"
#include "LibCore/Resources/Assets/TextureManagerProbe.hpp"

using namespace InGameTest;

namespace
{
	// The fighter state its battle parameters set, reached through pointers to members.
	struct FighterAccess : Character {
		// Naming the field through the derived struct satisfies the protected access check, while
		// the pointer's type belongs to the class that declares the field. It therefore applies to
		// a plain Character, with no cast and no FighterAccess object.
		static constexpr auto baseHp = &FighterAccess::_baseHp;
		static constexpr auto gravity = &FighterAccess::_baseGravity;
		static constexpr auto maxJumps = &FighterAccess::_maxJumps;
		static constexpr auto maxAirDash = &FighterAccess::_maxAirDash;
		static constexpr auto maxAirMovement = &FighterAccess::_maxAirMovement;
		static constexpr auto maxMana = &FighterAccess::_maxMana;
		static constexpr auto mana = &FighterAccess::_mana;
		static constexpr auto regen = &FighterAccess::_regen;
		static constexpr auto maxGuardBar = &FighterAccess::_maxGuardBar;
		static constexpr auto maxGuardCooldown = &FighterAccess::_maxGuardCooldown;
		static constexpr auto maxOdCooldown = &FighterAccess::_maxOdCooldown;
		static constexpr auto groundDrag = &FighterAccess::_groundDrag;
		static constexpr auto airDrag = &FighterAccess::_airDrag;
	};

	// The JSON must hold every key read here, because operator[] on a const json has no defined
	// result for a missing one. Both fixture documents come from the same chr.json, and the left
	// one only has values replaced.
	void expectParams(const Character &chr, const nlohmann::json &json, const char *side)
	{
		// Both sides run through the same lines, so the trace is what tells a left failure from a
		// right one.
		SCOPED_TRACE(side);
		EXPECT_EQ(chr.*FighterAccess::baseHp, json["hp"].get<uint16_t>());
		EXPECT_EQ((chr.*FighterAccess::gravity).x, json["gravity"]["x"].get<float>());
		EXPECT_EQ((chr.*FighterAccess::gravity).y, json["gravity"]["y"].get<float>());
		EXPECT_EQ(chr.*FighterAccess::maxJumps, json["jump_count"].get<unsigned>());
		EXPECT_EQ(chr.*FighterAccess::maxAirDash, json["air_dash_count"].get<unsigned>());
		EXPECT_EQ(chr.*FighterAccess::maxAirMovement, json["air_movements"].get<unsigned>());
		EXPECT_EQ(chr.*FighterAccess::maxMana, json["mana_max"].get<unsigned>());
		// Exact float comparison works here: the expected value is the same JSON number converted
		// to float.
		EXPECT_EQ(chr.*FighterAccess::mana, json["mana_start"].get<float>());
		EXPECT_EQ(chr.*FighterAccess::regen, json["mana_regen"].get<float>());
		EXPECT_EQ(chr.*FighterAccess::maxGuardBar, json["guard_bar"].get<unsigned>());
		EXPECT_EQ(chr.*FighterAccess::maxGuardCooldown, json["guard_break_cooldown"].get<unsigned>());
		EXPECT_EQ(chr.*FighterAccess::maxOdCooldown, json["overdrive_cooldown"].get<unsigned>());
		EXPECT_EQ(chr.*FighterAccess::groundDrag, json["ground_drag"].get<float>());
		EXPECT_EQ((chr.*FighterAccess::airDrag).x, json["air_drag"]["x"].get<float>());
		EXPECT_EQ((chr.*FighterAccess::airDrag).y, json["air_drag"]["y"].get<float>());
	}

	class InGameConstruction : public Fixture {};

	// Counts clouds for id 1 and static objects for id 0. Cloud is tried first, so a cloud can't
	// count under id 0 even if it also passes the StageObject cast; an object of neither type adds
	// nothing.
	unsigned countOf(const std::vector<std::unique_ptr<IObject>> &objects, unsigned classId)
	{
		unsigned count = 0;

		for (auto &object : objects)
			count += dynamic_cast<Cloud *>(object.get()) ? classId == 1 : dynamic_cast<StageObject *>(object.get()) ? classId == 0 : 0;
		return count;
	}
}

TEST_F(InGameConstruction, EachSideGetsTheValuesOfItsOwnChrJson)
{
	// Every statistic differs between the sides, so a swapped or shared field shows.
	this->leftJson.update(nlohmann::json{
		{"hp", 9000}, {"gravity", {{"x", 0.25}, {"y", -0.5}}}, {"jump_count", 3}, {"air_dash_count", 4},
		{"air_movements", 5}, {"mana_max", 7000}, {"mana_start", 1500}, {"mana_regen", 0.125},
		{"guard_bar", 4000}, {"guard_break_cooldown", 450}, {"overdrive_cooldown", 900},
		{"ground_drag", 0.5}, {"air_drag", {{"x", 0.75}, {"y", 0.875}}},
	});

	// The shift binds tighter than the or: 3 | (1 << 16) is 65539, with 3 in the low 16 bits and 1
	// above them. The fighter must keep the whole number as its index.
	auto scene = this->build(std::make_shared<PadInput>(), std::make_shared<PadInput>(), 3 | 1 << 16, 2);
	auto &battle = *game->battleMgr;

	ASSERT_NE(battle.getLeftCharacter(), nullptr);
	EXPECT_EQ(battle.getLeftCharacter()->index, 3U | 1U << 16);
	EXPECT_EQ(battle.getRightCharacter()->index, 2U);
	expectParams(*battle.getLeftCharacter(), this->leftJson, "left");
	expectParams(*battle.getRightCharacter(), this->rightJson, "right");
	// The fixture passes false just before the return scene's name, and the flag is expected to
	// start out set.
	EXPECT_TRUE(scene->_replaySaved);
	EXPECT_EQ(scene->_returnScene, "char_select");
}

TEST_F(InGameConstruction, KeepsTheGeneratorStateAndParametersAndLoadsEveryInputIcon)
{
	// Seed and count are both moved to distinctive values, so a scene that kept only the seed
	// fails on the count of 17.
	game->battleRandom.seed(1234);
	game->battleRandom.discard(17);

	auto scene = std::make_unique<InGameProbe>(InGame::GameParams{1, 0, 2});

	EXPECT_EQ(scene->_randomState.seed, 1234U);
	EXPECT_EQ(scene->_randomState.count, 17U);
	// The bytes spell 1, 0 and 2 as three little-endian 32-bit numbers, which pins the order and
	// the packing of the parameters. The length is explicit because the literal contains zero
	// bytes.
	EXPECT_EQ(std::memcmp(&scene->_params, "\1\0\0\0\0\0\0\0\2\0\0\0", 12), 0);
	for (size_t i = 0; i < scene->_moveSprites.size(); i++)
		EXPECT_NE(scene->_moveSprites[i], 0U) << spritesPaths[i];
	EXPECT_EQ(scene->_paused, 0);
	EXPECT_EQ(scene->_moveList, nullptr);

	// Copied out first, since the scene that holds the handle is destroyed before its references
	// are counted.
	auto handle = scene->_moveSprites[0];

	scene.reset();
	EXPECT_EQ(TextureManagerProbe::refs(game->textureMgr, handle), 0U) << "the icons' references are given back";
}

TEST_F(InGameConstruction, TheDemoStageBuildsACloudAStaticObjectAndOnePlatformPerSkeleton)
{
	// Called directly, the function returns raw pointers that the caller must delete; in a running
	// match the battle manager's list owns the objects.
	auto objects = InGameProbe::_generateStageObjects(*this->stage);

	ASSERT_EQ(objects.size(), 2U);
	EXPECT_NE(dynamic_cast<Cloud *>(objects[0]), nullptr);
	EXPECT_NE(dynamic_cast<StageObject *>(objects[1]), nullptr);
	EXPECT_EQ(dynamic_cast<Cloud *>(objects[1]), nullptr);
	for (auto *object : objects)
		delete object;

	auto scene = this->build(std::make_shared<PadInput>(), std::make_shared<PadInput>());
	auto &stageObjects = (*game->battleMgr).*BattleAccess::stageObjects;
	auto &platforms = (*game->battleMgr).*BattleAccess::platforms;

	EXPECT_EQ(countOf(stageObjects, 1), 1U);
	EXPECT_EQ(countOf(stageObjects, 0), 1U);
	// The fixture builds with layout 0, so that layout's skeletons set the expected number. The
	// fixed 2 below keeps two empty lists from passing.
	ASSERT_EQ(platforms.size(), this->stage->platforms[0].size());
	ASSERT_EQ(platforms.size(), 2U);
}

TEST_F(InGameConstruction, AStageWithoutObjectsFileHasNoDecoration)
{
	// An empty argument makes stageJson erase the "objects" key, so this is a stage without the
	// key, not one with an empty path.
	this->stage.emplace(stageJson(""));
	EXPECT_TRUE(InGameProbe::_generateStageObjects(*this->stage).empty());
}

// A missing objects file throws out of the constructor, unlike a file that exists but fails
// inside, which is only logged.
TEST_F(InGameConstruction, AMissingObjectsFileFailsTheLoadAndKeepsThePreviousMatch)
{
	auto first = this->build(std::make_shared<PadInput>(), std::make_shared<PadInput>());
	auto *previous = game->battleMgr.get();

	this->stage.emplace(stageJson(this->context.dir.file("absent.json")));
	try {
		this->build(std::make_shared<PadInput>(), std::make_shared<PadInput>());
		FAIL() << "a missing objects file must fail the load";
	} catch (std::exception &e) {
		EXPECT_NE(std::string(e.what()).find("Cannot stat " + this->context.dir.file("absent.json")), std::string::npos) << e.what();
	}
	// The unchanged address shows that the failed build threw before replacing the current battle
	// manager.
	EXPECT_EQ(game->battleMgr.get(), previous);
}

namespace
{
	/// Objects files that fail inside: each gives one error line and no decoration.
	struct BrokenFile {
		// Becomes the test's name suffix, so it must be unique and made of characters gtest
		// accepts in names.
		const char *name;
		const char *text;
		// A fragment looked for inside the logged line, not the whole message.
		const char *error;
	};

	class BrokenObjectsFile : public Fixture, public ::testing::WithParamInterface<BrokenFile> {};
}

TEST_P(BrokenObjectsFile, IsLoggedOnceAndTheMatchRunsWithoutDecorations)
{
	auto path = this->context.dir.file("objects.json");

	TestUtils::writeFile(path, GetParam().text);
	this->stage.emplace(stageJson(path));
	{
		auto scene = this->build(std::make_shared<PadInput>(), std::make_shared<PadInput>());

		EXPECT_TRUE(((*game->battleMgr).*BattleAccess::stageObjects).empty());
		EXPECT_EQ(((*game->battleMgr).*BattleAccess::platforms).size(), 2U);
		EXPECT_TRUE(game->battleMgr->update()) << "the match runs";
	}
	// Run by hand, after the scene's block has ended, to release the match and the textures before
	// the context finishes and yields its log. The framework calls it again later, when its early
	// return covers a game that is already gone.
	this->TearDown();

	auto lines = this->context.finish();
	std::vector<std::string> errors;

	for (auto &line : lines)
		if (line.find("Error while loading objects: ") != std::string::npos)
			errors.push_back(line);
	ASSERT_EQ(errors.size(), 1U);
	EXPECT_NE(errors[0].find("[ERROR]: Error while loading objects: "), std::string::npos) << errors[0];
	EXPECT_NE(errors[0].find(GetParam().error), std::string::npos) << errors[0];
}

// A missing key reads as null, so NoClass gives the same type error as a class written as text;
// the second object of SecondObjectFails has a class but lacks its numbers.
INSTANTIATE_TEST_SUITE_P(InGame, BrokenObjectsFile, ::testing::Values(
	BrokenFile{"SyntaxError", "[{\"class\": 1,", "parse error"},
	BrokenFile{"ClassIsText", R"([{"class": "1", "framedata": "assets/stages/objects/ember_cloud.json", "x": 0, "y": 0, "team": 3, "minSpeed": 1, "maxSpeed": 2, "minY": 0, "maxY": 1}])", "type must be number"},
	BrokenFile{"NoClass", R"([{"framedata": "assets/stages/objects/brazier.json", "action": 0, "x": 0, "y": 0, "team": 3, "dir": true}])", "type must be number"},
	// The first object is built, then given back when the second fails.
	BrokenFile{"SecondObjectFails", R"([{"class": 0, "framedata": "assets/stages/objects/brazier.json", "action": 0, "x": 0, "y": 0, "team": 3, "dir": true}, {"class": 1, "framedata": "assets/stages/objects/ember_cloud.json"}])", "type must be number"},
	BrokenFile{"MissingFrameData", R"([{"class": 0, "framedata": "assets/stages/objects/none.json", "action": 0, "x": 0, "y": 0, "team": 3, "dir": true}])", "Cannot stat"}
), [](const auto &info) { return std::string(info.param.name); });
