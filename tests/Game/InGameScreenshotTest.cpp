/*
 * Draws a paused match into the window, reads the picture back and checks colours at points and in
 * areas of it. The fixture enters a match, lets it run for a few ticks and pauses it with Escape;
 * the tests then set the cursor or open the move list, draw, and count matching pixels. Areas are
 * given in battle coordinates and converted to window pixels. Colours of text are matched by
 * ranges, those of flat shapes exactly or within a small margin.
 */
#include <gtest/gtest.h>
#include "InGameFixture.hpp"

using namespace InGameTest;

namespace
{
	// Passes none of the three colour tests below, so bare ground is never counted as text or
	// board.
	const sf::Color background{0, 0, 90};

	// Ranges instead of exact values, since the smoothed edges of letters mix with what lies
	// behind them.
	bool isYellow(sf::Color c) { return c.r > 180 && c.g > 180 && c.b < 90; }
	bool isChecker(sf::Color c) { return c == sf::Color(160, 160, 160); }
	bool isWhite(sf::Color c) { return c.r > 230 && c.g > 230 && c.b > 230; }

	/// A paused match drawn into the window, captured under Xvfb and saved beside the test's log.
	class InGameScreenshot : public Fixture {
	protected:
		std::shared_ptr<PadInput> left = std::make_shared<PadInput>("Keyboard");
		std::shared_ptr<PadInput> right = std::make_shared<PadInput>();
		InGameProbe *scene = nullptr;

		void SetUp() override
		{
			Fixture::SetUp();
			this->scene = &this->enter(this->build(this->left, this->right));
			for (int i = 0; i < 3; i++)
				game->sceneMgr.update();
			game->sceneMgr.consumeEvent(key(sf::Keyboard::Escape));
		}

		sf::Image draw(const std::string &name) const
		{
			// Cleared before each draw, so two pictures differ only by the state of the scene and
			// not by remains of the last one.
			game->screen->clear(background);
			game->sceneMgr.render();

			auto image = capture();

			EXPECT_TRUE(image.saveToFile(this->context.dir.file(name)));
			return image;
		}

		/// How many pixels of the battle rectangle pass the test.
		static unsigned count(const sf::Image &image, sf::FloatRect area, const std::function<bool (sf::Color)> &test)
		{
			unsigned result = 0;
			auto from = game->screen->mapCoordsToPixel({area.left, area.top});
			auto to = game->screen->mapCoordsToPixel({area.left + area.width, area.top + area.height});

			// Clamped to the picture: a part of the area outside the window is skipped, and an
			// area wholly outside counts 0.
			for (int y = std::max(from.y, 0); y < std::min<int>(to.y, static_cast<int>(image.getSize().y)); y++)
				for (int x = std::max(from.x, 0); x < std::min<int>(to.x, static_cast<int>(image.getSize().x)); x++)
					result += test(image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)));
			return result;
		}

		/// Confirms "Move list" in the pause menu.
		void openMoveList()
		{
			this->scene->_cursor = 1;
			this->left->held.set(INPUT_N);
			// One tick is enough to open the page; the button is released afterwards so that it is
			// not held on the page itself.
			game->sceneMgr.update();
			this->left->held.reset();
		}

		/// The line of pause item i.
		static sf::FloatRect item(unsigned i) { return {300, 25.f * static_cast<float>(i) - 315, 380, 24}; }
	};
}

TEST_F(InGameScreenshot, ThePauseMenuShowsItsItemsWithTheCursorInYellow)
{
	ASSERT_EQ(this->scene->_paused, 1);

	for (uint8_t cursor : {0, 3}) {
		this->scene->_cursor = cursor;

		auto image = this->draw("pause_" + std::to_string(cursor) + ".png");

		// The item strips are 24 high and 25 apart, from -315 for item 0 to -215 for item 4, so
		// the text of one line is not counted for its neighbour.
		for (unsigned i = 0; i < 5; i++) {
			unsigned yellow = count(image, item(i), isYellow);
			unsigned white = count(image, item(i), isWhite);

			if (i == cursor) {
				EXPECT_GT(yellow, 20U) << "item " << i;
			} else {
				EXPECT_EQ(yellow, 0U) << "item " << i;
				EXPECT_GT(white, 20U) << "item " << i;
			}
		}
	}

	// The box darkens what lies under it and nothing beside it.
	auto paused = this->draw("paused.png");

	// Hides the menu without a tick, so both pictures show the same battle frame and differ only
	// by the box.
	this->scene->_paused = 3;

	auto closing = this->draw("closing.png");
	sf::Color under = at(closing, 295, -190);
	sf::Color boxed = at(paused, 295, -190);

	// A grey of 80 with an opacity of 192 out of 255 over the old colour: 0 becomes 60, and 255
	// becomes 123. The margin of 2 covers rounding.
	EXPECT_NEAR(boxed.r, (80 * 192 + under.r * 63) / 255, 2);
	EXPECT_NEAR(boxed.g, (80 * 192 + under.g * 63) / 255, 2);
	EXPECT_NEAR(boxed.b, (80 * 192 + under.b * 63) / 255, 2);
	// These two points lie just left of the box and just below it, and must not change.
	EXPECT_EQ(at(paused, 280, -190), at(closing, 280, -190));
	EXPECT_EQ(at(paused, 295, -180), at(closing, 295, -180));
}

TEST_F(InGameScreenshot, TheMoveListPageDrawsItsCheckerboardOnlyInsideThePreviewWindow)
{
	this->openMoveList();
	ASSERT_NE(this->scene->_moveList, nullptr);
	ASSERT_GT(this->scene->_moveListCount, 0U);
	// Let the preview fall and move, so that the board is shifted.
	for (int i = 0; i < 20; i++)
		game->sceneMgr.update();

	auto image = this->draw("move_list.png");
	const sf::FloatRect window{540, -525, 300, 360};
	unsigned inside = count(image, window, isChecker);
	// White is the other colour of the board, so both kinds of cells must be present.
	unsigned white = count(image, window, [](sf::Color c) { return c == sf::Color::White; });
	// Bands of the panel around the window, each 8 units wide.
	const sf::FloatRect around[] = {
		{530, -535, 320, 8}, {530, -163, 320, 8}, {530, -535, 8, 380}, {842, -535, 8, 380},
	};

	EXPECT_GT(inside, 1000U);
	EXPECT_GT(white, 1000U);
	for (auto &band : around)
		EXPECT_EQ(count(image, band, isChecker), 0U) << band.left << ", " << band.top;
	// The panel, and the selected first row in its blue.
	sf::Color panel = at(image, 880, 60);
	sf::Color row = at(image, 480, -532);

	EXPECT_NEAR(panel.r, 80, 12);
	EXPECT_NEAR(panel.g, 80, 12);
	EXPECT_GT(row.b, row.r + 40);
	// The title in white at the top of the panel.
	EXPECT_GT(count(image, {90, -585, 800, 22}, isWhite), 20U);
}

TEST_F(InGameScreenshot, APageWithoutListedMovesShowsItsTitleAndNoRow)
{
	this->openMoveList();
	ASSERT_NE(this->scene->_moveList, nullptr);
	// The flags are cleared after the page has opened, so the rows must be calculated again for
	// the count to drop to 0.
	for (auto &[id, data] : this->scene->_moveData)
		data.shown = false;
	this->scene->_calculateMoveListOrder();
	ASSERT_EQ(this->scene->_moveListCount, 0U);
	for (int i = 0; i < 5; i++)
		game->sceneMgr.update();

	auto image = this->draw("empty_move_list.png");
	// The ground colour would pass this test too, as 90 > 0 + 40, so a count of 0 also means that
	// the panel covers the area.
	auto blue = [](sf::Color c) { return c.b > c.r + 40; };

	EXPECT_GT(count(image, {90, -585, 800, 22}, isWhite), 20U);
	EXPECT_EQ(count(image, {95, -535, 400, 600}, blue), 0U) << "no row is selected";
	EXPECT_EQ(count(image, {540, -525, 300, 360}, isChecker), 0U) << "no preview";
}
