/*
 * Runs the asset steps that static AssetStep objects, such as the staff fighter's, add to a shared
 * list from their constructors.
 */
#include <iostream>
#include "AssetStep.hpp"

namespace AssetGenerator
{
	AssetStep::AssetStep(const std::string &name, Function function)
	{
		all().emplace_back(name, std::move(function));
	}

	std::vector<std::pair<std::string, AssetStep::Function>> &AssetStep::all()
	{
		// Created on first call, so a static step in any source file can register whatever the
		// initialisation order.
		static std::vector<std::pair<std::string, Function>> steps;

		return steps;
	}
}

// Writes every generated asset under the folder given as the only argument.
int main(int argc, char **argv)
{
	if (argc != 2) {
		std::cerr << "Usage: " << argv[0] << " <assets folder>" << std::endl;
		return 1;
	}

	std::filesystem::path root = argv[1];

	try {
		std::filesystem::create_directories(root);
		for (auto &[name, function] : AssetGenerator::AssetStep::all())
			function(root);
	} catch (std::exception &e) {
		// One throwing step skips the remaining ones; files already written stay.
		std::cerr << "Asset generation failed: " << e.what() << std::endl;
		return 1;
	}
	return 0;
}
