/*
 * Checks the demo characters and stages that ship in the assets folder, through the same loaders
 * the select scene uses. The first test reads each chr.json directly, the second compares the
 * loaded roster with the icon files on disk, and the third looks at the stages and then passes
 * roster and stages together to checkSelectable. Several checks ask for variety in the demo data,
 * so removing a fighter or a stage can fail a test even when the rest still loads.
 */
#include <algorithm>
#include <filesystem>
#include <set>
#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>
#include "Game/Scenes/SelectLists.hpp"
#include "LibCore/ContextFixture.hpp"
#include "LibCore/Resources/Game.hpp"
#include "TestUtils.hpp"
#include "GraphicsDriver.hpp"

using namespace Emberlattice;

namespace
{
	/// The keys every chr.json holds, in the order the roster checks them.
	const std::vector<std::string> requiredKeys = {
		"pos", "name", "ground_drag", "air_drag", "hp", "guard_bar", "guard_break_cooldown", "overdrive_cooldown",
		"gravity", "jump_count", "air_dash_count", "air_movements", "mana_max", "mana_start", "mana_regen", "palettes",
	};

	class CharacterSelectDemo : public testing::Test {
	protected:
		TestUtils::Context context;

		void SetUp() override
		{
			TestUtils::keepGraphicsDriverLoaded();
		}
	};
}

// The demo folders as the select scene reads them from the repository's assets.
TEST_F(CharacterSelectDemo, EveryCharacterFolderHoldsACompleteChrJson)
{
	auto folders = game->getCharacters();

	// Without this an empty folder list would pass, as the loop would check nothing.
	ASSERT_FALSE(folders.empty());
	for (auto &folder : folders) {
		SCOPED_TRACE(folder);
		auto json = nlohmann::json::parse(TestUtils::readFile(folder + "/chr.json"));

		for (auto &key : requiredKeys)
			EXPECT_TRUE(json.contains(key)) << key;
		// On a missing key, operator[] adds a null entry to this non-const json, so is_object() is
		// false and the check fails without throwing.
		for (auto key : {"air_drag", "gravity"})
			EXPECT_TRUE(json[key].is_object() && json[key].contains("x") && json[key].contains("y")) << key;
		EXPECT_TRUE(json.contains("class")) << "class";
	}
}

TEST_F(CharacterSelectDemo, TheRosterShowsItsFightersInPosOrderWithIconsInPaletteZero)
{
	auto roster = loadRoster();
	std::set<int> positions;
	bool severalPalettes = false;
	bool noPalette = false;

	ASSERT_GE(roster.size(), 2U);
	for (auto &entry : roster) {
		SCOPED_TRACE(entry.folder);
		// Distinct positions: the order never falls back on folder paths.
		EXPECT_TRUE(positions.insert(entry.pos).second) << entry.pos;
		EXPECT_FALSE(entry.name.empty());
		EXPECT_FALSE(entry.framedata.empty());
		severalPalettes |= entry.palettes.size() >= 2;
		noPalette |= entry.palettes.empty();

		sf::Image icon;

		ASSERT_TRUE(icon.loadFromFile(entry.folder + "/icon.png"));
		// One icon per palette but at least one: three palettes need three icons, and a fighter
		// without palettes still needs one.
		ASSERT_EQ(entry.icon.size(), std::max<size_t>(entry.palettes.size(), 1));
		for (auto &sprite : entry.icon)
			EXPECT_NE(sprite.textureHandle, 0U);
		if (entry.palettes.empty())
			continue;

		// Drawn in palette 0's colours, so that the other palettes recolour it.
		std::set<uint32_t> first;
		unsigned painted = 0;

		// Packs a colour into one number without its alpha, so (1, 2, 3) becomes 0x010203. The
		// pixels below are packed the same way, or no lookup would match.
		for (auto &c : entry.palettes[0])
			first.insert(c.r << 16 | c.g << 8 | c.b);
		for (unsigned y = 0; y < icon.getSize().y; y++)
			for (unsigned x = 0; x < icon.getSize().x; x++) {
				auto c = icon.getPixel(x, y);

				// Adds 1 for a pixel that is not fully transparent and has exactly a colour of
				// palette 0. Transparent pixels are left out because their hidden colour could
				// match by chance.
				painted += c.a != 0 && first.count(static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b));
			}
		EXPECT_GT(painted, 0U);
	}
	// is_sorted accepts equal neighbours, but the positions were shown to be distinct above, so
	// the order is strictly ascending.
	EXPECT_TRUE(std::is_sorted(roster.begin(), roster.end(), [](auto &a, auto &b) { return a.pos < b.pos; }));
	EXPECT_TRUE(severalPalettes);
	EXPECT_TRUE(noPalette);
}

TEST_F(CharacterSelectDemo, TheStagesHoldTheirLayoutsAndPictures)
{
	auto stages = loadStages();

	ASSERT_EQ(stages.size(), 2U);
	EXPECT_TRUE(std::any_of(stages.begin(), stages.end(), [](auto &s) { return s.platforms.size() >= 2; }));
	// A single layout without platforms is not the same as no layout at all. Since the check above
	// wants two or more layouts, the two conditions are met by different stages.
	EXPECT_TRUE(std::any_of(stages.begin(), stages.end(), [](auto &s) { return s.platforms.size() == 1 && s.platforms[0].empty(); }));
	for (auto &stage : stages) {
		EXPECT_NE(stage.image, 0U) << stage.name;
		EXPECT_FALSE(stage.credits.empty()) << stage.name;
	}

	sf::Image random;

	// The path is relative, so it depends on the working directory the tests run in.
	EXPECT_TRUE(random.loadFromFile("assets/stages/random.png"));
	EXPECT_NO_THROW(checkSelectable(loadRoster(), stages));
}
