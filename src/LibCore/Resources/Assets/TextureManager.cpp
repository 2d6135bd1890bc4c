/*
 * Turns image files or raw pixels into textures named by number, and binds those textures to
 * sprites. A file load looks its key up under the lock, decodes with the lock released, then locks
 * and looks again before storing, so two threads asking for one file share one entry. addRef and
 * remove move that entry's count, and a reload puts new pixels behind the same handle.
 * _overrideOf, _addRefToKey and _addImage expect the caller to hold the lock, while _reload takes
 * it itself; the mutex is not recursive, so mixing the two up would lock it twice.
 */
#include <algorithm>
#include <cstdio>
#include <memory>
#include "LibCore/Resources/Assets/HandleCounting.hpp"
#include "LibCore/Resources/Assets/TextureManager.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Assert.hpp"

namespace Emberlattice
{
	namespace
	{
		/// Reads one colour of a key's palette groups ("#" and the six hexadecimal digits of
		/// b * 65536 + g * 256 + r) at pos of text, alpha 255.
		bool parseColorText(const std::string &text, size_t pos, Color &color)
		{
			// Red sits in the lowest byte: "#ff8000" gives 0xff8000, hence r 0, g 128, b 255.
			// Uppercase digits are refused, which makes parseKey take the whole key for a path.
			unsigned value = 0;

			if (text.size() < pos + 7 || text[pos] != '#')
				return false;
			for (size_t i = pos + 1; i < pos + 7; i++) {
				char c = text[i];

				if (c >= '0' && c <= '9')
					value = value * 16 + (c - '0');
				else if (c >= 'a' && c <= 'f')
					value = value * 16 + (c - 'a' + 10);
				else
					return false;
			}
			color = Color(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
			return true;
		}

		/// Splits a cache key into its path and the palette its "|" groups give. A key is recoloured when
		/// what follows its last ':' is a non-empty run of "|#rrggbb,#rrggbb" groups; else it is a path.
		std::pair<std::string, TextureManager::Palette> parseKey(const std::string &key)
		{
			// One group is '|', seven characters of colour, ',' and seven more: 16. The remainder
			// test below also keeps every index in the loop inside the key. For "C:/a.png" six
			// characters follow the colon, so it stays a path.
			constexpr size_t GROUP_SIZE = 16;
			size_t colon = key.rfind(':');

			if (colon == std::string::npos || colon + 1 == key.size() || (key.size() - colon - 1) % GROUP_SIZE)
				return {key, {}};

			TextureManager::Palette palette;

			for (size_t pos = colon + 1; pos < key.size(); pos += GROUP_SIZE) {
				Color from;
				Color to;

				if (key[pos] != '|' || !parseColorText(key, pos + 1, from) || key[pos + 8] != ',' || !parseColorText(key, pos + 9, to))
					return {key, {}};
				palette.first.push_back(from);
				palette.second.push_back(to);
			}
			return {key.substr(0, colon), palette};
		}

		void recolor(Color *pixels, Vector2u size, const TextureManager::Palette &palette)
		{
			size_t count = static_cast<size_t>(size.x) * size.y;

			for (size_t i = 0; i < count; i++) {
				Color &pixel = pixels[i];

				// The first matching entry wins and ends the search. With A to B and B to C in one
				// palette, a pixel of colour A becomes B and is not carried on to C.
				for (size_t j = 0; j < palette.first.size(); j++) {
					if (!PaletteKey::sameRgb(pixel, palette.first[j]))
						continue;
					pixel.r = palette.second[j].r;
					pixel.g = palette.second[j].g;
					pixel.b = palette.second[j].b;
					break;
				}
			}
		}

		// The image takes its own copy of the pixels, so the caller may free its buffer
		// afterwards. The cast needs Color to be exactly four bytes in the order r, g, b, a.
		sf::Image makeImage(const Color *pixels, Vector2u size)
		{
			sf::Image image;

			image.create(size.x, size.y, reinterpret_cast<const sf::Uint8 *>(pixels));
			return image;
		}
	}

	// Looks up one step only: the target is not searched for an override of its own.
	std::string TextureManager::_overrideOf(const std::string &path) const
	{
		auto it = this->_overrides.find(path);

		return it == this->_overrides.end() ? path : it->second;
	}

	unsigned TextureManager::_addRefToKey(const std::string &key, const char *message, const std::string &name, Vector2u *size)
	{
		auto entry = this->_allocatedTextures.findKey(key);

		if (!entry)
			return 0;
		entry->second.second++;
		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose(message + name);
		if (size)
			*size = this->_textures.at(entry->second.first).getSize();
		return entry->second.first;
	}

	// Numbers start at 1 because 0 means no texture. The new texture gets no cache entry here; a
	// caller that wants it shared must call setLive. On failure _lastIndex stays put, so the
	// number is handed out again.
	unsigned TextureManager::_addImage(const sf::Image &image)
	{
		unsigned handle = this->_lastIndex ? this->_lastIndex : 1;

		if (!this->_textures[handle].loadFromImage(image)) {
			this->_textures.erase(handle);
			return 0;
		}
		this->_lastIndex = handle + 1;
		return handle;
	}

	// The cache key is the path after its override, so two paths leading to one file share a
	// texture. The repeated flag is applied only when this call creates the texture; a cache hit
	// leaves the texture's setting alone.
	unsigned TextureManager::load(std::string path, Vector2u *size, bool repeated)
	{
		std::string effective;

		std::replace(path.begin(), path.end(), '\\', '/');
		{
			std::lock_guard<std::mutex> guard(this->_lock);

			effective = this->_overrideOf(path);
			if (unsigned handle = this->_addRefToKey(effective, "Returning already loaded file ", path, size))
				return handle;
		}

		sf::Image image;
		bool decoded = image.loadFromFile(effective);
		std::lock_guard<std::mutex> guard(this->_lock);

		// Another thread may have loaded the same file while this one was decoding.
		if (unsigned handle = this->_addRefToKey(effective, "Returning already loaded file ", path, size))
			return handle;

		unsigned handle = HandleCounting::allocate(this->_lastIndex, this->_freedIndexes);
		auto &texture = this->_textures[handle];

		game->logger.debug("Loading file " + effective + " (" + path + ")");
		// A failed load gives the number back and leaves no entry, so the next call tries the file
		// again.
		if (!decoded || !texture.loadFromImage(image)) {
			this->_textures.erase(handle);
			this->_freedIndexes.push_back(handle);
			return 0;
		}
		if (size)
			*size = texture.getSize();
		texture.setRepeated(repeated);
		this->_allocatedTextures.setLive(effective, handle);
		return handle;
	}

	unsigned TextureManager::load(const std::string &path, std::pair<std::vector<Color>, std::vector<Color>> palette, Vector2u *size)
	{
		DEBUG_ASSERT_EQ(palette.first.size(), palette.second.size());
		if (palette.first.empty())
			return this->load(path, size);
		return this->load(path, PaletteKey(palette), size);
	}

	unsigned TextureManager::load(const std::string &path, const PaletteKey &palette, Vector2u *size)
	{
		if (palette.empty())
			return this->load(path, size);

		std::string key = path;
		std::string source;

		std::replace(key.begin(), key.end(), '\\', '/');
		// The key keeps the requested path, not the override's target, so _reload can split it and
		// look the override up afresh.
		key += palette.suffix();
		{
			std::lock_guard<std::mutex> guard(this->_lock);

			source = this->_overrideOf(path);
			if (unsigned handle = this->_addRefToKey(key, "Returning already loaded paletted file ", key, size))
				return handle;
		}
		// A palette that changes nothing shares the plain texture: the reference is counted on the
		// path's entry, not on this key.
		if (!palette.recolours())
			return this->load(source, size);

		Vector2u imageSize;
		std::unique_ptr<Color[]> pixels{loadPixels(source, imageSize)};

		if (!pixels) {
			game->logger.debug("Loading failed");
			return 0;
		}
		recolor(pixels.get(), imageSize, palette.palette());

		sf::Image image = makeImage(pixels.get(), imageSize);

		// The image holds its own copy, so the buffer is freed before waiting for the lock.
		pixels.reset();

		std::lock_guard<std::mutex> guard(this->_lock);

		if (unsigned handle = this->_addRefToKey(key, "Returning already loaded paletted file ", key, size))
			return handle;

		unsigned handle = this->_addImage(image);

		if (!handle)
			return 0;
		if (size)
			*size = imageSize;
		this->_allocatedTextures.setLive(key, handle);
		return handle;
	}

	unsigned TextureManager::load(const Color *pixels, Vector2u size)
	{
		sf::Image image = makeImage(pixels, size);
		std::lock_guard<std::mutex> guard(this->_lock);

		return this->_addImage(image);
	}

	// Touches no state of the manager, so it needs no lock. Even an image without pixels yields a
	// non-null buffer, which keeps null reserved for failure.
	Color *TextureManager::loadPixels(const std::string &path, Vector2u &size)
	{
		sf::Image image;

		game->logger.debug("Loading pixels from " + path);
		if (!image.loadFromFile(path))
			return nullptr;
		size = image.getSize();

		size_t count = static_cast<size_t>(size.x) * size.y;
		auto pixels = new Color[count];

		if (count)
			std::copy_n(reinterpret_cast<const Color *>(image.getPixelsPtr()), count, pixels);
		return pixels;
	}

	// A texture made from raw pixels has no cache entry, so it is not counted here.
	void TextureManager::addRef(unsigned handle)
	{
		if (!handle)
			return;

		std::lock_guard<std::mutex> guard(this->_lock);
		auto entry = this->_allocatedTextures.findLive(handle);

		if (!entry)
			return;

		auto &attr = entry->second;

		attr.second++;
		DEBUG_ASSERT(attr.second > 1);
		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose("Adding ref to " + entry->first);
	}

	void TextureManager::remove(unsigned handle)
	{
		if (!handle)
			return;

		std::lock_guard<std::mutex> guard(this->_lock);

		// True means the texture must stay. Otherwise it is destroyed below and its number goes to
		// the freed list for a later file load.
		if (this->_allocatedTextures.release(handle, "texture", game->logger))
			return;

		auto it = this->_textures.find(handle);

		DEBUG_ASSERT(it != this->_textures.end());
		this->_textures.erase(it);
		this->_freedIndexes.push_back(handle);
	}

	Vector2u TextureManager::getTextureSize(unsigned handle) const
	{
		if (!handle)
			return {0, 0};

		std::lock_guard<std::mutex> guard(this->_lock);

		// A handle that is neither 0 nor loaded makes at() throw std::out_of_range.
		return this->_textures.at(handle).getSize();
	}

	sf::Texture *TextureManager::setTexture(Sprite &sprite)
	{
		DEBUG_ASSERT(sprite.textureHandle);

		sf::Texture *texture;

		{
			std::lock_guard<std::mutex> guard(this->_lock);

			// The pointer outlives the lock because a std::map does not move its elements when
			// others come or go. It lasts until this handle is removed, so the caller must keep
			// its reference while the sprite uses it.
			texture = &this->_textures.at(sprite.textureHandle);
		}
		sprite.setTexture(*texture, false);
		return texture;
	}

	void TextureManager::render(Sprite &sprite) const
	{
		if (!sprite.textureHandle)
			return;

		const sf::Texture *texture;

		{
			std::lock_guard<std::mutex> guard(this->_lock);

			texture = &this->_textures.at(sprite.textureHandle);
		}
		sprite.setTexture(*texture, false);
		// Blended at alpha 0, the sprite would change no pixel: the draw call is saved.
		if (sprite.getColor().a == 0)
			return;
		game->screen->displayElement(sprite);
	}

	void TextureManager::reloadEverything()
	{
		// The list is copied first because _reload takes the lock for each texture. Entries with a
		// count of 0 are skipped, and textures made from raw pixels have no file to read again.
		std::vector<std::pair<std::string, unsigned>> live;

		{
			std::lock_guard<std::mutex> guard(this->_lock);

			for (auto &[key, attr] : this->_allocatedTextures.all())
				if (attr.second)
					live.emplace_back(key, attr.first);
		}
		for (auto &[key, handle] : live) {
			game->logger.debug("Reloading " + key);
			this->_reload(key, handle);
		}
	}

	void TextureManager::_reload(const std::string &key, unsigned handle)
	{
		auto [path, palette] = parseKey(key);
		std::string source;
		Vector2u size;

		{
			std::lock_guard<std::mutex> guard(this->_lock);

			source = this->_overrideOf(path);
		}

		std::unique_ptr<Color[]> pixels{loadPixels(source, size)};

		if (!pixels) {
			game->logger.debug("Loading failed");
			// The old texture stays in use when its file cannot be read.
			return;
		}
		recolor(pixels.get(), size, palette);
		game->logger.debug("Reloading resulting image (" + std::to_string(palette.first.size()) + " paletted colors)");

		sf::Image image = makeImage(pixels.get(), size);

		pixels.reset();

		std::lock_guard<std::mutex> guard(this->_lock);
		auto entry = this->_allocatedTextures.findKey(key);

		// The texture may have been released while its file was read.
		if (!entry || entry->second.first != handle)
			return;
		// Loading into the existing object keeps its address, so sprites already bound to it
		// remain valid.
		this->_textures[handle].loadFromImage(image);
	}

	// Replaces an earlier target for the same path. Textures already made keep their pixels until
	// they are reloaded.
	void TextureManager::addOverride(const std::string &path, const std::string &target)
	{
		std::lock_guard<std::mutex> guard(this->_lock);

		this->_overrides[path] = target;
	}

	void TextureManager::removeOverride(const std::string &path)
	{
		std::lock_guard<std::mutex> guard(this->_lock);

		this->_overrides.erase(path);
	}
}
