#ifndef EMBERLATTICE_TESTS_LOWHPASSETS_HPP
#define EMBERLATTICE_TESTS_LOWHPASSETS_HPP

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace TestUtils
{
	/// The source assets linked into root / "assets", but for the fighters' records, whose hit points
	/// become hp (copied, so that a match ends in the steps a test allows).
	inline void layAssetsWithHp(const std::filesystem::path &root, unsigned hp)
	{
		namespace fs = std::filesystem;
		fs::path source = fs::path(EMBER_SOURCE_DIR) / "assets";

		fs::create_directory(root / "assets");
		for (auto &entry : fs::recursive_directory_iterator(source)) {
			auto target = root / "assets" / fs::relative(entry.path(), source);

			if (entry.is_directory())
				fs::create_directories(target);
			else if (entry.path().filename() != "chr.json")
				fs::create_symlink(entry.path(), target);
			else {
				auto record = nlohmann::json::parse(std::ifstream(entry.path()));

				record["hp"] = hp;
				std::ofstream(target) << record.dump(1);
			}
		}
	}
}

#endif //EMBERLATTICE_TESTS_LOWHPASSETS_HPP
