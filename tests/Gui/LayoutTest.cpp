/*
 * Checks how layout expressions turn into widget positions and sizes. The fixture puts a named
 * button in a named panel in one Gui; the tests assign expressions and compare the resolved
 * numbers, then resize the panel or the view and compare again. The parsing test at the end needs
 * no widgets.
 */
#include <gtest/gtest.h>
#include "Gui/GuiTestUtils.hpp"

namespace
{
	struct LayoutCase {
		const char *x;
		const char *y;
		sf::Vector2f expected;
	};

	class LayoutTest : public ::testing::Test {
	protected:
		tgui::Gui gui;
		tgui::Panel::Ptr panel = tgui::Panel::create({400, 300});
		tgui::Button::Ptr button = tgui::Button::create("b");

		void SetUp() override
		{
			setGuiArea(this->gui);
			this->panel->setPosition(50, 60);
			this->gui.add(this->panel, "Boxes");
			this->button->setSize(40, 20);
			this->panel->add(this->button, "Button");
		}
	};
}

TEST_F(LayoutTest, ExpressionsEvaluateAgainstParentSelfAndNames)
{
	auto other = tgui::Label::create();

	other->setPosition(10, 20);
	other->setSize(30, 50);
	this->panel->add(other, "Other");

	// With the 40 x 20 button in the 400 x 300 panel, (&.w - w) / 2 is (400 - 40) / 2 = 180, and
	// Other.right + 4 is 10 + 30 + 4 = 44. Names match in either case; a division by zero and an
	// unknown widget both count as 0.
	const LayoutCase cases[] = {
		{"12.5", "-3", {12.5f, -3}},
		{"50%", "100%", {200, 300}},
		{"(&.w - w) / 2", "(&.h - h) / 2", {180, 140}},
		{"&.width - 2 * (w + 5)", "&.height / 3 + 1", {310, 101}},
		{"100 + -10", "&.h / 2 + -100", {90, 50}},
		{"Other.right + 4", "Other.bottom - Other.h", {44, 20}},
		{"other.x", "OTHER.y", {10, 20}},
		{"-(3 - 5) * 2", "2 * -w", {4, -80}},
		{"1 / 0", "missing.h + 7", {0, 7}},
	};

	for (auto &c : cases) {
		this->button->setPosition(c.x, c.y);
		EXPECT_FLOAT_EQ(this->button->getPosition().x, c.expected.x) << c.x;
		EXPECT_FLOAT_EQ(this->button->getPosition().y, c.expected.y) << c.y;
	}
}

TEST_F(LayoutTest, LayoutsFollowTheParentAndReferencedWidgetsWhenTheyResize)
{
	auto handle = tgui::Button::create();

	// A handle in the root that follows the "Boxes" panel through its lower-case name
	this->gui.add(handle);
	handle->setPosition("100 + 5", "boxes.h / 2 + 10");
	this->button->setSize("&.w", "50%");
	EXPECT_EQ(handle->getPosition(), sf::Vector2f(105, 160));
	EXPECT_EQ(this->button->getSize(), sf::Vector2f(400, 150));

	this->panel->setSize(200, 100);
	EXPECT_EQ(handle->getPosition(), sf::Vector2f(105, 60));
	EXPECT_EQ(this->button->getSize(), sf::Vector2f(200, 50));

	// The root follows the Gui's view
	this->panel->setSize("100%", "&.h - 100");
	// The change passes down two levels: the panel becomes 1000 x (700 - 100), then the button
	// takes 50% of that 600.
	setGuiArea(this->gui, 1000, 700);
	EXPECT_EQ(this->panel->getSize(), sf::Vector2f(1000, 600));
	EXPECT_EQ(this->button->getSize(), sf::Vector2f(1000, 300));
}

TEST_F(LayoutTest, SelfReferenceDoesNotRecurseForever)
{
	// A size that refers to itself reads 0, not the 40 x 20 set before: 0 + 10 = 10 and 0 * 2 = 0.
	this->button->setSize("w + 10", "h * 2");
	EXPECT_EQ(this->button->getSize(), sf::Vector2f(10, 0));
}

TEST(LayoutParseTest, BadExpressionsThrow)
{
	for (const char *text : {"", "(1 + 2", "1 +", "&", "&.depth", "w w", "3 $ 4", "Boxes", "1)"})
		EXPECT_THROW(tgui::Layout{text}, tgui::Exception) << text;
	EXPECT_TRUE(tgui::Layout(5).isConstant());
	EXPECT_FLOAT_EQ(tgui::Layout(5).getValue(), 5);
	EXPECT_FALSE(tgui::Layout("&.w").isConstant());
	// The text is kept as written, less the blanks around it.
	EXPECT_EQ(tgui::Layout(" &.w - 3 ").toString(), "&.w - 3");
}
