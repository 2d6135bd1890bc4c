/*
 * Checks theme files and the colours written in them. The theme tests load a file, look its
 * sections up by widget type and hand the data to widgets or to bare renderers, to see what is
 * shared and what is copied. Other cases write small broken or valid themes to a temporary folder,
 * and the last test parses colour text without a theme.
 */
#include <gtest/gtest.h>
#include "Gui/GuiTestUtils.hpp"
#include "TestUtils.hpp"

TEST(ThemeTest, BlackThemeHasARendererForEveryWidgetType)
{
	tgui::Theme theme("assets/gui/themes/Black.txt");
	const tgui::Widget::Ptr widgets[] = {
		tgui::Button::create(), tgui::CheckBox::create(), tgui::ChildWindow::create(), tgui::EditBox::create(),
		tgui::Label::create(), tgui::MenuBar::create(), tgui::Panel::create(), tgui::Picture::create(),
		tgui::ScrollablePanel::create(), tgui::Slider::create(), tgui::SpinButton::create(), tgui::TextBox::create()
	};

	// The type name of a widget is also the name of its section, so a widget type added here needs
	// a section in the theme.
	for (auto &widget : widgets)
		EXPECT_NE(theme.getRendererNoThrow(widget->getWidgetType()), nullptr) << widget->getWidgetType();
	EXPECT_EQ(theme.getRendererNoThrow("Gizmo"), nullptr);
	EXPECT_THROW(theme.getRenderer("Gizmo"), tgui::Exception);
	// Section names match in either case, and both lookups give the same data, not equal copies.
	EXPECT_EQ(theme.getRenderer("button"), theme.getRenderer("Button"));

	auto window = tgui::ChildWindow::create();

	window->setRenderer(theme.getRenderer("ChildWindow"));
	EXPECT_EQ(window->getRenderer()->getTitleBarHeight(), 22);
	EXPECT_NE(window->getRenderer()->getCloseButton(), nullptr);
	EXPECT_EQ(window->getRenderer()->getBorders(), tgui::Borders(1));
}

TEST(ThemeTest, GetRendererGivesTheWidgetItsOwnCopy)
{
	tgui::Theme theme("assets/gui/themes/Black.txt");
	auto first = tgui::Button::create();
	auto second = tgui::Button::create();

	first->setRenderer(theme.getRenderer("Button"));
	second->setRenderer(theme.getRenderer("Button"));
	// Read before the first button changes, as the reference for both the second button and the
	// theme.
	tgui::Color themed = second->getSharedRenderer()->getBackgroundColor();

	// Both buttons were given the same theme data, so this write must go to a copy of the first
	// button's own.
	first->getRenderer()->setBackgroundColor(tgui::Color(1, 2, 3, 76));
	EXPECT_EQ(first->getRenderer()->getBackgroundColor(), tgui::Color(1, 2, 3, 76));
	EXPECT_EQ(second->getRenderer()->getBackgroundColor(), themed);

	tgui::ButtonRenderer original;

	// A renderer laid over the theme's own data shows that the theme kept its colour too.
	original.setData(theme.getRenderer("Button"));
	EXPECT_EQ(original.getBackgroundColor(), themed);
	EXPECT_EQ(themed, tgui::Color("#3D3D3D"));
}

TEST(ThemeTest, UnloadableThemesThrow)
{
	TestUtils::TempDir dir;
	std::string path = dir.file("theme.txt");

	EXPECT_THROW(tgui::Theme{dir.file("missing.txt")}, tgui::Exception);
	// The bad colour stands on the second line of the text, so the message has to hold the path,
	// then ":2:" and the property.
	TestUtils::writeFile(path, "Button {\n  BackgroundColor = #GG0000;\n}\n");
	try {
		tgui::Theme theme(path);
		FAIL() << "no exception";
	} catch (const tgui::Exception &e) {
		EXPECT_NE(std::string(e.what()).find(path + ":2: BackgroundColor"), std::string::npos) << e.what();
	}
	// The section is never closed. The file stays like this for the failed load further down.
	TestUtils::writeFile(path, "Button {\n  Borders = 1;\n\n");
	EXPECT_THROW(tgui::Theme{path}, tgui::Exception);

	// A failed load leaves the theme as it was
	tgui::Theme theme("assets/gui/themes/Black.txt");

	EXPECT_THROW(theme.load(path), tgui::Exception);
	EXPECT_NE(theme.getRendererNoThrow("Button"), nullptr);

	// References to earlier sections and nested sections
	TestUtils::writeFile(path, "Button { TextColor = rgba(1, 2, 3, 4); }\nChildWindow { CloseButton = &Button; Borders = (1, 2); }\n");
	// A load replaces the old sections instead of adding to them: Panel, which the black theme
	// has, is gone afterwards.
	theme.load(path);

	tgui::ChildWindowRenderer renderer;

	renderer.setData(theme.getRenderer("ChildWindow"));
	// The & reference leads to the very data of the Button section, not to a copy.
	EXPECT_EQ(renderer.getCloseButton(), theme.getRenderer("Button"));
	// Two numbers are repeated for the opposite sides: (1, 2) becomes (1, 2, 1, 2).
	EXPECT_EQ(renderer.getBorders(), tgui::Borders(1, 2, 1, 2));
	EXPECT_EQ(theme.getRendererNoThrow("Panel"), nullptr);
}

TEST(ColorTest, ParsesTextForms)
{
	// Short hex doubles each digit: F80 is FF, 88, 00, which is 255, 136, 0. An eight-digit form
	// ends with the alpha, here 80 = 128.
	const std::pair<const char *, tgui::Color> cases[] = {
		{"#FF8000", {255, 128, 0}}, {"#ff800080", {255, 128, 0, 128}}, {"#F80", {255, 136, 0}},
		{"rgb(1, 2, 3)", {1, 2, 3}}, {"rgba(1, 2, 3, 4)", {1, 2, 3, 4}}, {" Red ", tgui::Color::Red},
		{"transparent", {0, 0, 0, 0}},
	};

	for (auto &[text, color] : cases)
		EXPECT_EQ(tgui::Color(text), color) << text;
	// Refused are a wrong number of digits or parts, a digit that is not hex, a part above 255, an
	// unknown name and hex without its #.
	for (const char *text : {"#12", "#12345G", "rgb(1, 2)", "rgb(1, 2, 300)", "purplish", "FF8000"})
		EXPECT_THROW(tgui::Color{text}, tgui::Exception) << text;
	EXPECT_FALSE(tgui::Color().isSet());
	EXPECT_FALSE(tgui::Color("").isSet());
	// An unset colour is not the same as a transparent one; orElse replaces the unset one.
	EXPECT_NE(tgui::Color(), tgui::Color(0, 0, 0, 0));
	EXPECT_EQ(sf::Color(tgui::Color(1, 2, 3, 4)), sf::Color(1, 2, 3, 4));
	EXPECT_EQ(tgui::Color().orElse(tgui::Color::Blue), tgui::Color::Blue);
}
