/*
 * Draws the same scenes twice into one render texture, first primitive by primitive and then while
 * a tgui::Batch is alive, and requires both images to match byte for byte. Each scene is a
 * function that receives only the target, so it cannot tell which way it is being drawn. The
 * scenes overlap translucent, rotated, clipped and textured primitives, where a change in drawing
 * order would show in the pixels.
 */
#include <functional>
#include <gtest/gtest.h>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include "Gui/Batch.hpp"
#include "Gui/Clipping.hpp"
#include "Gui/Draw.hpp"
#include "Gui/GuiTestFont.hpp"
#include "GraphicsDriver.hpp"

namespace
{
	/// What the drawing gives, gathered by a batch or drawn primitive by primitive
	sf::Image picture(sf::RenderTexture &texture, bool batched, const std::function<void (sf::RenderTarget &)> &draw)
	{
		// Wipes what the previous picture left, in a near-black that the last check of the test
		// looks for.
		texture.clear(sf::Color(1, 2, 3));
		if (batched) {
			tgui::Batch batch(texture);

			EXPECT_EQ(tgui::Batch::current(texture), &batch);
			draw(texture);
		} else
			draw(texture);
		// The batch's scope has closed by now, so null shows that it no longer claims the target
		// when the pixels are read.
		EXPECT_EQ(tgui::Batch::current(texture), nullptr);
		texture.display();
		return texture.getTexture().copyToImage();
	}

	bool samePixels(const sf::Image &a, const sf::Image &b)
	{
		auto size = a.getSize();

		// The sizes are compared first because std::equal reads as many bytes from b as a has, 4
		// per pixel: 120 x 80 x 4 = 38400.
		return size == b.getSize() && std::equal(a.getPixelsPtr(), a.getPixelsPtr() + size.x * size.y * 4, b.getPixelsPtr());
	}
}

// Each case draws overlapping primitives of several kinds; gathered or not, the pixels are the same.
TEST(Batch, GatheredDrawingKeepsThePictureOfDrawingInOrder)
{
	sf::RenderTexture texture;
	tgui::Font font(GuiTestFont::path);
	sf::Image image;

	TestUtils::keepGraphicsDriverLoaded();
	ASSERT_TRUE(texture.create(120, 80));
	ASSERT_TRUE(image.loadFromFile("assets/editorIcon.png"));

	tgui::Texture icon(image);

	sf::RenderStates moved;
	sf::RenderStates turned;
	sf::RenderStates mirrored;

	// The fractional offset puts edges between pixels, and the mirror maps x to 120 - x, so a
	// rectangle from 20 to 50 lands on 70 to 100.
	moved.transform.translate(7.5f, 3.25f);
	turned.transform.rotate(20, 60, 40);
	mirrored.transform.scale(-1, 1, 60, 40);

	const tgui::Color red(200, 30, 30, 180);
	const tgui::Color green = tgui::Color::Green;
	struct Case {
		const char *name;
		std::function<void (sf::RenderTarget &)> draw;
	};
	const Case cases[] = {
		{"a later rectangle over text", [&](sf::RenderTarget &t) {
			// The red rectangle must cover part of the first text; a batch that put all text after
			// all rectangles would fail here.
			tgui::Draw::rect(t, moved, {0, 0, 100, 30}, tgui::Color::White);
			tgui::Draw::text(t, moved, "Over AV To", font, 18, tgui::Color::Black, {2, 4});
			tgui::Draw::rect(t, moved, {30, 5, 20, 40}, red);
			tgui::Draw::text(t, moved, "x", font, 30, green, {10, 30});
		}},
		{"rotated and mirrored rectangles between plain ones", [&](sf::RenderTarget &t) {
			tgui::Draw::rect(t, sf::RenderStates::Default, {10, 10, 60, 40}, red);
			tgui::Draw::rect(t, turned, {30, 20, 60, 30}, green);
			tgui::Draw::rect(t, mirrored, {20, 30, 30, 30}, tgui::Color::Blue);
			tgui::Draw::rect(t, sf::RenderStates::Default, {40, 15, 50, 20}, red);
			tgui::Draw::text(t, mirrored, "Mirror", font, 16, tgui::Color::White, {30, 50});
		}},
		{"nested clipping with a picture and borders", [&](sf::RenderTarget &t) {
			tgui::Draw::borders(t, moved, {0, 0, 90, 60}, tgui::Borders(3), tgui::Color::White);
			{
				tgui::Clipping outer(t, moved.transform, {5, 5, 70, 45});

				tgui::Draw::rect(t, moved, {-10, -10, 200, 200}, red);
				tgui::Draw::texture(t, moved, {40, 20, 48, 48}, icon);
				{
					tgui::Clipping inner(t, moved.transform, {50.5f, 0, 100, 30.25f});

					tgui::Draw::text(t, moved, "Clipped text runs on", font, 20, green, {-5, 10});
					tgui::Draw::rect(t, moved, {45, 12, 30, 3}, tgui::Color::Blue);
				}
				tgui::Draw::text(t, moved, "Outer", font, 14, tgui::Color::Black, {0, 30});
			}
			{
				// As the widgets do, nothing is drawn in a clip that shows nothing.
				tgui::Clipping empty(t, moved.transform, {200, 200, 10, 10});

				EXPECT_TRUE(empty.isEmpty());
				if (!empty.isEmpty())
					tgui::Draw::rect(t, moved, {0, 0, 300, 300}, tgui::Color::Blue);
			}
			// This text starts at y = 55, below the outer clip's bottom edge at 50, so it shows
			// only if that clip has been lifted.
			tgui::Draw::text(t, moved, "After", font, 12, tgui::Color::White, {60, 55});
		}},
	};

	for (auto &c : cases) {
		sf::Image expected = picture(texture, false, c.draw);
		sf::Image gathered = picture(texture, true, c.draw);

		EXPECT_TRUE(samePixels(gathered, expected)) << c.name;
		// Two blank pictures would also be equal, so one pixel that each case paints over must
		// have lost the clear colour.
		EXPECT_NE(expected.getPixel(60, 25), sf::Color(1, 2, 3)) << c.name << " draws something";
	}
}
