/*
 * Runs a match through the rollback machine's self-check instead of the versus scene's normal
 * tick. While the move list or the pause menu is up, update() hands the tick to InGame, unless a
 * single step was requested. Function keys set the flags that update() and render() read, and
 * events are passed on to the machine. When the machine reports the end of the game, the scene
 * builds the select scene's arguments and switches to it.
 */
#include <memory>
#include "Game/SyncTestInGame.hpp"
#include "Game/CharacterSelect.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"

namespace Emberlattice
{
	IScene *SyncTestInGame::create(SceneArguments *args)
	{
		// The text names this scene to the shared match set-up.
		return new SyncTestInGame(_matchFromSelect(args, "sync test scene"));
	}

	SyncTestInGame::SyncTestInGame(
		const GameParams &params,
		const std::vector<PlatformSkeleton> &platforms,
		const StageEntry &stage,
		Character *leftChr,
		Character *rightChr,
		unsigned leftIcon,
		unsigned rightIcon,
		const nlohmann::json &leftJson,
		const nlohmann::json &rightJson
	) :
		InGame(params, platforms, stage, leftChr, rightChr, leftIcon, rightIcon, leftJson, rightJson, true, "char_select"),
		_rollback(leftChr, rightChr),
		_leftCharacter(leftChr),
		_rightCharacter(rightChr)
	{
	}

	SyncTestInGame::SyncTestInGame(const InitParams &params) :
		SyncTestInGame(
			params.params, *params.platforms, *params.stage, params.leftChr, params.rightChr,
			params.leftIcon, params.rightIcon, *params.leftJson, *params.rightJson
		)
	{
	}

	void SyncTestInGame::update()
	{
		// The move list page and the pause menu are the versus scene's own ticks.
		if (this->_moveList || (this->_paused && !this->_stepRequest)) {
			InGame::update();
			return;
		}

		// Reached while unpaused, or paused with a step pending.
		auto status = this->_rollback.syncTestUpdate(true, true);

		// Cleared after the tick, so one press of F10 gives one frame; a press made while unpaused
		// is used up here too.
		this->_stepRequest = false;
		if (status != RollbackMachine::GAME_OVER)
			return;

		// The fighters' devices are the machine's by now: the next select gets the players' own.
		std::unique_ptr<CharacterSelect::Arguments> args{static_cast<CharacterSelect::Arguments *>(this->_selectArguments())};
		auto [left, right] = this->_rollback.getRealInputs();

		// Overwrites the devices that _selectArguments() filled in.
		args->leftInput = left;
		args->rightInput = right;
		game->sceneMgr.switchScene(this->_returnScene, args.release());
	}

	void SyncTestInGame::consumeEvent(const sf::Event &event)
	{
		if (event.type == sf::Event::KeyPressed) {
			switch (event.key.code) {
			case sf::Keyboard::F11:
				// Paused from any state, even closing, resumes at once.
				this->_paused = this->_paused == 0 ? 1 : 0;
				break;
			case sf::Keyboard::F10:
				this->_stepRequest = true;
				break;
			case sf::Keyboard::F2:
				// Both sides take the opposite of the right fighter's value, so they agree
				// afterwards even if they differed before. F3 works the same way.
				this->_leftCharacter->showDebug = this->_rightCharacter->showDebug = !this->_rightCharacter->showDebug;
				break;
			case sf::Keyboard::F3:
				this->_leftCharacter->showBoxes = this->_rightCharacter->showBoxes = !this->_rightCharacter->showBoxes;
				break;
			case sf::Keyboard::F4:
				this->_showInputs = !this->_showInputs;
				break;
			default:
				break;
			}
		}
		// The keys handled above reach the machine as well.
		this->_rollback.consumeEvent(event);
	}

	void SyncTestInGame::render() const
	{
		InGame::render();
		if (this->_showInputs) {
			game->battleMgr->renderLeftInputs();
			game->battleMgr->renderRightInputs();
		}
	}
}
