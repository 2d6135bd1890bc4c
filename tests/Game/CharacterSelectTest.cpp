/*
 * Drives the select scene with scripted key presses and compares its cursors, sounds, pictures and
 * launch data with tables of expected outcomes. A test first writes a roster and stages to disk,
 * then builds the scene, since the scene loads its lists from those files. Key presses reach the
 * scene through the two pads of the fixture, one update per step, and the checks read the scene's
 * own fields. In every cursor -1 stands for the random pick. The later tests call the launch
 * functions and the factory directly, where characters come back as raw pointers that the test has
 * to own.
 */
#include <memory>
#include <stdexcept>
#include <tuple>
#include <typeinfo>
#include "CharacterSelectFixture.hpp"
#include "LibCore/Objects/Characters/Zadoveva.hpp"
#include "LibCore/Objects/Characters/QuellithStar/QuellithStar.hpp"
#include "LibCore/Resources/Assets/SoundLog.hpp"

using namespace SelectTest;

namespace
{
	// The four character step cursors as one value, so that a single comparison covers them and a
	// cursor that moved by mistake fails the row too.
	struct Cursors {
		int leftPos, rightPos, leftPalette, rightPalette;

		bool operator==(const Cursors &) const = default;
	};

	// GoogleTest prints a failed comparison through this operator. It is found because it sits in
	// the same namespace as the struct; elsewhere the output would fall back to raw bytes.
	std::ostream &operator<<(std::ostream &stream, const Cursors &c)
	{
		return stream << "{pos " << c.leftPos << ", " << c.rightPos << "; palettes " << c.leftPalette << ", " << c.rightPalette << "}";
	}

	class CharacterSelectTest : public SelectFixture {
	protected:
		Cursors cursors() const
		{
			// The order has to follow the declaration of the struct: all four are ints, so a swap
			// would compile.
			return {this->scene->_leftPos, this->scene->_rightPos, this->scene->_leftPalette, this->scene->_rightPalette};
		}
	};
}

TEST_F(CharacterSelectTest, CharacterStepMovesTheCursorsAsTheTableSays)
{
	struct Row {
		const char *what;
		// One number per character, so the length is also the size of the roster: {3, 3} makes two
		// characters with three palettes each.
		std::vector<int> paletteCounts;
		Cursors start;
		// Each pair is one update: the keys of the left pad, then those of the right.
		std::vector<std::pair<std::string, std::string>> presses;
		Cursors expected;
		size_t moveSounds;
	};
	// Positions run in a ring with random between the last and the first: with three characters,
	// left from 0 gives -1, then 2. On the same character, a palette move steps over the one the
	// opponent wears: with three palettes, down from 1 meets 0, taken by P1, and wraps on to 2.
	// The last row fixes the order: P2 moves onto character 0 first, so P1's up from palette 0
	// skips P2's 1 and lands on 2. Had the palettes moved first, it would be 1.
	const std::vector<Row> rows = {
		{"left from 0 is random, again the third", {0, 0, 0}, {0, 0, 0, 1}, {{"4", ""}}, {-1, 0, 0, 1}, 1},
		{"left from 0 twice", {0, 0, 0}, {0, 0, 0, 1}, {{"4", ""}, {"4", ""}}, {2, 0, 0, 1}, 2},
		{"right from the last is random, then the first", {0, 0, 0}, {0, 2, 0, 1}, {{"", "6"}, {"", "6"}}, {0, 0, 0, 1}, 2},
		{"both move in one step", {0, 0, 0}, {1, 1, 0, 1}, {{"6", "4"}}, {2, 0, 0, 1}, 2},
		{"character moves keep the palettes", {3, 0, 3}, {0, 0, 2, 1}, {{"6", "4"}}, {1, -1, 2, 1}, 2},
		{"same character, P2 on 1: up from 0 skips to 2", {3}, {0, 0, 0, 1}, {{"8", ""}}, {0, 0, 2, 1}, 1},
		{"same character, P2 on 1: down from 2 skips to 0", {3}, {0, 0, 2, 1}, {{"2", ""}}, {0, 0, 0, 1}, 1},
		{"same character, P1 on 1: P2 up from 0 skips to 2", {3}, {0, 0, 1, 0}, {{"", "8"}}, {0, 0, 1, 2}, 1},
		{"same character, P1 on 0: P2 down from 1 wraps past 0 to 2", {3}, {0, 0, 0, 1}, {{"", "2"}}, {0, 0, 0, 2}, 1},
		{"different characters do not skip", {3, 3}, {0, 1, 0, 1}, {{"8", ""}}, {0, 1, 1, 1}, 1},
		{"up wraps to 0", {3, 3}, {0, 1, 2, 1}, {{"8", ""}}, {0, 1, 0, 1}, 1},
		{"one palette: both stay on 0", {1}, {0, 0, 0, 0}, {{"8", "2"}, {"2", "8"}}, {0, 0, 0, 0}, 4},
		{"no palette: down goes below 0", {0}, {0, 0, 0, 1}, {{"2", ""}, {"2", ""}, {"2", ""}}, {0, 0, -3, 1}, 3},
		{"a random cursor moves no palette", {3}, {-1, 0, 0, 1}, {{"8", ""}}, {-1, 0, 0, 1}, 0},
		{"palettes move after both characters moved", {3, 3}, {0, 1, 0, 1}, {{"8", "4"}}, {0, 0, 2, 1}, 2},
	};

	for (auto &row : rows) {
		SCOPED_TRACE(row.what);
		// Rosters differ in size between rows; without this, a row with one character would still
		// find the fighters of a larger row before it.
		std::filesystem::remove_all("assets/characters");
		this->makeRoster(row.paletteCounts);
		this->writeTwoStages();
		this->build(row.start.leftPos, row.start.rightPos, row.start.leftPalette, row.start.rightPalette);
		// The constructor corrects cursors that are out of range, so this makes sure that the row
		// really starts where it says.
		ASSERT_EQ(this->cursors(), row.start);

		SoundLog sounds;

		for (auto &[leftKeys, rightKeys] : row.presses)
			this->step(leftKeys, rightKeys);
		EXPECT_EQ(this->cursors(), row.expected);
		// The parentheses matter: they ask for that many copies of the move sound, where braces
		// would make a list of two numbers. A count of 0 demands silence, as for the palette press
		// on a random cursor.
		EXPECT_EQ(sounds.take(), std::vector<unsigned>(row.moveSounds, BASICSOUND_MENU_MOVE));
		EXPECT_FALSE(this->scene->_selectingStage);
		this->scene.reset();
	}
}

TEST_F(CharacterSelectTest, StageStepMovesStageAndLayoutAsTheTableSays)
{
	// Here both pads move the same two cursors. The picture follows the last real stage: from
	// stage 1, two downs go to 0 and then to -1, and the picture of stage 0 remains. A scene that
	// starts on random and stays there has shown none.
	struct Row {
		const char *what;
		int stage, platformCfg;
		// With two layouts the ring is 0, 1, -1: three right presses, from whichever pad, end on 0
		// again.
		std::vector<std::pair<std::string, std::string>> presses;
		int expectedStage, expectedCfg;
		/// The stage whose picture the step shows; -1 for none.
		int picture;
		bool stillSelecting;
	};
	// Stage 0 has two layouts, stage 1 one.
	const std::vector<Row> rows = {
		{"right cycles the layouts through random", 0, 0, {{"6", ""}, {"", "6"}, {"6", ""}}, 0, 0, 0, true},
		{"left from 0 is a random layout", 0, 0, {{"", "4"}}, 0, -1, 0, true},
		{"up is the next stage, on layout 0", 0, 1, {{"8", ""}}, 1, 0, 1, true},
		{"down from the first is random, the picture stays", 1, 0, {{"2", ""}, {"", "2"}}, -1, 0, 0, true},
		{"up from the last is random", 0, 0, {{"8", ""}, {"8", ""}}, -1, 0, 1, true},
		{"down from random is the last stage", -1, 0, {{"", "2"}}, 1, 0, 1, true},
		{"a random stage moves no layout", -1, 0, {{"6", ""}}, -1, 0, -1, true},
		{"a left press wins over a right one", 0, 0, {{"6", "4"}}, 0, -1, 0, true},
		{"s goes back with both cursors kept", 0, 0, {{"8", ""}, {"6", ""}, {"", "s"}}, 1, -1, 1, false},
	};

	// Written once for the whole table, since the rows change only the cursors and never the
	// files.
	this->makeRoster({0, 0});
	this->writeTwoStages();
	for (auto &row : rows) {
		SCOPED_TRACE(row.what);
		// Built directly, because the stage and layout cursors have to be set as well.
		this->scene = std::make_unique<SelectProbe>(this->left, this->right, 0, 0, 0, 1, row.stage, row.platformCfg, "");
		this->step("n");
		// If the confirm had not worked, the presses below would move the characters instead, and
		// each later check would mislead.
		ASSERT_TRUE(this->scene->_selectingStage);
		for (auto &[leftKeys, rightKeys] : row.presses)
			this->step(leftKeys, rightKeys);
		EXPECT_EQ(this->scene->_stage, row.expectedStage);
		EXPECT_EQ(this->scene->_platformCfg, row.expectedCfg);
		// The test for -1 comes before the indexing, as -1 is no valid index into the stages. A
		// handle of 0 means that no picture was set.
		EXPECT_EQ(this->scene->_stageSprite.textureHandle, row.picture == -1 ? 0U : this->scene->_stages[row.picture].image);
		EXPECT_EQ(this->scene->_selectingStage, row.stillSelecting);
		this->scene.reset();
	}
}

// The stage cursor outlives a trip back to the character step: it goes to stage 1, the cancel
// keeps it there, and the second confirm has to show the picture of stage 1, not that of the first
// stage.
TEST_F(CharacterSelectTest, ConfirmingShowsThePictureOfTheStageLeftUnderTheCursor)
{
	this->makeRoster({0});
	this->writeTwoStages();
	this->build();

	SoundLog sounds;

	this->step("", "n");
	EXPECT_EQ(this->scene->_stageSprite.textureHandle, this->scene->_stages[0].image);
	this->step("", "8");
	this->step("s");
	// One list for all three presses also checks their order, and that either pad can confirm,
	// move or cancel.
	EXPECT_EQ(sounds.take(), (std::vector<unsigned>{BASICSOUND_MENU_CONFIRM, BASICSOUND_MENU_MOVE, BASICSOUND_MENU_CANCEL}));
	ASSERT_FALSE(this->scene->_selectingStage);
	// Back in the character step the picture is set anew only by the confirm.
	this->scene->_stageSprite.textureHandle = 0;
	this->step("n");
	EXPECT_TRUE(this->scene->_selectingStage);
	EXPECT_EQ(this->scene->_stage, 1);
	EXPECT_EQ(this->scene->_stageSprite.textureHandle, this->scene->_stages[1].image);
	// Without two distinct handles, the checks above would pass even if the scene showed the wrong
	// stage.
	EXPECT_NE(this->scene->_stages[0].image, this->scene->_stages[1].image);
}

TEST_F(CharacterSelectTest, ConfirmingTheStageLaunchesTheNamedSceneWithTheSelect)
{
	this->makeRoster({0});
	this->writeTwoStages();

	// Copies rather than pointers, so that the checks can read the arguments after the factory has
	// returned.
	std::vector<InGame::Arguments> handed;

	game->sceneMgr.registerScene("match", [&handed](SceneArguments *args) -> IScene * {
		auto *arguments = dynamic_cast<InGame::Arguments *>(args);

		// An EXPECT, as ASSERT macros return without a value and do not compile in a lambda that
		// returns a scene. The check for null below therefore has to stand on its own.
		EXPECT_NE(arguments, nullptr);
		if (arguments)
			handed.push_back(*arguments);
		return new SelectProbe(std::make_shared<PadInput>(), std::make_shared<PadInput>(), "");
	}, false);

	// Without a scene name, each confirm plays the launch sound and switches nowhere.
	this->build();
	// Moves on to the stage step before the sound log exists, so that this confirm is not in the
	// first list.
	this->step("n");

	SoundLog sounds;

	this->step("n");
	EXPECT_EQ(sounds.take(), std::vector<unsigned>{BASICSOUND_GAME_LAUNCH});
	// The launch left the scene in the stage step, so the other pad can confirm again. Taking the
	// sounds emptied the log, which is why one launch sound is expected here and not two.
	this->step("", "n");
	EXPECT_EQ(sounds.take(), std::vector<unsigned>{BASICSOUND_GAME_LAUNCH});
	EXPECT_EQ(game->sceneMgr.getCurrentScene().first, "");
	EXPECT_TRUE(handed.empty());

	this->build(0, 0, 0, 1, "match");
	this->step("n");
	this->step("", "n");
	EXPECT_EQ(sounds.take(), (std::vector<unsigned>{BASICSOUND_MENU_CONFIRM, BASICSOUND_GAME_LAUNCH}));
	// The manager had no scene: it built the switch at once.
	ASSERT_EQ(handed.size(), 1U);
	// The match receives a pointer to the live select scene, not a copy, so the scene has to stay
	// alive while the match is built from it.
	EXPECT_EQ(handed[0].characterSelect, this->scene.get());
	EXPECT_TRUE(handed[0].saveReplay);
	EXPECT_EQ(game->sceneMgr.getCurrentScene().first, "match");
}

// Escape comes from the window's events and not from a pad. Consuming the event only notes the
// wish to leave: the count of titles is still 0 after it and becomes 1 in the next update.
TEST_F(CharacterSelectTest, EscapeGivesEveryEventToBothDevicesAndLeavesAtTheNextUpdate)
{
	this->makeRoster({0});
	this->writeTwoStages();
	this->build();

	int titles = 0;

	game->sceneMgr.registerScene("title_screen", [&titles](SceneArguments *args) -> IScene * {
		EXPECT_EQ(args, nullptr);
		titles++;
		return new SelectProbe(std::make_shared<PadInput>(), std::make_shared<PadInput>(), "");
	}, false);

	sf::Event escape{};

	escape.type = sf::Event::KeyPressed;
	escape.key.code = sf::Keyboard::Escape;
	this->scene->consumeEvent(escape);
	EXPECT_EQ(this->left->events, 1);
	EXPECT_EQ(this->right->events, 1);
	EXPECT_EQ(titles, 0);
	// Escape wins over the confirm of the same update.
	this->step("n");
	EXPECT_EQ(titles, 1);
	// That update also held a confirm, which would have opened the stage step had it been handled.
	EXPECT_FALSE(this->scene->_selectingStage);
}

TEST_F(CharacterSelectTest, CursorsOutsideTheListsStartOnZero)
{
	this->makeRoster({0, 0});
	this->writeTwoStages();

	struct Row {
		int leftPos, rightPos, stage, platformCfg;
		int expectedLeft, expectedRight, expectedStage, expectedCfg;
	};
	// Two characters allow -1 to 1, so 2 and -2 both become 0. Layout 1 is refused on stage 1,
	// which has a single layout, while layout 7 stays under a random stage, as there is no stage
	// yet to measure it against.
	for (auto row : std::vector<Row>{
		{-1, 1, -1, 7, -1, 1, -1, 7},
		{2, -2, 2, 0, 0, 0, 0, 0},
		{1, 0, 1, 1, 1, 0, 1, 0},
		{0, 0, 0, -1, 0, 0, 0, -1},
	}) {
		SelectProbe probe(this->left, this->right, row.leftPos, row.rightPos, 5, -4, row.stage, row.platformCfg, "");

		EXPECT_EQ(probe._leftPos, row.expectedLeft);
		EXPECT_EQ(probe._rightPos, row.expectedRight);
		EXPECT_EQ(probe._stage, row.expectedStage);
		EXPECT_EQ(probe._platformCfg, row.expectedCfg);
		// Palette cursors are free: the screen and the launch wrap them.
		EXPECT_EQ(probe._leftPalette, 5);
		EXPECT_EQ(probe._rightPalette, -4);
	}
}

TEST_F(CharacterSelectTest, CreateParamsResolvesRandomPicksAndPaletteClashes)
{
	// A random pick stated as its outcome: this index out of that many choices.
	struct Draw {
		int index, count;
	};
	struct Row {
		const char *what;
		int leftPos, rightPos, leftPalette, rightPalette, stage, platformCfg;
		// Listed in the order in which they must be used: stage, layout, left character, right
		// character. A random stage draws a layout even if it has only one, hence the {0, 1} in
		// the table.
		std::vector<Draw> draws;
		// The resolved picks are written back to the cursors. Palettes wrap first: -1 of three is
		// 2, and 5 of two is 1. Then clashes are settled: 4 and 1 of three both mean 1, so the
		// right takes 2. With two palettes, both on 1 end as left 0 and right 1. A character
		// picked at random starts from palette 0, whatever the cursor said.
		int expectedLeft, expectedRight, expectedLeftPalette, expectedRightPalette, expectedStage, expectedCfg;
	};
	// F0 has no palette, F1 one, F2 two, F3 three.
	const std::vector<Row> rows = {
		{"one palette: both wear palette 0", 1, 1, 0, 1, 0, 0, {}, 1, 1, 0, 0, 0, 0},
		{"two palettes both on 1: left 0, right 1", 2, 2, 1, 1, 0, 1, {}, 2, 2, 0, 1, 0, 1},
		{"three palettes both on 2: right takes the next", 3, 3, 2, 2, 1, 0, {}, 3, 3, 2, 0, 1, 0},
		{"three palettes apart: kept", 3, 3, 0, 2, 0, 0, {}, 3, 3, 0, 2, 0, 0},
		{"different characters keep their palettes", 2, 3, 1, 1, 0, 0, {}, 2, 3, 1, 1, 0, 0},
		{"both random: palette 0 each, then the clash", -1, -1, 2, 1, 0, 0, {{3, 4}, {3, 4}}, 3, 3, 0, 1, 0, 0},
		{"left random from palette 2", -1, 3, 2, 2, 0, 0, {{2, 4}}, 2, 3, 0, 2, 0, 0},
		{"right random from palette 2", 3, -1, 1, 2, 0, 0, {{1, 4}}, 3, 1, 1, 0, 0, 0},
		{"a random stage makes the layout random", 0, 1, 0, 0, -1, 0, {{0, 2}, {1, 2}}, 0, 1, 0, 0, 0, 1},
		{"random stage, then random characters, in that order", -1, -1, 0, 0, -1, 0, {{1, 2}, {0, 1}, {2, 4}, {1, 4}}, 2, 1, 0, 0, 1, 0},
		{"a random layout of a set stage", 0, 0, 0, 0, 0, -1, {{1, 2}}, 0, 0, 0, 0, 0, 1},
		{"a palette below 0 without palettes is 0", 0, 3, -3, 1, 0, 0, {}, 0, 3, 0, 1, 0, 0},
		{"palettes out of range wrap as the icons show", 3, 2, -1, 5, 0, 0, {}, 3, 2, 2, 1, 0, 0},
		{"wrapped palettes clash too", 3, 3, 4, 1, 0, 0, {}, 3, 3, 1, 2, 0, 0},
	};

	this->makeRoster({0, 1, 2, 3});
	this->writeTwoStages();
	for (auto &row : rows) {
		SCOPED_TRACE(row.what);
		this->scene = std::make_unique<SelectProbe>(this->left, this->right, row.leftPos, row.rightPos, row.leftPalette, row.rightPalette, row.stage, row.platformCfg, "");

		std::vector<RandomDevice::result_type> queue;

		for (auto draw : row.draws)
			queue.push_back(drawGiving(draw.index, draw.count));
		game->random.queue(queue);

		// Counted from after the construction, so that only the draws made by the call itself are
		// compared.
		auto before = game->random.draws();
		SceneArguments args;
		auto params = this->scene->createParams(&args);
		// The caller owns both fighters; taking them before the first check frees them however the
		// test ends.
		std::unique_ptr<Character> leftChr{params.leftChr};
		std::unique_ptr<Character> rightChr{params.rightChr};
		auto &s = *this->scene;

		// This and the next check belong together: one catches draws too many or too few, the
		// other a prepared value that was left unused.
		EXPECT_EQ(game->random.draws() - before, row.draws.size());
		EXPECT_EQ(game->random.queued(), 0U);
		EXPECT_EQ(s._leftPos, row.expectedLeft);
		EXPECT_EQ(s._rightPos, row.expectedRight);
		EXPECT_EQ(s._leftPalette, row.expectedLeftPalette);
		EXPECT_EQ(s._rightPalette, row.expectedRightPalette);
		EXPECT_EQ(s._stage, row.expectedStage);
		EXPECT_EQ(s._platformCfg, row.expectedCfg);
		// Copied out: the packed record's fields may sit unaligned.
		InGame::GameParams chosen = params.params;
		uint32_t stage = chosen.stage, music = chosen.music, platforms = chosen.platforms;

		EXPECT_EQ(stage, static_cast<uint32_t>(row.expectedStage));
		EXPECT_EQ(music, 0U);
		EXPECT_EQ(platforms, static_cast<uint32_t>(row.expectedCfg));
		// The results point into the scene's own lists, so they are valid only while the scene
		// lives; it is reset after the last of these checks.
		EXPECT_EQ(params.stage, &s._stages[row.expectedStage]);
		EXPECT_EQ(params.platforms, &s._stages[row.expectedStage].platforms[row.expectedCfg]);
		EXPECT_EQ(params.leftJson, &s._entries[row.expectedLeft].entry);
		EXPECT_EQ(params.rightJson, &s._entries[row.expectedRight].entry);
		// Character 0 has no palettes, yet its icon 0 is read here, so even such an entry needs
		// one icon.
		EXPECT_EQ(params.leftIcon, s._entries[row.expectedLeft].icon[row.expectedLeftPalette].textureHandle);
		EXPECT_EQ(params.rightIcon, s._entries[row.expectedRight].icon[row.expectedRightPalette].textureHandle);
		ASSERT_TRUE(leftChr && rightChr);
		// The low 16 bits hold the roster position and the bits above them the palette: character
		// 3 in palette 2 gives 3 + 131072 = 131075.
		EXPECT_EQ(leftChr->index, static_cast<uint32_t>(row.expectedLeft | row.expectedLeftPalette << 16));
		EXPECT_EQ(rightChr->index, static_cast<uint32_t>(row.expectedRight | row.expectedRightPalette << 16));
		EXPECT_EQ(leftChr->name, L"F" + std::to_wstring(row.expectedLeft));
		EXPECT_EQ(rightChr->name, L"F" + std::to_wstring(row.expectedRight));
		EXPECT_EQ(leftChr->getInput().get(), this->left.get());
		EXPECT_EQ(rightChr->getInput().get(), this->right.get());
		this->scene.reset();
	}
}

// The constructor and the launch correct odd cursors, but this function takes its numbers as they
// are and throws when one does not fit.
TEST_F(CharacterSelectTest, CreateCharacterPicksTheClassOfTheEntry)
{
	// The optional last argument is the class id: 1 and 2 pick the two special classes, while
	// none, or an unknown one such as 7, gives the plain character.
	this->makeFighter("plain", 0, "Plain", {});
	this->makeFighter("zadoveva", 1, "Zad", {colour(1, 1, 1), colour(2, 2, 2)}, 1);
	this->makeFighter("other", 2, "Other", {}, 7);
	this->makeFighter("quellith", 3, "Quellith", {colour(1, 1, 1), colour(2, 2, 2), colour(3, 3, 3)}, 2);
	this->writeTwoStages();
	this->build();

	struct Row {
		int pos, palette;
		const std::type_info &type;
	};
	for (auto row : std::vector<Row>{{0, 0, typeid(Character)}, {1, 1, typeid(Zadoveva)}, {2, 0, typeid(Character)}, {3, 2, typeid(QuellithStar)}}) {
		auto input = std::make_shared<PadInput>();
		std::unique_ptr<Character> fighter{this->scene->_createCharacter(row.pos, 0, row.palette, input)};

		// Dereferencing gives the dynamic type, and the match is exact: a derived class would fail
		// where the plain one is expected.
		EXPECT_EQ(typeid(*fighter), row.type) << row.pos;
		EXPECT_EQ(fighter->index, static_cast<uint32_t>(row.pos | row.palette << 16));
		EXPECT_EQ(fighter->name, this->scene->_entries[row.pos].name);
		EXPECT_EQ(fighter->getInput().get(), input.get());
	}
	// Positions and palettes the roster lacks are refused, not read past the lists.
	for (auto [pos, opponent, palette] : std::vector<std::tuple<int, int, int>>{{1, 0, 2}, {1, 0, -1}, {4, 0, 0}, {0, -1, 0}})
		EXPECT_THROW(delete this->scene->_createCharacter(pos, opponent, palette, this->left), std::out_of_range) << pos << " " << opponent << " " << palette;
}

TEST_F(CharacterSelectTest, TheFactoryReportsLoadingAndBuildsFromItsArguments)
{
	this->makeRoster({0, 0, 0});
	this->writeTwoStages();

	CharacterSelect::Arguments args;
	std::vector<std::string> reports;

	args.reportProgressA = [&reports](const std::string &text) { reports.push_back(text); };
	args.leftInput = this->left;
	args.rightInput = this->right;
	// Different values on the two sides show up a swapped pair. The palettes stay at 3 and 4
	// although these characters have none.
	args.leftPos = 2;
	args.rightPos = -1;
	args.leftPalette = 3;
	args.rightPalette = 4;
	args.stage = 1;
	args.platformCfg = 0;
	args.inGameSceneName = "practice_in_game";

	std::unique_ptr<IScene> built{CharacterSelect::create(&args)};
	auto *select = dynamic_cast<CharacterSelect *>(built.get());

	ASSERT_NE(select, nullptr);
	EXPECT_EQ(reports, std::vector<std::string>{"Loading assets..."});
	// The factory returns the plain scene and not the probe, so its fields are reached through
	// pointers to members.
	EXPECT_EQ(select->*SelectMembers::leftPos, 2);
	EXPECT_EQ(select->*SelectMembers::rightPos, -1);
	EXPECT_EQ(select->*SelectMembers::leftPalette, 3);
	EXPECT_EQ(select->*SelectMembers::rightPalette, 4);
	EXPECT_EQ(select->*SelectMembers::stage, 1);
	EXPECT_EQ(select->*SelectMembers::inGameSceneName, "practice_in_game");
	EXPECT_EQ((select->*SelectMembers::entries).size(), 3U);
	EXPECT_EQ((select->*SelectMembers::stages).size(), 2U);

	// Copied before the reset, after which the select pointer dangles. The scene holds the only
	// reference to this texture, and its destructor has to give it back.
	auto random = (select->*SelectMembers::randomSprite).textureHandle;

	EXPECT_NE(random, 0U);
	EXPECT_EQ(refs(random), 1U);
	built.reset();
	EXPECT_EQ(refs(random), 0U);
}
