#include <algorithm>
#include <filesystem>
#include <set>
#include <gtest/gtest.h>
#include "Game/Scenes/SelectLists.hpp"
#include "LibCore/ContextFixture.hpp"
#include "LibCore/Objects/Characters/Zadoveva.hpp"

using namespace Emberlattice;

// The committed demo folders as the character select reads them.
namespace
{
	class DemoRosterTest : public testing::Test {
	protected:
		TestUtils::Context context;

		void SetUp() override
		{
			TestUtils::keepGraphicsDriverLoaded();
		}
	};
}

TEST_F(DemoRosterTest, TheStaffFighterJoinsTheRosterWithHerPalettesAndLoadsFromHerEntry)
{
	auto roster = loadRoster();
	auto stages = loadStages();

	EXPECT_NO_THROW(checkSelectable(roster, stages));

	auto it = std::find_if(roster.begin(), roster.end(), [](auto &entry) { return std::filesystem::path(entry.folder).filename() == "zadoveva"; });

	ASSERT_NE(it, roster.end());
	// The hidden test fighter stays out.
	EXPECT_TRUE(std::none_of(roster.begin(), roster.end(), [](auto &entry) { return std::filesystem::path(entry.folder).filename() == "sparring"; }));
	EXPECT_EQ(it->classId, 1U);
	EXPECT_EQ(it->name, L"Zadoveva");
	ASSERT_GE(it->palettes.size(), 3U);
	ASSERT_EQ(it->icon.size(), it->palettes.size());

	std::set<unsigned> icons;

	for (auto &sprite : it->icon) {
		EXPECT_NE(sprite.textureHandle, 0U);
		icons.insert(sprite.textureHandle);
	}
	// Each palette recolours the icon into a texture of its own.
	EXPECT_EQ(icons.size(), it->palettes.size());
	ASSERT_TRUE(it->framedata.contains(0));
	EXPECT_NE(it->framedata.at(0).at(0).at(0).textureHandle, 0U);

	// What the select hands her constructor: the entry's folder and a palette pair.
	for (size_t k = 0; k < it->palettes.size(); k++) {
		SCOPED_TRACE(k);
		std::pair<std::vector<Color>, std::vector<Color>> pair;

		if (k)
			pair = {it->palettes[0], it->palettes[k]};
		EXPECT_NO_THROW(Zadoveva(static_cast<unsigned>(it - roster.begin()) | static_cast<unsigned>(k << 16), it->folder, pair, nullptr));
	}
}
