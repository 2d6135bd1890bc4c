/*
 * Tests the helpers that style widgets from the shared theme and open a focused child window above
 * a dimming panel. The fixture supplies a Gui of 800 x 600, and input goes through its event
 * handling as a user's would. Window and panel form a pair: they are added together and must leave
 * together, however the window is closed. The tests therefore count the Gui's widgets, two for
 * each open window.
 */
#include <functional>
#include <gtest/gtest.h>
#include "LibCore/GuiHelpers/GuiFixture.hpp"
#include "LibCore/GuiHelpers/ModalWindow.hpp"
#include "LibCore/GuiHelpers/Theme.hpp"

using namespace Emberlattice;
using namespace GuiEvents;

namespace
{
	/// A widget type that the theme does not know.
	class Gauge : public tgui::Widget {
	public:
		// The type name given to the base class is the key for the theme lookup, so it must stay
		// one that the theme lacks.
		Gauge() : Widget("Gauge", std::make_unique<tgui::WidgetRenderer>()) {}
		void draw(sf::RenderTarget &, sf::RenderStates) const override {}
	};
}

using GuiHelpers = GuiFixture;

TEST_F(GuiHelpers, ThemeIsLoadedOnceAndGivesRenderersByType)
{
	auto theme = Utils::getTheme();

	ASSERT_NE(theme, nullptr);
	EXPECT_EQ(Utils::getTheme(), theme);

	auto button = tgui::Button::create("Yes");
	auto gauge = std::make_shared<Gauge>();
	// Remembers the renderer's data to show later that setRenderer leaves a widget of unknown type
	// with its own data, including the colour set below.
	auto before = gauge->getSharedRenderer()->getData();

	gauge->getSharedRenderer()->setProperty("BackgroundColor", tgui::Color(1, 2, 3));
	Utils::setRenderer(button);
	Utils::setRenderer(gauge);
	EXPECT_EQ(button->getSharedRenderer()->getData(), theme->getRenderer("Button"));
	EXPECT_EQ(button->getSharedRenderer()->getBackgroundColor(), tgui::Color("#3D3D3D"));
	EXPECT_EQ(gauge->getSharedRenderer()->getData(), before);
	EXPECT_EQ(gauge->getSharedRenderer()->getColorProperty("BackgroundColor"), tgui::Color(1, 2, 3));
}

TEST_F(GuiHelpers, WindowIsCentredOverDimmingPanel)
{
	auto window = Utils::openWindowWithFocus(this->gui, 260, 90, "QuitConfirm");

	ASSERT_EQ(this->gui.getWidgets().size(), 2U);

	// The Gui keeps its widgets from back to front, so the panel has to come first to lie beneath
	// the window.
	auto panel = std::dynamic_pointer_cast<tgui::Panel>(this->gui.getWidgets()[0]);

	ASSERT_NE(panel, nullptr);
	EXPECT_EQ(this->gui.getWidgets()[1], window);
	EXPECT_EQ(this->gui.get("QuitConfirm"), window);
	EXPECT_EQ(panel->getSize(), sf::Vector2f(800, 600));
	EXPECT_EQ(panel->getSharedRenderer()->getBackgroundColor(), tgui::Color(0, 0, 0, 175));
	EXPECT_EQ(window->getSize(), sf::Vector2f(260, 90));
	// Centring uses the size without title bar: (800 - 260) / 2 = 270 and (600 - 90) / 2 = 255.
	// After the resize below, 1000 x 800 gives 370 and 355.
	EXPECT_EQ(window->getPosition(), sf::Vector2f(270, 255));
	EXPECT_EQ(window->getTitle(), "");
	EXPECT_EQ(window->getTitleButtons(), tgui::ChildWindow::TitleButton::Close);
	EXPECT_TRUE(window->isFocused());
	EXPECT_EQ(window->getSharedRenderer()->getData(), Utils::getTheme()->getRenderer("ChildWindow"));

	// The window follows the Gui's size.
	setGuiArea(this->gui, 1000, 800);
	EXPECT_EQ(window->getPosition(), sf::Vector2f(370, 355));

	// A click inside the window closes nothing.
	click(this->gui, 400, 400);
	EXPECT_EQ(this->gui.getWidgets().size(), 2U);
}

TEST_F(GuiHelpers, EveryWayOfClosingRemovesWindowAndPanelAndRestoresTabKey)
{
	struct Case {
		std::string name;
		std::function<void (tgui::Gui &, const tgui::ChildWindow::Ptr &)> close;
	};
	std::vector<Case> cases = {
		{"panel click", [](tgui::Gui &gui, auto &) { click(gui, 5, 5); }},
		{"escape", [](tgui::Gui &gui, auto &) { gui.handleEvent(key(sf::Keyboard::Escape)); }},
		{"close button", [](tgui::Gui &gui, const tgui::ChildWindow::Ptr &window) {
			auto corner = window->getAbsolutePosition();

			// The full size includes the title bar and borders, so 12 pixels in from the top right
			// corner hits the close button.
			click(gui, static_cast<int>(corner.x + window->getFullSize().x - 12), static_cast<int>(corner.y + 12));
		}},
		{"close()", [](tgui::Gui &, const tgui::ChildWindow::Ptr &window) { window->close(); }},
	};

	for (auto &c : cases) {
		// Observes the window without owning it. The inner block ends the test's own reference, so
		// that expired() tells whether anything else still holds the window.
		std::weak_ptr<tgui::ChildWindow> weak;

		// Off before opening and on while open: finding it off afterwards shows that closing
		// restores the earlier setting.
		this->gui.setTabKeyUsageEnabled(false);
		{
			auto window = Utils::openWindowWithFocus(this->gui, 200, 100);

			weak = window;
			this->gui.setTabKeyUsageEnabled(true);
			c.close(this->gui, window);
		}
		EXPECT_TRUE(this->gui.getWidgets().empty()) << c.name;
		EXPECT_FALSE(this->gui.isTabKeyUsageEnabled()) << c.name;
		// Nothing keeps the closed window alive.
		EXPECT_TRUE(weak.expired()) << c.name;
		// Clears what a failed case left behind, so that the next one starts with an empty Gui.
		this->gui.removeAllWidgets();
	}
}

TEST_F(GuiHelpers, TwoWindowsCloseApart)
{
	auto first = Utils::openWindowWithFocus(this->gui, 300, 200, "First");
	auto second = Utils::openWindowWithFocus(this->gui, 100, 50);

	ASSERT_EQ(this->gui.getWidgets().size(), 4U);
	second->close();
	ASSERT_EQ(this->gui.getWidgets().size(), 2U);
	EXPECT_EQ(this->gui.get("First"), first);
	// The first window covers x from 250 to 550, so this click falls on its panel, which must
	// still work after the second pair has gone.
	click(this->gui, 5, 5);
	EXPECT_TRUE(this->gui.getWidgets().empty());
}
