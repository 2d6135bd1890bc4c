/*
 * Stacks a full-size translucent panel and a window in the Gui, then connects one close handler to
 * the panel's click and to the window's close and Escape signals, so that each way out runs the
 * same cleanup.
 */
#include "LibCore/GuiHelpers/ModalWindow.hpp"
#include "LibCore/GuiHelpers/Theme.hpp"

namespace Emberlattice::Utils
{
	tgui::ChildWindow::Ptr openWindowWithFocus(tgui::Gui &gui, tgui::Layout width, tgui::Layout height, const std::string &name)
	{
		auto panel = tgui::Panel::create({"100%", "100%"});
		auto window = tgui::ChildWindow::create("", tgui::ChildWindow::TitleButton::Close);

		panel->getRenderer()->setBackgroundColor({0, 0, 0, 175});
		// Added before the window, so that the window is drawn above it and the panel takes the
		// clicks that miss the window.
		gui.add(panel);
		window->setSize(std::move(width), std::move(height));
		window->setPosition("(&.w - w) / 2", "(&.h - h) / 2");
		gui.add(window, name);
		window->setFocused(true);

		// Captured by value below: closing restores the setting found at opening.
		bool tabKeyUsage = gui.isTabKeyUsageEnabled();

		setRenderer(window);

		// Weak references: the widgets hold this handler, so strong ones would keep them alive forever.
		auto close = [&gui, weakWindow = std::weak_ptr<tgui::ChildWindow>(window), weakPanel = std::weak_ptr<tgui::Panel>(panel), tabKeyUsage] {
			auto window = weakWindow.lock();
			auto panel = weakPanel.lock();

			if (window)
				gui.remove(window);
			if (panel)
				gui.remove(panel);
			gui.setTabKeyUsageEnabled(tabKeyUsage);
		};

		panel->connect("Clicked", close);
		window->connect("Closed", close);
		window->connect("EscapeKeyPressed", close);
		return window;
	}
}
