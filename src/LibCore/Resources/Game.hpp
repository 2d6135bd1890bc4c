#ifndef EMBERLATTICE_GAME_HPP
#define EMBERLATTICE_GAME_HPP

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>
#include <SFML/Graphics/Font.hpp>
#include "LibCore/Logger.hpp"
#include "LibCore/Resources/RandomDevice.hpp"
#include "LibCore/Resources/RandomWrapper.hpp"
#include "LibCore/Resources/SceneManager.hpp"
#include "LibCore/Resources/Screen.hpp"
#include "LibCore/Resources/Assets/FileManager.hpp"
#include "LibCore/Resources/Assets/SoundManager.hpp"
#include "LibCore/Resources/Assets/TextureManager.hpp"

namespace Emberlattice
{
	class BattleManager;
	class Connection;
	class ControllerInput;
	class IInput;
	class KeyboardInput;
	class VirtualController;

	/// Ids of the sounds every context loads at construction.
	/// The wall bounce and the ground slam play the knockdown sound.
	enum BasicSound {
		BASICSOUND_MENU_MOVE = 1,
		BASICSOUND_MENU_CANCEL = 2,
		BASICSOUND_MENU_CONFIRM = 3,
		BASICSOUND_KNOCKDOWN = 4,
		BASICSOUND_KNOCK_OUT = 5,
		BASICSOUND_GUARD_BREAK = 6,
		BASICSOUND_GUARD_RECOVER = 7,
		BASICSOUND_OVERDRIVE = 8,
		BASICSOUND_OVERDRIVE_RECOVER = 9,
		BASICSOUND_HIGH_JUMP = 10,
		BASICSOUND_LAND = 11,
		BASICSOUND_COUNTER_HIT = 12,
		BASICSOUND_DASH = 13,
		BASICSOUND_BLOCK = 14,
		BASICSOUND_WRONG_BLOCK = 15,
		BASICSOUND_SPELLFLASH = 16,
		BASICSOUND_ROMAN_CANCEL = 17,
		BASICSOUND_ULTIMATE = 18,
		BASICSOUND_PARRY = 19,
		BASICSOUND_BEST_PARRY = 20,
		BASICSOUND_GAME_LAUNCH = 21,
		BASICSOUND_WORST_PARRY = 22,
		BASICSOUND_INSTALL_START = 23,
		BASICSOUND_WALL_BOUNCE = 4,
		BASICSOUND_GROUND_SLAM = 4,
	};

	/// The process context: every engine service, reached through the global game.
	class Game {
	public:
		/// Non-deterministic draws of menus, decorations and the practice dummy.
		RandomDevice random;
		RandomWrapper battleRandom;
		Logger logger;
		sf::Font font;
		std::string lastIp = "127.0.0.1";
		unsigned short lastPort = 0;
		std::unique_ptr<Screen> screen;
		FileManager fileMgr;
		TextureManager textureMgr;
		SoundManager soundMgr;
		std::shared_ptr<VirtualController> virtualController;
		/// The running match, replaced by the match scenes.
		std::unique_ptr<BattleManager> battleMgr;
		std::pair<std::shared_ptr<KeyboardInput>, std::shared_ptr<ControllerInput>> p1Inputs;
		std::pair<std::shared_ptr<KeyboardInput>, std::shared_ptr<ControllerInput>> p2Inputs;
		std::pair<std::shared_ptr<KeyboardInput>, std::shared_ptr<ControllerInput>> menuInputs;
		std::shared_ptr<Connection> connection;
		SceneManager sceneMgr;
		/// Held by the game's main loop for each whole frame; nothing else takes it.
		std::mutex frameLock;
		/// The local device chosen for online play.
		std::shared_ptr<IInput> netplayInput;

		/// Builds the services, sets game and loads the basic sounds with their fixed ids.
		/// When a sound fails, game is null again and the failure propagates.
		explicit Game(const std::string &loggerPath = "./latest.log");
		/// Destroys the members in reverse order: the scenes first, the log last but for the generators.
		~Game();
		Game(const Game &) = delete;
		Game &operator=(const Game &) = delete;

		/// Absolute paths of the folders of "assets/characters" that hold a "chr.json", sorted by path.
		std::vector<std::string> getCharacters();
	};

	/// The one context of the process; null while none exists.
	extern Game *game;
}

#endif //EMBERLATTICE_GAME_HPP
