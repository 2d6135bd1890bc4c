/*
 * Drives the file chooser, first as an object and then through the dialog functions that callers
 * use. Most tests build a chooser on a temporary folder, send it clicks and keys through the
 * fixture's helpers, and read back its folder, entries, status and result. The dialog functions
 * are tested once with a handler that stands in for the window and once with a real window fed by
 * a script. Some tests change the current directory, which belongs to the whole process, so they
 * restore or compare it.
 */
#include <gtest/gtest.h>
#include "Gui/GuiTestUtils.hpp"
#include "LibCore/Os/Display.hpp"
#include "LibCore/Dialogs/FileChooser.hpp"
#include "LibCore/Utils.hpp"
#include "TestUtils.hpp"
#include "LibCore/Dialogs/ModalScript.hpp"
#include "LibCore/ContextFixture.hpp"

using namespace Emberlattice;
using Dialogs::FileChooser;
using Dialogs::FileFilter;
namespace fs = std::filesystem;

namespace
{
	// Gives each test its own folder with a known set of files, and helpers that act as a user
	// would. The helpers use fatal assertions, which end the helper but not the test that called
	// it.
	class FileChooserTest : public testing::Test {
	protected:
		TestUtils::TempDir dir;

		void SetUp() override
		{
			// A skip in SetUp also keeps the test body from running.
			if (!Os::hasDisplay())
				GTEST_SKIP() << "no display";
			// The names cover mixed case for the sorting, a file the filter rejects, a hidden file
			// it would accept, and two folders with a file in each.
			for (auto name : {"a.json", "B.json", "c.txt", ".hidden.json", "sub/inner.json", "Zed/z.json"}) {
				fs::create_directories((this->dir.path() / name).parent_path());
				TestUtils::writeFile(this->dir.file(name), "{}");
			}
		}

		// An empty start stands for the temporary folder. The one filter given is joined by "All
		// Files" when the list is made.
		FileChooser::Request request(bool askOverwrite, bool mustExist, std::string start = "")
		{
			return {"Load framedata", start.empty() ? this->dir.path().string() : start,
				FileFilter::fromList({{R"(.*\.json)", "Frame data file"}}), askOverwrite, mustExist};
		}

		static void clickOn(FileChooser &chooser, const tgui::Widget::Ptr &widget)
		{
			ASSERT_NE(widget, nullptr);

			// The middle of the widget in Gui coordinates: its absolute position plus half its
			// size.
			auto p = widget->getAbsolutePosition() + widget->getSize() * 0.5f;

			GuiEvents::click(chooser.gui(), static_cast<int>(p.x), static_cast<int>(p.y));
		}

		static void clickEntry(FileChooser &chooser, const std::string &name)
		{
			auto entries = chooser.entries();
			auto at = std::find(entries.begin(), entries.end(), name);

			ASSERT_NE(at, entries.end()) << name;
			// Relies on the panel holding one widget per entry in the same order, so that the
			// index in the list is also the index of the widget.
			clickOn(chooser, chooser.gui().get<tgui::ScrollablePanel>("Entries")->getWidgets()[at - entries.begin()]);
		}

		static void typeName(FileChooser &chooser, const std::string &name)
		{
			auto box = chooser.gui().get<tgui::EditBox>("Name");

			box->setText("");
			// Typed text goes to the focused widget, so without the focus the name would not reach
			// the box.
			box->setFocused(true);
			GuiEvents::type(chooser.gui(), name);
			// Sent to the chooser and not to its Gui, since the chooser is what confirms the name.
			chooser.handleEvent(ModalScript::key(sf::Keyboard::Return));
		}
	};
}

TEST_F(FileChooserTest, ListsFoldersThenMatchingFiles)
{
	FileChooser chooser(this->request(false, true));

	EXPECT_EQ(chooser.folder(), this->dir.path());
	// Folders come first, and case is ignored: by character code, Zed would come before sub and
	// B.json before a.json. The hidden file is left out although its name matches the filter.
	EXPECT_EQ(chooser.entries(), (std::vector<std::string>{"sub/", "Zed/", "a.json", "B.json"}));
	EXPECT_EQ(chooser.gui().get<tgui::Label>("Folder")->getText(), this->dir.path().string());
	EXPECT_EQ(chooser.gui().get<tgui::Button>("Filter")->getText(), "Frame data file (*.json)");

	// The filter button goes through the filters; "All Files" comes last.
	clickOn(chooser, chooser.gui().get("Filter"));
	EXPECT_EQ(chooser.gui().get<tgui::Button>("Filter")->getText(), "All Files (*.*)");
	EXPECT_EQ(chooser.entries(), (std::vector<std::string>{"sub/", "Zed/", "a.json", "B.json", "c.txt"}));
	// There are two filters, so the second click is back at the first one, without c.txt.
	clickOn(chooser, chooser.gui().get("Filter"));
	EXPECT_EQ(chooser.entries().size(), 4U);
}

TEST_F(FileChooserTest, NavigatesByClickTypedNameAndUp)
{
	FileChooser chooser(this->request(false, true));

	clickEntry(chooser, "sub/");
	EXPECT_EQ(chooser.folder(), this->dir.path() / "sub");
	EXPECT_EQ(chooser.entries(), std::vector<std::string>{"inner.json"});
	clickOn(chooser, chooser.gui().get("Up"));
	EXPECT_EQ(chooser.folder(), this->dir.path());
	// A typed folder name enters the folder instead of ending the dialog, and empties the box for
	// the next name.
	typeName(chooser, "Zed");
	EXPECT_EQ(chooser.folder(), this->dir.path() / "Zed");
	EXPECT_EQ(chooser.gui().get<tgui::EditBox>("Name")->getText(), "");
	// Resolved from Zed, the current folder. The folder must come out as dir/sub, because paths
	// are compared by their parts and dir/Zed/../sub would not be equal.
	typeName(chooser, "../sub");
	EXPECT_EQ(chooser.folder(), this->dir.path() / "sub");
	EXPECT_FALSE(chooser.isDone());
}

TEST_F(FileChooserTest, OpenChoosesOnlyExistingFiles)
{
	FileChooser chooser(this->request(true, true));

	typeName(chooser, "missing.json");
	EXPECT_FALSE(chooser.isDone());
	EXPECT_EQ(chooser.status(), "File not found: missing.json");
	typeName(chooser, "nowhere/x.json");
	EXPECT_FALSE(chooser.isDone());
	// A search from the end limited to position 0 tests how the text starts; the rest is a path
	// that changes with each run.
	EXPECT_EQ(chooser.status().rfind("Folder not found: ", 0), 0U) << chooser.status();

	// A click on a file types its name; with mustExist, the overwrite question is never asked.
	clickEntry(chooser, "B.json");
	EXPECT_EQ(chooser.gui().get<tgui::EditBox>("Name")->getText(), "B.json");
	clickOn(chooser, chooser.gui().get("Confirm"));
	ASSERT_TRUE(chooser.isDone());
	EXPECT_EQ(chooser.result(), this->dir.path() / "B.json");
	EXPECT_EQ(chooser.gui().get("Replace"), nullptr);
}

TEST_F(FileChooserTest, SaveAsksBeforeReplacing)
{
	FileChooser chooser(this->request(true, false));

	// The file exists, so Return opens the question instead of ending the dialog.
	typeName(chooser, "a.json");
	ASSERT_NE(chooser.gui().get("Replace"), nullptr);
	EXPECT_FALSE(chooser.isDone());
	clickOn(chooser, chooser.gui().get("No"));
	EXPECT_EQ(chooser.gui().get("Replace"), nullptr);
	EXPECT_FALSE(chooser.isDone());

	// Escape answers no without cancelling the chooser; Return answers yes.
	typeName(chooser, "a.json");
	chooser.handleEvent(ModalScript::key(sf::Keyboard::Escape));
	EXPECT_FALSE(chooser.isDone());
	EXPECT_EQ(chooser.gui().get("Replace"), nullptr);
	typeName(chooser, "a.json");
	clickOn(chooser, chooser.gui().get("Yes"));
	ASSERT_TRUE(chooser.isDone());
	EXPECT_EQ(chooser.result(), this->dir.path() / "a.json");

	// A name that is not on disk has nothing to replace, so the chooser ends without a question.
	FileChooser fresh(this->request(true, false));

	typeName(fresh, "new.json");
	ASSERT_TRUE(fresh.isDone());
	EXPECT_EQ(fresh.result(), this->dir.path() / "new.json");
}

TEST_F(FileChooserTest, StartPathAndCancel)
{
	auto cwd = fs::current_path();

	// The start paths below are relative, so they need the temporary folder as the current
	// directory.
	fs::current_path(this->dir.path());
	{
		FileChooser here(this->request(false, false, "."));
		FileChooser relative(this->request(false, false, "./sub"));
		// A start path that names a file opens the folder around it and puts the file's name in
		// the box.
		FileChooser file(this->request(false, false, "sub/inner.json"));

		EXPECT_EQ(here.folder(), this->dir.path());
		EXPECT_EQ(here.gui().get<tgui::EditBox>("Name")->getText(), "");
		EXPECT_EQ(relative.folder(), this->dir.path() / "sub");
		EXPECT_EQ(file.folder(), this->dir.path() / "sub");
		EXPECT_EQ(file.gui().get<tgui::EditBox>("Name")->getText(), "inner.json");
	}
	fs::current_path(cwd);

	sf::Event closed{};

	closed.type = sf::Event::Closed;
	for (auto event : {ModalScript::key(sf::Keyboard::Escape), closed}) {
		FileChooser chooser(this->request(false, false));

		// Return on an empty box, then a valid name that is never confirmed: neither may become
		// the result when the dialog is cancelled.
		typeName(chooser, "");
		chooser.gui().get<tgui::EditBox>("Name")->setText("a.json");
		chooser.handleEvent(event);
		EXPECT_TRUE(chooser.isDone());
		EXPECT_TRUE(chooser.result().empty());
	}

	FileChooser cancelled(this->request(false, false));

	clickOn(cancelled, cancelled.gui().get("Cancel"));
	EXPECT_TRUE(cancelled.isDone());
	EXPECT_TRUE(cancelled.result().empty());
}

TEST_F(FileChooserTest, DialogFunctionsPassTheirRequestAndKeepTheCurrentDirectory)
{
	std::vector<FileChooser::Request> requests;
	auto cwd = fs::current_path();
	auto elsewhere = this->dir.path();

	// Answers in place of the window. It records the request and changes the current directory on
	// purpose, as a dialog might, so that the checks below can show that the callers put it back.
	FileChooser::setHandler([&requests, elsewhere](const FileChooser::Request &request) {
		requests.push_back(request);
		fs::current_path(elsewhere);
		return elsewhere / "answer.json";
	});
	EXPECT_EQ(Utils::openFileDialog("Load profile", "./profiles", {{R"(.*\.in)", "Input files"}}, true, true), elsewhere / "answer.json");
	EXPECT_EQ(fs::current_path(), cwd);
	Utils::saveFileDialog("Save framedata", "assets", {});
	EXPECT_EQ(fs::current_path(), cwd);
	// Removed before the test ends, because the handler holds a reference to the local list and
	// later tests need the real window.
	FileChooser::setHandler(nullptr);

	ASSERT_EQ(requests.size(), 2U);
	EXPECT_EQ(requests[0].title, "Load profile");
	EXPECT_EQ(requests[0].startPath, "./profiles");
	EXPECT_TRUE(requests[0].askOverwrite);
	EXPECT_TRUE(requests[0].mustExist);
	// The one filter passed became two, with "All Files" added last; the empty list of the save
	// call becomes one. The pattern .*\.in is shown as *.in.
	ASSERT_EQ(requests[0].filters.size(), 2U);
	EXPECT_EQ(requests[0].filters[0].wildcard, "*.in");
	EXPECT_EQ(requests[0].filters[1].description, "All Files");
	// Saving takes no such flags: it asks before replacing and accepts a file that does not exist
	// yet.
	EXPECT_TRUE(requests[1].askOverwrite);
	EXPECT_FALSE(requests[1].mustExist);
	EXPECT_EQ(requests[1].filters.size(), 1U);
}

TEST_F(FileChooserTest, WindowAnswersOnDisplay)
{
	TestUtils::keepGraphicsDriverLoaded();

	auto cwd = fs::current_path();
	// Filled in by the script while the dialog is open and checked once it has closed.
	sf::Vector2u size;
	sf::Color corner;

	{
		// The dialog call below blocks until it is answered, so the script has to exist first.
		// Each step is given the dialog's window and returns the events to feed it.
		ModalScript script({
			[&](sf::RenderWindow &window) {
				size = window.getSize();
				return std::vector<sf::Event>{};
			},
			[&](sf::RenderWindow &window) {
				// Read near the top right corner, where the plain background is expected.
				corner = TestUtils::capture(window).getPixel(FileChooser::width - 3, 3);

				auto events = ModalScript::typed("B.json");

				events.push_back(ModalScript::key(sf::Keyboard::Return));
				return events;
			},
		});

		EXPECT_EQ(Utils::openFileDialog("Load framedata", this->dir.path().string(), {{R"(.*\.json)", "Frame data file"}}, false, true), this->dir.path() / "B.json");
		// No frame may follow the last step: its Return has to close the dialog.
		EXPECT_EQ(script.framesAfterScript, 0);
		EXPECT_EQ(size, sf::Vector2u(FileChooser::width, FileChooser::height));
		EXPECT_EQ(corner, sf::Color(43, 43, 43));
	}
	{
		auto typed = ModalScript::typed("a.json");

		typed.push_back(ModalScript::key(sf::Keyboard::Return));

		// The name exists, so the first Return opens the replace question. The step without events
		// lets a frame pass, and the last Return answers yes.
		ModalScript script({
			[&](sf::RenderWindow &) { return typed; },
			[&](sf::RenderWindow &) { return std::vector<sf::Event>{}; },
			[&](sf::RenderWindow &) { return std::vector<sf::Event>{ModalScript::key(sf::Keyboard::Return)}; },
		});

		EXPECT_EQ(Utils::saveFileDialog("Save framedata", this->dir.path().string(), {}), this->dir.path() / "a.json");
		EXPECT_EQ(script.framesAfterScript, 0);
	}
	{
		ModalScript script({[](sf::RenderWindow &) { return std::vector<sf::Event>{ModalScript::key(sf::Keyboard::Escape)}; }});

		// A cancelled dialog gives an empty path.
		EXPECT_TRUE(Utils::saveFileDialog("Save framedata", this->dir.path().string(), {}).empty());
	}
	EXPECT_EQ(fs::current_path(), cwd);
}
