#ifndef EMBERLATTICE_ASSETFILE_HPP
#define EMBERLATTICE_ASSETFILE_HPP

#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <SFML/Graphics/Image.hpp>

namespace AssetGenerator
{
	/// Writes a file through save(path of a temporary file beside it, with the same extension), then
	/// renames it over the target, so that a program reading the assets meanwhile sees a whole file.
	/// save returns false on failure, which throws.
	template<typename Save>
	void writeAtomically(const std::filesystem::path &target, Save save)
	{
		std::filesystem::create_directories(target.parent_path());

		auto temporary = target.parent_path() / ("." + target.stem().string() + "." + std::to_string(getpid()) + target.extension().string());

		if (!save(temporary)) {
			std::error_code ec;

			std::filesystem::remove(temporary, ec);
			throw std::runtime_error("Cannot write " + target.string());
		}
		std::filesystem::rename(temporary, target);
	}

	/// Writes the image to target atomically, in the format its extension names.
	inline void saveImage(const sf::Image &image, const std::filesystem::path &target)
	{
		writeAtomically(target, [&image](const std::filesystem::path &path) {
			return image.saveToFile(path.string());
		});
	}
}

#endif //EMBERLATTICE_ASSETFILE_HPP
