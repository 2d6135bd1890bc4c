#ifndef EMBERLATTICE_INGAME_HPP
#define EMBERLATTICE_INGAME_HPP

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "LibCore/Inputs/InputStruct.hpp"
#include "LibCore/Objects/FakeObject.hpp"
#include "LibCore/Resources/IScene.hpp"
#include "LibCore/Resources/RandomWrapper.hpp"
#include "LibCore/Resources/SceneArguments.hpp"
#include "LibCore/Resources/Assets/FrameData.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Battle/MoveListData.hpp"

namespace Emberlattice
{
	class Character;
	class CharacterSelect;
	class IObject;
	class PlatformSkeleton;
	class StageEntry;

	/// The versus scene ("in_game"): one local match from its construction, on the loading thread, to
	/// the end of the match, with the pause menu and the move list page.
	///
	/// The constructors run on the loading thread: they read the select scene (not updated or drawn
	/// meanwhile) and replace game->battleMgr without a lock while the main thread only draws the
	/// loading scene. update, render, consumeEvent and the destructor run on the main thread.
	/// game->battleMgr stays after the scene; the next match scene replaces it.
	class InGame : public IScene {
	public:
		/// What the select scene hands to the in-game factory.
		class Arguments : public SceneArguments {
		public:
			/// The select scene the factory reads the match from; it outlives the factory call.
			CharacterSelect *characterSelect = nullptr;
			/// The scene switched to when the match ends.
			std::string returnScene;
			bool saveReplay = true;
		};

#pragma pack(push, 1)
		/// The stage choice, stored as it is in replay files: little-endian, 12 bytes.
		struct GameParams {
			uint32_t stage;
			/// Always 0.
			uint32_t music;
			uint32_t platforms;
		};
#pragma pack(pop)
		static_assert(sizeof(GameParams) == 12);

		/// The match the select scene resolved. The pointers point into the select scene, which must
		/// outlive their use; the two fighters are owned by the receiver; the icons hold no reference.
		struct InitParams {
			GameParams params;
			const std::vector<PlatformSkeleton> *platforms;
			const StageEntry *stage;
			Character *leftChr;
			Character *rightChr;
			unsigned leftIcon;
			unsigned rightIcon;
			const nlohmann::json *leftJson;
			const nlohmann::json *rightJson;
		};

		/// The pause menu's items, by cursor.
		static const std::array<std::string, 5> _menuStrings;

	protected:
		/// The paused side's move map while the move list page is open; null when it is closed.
		const FrameData::ActionMap *_moveList = nullptr;
		std::map<unsigned, MoveData> _moveData;
		/// The page's preview; stays after the page closes until the next opening replaces it.
		std::unique_ptr<FakeObject> _moveListObject;
		std::wstring _moveListName;
		unsigned _moveListCount = 0;
		unsigned _moveListCursor = 0;
		unsigned _moveListTop = 0;
		/// Ticks the preview has been resting.
		unsigned _moveListTimer = 0;
		/// 0 running, 1 or 2 paused by that side, 3 closing: resumes once every input is released.
		uint8_t _paused = 0;
		uint8_t _cursor = 0;
		/// One reference each on the icons of spritesPaths, by MoveSprite.
		std::array<unsigned, MOVE_SPRITE_IMAGE_COUNT> _moveSprites{};
		/// The ids the page lists, in order.
		std::vector<unsigned> _moveOrder;
		/// The ids the cursor selects; the same list.
		std::vector<unsigned> _moveListShown;
		std::string _returnScene;
		bool _replaySaved = true;
		// The packed records are kept aligned, so that their fields can be read in place.
		/// The battle generator when the scene was built.
		alignas(4) RandomWrapper::SerializedWrapper _randomState{};
		alignas(4) GameParams _params{};

		/// Opens the move list page of the paused side's fighter with that order and title.
		void _openMoveList(const std::vector<unsigned> &order, const std::wstring &title);
		/// Fills _moveOrder (ordinary moves, then supers, then ultimates), _moveListShown and _moveListCount.
		void _calculateMoveListOrder();
		/// One tick of the open page with the pausing player's inputs.
		void _moveListUpdate(InputStruct input);
		/// Draws the open page for that fighter under that title, in the battle view.
		void _renderMoveList(Character *chr, const std::wstring &title) const;

		/// The fighter of the paused side: the left one when _paused is 1, else the right one.
		Character *_pausedCharacter() const;
		/// The select scene's arguments after this match: both fighters' devices, positions and
		/// palettes, stage 0, layout 0 and the current scene's name.
		/// A CharacterSelect::Arguments, owned by the caller.
		SceneArguments *_selectArguments() const;

		/// The stage decorations of the stage's objects file (owned by the caller); none when it has
		/// no file. A file that cannot be read throws; any error inside it is logged as
		/// "Error while loading objects: <text>" and gives no object.
		static std::vector<IObject *> _generateStageObjects(const StageEntry &stage);
		/// One side of the match from its chr.json, in the battle manager's field order. The roster
		/// entry checked that every key is there; a value of the wrong type throws the JSON library's error.
		static BattleManager::CharacterParams _characterParams(Character *chr, unsigned icon, const nlohmann::json &json);
		/// The stage's image, decorations and one platform per skeleton; both must outlive the
		/// battle manager's construction.
		static BattleManager::StageParams _stageParams(const StageEntry &stage, const std::vector<PlatformSkeleton> &platforms);
		/// The battle manager's three parameter sets, right side read first (its errors are reported
		/// first). Takes ownership of both fighters: a throw frees them; on return they belong to the
		/// battle manager the caller builds next from these parameters.
		struct MatchParams {
			BattleManager::StageParams stage;
			BattleManager::CharacterParams left;
			BattleManager::CharacterParams right;
		};
		static MatchParams _matchParams(
			const std::vector<PlatformSkeleton> &platforms, const StageEntry &stage, Character *leftChr, Character *rightChr,
			unsigned leftIcon, unsigned rightIcon, const nlohmann::json &leftJson, const nlohmann::json &rightJson
		);

		/// The factories' common part: the match the select scene of the InGame::Arguments resolves,
		/// after reporting "Creating scene..." when a progress callback is set. Throws
		/// std::invalid_argument "The <scene> needs the character select's arguments" without a select scene.
		static InitParams _matchFromSelect(SceneArguments *args, const std::string &scene);

		virtual void _renderPause() const;
		virtual void _pauseUpdate();
		/// Runs the item under the cursor; true closes the menu.
		virtual bool _pauseConfirm();

	public:
		/// The "in_game" factory: the match from the select scene of the InGame::Arguments, then the scene.
		/// Whatever the select scene, the fighters or the battle manager throw propagates.
		static IScene *create(SceneArguments *args);

		/// The common part: generator state, parameters, the input icons.
		explicit InGame(const GameParams &params);
		/// The whole match; takes ownership of both fighters, which pass to the new game->battleMgr.
		InGame(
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
		);
		/// The whole match from the select scene's resolved parameters.
		InGame(const InitParams &params, const std::string &returnScene, bool saveReplay);
		/// Releases the input icons and writes the replay (saveReplay). game->battleMgr is left in place.
		~InGame() override;

		/// Writes the match's replay under replayRoot, once per scene: a scene built not to save, or one
		/// that tried already (even in vain), writes nothing. A failure is logged and shown in the
		/// "Replay saving failure" box owned by the game window; it never throws. Main thread only.
		void saveReplay();

		/// The folder holding "replays" (the working directory) and the clock naming the file; tests
		/// point them elsewhere. Main thread only.
		static inline std::filesystem::path replayRoot = ".";
		static inline std::function<std::chrono::system_clock::time_point ()> replayClock = [] {
			return std::chrono::system_clock::now();
		};
		InGame(const InGame &) = delete;
		InGame &operator=(const InGame &) = delete;

		void render() const override;
		void update() override;
		void consumeEvent(const sf::Event &event) override;
	};
}

#endif //EMBERLATTICE_INGAME_HPP
