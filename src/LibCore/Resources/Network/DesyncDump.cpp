/*
 * Writes the saved state of one rollback frame to a file of its own under "frames", for comparing
 * after a desync. Each step that fails logs its reason and returns, so a dump never stops the
 * match.
 */
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Network/RollbackMachine.hpp"

namespace Emberlattice
{
	void RollbackMachine::_dumpFrame(unsigned frame)
	{
		auto number = std::to_string(frame);
		auto entry = std::find_if(__frames.begin(), __frames.end(), [frame](auto &kept) { return kept.first == frame; });

		// Looked up first, so a frame no longer kept leaves no empty file behind.
		if (entry == __frames.end()) {
			game->logger.fatal("Frame " + number + " in no longer in the list!");
			return;
		}
		// Checked before any file is touched, so once the cap is reached the disk stays as it was.
		if (this->_dumps >= MAX_DUMPS) {
			game->logger.warn("Not saving frame " + number + ": " + std::to_string(MAX_DUMPS) + " frames already saved");
			return;
		}
		try {
			// An existing directory is no error here; only a real failure throws.
			std::filesystem::create_directories("frames");
		} catch (std::exception &e) {
			game->logger.error("Cannot save frame " + number + ": " + e.what());
			return;
		}

		std::string path = "frames/frames-" + number + ".frame";
		std::ofstream stream{path, std::ios::binary | std::ios::trunc};

		if (!stream) {
			game->logger.error("Cannot open " + path + " for writing: " + std::strerror(errno));
			return;
		}
		// Counted once the file is open: a failed open uses up none of MAX_DUMPS, a failed write
		// does.
		this->_dumps++;
		game->logger.info("Saving frame " + number + ": Size " + std::to_string(entry->second.size()));
		stream.write(entry->second.data(), static_cast<std::streamsize>(entry->second.size()));
		if (!stream)
			game->logger.error("Cannot write bytes to " + path + ": " + std::strerror(errno));
	}
}
