#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "ProgramFixture.hpp"
#include "Game/Replay/ReplayFile.hpp"

// A versus match in the real game program writes its replay; a second run of the program in the same
// folder plays it back from the title screen's "replays" entry to the very state the match ended in.
namespace
{
	using namespace ProgramTest;

	/// Hit points of the fighters: a match of two knock-outs takes about 1000 steps.
	constexpr unsigned LOW_HP = 1000;
	/// Steps the playback gets beyond the recorded frames: the scene pauses itself at the match end,
	/// so extra steps play nothing.
	constexpr unsigned PLAYBACK_MARGIN = 300;
	/// Where the frame count lies in a replay file.
	constexpr size_t REPLAY_FRAME_COUNT = 4;

	class ReplayProgramTest : public ProgramFixture {
	protected:
		void SetUp() override
		{
			this->layAssets(LOW_HP);
		}

		/// The replay files under "replays", relative to the folder.
		std::vector<fs::path> replays() const
		{
			std::vector<fs::path> found;
			auto root = this->dir.path() / "replays";

			if (fs::exists(root))
				for (auto &entry : fs::recursive_directory_iterator(root))
					if (entry.is_regular_file() && entry.path().extension() == ".replay")
						found.push_back(fs::relative(entry.path(), this->dir.path()));
			return found;
		}
	};
}

TEST_F(ReplayProgramTest, AVersusMatchPlayedBackFromTheReplaysEntryEndsInTheSameStateImage)
{
	this->start(
		VERSUS_TO_SELECT +
		// The first fighter and stage.
		"60 key tap 22\n"
		"2 key tap 22\n"
		"0 wait in_game " + bound(1200) + "\n"
		+ WIN_UNTIL_SELECT +
		// The battle manager outlives its scene: its image is the match's last state.
		"1 state match.bin\n"
		"1 close\n"
	);

	auto matchLog = this->finishCleanly(std::chrono::seconds(100));
	auto match = this->read("match.bin");
	auto matchHeader = battleHeader(match);

	// Real play happened: player 1 won both rounds by knock-out.
	ASSERT_EQ(matchHeader.ended, 1) << matchLog;
	EXPECT_EQ(matchHeader.leftHUDData.score, 2);
	EXPECT_EQ(matchHeader.rightHUDData.score, 0);

	auto files = this->replays();

	ASSERT_EQ(files.size(), 1u) << matchLog;

	auto replay = this->read(files[0].string());
	uint32_t recordedFrames = 0;

	ASSERT_GE(replay.size(), REPLAY_FRAME_COUNT + sizeof(recordedFrames));
	std::memcpy(&recordedFrames, replay.data() + REPLAY_FRAME_COUNT, sizeof(recordedFrames));
	// The file was written when the scene left, at the frame of the state image.
	EXPECT_EQ(recordedFrames, matchHeader._currentFrame);
	EXPECT_GT(recordedFrames, 0u);

	// Second run: "replays" is the third title entry; the script answers its dialog with the file.
	this->start(
		"0 wait title_screen\n"
		"0 dialog " + files[0].string() + "\n"
		"70 key tap 74\n"
		"2 key tap 74\n"
		"2 key tap 22\n"
		"0 wait replay_in_game " + bound(1200) + "\n"
		// The playback is still the scene shown, paused at the match end: it plays no further frame.
		+ std::to_string(recordedFrames + PLAYBACK_MARGIN) + " wait replay_in_game 1\n"
		"0 state replay.bin\n"
		"60 wait replay_in_game 1\n"
		"0 state later.bin\n"
		"1 close\n"
	);

	auto replayLog = this->finishCleanly(std::chrono::seconds(100));

	EXPECT_NE(replayLog.find("Loading replay " + files[0].string()), std::string::npos) << replayLog;

	auto played = this->read("replay.bin");
	auto later = this->read("later.bin");

	EXPECT_EQ(battleHeader(played)._currentFrame, matchHeader._currentFrame);
	EXPECT_EQ(battleHeader(played).ended, 1);
	EXPECT_EQ(played.size(), match.size());
	EXPECT_TRUE(played == match) << "the playback's end state differs from the match's";
	EXPECT_TRUE(later == played) << "the playback went on after the match end";
	// The playback writes no replay of its own.
	EXPECT_EQ(this->replays().size(), 1u);
}

TEST_F(ReplayProgramTest, AKeyReleasedAfterTheMatchWasLeftSwallowsNoPressInTheReplayOpenedNext)
{
	// An idle mirror match of 640 frames to open.
	Emberlattice::Replay idle;

	idle.frameCount = 640;
	for (auto *side : {&idle.left, &idle.right})
		side->records.assign(10, Emberlattice::ReplayData{.time = 63});
	std::ofstream(this->dir.file("idle.replay"), std::ios::binary) << Emberlattice::writeReplay(idle);

	this->start(
		VERSUS_TO_SELECT +
		"60 key tap 22\n"
		"2 key tap 22\n"
		"0 wait in_game " + bound(1200) + "\n"
		// The pause menu's last entry, "Return to title screen", confirmed with W held until the title
		// screen shows: its release reaches the title screen only.
		"60 key tap 60\n"
		"2 key tap 74\n"
		"2 key tap 74\n"
		"2 key tap 74\n"
		"2 key tap 74\n"
		"2 key press 22\n"
		"0 wait title_screen " + bound(600) + "\n"
		"1 key release 22\n"
		"0 dialog idle.replay\n"
		"70 key tap 74\n"
		"2 key tap 74\n"
		"2 key tap 22\n"
		"0 wait replay_in_game " + bound(1200) + "\n"
		// One press pauses the playback, one press of W leaves it from the same entry.
		"30 key tap 60\n"
		"2 key tap 74\n"
		"2 key tap 74\n"
		"2 key tap 74\n"
		"2 key tap 74\n"
		"2 key tap 22\n"
		"0 wait title_screen " + bound(600) + "\n"
		"1 close\n"
	);

	auto log = this->finishCleanly(std::chrono::seconds(100));

	EXPECT_NE(log.find("Loading replay idle.replay"), std::string::npos) << log;
}
