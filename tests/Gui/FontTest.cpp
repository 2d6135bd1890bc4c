#include <gtest/gtest.h>
#include "Gui/Font.hpp"
#include "Gui/Widgets/Label.hpp"
#include "Gui/GuiTestFont.hpp"

namespace
{
	// Gives the widget layer the test program's font for every test, as a program does at start-up.
	class ProgramFont : public testing::Environment {
	public:
		void SetUp() override { tgui::setGlobalFontFallbacks({GuiTestFont::path}); }
	};

	[[maybe_unused]] testing::Environment *const programFont = testing::AddGlobalTestEnvironment(new ProgramFont);
}

// The layer knows no font file of its own: without the program's list a widget has no font.
TEST(FontTest, GlobalFontComesFromTheProgramsFallbacks)
{
	struct Case {
		std::vector<std::string> fallbacks;
		bool hasFont;
	};
	const Case cases[] = {
		{{}, false},
		{{"no/such/font.ttf"}, false},
		{{"README.md", GuiTestFont::path}, true},
		{{"no/such/font.ttf", GuiTestFont::path}, true},
	};

	for (auto &c : cases) {
		tgui::setGlobalFontFallbacks(c.fallbacks);
		EXPECT_EQ(static_cast<bool>(tgui::getGlobalFont()), c.hasFont) << c.fallbacks.size();
		EXPECT_EQ(static_cast<bool>(tgui::Label::create("text")->getFont()), c.hasFont) << c.fallbacks.size();
	}
	tgui::setGlobalFontFallbacks({GuiTestFont::path});
	ASSERT_TRUE(tgui::getGlobalFont());
	// Loaded once: the same font serves every later need.
	EXPECT_EQ(tgui::getGlobalFont(), tgui::getGlobalFont());
}
