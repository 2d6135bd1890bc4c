/*
 * Logs before opening the box when game exists; without it, the box has no owner and nothing is
 * logged.
 */
#include "LibCore/Resources/FatalError.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Utils.hpp"

namespace Emberlattice
{
	void showFatalError(const std::string &text)
	{
		if (!game) {
			Utils::dispMsg("Fatal error", text, Utils::MB_ICONERROR, nullptr);
			return;
		}
		game->logger.fatal(text);
		Utils::dispMsg("Fatal error", text, Utils::MB_ICONERROR, game->screen.get());
	}
}
