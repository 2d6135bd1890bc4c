/*
 * Plays a recorded match back in a battle scene while a viewer can pause it and open menus. create
 * moves the recorded inputs into two new fighters and hands them to the constructor. Each update
 * then takes one path: the open move list, the pause menu, or one battle step. _paused links them:
 * 0 runs, 1 is paused, and 3 is a closing tick that draws no menu and leads back to 0. Each path
 * fetches the viewer's input once, because _viewerInput also updates the devices.
 */
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <utility>
#include "Game/ReplayInGame.hpp"
#include "Game/CharacterSelect.hpp"
#include "Game/Scenes/MenuPanel.hpp"
#include "Game/Scenes/PauseMenu.hpp"
#include "LibCore/Inputs/ControllerInput.hpp"
#include "LibCore/Inputs/KeyboardInput.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Battle/PracticeBattleManager.hpp"

namespace Emberlattice
{
	namespace
	{
		/// The practice option each replay option shows, so both scenes name the values alike.
		constexpr std::array<uint32_t, 3> PRACTICE_OPTION{8, 9, 11};
		constexpr uint8_t INPUT_DISPLAY_COUNT = 4;
		constexpr int BAR_X = 400;
		constexpr int BAR_WIDTH = 200;
		constexpr int BAR_HEIGHT = 20;

		/// The axis value of larger magnitude, a's on a tie.
		int32_t strongerAxis(int32_t a, int32_t b)
		{
			return std::abs(b) > std::abs(a) ? b : a;
		}

		/// Moves a cursor over count lines by the vertical axis rule of the pause menus.
		template<typename T>
		void moveCursor(T &cursor, int32_t verticalAxis, int count)
		{
			// Adding count first keeps the dividend from going negative: with cursor 0, step -1
			// and 5 lines, (0 + 5 - 1) % 5 gives 4, the last line. count must not be 0.
			if (int step = PauseMenu::cursorStep(verticalAxis))
				cursor = static_cast<T>((static_cast<int>(cursor) + count + step) % count);
		}
	}

	// The order is tied to the case numbers in _pauseConfirm; moving an item means renumbering
	// those.
	const std::array<std::string, 5> ReplayInGame::_menuStrings = {
		"Resume",
		"P1 Move list",
		"P2 Move list",
		"Replay options",
		"Return to title screen",
	};

	// Index i must agree with case i in _practiceConfirm and with PRACTICE_OPTION[i], which
	// selects the value shown.
	const std::array<std::string, 3> ReplayInGame::_practiceMenuStrings = {
		"Hitboxes: %s",
		"Debug: %s",
		"Input display: %s",
	};

	ReplayInGame::Arguments::Arguments(const CharacterEntry &p1, const CharacterEntry &p2, const StageEntry &stageEntry) :
		p1chr(p1),
		p2chr(p2),
		stage(stageEntry)
	{
	}

	IScene *ReplayInGame::create(SceneArguments *args)
	{
		auto *arguments = dynamic_cast<Arguments *>(args);

		if (!arguments)
			throw std::invalid_argument("The replay scene needs the replay's arguments");
		if (args->reportProgressW)
			args->reportProgressW(L"Loading P1's character (" + arguments->p1chr.name + L")");

		// Both fighters stay in unique_ptrs until the scene is built, so the left one is freed if
		// creating the right one throws.
		std::unique_ptr<Character> left(CharacterSelect::createCharacter(
			arguments->p1chr, arguments->p2chr, arguments->p1pos, arguments->p1palette, std::move(arguments->p1input)
		));

		if (args->reportProgressW)
			args->reportProgressW(L"Loading P2's character (" + arguments->p2chr.name + L")");

		std::unique_ptr<Character> right(CharacterSelect::createCharacter(
			arguments->p2chr, arguments->p1chr, arguments->p2pos, arguments->p2palette, std::move(arguments->p2input)
		));

		if (args->reportProgressA)
			args->reportProgressA("Creating scene...");

		// The battle's HUD needs a texture for each side: without one from the reader, the roster
		// entry's icon of the recorded palette (a palette-less entry has its one plain icon).
		auto iconOf = [](unsigned icon, const CharacterEntry &entry, unsigned palette) {
			// A palette past the entry's icons falls back to the first: palette 5 with 4 icons
			// gives entry.icon[0]. With neither a handle nor icons the result stays 0.
			if (icon || entry.icon.empty())
				return icon;
			return entry.icon[palette < entry.icon.size() ? palette : 0].textureHandle;
		};
		auto leftIcon = iconOf(arguments->licon, arguments->p1chr, arguments->p1palette);
		auto rightIcon = iconOf(arguments->ricon, arguments->p2chr, arguments->p2palette);
		auto platforms = std::move(arguments->platforms);
		// exchange leaves null JSON in the arguments; the locals live until the constructor, which
		// takes them by reference, has returned.
		auto leftJson = std::exchange(arguments->lJson, nullptr);
		auto rightJson = std::exchange(arguments->rJson, nullptr);

		// A moved-from vector has unspecified contents, so only clear makes it surely empty.
		arguments->platforms.clear();
		return new ReplayInGame(
			arguments->params, arguments->frameCount, platforms, arguments->stage,
			left.release(), right.release(), leftIcon, rightIcon, leftJson, rightJson
		);
	}

	ReplayInGame::ReplayInGame(
		const GameParams &params,
		size_t frameCount,
		const std::vector<PlatformSkeleton> &platforms,
		const StageEntry &stage,
		Character *leftChr,
		Character *rightChr,
		unsigned leftIcon,
		unsigned rightIcon,
		const nlohmann::json &leftJson,
		const nlohmann::json &rightJson
	) :
		PracticeInGame(params, platforms, stage, leftChr, rightChr, leftIcon, rightIcon, leftJson, rightJson),
		_totalFrames(frameCount)
	{
		this->_returnScene = "title_screen";
		this->_manager->_replay = true;
	}

	// Being const covers only the scene: both devices are updated on each call, so a tick should
	// call this once and reuse the result.
	InputStruct ReplayInGame::_viewerInput() const
	{
		auto &[keyboard, controller] = game->p1Inputs;

		keyboard->update();
		controller->update();

		auto a = keyboard->getInputs();
		auto b = controller->getInputs();

		return {
			strongerAxis(a.horizontalAxis, b.horizontalAxis),
			strongerAxis(a.verticalAxis, b.verticalAxis),
			std::max(a.n, b.n),
			std::max(a.m, b.m),
			std::max(a.s, b.s),
			std::max(a.v, b.v),
			std::max(a.a, b.a),
			std::max(a.d, b.d),
			std::max(a.pause, b.pause),
		};
	}

	bool ReplayInGame::_hasReplayData() const
	{
		// An input that is not a ReplayInput counts as having no data. One side with records left
		// is enough, so a shorter record on the other side does not end playback.
		for (auto *chr : {game->battleMgr->getLeftCharacter(), game->battleMgr->getRightCharacter()}) {
			auto *input = dynamic_cast<const ReplayInput *>(chr->getInput().get());

			if (input && input->hasData())
				return true;
		}
		return false;
	}

	void ReplayInGame::update()
	{
		if (this->_moveList) {
			this->_moveListUpdate(this->_viewerInput());
			return;
		}
		if (this->_paused) {
			this->_pauseUpdate();
			return;
		}
		// A pause hold count above 0 after the update is the key held now, whichever tick it went down.
		if (this->_viewerInput().pause > 0 || !this->_hasReplayData()) {
			// Decided before the battle steps, so no frame is simulated once both records are used
			// up; resuming after that point ends here again on the next running tick.
			this->_paused = 1;
			return;
		}
		if (!game->battleMgr->update())
			this->_paused = 1;
	}

	void ReplayInGame::_pauseUpdate()
	{
		// The options menu fetches the input itself, so this branch comes before the call below;
		// otherwise the devices would be updated twice in one tick.
		if (this->_paused != 3 && this->_practiceMenuOpen) {
			this->_practiceUpdate();
			return;
		}

		auto input = this->_viewerInput();

		// The viewer steers no fighter, so the replay need not wait for released buttons.
		if (this->_paused == 3) {
			this->_paused = 0;
			return;
		}
		// A count of 1 means pressed this tick. The pause key that opened the menu has counted
		// further by now if still held, so it does not close the menu at once.
		if (input.pause == 1 || input.s == 1) {
			this->_paused = 3;
			this->_cursor = 0;
			return;
		}
		moveCursor(this->_cursor, input.verticalAxis, static_cast<int>(_menuStrings.size()));
		// The cursor has already moved, so a direction and n in the same tick confirm the new
		// line.
		if (input.n == 1 && this->_pauseConfirm()) {
			this->_paused = 3;
			this->_cursor = 0;
		}
	}

	bool ReplayInGame::_pauseConfirm()
	{
		if (this->_practiceMenuOpen)
			return ReplayInGame::_practiceConfirm();
		switch (this->_cursor) {
		case 0:
			return true;
		case 1:
		case 2: {
			// The page opens on the paused side's fighter: entry 1 names the left side, 2 the right.
			auto paused = this->_paused;

			// _pausedCharacter and _openMoveList are given no side, so _paused carries it during
			// these calls and is then put back.
			this->_paused = this->_cursor;
			this->_moveListCharacter = this->_pausedCharacter();
			this->_openMoveList(defaultMoveOrder, L"Move List");
			this->_paused = paused;
			return false;
		}
		case 3:
			this->_practiceMenuOpen = true;
			return false;
		case 4:
			game->sceneMgr.switchScene("title_screen");
			return false;
		default:
			return false;
		}
	}

	void ReplayInGame::_practiceUpdate()
	{
		auto input = this->_viewerInput();

		if (input.pause == 1 || input.s == 1) {
			this->_practiceMenuOpen = false;
			return;
		}
		moveCursor(this->_practiceCursor, input.verticalAxis, static_cast<int>(_practiceMenuStrings.size()));
		if (input.n == 1)
			this->_practiceConfirm();
	}

	bool ReplayInGame::_practiceConfirm()
	{
		switch (this->_practiceCursor) {
		case 0:
			this->_manager->_showBoxes = !this->_manager->_showBoxes;
			break;
		case 1:
			this->_debug = !this->_debug;
			// Both fighters are given the scene's flag instead of toggling their own, so this
			// option leaves them in the same state.
			this->_manager->getLeftCharacter()->showDebug = this->_debug;
			this->_manager->getRightCharacter()->showDebug = this->_debug;
			break;
		case 2:
			this->_inputDisplay = static_cast<uint8_t>((this->_inputDisplay + 1) % INPUT_DISPLAY_COUNT);
			break;
		default:
			break;
		}
		return false;
	}

	void ReplayInGame::consumeEvent(const sf::Event &event)
	{
		auto &[keyboard, controller] = game->p1Inputs;

		InGame::consumeEvent(event);
		// The id is set before the event is forwarded, so the controller switches to whichever
		// joystick acted last and then receives that event under the matching id.
		if (event.type == sf::Event::JoystickButtonPressed || event.type == sf::Event::JoystickButtonReleased)
			controller->setJoystickId(event.joystickButton.joystickId);
		else if (event.type == sf::Event::JoystickMoved)
			controller->setJoystickId(event.joystickMove.joystickId);
		keyboard->consumeEvent(event);
		controller->consumeEvent(event);
	}

	sf::IntRect ReplayInGame::progressBar(size_t frame, size_t total)
	{
		// Without this, frame 0 of 0 would divide to NaN, and casting that to int is undefined.
		if (total == 0)
			return {BAR_X, 0, 0, BAR_HEIGHT};

		// Multiplying in float before dividing keeps the fraction: frame 150 of 600 gives 150 x
		// 200 / 600 = 50 pixels.
		auto width = static_cast<int>(static_cast<float>(frame) * BAR_WIDTH / static_cast<float>(total));

		// A file may hold a count below the frames played: the bar stays inside its frame.
		return {BAR_X, 0, std::min(width, BAR_WIDTH), BAR_HEIGHT};
	}

	std::string ReplayInGame::progressText(size_t frame, size_t total)
	{
		return std::to_string(frame) + "/" + std::to_string(total) + " frames";
	}

	void ReplayInGame::render() const
	{
		if (this->_moveList) {
			game->battleMgr->render();
			this->_renderMoveList(this->_moveListCharacter, this->_moveListCharacter->name + L"'s " + this->_moveListName);
			return;
		}
		PracticeInGame::render();
		this->_renderProgress();
	}

	void ReplayInGame::_renderProgress() const
	{
		auto &screen = *game->screen;
		auto frame = game->battleMgr->getCurrentFrame();

		// The white bar goes down at full width first; the black part then covers what has been
		// played.
		screen.displayElement({BAR_X, 0, BAR_WIDTH, BAR_HEIGHT}, sf::Color::White);
		screen.displayElement(progressBar(frame, this->_totalFrames), sf::Color::Black);
		screen.textSize(15);
		screen.displayElement(progressText(frame, this->_totalFrames), {BAR_X, BAR_HEIGHT}, BAR_WIDTH, Screen::ALIGN_CENTER);
		screen.textSize(30);
	}

	void ReplayInGame::_renderPause() const
	{
		if (this->_paused == 3)
			return;
		if (this->_practiceMenuOpen) {
			this->_practiceRender();
			return;
		}
		// The height follows the entries: 50 plus 25 per line, so 5 lines take 175 here and 3 take
		// 125 in _practiceRender. Another menu line needs 25 more to keep the bottom margin.
		PauseMenu::drawPanel(
			{290, -360, 400, 175}, this->_hasReplayData() ? "Replay Mode" : "Replay Mode | Replay ended",
			{_menuStrings.begin(), _menuStrings.end()}, -315, this->_cursor
		);
	}

	void ReplayInGame::_practiceRender() const
	{
		std::vector<std::string> entries;

		for (size_t i = 0; i < _practiceMenuStrings.size(); i++)
			entries.push_back(PauseMenu::formatOption(_practiceMenuStrings[i], this->_optionValue(PRACTICE_OPTION[i])));
		PauseMenu::drawPanel({290, -410, 400, 125}, "Replay Options", entries, -365, this->_practiceCursor);
	}
}
