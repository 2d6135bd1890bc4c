/*
 * Checks how TextureManager hands out, shares, recolours, reloads and draws textures, using
 * one-row PNG files small enough to compare pixel by pixel. writeImage() makes a file, load()
 * turns it into a handle, and pixelsOf() reads the texture behind that handle back. isLoaded()
 * probes whether a handle is still live, which is how the tests count references: they remove
 * until it turns false. The log lines from finish() show what handles and pixels cannot, such as
 * how often a file was read and the key a texture is stored under.
 */
#include <filesystem>
#include <stdexcept>
#include <gtest/gtest.h>
#include <SFML/Graphics/Image.hpp>
#include "LibCore/ContextFixture.hpp"
#include "LibCore/Resources/Assets/TextureManager.hpp"
#include "LibCore/Resources/Screen.hpp"

using Emberlattice::Color;
using Emberlattice::Sprite;
using Emberlattice::TextureManager;
using Emberlattice::Vector2u;

namespace
{
	const Color RED{255, 0, 0};
	const Color GREEN{0, 255, 0};
	const Color BLUE{0, 0, 255};
	const Color YELLOW{255, 255, 0};

	/// Writes a one-row PNG of the given pixels.
	void writeImage(const std::string &path, const std::vector<Color> &pixels)
	{
		sf::Image image;

		// The width is the number of pixels, so the texture size later tells how many were
		// written.
		image.create(static_cast<unsigned>(pixels.size()), 1);
		for (unsigned x = 0; x < pixels.size(); x++)
			image.setPixel(x, 0, pixels[x]);
		// ASSERT_TRUE needs a void function and leaves only this one: after a failed write the
		// calling test goes on.
		ASSERT_TRUE(image.saveToFile(path));
	}

	/// The pixels of a handle's texture, read back from the graphics card.
	std::vector<Color> pixelsOf(TextureManager &textures, unsigned handle)
	{
		Sprite sprite;

		sprite.textureHandle = handle;

		// The handle must be live and not 0, as setTexture() throws otherwise. Pixels are
		// collected row by row from the top left.
		sf::Image image = textures.setTexture(sprite)->copyToImage();
		std::vector<Color> result;

		for (unsigned y = 0; y < image.getSize().y; y++)
			for (unsigned x = 0; x < image.getSize().x; x++)
				result.emplace_back(image.getPixel(x, y));
		return result;
	}

	// Relies on getTextureSize() throwing for a handle that is not live, and takes no reference.
	// Handle 0 has a size of 0 by 0 and does not throw, so it would count as loaded here.
	bool isLoaded(TextureManager &textures, unsigned handle)
	{
		try {
			textures.getTextureSize(handle);
			return true;
		} catch (std::out_of_range &) {
			return false;
		}
	}

	class TextureManagerTest : public testing::Test {
	protected:
		TestUtils::Context context;
		// Declared after the context, so it is destroyed while the context still exists.
		TextureManager textures;
		std::string a;
		std::string b;
		std::string c;

		void SetUp() override
		{
			TestUtils::keepGraphicsDriverLoaded();
			this->a = this->context.dir.file("a.png");
			this->b = this->context.dir.file("b.png");
			this->c = this->context.dir.file("c.png");
			// The widths 2, 1 and 3 differ, so a size is enough to tell which file a handle stands
			// for.
			writeImage(this->a, {RED, GREEN});
			writeImage(this->b, {BLUE});
			writeImage(this->c, {YELLOW, YELLOW, YELLOW});
		}
	};
}

TEST_F(TextureManagerTest, HandlesReusedLastInFirstOut)
{
	Vector2u size;

	EXPECT_EQ(this->textures.load(this->a, &size), 1U);
	EXPECT_EQ(size, Vector2u(2, 1));
	EXPECT_EQ(this->textures.load(this->b), 2U);
	EXPECT_EQ(this->textures.load(this->c), 3U);
	this->textures.remove(2);
	this->textures.remove(1);
	// Freed 2 then 1: the next loads take 1, then 2, then a fresh handle.
	EXPECT_EQ(this->textures.load(this->b), 1U);
	EXPECT_EQ(this->textures.load(this->a), 2U);
	// Handle 1 first stood for the file of width 2; a reused handle must report the size of its
	// new texture.
	EXPECT_EQ(this->textures.getTextureSize(1), Vector2u(1, 1));
	this->textures.remove(3);
	// Handle 3 is free here, but the file is already loaded as 2, so the load shares that and
	// leaves 3 for the next file.
	EXPECT_EQ(this->textures.load(this->a), 2U);
	EXPECT_EQ(this->textures.load(this->c), 3U);

	auto lines = this->context.finish();

	// A released path is read again on its next load.
	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Loading file " + this->c + " (" + this->c + ")"), 2);
	// Only the first texture of this file has been destroyed; the one from the second load is
	// still held.
	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Destroying texture " + this->c), 1);
}

TEST_F(TextureManagerTest, SlashesAndOverridesShareOneTexture)
{
	std::string backslashed = this->a;

	std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
	ASSERT_EQ(this->textures.load(this->a), 1U);
	EXPECT_EQ(this->textures.load(backslashed), 1U);
	this->textures.addOverride("virtual/a.png", this->a);
	this->textures.addOverride("virtual/b.png", this->c);
	// Replaces the override set one line above: the BLUE pixel below comes from b.png, where c.png
	// would give YELLOW.
	this->textures.addOverride("virtual/b.png", this->b);
	// Slashes are evened out before the override is looked up. This is the third reference to
	// handle 1.
	EXPECT_EQ(this->textures.load("virtual\\a.png"), 1U);
	EXPECT_EQ(this->textures.load("virtual/b.png"), 2U);
	EXPECT_EQ(pixelsOf(this->textures, 2), std::vector<Color>{BLUE});
	this->textures.removeOverride("virtual/a.png");
	// Without its override the path is an ordinary one, and no such file exists.
	EXPECT_EQ(this->textures.load("virtual/a.png"), 0U);
	// Three references: two removes keep the texture.
	this->textures.remove(1);
	this->textures.remove(1);
	EXPECT_TRUE(isLoaded(this->textures, 1));
	this->textures.remove(1);
	EXPECT_FALSE(isLoaded(this->textures, 1));
	EXPECT_EQ(this->textures.load(this->c), 1U);
}

TEST_F(TextureManagerTest, FailedLoadGivesItsHandleBack)
{
	ASSERT_EQ(this->textures.load(this->a), 1U);
	EXPECT_EQ(this->textures.load(this->context.dir.file("missing.png")), 0U);
	EXPECT_FALSE(isLoaded(this->textures, 2));
	EXPECT_EQ(this->textures.load(this->b), 2U);
	// A load with a palette has to give its handle back as well: the next load gets 3, not 4.
	EXPECT_EQ(this->textures.load(this->context.dir.file("missing.png"), {{RED}, {BLUE}}), 0U);
	EXPECT_EQ(this->textures.load(this->c), 3U);

	auto lines = this->context.finish();

	// Two loads failed, but only one of them writes this line.
	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Loading failed"), 1);
}

TEST_F(TextureManagerTest, PaletteVariants)
{
	auto source = this->context.dir.file("swap.png");
	Color translucentRed = RED;
	Color translucentBlue = BLUE;

	translucentRed.a = 100;
	translucentBlue.a = 0;
	// Each colour to be replaced appears opaque and with another alpha, and GREEN has no
	// replacement.
	writeImage(source, {RED, translucentRed, BLUE, translucentBlue, GREEN});

	// The first list holds the colours to find, the second what each becomes: RED to YELLOW, BLUE
	// to RED. As RED is both a result and a colour to find, replacing a pixel twice would turn
	// BLUE into YELLOW.
	TextureManager::Palette swap{{RED, BLUE}, {YELLOW, RED}};
	// The same colours as in swap, with different alpha on the RED entries.
	TextureManager::Palette swapOtherAlpha{{Color(255, 0, 0, 7), BLUE}, {YELLOW, Color(255, 0, 0, 0)}};
	// Without the pairs GREEN to GREEN and YELLOW to YELLOW, this leaves the two pairs of swap in
	// the same order.
	TextureManager::Palette swapWithNoOps{{GREEN, RED, YELLOW, BLUE}, {GREEN, YELLOW, YELLOW, RED}};
	Vector2u size;
	unsigned plain = this->textures.load(source);
	unsigned swapped = this->textures.load(source, swap, &size);

	ASSERT_NE(plain, 0U);
	ASSERT_NE(swapped, 0U);
	EXPECT_NE(swapped, plain);
	EXPECT_EQ(size, Vector2u(5, 1));
	// Recoloured once per pixel, alpha kept; pixels matching nothing are left alone.
	Color translucentYellow = YELLOW;
	Color clearRed = RED;

	translucentYellow.a = 100;
	clearRed.a = 0;
	EXPECT_EQ(pixelsOf(this->textures, swapped), (std::vector<Color>{YELLOW, translucentYellow, RED, clearRed, GREEN}));
	// The recoloured variant has its own texture; the plain one from the same file keeps its
	// pixels.
	EXPECT_EQ(pixelsOf(this->textures, plain), (std::vector<Color>{RED, translucentRed, BLUE, translucentBlue, GREEN}));
	// Alpha and pairs of equal colours take no part in the identity of a variant.
	EXPECT_EQ(this->textures.load(source, swapOtherAlpha), swapped);
	EXPECT_EQ(this->textures.load(source, swapWithNoOps), swapped);
	// Empty and all-equal palettes are the plain texture.
	EXPECT_EQ(this->textures.load(source, TextureManager::Palette{}), plain);
	// The second pair is RED to RED with alpha 1, which counts as equal because alpha is ignored.
	EXPECT_EQ(this->textures.load(source, TextureManager::Palette{{GREEN, RED}, {GREEN, Color(255, 0, 0, 1)}}), plain);
	// Three references on each: two removes keep them.
	for (int i = 0; i < 2; i++) {
		this->textures.remove(plain);
		this->textures.remove(swapped);
	}
	EXPECT_TRUE(isLoaded(this->textures, plain));
	EXPECT_TRUE(isLoaded(this->textures, swapped));
	this->textures.remove(swapped);
	EXPECT_FALSE(isLoaded(this->textures, swapped));

	auto lines = this->context.finish();

	// The key is the path, a ':' and one "|from,to" part for each pair. Colours are written blue,
	// green, red: RED to YELLOW reads #0000ff,#00ffff.
	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Destroying texture " + source + ":|#0000ff,#00ffff|#ff0000,#0000ff"), 1);
}

TEST_F(TextureManagerTest, CacheKeyColourText)
{
	auto source = this->context.dir.file("key.png");

	writeImage(source, {Color(0x12, 0x34, 0xab)});

	// Three different channel values make the byte order visible: 12, 34, ab is written as
	// #ab3412. The zero channels of the second colour show that each takes two digits.
	unsigned handle = this->textures.load(source, {{Color(0x12, 0x34, 0xab)}, {Color(0xff, 0x00, 0x00)}});

	ASSERT_NE(handle, 0U);
	EXPECT_EQ(pixelsOf(this->textures, handle), std::vector<Color>{Color(0xff, 0, 0)});
	this->textures.remove(handle);

	auto lines = this->context.finish();

	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Destroying texture " + source + ":|#ab3412,#0000ff"), 1);
}

TEST_F(TextureManagerTest, HandleZeroAndUnknownHandles)
{
	Sprite sprite;

	this->textures.addRef(0);
	this->textures.remove(0);
	// An unknown handle is ignored here, while remove() of one fails an assertion, as
	// AssertionTexts shows.
	this->textures.addRef(9);
	EXPECT_EQ(this->textures.getTextureSize(0), Vector2u(0, 0));
	// No window exists: a sprite without a handle must not reach it.
	this->textures.render(sprite);
	EXPECT_THROW(this->textures.getTextureSize(9), std::out_of_range);
	sprite.textureHandle = 9;
	EXPECT_THROW(this->textures.setTexture(sprite), std::out_of_range);
	EXPECT_THROW(this->textures.render(sprite), std::out_of_range);
	// addRef of a handle that was never handed out did not make one up.
	EXPECT_EQ(this->textures.load(this->a), 1U);
	// The load and this call make two references, so it takes both removes to free the handle.
	this->textures.addRef(1);
	this->textures.remove(1);
	this->textures.remove(1);
	EXPECT_FALSE(isLoaded(this->textures, 1));
}

TEST_F(TextureManagerTest, AssertionTexts)
{
	struct Case {
		std::function<void ()> fn;
		std::string condition;
		std::string function;
		// What follows the function name in the message; for the palette check these are the two
		// sizes, 1 and 2.
		std::string suffix;
	};
	// Its handle is 0. The second case captures it by reference, so it has to outlive the loop.
	Sprite empty;
	std::vector<Case> cases = {
		{[this] { this->textures.load(this->a, {{RED}, {RED, BLUE}}); }, "palette.first.size() == palette.second.size()",
		 "unsigned int Emberlattice::TextureManager::load(const std::string&, std::pair<std::vector<Emberlattice::Color>, std::vector<Emberlattice::Color> >, Emberlattice::Vector2u*)",
		 ": 1 != 2"},
		{[this, &empty] { this->textures.setTexture(empty); }, "sprite.textureHandle",
		 "sf::Texture* Emberlattice::TextureManager::setTexture(Emberlattice::Sprite&)", ""},
		{[this] { this->textures.remove(5); }, "it != this->_textures.end()",
		 "void Emberlattice::TextureManager::remove(unsigned int)", ""},
	};

	for (auto &c : cases) {
		auto text = TestUtils::thrownText(c.fn);

		// rfind() with position 0 only matches at the start, so this is a prefix test. The line
		// number in the message is left unchecked.
		EXPECT_EQ(text.rfind("Debug Assertion " + c.condition + " failed in ", 0), 0U) << text;
		EXPECT_NE(text.find("src/LibCore/Resources/Assets/TextureManager.cpp at line "), std::string::npos) << text;
		EXPECT_TRUE(TestUtils::endsWith(text, " in " + c.function + c.suffix)) << text;
	}
	// A second release of a released handle is the same fault.
	ASSERT_EQ(this->textures.load(this->a), 1U);
	this->textures.remove(1);
	EXPECT_THROW(this->textures.remove(1), _AssertionFailedException);
}

TEST_F(TextureManagerTest, ReloadEverythingKeepsHandles)
{
	// A folder with ':' in its name, as a drive letter has.
	auto folder = this->context.dir.file("C:");
	// A ':' also separates the path from the palette in the key, so this path puts another one
	// ahead of the separator.
	auto colon = folder + "/d.png";
	auto gone = this->context.dir.file("gone.png");

	std::filesystem::create_directory(folder);
	writeImage(colon, {RED});
	writeImage(gone, {GREEN});

	unsigned plain = this->textures.load(this->a);
	unsigned swapped = this->textures.load(colon, {{RED, GREEN}, {BLUE, YELLOW}});
	unsigned colonPlain = this->textures.load(colon);
	unsigned vanished = this->textures.load(gone);
	unsigned released = this->textures.load(this->b);

	// Released before the reload, so its file must not be read again; the log count of 0 below
	// checks that.
	this->textures.remove(released);
	writeImage(this->a, {BLUE, BLUE});
	// The picture grows from one pixel to three, so the reload has to take the new size as well as
	// the new colours.
	writeImage(colon, {GREEN, RED, RED});
	std::filesystem::remove(gone);
	this->textures.reloadEverything();
	EXPECT_EQ(pixelsOf(this->textures, plain), (std::vector<Color>{BLUE, BLUE}));
	// The palette is applied again to the new file: GREEN becomes YELLOW and both RED pixels
	// become BLUE.
	EXPECT_EQ(pixelsOf(this->textures, swapped), (std::vector<Color>{YELLOW, BLUE, BLUE}));
	EXPECT_EQ(pixelsOf(this->textures, colonPlain), (std::vector<Color>{GREEN, RED, RED}));
	// The file is gone, so the reload fails and the old texture stays in use.
	EXPECT_EQ(pixelsOf(this->textures, vanished), std::vector<Color>{GREEN});
	// Handles and counts are unchanged: one remove frees each.
	for (unsigned handle : {plain, swapped, colonPlain, vanished}) {
		this->textures.remove(handle);
		EXPECT_FALSE(isLoaded(this->textures, handle)) << handle;
	}

	auto lines = this->context.finish();

	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Reloading " + colon + ":|#0000ff,#ff0000|#00ff00,#00ffff"), 1);
	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Reloading resulting image (2 paletted colors)"), 1);
	// These are the two plain textures whose files still exist; the vanished one gets the failure
	// line instead.
	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Reloading resulting image (0 paletted colors)"), 2);
	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Reloading " + this->b), 0);
	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Loading failed"), 1);
}

TEST_F(TextureManagerTest, RenderDrawsOnTheScreen)
{
	Sprite sprite;

	// render() draws on the game's screen, so one has to be in place first.
	Emberlattice::game->screen = std::make_unique<Emberlattice::Screen>("Textures");
	sprite.textureHandle = this->textures.load(this->a);
	sprite.setPosition(10, 10);
	sprite.setScale(10, 10);
	// Selects the second pixel, GREEN. At scale 10 and position 10, 10 it covers x and y from 10
	// to 20.
	sprite.setTextureRect(sf::IntRect(1, 0, 1, 1));
	Emberlattice::game->screen->clear(sf::Color::Black);
	this->textures.render(sprite);

	auto image = TestUtils::capture(*Emberlattice::game->screen);

	// Only the green pixel, as the sprite's own rectangle asks.
	EXPECT_EQ(image.getPixel(15, 15), sf::Color::Green);
	// Drawing the whole texture would reach x = 30, with RED at 15 and GREEN here.
	EXPECT_EQ(image.getPixel(25, 15), sf::Color::Black);
	// setTexture() hands back the full texture and leaves the sprite's rectangle as it was.
	EXPECT_EQ(this->textures.setTexture(sprite)->getSize(), sf::Vector2u(2, 1));
	EXPECT_EQ(sprite.getTextureRect(), sf::IntRect(1, 0, 1, 1));
}
