/*
 * Writes small widget forms to a temporary directory, or takes the example asset, loads them into
 * a Gui and checks the widgets or the error that results. Good forms are checked through lookups
 * by name and type, bad ones through the exception's message, which must hold the path, the line
 * and the reason. Loading replaces the existing widgets unless told otherwise, and a failed load
 * must leave them alone.
 */
#include <string>
#include <gtest/gtest.h>
#include "Gui/GuiTestUtils.hpp"
#include "TestUtils.hpp"

namespace
{
	/// The message of the exception thrown when loading the form text, or "" when none is thrown
	std::string loadError(const TestUtils::TempDir &dir, const std::string &form)
	{
		// A new Gui for each form keeps the widgets and renderers of one case out of the next; the
		// file itself is overwritten each time.
		tgui::Gui gui;
		std::string path = dir.file("form.gui");

		TestUtils::writeFile(path, form);
		try {
			gui.loadWidgetsFromFile(path);
		} catch (const tgui::Exception &e) {
			return e.what();
		}
		// A bad form that loads without complaint gives this empty text, which cannot contain the
		// expected message, so the case still fails.
		return "";
	}
}

TEST(FormTest, LoadsNamesTypesNestingAndValues)
{
	tgui::Gui gui;

	setGuiArea(gui, 600, 250);
	// Exists only to be dropped: a load without a second argument replaces what the container
	// held.
	gui.add(tgui::Button::create(), "Previous");
	gui.loadWidgetsFromFile("assets/gui/example.gui");

	// Replaced, and in file order
	EXPECT_EQ(gui.get("Previous"), nullptr);
	// Only direct children are listed, so nested widgets such as Name are absent here although
	// get() finds them.
	EXPECT_EQ(gui.getWidgetNames(), (std::vector<sf::String>{"Menu", "Left", "Ok", "List", "Image", "Window"}));

	auto left = gui.get<tgui::Panel>("Left");

	// The test has to stop here on null, since left is dereferenced below.
	ASSERT_NE(left, nullptr);
	EXPECT_EQ(left->getWidgetNames(), (std::vector<sf::String>{"Caption", "Name", "Enabled", "Amount", "Count", "Notes"}));
	// Typed lookups reach nested widgets and give null for another type
	EXPECT_EQ(gui.get<tgui::EditBox>("Name")->getText(), "Ember");
	EXPECT_EQ(gui.get<tgui::Button>("Name"), nullptr);
	EXPECT_EQ(left->get<tgui::EditBox>("Name")->getSize(), sf::Vector2f(200 - 4 - 70, 22));
	EXPECT_TRUE(gui.get<tgui::CheckBox>("Enabled")->isChecked());
	EXPECT_EQ(gui.get<tgui::Slider>("Amount")->getMaximum(), 240);
	EXPECT_EQ(gui.get<tgui::Slider>("Amount")->getValue(), 120);
	EXPECT_EQ(gui.get<tgui::SpinButton>("Count")->getStep(), 0.5f);
	EXPECT_EQ(gui.get<tgui::TextBox>("Notes")->getText(), "Two\nlines");
	EXPECT_EQ(gui.get<tgui::Label>("Caption")->getText(), "Name");
	EXPECT_TRUE(gui.get<tgui::Picture>("Image")->isIgnoringMouseEvents());
	EXPECT_EQ(gui.get<tgui::ChildWindow>("Window")->getTitle(), "Window");
	EXPECT_EQ(gui.get<tgui::MenuBar>("Menu")->getMenuNames(), (std::vector<sf::String>{"File", "Edit"}));
	EXPECT_EQ(gui.get<tgui::MenuBar>("Menu")->getMenuItems("File"), (std::vector<sf::String>{"Open", "Quit"}));
	EXPECT_FALSE(gui.get<tgui::MenuBar>("Menu")->getMenuEnabled("Edit"));
	EXPECT_EQ(gui.get<tgui::Button>("Ok")->getPosition(), sf::Vector2f(230, 40));
	EXPECT_EQ(gui.get<tgui::Button>("Inner")->getPosition(), sf::Vector2f(40, 38));

	// A shared top-level renderer, and inline ones
	EXPECT_EQ(left->getRenderer()->getBackgroundColor(), tgui::Color(0x20, 0x40, 0x80));
	EXPECT_EQ(gui.get<tgui::Button>("Ok")->getRenderer()->getBackgroundColor(), tgui::Color(0xC0, 0x30, 0x20));

	// Loading into a container keeps the other widgets when asked
	auto window = gui.get<tgui::ChildWindow>("Window");

	window->loadWidgetsFromFile("assets/gui/example.gui", false);
	// The window's one loaded child stays and the file's six top-level widgets join it, 1 + 6 = 7;
	// the replacing load below leaves just the six.
	EXPECT_EQ(window->getWidgets().size(), 7U);
	window->loadWidgetsFromFile("assets/gui/example.gui");
	EXPECT_EQ(window->getWidgets().size(), 6U);
}

TEST(FormTest, ErrorsNameTheFileAndLineAndKeepTheWidgets)
{
	TestUtils::TempDir dir;
	std::string path = dir.file("form.gui");
	const std::pair<const char *, const char *> cases[] = {
		{"Button.A {\n  Text = \"a\";\n}\nSlider.B {\n  Value = x;\n}\n", ":5: Value: expected a number"},
		{"Panel.P {\n\n  Gizmo.G {\n  }\n}\n", ":3: unexpected section 'Gizmo'"},
		{"Button.A {\n  Text = \"a\"\n  Size = (1, 2);\n}\n", ":2: missing ';'"},
		{"Button.A {\n  Position = (\"&.w -\", 0);\n}\n", ":2: Position: Invalid layout"},
		{"Button.A {\n  Colour = red;\n}\n", ":2: Colour: unknown property of Button"},
		{"Panel.P {\n  Button.A {\n  }\n", ":1: missing '}'"},
		{"Button.A {\n}\n}\n", ":3: unexpected '}'"},
		{"Button.A {\n  Renderer = &nothing;\n}\n", ":2: Renderer: unknown renderer"},
		{"Button.A {\n  Renderer {\n    BackgroundColor = #12;\n  }\n}\n", ":3: BackgroundColor: Invalid colour"},
		{"Button.A {\n  Text = \"open\n}\n", ":2: unterminated string"},
		{"Text = \"a\";\n", ":1: property outside of a widget"},
		{"Label.L {\n  TextSize = -3;\n}\n", ":2: TextSize: expected a size"},
		{"Slider.S {\n  Minimum = nan;\n}\n", ":2: Minimum: expected a number"},
		{"Slider.S {\n  Maximum = inf;\n}\n", ":2: Maximum: expected a number"},
		{"Button.A {\n  Size = (1e39, 10);\n}\n", ":2: Size: Invalid layout"},
		{"Renderer.1 { }\nButton.A {\n  Renderer.1 { }\n}\n", ":3: renderer '1' defined twice"},
	};

	for (auto &[form, expected] : cases) {
		std::string error = loadError(dir, form);

		// The message is searched rather than compared whole, so it may carry more text around the
		// path, line and reason.
		EXPECT_NE(error.find(path + expected), std::string::npos) << "got: " << error << "\nexpected: " << expected;
	}

	tgui::Gui gui;

	gui.add(tgui::Button::create(), "Kept");
	TestUtils::writeFile(path, "Button.A {\n  Size = 3;\n}\n");
	// This form opens a valid Button before it fails, and the next file does not exist. Kept must
	// survive both, so old widgets cannot be dropped before the form has been read through.
	EXPECT_THROW(gui.loadWidgetsFromFile(path), tgui::Exception);
	EXPECT_THROW(gui.loadWidgetsFromFile(dir.file("missing.gui")), tgui::Exception);
	EXPECT_NE(gui.get("Kept"), nullptr);
}

TEST(FormTest, CommentsQuotedNamesAndEscapes)
{
	TestUtils::TempDir dir;
	tgui::Gui gui;
	std::string path = dir.file("form.gui");

	// Two layers of escaping apply: the four backslashes after d are two in the file and one in
	// the loaded item. The ';' and braces inside quotes are plain text, as are the dot and the
	// quote in the menu bar's name.
	TestUtils::writeFile(path,
		"// a comment\n"
		"Label.\"Two words\" { /* inline */ Text = \"say \\\"hi\\\"; {ok}\"; }\n"
		"EditBox.Box { Size = (100%, 50); DefaultText = \"type\"; }\n"
		"MenuBar.\"a\\\".b\" { Menu { Text = \"File\"; Items = [\"say \\\"hi\\\"\", \"b, c\", \"d\\\\\"]; } }\n");
	gui.loadWidgetsFromFile(path);
	EXPECT_EQ(gui.get<tgui::Label>("Two words")->getText(), "say \"hi\"; {ok}");
	// Escapes inside lists and section names
	ASSERT_NE(gui.get<tgui::MenuBar>("a\".b"), nullptr);
	EXPECT_EQ(gui.get<tgui::MenuBar>("a\".b")->getMenuItems("File"), (std::vector<sf::String>{"say \"hi\"", "b, c", "d\\"}));
	// No area was set for this Gui, so the expected width is taken from the root container: 100%
	// of its width, and a fixed height of 50.
	EXPECT_EQ(gui.get<tgui::EditBox>("Box")->getSize(), gui.getContainer()->getSize().x * sf::Vector2f(1, 0) + sf::Vector2f(0, 50));
}

TEST(FormTest, ByteOrderMarkBracesOnTheirOwnLineCommentsAnywhereAndSharedRenderers)
{
	TestUtils::TempDir dir;
	tgui::Gui gui;
	std::string path = dir.file("form.gui");

	// A renderer defined inside a widget serves the widgets after it; a top-level one also those above it
	TestUtils::writeFile(path,
		"\xEF\xBB\xBF"
		"Button.First // the first button\n"
		"{\n"
		"    Size = (10, 20) /* fixed */;\n"
		"    Renderer.Red { BackgroundColor = red; }\n"
		"}\n"
		"Button.Second { Renderer = &Red; }\n"
		"Button.Third { Renderer = &Blue; }\n"
		"Renderer.Blue { BackgroundColor = blue; }\n");
	// The byte order mark has a literal of its own because a hex escape takes in every hex digit
	// that follows: joined to "Button", the B would become part of \xBF.
	gui.loadWidgetsFromFile(path);
	// Renderer sections define looks, not widgets, so Red and Blue do not appear among the names.
	EXPECT_EQ(gui.getWidgetNames(), (std::vector<sf::String>{"First", "Second", "Third"}));
	EXPECT_EQ(gui.get("First")->getSize(), sf::Vector2f(10, 20));
	EXPECT_EQ(gui.get<tgui::Button>("Second")->getRenderer()->getBackgroundColor(), tgui::Color::Red);
	EXPECT_EQ(gui.get<tgui::Button>("Third")->getRenderer()->getBackgroundColor(), tgui::Color::Blue);
}
