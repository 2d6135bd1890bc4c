#include <gtest/gtest.h>
#include <SFML/Graphics/RenderTexture.hpp>
#include "Gui/GuiTestUtils.hpp"
#include "GraphicsDriver.hpp"
#include "Gui/GuiTestFont.hpp"

namespace
{
	sf::Image render(tgui::Gui &gui, sf::RenderTexture &texture)
	{
		texture.clear(sf::Color(1, 2, 3));
		gui.draw();
		texture.display();
		return texture.getTexture().copyToImage();
	}
}

TEST(RenderTest, ExampleFormDrawsPanelButtonAndClipsContent)
{
	sf::RenderTexture texture;

	TestUtils::keepGraphicsDriverLoaded();

	ASSERT_TRUE(texture.create(600, 250));

	tgui::Gui gui(texture);

	gui.setFont(tgui::Font(GuiTestFont::path));
	gui.loadWidgetsFromFile("assets/gui/example.gui");

	sf::Image image = render(gui, texture);

	// Outside every widget: the clear colour
	EXPECT_EQ(image.getPixel(590, 240), sf::Color(1, 2, 3));
	// The panel at (10, 40) 200 x 150: white border, blue inside where no child is
	EXPECT_EQ(image.getPixel(10, 100), sf::Color::White);
	EXPECT_EQ(image.getPixel(150, 95), sf::Color(0x20, 0x40, 0x80));
	EXPECT_EQ(image.getPixel(205, 185), sf::Color(0x20, 0x40, 0x80));
	// The button at (230, 40) 100 x 30, away from its caption
	EXPECT_EQ(image.getPixel(236, 45), sf::Color(0xC0, 0x30, 0x20));
	// Its caption is drawn in white somewhere in the middle
	bool caption = false;

	for (unsigned x = 260; x < 300; x++)
		for (unsigned y = 48; y < 62; y++)
			caption |= image.getPixel(x, y) == sf::Color::White;
	EXPECT_TRUE(caption);

	// The picture at (230, 150) 40 x 40 shows its image
	bool picture = false;

	for (unsigned x = 230; x < 270; x++)
		for (unsigned y = 150; y < 190; y++)
			picture |= image.getPixel(x, y) != sf::Color(1, 2, 3);
	EXPECT_TRUE(picture);

	// Hovering changes the button's colour
	gui.handleEvent(GuiEvents::mouse(sf::Event::MouseMoved, 240, 50));
	image = render(gui, texture);
	EXPECT_EQ(image.getPixel(236, 45), sf::Color(0xE0, 0x40, 0x30));

	// Hidden widgets are not drawn
	gui.get("Left")->setVisible(false);
	image = render(gui, texture);
	EXPECT_EQ(image.getPixel(150, 95), sf::Color(1, 2, 3));
}

TEST(RenderTest, ChildrenAreClippedToTheirContainer)
{
	sf::RenderTexture texture;

	TestUtils::keepGraphicsDriverLoaded();

	ASSERT_TRUE(texture.create(200, 200));

	tgui::Gui gui(texture);
	auto panel = tgui::Panel::create({100, 100});
	auto inner = tgui::Panel::create({300, 300});

	panel->setPosition(20, 20);
	panel->getRenderer()->setBackgroundColor(tgui::Color::Blue);
	inner->setPosition(50, 50);
	inner->getRenderer()->setBackgroundColor(tgui::Color::Red);
	gui.add(panel);
	panel->add(inner);

	// A view that scales: the Gui draws its 100 x 100 area over the 200 x 200 texture
	gui.setView(sf::View(sf::FloatRect(0, 0, 100, 100)));
	panel->setPosition(10, 10);
	panel->setSize(50, 50);
	inner->setPosition(25, 25);

	sf::Image image = render(gui, texture);

	EXPECT_EQ(image.getPixel(30, 30), sf::Color::Blue);
	EXPECT_EQ(image.getPixel(110, 110), sf::Color::Red);
	EXPECT_EQ(image.getPixel(125, 125), sf::Color(1, 2, 3));
	EXPECT_EQ(image.getPixel(130, 90), sf::Color(1, 2, 3));

	// Events are mapped through the view as well
	int clicks = 0;

	inner->connect("Clicked", [&]{ clicks++; });
	GuiEvents::click(gui, 110, 110);
	GuiEvents::click(gui, 130, 130);
	EXPECT_EQ(clicks, 1);
}
