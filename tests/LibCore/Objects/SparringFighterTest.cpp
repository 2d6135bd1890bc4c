/*
 * Checks the sparring fighter from its data up to its behaviour: the loaded move table, the flags
 * on chosen frames, the projectile it spawns, and how two fighters turn after crossing under a
 * driver. The last two tests need no battle and read the roster entry and the effect images
 * straight from disk. Moves are indexed by action, then block, then frame, so an index such as
 * [1][0] is the first frame of the second block.
 */
#include <map>
#include <vector>
#include <string>
#include <tuple>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <SFML/Graphics/Image.hpp>
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Objects/Characters/Projectile.hpp"
#include "CharacterFolder.hpp"
#include "LibCore/Objects/MatchDriver.hpp"
#include "TestBattleManager.hpp"

using namespace Emberlattice;
using TestUtils::CharacterProbe;

// The plain fighter every fighter test plays with, loaded from the committed folder and the
// generated images.
namespace
{
	const std::string folder = "assets/characters/sparring";

	// Adds nothing to the fixture and only gives these tests their suite name.
	class SparringFighterTest : public TestUtils::BattleFixture {};
}

TEST_F(SparringFighterTest, HoldsEveryForcedActionWithItsBlocks)
{
	CharacterProbe chr(0, folder, {}, nullptr);
	// Action to its exact number of blocks. The actions added below get 0, which means that only
	// their presence is checked.
	std::map<unsigned, size_t> blocks = {
		{0, 2}, {6, 3}, {7, 3}, {29, 3}, {34, 3}, {39, 4}, {40, 2}, {41, 2}, {42, 2}, {45, 2}, {52, 2}, {53, 2},
		{25, 3}, {30, 3}, {35, 3}, {58, 3}, {59, 3}, {60, 3},
	};

	for (unsigned action : {
		1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 19, 20, 54, 55, 56, 57, 43, 44, 46, 47, 48, 49, 50,
		26, 27, 28, 31, 32, 33, 36, 37, 38, 61, 62, 63, 450, 451, 452,
		100, 104, 101, 112, 150, 151, 152, 250, 251, 200, 201, 300, 103, 102, 124, 106, 107, 119, 131, 132,
		156, 109, 400, 401,
	})
		blocks.emplace(action, 0);
	for (auto &[action, count] : blocks) {
		SCOPED_TRACE(action);
		// Stops the test here when an action is missing, since the at() below would throw.
		ASSERT_EQ(chr._moves.count(action), 1U);
		if (count) {
			EXPECT_EQ(chr._moves.at(action).size(), count);
		}
	}
	// Goes through every loaded action, including those in neither list above.
	for (auto &[action, move] : chr._moves)
		for (auto &block : move)
			for (auto &frame : block) {
				EXPECT_FALSE(frame.hurtBoxes.empty()) << action;
				EXPECT_NE(frame.collisionBox, nullptr) << action;
				EXPECT_NE(frame.textureHandle, 0U) << action << " " << frame.texturePath;
			}
	// These eight actions have three blocks each in the table above, so this reads the first frame
	// of the middle one.
	for (unsigned action : {29U, 34U, 25U, 30U, 35U, 58U, 59U, 60U})
		EXPECT_GT(chr._moves.at(action)[1][0].specialMarker, 0U) << action;
}

TEST_F(SparringFighterTest, GuardFlagsSitWhereTheRulesLook)
{
	CharacterProbe chr(0, folder, {}, nullptr);
	// Element guard flags: 0 neutral, 1 matter, 2 spirit, 3 void.
	const std::pair<std::vector<unsigned>, int> parries[] = {
		{{26, 31, 36}, 2}, {{27, 32, 37}, 1}, {{28, 33, 38}, 3}, {{61, 62, 63}, 0},
	};

	for (auto &[actions, element] : parries)
		for (unsigned action : actions)
			for (auto &block : chr._moves.at(action)) {
				auto &flags = block[0].dFlag;
				// Listed in the order of the element numbers, so the index can be compared with
				// the element. For action 26, element 2, the four values must be 0, 0, 1, 0: the
				// right guard set and no other.
				int guards[] = {flags.neutralBlock, flags.matterBlock, flags.spiritBlock, flags.voidBlock};

				for (int i = 0; i < 4; i++)
					EXPECT_EQ(guards[i], i == element) << action << " element " << i;
			}
	// Looks at all frames of the first block only; later blocks are not checked.
	for (unsigned action : {0U, 1U, 2U, 3U, 4U, 5U, 14U})
		for (auto &frame : chr._moves.at(action)[0])
			EXPECT_TRUE(frame.dFlag.canBlock) << action;
	EXPECT_TRUE(chr._moves.at(124)[0][1].oFlag.grab);
	EXPECT_TRUE(chr._moves.at(103)[0][1].oFlag.lowHit);
	EXPECT_TRUE(chr._moves.at(102)[0][1].oFlag.highHit);
	EXPECT_TRUE(chr._moves.at(109)[0][0].oFlag.super);
	EXPECT_GT(chr._moves.at(156)[0][0].manaCost, 0U);
	EXPECT_TRUE(chr._moves.at(150)[0][1].oFlag.matterElement);
	EXPECT_FALSE(chr._moves.at(150)[0][1].oFlag.voidElement);
}

TEST_F(SparringFighterTest, ItsSpecialSpawnsItsProjectile)
{
	CharacterProbe chr(0, folder, {}, nullptr);
	CharacterProbe opponent;

	chr.setOpponent(&opponent);
	chr.face(true);
	chr._position = {200, 0};
	// The frame holds 1, while the projectile table and the spawn call below are both given 0.
	ASSERT_EQ(chr._moves.at(106)[0][0].subObjectSpawn, 1);

	// Two lookups: the projectile entry names an action, and that action is the key into the
	// subobject table. Either at() throws if its key is missing.
	auto &move = chr._subObjectsData.at(chr._projectileData.at(0).action);

	// Guards the reads of block 1 that follow.
	ASSERT_EQ(move.size(), 3U);
	EXPECT_FALSE(move[1][0].hitBoxes.empty());
	EXPECT_TRUE(move[1][0].dFlag.projectile);
	EXPECT_NE(move[1][0].speed.x, 0);

	auto [id, object] = chr._spawnSubObject(*this->battle, 0, true);

	EXPECT_EQ(id, 1U);
	EXPECT_NE(dynamic_cast<Projectile *>(object.get()), nullptr);
	// The spawn call alone must have put the object into the battle; the test adds nothing itself.
	EXPECT_EQ(this->battle->getObjects().size(), 1U);
}

TEST_F(SparringFighterTest, DemoFightersThatCrossTurnToFaceEachOther)
{
	// The left fighter's keys once crossed (screen digits): standing, crouching, walking towards the
	// other, whom it then walks forward to.
	const std::tuple<const char *, unsigned> cases[] = {{"5", 0}, {"2", 2}, {"4", 4}};

	for (auto path : {folder, std::string("assets/characters/zadoveva")})
		for (auto [keys, action] : cases) {
			SCOPED_TRACE(path + " " + keys);
			// The keys are held for 30 frames, longer than the 20 ticks run below, so they are
			// still down when the action is checked.
			CharacterProbe left(0, path, {}, std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{{30, keys}}));
			CharacterProbe right(1, path, {}, std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{}));
			TestUtils::MatchDriver driver(*this->battle, left, right,
				TestUtils::MatchDriver::initData(path + "/chr.json", true), TestUtils::MatchDriver::initData(path + "/chr.json", false));

			// Comes before the positions are set, so that the ticks begin from 700 and 300.
			driver.startRound();
			left._computeFrameDataCache();
			right._computeFrameDataCache();
			// Crossed: each faces away from the other.
			left._position.x = 700;
			right._position.x = 300;
			// Confirms the starting point: the left fighter stands at 700 and still looks right,
			// away from the one at 300. Without this the turn checked below could pass with no
			// turn made.
			ASSERT_TRUE(left._direction);
			ASSERT_FALSE(right._direction);
			for (int i = 0; i < 20; i++)
				driver.tick();
			EXPECT_FALSE(left._direction);
			// The sign must follow the flag: -1 when facing left, 1 when facing right.
			EXPECT_EQ(left._dir, -1.f);
			EXPECT_TRUE(right._direction);
			EXPECT_EQ(right._dir, 1.f);
			EXPECT_EQ(left._action, action);
			// Even when walking left from 700, the fighter must not pass the other within the 20
			// ticks, or the directions expected above would be the wrong way round.
			EXPECT_GT(left._position.x, right._position.x);
		}
}

TEST(SparringFighterFiles, TheRosterEntryIsHiddenAndComplete)
{
	auto json = nlohmann::json::parse(TestUtils::readFile(folder + "/chr.json"));

	// A missing key reads as null here, which is not equal to true, so the check fails without
	// throwing.
	EXPECT_EQ(json["hidden"], true);
	// Only the presence of each key is checked, not its type or value.
	for (auto key : {
		"pos", "name", "ground_drag", "air_drag", "hp", "guard_bar", "guard_break_cooldown", "overdrive_cooldown",
		"gravity", "jump_count", "air_dash_count", "air_movements", "mana_max", "mana_start", "mana_regen", "palettes",
	})
		EXPECT_TRUE(json.contains(key)) << key;
}

TEST(SparringFighterFiles, HitEffectStripsHoldSeveralSquareFrames)
{
	for (auto path : TestUtils::effectPaths) {
		sf::Image image;

		ASSERT_TRUE(image.loadFromFile(path)) << path;
		EXPECT_EQ(image.getSize().y, 40U) << path;
		// Frames are 40 by 40, side by side. A strip 120 wide passes with 3 frames, 130 fails
		// here, and 80 fails the count below.
		EXPECT_EQ(image.getSize().x % 40, 0U) << path;
		EXPECT_GE(image.getSize().x / 40, 3U) << path;
	}
}
