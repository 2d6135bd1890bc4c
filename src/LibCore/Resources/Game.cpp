/*
 * Sets up and tears down the process context behind the global game, and lists the playable
 * characters. The constructor publishes the object first and then loads the basic sounds in id
 * order, withdrawing it again if a load throws. The destructor ends the connection before the
 * members go.
 */
#include <algorithm>
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Assert.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Network/Connection.hpp"

namespace Emberlattice
{
	Game *game = nullptr;

	// Needs an existing context: game is dereferenced without a check.
	Logger &contextLogger()
	{
		return game->logger;
	}

	Game::Game(const std::string &loggerPath) :
		logger(loggerPath)
	{
		DEBUG_ASSERT(!game);
		// Published before the loads, so code they reach can already use game, as contextLogger
		// does.
		game = this;
		try {
			// Each load has to return its enumerator's value, so the order of these lines matters:
			// ids run from 1 to 23, and a new sound belongs after the last of them. The two final
			// lines load 022.ogg again and expect the id it already has, 4.
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/039.ogg"), BASICSOUND_MENU_MOVE);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/041.ogg"), BASICSOUND_MENU_CANCEL);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/040.ogg"), BASICSOUND_MENU_CONFIRM);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/022.ogg"), BASICSOUND_KNOCKDOWN);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/044.ogg"), BASICSOUND_KNOCK_OUT);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/038.ogg"), BASICSOUND_GUARD_BREAK);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/047.ogg"), BASICSOUND_GUARD_RECOVER);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/055.ogg"), BASICSOUND_OVERDRIVE);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/036.ogg"), BASICSOUND_OVERDRIVE_RECOVER);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/043.ogg"), BASICSOUND_HIGH_JUMP);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/030.ogg"), BASICSOUND_LAND);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/025.ogg"), BASICSOUND_COUNTER_HIT);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/031.ogg"), BASICSOUND_DASH);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/020.ogg"), BASICSOUND_BLOCK);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/021.ogg"), BASICSOUND_WRONG_BLOCK);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/053.ogg"), BASICSOUND_SPELLFLASH);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/035.ogg"), BASICSOUND_ROMAN_CANCEL);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/033.ogg"), BASICSOUND_ULTIMATE);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/054.ogg"), BASICSOUND_PARRY);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/072.ogg"), BASICSOUND_BEST_PARRY);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/061.ogg"), BASICSOUND_GAME_LAUNCH);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/032.ogg"), BASICSOUND_WORST_PARRY);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/extra/052.ogg"), BASICSOUND_INSTALL_START);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/022.ogg"), BASICSOUND_WALL_BOUNCE);
			DEBUG_ASSERT_EQ(this->soundMgr.load("assets/sfxs/se/022.ogg"), BASICSOUND_GROUND_SLAM);
		} catch (...) {
			// A constructor that throws gets no destructor call, so the global is cleared here;
			// otherwise it would point at a destroyed object.
			game = nullptr;
			throw;
		}
	}

	Game::~Game()
	{
		// A scene being built may wait for the opponent; the scene manager's destruction waits for that build,
		// so the connection ends first and the wait returns.
		if (this->connection)
			this->connection->terminate();
	}

	// Plain files and folders without a "chr.json" are skipped, and the result is empty when no
	// folder qualifies. Paths compare byte by byte, independent of the locale, so an upper-case
	// "Z" sorts before a lower-case "a".
	std::vector<std::string> Game::getCharacters()
	{
		std::vector<std::string> result;

		for (auto &entry : this->fileMgr.listDirectory("assets/characters"))
			if (entry.isDirectory && this->fileMgr.exists(entry.path + "/chr.json"))
				result.push_back(entry.path);
		// Roster positions index this list (ties in "pos" keep its order), and the file system's
		// order differs between machines: sort so that both peers and every replay agree.
		std::sort(result.begin(), result.end());
		return result;
	}
}
