// Any bytes read as settings give bindings; what was read saves as a whole file, and saving it again
// after reading it back gives the same bytes.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include "Game/Settings.hpp"
#include "LibCore/Inputs/ControllerInput.hpp"
#include "LibCore/Inputs/KeyboardInput.hpp"

namespace
{
	std::string readAndSave(const std::string &bytes)
	{
		std::istringstream stream{bytes};
		Emberlattice::InputPair pairs[] = {
			Emberlattice::loadPlayerInputs(stream),
			Emberlattice::loadPlayerInputs(stream),
			Emberlattice::loadMenuInputs(stream),
		};
		std::ostringstream saved;

		for (auto &pair : pairs) {
			// The names of whatever was bound, as the key editor shows them.
			pair.first->getKeyNames();
			pair.second->getKeyNames();
			Emberlattice::saveInputs(saved, pair);
		}
		return saved.str();
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	std::string first = readAndSave(std::string(reinterpret_cast<const char *>(data), size));

	if (first.size() != Emberlattice::Settings::FILE_SIZE)
		std::abort();
	if (readAndSave(first) != first)
		std::abort();
	return 0;
}
