/*
 * Runs the file and clipboard commands of the editor in a temporary directory, with dialogs
 * answered by the test. Paths pushed to answers are what the file dialogs return, and a dialog
 * with no answer counts as cancelled; dialogs and boxesShown record what the user would have seen.
 * The commands share the open object and loadedPath, which decides whether a save asks for a name.
 * A command that fails or is cancelled must leave both as they were.
 */
#include <filesystem>
#include <string>
#include <nlohmann/json.hpp>
#include "LibCore/Os/Clipboard.hpp"
#include "LibCore/Resources/Game.hpp"
#include "FrameDataEditor/FrameDataFile.hpp"
#include "FrameDataEditor/ShellFixture.hpp"

using namespace Emberlattice;

namespace
{
	using FrameDataFileTest = ShellTest;

	// The exact text of a saved new file: two spaces of indent, no newline at the end, and no
	// fields at their default except the sprite.
	const char *const ONE_DEFAULT_FRAME =
		"[\n"
		"  {\n"
		"    \"action\": 0,\n"
		"    \"framedata\": [\n"
		"      [\n"
		"        {\n"
		"          \"sprite\": \"\"\n"
		"        }\n"
		"      ]\n"
		"    ]\n"
		"  }\n"
		"]";

	// Builds a file on one line with one action per id, each holding a single frame. The duration
	// is the position plus 2, so {5, 0, 100, 5} gets 2, 3, 4 and 5: every block can be recognised,
	// and none has the default of 1.
	std::string compactFile(const std::vector<unsigned> &ids)
	{
		std::string text = "[";

		for (size_t i = 0; i < ids.size(); i++)
			text += (i ? "," : "") + std::string(R"({"action":)") + std::to_string(ids[i]) +
				R"(,"framedata":[[{"sprite":"","duration":)" + std::to_string(i + 2) + "}]]}";
		return text + "]";
	}

	// True when all three menus are enabled; one disabled menu is enough for false.
	bool menusEnabled(const tgui::MenuBar &bar)
	{
		bool all = true;

		for (auto menu : {"New", "Remove", "Misc"})
			all = all && bar.getMenuEnabled(menu);
		return all;
	}
}

TEST_F(FrameDataFileTest, NewThenSaveAsksForAPathAndWritesOneDefaultFrame)
{
	EXPECT_FALSE(this->bar->getMenuEnabled("New"));
	newFileCallback(this->object, this->bar, this->gui);
	ASSERT_NE(this->object, nullptr);
	EXPECT_TRUE(menusEnabled(*this->bar));
	EXPECT_TRUE(loadedPath.empty());

	auto path = this->dir.file("new.json");

	// The answer must be queued before the command, which opens its dialog and finishes within the
	// call.
	this->answers.push_back(path);
	saveCallback(this->object);
	ASSERT_EQ(this->dialogs.size(), 1u);
	EXPECT_EQ(this->dialogs[0].title, "Save framedata");
	EXPECT_EQ(this->dialogs[0].startPath, "assets");
	EXPECT_TRUE(this->dialogs[0].askOverwrite);
	// Saving under a chosen name also makes it the current path, so the next save need not ask.
	EXPECT_EQ(loadedPath, path);
	EXPECT_EQ(TestUtils::readFile(path), ONE_DEFAULT_FRAME);
	EXPECT_TRUE(this->boxesShown.empty());
}

TEST_F(FrameDataFileTest, OpenThenSaveRewritesInPlaceInAscendingIdsWithRepeatsMerged)
{
	auto path = this->dir.file("moves.json");

	// Action 5 appears twice: the reader appends its blocks, the writer writes it once.
	writeText(path, compactFile({5, 0, 100, 5}));
	this->answers.push_back(path);
	openFileCallback(this->object, this->bar, this->gui);
	ASSERT_NE(this->object, nullptr);
	EXPECT_EQ(this->dialogs.at(0).title, "Open framedata");
	EXPECT_TRUE(this->dialogs.at(0).mustExist);
	EXPECT_EQ(loadedPath, path);
	EXPECT_TRUE(menusEnabled(*this->bar));

	saveCallback(this->object);
	EXPECT_EQ(this->dialogs.size(), 1u) << "a file with a path is saved without asking";

	auto text = TestUtils::readFile(path);
	auto json = nlohmann::json::parse(text);

	ASSERT_EQ(json.size(), 3u);
	EXPECT_EQ(json[0]["action"], 0);
	EXPECT_EQ(json[1]["action"], 5);
	EXPECT_EQ(json[2]["action"], 100);
	// The two blocks of action 5 come from the first and last entries of the file, hence durations
	// 2 and 5 in reading order.
	ASSERT_EQ(json[1]["framedata"].size(), 2u);
	EXPECT_EQ(json[1]["framedata"][0][0]["duration"], 2);
	EXPECT_EQ(json[1]["framedata"][1][0]["duration"], 5);
	// Parsing and writing the text again with an indent of 2 gives the same bytes, so the one-line
	// input was reformatted and not patched in place.
	EXPECT_EQ(text, json.dump(2));
	EXPECT_NE(text.find("\n  {\n    \"action\": 0,"), std::string::npos);
	EXPECT_NE(text.back(), '\n');
}

TEST_F(FrameDataFileTest, SaveAsThenSaveGoesToTheNewName)
{
	auto first = this->dir.file("first.json");
	auto second = this->dir.file("second.json");

	newFileCallback(this->object, this->bar, this->gui);
	this->answers.push_back(first);
	saveCallback(this->object);
	this->answers.push_back(second);
	saveAsCallback(this->object);
	// With a file open the dialog starts at its path; without one it starts at "assets".
	EXPECT_EQ(this->dialogs.at(1).startPath, first);
	EXPECT_EQ(loadedPath, second);
	// The edit shows which file the next save writes: the second gets the 9 and the first keeps
	// its default frame.
	this->object->currentFrame().duration = 9;
	saveCallback(this->object);
	EXPECT_EQ(this->dialogs.size(), 2u);
	EXPECT_EQ(TestUtils::readFile(first), ONE_DEFAULT_FRAME);
	EXPECT_EQ(nlohmann::json::parse(TestUtils::readFile(second))[0]["framedata"][0][0]["duration"], 9);

	// A cancelled Save as keeps the path.
	saveAsCallback(this->object);
	EXPECT_EQ(loadedPath, second);
}

TEST_F(FrameDataFileTest, CommandsWithoutAFileOrCancelledChangeNothing)
{
	// There is no object yet. Both commands must accept the null pointer and return before opening
	// a dialog.
	saveCallback(this->object);
	saveAsCallback(this->object);
	EXPECT_TRUE(this->dialogs.empty());

	// No answer is queued, so the dialog is cancelled and no object is created.
	openFileCallback(this->object, this->bar, this->gui);
	EXPECT_EQ(this->object, nullptr);
	EXPECT_FALSE(this->bar->getMenuEnabled("Misc"));

	newFileCallback(this->object, this->bar, this->gui);
	saveCallback(this->object);
	EXPECT_TRUE(loadedPath.empty());
	// The cancelled save left no file behind, not even an empty one.
	EXPECT_TRUE(std::filesystem::is_empty(this->dir.path()));
}

TEST_F(FrameDataFileTest, AFailedWriteShowsTheReasonAndLeavesTheOldFile)
{
	newFileCallback(this->object, this->bar, this->gui);

	// The directory "nowhere" does not exist, so the file cannot be created and the message
	// carries the system's reason.
	auto missing = this->dir.file("nowhere/moves.json");

	EXPECT_FALSE(writeFrameDataFile(*this->object, missing));
	ASSERT_EQ(this->boxesShown.size(), 1u);
	EXPECT_EQ(this->boxesShown[0].title, "Saving failed");
	EXPECT_EQ(this->boxesShown[0].text, missing + ": No such file or directory");

	auto path = this->dir.file("kept.json");
	std::string old = "old content, not even JSON";

	writeText(path, old);
	loadedPath = path;
	// The byte 0xff cannot occur in UTF-8, so turning the frame into JSON fails. Here the path is
	// writable and the content is the problem.
	this->object->currentFrame().texturePath = "sprite\xff.png";
	saveCallback(this->object);
	ASSERT_EQ(this->boxesShown.size(), 2u);
	EXPECT_EQ(this->boxesShown[1].title, "Saving failed");
	// Searching backwards from position 0 tests whether the message starts with the path. The rest
	// is left open because the wording is the JSON library's.
	EXPECT_EQ(this->boxesShown[1].text.rfind(path + ": ", 0), 0u) << this->boxesShown[1].text;
	// The old content survives only if the new text is complete before the target file is touched.
	EXPECT_EQ(TestUtils::readFile(path), old);
	// Nothing is left beside it either.
	EXPECT_EQ(std::distance(std::filesystem::directory_iterator(this->dir.path()), {}), 1);
	EXPECT_EQ(this->object->currentFrame().texturePath, "sprite\xff.png");
}

TEST_F(FrameDataFileTest, AFailedOpenKeepsTheOpenFileWithItsEdits)
{
	auto good = this->dir.file("good.json");

	writeText(good, compactFile({0, 3}));
	this->answers.push_back(good);
	openFileCallback(this->object, this->bar, this->gui);
	ASSERT_NE(this->object, nullptr);
	this->object->currentFrame().duration = 42;

	// The address is kept to show that the same object stays open, and not an equal one read
	// again.
	auto *open = this->object.get();
	auto bad = this->dir.file("bad.json");

	// The two contents fail at different stages: the first is not JSON, the second is valid JSON
	// whose action has no "framedata".
	for (auto &content : std::vector<std::string>{"not json", R"([{"action": 1}])"}) {
		writeText(bad, content);
		this->answers.push_back(bad);
		openFileCallback(this->object, this->bar, this->gui);
		EXPECT_EQ(this->object.get(), open) << content;
		EXPECT_EQ(this->object->currentFrame().duration, 42u);
		EXPECT_EQ(loadedPath, good);
		EXPECT_TRUE(menusEnabled(*this->bar));
	}
	ASSERT_EQ(this->boxesShown.size(), 2u);
	EXPECT_EQ(this->boxesShown[0].title, "Error");
	EXPECT_FALSE(this->boxesShown[0].text.empty());

	// A path that does not exist can still be returned by the scripted dialog, so opening must
	// report it as well.
	this->answers.push_back(this->dir.file("missing.json"));
	openFileCallback(this->object, this->bar, this->gui);
	EXPECT_EQ(this->object.get(), open);
	EXPECT_EQ(this->boxesShown.size(), 3u);
}

TEST_F(FrameDataFileTest, ClipboardCopyThenPasteOnAnotherFrameMakesThemEqual)
{
	newFileCallback(this->object, this->bar, this->gui);
	auto &block = this->object->_moves[0][0];

	// The second frame is added before the first is filled in; growing the block later could move
	// its frames in memory.
	block.emplace_back();
	block[0].duration = 7;
	block[0].offset = {3, -4};
	copyFrameCallback(this->object);
	EXPECT_EQ(Os::getClipboard(), block[0].toJson().dump());

	// Makes the second frame the current one, which is where the paste must go.
	this->object->_animation = 1;
	pasteFrameCallback(this->object, this->panel1, this->boxes);
	EXPECT_EQ(block[1].toJson(), block[0].toJson());
	// The paste also refreshes the form, so the field shows the pasted value and not the one it
	// had before.
	EXPECT_EQ(this->widget<tgui::EditBox>("Duration")->getText(), "7");
}

TEST_F(FrameDataFileTest, AnInvalidOrEscapingClipboardPasteIsLoggedAndChangesNothing)
{
	newFileCallback(this->object, this->bar, this->gui);
	// The folder lies inside the temporary directory, so "../" leads to a real place outside it.
	std::filesystem::create_directories(this->dir.path() / "chars");
	this->object->_folder = (this->dir.path() / "chars").string();
	// Differs from the default and from the pasted 2, so a paste that was partly applied would
	// show.
	this->object->currentFrame().duration = 5;

	struct Case {
		std::string clipboard;
		std::string reason;
	};
	// The reason is a piece of the logged message; an empty one matches any message. Backslashes
	// count as separators and a drive letter as absolute. "a\..\..\b.png" goes one folder down and
	// two up, so it ends outside. A sound given as a number must be loaded already, which 4000 is
	// not.
	const Case cases[] = {
		{"plain text", "parse error"},
		{R"({"duration": 2})", ""},
		{R"({"sprite": "/etc/passwd"})", "absolute"},
		{R"({"sprite": "C:\\sprites\\a.png"})", "absolute"},
		{R"({"sprite": "../other/a.png"})", "leaves its folder"},
		{R"({"sprite": "a\\..\\..\\b.png"})", "leaves its folder"},
		{R"({"sprite": "", "sound": "assets/../../x.ogg"})", "leaves its folder"},
		{R"({"sprite": "", "hit_sound": "4000"})", "names no loaded sound"},
	};

	// Messages logged before this point are left out of the count.
	TestUtils::markLog();
	for (auto &test : cases) {
		Os::setClipboard(test.clipboard);
		pasteFrameCallback(this->object, this->panel1, this->boxes);
		EXPECT_EQ(this->object->currentFrame().duration, 5u) << test.clipboard;
		EXPECT_EQ(this->object->currentFrame().texturePath, "") << test.clipboard;
		EXPECT_EQ(this->object->currentFrame().hitSoundHandle, 0u) << test.clipboard;
	}

	auto lines = TestUtils::messagesSinceMark(this->context.finish());
	size_t found = 0;

	for (auto &line : lines)
		if (line.find("[INFO]: Clipboard contains invalid data: ") != std::string::npos) {
			// Stops before an extra message could read past the end of the table.
			ASSERT_LT(found, std::size(cases));
			// The n-th message is matched with the n-th case, so the pastes must be logged in
			// order and once each.
			EXPECT_NE(line.find(cases[found].reason), std::string::npos) << line;
			found++;
		}
	EXPECT_EQ(found, std::size(cases));
}

TEST_F(FrameDataFileTest, AClipboardPasteMayNameALoadedSoundOrAPathInsideTheFolder)
{
	newFileCallback(this->object, this->bar, this->gui);

	// The basic sounds are loaded by the context: id 1 names one.
	ASSERT_TRUE(game->soundMgr.isLoaded(1));
	// 0 stands for no sound, so it must not count as a loaded one.
	EXPECT_FALSE(game->soundMgr.isLoaded(0));
	// The test creates no file sub/a.png: the path has to stay inside the folder, but it need not
	// load for the paste to be accepted.
	Os::setClipboard(R"({"sprite": "sub/a.png", "sound": "1", "duration": 3})");
	pasteFrameCallback(this->object, this->panel1, this->boxes);
	EXPECT_EQ(this->object->currentFrame().duration, 3u);
	EXPECT_EQ(this->object->currentFrame().texturePath, "sub/a.png");
	EXPECT_EQ(this->object->currentFrame().soundHandle, 1u);
}

TEST_F(FrameDataFileTest, AFrameWhoseTextIsNotUtf8IsNotCopiedToTheClipboard)
{
	newFileCallback(this->object, this->bar, this->gui);
	Os::setClipboard("before");
	// 0xfe is not valid in UTF-8, so the frame cannot be written as JSON. The copy must handle
	// that error itself and leave the clipboard with its old text.
	this->object->currentFrame().texturePath = "bad\xfe";
	EXPECT_NO_THROW(copyFrameCallback(this->object));
	EXPECT_EQ(Os::getClipboard(), "before");
}
