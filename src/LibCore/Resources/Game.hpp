#ifndef EMBERLATTICE_GAME_HPP
#define EMBERLATTICE_GAME_HPP

#include <random>
#include <string>
#include "../Logger.hpp"
#include "RandomWrapper.hpp"

namespace Emberlattice
{
	/// The process context: every engine service, reached through the global game.
	class Game {
	public:
		std::random_device random;
		RandomWrapper battleRandom;
		Logger logger;

		explicit Game(const std::string &loggerPath = "./latest.log");
		~Game();
		Game(const Game &) = delete;
		Game &operator=(const Game &) = delete;
	};

	/// The one context of the process; null while none exists.
	extern Game *game;
}

#endif //EMBERLATTICE_GAME_HPP
