/*
 * Runs one match as a scene: it builds the battle from the select scene's choices, ticks and draws
 * it with its pause states, and writes its replay. The constructors delegate down to one that
 * records the generator state, and only then is game->battleMgr replaced; updating, drawing,
 * events and the replay all read the match from there. When the battle ends, the fighters' devices
 * and choices travel to the return scene. The replay is written at the latest by the destructor,
 * so game->battleMgr must still hold this match at that point.
 */
#include <exception>
#include <stdexcept>
#include <utility>
#include <nlohmann/json.hpp>
#include "Game/InGame.hpp"
#include "Game/CharacterSelect.hpp"
#include "Game/Replay/ReplayFile.hpp"
#include "Game/Replay/ReplaySaving.hpp"
#include "Game/Scenes/PlatformSkeleton.hpp"
#include "Game/Scenes/StageEntry.hpp"
#include "LibCore/Utils.hpp"
#include "LibCore/Dialogs/MessageBox.hpp"
#include "LibCore/Inputs/IInput.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Cloud.hpp"
#include "LibCore/Objects/Platform.hpp"
#include "LibCore/Objects/StageObject.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"

namespace Emberlattice
{
	namespace
	{
		constexpr int CLOUD_CLASS = 1;
	}

	InGame::InitParams InGame::_matchFromSelect(SceneArguments *args, const std::string &scene)
	{
		// The cast gives null both for null arguments and for arguments of another type, so the
		// single test below covers both.
		auto *arguments = dynamic_cast<Arguments *>(args);

		if (!arguments || !arguments->characterSelect)
			throw std::invalid_argument("The " + scene + " needs the character select's arguments");

		auto params = arguments->characterSelect->createParams(args);

		if (args->reportProgressA)
			args->reportProgressA("Creating scene...");
		return params;
	}

	IScene *InGame::create(SceneArguments *args)
	{
		auto params = _matchFromSelect(args, "in-game scene");
		// An unchecked cast is enough: _matchFromSelect has already thrown if the arguments were
		// of another type.
		auto *arguments = static_cast<Arguments *>(args);

		return new InGame(params, arguments->returnScene, arguments->saveReplay);
	}

	// The other constructors delegate to this one, so the generator state is taken before the
	// battle manager is built and can draw from it. The replay needs that starting state, not the
	// one at the end of the match.
	InGame::InGame(const GameParams &params) :
		_randomState(game->battleRandom.serialize()),
		_params(params)
	{
		for (size_t i = 0; i < this->_moveSprites.size(); i++)
			this->_moveSprites[i] = game->textureMgr.load(spritesPaths[i]);
		game->logger.info("InGame scene created");
	}

	InGame::InGame(
		const GameParams &params,
		const std::vector<PlatformSkeleton> &platforms,
		const StageEntry &stage,
		Character *leftChr,
		Character *rightChr,
		unsigned leftIcon,
		unsigned rightIcon,
		const nlohmann::json &leftJson,
		const nlohmann::json &rightJson,
		bool saveReplay,
		const std::string &returnScene
	) :
		InGame(params)
	{
		// The delegated constructor has finished, so the object counts as constructed: a throw
		// from here on runs the destructor, which gives the icons back.
		this->_returnScene = returnScene;

		auto match = _matchParams(platforms, stage, leftChr, rightChr, leftIcon, rightIcon, leftJson, rightJson);

		// The new manager is complete before the assignment frees the previous one. Both exist for
		// a moment, and a throw leaves the previous one in place.
		game->battleMgr = std::make_unique<BattleManager>(match.stage, match.left, match.right);
		// Only now is game->battleMgr this scene's match: a construction that threw before leaves the
		// flag set, so the destructor never writes the previous match again.
		this->_replaySaved = !saveReplay;
	}

	InGame::InGame(const InitParams &params, const std::string &returnScene, bool saveReplay) :
		InGame(
			params.params, *params.platforms, *params.stage, params.leftChr, params.rightChr,
			params.leftIcon, params.rightIcon, *params.leftJson, *params.rightJson, saveReplay, returnScene
		)
	{
	}

	InGame::~InGame()
	{
		for (auto handle : this->_moveSprites)
			game->textureMgr.remove(handle);
		this->saveReplay();
	}

	void InGame::saveReplay()
	{
		// The flag is set before the attempt, so the destructor's call does nothing after an
		// explicit one.
		if (std::exchange(this->_replaySaved, true))
			return;
		// A scene whose construction failed has no match of its own to write.
		if (!game->battleMgr)
			return;

		auto &battle = *game->battleMgr;
		const Character *left = battle.getLeftCharacter();
		const Character *right = battle.getRightCharacter();
		Replay replay;

		replay.frameCount = battle.getCurrentFrame();
		replay.seed = this->_randomState.seed;
		replay.drawCount = this->_randomState.count;
		replay.stage = this->_params.stage;
		replay.music = this->_params.music;
		replay.platforms = this->_params.platforms;
		// index holds two 16-bit halves, the character's position in the low one and the palette
		// in the high one; the replay stores them as separate fields.
		replay.left = {static_cast<uint16_t>(left->index & 0xFFFF), static_cast<uint16_t>(left->index >> 16), battle.getLeftReplayData()};
		replay.right = {static_cast<uint16_t>(right->index & 0xFFFF), static_cast<uint16_t>(right->index >> 16), battle.getRightReplayData()};

		auto result = saveReplayFile(
			replayRoot, replayClock(),
			Utils::wstringToUtf8(left->name), Utils::wstringToUtf8(right->name),
			writeReplay(replay)
		);

		if (result.saved) {
			game->logger.info(result.path.string() + " created.");
			return;
		}
		game->logger.error(result.error);
		Dialogs::MessageBox::show("Replay saving failure", result.error, Dialogs::MB_ICONERROR, game->screen.get());
	}

	InGame::MatchParams InGame::_matchParams(
		const std::vector<PlatformSkeleton> &platforms, const StageEntry &stage, Character *leftChr, Character *rightChr,
		unsigned leftIcon, unsigned rightIcon, const nlohmann::json &leftJson, const nlohmann::json &rightJson
	)
	{
		// Until the battle manager holds them, the fighters are ours to give back on a throw.
		std::unique_ptr<Character> left(leftChr);
		std::unique_ptr<Character> right(rightChr);
		auto rightParams = _characterParams(rightChr, rightIcon, rightJson);
		auto leftParams = _characterParams(leftChr, leftIcon, leftJson);
		auto stageParams = _stageParams(stage, platforms);

		// The manager owns the fighters once it is built, and gives them back itself when it fails.
		left.release();
		right.release();
		return {stageParams, leftParams, rightParams};
	}

	BattleManager::CharacterParams InGame::_characterParams(Character *chr, unsigned icon, const nlohmann::json &json)
	{
		// The values are matched to the fields by position, so two neighbours of the same type,
		// such as guard_bar and guard_break_cooldown, could be swapped without a compile error.
		// Numbers must fit the type named: get does not check the range, and an hp of 70000 would
		// become 4464.
		return {
			chr,
			icon,
			json["hp"].get<uint16_t>(),
			{json["gravity"]["x"].get<float>(), json["gravity"]["y"].get<float>()},
			json["jump_count"].get<uint8_t>(),
			json["air_dash_count"].get<uint8_t>(),
			json["air_movements"].get<uint8_t>(),
			json["mana_max"].get<uint32_t>(),
			json["mana_start"].get<uint32_t>(),
			json["mana_regen"].get<float>(),
			json["guard_bar"].get<uint32_t>(),
			json["guard_break_cooldown"].get<uint32_t>(),
			json["overdrive_cooldown"].get<uint32_t>(),
			json["ground_drag"].get<float>(),
			{json["air_drag"]["x"].get<float>(), json["air_drag"]["y"].get<float>()},
		};
	}

	BattleManager::StageParams InGame::_stageParams(const StageEntry &stage, const std::vector<PlatformSkeleton> &platforms)
	{
		// Decorations and platforms are passed as callbacks, so none exist until these are called.
		// The callbacks hold references to stage and platforms, not copies.
		return {
			stage.imagePath,
			[&stage] { return _generateStageObjects(stage); },
			[&platforms] {
				std::vector<Platform *> result;

				try {
					for (auto &skeleton : platforms)
						result.push_back(new Platform(skeleton.framedata, skeleton.width, static_cast<short>(skeleton.hp), skeleton.cd, skeleton.pos));
				} catch (...) {
					// The vector holds plain pointers and would free only its own storage, so the
					// platforms already built are deleted by hand before the error goes on.
					for (auto *platform : result)
						delete platform;
					throw;
				}
				return result;
			},
		};
	}

	std::vector<IObject *> InGame::_generateStageObjects(const StageEntry &stage)
	{
		if (stage.objectPath.empty())
			return {};

		// A file that cannot be read fails the match; what is inside it only loses the decorations.
		auto text = game->fileMgr.readFull(stage.objectPath);
		std::vector<IObject *> objects;

		try {
			auto json = nlohmann::json::parse(text);

			for (auto &element : json) {
				// An element without "class" makes get throw, which ends in the handler below: one
				// bad element drops the whole list, including the objects already built.
				if (element["class"].get<int>() == CLOUD_CLASS)
					objects.push_back(new Cloud(element));
				else
					objects.push_back(new StageObject(element));
			}
		} catch (std::exception &e) {
			game->logger.error("Error while loading objects: " + std::string(e.what()));
			for (auto *object : objects)
				delete object;
			return {};
		}
		return objects;
	}

	Character *InGame::_pausedCharacter() const
	{
		return this->_paused == 1 ? game->battleMgr->getLeftCharacter() : game->battleMgr->getRightCharacter();
	}

	void InGame::update()
	{
		auto *left = game->battleMgr->getLeftCharacter();
		auto *right = game->battleMgr->getRightCharacter();
		auto &leftInput = left->getInput();
		auto &rightInput = right->getInput();

		// The move list is tested before the pause because _paused stays set behind it. In both
		// states the function returns early, so the battle does not advance.
		if (this->_moveList) {
			// The battle normally updates the devices, and it is not running here. Both are
			// updated, though only the pausing side's inputs drive the page.
			leftInput->update();
			rightInput->update();
			this->_moveListUpdate((this->_paused == 1 ? leftInput : rightInput)->getInputs());
			return;
		}
		if (this->_paused) {
			this->_pauseUpdate();
			return;
		}
		// True means that the match goes on; false falls through to the scene switch. When both
		// sides press pause in the same tick, the left one gets the menu.
		if (game->battleMgr->update()) {
			// The battle updated the devices itself: a pause pressed this tick opens after it.
			if (leftInput->getInputs().pause == 1)
				this->_paused = 1;
			else if (rightInput->getInputs().pause == 1)
				this->_paused = 2;
			return;
		}
		game->sceneMgr.switchScene(this->_returnScene, this->_selectArguments());
	}

	SceneArguments *InGame::_selectArguments() const
	{
		auto *left = game->battleMgr->getLeftCharacter();
		auto *right = game->battleMgr->getRightCharacter();
		auto *args = new CharacterSelect::Arguments();

		args->leftInput = left->getInput();
		args->rightInput = right->getInput();
		// Splits index again: 0x00020005 gives position 5 and, from the high half, palette 2.
		args->leftPos = static_cast<int>(left->index & 0xFFFF);
		args->rightPos = static_cast<int>(right->index & 0xFFFF);
		args->leftPalette = static_cast<int>(left->index >> 16);
		args->rightPalette = static_cast<int>(right->index >> 16);
		args->stage = 0;
		args->platformCfg = 0;
		// Taken from the scene manager instead of being written out, so a match scene registered
		// under another name passes on its own.
		args->inGameSceneName = game->sceneMgr.getCurrentScene().first;
		return args;
	}

	void InGame::consumeEvent(const sf::Event &event)
	{
		// The battle receives each event, Escape included, before the pause state changes.
		game->battleMgr->consumeEvent(event);
		if (event.type != sf::Event::KeyPressed || event.key.code != sf::Keyboard::Escape)
			return;
		// Escape with the page open closes the page and, as _paused is set, starts closing the
		// pause in the same press.
		this->_moveList = nullptr;
		// Without a pause, Escape goes to the side playing on the keyboard: with a pad on the left
		// and "Keyboard" on the right, _paused becomes 2. With no keyboard player it falls to the
		// left side.
		if (this->_paused) {
			this->_paused = 3;
			// The next pause then opens on the first item.
			this->_cursor = 0;
		} else if (game->battleMgr->getLeftCharacter()->getInput()->getName() == "Keyboard")
			this->_paused = 1;
		else if (game->battleMgr->getRightCharacter()->getInput()->getName() == "Keyboard")
			this->_paused = 2;
		else
			this->_paused = 1;
	}

	void InGame::render() const
	{
		// The view spans x from -50 to 1050 and y from -600 to 100. It is set before the battle is
		// drawn.
		game->screen->setView(sf::View{sf::FloatRect{-50, -600, 1100, 700}});
		game->battleMgr->render();
		// Tested before _paused, which is also set while the page is open; the other order would
		// draw the menu in place of the page.
		if (this->_moveList) {
			auto *chr = this->_pausedCharacter();

			this->_renderMoveList(chr, L"P" + std::to_wstring(this->_paused) + L" | " + chr->name + L"'s " + this->_moveListName);
		} else if (this->_paused)
			this->_renderPause();
	}
}
