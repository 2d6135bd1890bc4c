#ifndef EMBERLATTICE_TESTS_GUIFIXTURE_HPP
#define EMBERLATTICE_TESTS_GUIFIXTURE_HPP

#include <gtest/gtest.h>
#include "Gui/GuiTestUtils.hpp"
#include "LibCore/Os/Display.hpp"

/// A Gui of 800 x 600 without target, for tests that load images or fonts (they need a display).
class GuiFixture : public testing::Test {
protected:
	tgui::Gui gui;

	void SetUp() override
	{
		if (!Emberlattice::Os::hasDisplay())
			GTEST_SKIP() << "no display";
		setGuiArea(this->gui);
	}

	/// Clicks at the offset from the widget's top-left corner, its middle by default.
	void clickOn(const tgui::Widget::Ptr &widget, sf::Vector2f offset = {-1, -1})
	{
		ASSERT_NE(widget, nullptr);
		if (offset.x < 0)
			offset = widget->getSize() * 0.5f;

		auto p = widget->getAbsolutePosition() + offset;

		GuiEvents::click(this->gui, static_cast<int>(p.x), static_cast<int>(p.y));
	}
};

#endif //EMBERLATTICE_TESTS_GUIFIXTURE_HPP
