#include "Game.hpp"
#include "../Assert.hpp"

namespace Emberlattice
{
	Game *game = nullptr;

	Logger &contextLogger()
	{
		return game->logger;
	}

	Game::Game(const std::string &loggerPath) :
		logger(loggerPath)
	{
		DEBUG_ASSERT(!game);
		game = this;
	}

	Game::~Game() = default;
}
