/*
 * Builds StageEntry and PlatformSkeleton objects from JSON and checks their fields, their refusals
 * and the image references they hold. The fixture writes a stage image and a platform frame data
 * file, and the platform and stage helpers return valid records pointing at them, which the tests
 * then alter. A platform can be built alone or as part of a stage, so its faults are checked both
 * ways. The last two tests count image references after a failed construction and through copies.
 */
#include <stdexcept>
#include "Game/Scenes/SelectLists.hpp"
#include "Game/Scenes/StageEntry.hpp"
#include "RecordFixture.hpp"

using Emberlattice::PlatformSkeleton;
using Emberlattice::StageEntry;
using nlohmann::json;

namespace
{
	class StageEntryTest : public RecordTest {
	protected:
		// These initialisers can use root because the base class and its members are built first.
		std::string platformFile = (root / "platforms" / "slab.json").string();
		std::string image = (root / "stage.png").string();

		void SetUp() override
		{
			RecordTest::SetUp();
			writeImage(this->image, {{5, 6, 7}});
			writeImage((this->root / "platforms" / "slab.png").string(), {{8, 8, 8}});
			// Frame 0 of block 0 of action 0 is the only one lasting 7 frames.
			writeJson(this->platformFile, json::parse(R"([
				{"action": 1, "framedata": [[{"sprite": "slab.png", "duration": 2}]]},
				{"action": 0, "framedata": [[{"sprite": "slab.png", "duration": 7}, {"sprite": "slab.png", "duration": 3}], [{"sprite": "slab.png", "duration": 5}]]}
			])"));
		}

		// The hp is a parameter because the tests probe its limit: 32767 is accepted and 32768 is
		// refused.
		json platform(unsigned hp = 100)
		{
			return {{"framedata", this->platformFile}, {"class", 3}, {"width", 150.5}, {"hp", hp}, {"cd", 60}, {"pos", {{"x", 250}, {"y", 120.5}}}};
		}

		json stage(json platforms)
		{
			return {{"name", "Test Yard"}, {"credits", "us"}, {"image", this->image}, {"platforms", std::move(platforms)}};
		}

		// Works for any record built from one JSON value. Exceptions other than
		// std::invalid_argument pass through and fail the test.
		template<typename Record>
		static std::string invalidText(const json &value)
		{
			try {
				Record record(value);
			} catch (std::invalid_argument &e) {
				return e.what();
			}
			return "nothing thrown";
		}
	};
}

TEST_F(StageEntryTest, FieldsLayoutsAndPreview)
{
	// Two layouts, of two platforms and one. The second platform has the highest hp that is
	// accepted.
	json value = stage({{this->platform(), this->platform(32767)}, {this->platform()}});

	value["objects"] = "assets/stages/yard.json";

	StageEntry entry(value);

	EXPECT_EQ(entry.entry, value);
	EXPECT_EQ(entry.name, "Test Yard");
	EXPECT_EQ(entry.credits, "us");
	EXPECT_EQ(entry.objectPath, "assets/stages/yard.json");
	EXPECT_EQ(entry.imagePath, this->image);
	EXPECT_EQ(Emberlattice::game->textureMgr.getTextureSize(entry.image), Emberlattice::Vector2u(1, 1));
	EXPECT_EQ(refs(entry.image), 1U);
	ASSERT_EQ(entry.platforms.size(), 2U);
	ASSERT_EQ(entry.platforms[0].size(), 2U);
	ASSERT_EQ(entry.platforms[1].size(), 1U);

	auto &first = entry.platforms[0][0];

	EXPECT_EQ(first.framedata, this->platformFile);
	EXPECT_EQ(first.classId, 3U);
	EXPECT_FLOAT_EQ(first.width, 150.5f);
	EXPECT_EQ(first.hp, 100U);
	EXPECT_EQ(entry.platforms[0][1].hp, 32767U);
	EXPECT_EQ(first.cd, 60U);
	EXPECT_FLOAT_EQ(first.pos.x, 250);
	EXPECT_FLOAT_EQ(first.pos.y, 120.5f);
	// Action 1 comes first in the file with a duration of 2, so 7 proves that the frame is found
	// by its action number and not by its place.
	EXPECT_EQ(first.preview.duration, 7U);
	// The sprite is read from the frame data file's own folder.
	EXPECT_NE(first.preview.textureHandle, 0U);
}

TEST_F(StageEntryTest, OptionalAndEmptyParts)
{
	StageEntry noLayouts(stage(json::array()));
	StageEntry emptyLayout(stage(json::parse("[[]]")));
	// A null under "platforms" means no layouts, unlike a missing key, which is refused. An inner
	// empty list still counts as one layout.
	StageEntry nullLayouts(stage(nullptr));

	EXPECT_EQ(noLayouts.objectPath, "");
	EXPECT_TRUE(noLayouts.platforms.empty());
	EXPECT_TRUE(nullLayouts.platforms.empty());
	ASSERT_EQ(emptyLayout.platforms.size(), 1U);
	EXPECT_TRUE(emptyLayout.platforms[0].empty());
}

TEST_F(StageEntryTest, MissingKeysTable)
{
	for (auto key : {"name", "credits", "image", "platforms"}) {
		json value = stage(json::array());

		value.erase(key);
		EXPECT_EQ(invalidText<StageEntry>(value), std::string(key) + " is missing");
	}
	// An array has no keys, so the first key checked is the one reported.
	EXPECT_EQ(invalidText<StageEntry>(json::array()), "name is missing");
	for (auto key : {"framedata", "class", "width", "hp", "cd", "pos"}) {
		json value = this->platform();

		value.erase(key);
		EXPECT_EQ(invalidText<PlatformSkeleton>(value), std::string(key) + " is missing");
		// The stage reports its platform's fault.
		EXPECT_EQ(invalidText<StageEntry>(stage({{this->platform(), value}})), std::string(key) + " is missing");
	}
	json noY = this->platform();

	noY["pos"].erase("y");
	EXPECT_EQ(invalidText<PlatformSkeleton>(noY), "pos.y is missing");
	// A pos that is not an object is reported through its first coordinate, not as a type error.
	noY["pos"] = 3;
	EXPECT_EQ(invalidText<PlatformSkeleton>(noY), "pos.x is missing");
	EXPECT_EQ(invalidText<PlatformSkeleton>(json(nullptr)), "framedata is missing");
}

TEST_F(StageEntryTest, RefusedPlatformsNameTheirFile)
{
	// This file has only action 1, so there is no frame of action 0 to use as the preview.
	auto noAction0 = (this->root / "platforms" / "other.json").string();

	writeJson(noAction0, json::parse(R"([{"action": 1, "framedata": [[{"sprite": "slab.png", "duration": 2}]]}])"));

	json noPreview = this->platform();

	noPreview["framedata"] = noAction0;

	// The hp cases are one above the limit, the largest 32-bit value and a negative number. Each
	// refusal must name the frame data file, so that the bad platform can be found.
	std::vector<std::pair<json, std::string>> cases = {
		{this->platform(32768), this->platformFile},
		{this->platform(0xFFFFFFFFu), this->platformFile},
		{withKey(this->platform(), "hp", -1), this->platformFile},
		{noPreview, noAction0},
	};

	for (auto &[value, file] : cases) {
		auto text = invalidText<PlatformSkeleton>(value);

		EXPECT_NE(text.find(file), std::string::npos) << text;
		// The keys are all present here, so a "missing" text would mean the wrong check fired.
		EXPECT_EQ(text.find("is missing"), std::string::npos) << text;
	}
	EXPECT_NE(invalidText<PlatformSkeleton>(this->platform(40000)).find("hp 40000"), std::string::npos);
}

TEST_F(StageEntryTest, AFailedStageHoldsNoImage)
{
	// The first platform is valid and the second is refused, so the constructor fails with part of
	// its layout already read.
	EXPECT_THROW(StageEntry(stage({{this->platform(), this->platform(40000)}})), std::invalid_argument);

	unsigned handle = Emberlattice::game->textureMgr.load(this->image);

	// The count would be 2 if the failed stage had kept its reference.
	EXPECT_EQ(refs(handle), 1U);
	Emberlattice::game->textureMgr.remove(handle);
}

TEST_F(StageEntryTest, EveryLiveEntryHoldsOneImageReference)
{
	auto otherImage = (this->root / "other.png").string();
	std::vector<StageEntry> stages;

	// The file has to exist before the second stage is built, as the constructor loads the image.
	writeImage(otherImage, {{1, 1, 1}});
	stages.emplace_back(stage({{this->platform()}}));
	stages.emplace_back(withKey(stage(json::array()), "image", otherImage));

	unsigned first = stages[0].image;
	unsigned second = stages[1].image;

	EXPECT_NE(first, second);
	{
		StageEntry copy = stages[0];

		EXPECT_EQ(refs(first), 2U);
		EXPECT_EQ(copy.platforms[0][0].preview.duration, 7U);
		// The copy gives up the first image and takes the second, so the counts go from 2 and 1 to
		// 1 and 2.
		copy = stages[1];
		EXPECT_EQ(refs(first), 1U);
		EXPECT_EQ(refs(second), 2U);
	}
	EXPECT_EQ(refs(second), 1U);
	stages.clear();
	EXPECT_EQ(refs(first), 0U);
	EXPECT_EQ(refs(second), 0U);
}
