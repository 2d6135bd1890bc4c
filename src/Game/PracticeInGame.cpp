/*
 * Runs a training match on top of InGame, with option values kept partly in this scene and partly
 * in the fighters. The constructor hands a PracticeBattleManager to game->battleMgr and keeps a
 * plain pointer to it, through which later calls reach both characters. While paused, _pauseUpdate
 * sends the tick either to the options page or to InGame. While unpaused, update runs the battle
 * step first and then applies the options to its outcome. Option numbers tie the label table,
 * _optionValue and _practiceConfirm together, so all three must keep the same order.
 */
#include <memory>
#include <stdexcept>
#include "Game/PracticeInGame.hpp"
#include "Game/CharacterSelect.hpp"
#include "Game/Scenes/MenuPanel.hpp"
#include "Game/Scenes/PauseMenu.hpp"
#include "LibCore/Inputs/IInput.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Battle/PracticeBattleManager.hpp"

namespace Emberlattice
{
	namespace
	{
		// In these text tables the index is the stored option value and the size is the length of
		// its cycle, so an added text also adds a value that a press can reach.
		constexpr std::array<const char *, 4> GROUND_TECH_TEXTS{"None", "Forward", "Backward", "Random"};
		constexpr std::array<const char *, 6> AIR_TECH_TEXTS{"None", "Forward", "Backward", "Up", "Down", "Random"};
		constexpr std::array<const char *, 4> STATE_TEXTS{"Standing", "Jump", "High Jump", "Crouch"};
		// Option value 8 does not exist: the cycle goes from 7 to 9.
		constexpr std::array<const char *, 14> BLOCK_TEXTS{
			"No Block",
			"All Rightblock",
			"All Wrongblock",
			"High Block",
			"Low Block",
			"Random Height Block",
			"Block 1st hit",
			"Block after hit",
			nullptr,
			"87.5% | All Rightblock",
			"87.5% | All Wrongblock",
			"87.5% | High Block",
			"87.5% | Low Block",
			"87.5% | Random Height Block",
		};
		constexpr std::array<const char *, 3> COUNTER_HIT_TEXTS{"Normal", "Always", "Never"};
		// Shared by the guard bar and overdrive options; a new entry lengthens both cycles.
		constexpr std::array<const char *, 3> REFILL_TEXTS{"Normal", "Disabled", "Instant regeneration"};
		constexpr std::array<const char *, 5> MANA_TEXTS{"Normal", "0%", "50%", "100%", "Infinite"};
		// The order doubles as a bit mask in render: 1 is P1, 2 is P2 and 3 has both bits set, so
		// the entries cannot be reordered alone.
		constexpr std::array<const char *, 4> INPUT_DISPLAY_TEXTS{"Hidden", "P1", "P2", "Both"};

		// These numbers are positions in BLOCK_TEXTS and must move with it.
		constexpr uint8_t BLOCK_FIRST_HIT = 6;
		constexpr uint8_t BLOCK_AFTER_HIT = 7;
		constexpr uint8_t BLOCK_SKIPPED = 8;
		constexpr uint8_t MANA_INFINITE = 4;

		template<size_t N>
		const char *textOf(const std::array<const char *, N> &texts, unsigned value)
		{
			// Null means an index past the end or an empty slot such as block value 8;
			// _optionValue then falls back to the number.
			return value < N ? texts[value] : nullptr;
		}

		/// The next value of a cycled option with count values; an out-of-range value restarts the cycle.
		uint8_t cycle(uint8_t value, unsigned count)
		{
			// The sum is wider than a byte, so 255 gives 256 and restarts the cycle. With 4
			// values, 2 becomes 3, while 3 and 9 both give 0.
			return value + 1U >= count ? 0 : static_cast<uint8_t>(value + 1);
		}
	}

	// Positions are cursor values: _pauseConfirm takes index 2 for the options page and leaves the
	// rest to InGame, so moving an entry parts its label from its action.
	const std::array<std::string, 5> PracticeInGame::_menuStrings = {
		"Resume",
		"Move list",
		"Practice options",
		"Return to character select",
		"Return to title screen",
	};

	// The size sets how many lines _practiceRender draws and where the options cursor wraps. A
	// label added without its own cases would show 0 and do nothing when confirmed.
	const std::array<std::string, 12> PracticeInGame::_practiceMenuStrings = {
		"Dummy ground tech: %s",
		"Dummy air tech: %s",
		"Dummy state: %s",
		"Dummy block: %s",
		"Input delay: %s",
		"Counter hit: %s",
		"Guard bar: %s",
		"Overdrive: %s",
		"Hitboxes: %s",
		"Debug: %s",
		"Mana: %s",
		"Input display: %s",
	};

	IScene *PracticeInGame::create(SceneArguments *args)
	{
		return new PracticeInGame(_matchFromSelect(args, "practice scene"));
	}

	PracticeInGame::PracticeInGame(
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
		InGame(params)
	{
		// A session ends only through the pause menu, and never leaves a replay.
		this->_returnScene = "char_select";
		this->_replaySaved = true;

		auto match = _matchParams(platforms, stage, leftChr, rightChr, leftIcon, rightIcon, leftJson, rightJson);
		auto manager = std::make_unique<PracticeBattleManager>(match.stage, match.left, match.right);

		// The pointer has to be taken before the move, which leaves manager empty. It stays valid
		// only as long as game->battleMgr holds this manager.
		this->_manager = manager.get();
		game->battleMgr = std::move(manager);
		game->logger.debug("Practice session started");
	}

	// The platforms, stage and both JSON pointers are dereferenced here, so none of them may be
	// null.
	PracticeInGame::PracticeInGame(const InitParams &params) :
		PracticeInGame(
			params.params, *params.platforms, *params.stage, params.leftChr, params.rightChr,
			params.leftIcon, params.rightIcon, *params.leftJson, *params.rightJson
		)
	{
	}

	const char *PracticeInGame::dummyGroundTechToString() const
	{
		return textOf(GROUND_TECH_TEXTS, this->_manager->getRightCharacter()->dummyGroundTech);
	}

	const char *PracticeInGame::dummyAirTechToString() const
	{
		return textOf(AIR_TECH_TEXTS, this->_manager->getRightCharacter()->dummyAirTech);
	}

	const char *PracticeInGame::dummyStateToString() const
	{
		return textOf(STATE_TEXTS, this->_manager->getRightCharacter()->dummyState);
	}

	const char *PracticeInGame::manaStateToString() const
	{
		return textOf(MANA_TEXTS, this->_manaState);
	}

	const char *PracticeInGame::blockToString() const
	{
		return textOf(BLOCK_TEXTS, this->_block);
	}

	// Gives the byte the dummy starts with, equal to what update restores once its timer has run
	// out: mode 6 blocks until a hit, mode 7 stays open until one. Other options pass through, so
	// 3 stays 3.
	uint8_t PracticeInGame::dummyBlockFor(uint8_t block)
	{
		if (block == BLOCK_FIRST_HIT)
			return 1;
		if (block == BLOCK_AFTER_HIT)
			return 0;
		return block;
	}

	std::string PracticeInGame::_optionValue(uint32_t option) const
	{
		auto *left = this->_manager->getLeftCharacter();
		auto *right = this->_manager->getRightCharacter();
		const char *text = nullptr;
		unsigned value = 0;

		switch (option) {
		case 0:
			text = this->dummyGroundTechToString();
			value = right->dummyGroundTech;
			break;
		case 1:
			text = this->dummyAirTechToString();
			value = right->dummyAirTech;
			break;
		case 2:
			text = this->dummyStateToString();
			value = right->dummyState;
			break;
		case 3:
			text = this->blockToString();
			value = this->_block;
			break;
		case 4:
			// The delay has no text table, so text stays null and a delay of 7 reads "7".
			value = this->_inputDelay;
			break;
		case 5:
			// The left fighter's mode stands for both, since _practiceConfirm copies it to the
			// right one.
			value = left->counterHitMode;
			text = textOf(COUNTER_HIT_TEXTS, value);
			break;
		case 6:
			value = this->_guardBarState;
			text = textOf(REFILL_TEXTS, value);
			break;
		case 7:
			value = this->_overdriveState;
			text = textOf(REFILL_TEXTS, value);
			break;
		case 8:
			text = this->_manager->_showBoxes ? "Shown" : "Hidden";
			break;
		case 9:
			text = this->_debug ? "Enabled" : "Disabled";
			break;
		case 10:
			text = this->manaStateToString();
			value = this->_manaState;
			break;
		case 11:
			value = this->_inputDisplay;
			text = textOf(INPUT_DISPLAY_TEXTS, value);
			break;
		default:
			break;
		}
		// A value no table names is shown as its number rather than formatted from a null pointer.
		return text ? text : std::to_string(value);
	}

	void PracticeInGame::update()
	{
		InGame::update();
		// Paused ticks end here, so the block timer stands still and no refill happens behind an
		// open menu.
		if (this->_paused)
			return;

		auto &left = *this->_manager->getLeftCharacter();
		auto &right = *this->_manager->getRightCharacter();

		// After the battle step: a round may end, but nobody ever reaches the wins that end the match.
		this->_manager->resetScores();
		if (this->_block == BLOCK_FIRST_HIT || this->_block == BLOCK_AFTER_HIT) {
			// Mode 6 stops blocking while in stun and shortly after; mode 7 blocks only then.
			bool inStun = this->_block == BLOCK_AFTER_HIT;

			// Trace for mode 6: during block stun dummyBlock is 0 and the timer is held at 15. The
			// next 15 ticks without stun count it down to 0, and the 16th sets dummyBlock back to
			// 1. New stun in between starts the 15 again. Mode 7 takes the same steps with the two
			// values swapped.
			if (PracticeBattleManager::getBlockStun(right) != 0) {
				right.dummyBlock = inStun;
				this->_blockTimer = BLOCK_TIMER;
			} else if (this->_blockTimer != 0)
				this->_blockTimer--;
			else
				right.dummyBlock = !inStun;
		}
		// Placed before the neutral test, so infinite mana is also filled during combos and block
		// stun, when refill is skipped.
		if (this->_manaState == MANA_INFINITE) {
			PracticeBattleManager::fillMana(left);
			PracticeBattleManager::fillMana(right);
		}

		// One nonzero combo counter or block stun on either side holds back the refill for both
		// fighters.
		bool neutral =
			left.getComboCtr() == 0 && PracticeBattleManager::getBlockStun(left) == 0 &&
			right.getComboCtr() == 0 && PracticeBattleManager::getBlockStun(right) == 0;

		if (!neutral)
			return;

		// The order is mana, guard bar, overdrive. The three members share one type, so a swap
		// here would still compile.
		PracticeBattleManager::Refill states{this->_manaState, this->_guardBarState, this->_overdriveState};

		PracticeBattleManager::refill(left, states);
		PracticeBattleManager::refill(right, states);
	}

	void PracticeInGame::render() const
	{
		game->screen->setView(sf::View{sf::FloatRect{-50, -600, 1100, 700}});
		game->battleMgr->render();
		if (this->_inputDisplay & 1)
			game->battleMgr->renderLeftInputs();
		if (this->_inputDisplay & 2)
			game->battleMgr->renderRightInputs();
		// An open move list takes the place of the pause menu; the two are not drawn together.
		if (this->_moveList) {
			auto *chr = this->_pausedCharacter();

			this->_renderMoveList(chr, L"P" + std::to_wstring(this->_paused) + L" | " + chr->name + L"'s " + this->_moveListName);
		} else if (this->_paused)
			this->_renderPause();
	}

	void PracticeInGame::_renderPause() const
	{
		// 3 is not a player number, so there is no player to name in the title and no panel is
		// drawn.
		if (this->_paused == 3)
			return;
		if (this->_practiceMenuOpen) {
			this->_practiceRender();
			return;
		}
		PauseMenu::drawPanel(
			{290, -360, 400, 175}, "P" + std::to_string(this->_paused) + " | Practice Mode",
			{_menuStrings.begin(), _menuStrings.end()}, -315, this->_cursor
		);
	}

	void PracticeInGame::_practiceRender() const
	{
		std::vector<std::string> entries;

		// The texts are rebuilt on every draw, so a changed option shows up without any
		// notification.
		for (uint32_t i = 0; i < _practiceMenuStrings.size(); i++)
			entries.push_back(PauseMenu::formatOption(_practiceMenuStrings[i], this->_optionValue(i)));
		PauseMenu::drawPanel(
			{290, -410, 400, 350}, "P" + std::to_string(this->_paused) + " | Practice Options",
			entries, -365, this->_practiceCursor
		);
	}

	void PracticeInGame::_pauseUpdate()
	{
		// The options page follows a single player's input; with _paused at 3 the tick goes to
		// InGame even if the page is still flagged open.
		if (this->_paused != 3 && this->_practiceMenuOpen)
			this->_practiceUpdate();
		else
			InGame::_pauseUpdate();
	}

	void PracticeInGame::_practiceUpdate()
	{
		auto &left = this->_manager->getLeftCharacter()->getInput();
		auto &right = this->_manager->getRightCharacter()->getInput();

		left->update();
		right->update();

		auto input = (this->_paused == 1 ? left : right)->getInputs();

		// Tested before the cursor and the confirm, so the tick that closes the page changes no
		// option. Only the flag is cleared: the game stays paused and _practiceCursor keeps its
		// place for the next opening.
		if (input.pause == 1 || input.s == 1) {
			this->_practiceMenuOpen = false;
			return;
		}
		if (int step = PauseMenu::cursorStep(input.verticalAxis)) {
			auto count = static_cast<uint32_t>(_practiceMenuStrings.size());

			// Adding count first keeps an upward step right in unsigned arithmetic: from 0 with
			// step -1 the sum wraps to 11, and 11 % 12 is 11. Without it, 4294967295 % 12 would
			// land on 3.
			this->_practiceCursor = (this->_practiceCursor + count + static_cast<uint32_t>(step)) % count;
		}
		if (input.n == 1)
			this->_practiceConfirm();
	}

	bool PracticeInGame::_pauseConfirm()
	{
		// The qualified name bypasses virtual dispatch: an override of _practiceConfirm is reached
		// from _practiceUpdate but not from here.
		if (this->_practiceMenuOpen)
			return PracticeInGame::_practiceConfirm();
		if (this->_cursor == 2) {
			game->soundMgr.play(BASICSOUND_MENU_CONFIRM);
			this->_practiceMenuOpen = true;
			return false;
		}
		return InGame::_pauseConfirm();
	}

	bool PracticeInGame::_practiceConfirm()
	{
		auto &left = *this->_manager->getLeftCharacter();
		auto &right = *this->_manager->getRightCharacter();

		switch (this->_practiceCursor) {
		case 0:
			right.dummyGroundTech = cycle(right.dummyGroundTech, GROUND_TECH_TEXTS.size());
			break;
		case 1:
			right.dummyAirTech = cycle(right.dummyAirTech, AIR_TECH_TEXTS.size());
			break;
		case 2:
			right.dummyState = cycle(right.dummyState, STATE_TEXTS.size());
			break;
		case 3:
			this->_block = cycle(this->_block, BLOCK_TEXTS.size());
			// The skip must come before dummyBlockFor, which would pass 8 on to the dummy
			// unchanged.
			if (this->_block == BLOCK_SKIPPED)
				this->_block++;
			// Takes effect at once; in modes 6 and 7 update drives this byte from the next
			// unpaused tick on.
			right.dummyBlock = dummyBlockFor(this->_block);
			break;
		case 4:
			// Eleven values, 0 to 10.
			this->_inputDelay = cycle(this->_inputDelay, 11);
			break;
		case 5:
			// Only the left mode is cycled and then copied, so modes that differed before are
			// equal after one press.
			left.counterHitMode = cycle(left.counterHitMode, COUNTER_HIT_TEXTS.size());
			right.counterHitMode = left.counterHitMode;
			break;
		case 6:
			this->_guardBarState = cycle(this->_guardBarState, REFILL_TEXTS.size());
			break;
		case 7:
			this->_overdriveState = cycle(this->_overdriveState, REFILL_TEXTS.size());
			break;
		case 8:
			this->_manager->_showBoxes = !this->_manager->_showBoxes;
			break;
		case 9:
			// The scene's flag is flipped and copied to both fighters, so one press brings them
			// into line even if their own flags differed.
			this->_debug = !this->_debug;
			left.showDebug = this->_debug;
			right.showDebug = this->_debug;
			break;
		case 10:
			this->_manaState = cycle(this->_manaState, MANA_TEXTS.size());
			break;
		case 11:
			this->_inputDisplay = cycle(this->_inputDisplay, INPUT_DISPLAY_TEXTS.size());
			break;
		default:
			break;
		}
		return false;
	}
}
