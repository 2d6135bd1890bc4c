#ifndef EMBERLATTICE_REPLAYINGAME_HPP
#define EMBERLATTICE_REPLAYINGAME_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <SFML/Graphics/Rect.hpp>
#include <nlohmann/json.hpp>
#include "Game/PracticeInGame.hpp"
#include "Game/Scenes/CharacterEntry.hpp"
#include "Game/Scenes/PlatformSkeleton.hpp"
#include "Game/Scenes/StageEntry.hpp"
#include "LibCore/Inputs/InputStruct.hpp"
#include "LibCore/Inputs/ReplayInput.hpp"

namespace Emberlattice
{
	class Character;

	/// The playback scene ("replay_in_game"): a recorded match on a practice battle manager, both
	/// fighters driven by ReplayInputs. The viewer (player 1's keyboard and controller, merged) only
	/// steers the pause menu, both sides' move lists and three display options. The scene pauses
	/// itself while the viewer holds pause, once neither record list has data left and at the end of
	/// the match; it writes no replay and returns to the title screen.
	///
	/// Threads as InGame: create and the constructor run on the loading thread, the rest on the main thread.
	class ReplayInGame : public PracticeInGame {
	public:
		/// What the replay reader hands to the factory. Owned by the scene manager once passed to a
		/// switch; the factory moves the inputs, platforms and JSON values out of it.
		class Arguments : public SceneArguments {
		public:
			CharacterEntry p1chr;
			uint16_t p1pos = 0;
			uint16_t p1palette = 0;
			/// The left player's recorded inputs; null after the factory ran.
			std::shared_ptr<ReplayInput> p1input;
			CharacterEntry p2chr;
			uint16_t p2pos = 0;
			uint16_t p2palette = 0;
			std::shared_ptr<ReplayInput> p2input;
			InGame::GameParams params{};
			uint32_t frameCount = 0;
			/// The stage's chosen platform layout; empty after the factory ran.
			std::vector<PlatformSkeleton> platforms;
			StageEntry stage;
			/// HUD icon texture handles; 0 is none.
			unsigned licon = 0;
			unsigned ricon = 0;
			/// The two characters' chr.json objects; null after the factory ran.
			nlohmann::json lJson;
			nlohmann::json rJson;

			/// Copies the three entries; everything else is empty, null or zero.
			Arguments(const CharacterEntry &p1, const CharacterEntry &p2, const StageEntry &stage);
		};

		/// The pause menu's items, by cursor.
		static const std::array<std::string, 5> _menuStrings;
		/// The option formats, by option; "%s" stands for the value text.
		static const std::array<std::string, 3> _practiceMenuStrings;

	protected:
		/// The fighter whose move list page is open.
		Character *_moveListCharacter = nullptr;
		/// The recorded frame count: the progress bar's denominator.
		size_t _totalFrames = 0;

		void _renderPause() const override;
		void _pauseUpdate() override;
		bool _pauseConfirm() override;
		void _practiceRender() const override;
		void _practiceUpdate() override;
		bool _practiceConfirm() override;

		/// Updates both devices of player 1's pair and merges their inputs: each axis the larger
		/// magnitude (the keyboard's on a tie), every counter the larger.
		InputStruct _viewerInput() const;
		/// The progress bar and its frame count, over the match.
		void _renderProgress() const;
		/// Whether either fighter's replay input still has a record to play.
		bool _hasReplayData() const;

	public:
		/// The "replay_in_game" factory: both fighters on the recorded inputs, then the scene.
		/// Throws std::invalid_argument without ReplayInGame::Arguments; whatever building the
		/// fighters or the battle manager throws propagates.
		static IScene *create(SceneArguments *args);

		/// The whole playback; takes ownership of both fighters, which pass to the new game->battleMgr.
		ReplayInGame(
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
		);
		~ReplayInGame() override = default;

		void render() const override;
		void update() override;
		void consumeEvent(const sf::Event &event) override;

		/// The black part of the progress bar for that frame of total: at (400, 0), height 20, width
		/// frame x 200 / total, at most the bar's 200; empty when total is 0.
		static sf::IntRect progressBar(size_t frame, size_t total);
		/// "<frame>/<total> frames".
		static std::string progressText(size_t frame, size_t total);

		// Read-only views for the tests.
		size_t totalFrames() const { return this->_totalFrames; }
		const Character *moveListCharacter() const { return this->_moveListCharacter; }
		uint8_t pauseState() const { return this->_paused; }
		bool optionsOpen() const { return this->_practiceMenuOpen; }
		bool moveListOpen() const { return this->_moveList != nullptr; }
		uint32_t optionsCursor() const { return this->_practiceCursor; }
	};
}

#endif //EMBERLATTICE_REPLAYINGAME_HPP
