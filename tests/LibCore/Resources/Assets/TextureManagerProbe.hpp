#ifndef EMBERLATTICE_TESTS_TEXTUREMANAGERPROBE_HPP
#define EMBERLATTICE_TESTS_TEXTUREMANAGERPROBE_HPP

#include <mutex>
#include "LibCore/Resources/Assets/TextureManager.hpp"

namespace Emberlattice
{
	/// Reads the reference counts of a texture manager without changing them.
	struct TextureManagerProbe {
		/// The references a handle holds; 0 when it is not live.
		static unsigned refs(TextureManager &manager, unsigned handle)
		{
			std::lock_guard<std::mutex> guard(manager._lock);
			auto entry = manager._allocatedTextures.findLive(handle);

			return entry ? entry->second.second : 0;
		}
	};
}

#endif //EMBERLATTICE_TESTS_TEXTUREMANAGERPROBE_HPP
