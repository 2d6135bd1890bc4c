/*
 * Drives the title screen's "replays" entry from key tap to outcome, with the file dialog, the
 * message box and the playback scene all replaced by recording handlers. A test puts a file path
 * in answer and taps W; the title screen then either hands arguments to the registered scene
 * factory or raises a box. The factory's copy of the arguments is shared with the polling test
 * under a mutex. Accepted files are checked field by field, while refused ones must show their
 * code and leave the battle generator as it was.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <gtest/gtest.h>
#include "Game/ReplayInGame.hpp"
#include "Game/Replay/ReplayFile.hpp"
#include "Game/Scenes/SelectLists.hpp"
#include "LibCore/Dialogs/FileChooser.hpp"
#include "LibCore/Dialogs/MessageBox.hpp"
#include "TitleFixture.hpp"
#include "HangBound.hpp"

using namespace TitleTest;
namespace fs = std::filesystem;

namespace
{
	const std::string SENTENCE = "This replay is invalid, corrupted or was created for an different version of the game: ";

	struct Box {
		std::string title;
		std::string text;
		int style;
		sf::RenderWindow *owner;
	};

	// Takes the place of the playback scene, so a switch needs nothing beyond the arguments the
	// factory receives.
	class StandIn : public IScene {
	public:
		void render() const override {}
		void update() override {}
		void consumeEvent(const sf::Event &) override {}
	};

	/// A title screen whose "replays" dialog answers the test's file and whose boxes are recorded;
	/// "replay_in_game" is a stand-in keeping the arguments it was given.
	class ReplayLoader : public ScreenFixture {
	protected:
		std::vector<Dialogs::FileChooser::Request> requests;
		// An empty path plays the part of a cancelled dialog.
		fs::path answer;
		std::vector<Box> boxes;
		std::mutex lock;
		// Stays empty until the factory has run with arguments of the expected type; read and
		// written under lock while a switch may be in progress.
		std::optional<ReplayInGame::Arguments> handed;
		std::vector<CharacterEntry> roster;
		std::vector<StageEntry> stages;

		void SetUp() override
		{
			ScreenFixture::SetUp();
			Dialogs::FileChooser::setHandler([this](const Dialogs::FileChooser::Request &request) {
				this->requests.push_back(request);
				return this->answer;
			});
			Dialogs::MessageBox::setHandler([this](const std::string &title, const std::string &text, int style, sf::RenderWindow *owner) {
				this->boxes.push_back({title, text, style, owner});
				return 1;
			});
			game->sceneMgr.registerScene("replay_in_game", [this](SceneArguments *args) -> IScene * {
				std::lock_guard<std::mutex> guard(this->lock);

				// The cast gives null for a null pointer or for another argument type, so handed
				// then stays empty and switched() reports false. The arguments are copied, so the
				// test does not depend on how long the caller's object lives.
				if (auto *replay = dynamic_cast<ReplayInGame::Arguments *>(args))
					this->handed.emplace(*replay);
				return new StandIn();
			}, false);
			this->roster = loadRoster();
			this->stages = loadStages();
			// valid() refers to roster entries 0 and 1. A fatal failure here also keeps the test
			// body from running.
			ASSERT_GE(this->roster.size(), 2u);
			this->title = std::make_unique<TitleScreen>();
			for (int i = 0; i < 60; i++)
				this->title->update();
			// Steps by the selected item instead of a fixed number of taps, so reordering the menu
			// does not break the fixture. The loop ends only once Down reaches the entry.
			while (this->title->menu().getSelectedItem() != TitleScreen::REPLAYS)
				this->keyTap(sf::Keyboard::Down);
		}

		void TearDown() override
		{
			this->title.reset();
			this->roster.clear();
			this->stages.clear();
			this->handed.reset();
			// Both handlers capture this fixture and are installed through static functions, so
			// they must be cleared before the object goes away.
			Dialogs::FileChooser::setHandler({});
			Dialogs::MessageBox::setHandler({});
			ScreenFixture::TearDown();
		}

		/// Zadoveva's palette 1 against the palette-less second roster entry with its palette 0.
		Replay valid() const
		{
			Replay replay;

			// The count need not agree with the records, which cover 3 frames on the left and 64
			// on the right; the acceptance test expects 321 to be passed on as it is. Stage, music
			// and platforms keep their defaults, which that test expects to be 0.
			replay.frameCount = 321;
			replay.seed = 4242;
			replay.drawCount = 17;
			// Each side is position, palette, records. The frames of a record match its top six
			// bits plus one: 0x0411 >> 10 is 1, giving 2 frames, and 0xFC02 >> 10 is 63, giving
			// 64.
			replay.left = {0, 1, {decodeRecord(0x0411), decodeRecord(0x0040)}};
			replay.right = {1, 0, {decodeRecord(0xFC02)}};
			return replay;
		}

		/// Writes the bytes as the file the dialog answers, then chooses "replays".
		void pick(const std::string &bytes)
		{
			this->answer = this->context.dir.path() / "chosen.replay";
			// The temporary stream is destroyed at the end of this statement, so the bytes are
			// flushed and the file closed before the key tap makes the program open it.
			std::ofstream{this->answer, std::ios::binary} << bytes;
			this->keyTap(sf::Keyboard::W);
		}

		/// Lets the scene manager build the switched scene, within a hang bound; whether it did.
		bool switched()
		{
			auto deadline = std::chrono::steady_clock::now() + TestUtils::hangBound(std::chrono::seconds(10));

			// The body runs at least once, so a switch requested by the last key tap gets its
			// update. With no load in progress the loop ends after that one pass, which keeps the
			// negative checks quick.
			do {
				game->sceneMgr.update();
				{
					// The inner scope releases the mutex before the yield and the next update; the
					// factory takes the same mutex and would otherwise block.
					std::lock_guard<std::mutex> guard(this->lock);

					if (this->handed)
						return true;
				}
				std::this_thread::yield();
			} while (std::chrono::steady_clock::now() < deadline && game->sceneMgr.isLoading());
			// Looks once more, since the factory may have finished between the check in the loop
			// and the isLoading() call that ended it.
			std::lock_guard<std::mutex> guard(this->lock);
			return this->handed.has_value();
		}
	};
}

TEST_F(ReplayLoader, TheDialogAsksForAnExistingReplayInTheReplaysFolderAndACancelDoesNothing)
{
	this->answer.clear();
	this->keyTap(sf::Keyboard::W);
	ASSERT_EQ(this->requests.size(), 1u);

	auto &request = this->requests[0];

	EXPECT_EQ(request.title, "Open replay");
	EXPECT_EQ(request.startPath, "./replays");
	EXPECT_TRUE(request.mustExist);
	EXPECT_FALSE(request.askOverwrite);
	ASSERT_FALSE(request.filters.empty());
	EXPECT_EQ(request.filters[0].description, "Replay file");
	EXPECT_TRUE(request.filters[0].matches("12_00_00_(A_vs_B).replay"));
	EXPECT_FALSE(request.filters[0].matches("settings.dat"));
	EXPECT_TRUE(this->boxes.empty());
	EXPECT_FALSE(this->switched());
}

TEST_F(ReplayLoader, AnAcceptedFileReachesThePlaybackSceneWithItsArguments)
{
	ASSERT_TRUE(this->roster[1].palettes.empty()) << "the right side stands for a character without palettes";
	auto replay = this->valid();

	this->pick(writeReplay(replay));
	// The streamed text is evaluated only when the expectation fails, and then there is a box to
	// index.
	EXPECT_TRUE(this->boxes.empty()) << this->boxes[0].text;
	ASSERT_TRUE(this->switched());

	auto &args = *this->handed;

	EXPECT_EQ(args.p1chr.name, this->roster[0].name);
	EXPECT_EQ(args.p2chr.name, this->roster[1].name);
	EXPECT_EQ((std::vector<unsigned>{args.p1pos, args.p1palette, args.p2pos, args.p2palette}), (std::vector<unsigned>{0, 1, 1, 0}));
	EXPECT_EQ(args.params.stage, 0u);
	EXPECT_EQ(args.params.music, 0u);
	EXPECT_EQ(args.params.platforms, 0u);
	EXPECT_EQ(args.frameCount, 321u);
	EXPECT_EQ(args.platforms.size(), this->stages[0].platforms[0].size());
	EXPECT_EQ(args.stage.name, this->stages[0].name);
	EXPECT_EQ(args.licon, 0u);
	EXPECT_EQ(args.ricon, 0u);
	EXPECT_EQ(args.lJson, this->roster[0].entry);
	EXPECT_EQ(args.rJson, this->roster[1].entry);
	ASSERT_TRUE(args.p1input && args.p2input);
	// The left records hold 2 + 1 frames: n and a, then right alone; the right one 64 frames.
	std::vector<int> leftN;

	// Three updates use up exactly the left side's 2 + 1 frames, while the right side still has 61
	// of its 64 left.
	for (int i = 0; i < 3; i++) {
		args.p1input->update();
		leftN.push_back(args.p1input->getInputs().n > 0);
	}
	EXPECT_EQ(leftN, (std::vector<int>{1, 1, 0}));
	EXPECT_FALSE(args.p1input->hasData());
	EXPECT_TRUE(args.p2input->hasData());

	auto state = game->battleRandom.serialize();

	EXPECT_EQ(state.seed, 4242u);
	EXPECT_EQ(state.count, 17u);
}

namespace
{
	struct Refusal {
		const char *name;
		// Either edits the replay and returns an empty string, meaning that the edited replay is
		// to be written, or returns finished bytes for damage that a Replay cannot express.
		std::function<std::string (Replay &replay, const std::vector<CharacterEntry> &roster, const std::vector<StageEntry> &stages)> spoil;
		const char *code;
	};

	class ReplayRefusal : public ReplayLoader, public ::testing::WithParamInterface<Refusal> {};
}

TEST_P(ReplayRefusal, ShowsTheCodeInTheBoxAndLeavesTheGenerator)
{
	// Gives the generator a state unlike the file's 4242 and 17, so a refusal that had already
	// applied the file's values would show.
	game->battleRandom.seed(99);
	game->battleRandom.discard(5);

	auto replay = this->valid();
	auto bytes = GetParam().spoil(replay, this->roster, this->stages);

	this->pick(bytes.empty() ? writeReplay(replay) : bytes);
	ASSERT_EQ(this->boxes.size(), 1u);
	EXPECT_EQ(this->boxes[0].title, "Replay loading failed");
	EXPECT_EQ(this->boxes[0].text, SENTENCE + GetParam().code);
	EXPECT_EQ(this->boxes[0].style, Dialogs::MB_ICONERROR);
	EXPECT_EQ(this->boxes[0].owner, nullptr);

	auto state = game->battleRandom.serialize();

	EXPECT_EQ(state.seed, 99u);
	EXPECT_EQ(state.count, 5u);
	EXPECT_FALSE(this->switched());
}

INSTANTIATE_TEST_SUITE_P(Codes, ReplayRefusal, ::testing::Values(
	Refusal{"Magic", [](Replay &replay, auto &, auto &) {
		auto bytes = writeReplay(replay);

		// Flipping one bit makes the byte wrong whatever its right value is.
		bytes[0] ^= 1;
		return bytes;
	}, "INVALID_MAGIC"},
	Refusal{"StageAtCount", [](Replay &replay, auto &, auto &stages) {
		// Valid indices end at size - 1, so the count itself is the smallest bad value and catches
		// an off-by-one bound. The other AtCount cases work the same way.
		replay.stage = static_cast<uint32_t>(stages.size());
		return std::string();
	}, "INVALID_STAGE"},
	Refusal{"LayoutAtCount", [](Replay &replay, auto &, auto &stages) {
		replay.platforms = static_cast<uint32_t>(stages[0].platforms.size());
		return std::string();
	}, "INVALID_PLAT_CONF"},
	Refusal{"HugeDrawCount", [](Replay &replay, auto &, auto &) {
		replay.drawCount = ReplayLayout::MAX_DRAW_COUNT + 1;
		return std::string();
	}, "INVALID_DRAW_COUNT"},
	Refusal{"P1PositionAtCount", [](Replay &replay, auto &roster, auto &) {
		replay.left.position = static_cast<uint16_t>(roster.size());
		return std::string();
	}, "INVALID_P1POS"},
	Refusal{"P1PaletteAtCount", [](Replay &replay, auto &roster, auto &) {
		replay.left.palette = static_cast<uint16_t>(roster[0].palettes.size());
		return std::string();
	}, "INVALID_P1PAL"},
	Refusal{"P2PositionAtCount", [](Replay &replay, auto &roster, auto &) {
		replay.right.position = static_cast<uint16_t>(roster.size());
		return std::string();
	}, "INVALID_P2POS"},
	Refusal{"P2PaletteOfAPaletteLessCharacter", [](Replay &replay, auto &, auto &) {
		// A character without palettes accepts palette 0, as valid() uses it, so 1 is the first
		// value to refuse.
		replay.right.palette = 1;
		return std::string();
	}, "INVALID_P2PAL"},
	Refusal{"Cut", [](Replay &replay, auto &, auto &) {
		auto bytes = writeReplay(replay);

		bytes.pop_back();
		return bytes;
	}, "INVALID_LENGTH"},
	Refusal{"Trailing", [](Replay &replay, auto &, auto &) {
		return writeReplay(replay) + '\0';
	}, "INVALID_LENGTH"}
), [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReplayLoader, AFileThatCannotBeOpenedIsNamedInTheBox)
{
	game->battleRandom.seed(99);
	this->answer = this->context.dir.path() / "gone.replay";
	// Taps the key directly because pick() would create the file.
	this->keyTap(sf::Keyboard::W);
	ASSERT_EQ(this->boxes.size(), 1u);
	EXPECT_EQ(this->boxes[0].text, SENTENCE + "Cannot load " + this->answer.string() + ": No such file or directory");
	EXPECT_EQ(game->battleRandom.serialize().seed, 99u);
	EXPECT_FALSE(this->switched());
}
