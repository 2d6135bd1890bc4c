/*
 * Installs one system font under two asset names, stopping with an exception before either is
 * written if the source is absent.
 */
#include <filesystem>
#include <stdexcept>
#include "AssetFile.hpp"
#include "AssetStep.hpp"

// The text fonts: DejaVu Sans from Debian's fonts-dejavu-core.
namespace
{
	const std::filesystem::path source = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

	AssetGenerator::AssetStep fonts{"fonts", [](const std::filesystem::path &root) {
		if (!std::filesystem::exists(source))
			throw std::runtime_error(source.string() + " is missing (Debian package fonts-dejavu-core)");
		for (auto target : {"fonts/game.ttf", "battleui/battle.ttf"})
			AssetGenerator::writeAtomically(root / target, [](const std::filesystem::path &path) {
				// Without overwrite_existing, copy_file would report an error if path already
				// existed.
				return std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
			});
	}};
}
