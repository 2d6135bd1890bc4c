/*
 * Runs loadRoster and loadStages on asset folders and passes their results to checkSelectable.
 * Most tests first write characters and stages under the temporary root, then switch the working
 * directory there, because the lists are read relative to it. The last test makes no switch and
 * reads the demo stages. Texture counts are checked along the way, since entries share images and
 * get copied while sorting.
 */
#include <algorithm>
#include <stdexcept>
#include "Game/Scenes/SelectLists.hpp"
#include "RecordFixture.hpp"

using namespace Emberlattice;
using nlohmann::json;

namespace
{
	class SelectListsTest : public RecordTest {
	protected:
		// Gives the refusal's text, or a fixed phrase when the lists are accepted, so both
		// outcomes can be compared as strings.
		static std::string invalidText(const std::vector<CharacterEntry> &roster, const std::vector<StageEntry> &stages)
		{
			try {
				checkSelectable(roster, stages);
			} catch (std::invalid_argument &e) {
				return e.what();
			}
			return "nothing thrown";
		}
	};
}

TEST_F(SelectListsTest, RosterIsStablySortedByPosOverFolderPaths)
{
	// Enough folders that a plain sort would not fall back on a stable insertion sort, made in
	// neither path nor position order; positions repeat.
	std::vector<std::pair<std::string, int>> made;

	for (int i = 23; i >= 0; i--) {
		// 7 and 24 share no factor, so i * 7 % 24 gives each letter from a to x once. The first
		// two folders are "cr" at position 3 and "ck" at position 2.
		auto name = std::string("c") + static_cast<char>('a' + (i * 7) % 24);
		int pos = (i * 5) % 4;

		made.emplace_back(this->makeCharacter(name, chr(pos)), pos);
	}
	// Position -1 would put this folder first, so letting it in would shift every later
	// comparison.
	this->makeCharacter("hidden", withKey(chr(-1), "hidden", true));
	this->makeCharacter("shown", withKey(chr(2), "hidden", false));
	made.emplace_back((this->root / "assets" / "characters" / "shown").string(), 2);

	// Expected: by position, and by path among equal positions.
	std::sort(made.begin(), made.end(), [](auto &a, auto &b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });

	WorkingDirectory cwd(this->root);
	auto roster = loadRoster();

	ASSERT_EQ(roster.size(), made.size());
	for (size_t i = 0; i < made.size(); i++) {
		EXPECT_EQ(roster[i].folder, made[i].first) << i;
		EXPECT_EQ(roster[i].pos, made[i].second) << i;
		// Sorting copied the entries about: each still holds exactly its own icon reference.
		EXPECT_EQ(refs(roster[i].icon[0].textureHandle), 1U) << i;
	}
}

TEST_F(SelectListsTest, HiddenHoldingAStringIsATypeError)
{
	// The key must hold a real boolean; a string is not taken as true.
	this->makeCharacter("odd", withKey(chr(0), "hidden", "yes"));

	WorkingDirectory cwd(this->root);

	EXPECT_THROW(loadRoster(), json::type_error);
}

TEST_F(SelectListsTest, EmptyListsAreRefusedClearly)
{
	this->makeCharacter("hidden", withKey(chr(0), "hidden", true));
	writeImage((this->root / "bare.png").string(), {{3, 3, 3}});
	// "Fine" has one layout without platforms, which is enough to be selectable. "Bare" has no
	// layout at all.
	writeJson(this->root / STAGE_LIST_PATH, json::parse(R"([
		{"name": "Fine", "credits": "a", "image": "bare.png", "platforms": [[]]},
		{"name": "Bare", "credits": "b", "image": "bare.png", "platforms": []}
	])"));

	WorkingDirectory cwd(this->root);
	auto hiddenOnly = loadRoster();
	auto stages = loadStages();

	EXPECT_TRUE(hiddenOnly.empty());
	ASSERT_EQ(stages.size(), 2U);
	EXPECT_EQ(stages[0].name, "Fine");
	EXPECT_EQ(stages[1].name, "Bare");
	// Both stages use bare.png, so they share one texture and each holds a reference to it.
	EXPECT_EQ(refs(stages[0].image), 2U);
	// Both lists are at fault here, the stages because of "Bare", and the missing character is
	// reported first.
	EXPECT_EQ(invalidText(hiddenOnly, stages), "No character to select: no visible character in assets/characters");

	this->makeCharacter("seen", chr(0));

	// The roster has to be loaded again to include the new folder; hiddenOnly stays empty.
	auto roster = loadRoster();

	ASSERT_EQ(roster.size(), 1U);
	EXPECT_EQ(invalidText(roster, {}), "No stage to select in assets/stages/list.json");
	EXPECT_EQ(invalidText(roster, stages), "Stage \"Bare\" has no platform layout");
	stages.pop_back();
	EXPECT_EQ(invalidText(roster, stages), "nothing thrown");
}

TEST_F(SelectListsTest, DemoStagesLoad)
{
	// Read from the repository's own assets.
	auto stages = loadStages();

	ASSERT_EQ(stages.size(), 2U);
	ASSERT_EQ(stages[0].platforms.size(), 2U);
	EXPECT_EQ(stages[0].platforms[0].size(), 2U);
	ASSERT_EQ(stages[1].platforms.size(), 1U);
	// The second demo stage has a single layout with no platforms, the same shape as "Fine" above.
	EXPECT_TRUE(stages[1].platforms[0].empty());
	for (auto &stage : stages) {
		EXPECT_EQ(game->textureMgr.getTextureSize(stage.image), Vector2u(1100, 700)) << stage.name;
		EXPECT_FALSE(stage.credits.empty());
		for (auto &layout : stage.platforms)
			for (auto &platform : layout)
				EXPECT_NE(platform.preview.textureHandle, 0U) << platform.framedata;
	}

	// This load takes a reference that no entry owns, so the test has to give it back itself.
	unsigned random = game->textureMgr.load("assets/stages/random.png");

	EXPECT_EQ(game->textureMgr.getTextureSize(random), Vector2u(1100, 700));
	game->textureMgr.remove(random);
}
