/*
 * Checks that the generated sounds, fonts and icons can be loaded and have the expected format.
 * The paths are relative, so the tests must run from the folder that holds assets.
 */
#include <set>
#include <gtest/gtest.h>
#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Image.hpp>
#include "TestUtils.hpp"

// The generated assets the engine loads by path.
TEST(DemoAssets, BasicSoundsAreShortDistinctMonoOgg)
{
	std::vector<std::string> names = {
		"039", "041", "040", "022", "044", "038", "047", "055", "036", "043", "030", "025",
		"031", "020", "021", "053", "035", "033", "054", "072", "061", "032", "extra/052",
	};
	// Holds the decoded samples of each sound. Two equal sounds would merge into one entry and
	// leave the set smaller than the list of names.
	std::set<std::string> contents;

	for (auto &name : names) {
		std::string path = "assets/sfxs/se/" + name + ".ogg";
		sf::InputSoundFile file;

		ASSERT_TRUE(file.openFromFile(path)) << path;
		EXPECT_EQ(file.getChannelCount(), 1U) << path;
		EXPECT_EQ(file.getSampleRate(), 44100U) << path;
		EXPECT_GT(file.getDuration(), sf::milliseconds(30)) << path;
		EXPECT_LT(file.getDuration(), sf::seconds(1.5)) << path;
		// Every Ogg file starts with these four bytes. Opening alone proves less, because SFML
		// also reads other formats.
		EXPECT_EQ(TestUtils::readFile(path).compare(0, 4, "OggS"), 0) << path;

		std::vector<sf::Int16> samples(file.getSampleCount());

		file.read(samples.data(), samples.size());
		contents.emplace(reinterpret_cast<const char *>(samples.data()), samples.size() * sizeof(sf::Int16));
	}
	EXPECT_EQ(contents.size(), names.size());
}

TEST(DemoAssets, FontsAndIcons)
{
	for (auto path : {"assets/fonts/game.ttf", "assets/battleui/battle.ttf"}) {
		sf::Font font;

		ASSERT_TRUE(font.loadFromFile(path)) << path;
		EXPECT_EQ(font.getInfo().family, "DejaVu Sans") << path;
	}
	for (auto path : {"assets/gameIcon.png", "assets/editorIcon.png"}) {
		sf::Image image;

		// Stops the test when loading fails, since the pixels read below need a loaded image.
		ASSERT_TRUE(image.loadFromFile(path)) << path;
		EXPECT_EQ(image.getSize(), sf::Vector2u(64, 64)) << path;
		// Opaque in the middle, transparent in the rounded corners.
		EXPECT_EQ(image.getPixel(32, 32).a, 255) << path;
		EXPECT_EQ(image.getPixel(0, 0).a, 0) << path;
	}
}
