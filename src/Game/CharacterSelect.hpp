#ifndef EMBERLATTICE_CHARACTERSELECT_HPP
#define EMBERLATTICE_CHARACTERSELECT_HPP

#include <memory>
#include <string>
#include <vector>
#include "Game/InGame.hpp"
#include "Game/Scenes/CharacterEntry.hpp"
#include "Game/Scenes/StageEntry.hpp"
#include "LibCore/Inputs/IInput.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/IScene.hpp"
#include "LibCore/Resources/SceneArguments.hpp"
#include "LibCore/Resources/Assets/Sprite.hpp"

namespace Emberlattice
{
	/// The local character select ("char_select"): each player picks a character and a palette, then
	/// either picks a stage and a platform layout, and confirming launches the in-game scene, whose
	/// factory asks this scene for the match through createParams.
	///
	/// Threads: the constructors and createParams run on the loading thread, update, render and
	/// consumeEvent on the main thread; the scene is neither updated nor drawn while createParams runs.
	/// The constructors refuse an empty roster, an empty stage list and a stage without platform
	/// layout (std::invalid_argument, shown by the loading scene), so every cursor has something to name.
	class CharacterSelect : public IScene {
	public:
		/// What the title screen and the end of a match hand to the select scene.
		class Arguments : public SceneArguments {
		public:
			std::shared_ptr<IInput> leftInput;
			std::shared_ptr<IInput> rightInput;
			int leftPos = 0;
			int rightPos = 0;
			int leftPalette = 0;
			int rightPalette = 0;
			int stage = 0;
			int platformCfg = 0;
			std::string inGameSceneName;
		};

	protected:
		/// The picture of the stage under the cursor; borrows the stage entry's handle.
		Sprite _stageSprite;
		/// "assets/stages/random.png"; holds one reference.
		Sprite _randomSprite;
		std::shared_ptr<IInput> _leftInput;
		std::shared_ptr<IInput> _rightInput;
		std::vector<StageEntry> _stages;
		std::vector<CharacterEntry> _entries;
		/// The scene confirming launches; empty: confirming only plays the launch sound.
		std::string _inGameSceneName;
		bool _quit = false;
		/// Character cursors: -1 random, else an index of _entries.
		int _leftPos = 0;
		int _rightPos = 0;
		/// Palette cursors; they may leave the palette range of the character under them (the icon drawn is
		/// the cursor modulo the icon count, createParams brings them into range).
		int _leftPalette = 0;
		int _rightPalette = 1;
		/// -1 random, else an index of _stages.
		int _stage = 0;
		/// -1 random, else an index of the stage's platform layouts.
		int _platformCfg = 0;
		bool _selectingStage = false;

		/// The character step: moves the cursors by the devices' presses; a confirm goes to the stage step.
		void _selectCharacterUpdate();
		/// The stage step: moves the stage and layout cursors; a confirm launches, s goes back.
		void _selectStageUpdate();
		/// One step of the phase shown: the stage step or the character step.
		void _selectionStep();
		void _selectCharacterRender() const;
		void _selectStageRender() const;
		/// Draws the platforms of the layout under the cursor (a fresh random one each frame for -1).
		void _displayPlatformPreview() const;
		/// Called by the stage step's confirm: plays the launch sound, then switches to the in-game scene
		/// when one is named, handing it this scene.
		virtual void _launchGame();
		/// Draws the random picks, brings the layout and palette cursors into range and settles a palette
		/// clash, so the members name one match; runs on the non-deterministic generator.
		void _resolveChoices();
		/// createCharacter on the roster entries at pos and opponentPos; std::out_of_range for a position
		/// the roster lacks.
		Character *_createCharacter(int pos, int opponentPos, int palette, std::shared_ptr<IInput> input);

	public:
		/// The "char_select" factory: reports "Loading assets..." when it can, then builds the scene from
		/// its CharacterSelect::Arguments.
		static IScene *create(SceneArguments *args);
		/// Creates a fighter of the entry's class with index pos | palette << 16, recoloured from palette 0
		/// to the given one (not recoloured for palette 0 or a character without palettes), named after the
		/// entry. The caller owns the result; the fighter's file errors propagate, and a palette the entry
		/// lacks throws std::out_of_range.
		static Character *createCharacter(const CharacterEntry &entry, const CharacterEntry &opponent, int pos, int palette, std::shared_ptr<IInput> input);

		/// Loads the roster, the stages and the random stage picture; cursors 0, 0, 0, 1, 0, 0.
		/// Throws what loading the lists throws, and std::invalid_argument when there is nothing to select.
		CharacterSelect(std::shared_ptr<IInput> leftInput, std::shared_ptr<IInput> rightInput, const std::string &inGameSceneName);
		/// The same, then the cursors as given (a cursor out of its list's range starts on 0).
		CharacterSelect(
			std::shared_ptr<IInput> leftInput, std::shared_ptr<IInput> rightInput,
			int leftPos, int rightPos, int leftPalette, int rightPalette, int stage, int platformCfg,
			const std::string &inGameSceneName
		);
		/// The same with the arguments' devices, cursors and scene name.
		explicit CharacterSelect(const Arguments &args);
		~CharacterSelect() override;
		CharacterSelect(const CharacterSelect &) = delete;
		CharacterSelect &operator=(const CharacterSelect &) = delete;

		void render() const override;
		void update() override;
		/// Both devices get the event; Escape leaves for the title screen at the next update.
		void consumeEvent(const sf::Event &event) override;

		/// Resolves the random picks, out-of-range palettes and palette clashes into the members, then
		/// creates both fighters, reporting through args' progress callbacks. The pointers returned point
		/// into this scene, which must outlive their use; the fighters belong to the caller.
		InGame::InitParams createParams(SceneArguments *args);
	};
}

#endif //EMBERLATTICE_CHARACTERSELECT_HPP
