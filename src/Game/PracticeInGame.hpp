#ifndef EMBERLATTICE_PRACTICEINGAME_HPP
#define EMBERLATTICE_PRACTICEINGAME_HPP

#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "Game/InGame.hpp"

namespace Emberlattice
{
	class PracticeBattleManager;

	/// The training scene ("practice_in_game"): the versus scene on a practice battle manager, with a
	/// page of twelve options in its pause menu. Every unpaused tick it applies the options to both
	/// fighters and resets the round scores, so the match never ends by itself; it writes no replay.
	/// The left side is the player, the right side the dummy the dummy options act on.
	///
	/// Threads as InGame: the constructor runs on the loading thread, the rest on the main thread.
	class PracticeInGame : public InGame {
	public:
		/// The pause menu's items, by cursor.
		static const std::array<std::string, 5> _menuStrings;
		/// The option formats, by option; "%s" stands for the value text.
		static const std::array<std::string, 12> _practiceMenuStrings;

	protected:
		/// Owned by game->battleMgr.
		PracticeBattleManager *_manager = nullptr;
		uint32_t _practiceCursor = 0;
		/// The options page is shown instead of the pause menu.
		bool _practiceMenuOpen = false;
		/// Bit 0 draws the left input history, bit 1 the right one.
		uint8_t _inputDisplay = 0;
		/// The dummy block option, 0 to 13; 8 is never taken.
		uint8_t _block = 0;
		/// Shown and cycled only.
		uint8_t _inputDelay = 0;
		/// 0 normal, 1 disabled, 2 instant regeneration.
		uint8_t _guardBarState = 0;
		uint8_t _overdriveState = 0;
		/// Ticks left before block modes 6 and 7 switch the dummy's blocking back.
		uint32_t _blockTimer = 0;
		bool _debug = false;
		/// 0 normal, 1 empty, 2 half, 3 full, 4 infinite.
		uint8_t _manaState = 0;

		void _renderPause() const override;
		void _pauseUpdate() override;
		bool _pauseConfirm() override;
		/// Draws the options page.
		virtual void _practiceRender() const;
		/// One paused tick of the open options page with the pausing player's inputs.
		virtual void _practiceUpdate();
		/// Cycles the option under the cursor; false, the menu stays open.
		virtual bool _practiceConfirm();

		/// The text of the option's current value; the decimal value when it is outside the option's table.
		std::string _optionValue(uint32_t option) const;

	public:
		/// Ticks the dummy keeps its switched blocking after a block stun, in block modes 6 and 7.
		static constexpr uint32_t BLOCK_TIMER = 15;

		/// The "practice_in_game" factory: the match from the select scene of the InGame::Arguments, then
		/// the scene; the arguments' return scene and replay flag are ignored. Throws
		/// std::invalid_argument without a select scene; whatever the match set-up throws propagates.
		static IScene *create(SceneArguments *args);

		/// The whole session; takes ownership of both fighters, which pass to the new game->battleMgr.
		/// Errors are the versus scene's; game->battleMgr is replaced only once the new manager exists.
		PracticeInGame(
			const GameParams &params,
			const std::vector<PlatformSkeleton> &platforms,
			const StageEntry &stage,
			Character *leftChr,
			Character *rightChr,
			unsigned leftIcon,
			unsigned rightIcon,
			const nlohmann::json &leftJson,
			const nlohmann::json &rightJson
		);
		/// The session from the select scene's resolved parameters.
		explicit PracticeInGame(const InitParams &params);

		void render() const override;
		void update() override;

		/// The current value texts of options 0, 1, 2, 10 and 3; null for a value outside their tables.
		const char *dummyGroundTechToString() const;
		const char *dummyAirTechToString() const;
		const char *dummyStateToString() const;
		const char *manaStateToString() const;
		const char *blockToString() const;
		/// The dummy's dummyBlock byte for a block option: 1 for 6, 0 for 7, the option itself otherwise.
		static uint8_t dummyBlockFor(uint8_t block);
	};
}

#endif //EMBERLATTICE_PRACTICEINGAME_HPP
