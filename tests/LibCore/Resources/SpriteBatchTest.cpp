#include <functional>
#include <gtest/gtest.h>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Shader.hpp>
#include "LibCore/Resources/SpriteBatch.hpp"
#include "GraphicsDriver.hpp"

using Emberlattice::SpriteBatch;

namespace
{
	sf::Texture texture(sf::Uint8 seed)
	{
		sf::Image image;
		sf::Texture result;

		image.create(24, 16);
		for (unsigned y = 0; y < 16; y++)
			for (unsigned x = 0; x < 24; x++)
				image.setPixel(x, y, sf::Color(static_cast<sf::Uint8>(seed + x * 9), static_cast<sf::Uint8>(y * 15), seed, static_cast<sf::Uint8>(90 + x * 6)));
		EXPECT_TRUE(result.loadFromImage(image));
		return result;
	}

	/// What draw gives on a target of 100 x 70 showing (0, 0, 90, 60), the batch flushed at its end.
	sf::Image picture(sf::RenderTexture &target, const std::function<void (SpriteBatch *)> &draw, bool batched)
	{
		target.setView(sf::View(sf::FloatRect(0, 0, 90, 60)));
		target.clear(sf::Color(5, 6, 7));
		if (batched) {
			SpriteBatch batch(target);

			draw(&batch);
		} else
			draw(nullptr);
		target.display();
		return target.getTexture().copyToImage();
	}
}

// Overlapping sprites turned, scaled, mirrored, tinted and cut, of two textures and two blend modes,
// with a shape drawn between them: batched or drawn one by one, the pixels are the same.
TEST(SpriteBatch, BatchedSpritesGiveThePixelsOfDrawingThemOneByOne)
{
	sf::RenderTexture target;
	auto first = texture(10);
	auto second = texture(140);

	TestUtils::keepGraphicsDriverLoaded();
	ASSERT_TRUE(target.create(100, 70));

	auto scene = [&](SpriteBatch *batch) {
		auto add = [&](const sf::Sprite &sprite, const sf::RenderStates &states) {
			if (batch)
				batch->add(sprite, states);
			else
				target.draw(sprite, states);
		};
		sf::RenderStates moved;
		sf::Sprite a(first);
		sf::Sprite b(first, {4, 2, 14, 11});
		sf::Sprite c(second);
		sf::Sprite d(first);
		// Scaled down by a power of two, every pixel centre lies on a texel boundary.
		sf::Sprite e(second);
		sf::RectangleShape shape({30, 8});

		moved.transform.translate(3.5f, 1.25f);
		a.setPosition(10.3f, 5.6f);
		a.setRotation(17);
		b.setPosition(20, 12);
		b.setScale(-1.6f, 1.2f);
		b.setOrigin(5, 3);
		b.setColor(sf::Color(255, 200, 100, 180));
		c.setPosition(25, 20);
		c.setScale(0.41f, 1.75f);
		d.setPosition(30.5f, 30);
		d.setTextureRect({20, 0, -12, 16});
		e.setPosition(60, 5);
		e.setScale(0.25f, 0.5f);
		add(a, moved);
		add(b, sf::RenderStates::Default);
		add(c, sf::RenderStates(sf::BlendAdd));
		add(a, sf::RenderStates::Default);
		// Something the batch does not take: drawn after what was gathered.
		if (batch)
			batch->flush();
		shape.setPosition(15, 25);
		shape.setFillColor(sf::Color(0, 255, 0, 120));
		target.draw(shape);
		add(d, sf::RenderStates::Default);
		add(c, moved);
		for (int i = 0; i < 4; i++) {
			e.move(6, 9);
			add(e, sf::RenderStates(sf::BlendNone));
		}
	};

	auto oneByOne = picture(target, scene, false);
	auto batched = picture(target, scene, true);

	ASSERT_EQ(oneByOne.getSize(), batched.getSize());
	for (unsigned y = 0; y < 70; y++)
		for (unsigned x = 0; x < 100; x++)
			ASSERT_EQ(batched.getPixel(x, y), oneByOne.getPixel(x, y)) << x << ", " << y;
	EXPECT_NE(oneByOne.getPixel(30, 20), sf::Color(5, 6, 7));
}

TEST(SpriteBatch, TakesTexturedSpritesWithoutShaderAndDrawsTheRestAtOnce)
{
	sf::RenderTexture target;
	auto first = texture(30);
	sf::Sprite textured(first);
	sf::Sprite bare;

	TestUtils::keepGraphicsDriverLoaded();
	ASSERT_TRUE(target.create(100, 70));
	EXPECT_TRUE(SpriteBatch::takes(textured, sf::RenderStates::Default));
	EXPECT_FALSE(SpriteBatch::takes(bare, sf::RenderStates::Default));
	if (sf::Shader::isAvailable()) {
		sf::Shader shader;
		sf::RenderStates shaded(&shader);

		EXPECT_FALSE(SpriteBatch::takes(textured, shaded));
	}

	// Nothing is drawn until the flush.
	target.clear(sf::Color::Black);
	{
		SpriteBatch batch(target);

		batch.add(textured);
		target.display();
		EXPECT_EQ(target.getTexture().copyToImage().getPixel(2, 2), sf::Color::Black);
	}
	target.display();
	EXPECT_NE(target.getTexture().copyToImage().getPixel(2, 2), sf::Color::Black) << "the destructor flushes";
}
