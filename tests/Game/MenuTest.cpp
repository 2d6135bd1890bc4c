/*
 * Checks the title menu's animation and selection by stepping it by hand and reading back its
 * sprites, without drawing anything. The menu's counter climbs by one a step to 60 and falls by
 * three when closing, and confirms count only once it rests at 60. Each entry has its own
 * appearance, 75 steps long, followed by a highlight that moves between 0 and 15 with the
 * selection. The fixture's seven entries count their activations in `calls`, which shows which
 * action ran and how often.
 */
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Game/Menu.hpp"
#include "TitleFixture.hpp"

using namespace Emberlattice;

namespace
{
	// Seven entries: the size of `calls`, the loops and the expected lengths below all depend on
	// this count.
	const char *const names[] = {"vsplayer", "practicemode", "replays", "host", "connect", "settings", "quit"};

	class MenuTest : public TitleTest::Fixture {
	protected:
		// Parentheses make seven zeros; braces around the 7 would make a single element.
		std::vector<int> calls = std::vector<int>(7);
		std::unique_ptr<Menu> menu;

		void SetUp() override
		{
			TitleTest::Fixture::SetUp();

			std::vector<MenuItemSkeleton> skeletons;

			// Each action captures its own index by value, so it still counts the right entry
			// after the loop has ended.
			for (int i = 0; i < 7; i++)
				skeletons.push_back({names[i], "text", [this, i] { this->calls[i]++; }});
			this->menu = std::make_unique<Menu>(std::move(skeletons));
		}

		void TearDown() override
		{
			this->menu.reset();
		}

		void steps(unsigned count, InputStruct input = {})
		{
			for (unsigned i = 0; i < count; i++)
				this->menu->update(input);
		}

		static InputStruct confirm()
		{
			InputStruct input{};

			input.n = 1;
			return input;
		}

		static int alpha(const sf::Sprite &sprite) { return sprite.getColor().a; }
	};
}

TEST_F(MenuTest, OpensOverSixtyStepsToItsFullLength)
{
	this->menu->shown = true;
	this->steps(30);
	EXPECT_EQ(this->menu->counter(), 30u);
	// Half open: 7 * 30 * 65 / 60 = 227 (integer), plus 15.
	EXPECT_EQ(this->menu->separator().getTextureRect(), sf::IntRect(47, 0, 47, 242));
	// The bottom cap follows the lower end of the line: 339 + 242 = 581 here, and 339 + 470 = 809
	// when fully open.
	EXPECT_EQ(this->menu->separatorBottom().getPosition(), sf::Vector2f(840, 339 + 242));
	// The line has grown 227 units, about three and a half entries of 65, so entries 0 to 2 are
	// out.
	for (unsigned i = 0; i < 7; i++)
		EXPECT_EQ(this->menu->items()[i].visible, i < 3) << i;

	this->steps(30);
	EXPECT_EQ(this->menu->counter(), 60u);
	// Fully open: 7 * 60 * 65 / 60 = 455, plus 15, gives 470.
	EXPECT_EQ(this->menu->separator().getTextureRect(), sf::IntRect(47, 0, 47, 470));
	EXPECT_EQ(this->menu->separatorBottom().getPosition(), sf::Vector2f(840, 809));
	EXPECT_EQ(this->menu->separatorBottom().getRotation(), 180);
	EXPECT_EQ(this->menu->separatorTop().getPosition(), sf::Vector2f(817, 249));
	EXPECT_EQ(this->menu->items()[6].bar().getPosition(), sf::Vector2f(842, 711));
	// Relative to its bar, the label sits 26 right and 10 down, and the cursor 18 down.
	EXPECT_EQ(this->menu->items()[6].text().getPosition(), sf::Vector2f(868, 721));
	EXPECT_EQ(this->menu->items()[6].cursor().getPosition(), sf::Vector2f(842, 729));
	for (auto &item : this->menu->items())
		EXPECT_TRUE(item.visible);

	// Closing runs at 3 a step and leaves the entries visible.
	this->menu->shown = false;
	this->steps(1);
	EXPECT_EQ(this->menu->counter(), 57u);
	this->steps(19);
	EXPECT_EQ(this->menu->counter(), 0u);
	// 57 is 19 times 3, so the counter is exactly at 0 already; one more step must not take it
	// below.
	this->steps(1);
	EXPECT_EQ(this->menu->counter(), 0u);
	EXPECT_TRUE(this->menu->items()[6].visible);
}

TEST_F(MenuTest, SelectionIndicesWrapBothWays)
{
	// C++ keeps the sign in a remainder, so -8 % 7 is -1 and has to be brought up to 6. The -14
	// catches a correction that adds 7 to a remainder of 0 and ends one past the last entry.
	const std::pair<int, unsigned> cases[] = {{-1, 6}, {7, 0}, {-8, 6}, {3, 3}, {13, 6}, {-14, 0}};

	for (auto [index, expected] : cases) {
		this->menu->setSelectedItem(index);
		EXPECT_EQ(this->menu->getSelectedItem(), expected) << index;
		for (unsigned i = 0; i < 7; i++)
			EXPECT_EQ(this->menu->items()[i].selected, i == expected) << index << " item " << i;
	}
}

TEST_F(MenuTest, ConfirmsReachTheSelectedItemOnlyAtRest)
{
	TitleTest::SoundLog sounds;

	this->menu->shown = true;
	this->steps(59, confirm());
	// The step that reaches 60 is still an opening step.
	this->steps(1, confirm());
	EXPECT_EQ(this->menu->counter(), 60u);
	EXPECT_EQ(this->calls, std::vector<int>(7));
	EXPECT_TRUE(sounds.take().empty());

	// No entry can have finished its 75 steps of appearing by now, yet the confirm counts: the
	// menu's counter decides, not the fade.
	this->steps(1, confirm());
	EXPECT_EQ(this->calls, (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
	EXPECT_EQ(sounds.take(), std::vector<unsigned>{BASICSOUND_MENU_CONFIRM});

	this->menu->setSelectedItem(4);
	this->steps(1);
	this->steps(1, confirm());
	EXPECT_EQ(this->calls, (std::vector<int>{1, 0, 0, 0, 1, 0, 0}));
}

TEST_F(MenuTest, AnItemThatIsNotSelectedIgnoresAConfirm)
{
	int ran = 0;
	MenuItem confirmed{1, {"host", "", [&ran] { ran++; }}};
	MenuItem plain{1, {"host", "", [&ran] { ran++; }}};
	TitleTest::SoundLog sounds;

	confirmed.visible = plain.visible = true;
	// Runs past the 75 steps of appearing, so the two items are compared both during the fade and
	// at rest.
	for (int i = 0; i < 80; i++) {
		confirmed.update(true);
		plain.update(false);
		ASSERT_EQ(confirmed.bar().getTextureRect(), plain.bar().getTextureRect()) << i;
		ASSERT_EQ(confirmed.bar().getColor(), plain.bar().getColor()) << i;
		ASSERT_EQ(confirmed.text().getColor(), plain.text().getColor()) << i;
		ASSERT_EQ(confirmed.cursor().getColor(), plain.cursor().getColor()) << i;
	}
	EXPECT_EQ(ran, 0);
	EXPECT_TRUE(sounds.take().empty());
}

TEST_F(MenuTest, AnEntryFadesSlidesAndLabelsOverSeventyFiveSteps)
{
	MenuItem item{0, {"vsplayer", "", [] {}}};
	struct Expect {
		int step;
		sf::IntRect bar;
		int barAlpha;
		int textAlpha;
		int cursorAlpha;
	};
	// Selected (s = 1): the slide ends 60 units further left and the cursor fades in with the label.
	const Expect expected[] = {
		{1, {0, 0, 60, 60}, 13, 0, 0},
		{15, {0, 0, 60, 60}, 204, 0, 0},
		{16, {-20, 0, 664, 60}, 204, 0, 0},
		{30, {-301, 0, 664, 60}, 204, 0, 0},
		{45, {-603, 0, 664, 60}, 204, 0, 0},
		{46, {-603, 0, 664, 60}, 204, 8, 8},
		{75, {-603, 0, 664, 60}, 204, 255, 255},
	};
	int step = 0;

	item.selected = item.visible = true;
	for (auto &e : expected) {
		// The item is stepped on from the previous row, so the rows must be in ascending order of
		// step.
		while (step < e.step) {
			item.update(false);
			step++;
		}
		EXPECT_EQ(item.appear(), e.step);
		// The slide takes steps 16 to 45 and covers 603 units: 603 * 1 / 30 = 20 at step 16, 603 *
		// 15 / 30 = 301 at step 30.
		EXPECT_EQ(item.bar().getTextureRect(), e.bar) << e.step;
		// The bar fades in over 15 steps: 204 * 1 / 15 = 13 at the first, 204 at the last.
		EXPECT_EQ(alpha(item.bar()), e.barAlpha) << e.step;
		// The label waits for the slide, then takes 30 steps: 255 * 1 / 30 = 8 at step 46, 255 at
		// step 75.
		EXPECT_EQ(alpha(item.text()), e.textAlpha) << e.step;
		EXPECT_EQ(alpha(item.cursor()), e.cursorAlpha) << e.step;
		EXPECT_EQ(alpha(item.blur()), e.cursorAlpha) << e.step;
		// An item selected from the start has its full highlight from the first step on; it does
		// not grow while appearing.
		EXPECT_EQ(item.highlight(), 15);
	}
	// At rest the highlight rectangle takes over: 604 + 4 * 15 wide.
	item.update(false);
	EXPECT_EQ(item.bar().getTextureRect(), sf::IntRect(-603, 0, 664, 60));
}

TEST_F(MenuTest, ASelectionChangeMovesBothHighlightsOneUnitAStep)
{
	this->menu->shown = true;
	// Opening, the appearance of the entries, and two steps to spare, so that only the highlights
	// move from here on.
	this->steps(60 + 75 + 2);
	ASSERT_EQ(this->menu->items()[0].highlight(), 15);
	ASSERT_EQ(this->menu->items()[1].highlight(), 0);

	this->menu->setSelectedItem(1);
	// The sixteenth step checks that both highlights stop at their ends, 0 and 15.
	for (int k = 1; k <= 16; k++) {
		this->steps(1);

		int grown = std::min(k, 15);
		auto &old = this->menu->items()[0];
		auto &now = this->menu->items()[1];

		EXPECT_EQ(old.highlight(), 15 - grown) << k;
		EXPECT_EQ(now.highlight(), grown) << k;
		EXPECT_EQ(old.bar().getTextureRect(), sf::IntRect(-543 - 4 * (15 - grown), 0, 604 + 4 * (15 - grown), 60)) << k;
		EXPECT_EQ(now.bar().getTextureRect(), sf::IntRect(-543 - 4 * grown, 0, 604 + 4 * grown, 60)) << k;
		// 17 * 15 = 255, so the alpha follows the highlight: after 5 steps the old cursor is at
		// 170 and the new one's blur at 85.
		EXPECT_EQ(alpha(old.cursor()), 17 * (15 - grown)) << k;
		EXPECT_EQ(alpha(now.blur()), 17 * grown) << k;
		EXPECT_EQ(alpha(now.text()), 255) << k;
	}
}
