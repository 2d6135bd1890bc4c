/*
 * Loads the editor's form and looks up its two main panels, so that form tests can fetch widgets
 * by name and kind. Without a display, SetUp skips before loading and both panel pointers stay
 * null.
 */
#ifndef EMBERLATTICE_TESTS_EDITORFORMFIXTURE_HPP
#define EMBERLATTICE_TESTS_EDITORFORMFIXTURE_HPP

#include <memory>
#include "Gui/GuiTestUtils.hpp"
#include "LibCore/Os/Display.hpp"
#include "FrameDataEditor/EditorFixture.hpp"

/// The editor's form loaded into a Gui without target covering 1280 x 984, with an open object.
class EditorFormTest : public EditorTest {
protected:
	tgui::Gui gui;
	tgui::Panel::Ptr panel1;
	tgui::Panel::Ptr boxes;

	void SetUp() override
	{
		EditorTest::SetUp();
		if (!Emberlattice::Os::hasDisplay())
			GTEST_SKIP() << "no display";
		setGuiArea(this->gui, 1280, 984);
		this->gui.loadWidgetsFromFile("assets/gui/editor.gui");
		this->panel1 = this->gui.get<tgui::Panel>("Panel1");
		this->boxes = this->gui.get<tgui::Panel>("Boxes");
		ASSERT_NE(this->panel1, nullptr);
		ASSERT_NE(this->boxes, nullptr);
	}

	template<typename T>
	std::shared_ptr<T> widget(const std::string &name)
	{
		auto found = this->panel1->get<T>(name);

		// Not fatal: a missing name or another kind is recorded, and the caller gets null.
		EXPECT_NE(found, nullptr) << name;
		return found;
	}
};

#endif //EMBERLATTICE_TESTS_EDITORFORMFIXTURE_HPP
