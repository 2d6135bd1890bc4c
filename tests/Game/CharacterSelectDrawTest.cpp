#include <filesystem>
#include <memory>
#include <SFML/Graphics/Image.hpp>
#include "CharacterSelectFixture.hpp"
#include "LibCore/Os/Display.hpp"

using namespace SelectTest;

namespace
{
	const sf::Color panelGrey{160, 160, 160};
	const sf::Color titleGrey{176, 176, 176};

	/// Both steps drawn on a real window: a left fighter with two palettes, a right one without.
	class CharacterSelectDrawTest : public SelectFixture {
	protected:
		const Color red = colour(200, 40, 40);
		const Color green = colour(40, 200, 40);
		const Color blue = colour(40, 40, 200);

		void SetUp() override
		{
			SelectFixture::SetUp();
			if (!Os::hasDisplay())
				GTEST_SKIP() << "no display";
			ASSERT_TRUE(game->font.loadFromFile((this->repository / "assets" / "fonts" / "game.ttf").string()));
			game->screen = std::make_unique<Screen>("select");
			game->screen->setFont(game->font);
			this->makeFighter("b_duo", 0, "Duo", {this->red, this->green});
			this->makeFighter("a_solo", 1, "Solo", {});
			// The plain icon of the palette-less fighter is blue.
			writeImage((this->root / "assets" / "characters" / "a_solo" / "icon.png").string(), {this->blue});
			this->writeTwoStages();
		}

		void TearDown() override
		{
			SelectFixture::TearDown();
			game->screen.reset();
		}

		sf::Image frame()
		{
			game->screen->clear(sf::Color(1, 2, 3));
			this->scene->render();
			return TestUtils::capture(*game->screen);
		}

		/// The window's pixel at a point of the 1680 x 960 menu view.
		static sf::Color at(const sf::Image &image, float x, float y)
		{
			auto pixel = game->screen->mapCoordsToPixel({x, y});

			return image.getPixel(static_cast<unsigned>(pixel.x), static_cast<unsigned>(pixel.y));
		}

		/// How many window pixels of a view rectangle differ from the colour.
		static int inkIn(const sf::Image &image, sf::FloatRect rect, sf::Color colour)
		{
			auto from = game->screen->mapCoordsToPixel({rect.left, rect.top});
			auto to = game->screen->mapCoordsToPixel({rect.left + rect.width, rect.top + rect.height});
			int ink = 0;

			for (int y = from.y; y < to.y; y++)
				for (int x = from.x; x < to.x; x++)
					ink += image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)) != colour;
			return ink;
		}

		static void save(const sf::Image &image, const std::string &name)
		{
			auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "test-output";

			std::filesystem::create_directories(dir);
			EXPECT_TRUE(image.saveToFile((dir / name).string()));
		}
	};
}

TEST_F(CharacterSelectDrawTest, CharacterStepShowsIconsNamesAndTitleWhereTheyBelong)
{
	this->build(0, 1, 1, 0);

	auto image = this->frame();

	save(image, "character-select.png");
	// The left icon in its palette 1, the right one mirrored over its panel; both fill their panels.
	for (float x : {5.f, 280.f, 530.f})
		EXPECT_EQ(at(image, x, 240), sf::Color(this->green)) << x;
	for (float x : {1150.f, 1400.f, 1675.f})
		EXPECT_EQ(at(image, x, 240), sf::Color(this->blue)) << x;
	// The name panels are white with a name inside, the middle is the untinted background.
	EXPECT_EQ(at(image, 280, 940), sf::Color::White);
	EXPECT_EQ(at(image, 1400, 940), sf::Color::White);
	EXPECT_GT(inkIn(image, {0, 480, 560, 60}, sf::Color::White), 0);
	EXPECT_GT(inkIn(image, {1120, 480, 560, 60}, sf::Color::White), 0);
	EXPECT_EQ(at(image, 840, 500), sf::Color::Black);
	EXPECT_EQ(inkIn(image, {600, 60, 480, 880}, sf::Color::Black), 0);
	// The title bar over the middle of the top edge, with its title.
	EXPECT_EQ(at(image, 545, 5), titleGrey);
	EXPECT_EQ(at(image, 1135, 35), titleGrey);
	EXPECT_EQ(at(image, 840, 50), sf::Color::Black);
	EXPECT_GT(inkIn(image, {540, 0, 600, 40}, titleGrey), 0);
	EXPECT_EQ(inkIn(image, {560, 0, 20, 40}, titleGrey), 0);

	// Holding dash tints the background; a random cursor shows a fresh pick every frame.
	this->left->holdDash(100);
	this->right->holdDash(50);
	this->scene->update();
	this->scene->_leftPos = -1;
	game->random.queue({drawGiving(1, 2), drawGiving(0, 2)});

	auto draws = game->random.draws();
	auto random = this->frame();

	EXPECT_EQ(at(random, 840, 500), sf::Color(100, 50, 75));
	EXPECT_EQ(at(random, 280, 240), sf::Color(this->blue));
	EXPECT_EQ(at(this->frame(), 280, 240), sf::Color(this->red));
	EXPECT_EQ(game->random.draws() - draws, 2U);
}

TEST_F(CharacterSelectDrawTest, StageStepShowsThePictureThePlatformsAndTheCredits)
{
	this->build();
	this->step("n");

	auto image = this->frame();

	save(image, "stage-select.png");
	// Yard's picture over the whole screen, its two platforms where the battle view shows them.
	EXPECT_EQ(at(image, 20, 700), sf::Color(10, 20, 30));
	EXPECT_EQ(at(image, 1660, 100), sf::Color(10, 20, 30));
	for (float x : {250.f, 750.f}) {
		// The formula's centre, mapped from the battle view (-50, -600, 1100, 700).
		float cx = (x - 100 + 50) * 1680 / 1100;
		float cy = (-200.f - 10 + 600) * 960 / 700;

		EXPECT_EQ(at(image, cx, cy), sf::Color(0, 220, 0)) << x;
		EXPECT_EQ(at(image, cx - 140, cy), sf::Color(0, 220, 0)) << x;
		EXPECT_EQ(at(image, cx, cy + 20), sf::Color(10, 20, 30)) << x;
	}
	EXPECT_EQ(at(image, 687, 535), sf::Color(10, 20, 30));
	// Title bar, name box with its arrows and name, and the credits in the bottom-right corner.
	EXPECT_EQ(at(image, 545, 5), titleGrey);
	EXPECT_GT(inkIn(image, {540, 0, 600, 40}, titleGrey), 0);
	EXPECT_EQ(at(image, 530, 5), sf::Color(10, 20, 30));
	EXPECT_GT(inkIn(image, {540, 250, 600, 50}, at(image, 545, 255)), 0);
	EXPECT_NE(at(image, 545, 255), sf::Color(10, 20, 30));
	EXPECT_EQ(at(image, 1679, 935), titleGrey);
	EXPECT_GT(inkIn(image, {1400, 930, 280, 30}, titleGrey), 0);
	EXPECT_EQ(at(image, 1000, 945), sf::Color(10, 20, 30));

	// Down from the first stage is the random stage: its picture, no platforms, no credits.
	this->step("2");
	ASSERT_EQ(this->scene->_stage, -1);

	auto random = this->frame();

	save(random, "stage-select-random.png");
	EXPECT_EQ(at(random, 20, 700), sf::Color(200, 0, 200));
	EXPECT_EQ(at(random, 1679, 935), sf::Color(200, 0, 200));
	EXPECT_EQ(at(random, (250 - 50) * 1680.f / 1100, 390 * 960.f / 700), sf::Color(200, 0, 200));
	EXPECT_GT(inkIn(random, {540, 250, 600, 50}, at(random, 545, 255)), 0);
}

TEST_F(CharacterSelectDrawTest, APaletteCursorBelowZeroDrawsAndLaunchesOnAnyCharacter)
{
	this->build(1, 0, 0, 0);
	// Solo has no palette: down takes the cursor below 0.
	for (int i = 0; i < 3; i++)
		this->step("2");
	ASSERT_EQ(this->scene->_leftPalette, -3);
	EXPECT_EQ(at(this->frame(), 280, 240), sf::Color(this->blue));
	// Onto Duo: -3 modulo its two icons is its palette 1.
	this->step("4");
	ASSERT_EQ(this->scene->_leftPos, 0);
	ASSERT_EQ(this->scene->_leftPalette, -3);
	EXPECT_EQ(at(this->frame(), 280, 240), sf::Color(this->green));

	SceneArguments args;
	auto params = this->scene->createParams(&args);
	std::unique_ptr<Character> leftChr{params.leftChr};
	std::unique_ptr<Character> rightChr{params.rightChr};

	EXPECT_EQ(this->scene->_leftPalette, 1);
	EXPECT_EQ(leftChr->index, 1U << 16);
	EXPECT_EQ(params.leftIcon, this->scene->_entries[0].icon[1].textureHandle);
	// Both on Duo now: the right player, on palette 0, keeps it.
	EXPECT_EQ(rightChr->index, 0U);
}

TEST_F(CharacterSelectDrawTest, OnlyDrawingSetsTheMenuView)
{
	// The constructor runs on the loading thread while the loading scene draws: it leaves the window alone.
	game->screen->setView(sf::View(sf::FloatRect(-50, -600, 1100, 700)));
	this->build();
	EXPECT_EQ(game->screen->getView().getSize(), sf::Vector2f(1100, 700));
	this->frame();
	EXPECT_EQ(game->screen->getView().getCenter(), sf::Vector2f(840, 480));
	EXPECT_EQ(game->screen->getView().getSize(), sf::Vector2f(1680, 960));
}
