#include <algorithm>
#include "Game/Scenes/SelectLists.hpp"
#include "RecordFixture.hpp"

using namespace Emberlattice;

// The star-robed demo fighter as the character select reads her from the repository's assets.
TEST_F(RecordTest, TheStarRobedFighterIsASelectableClassTwoEntryWithoutPalettes)
{
	auto roster = loadRoster();
	auto it = std::find_if(roster.begin(), roster.end(), [](const CharacterEntry &entry) {
		return std::filesystem::path(entry.folder).filename() == "quellithstar";
	});

	ASSERT_NE(it, roster.end());
	EXPECT_EQ(it->classId, 2U);
	EXPECT_EQ(it->name, L"Quellith Star");
	EXPECT_TRUE(it->palettes.empty());
	// No palette: one plain icon, loaded.
	ASSERT_EQ(it->icon.size(), 1U);
	ASSERT_NE(it->icon[0].textureHandle, 0U);
	EXPECT_EQ(game->textureMgr.getTextureSize(it->icon[0].textureHandle), Vector2u(128, 128));
	ASSERT_TRUE(it->framedata.contains(0));
	ASSERT_FALSE(it->framedata.at(0).empty());
	EXPECT_NE(it->framedata.at(0)[0].at(0).textureHandle, 0U);
	EXPECT_TRUE(it->entry["credits"].is_string());
}
