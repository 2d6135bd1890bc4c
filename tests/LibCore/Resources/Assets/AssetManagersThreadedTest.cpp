#include <atomic>
#include <deque>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <SFML/Graphics/Image.hpp>
#include "LibCore/ContextFixture.hpp"
#include "LibCore/Resources/Screen.hpp"

using namespace Emberlattice;

namespace
{
	constexpr unsigned FILE_COUNT = 6;
	constexpr unsigned ROUNDS = 15;

	/// A texture a loader handed to the main thread, with the width its file has.
	struct Loaded {
		unsigned handle;
		unsigned width;
		unsigned sound;
	};
}

// A loader thread loads, recolours and references textures and sounds while the main thread draws,
// plays and releases them, as scene constructors do behind the loading screen.
TEST(AssetManagersThreaded, LoadingWhileTheMainThreadDrawsPlaysAndReleases)
{
	TestUtils::Context context;
	std::vector<std::string> images;
	std::vector<std::string> sounds;

	for (unsigned i = 0; i < FILE_COUNT; i++) {
		sf::Image image;

		image.create(i + 1, 2, sf::Color(40 * i, 255, 0));
		images.push_back(context.dir.file("image" + std::to_string(i) + ".png"));
		ASSERT_TRUE(image.saveToFile(images.back()));
		sounds.push_back(context.dir.file("sound" + std::to_string(i) + ".ogg"));
		std::filesystem::copy_file("assets/sfxs/se/039.ogg", sounds.back());
	}
	TestUtils::keepGraphicsDriverLoaded();
	game->screen = std::make_unique<Screen>("Threaded");

	unsigned held = game->textureMgr.load(images[0]);
	std::mutex queueLock;
	std::deque<Loaded> queue;
	std::atomic<bool> loading = true;
	std::atomic<unsigned> loaderFailures = 0;

	ASSERT_NE(held, 0U);
	std::thread loader([&] {
		TextureManager::Palette palette{{Color(0, 255, 0)}, {Color(255, 0, 255)}};

		for (unsigned round = 0; round < ROUNDS; round++)
			for (unsigned i = 0; i < FILE_COUNT; i++) {
				Vector2u size;
				unsigned handle = game->textureMgr.load(images[i], &size);
				unsigned recoloured = game->textureMgr.load(images[i], palette);
				unsigned sound = game->soundMgr.load(sounds[i]);

				if (!handle || !recoloured || !sound || size != Vector2u(i + 1, 2) || game->textureMgr.getTextureSize(recoloured) != size)
					loaderFailures++;
				game->textureMgr.addRef(recoloured);
				game->textureMgr.remove(recoloured);
				game->textureMgr.remove(recoloured);
				game->soundMgr.addRef(sound);
				game->soundMgr.remove(sound);

				std::lock_guard<std::mutex> guard(queueLock);

				queue.push_back({handle, i + 1, sound});
			}
		loading = false;
	});

	unsigned drawn = 0;

	for (bool more = true; more;) {
		std::vector<Loaded> batch;

		more = loading;
		{
			std::lock_guard<std::mutex> guard(queueLock);

			batch.assign(queue.begin(), queue.end());
			queue.clear();
		}

		Sprite heldSprite;

		heldSprite.textureHandle = held;
		game->screen->clear(sf::Color::Black);
		game->textureMgr.render(heldSprite);
		for (auto &loaded : batch) {
			Sprite sprite;

			sprite.textureHandle = loaded.handle;
			sprite.setPosition(static_cast<float>(drawn % 100), 10);
			EXPECT_EQ(game->textureMgr.getTextureSize(loaded.handle), Vector2u(loaded.width, 2));
			game->textureMgr.render(sprite);
			game->soundMgr.play(loaded.sound);
			game->textureMgr.remove(loaded.handle);
			game->soundMgr.remove(loaded.sound);
			drawn++;
		}
		game->soundMgr.play(BASICSOUND_MENU_MOVE);
		game->screen->display();
	}
	loader.join();
	EXPECT_EQ(loaderFailures, 0U);
	EXPECT_EQ(drawn, ROUNDS * FILE_COUNT);
	// Only the held texture is left: one release frees it, and a second one is a fault.
	EXPECT_EQ(game->textureMgr.getTextureSize(held), Vector2u(1, 2));
	game->textureMgr.remove(held);
	EXPECT_THROW(game->textureMgr.remove(held), _AssertionFailedException);
}

// A texture released while reloadEverything reads its file stays released: the reload drops the image.
// The file is a named pipe, so the reloading thread waits inside the read until the test has removed
// the texture and then writes the image.
TEST(AssetManagersThreaded, ReloadDropsATextureRemovedWhileItsFileWasRead)
{
	TestUtils::Context context;
	auto image = context.dir.file("image.png");
	auto pipe = context.dir.file("pipe.png");
	auto other = context.dir.file("other.png");
	sf::Image pixels;

	TestUtils::keepGraphicsDriverLoaded();
	pixels.create(3, 2, sf::Color::Red);
	ASSERT_TRUE(pixels.saveToFile(image));
	pixels.create(1, 1, sf::Color::Blue);
	ASSERT_TRUE(pixels.saveToFile(other));
	ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

	unsigned handle = game->textureMgr.load(image);

	ASSERT_NE(handle, 0U);
	game->textureMgr.addOverride(image, pipe);

	std::thread reloader([] { game->textureMgr.reloadEverything(); });

	{
		// Opening the pipe for writing returns once the reloader opened it for reading, so it has
		// taken its list of live textures and waits for the bytes.
		std::ofstream writer{pipe, std::ios::binary};

		game->textureMgr.remove(handle);
		writer << TestUtils::readFile(image);
	}
	reloader.join();
	EXPECT_THROW(game->textureMgr.getTextureSize(handle), std::out_of_range) << "the released texture came back";
	game->textureMgr.removeOverride(image);

	// The freed handle goes to the next load, with that file's texture.
	ASSERT_EQ(game->textureMgr.load(other), handle);
	EXPECT_EQ(game->textureMgr.getTextureSize(handle), Vector2u(1, 1));
	game->textureMgr.remove(handle);

	auto lines = context.finish();

	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Reloading resulting image (0 paletted colors)"), 1) << "the reload read the image";
}
