#ifndef EMBERLATTICE_TEXTUREMANAGER_HPP
#define EMBERLATTICE_TEXTUREMANAGER_HPP

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>
#include "LibCore/Palette.hpp"
#include "LibCore/Vector2.hpp"
#include "LibCore/Resources/Assets/HandleCounting.hpp"
#include "LibCore/Resources/Assets/PaletteKey.hpp"
#include "LibCore/Resources/Assets/Sprite.hpp"

namespace Emberlattice
{
	/// The process-wide cache of textures, shared by handle with a reference count per handle.
	/// Handle 0 names no texture. Logs through game's logger and draws on game's screen.
	///
	/// Every operation may be called from any thread: the manager's mutex guards its state and, while
	/// holding it, the manager calls nothing of the system but the logger. Images are decoded and
	/// sprites drawn outside it.
	/// In the system's lock order it comes after Game::frameLock and the connection's mutex, before the logger's.
	class TextureManager {
	public:
		/// Colours to replace and their replacements, index by index.
		using Palette = Emberlattice::Palette;

	private:
		friend struct TextureManagerProbe;

		mutable std::mutex _lock;
		unsigned _lastIndex = 0;
		std::vector<unsigned> _freedIndexes;
		std::map<unsigned, sf::Texture> _textures;
		/// {handle, count} per cache key, with the index from live handle to entry.
		HandleCounting::Entries _allocatedTextures;
		std::map<std::string, std::string> _overrides;

		std::string _overrideOf(const std::string &path) const;
		/// One more reference to the key's live entry, logging message + name; 0 when it has none.
		unsigned _addRefToKey(const std::string &key, const char *message, const std::string &name, Vector2u *size);
		unsigned _addImage(const sf::Image &image);
		void _reload(const std::string &key, unsigned handle);

	public:
		/// Loads an image file, or takes one more reference to the texture already loaded for that path
		/// (backslashes count as forward slashes, overrides apply). Returns its handle, 0 when the file
		/// cannot be read. size, when not null, receives the texture size.
		unsigned load(std::string path, Vector2u *size = nullptr, bool repeated = false);
		/// Loads an image file recoloured with a palette (pixels matching palette.first in r, g and b
		/// take the colour of palette.second at the same index and keep their alpha), or takes one more
		/// reference to the same path and palette. Returns its handle, 0 on failure.
		unsigned load(const std::string &path, Palette palette, Vector2u *size = nullptr);
		/// The same load with a palette prepared beforehand: no colour is formatted again.
		unsigned load(const std::string &path, const PaletteKey &palette, Vector2u *size = nullptr);
		/// Makes a new texture from size.x * size.y pixels, with a fresh handle and no cache entry.
		unsigned load(const Color *pixels, Vector2u size);
		/// Reads an image file into a buffer made with new[] (freed by the caller) and sets size.
		/// Returns null, size untouched, when the file cannot be read.
		static Color *loadPixels(const std::string &path, Vector2u &size);

		/// Takes one more reference to a loaded handle. Handle 0 and unknown handles do nothing.
		/// Finding the handle's entry does not depend on how many textures are cached; nor does remove.
		void addRef(unsigned handle);
		/// Releases one reference; the last one destroys the texture and frees the handle.
		void remove(unsigned handle);
		/// The texture size in pixels; {0, 0} for handle 0.
		Vector2u getTextureSize(unsigned handle) const;
		/// Binds the handle's texture to the sprite, keeping its texture rectangle, and returns it.
		sf::Texture *setTexture(Sprite &sprite);
		/// Binds the handle's texture to the sprite and draws it on game's screen. Handle 0 draws nothing,
		/// nor does a sprite of alpha 0, which would change no pixel.
		void render(Sprite &sprite) const;
		/// Reads every live texture again from its file, with its recolouring; handles and counts stay.
		void reloadEverything();
		/// Makes later loads of path read target instead.
		void addOverride(const std::string &path, const std::string &target);
		/// Removes the override of path, if any.
		void removeOverride(const std::string &path);
	};
}

#endif //EMBERLATTICE_TEXTUREMANAGER_HPP
