#ifndef EMBERLATTICE_ASSETSTEP_HPP
#define EMBERLATTICE_ASSETSTEP_HPP

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace AssetGenerator
{
	/// One group of generated assets. Each source file registers its own steps with a static AssetStep.
	struct AssetStep {
		using Function = std::function<void (const std::filesystem::path &assetsRoot)>;

		AssetStep(const std::string &name, Function function);

		static std::vector<std::pair<std::string, Function>> &all();
	};
}

#endif //EMBERLATTICE_ASSETSTEP_HPP
