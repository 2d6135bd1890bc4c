/*
 * Sends the lines of a state dump to the game's logger and checks a block's end against the
 * input's size; the global game must exist before a line is logged.
 */
#include "LibCore/StateImage/Dump.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice::StateImage
{
	void heading(const std::string &name, size_t startOffset)
	{
		game->logger.info(name + " @" + std::to_string(startOffset));
	}

	void reportOverrun(uint64_t end, size_t dataSize)
	{
		game->logger.warn("Object is " + std::to_string(end - dataSize) + " bytes bigger than input");
		game->logger.fatal("Invalid input frame");
	}

	bool fits(uint64_t startOffset, uint64_t size, size_t dataSize)
	{
		uint64_t end = startOffset + size;

		// A block may end exactly where the input does: 8 bytes at offset 16 fit in 24, while at
		// 17 they overrun by 1.
		if (end <= dataSize)
			return true;
		reportOverrun(end, dataSize);
		return false;
	}

	void infoLine(const std::string &prefix, const std::string &line)
	{
		game->logger.info(prefix + line);
	}

	void fatalLine(const std::string &prefix, const std::string &line)
	{
		game->logger.fatal(prefix + line);
	}
}
