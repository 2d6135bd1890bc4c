/*
 * Sends synthetic mouse, wheel, key and text events to a Gui and checks which widgets react, in
 * what order and with what values. Handlers connected to widget signals append to local logs, and
 * comparing a whole log also catches signals that are missing, doubled or out of order. The root
 * covers 800 x 600, so coordinates can be worked out from the positions and sizes set in each
 * test.
 */
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <SFML/Window/Clipboard.hpp>
#include "Gui/Draw.hpp"
#include "Gui/GuiTestUtils.hpp"

using namespace GuiEvents;

namespace
{
	// The test framework makes a new fixture for each test, so every test starts with an empty
	// gui.
	class InputTest : public ::testing::Test {
	protected:
		tgui::Gui gui;

		void SetUp() override
		{
			setGuiArea(this->gui);
		}

		// Returns a button that is not yet in any container. Its handlers hold a reference to log,
		// so log must live as long as events can reach the button; name is copied into them.
		tgui::Button::Ptr button(float x, float y, float w, float h, std::vector<std::string> &log, const std::string &name)
		{
			auto button = tgui::Button::create(name);

			button->setPosition(x, y);
			button->setSize(w, h);
			button->connect("MousePressed", [&log, name]{ log.push_back(name + " pressed"); });
			button->connect("Clicked", [&log, name]{ log.push_back(name + " clicked"); });
			return button;
		}
	};
}

TEST_F(InputTest, LaterSiblingOnTopTakesThePress)
{
	std::vector<std::string> log;
	auto panel = tgui::Panel::create({300, 300});

	this->gui.add(panel, "Panel");
	panel->add(this->button(10, 10, 100, 100, log, "below"));
	panel->add(this->button(50, 50, 100, 100, log, "above"));
	panel->connect("Clicked", [&log](sf::Vector2f pos){
		log.push_back("panel clicked at " + std::to_string(static_cast<int>(pos.x)) + "," + std::to_string(static_cast<int>(pos.y)));
	});

	// The buttons overlap from 50 to 110 on both axes: (60,60) hits both, (20,20) only the lower
	// one and (200,250) neither.
	click(this->gui, 60, 60);
	click(this->gui, 20, 20);
	click(this->gui, 200, 250);
	// The panel signals its own click even when a child took it, after the child's signals and
	// with the position in panel coordinates.
	EXPECT_EQ(log, (std::vector<std::string>{
		"above pressed", "above clicked", "panel clicked at 60,60",
		"below pressed", "below clicked", "panel clicked at 20,20",
		"panel clicked at 200,250"
	}));

	// Moving the lower one to the front makes it take the overlap
	log.clear();
	// getWidgets() runs from back to front, so front() is the button that was added first and lies
	// underneath.
	panel->getWidgets().front()->moveToFront();
	click(this->gui, 60, 60);
	EXPECT_EQ(log.front(), "below pressed");
}

TEST_F(InputTest, ClickNeedsPressAndReleaseOnTheWidget)
{
	std::vector<std::string> log;

	this->gui.add(this->button(0, 0, 50, 50, log, "a"));
	// The press lands on the button but the release does not. The second release is back on it
	// with no new press, so it must not complete a click either.
	this->gui.handleEvent(mouse(sf::Event::MouseButtonPressed, 10, 10));
	this->gui.handleEvent(mouse(sf::Event::MouseMoved, 100, 100));
	this->gui.handleEvent(mouse(sf::Event::MouseButtonReleased, 100, 100));
	this->gui.handleEvent(mouse(sf::Event::MouseButtonReleased, 10, 10));
	EXPECT_EQ(log, std::vector<std::string>{"a pressed"});
}

TEST_F(InputTest, DisabledOrHiddenWidgetsTakeNoInput)
{
	std::vector<std::string> log;
	auto panel = tgui::Panel::create({200, 200});
	auto under = this->button(0, 0, 300, 300, log, "under");
	auto inside = this->button(10, 10, 50, 50, log, "inside");
	auto box = tgui::EditBox::create();

	// The order of adding matters: under goes first, so the panel and its children cover it in the
	// area from 0 to 200.
	this->gui.add(under);
	this->gui.add(panel);
	panel->add(inside);
	panel->add(box);
	box->setPosition(100, 100);
	box->setFocused(true);

	// A disabled container blocks its children and covers what is below it
	panel->setEnabled(false);
	// Disabling the panel takes the focus from its child, so the letter typed below has nowhere to
	// go.
	EXPECT_FALSE(box->isFocused());
	click(this->gui, 20, 20);
	click(this->gui, 110, 110);
	type(this->gui, "x");
	// The clicks hit inside and box, and under lies beneath both points; an empty log shows that
	// the panel swallowed them.
	EXPECT_TRUE(log.empty());
	EXPECT_EQ(box->getText(), "");

	// A hidden one lets the press through
	panel->setEnabled(true);
	panel->setVisible(false);
	click(this->gui, 20, 20);
	EXPECT_EQ(log, (std::vector<std::string>{"under pressed", "under clicked"}));

	// A picture that ignores the mouse too
	log.clear();
	auto picture = tgui::Picture::create();
	int picturePresses = 0;

	picture->setSize(100, 100);
	picture->connect("MousePressed", [&]{ picturePresses++; });
	this->gui.add(picture);
	click(this->gui, 20, 20);
	picture->ignoreMouseEvents(true);
	click(this->gui, 20, 20);
	// Only the first click counts for the picture. The second, after it began to ignore the mouse,
	// gives the one pair in the log.
	EXPECT_EQ(picturePresses, 1);
	EXPECT_EQ(log, (std::vector<std::string>{"under pressed", "under clicked"}));
}

TEST_F(InputTest, PictureReportsPositionsRelativeToItself)
{
	auto window = tgui::ChildWindow::create("w");
	auto picture = tgui::Picture::create();
	std::vector<sf::Vector2f> positions;

	window->setPosition(100, 50);
	this->gui.add(window);
	window->add(picture);
	picture->setPosition(10, 20);
	picture->setSize(200, 200);
	picture->connect("MousePressed", [&](sf::Vector2f pos){ positions.push_back(pos); });
	picture->connect("MouseReleased", [&](sf::Vector2f pos){ positions.push_back(pos); });

	// Client area starts below the title bar (no borders by default)
	float top = 50 + window->getRenderer()->getTitleBarHeight();

	// The picture's corner is at x = 100 + 10 and y = top + 20, which leaves (5,7) for the press
	// and (30,40) for the release. The exact comparison relies on a title bar height without a
	// fraction, since top is cut to an int.
	this->gui.handleEvent(mouse(sf::Event::MouseButtonPressed, 110 + 5, static_cast<int>(top) + 20 + 7));
	this->gui.handleEvent(mouse(sf::Event::MouseButtonReleased, 110 + 30, static_cast<int>(top) + 20 + 40));
	EXPECT_EQ(positions, (std::vector<sf::Vector2f>{{5, 7}, {30, 40}}));
}

TEST_F(InputTest, FocusFollowsClicksAndTypingEditsTheFocusedBox)
{
	auto first = tgui::EditBox::create();
	auto second = tgui::EditBox::create();
	std::vector<std::string> changes;
	std::vector<std::string> returns;

	first->setPosition(0, 0);
	second->setPosition(0, 100);
	this->gui.add(first, "First");
	this->gui.add(second, "Second");
	first->connect("TextChanged", [&](const std::string &text){ changes.push_back(text); });
	first->connect("ReturnKeyPressed", [&](const std::string &text){ returns.push_back(text); });

	click(this->gui, 5, 5);
	EXPECT_TRUE(first->isFocused());
	type(this->gui, "abc");
	this->gui.handleEvent(key(sf::Keyboard::BackSpace));
	this->gui.handleEvent(key(sf::Keyboard::Left));
	this->gui.handleEvent(key(sf::Keyboard::Delete));
	this->gui.handleEvent(key(sf::Keyboard::Home));
	type(this->gui, "<\r\b");
	this->gui.handleEvent(key(sf::Keyboard::Return));
	// The text goes abc, then ab by BackSpace. Left puts the caret between a and b, Delete leaves
	// a, and after Home the typed < gives <a. The \r and \b characters add no change: Return and
	// BackSpace act as key presses, not as text.
	EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab", "abc", "ab", "a", "<a"}));
	EXPECT_EQ(returns, std::vector<std::string>{"<a"});

	click(this->gui, 5, 105);
	EXPECT_FALSE(first->isFocused());
	EXPECT_TRUE(second->isFocused());
	type(this->gui, "z");
	EXPECT_EQ(first->getText(), "<a");
	EXPECT_EQ(second->getText(), "z");

	// Clicking empty space takes the focus away; keys then reach nothing
	click(this->gui, 500, 500);
	EXPECT_FALSE(second->isFocused());
	type(this->gui, "q");
	EXPECT_EQ(second->getText(), "z");

	// Tab moves the focus while enabled, and reaches no widget otherwise
	this->gui.handleEvent(key(sf::Keyboard::Tab));
	// With nothing focused, Tab starts at the first widget added.
	EXPECT_TRUE(first->isFocused());
	this->gui.handleEvent(key(sf::Keyboard::Tab));
	EXPECT_TRUE(second->isFocused());
	this->gui.setTabKeyUsageEnabled(false);
	EXPECT_FALSE(this->gui.isTabKeyUsageEnabled());
	this->gui.handleEvent(key(sf::Keyboard::Tab));
	EXPECT_TRUE(second->isFocused());
}

TEST_F(InputTest, FocusInsideContainersIsExclusive)
{
	auto window = tgui::ChildWindow::create();
	auto inner = tgui::EditBox::create();
	auto outer = tgui::EditBox::create();

	this->gui.add(outer);
	this->gui.add(window);
	window->add(inner);
	window->setPosition(300, 300);
	inner->setFocused(true);
	EXPECT_TRUE(inner->isFocused());
	// A container counts as focused while a widget inside it is, so focusing outer has to clear
	// both the window and its inner box.
	EXPECT_TRUE(window->isFocused());
	outer->setFocused(true);
	EXPECT_FALSE(inner->isFocused());
	EXPECT_FALSE(window->isFocused());
}

TEST_F(InputTest, CopyCutAndPasteUseTheClipboard)
{
	auto box = tgui::EditBox::create();

	this->gui.add(box);
	box->setText("hello");
	box->setFocused(true);
	this->gui.handleEvent(key(sf::Keyboard::A, true));
	this->gui.handleEvent(key(sf::Keyboard::C, true));
	// This is the system clipboard, shared with other programs, and the test overwrites what it
	// held.
	EXPECT_EQ(sf::Clipboard::getString().toAnsiString(), "hello");

	// End drops the selection made by Control+A and puts the caret last. Two Shift+Left presses
	// then select "lo", which the cut removes.
	this->gui.handleEvent(key(sf::Keyboard::End));
	this->gui.handleEvent(key(sf::Keyboard::Left, false, true));
	this->gui.handleEvent(key(sf::Keyboard::Left, false, true));
	this->gui.handleEvent(key(sf::Keyboard::X, true));
	EXPECT_EQ(box->getText(), "hel");
	EXPECT_EQ(sf::Clipboard::getString().toAnsiString(), "lo");

	// Pasted text replaces the selection and loses its line breaks
	sf::Clipboard::setString("1\n2\t3");
	// The caret stands after "hel", so Shift+Home selects all that is left and the paste replaces
	// it.
	this->gui.handleEvent(key(sf::Keyboard::Home, false, true));
	this->gui.handleEvent(key(sf::Keyboard::V, true));
	// The tab between 2 and 3 is dropped along with the line break.
	EXPECT_EQ(box->getText(), "123");
}

TEST_F(InputTest, ChildWindowClosesByButtonEscapeAndCode)
{
	std::vector<std::string> log;
	auto window = tgui::ChildWindow::create("Title", tgui::ChildWindow::TitleButton::Close);

	window->setSize(200, 100);
	// In these layouts &.w and &.h are the parent's size and w and h the window's own: (800 - 200)
	// / 2 = 300 and (600 - 100) / 2 = 250. They are set before the window has a parent, so they
	// must be worked out once it is added.
	window->setPosition("(&.w - w) / 2", "(&.h - h) / 2");
	this->gui.add(window, "QuitConfirm");
	EXPECT_EQ(window->getPosition(), sf::Vector2f(300, 250));
	window->connect("EscapeKeyPressed", [&]{ log.push_back("escape"); });
	window->connect("Closed", [&]{ log.push_back("closed"); });
	window->setFocused(true);
	this->gui.handleEvent(key(sf::Keyboard::Escape));
	EXPECT_EQ(log, std::vector<std::string>{"escape"});
	// Escape only sends the signal; closing the window is left to the handler, and this one just
	// logs.
	ASSERT_NE(this->gui.get<tgui::ChildWindow>("QuitConfirm"), nullptr);

	// The close button sits at the right of the title bar
	float bar = window->getRenderer()->getTitleBarHeight();

	// The window's right edge is at 500 and its top at 250, so half a bar height inward from both
	// is the middle of a square button.
	click(this->gui, static_cast<int>(300 + 200 - bar / 2), static_cast<int>(250 + bar / 2));
	EXPECT_EQ(log, (std::vector<std::string>{"escape", "closed"}));
	// Closing also removes the window from its container, as does close() called from code below.
	EXPECT_EQ(this->gui.get("QuitConfirm"), nullptr);

	auto second = tgui::ChildWindow::create();

	this->gui.add(second);
	second->close();
	EXPECT_TRUE(this->gui.getWidgets().empty());
}

TEST_F(InputTest, ValueWidgetsClampStepAndSignal)
{
	auto slider = tgui::Slider::create(0, 10);
	std::vector<float> values;

	slider->connect("ValueChanged", [&](float value){ values.push_back(value); });
	slider->setStep(0.25f);
	slider->setValue(2.3f);
	slider->setValue(99);
	slider->setMaximum(5);
	slider->setMinimum(6);
	slider->setMaximum(7);
	// 2.3 snaps to the nearest quarter, 2.25; 99 is cut to 10; lowering the maximum to 5 pulls the
	// value along. A minimum of 6 is above that maximum and lifts the value to 6. Raising the
	// maximum to 7 changes no value, so there is no fifth signal.
	EXPECT_EQ(values, (std::vector<float>{2.25f, 10, 5, 6}));
	EXPECT_EQ(slider->getMinimum(), 6);
	EXPECT_EQ(slider->getMaximum(), 7);

	// Dragging along a horizontal slider, and the wheel
	this->gui.add(slider);
	slider->setPosition(100, 100);
	slider->setSize(200, 20);
	slider->setMinimum(0);
	slider->setMaximum(100);
	slider->setStep(1);
	this->gui.handleEvent(mouse(sf::Event::MouseButtonPressed, 150, 110));
	// The press is 50 pixels into a width of 200, a quarter of the range from 0 to 100.
	EXPECT_EQ(slider->getValue(), 25);
	// A pressed slider follows the mouse beyond its own area, and the value stops at the maximum.
	this->gui.handleEvent(mouse(sf::Event::MouseMoved, 600, 300));
	EXPECT_EQ(slider->getValue(), 100);
	this->gui.handleEvent(mouse(sf::Event::MouseButtonReleased, 600, 300));
	this->gui.handleEvent(wheel(-2, 150, 110));
	// Each wheel notch is one step of 1, and a negative delta lowers the value: 100 - 2 = 98.
	EXPECT_EQ(slider->getValue(), 98);

	auto spin = tgui::SpinButton::create(0, 1);
	std::vector<float> spins;

	spin->setPosition(0, 0);
	spin->setSize(20, 40);
	spin->setStep(0.1f);
	spin->connect("ValueChanged", [&](float value){ spins.push_back(value); });
	this->gui.add(spin);
	// The spin button is 40 high: a click at y = 5, in the upper half, raises the value and one at
	// y = 35 lowers it.
	click(this->gui, 10, 5);
	click(this->gui, 10, 5);
	click(this->gui, 10, 35);
	click(this->gui, 10, 35);
	click(this->gui, 10, 35);
	// Five clicks give four signals, because the last one finds the value already at the minimum
	// of 0. The test stops on another count, as the entries are indexed below.
	ASSERT_EQ(spins.size(), 4U);
	// Steps of 0.1 have no exact float form, hence the tolerance.
	EXPECT_NEAR(spins[0], 0.1f, 1e-6);
	EXPECT_NEAR(spins[1], 0.2f, 1e-6);
	EXPECT_NEAR(spins[2], 0.1f, 1e-6);
	EXPECT_NEAR(spins[3], 0, 1e-6);
}

TEST_F(InputTest, CheckBoxTogglesOnClick)
{
	auto check = tgui::CheckBox::create("caption");
	std::vector<bool> changes;

	check->connect("Changed", [&](bool state){ changes.push_back(state); });
	this->gui.add(check);
	click(this->gui, 5, 5);
	// The point at x = 30 must still belong to the widget; the second click then turns the state
	// back to false.
	click(this->gui, 30, 5);
	EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(InputTest, MenuBarOpensEnabledMenusAndRunsItemHandlers)
{
	auto bar = tgui::MenuBar::create();
	std::vector<std::string> log;

	this->gui.add(bar, "main_bar");
	bar->addMenu("File");
	// With one argument the item joins the menu added last; the two-argument form names its menu.
	bar->addMenuItem("Open");
	bar->addMenuItem("Quit");
	bar->addMenu("New");
	bar->addMenuItem("New", "Frame");
	// The extra argument is stored with the handler and passed to it as tag when the item is
	// chosen.
	bar->connectMenuItem("File", "Quit", [&log](const std::string &tag){ log.push_back(tag); }, std::string("quit"));
	bar->connectMenuItem("New", "Frame", [&log]{ log.push_back("frame"); });
	bar->connect("MenuItemClicked", [&log](const std::string &item){ log.push_back("item " + item); });
	// Something below the open list must not take the press
	auto below = tgui::Button::create();
	below->setPosition(0, 20);
	below->setSize(300, 100);
	below->connect("Clicked", [&log]{ log.push_back("below"); });
	this->gui.add(below);

	// The first click opens File from the bar, and y = 50 is then its second entry, Quit. The
	// button was added after the bar and covers that point too, yet the open list must come first.
	click(this->gui, 5, 10);
	EXPECT_TRUE(bar->isMenuOpen());
	click(this->gui, 10, 50);
	EXPECT_FALSE(bar->isMenuOpen());
	// The item's own handler runs before the general MenuItemClicked signal.
	EXPECT_EQ(log, (std::vector<std::string>{"quit", "item Quit"}));

	log.clear();
	bar->setMenuEnabled("New", false);
	EXPECT_FALSE(bar->getMenuEnabled("New"));
	// Finds a point on the New title from the drawn width of "File", so the test does not depend
	// on the font's metrics.
	float newLeft = 5 + tgui::Draw::textWidth("File", bar->getFont(), bar->getTextSize()) + 20;

	click(this->gui, static_cast<int>(newLeft), 10);
	EXPECT_FALSE(bar->isMenuOpen());
	click(this->gui, static_cast<int>(newLeft), 30);
	// A disabled menu does not open, so no list covers y = 30 and the second click reaches the
	// button.
	EXPECT_EQ(log, std::vector<std::string>{"below"});

	log.clear();
	bar->setMenuEnabled("New", true);
	click(this->gui, static_cast<int>(newLeft), 10);
	click(this->gui, static_cast<int>(newLeft), 30);
	EXPECT_EQ(log, (std::vector<std::string>{"frame", "item Frame"}));
}

TEST_F(InputTest, ScrollablePanelGrowsWithContentAndScrolls)
{
	auto panel = tgui::ScrollablePanel::create({200, 100});
	std::vector<std::string> log;

	this->gui.add(panel);
	panel->add(this->button(10, 10, 50, 20, log, "top"));
	// The content reaches to the furthest right and bottom edges of the children: 10 + 50 and 10 +
	// 20.
	EXPECT_EQ(panel->getContentSize(), sf::Vector2f(60, 30));
	panel->setVerticalScrollbarValue(50);
	// The content is 30 high in a panel of 100, so there is nothing to scroll and the value stays
	// 0.
	EXPECT_EQ(panel->getVerticalScrollbarValue(), 0U);

	panel->add(this->button(10, 300, 50, 20, log, "bottom"));
	EXPECT_EQ(panel->getContentSize().y, 320);
	panel->setVerticalScrollbarValue(275);
	// The limit is content height minus visible height, 320 - 100 = 220, and 275 is cut to it.
	EXPECT_EQ(panel->getVerticalScrollbarValue(), 220U);

	// Scrolled content is hit where it is shown; the wheel scrolls back up
	click(this->gui, 20, 300 - 220 + 5);
	EXPECT_EQ(log, (std::vector<std::string>{"bottom pressed", "bottom clicked"}));
	this->gui.handleEvent(wheel(1, 50, 50));
	// One notch scrolls by 30, from 220 to 190.
	EXPECT_EQ(panel->getVerticalScrollbarValue(), 190U);
	this->gui.handleEvent(wheel(20, 50, 50));
	// Twenty notches would be 600, far past the top, so the value must stop at 0.
	EXPECT_EQ(panel->getVerticalScrollbarValue(), 0U);
	click(this->gui, 20, 15);
	EXPECT_EQ(log.back(), "top clicked");
}

TEST_F(InputTest, ChildWindowMovesWithItsTitleBar)
{
	auto window = tgui::ChildWindow::create("Drag me");
	auto below = tgui::Button::create();
	int clicks = 0;

	below->setSize(800, 600);
	below->connect("Clicked", [&]{ clicks++; });
	this->gui.add(below);
	window->setPosition(100, 100);
	this->gui.add(window);
	this->gui.handleEvent(mouse(sf::Event::MouseButtonPressed, 110, 105));
	this->gui.handleEvent(mouse(sf::Event::MouseMoved, 300, 205));
	this->gui.handleEvent(mouse(sf::Event::MouseMoved, 310, 215));
	this->gui.handleEvent(mouse(sf::Event::MouseButtonReleased, 310, 215));
	// The press grabs the window 10 right of and 5 below its corner, and that offset is kept: the
	// last move to (310,215) gives (300,210).
	EXPECT_EQ(window->getPosition(), sf::Vector2f(300, 210));
	this->gui.handleEvent(mouse(sf::Event::MouseMoved, 400, 400));
	EXPECT_EQ(window->getPosition(), sf::Vector2f(300, 210));
	// The button fills the whole area behind the window, so any press or release that leaked
	// through the drag could show up as a click.
	EXPECT_EQ(clicks, 0);
}

TEST_F(InputTest, TabMovesTheFocusThroughNestedContainersAndWraps)
{
	auto panel = tgui::Panel::create({300, 300});
	auto inner = tgui::Panel::create({100, 100});
	auto first = tgui::EditBox::create();
	auto second = tgui::EditBox::create();
	auto outside = tgui::EditBox::create();
	auto skipped = tgui::EditBox::create();
	std::vector<tgui::EditBox::Ptr> order;

	this->gui.add(panel);
	panel->add(inner);
	inner->add(first);
	panel->add(second);
	panel->add(skipped);
	skipped->setEnabled(false);
	this->gui.add(outside);
	// Every box found focused is recorded, so two boxes focused at once would make the list longer
	// than four.
	for (int i = 0; i < 4; i++) {
		this->gui.handleEvent(key(sf::Keyboard::Tab));
		for (auto &box : {first, second, outside, skipped})
			if (box->isFocused())
				order.push_back(box);
	}
	// Tab goes depth first in the order of adding, so first, inside two panels, precedes second.
	// The disabled box is passed over, and the fourth Tab wraps to the start.
	EXPECT_EQ(order, (std::vector<tgui::EditBox::Ptr>{first, second, outside, first}));
	EXPECT_FALSE(second->isFocused());

	// A window keeps Tab among its own widgets
	auto window = tgui::ChildWindow::create();
	auto top = tgui::EditBox::create();
	auto bottom = tgui::EditBox::create();

	this->gui.add(window);
	window->add(top);
	window->add(bottom);
	bottom->setFocused(true);
	this->gui.handleEvent(key(sf::Keyboard::Tab));
	// bottom is the window's last widget, so Tab wraps to top instead of moving on to the boxes
	// outside.
	EXPECT_TRUE(top->isFocused());
	EXPECT_FALSE(first->isFocused());
}

TEST_F(InputTest, DraggingOutOfAWidgetEndsItsHover)
{
	auto slider = tgui::Slider::create(0, 10);
	std::vector<std::string> log;

	slider->setSize(100, 20);
	slider->connect("MouseEntered", [&log]{ log.push_back("entered"); });
	slider->connect("MouseLeft", [&log]{ log.push_back("left"); });
	this->gui.add(slider);
	this->gui.handleEvent(mouse(sf::Event::MouseMoved, 10, 10));
	this->gui.handleEvent(mouse(sf::Event::MouseButtonPressed, 10, 10));
	// Still dragged, no longer hovered
	this->gui.handleEvent(mouse(sf::Event::MouseMoved, 300, 300));
	this->gui.handleEvent(mouse(sf::Event::MouseMoved, 310, 300));
	// The press still holds the slider, so its value follows the mouse to the maximum although the
	// hover has ended.
	EXPECT_EQ(slider->getValue(), 10);
	this->gui.handleEvent(mouse(sf::Event::MouseButtonReleased, 310, 300));
	// The second move outside and the release add nothing: leaving is signalled once, when the
	// mouse crosses out.
	EXPECT_EQ(log, (std::vector<std::string>{"entered", "left"}));
	this->gui.handleEvent(mouse(sf::Event::MouseMoved, 20, 10));
	EXPECT_EQ(log, (std::vector<std::string>{"entered", "left", "entered"}));
}
