#ifndef EMBERLATTICE_SYNCTESTINGAME_HPP
#define EMBERLATTICE_SYNCTESTINGAME_HPP

#include <vector>
#include <nlohmann/json.hpp>
#include "Game/InGame.hpp"
#include "LibCore/Resources/Network/RollbackMachine.hpp"

namespace Emberlattice
{
	/// The determinism test scene ("sync_test_in_game"): the versus scene run through
	/// RollbackMachine::syncTestUpdate, which simulates every frame twice from one image and fails an
	/// assertion when the two results differ. F11 pauses and resumes, F10 steps one frame while paused,
	/// F2 and F3 toggle both fighters' debug texts and boxes, F4 draws both input histories. Its replay
	/// is left to the versus scene's destructor; at the end it returns to "char_select", handing it the
	/// players' own devices.
	///
	/// Threads as InGame: the constructor runs on the loading thread, the rest on the main thread.
	class SyncTestInGame : public InGame {
	protected:
		/// Built on the two fighters: their devices are its inputs, their own ones its real inputs.
		RollbackMachine _rollback;
		/// One frame is simulated on the next tick although paused.
		bool _stepRequest = false;
		bool _showInputs = false;
		/// Owned by game->battleMgr.
		Character *_leftCharacter;
		Character *_rightCharacter;

	public:
		/// The "sync_test_in_game" factory: the match from the select scene of the InGame::Arguments, then
		/// the scene; the arguments' return scene and replay flag are ignored. Throws
		/// std::invalid_argument without a select scene; whatever the match set-up throws propagates.
		static IScene *create(SceneArguments *args);

		/// The whole match; takes ownership of both fighters, which pass to the new game->battleMgr.
		SyncTestInGame(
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
		explicit SyncTestInGame(const InitParams &params);

		void render() const override;
		/// One tick; a mismatch between the two simulations throws the assertion's exception.
		void update() override;
		void consumeEvent(const sf::Event &event) override;
	};
}

#endif //EMBERLATTICE_SYNCTESTINGAME_HPP
