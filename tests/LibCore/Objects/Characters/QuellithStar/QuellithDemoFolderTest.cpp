#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <SFML/Graphics/Image.hpp>
#include "QuellithStarFixture.hpp"
#include "LibCore/Resources/Game.hpp"

using namespace Emberlattice;
using TestUtils::QuellithProbe;

// The star-robed demo fighter's committed files and generated images, read as the rules that play
// them will read them.
namespace
{
	const std::string folder = "assets/characters/quellithstar";

	using Blocks = std::vector<std::vector<FrameData>>;

	class QuellithDemoFolderTest : public TestUtils::BattleFixture {
	protected:
		QuellithProbe chr{0, folder, {}, nullptr, "sparring"};

		const Blocks &sub(unsigned action) const
		{
			return this->chr._subObjectsData.at(action);
		}
	};

	std::vector<unsigned> durations(const std::vector<FrameData> &block)
	{
		std::vector<unsigned> result;

		for (auto &frame : block)
			result.push_back(frame.duration);
		return result;
	}

	sf::Image image(const std::string &name)
	{
		sf::Image result;

		EXPECT_TRUE(result.loadFromFile(folder + "/" + name)) << name;
		return result;
	}

	bool hasHitBoxes(const std::vector<FrameData> &block)
	{
		return std::any_of(block.begin(), block.end(), [](const FrameData &frame) { return !frame.hitBoxes.empty(); });
	}
}

TEST_F(QuellithDemoFolderTest, EveryFrameShowsAPartOfALoadedImage)
{
	// Her own rules name these actions; the fighter's own vocabulary is checked at construction.
	for (unsigned action : {1U, 2U, 6U, 7U, 201U, 300U, 312U, 368U})
		EXPECT_TRUE(this->chr._moves.contains(action)) << action;
	for (auto *moves : {&this->chr._moves, &this->chr._subObjectsData})
		for (auto &[action, blocks] : *moves)
			for (auto &block : blocks)
				for (auto &frame : block) {
					SCOPED_TRACE(std::to_string(action) + " " + frame.texturePath);
					ASSERT_NE(frame.textureHandle, 0U);

					auto size = game->textureMgr.getTextureSize(frame.textureHandle);

					EXPECT_GE(frame.textureBounds.pos.x, 0);
					EXPECT_GE(frame.textureBounds.pos.y, 0);
					EXPECT_LE(frame.textureBounds.pos.x + static_cast<int>(frame.textureBounds.size.x), static_cast<int>(size.x));
					EXPECT_LE(frame.textureBounds.pos.y + static_cast<int>(frame.textureBounds.size.y), static_cast<int>(size.y));
					EXPECT_GT(frame.duration, 0U);
				}
	for (auto &[action, blocks] : this->chr._moves)
		for (auto &block : blocks)
			for (auto &frame : block)
				EXPECT_FALSE(frame.hurtBoxes.empty()) << action;
}

TEST_F(QuellithDemoFolderTest, SheTurnsToFaceAnOpponentWhoCrossedHer)
{
	// Turning is a frame flag: without it on standing, crouching, walking and landing she keeps facing
	// away once the fighters cross, and none of her moves can reach the opponent for the rest of the round.
	for (unsigned action : {0U, 1U, 2U, 3U, 4U, 5U, 15U})
		for (auto &block : this->chr._moves.at(action))
			for (auto &frame : block)
				EXPECT_TRUE(frame.oFlag.turnAround) << action;
}

TEST_F(QuellithDemoFolderTest, TheShadowMoveCanAlwaysDieAndComeBack)
{
	auto &shadow = this->sub(0);

	ASSERT_EQ(shadow.size(), 8U);

	// Dying keeps the frame index and activating a dying shadow mirrors it into block 3.
	auto dying = durations(shadow[2]);

	std::reverse(dying.begin(), dying.end());
	EXPECT_EQ(durations(shadow[3]), dying);
	for (size_t b = 0; b < shadow.size(); b++) {
		EXPECT_LE(shadow[b].size(), shadow[2].size()) << b;
		for (size_t f = 0; f < shadow[b].size(); f++) {
			EXPECT_LE(shadow[b][f].duration, shadow[2][f].duration) << b << " " << f;
			// A dying shadow is out of reach: her own hits ignore whether the move landed and would hold
			// her and it in hit stop for ever.
			EXPECT_EQ(shadow[b][f].hurtBoxes.empty(), b == 2) << b << " " << f;
		}
	}

	// The idle block loops a section: a start marker, then a count of at least 2 further on.
	auto &idle = shadow[1];
	auto start = std::find_if(idle.begin(), idle.end(), [](const FrameData &frame) { return frame.specialMarker == 1; });

	ASSERT_NE(start, idle.end());
	EXPECT_TRUE(std::any_of(start + 1, idle.end(), [](const FrameData &frame) { return frame.specialMarker >= 2; }));

	// Activation blocks 4 neutral, 5 spirit, 6 void, 7 matter: a blow of the element that widens.
	for (size_t b = 4; b < 8; b++) {
		SCOPED_TRACE(b);
		EXPECT_TRUE(hasHitBoxes(shadow[b]));
		EXPECT_TRUE(std::any_of(shadow[b].begin(), shadow[b].end(), [](const FrameData &frame) {
			return frame.manaGain > 0 && !frame.hitBoxes.empty();
		}));
		for (auto &frame : shadow[b])
			EXPECT_EQ(frame.specialMarker, 0U);
	}
	for (auto &frame : shadow[4])
		EXPECT_FALSE(frame.oFlag.spiritElement || frame.oFlag.voidElement || frame.oFlag.matterElement);
	EXPECT_TRUE(shadow[5][1].oFlag.spiritElement);
	EXPECT_TRUE(shadow[6][1].oFlag.voidElement);
	EXPECT_TRUE(shadow[7][1].oFlag.matterElement);
}

TEST_F(QuellithDemoFolderTest, ButterfliesAndFlowerHoldTheBlocksTheirRulesPlay)
{
	auto &flower = this->sub(1);

	ASSERT_EQ(flower.size(), 3U);

	// The twins copy their partner's block and frame, so both moves share their shape.
	auto &happy = this->sub(4);
	auto &weird = this->sub(5);

	ASSERT_GE(happy.size(), 3U);
	ASSERT_EQ(weird.size(), happy.size());
	for (size_t b = 0; b < happy.size(); b++)
		EXPECT_EQ(durations(weird[b]), durations(happy[b])) << b;
	EXPECT_EQ(happy[0].size(), happy[1].size());
	for (auto *move : {&happy, &weird})
		for (size_t b = 0; b < 2; b++)
			EXPECT_FALSE(hasHitBoxes((*move)[b])) << b;

	// Every butterfly attack order names an attack block of both moves that can hit.
	unsigned orders = 0;

	for (auto &[action, blocks] : this->chr._moves)
		for (auto &block : blocks)
			for (auto &frame : block) {
				if (frame.specialMarker != 15)
					continue;
				SCOPED_TRACE(action);
				orders++;
				EXPECT_TRUE(frame.hitBoxes.empty());
				ASSERT_GE(frame.blockPlayerHitStop, 2U);
				ASSERT_LT(frame.blockPlayerHitStop, happy.size());
				EXPECT_TRUE(hasHitBoxes(happy[frame.blockPlayerHitStop]));
				EXPECT_TRUE(hasHitBoxes(weird[frame.blockPlayerHitStop]));
				EXPECT_GT(frame.blockOpponentHitStop, 0U);
				for (auto field : {frame.blockOpponentHitStop, frame.hitOpponentHitStop, frame.hitPlayerHitStop})
					EXPECT_LT(field, 256U);
			}
	EXPECT_TRUE(std::any_of(this->chr._moves.at(201)[0].begin(), this->chr._moves.at(201)[0].end(), [](const FrameData &frame) {
		return frame.specialMarker == 15;
	}));
	EXPECT_GT(orders, 0U);
}

TEST_F(QuellithDemoFolderTest, EachShadowActivationSpendsStacksOnce)
{
	for (unsigned action : {300U, 312U}) {
		SCOPED_TRACE(action);

		unsigned marked = 0;

		for (auto &block : this->chr._moves.at(action))
			for (auto &frame : block)
				marked += frame.specialMarker != 0;
		EXPECT_EQ(marked, 1U);
	}
	EXPECT_TRUE(this->chr._moves.at(312)[0][0].dFlag.airborne);
	EXPECT_FALSE(this->chr._moves.at(300)[0][0].dFlag.airborne);

	// 5A jumps to its follow-up when it hits one of her shadows.
	auto &five = this->chr._moves.at(300);

	ASSERT_GE(five.size(), 2U);
	EXPECT_TRUE(std::any_of(five[0].begin(), five[0].end(), [](const FrameData &frame) { return frame.oFlag.nextBlockOnHit; }));
}

TEST_F(QuellithDemoFolderTest, EveryEntryIsSpawnedAndEveryShadowKindIsThere)
{
	const std::set<std::string> kinds = {"matter", "neutral", "spirit", "void"};
	std::set<std::pair<std::string, bool>> shadows;
	std::set<unsigned> projectiles;

	for (auto &[index, data] : this->chr._projectileData) {
		SCOPED_TRACE(index);
		// Ids 1000 to 1016 are her butterflies and flower, never table entries.
		EXPECT_TRUE(index < 1000 || index > 1016);
		if (data.json.contains("shadow")) {
			EXPECT_TRUE(kinds.contains(data.json["shadow"].get<std::string>()));
			EXPECT_GT(data.json["hp"].get<unsigned>(), 0U);
			shadows.emplace(data.json["shadow"].get<std::string>(), data.json["tint"].get<unsigned>() != 0);
		} else {
			EXPECT_TRUE(this->chr._subObjectsData.contains(data.action));
			EXPECT_FALSE(std::set<unsigned>({0, 1, 4, 5}).contains(data.action));
			projectiles.insert(index);
		}
	}
	EXPECT_EQ(shadows.size(), 8U);
	EXPECT_EQ(projectiles.size(), 1U);

	std::set<unsigned> spawned;

	for (auto &[action, blocks] : this->chr._moves)
		for (auto &block : blocks)
			for (auto &frame : block)
				if (frame.subObjectSpawn > 0)
					spawned.insert(static_cast<unsigned>(frame.subObjectSpawn - 1));
	for (auto &[index, data] : this->chr._projectileData)
		EXPECT_TRUE(spawned.contains(index)) << index;
	// Sub-objects never spawn others: her shadows ignore spawn fields and nothing else should carry them.
	for (auto &[action, blocks] : this->chr._subObjectsData)
		for (auto &block : blocks)
			for (auto &frame : block)
				EXPECT_EQ(frame.subObjectSpawn, 0) << action;
}

TEST(QuellithDemoImages, OneShadowSheetPerRosterFolderAndTheGaugeQuarters)
{
	auto own = image("shadow.png");
	unsigned folders = 0;

	ASSERT_GT(own.getSize().x, 0U);
	for (auto &entry : std::filesystem::directory_iterator("assets/characters")) {
		if (!std::filesystem::exists(entry.path() / "chr.json"))
			continue;
		SCOPED_TRACE(entry.path().string());
		folders++;

		// The tinted copy keeps the shadow frames' texture bounds, so it must share the layout.
		auto sheet = image("shadow_" + entry.path().filename().string() + ".png");

		ASSERT_EQ(sheet.getSize(), own.getSize());

		unsigned opaque = 0;

		for (unsigned y = 0; y < sheet.getSize().y; y++)
			for (unsigned x = 0; x < sheet.getSize().x; x++)
				opaque += sheet.getPixel(x, y).a > 0;
		EXPECT_GT(opaque, sheet.getSize().x * sheet.getSize().y / 10);
	}
	EXPECT_GE(folders, 2U);

	auto hud = image("hud.png");
	auto w = hud.getSize().x / 2, h = hud.getSize().y / 2;
	auto centre = [&hud, w, h](unsigned qx, unsigned qy) { return hud.getPixel(qx * w + w / 2, qy * h + h / 2); };

	ASSERT_GT(w, 0U);
	// Empty, full and filling slots are told apart at their centres; the last quarter is unused.
	EXPECT_NE(centre(0, 0), centre(1, 0));
	EXPECT_NE(centre(0, 1), centre(0, 0));
	EXPECT_NE(centre(0, 1), centre(1, 0));
	EXPECT_GT(centre(0, 1).a, 0);
	// The filling slot is cut to thirds of its width: its left third must show.
	EXPECT_GT(hud.getPixel(w / 6, h + h / 2).a, 0);
}
