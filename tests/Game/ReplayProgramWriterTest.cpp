/*
 * Checks how a match scene saves its replay when it is destroyed or when saveReplay() is called.
 * The fixture points the scene's static root and clock at the test's folder and a fixed instant,
 * so folder and file names are predictable. Tests build a saving scene, let it go and then compare
 * the files on disk and the recorded boxes. The static settings and the time zone are
 * process-wide, so they are put back after each test.
 */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Game/Replay/ReplayFile.hpp"
#include "Game/Replay/ReplaySaving.hpp"
#include "LibCore/Dialogs/MessageBox.hpp"
#include "InGameFixture.hpp"

using namespace InGameTest;
namespace fs = std::filesystem;

namespace
{
	struct Box {
		std::string title;
		std::string text;
		int style;
		// Whether the owner passed was the game's own window; kept as a flag so that no window
		// pointer outlives the call.
		bool owned;
	};

	/// Scenes that save, written under the test's folder at 2026-03-04 05:06:07 UTC; the saving
	/// boxes are recorded instead of shown.
	class ReplayWriter : public Fixture {
	protected:
		std::vector<Box> boxes;
		std::string oldZone;
		// Tells an unset TZ from one set to an empty string, so that TearDown restores the right
		// one of the two.
		bool hadZone = false;
		fs::path folder;

		void SetUp() override
		{
			Fixture::SetUp();
			if (const char *zone = std::getenv("TZ")) {
				this->hadZone = true;
				// Copied into a string, because the setenv below may invalidate the pointer from
				// getenv.
				this->oldZone = zone;
			}
			setenv("TZ", "UTC", 1);
			// Makes the C library take up the changed TZ for local time conversions.
			tzset();
			InGame::replayRoot = this->context.dir.path();
			// 1772582400 is midnight UTC of 2026-03-04, and the remaining 18367 seconds are 5 h 6
			// min 7 s.
			InGame::replayClock = [] { return std::chrono::system_clock::from_time_t(1772600767); };
			Dialogs::MessageBox::setHandler([this](const std::string &title, const std::string &text, int style, sf::RenderWindow *owner) {
				this->boxes.push_back({title, text, style, owner != nullptr && owner == game->screen.get()});
				return 1;
			});
			this->folder = this->context.dir.path() / "replays" / "2026-03-04";
		}

		void TearDown() override
		{
			Dialogs::MessageBox::setHandler({});
			InGame::replayRoot = ".";
			InGame::replayClock = [] { return std::chrono::system_clock::now(); };
			if (this->hadZone)
				setenv("TZ", this->oldZone.c_str(), 1);
			else
				unsetenv("TZ");
			tzset();
			Fixture::TearDown();
		}

		/// A saving scene of the fixture's match; the fighters are named Ash and Birch.
		std::unique_ptr<InGameProbe> buildSaving(unsigned leftIndex = 0, unsigned rightIndex = 1)
		{
			auto scene = std::make_unique<InGameProbe>(
				InGame::GameParams{0, 0, 0}, this->stage->platforms[0], *this->stage,
				fighter(leftIndex, std::make_shared<PadInput>()), fighter(rightIndex, std::make_shared<PadInput>()),
				this->leftIcon, this->rightIcon, this->leftJson, this->rightJson, true, "char_select"
			);

			// The names are set after construction, so the file name has to come from the
			// characters as they are when the replay is saved.
			game->battleMgr->getLeftCharacter()->name = L"Ash";
			game->battleMgr->getRightCharacter()->name = L"Birch";
			return scene;
		}

		std::vector<std::string> files() const
		{
			std::vector<std::string> names;

			// A missing folder, or a plain file in its place, gives an empty list instead of an
			// exception.
			if (fs::is_directory(this->folder))
				for (auto &entry : fs::directory_iterator(this->folder))
					names.push_back(entry.path().filename().string());
			// Directory iteration has no specified order, so sorting makes the lists comparable.
			std::sort(names.begin(), names.end());
			return names;
		}

		static std::string read(const fs::path &path)
		{
			std::ifstream stream{path, std::ios::binary};

			return {std::istreambuf_iterator<char>(stream), {}};
		}
	};
}

TEST_F(ReplayWriter, TheDestructorWritesTheMatchInTheDatedFolder)
{
	// Palette 2 of roster entry 1 on the left, palette 0 of entry 3 on the right.
	auto scene = this->buildSaving(0x00020001, 3);
	auto *pad = static_cast<PadInput *>(game->battleMgr->getLeftCharacter()->getInput().get());

	// Reseeding after the scene was built sets the live generator apart from the state the scene
	// kept. The file must carry the kept one, from which the expected values below are taken.
	game->battleRandom.seed(77);
	for (int i = 0; i < 40; i++) {
		// Right is held for updates 10 to 24, so 15 held updates lie between 10 and 15 neutral
		// ones.
		pad->held[INPUT_RIGHT] = i >= 10 && i < 25;
		scene->update();
	}

	Replay expected;

	expected.frameCount = game->battleMgr->getCurrentFrame();
	expected.seed = scene->_randomState.seed;
	expected.drawCount = scene->_randomState.count;
	// The index 0x00020001 carries the palette, 2, in its upper 16 bits and the roster entry, 1,
	// in its lower ones. The records are gathered while the scene still exists, before the reset
	// that writes the file.
	expected.left = {1, 2, game->battleMgr->getLeftReplayData()};
	expected.right = {3, 0, game->battleMgr->getRightReplayData()};
	ASSERT_GT(expected.frameCount, 0u);
	ASSERT_GT(expected.left.records.size(), 1u) << "the held direction gives runs of their own";
	scene.reset();

	ASSERT_EQ(this->files(), std::vector<std::string>{"05_06_07_(Ash_vs_Birch).replay"});
	EXPECT_EQ(read(this->folder / "05_06_07_(Ash_vs_Birch).replay"), writeReplay(expected));
	EXPECT_TRUE(this->boxes.empty());
}

TEST_F(ReplayWriter, TwoScenesEndingInOneSecondKeepBothFiles)
{
	// The clock stands still, so both scenes want the same name and the second one gets the suffix
	// _2. The plain name sorts first because '.' comes before '_' in ASCII.
	this->buildSaving().reset();
	this->buildSaving().reset();
	EXPECT_EQ(this->files(), (std::vector<std::string>{"05_06_07_(Ash_vs_Birch).replay", "05_06_07_(Ash_vs_Birch)_2.replay"}));
}

TEST_F(ReplayWriter, EachSceneWritesOnce)
{
	auto scene = this->buildSaving();

	// Two explicit saves and the destructor make three chances to write, of which only the first
	// may leave a file.
	scene->saveReplay();
	scene->saveReplay();
	scene.reset();
	EXPECT_EQ(this->files().size(), 1u);

	// A scene built not to save writes nothing.
	this->build(std::make_shared<PadInput>(), std::make_shared<PadInput>()).reset();
	EXPECT_EQ(this->files().size(), 1u);
}

TEST_F(ReplayWriter, AFailedLoadNeverWritesThePreviousMatchAgain)
{
	// This scene is built not to save, so a file could come only from the failed construction
	// below.
	auto previous = this->build(std::make_shared<PadInput>(), std::make_shared<PadInput>());

	this->stage.emplace(stageJson(this->context.dir.file("absent.json")));
	// The base part is built before the stage fails, so its destructor runs with the previous match.
	EXPECT_ANY_THROW(this->buildSaving());
	EXPECT_TRUE(this->files().empty());
	EXPECT_TRUE(this->boxes.empty());
}

namespace
{
	/// A folder state that makes one step of the writer fail, and a part of the box text.
	struct BlockedFolder {
		const char *name;
		void (*block)(const fs::path &root);
		const char *text;
	};

	// Puts a plain file where the writer needs a folder or a free name, creating the parent
	// folders first.
	void fileAt(const fs::path &path)
	{
		fs::create_directories(path.parent_path());
		std::ofstream{path} << "taken";
	}

	class ReplayWriterFailure : public ReplayWriter, public ::testing::WithParamInterface<BlockedFolder> {};
}

TEST_P(ReplayWriterFailure, ShowsTheSavingBoxOnceAndWritesNothing)
{
	auto root = this->context.dir.path();

	GetParam().block(root);

	// Taken after the blocking step, so the files it laid down count as already present and only
	// additions or removals show.
	auto before = this->files();
	auto scene = this->buildSaving();

	scene->saveReplay();
	scene.reset();
	ASSERT_EQ(this->boxes.size(), 1u) << "a failed attempt is not repeated by the destructor";
	EXPECT_EQ(this->boxes[0].title, "Replay saving failure");
	// rfind with position 0 can match only at the start, which makes this a prefix test.
	EXPECT_EQ(this->boxes[0].text.rfind("Failed to create ", 0), 0u) << this->boxes[0].text;
	EXPECT_NE(this->boxes[0].text.find(GetParam().text), std::string::npos) << this->boxes[0].text;
	EXPECT_EQ(this->boxes[0].style, Dialogs::MB_ICONERROR);
	EXPECT_TRUE(this->boxes[0].owned);
	EXPECT_EQ(this->files(), before);
}

INSTANTIATE_TEST_SUITE_P(Steps, ReplayWriterFailure, ::testing::Values(
	BlockedFolder{"ReplaysIsAFile", [](const fs::path &root) { fileAt(root / "replays"); }, "Failed to create replays folder: "},
	BlockedFolder{"DateIsAFile", [](const fs::path &root) { fileAt(root / "replays" / "2026-03-04"); }, "Failed to create replays/2026-03-04 folder: "},
	BlockedFolder{"EveryNameTaken", [](const fs::path &root) {
		auto dated = root / "replays" / "2026-03-04";

		fileAt(dated / "05_06_07_(Ash_vs_Birch).replay");
		// Takes the plain name and each suffix from 2 up to the limit, leaving no free name. The
		// box is expected to name the last one tried, _1000.
		for (unsigned i = 2; i <= ReplayNames::MAX_SUFFIX; i++)
			fileAt(dated / ("05_06_07_(Ash_vs_Birch)_" + std::to_string(i) + ".replay"));
	}, "(Ash_vs_Birch)_1000.replay: "}
), [](const auto &info) { return std::string(info.param.name); });
