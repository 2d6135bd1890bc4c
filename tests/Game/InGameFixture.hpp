#ifndef EMBERLATTICE_TESTS_INGAMEFIXTURE_HPP
#define EMBERLATTICE_TESTS_INGAMEFIXTURE_HPP

#include <bitset>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>
#include "Game/CharacterSelect.hpp"
#include "Game/InGame.hpp"
#include "Game/Scenes/StageEntry.hpp"
#include "LibCore/Inputs/IInput.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/ContextFixture.hpp"
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "HangBound.hpp"

namespace InGameTest
{
	using namespace Emberlattice;

	/// A device whose inputs the test holds and releases; its hold counts advance on update, as a
	/// live device's do, pause included.
	class PadInput : public IInput {
	public:
		std::string name;
		std::bitset<INPUT_NUMBER> held;

		explicit PadInput(std::string name = "Controller") : name(std::move(name)) {}

		bool isPressed(InputEnum input) const override { return this->_counts[input] > 0; }
		InputStruct getInputs() const override { return InputStruct::fromHoldCounts(this->_counts); }
		void update() override
		{
			for (size_t i = 0; i < INPUT_NUMBER; i++)
				this->_counts[i] = this->held[i] ? this->_counts[i] + 1 : 0;
		}
		void consumeEvent(const sf::Event &) override {}
		std::string getName() const override { return this->name; }
		std::vector<std::string> getKeyNames() const override { return std::vector<std::string>(INPUT_NUMBER); }

	private:
		std::array<int, INPUT_NUMBER> _counts{};
	};

	/// The scene's protected state and operations.
	class InGameProbe : public InGame {
	public:
		using InGame::InGame;
		using InGame::_moveList;
		using InGame::_moveData;
		using InGame::_moveListObject;
		using InGame::_moveListName;
		using InGame::_moveListCount;
		using InGame::_moveListCursor;
		using InGame::_moveListTop;
		using InGame::_moveListTimer;
		using InGame::_paused;
		using InGame::_cursor;
		using InGame::_moveSprites;
		using InGame::_moveOrder;
		using InGame::_moveListShown;
		using InGame::_returnScene;
		using InGame::_replaySaved;
		using InGame::_randomState;
		using InGame::_params;
		using InGame::_generateStageObjects;
		using InGame::_calculateMoveListOrder;
		using InGame::_moveListUpdate;
		using InGame::_pauseUpdate;
		using InGame::_pauseConfirm;
	};

	// The match state the construction tests read, reached through pointers to members.
	struct BattleAccess : BattleManager {
		static constexpr auto stageObjects = &BattleAccess::_stageObjects;
		static constexpr auto platforms = &BattleAccess::_platforms;
	};

	/// A scene that only records the arguments it was built with.
	class RecordingScene : public IScene {
	public:
		void render() const override {}
		void update() override {}
		void consumeEvent(const sf::Event &) override {}
	};

	/// A context with a window, both fighters' chr.json and the first demo stage; the scene under test
	/// is built as the "in_game" scene of the scene manager, and the scenes it switches to record their
	/// arguments.
	class Fixture : public ::testing::Test {
	protected:
		TestUtils::Context context;
		unsigned leftIcon = 0;
		unsigned rightIcon = 0;
		nlohmann::json leftJson;
		nlohmann::json rightJson;
		std::optional<StageEntry> stage;
		/// The arguments of the last switch to "char_select" (null when none), and the scenes entered;
		/// written by the scene manager's worker under the lock.
		std::unique_ptr<CharacterSelect::Arguments> selectArgs;
		std::vector<std::string> entered;
		std::mutex enteredLock;
		std::condition_variable enteredChanged;

		void SetUp() override
		{
			game->screen = std::make_unique<Screen>("in game");
			ASSERT_TRUE(game->font.loadFromFile("assets/fonts/game.ttf"));
			game->screen->setFont(game->font);
			this->leftIcon = game->textureMgr.load("assets/stages/platforms/platform.png");
			this->rightIcon = game->textureMgr.load("assets/stages/random.png");
			this->rightJson = nlohmann::json::parse(TestUtils::readFile("assets/characters/sparring/chr.json"));
			this->leftJson = this->rightJson;
			this->stage.emplace(stageJson("assets/stages/cinder_terrace_objects.json"));
			for (auto name : {"char_select", "title_screen"})
				game->sceneMgr.registerScene(name, [this, name](SceneArguments *args) -> IScene * {
					std::lock_guard<std::mutex> guard(this->enteredLock);

					this->entered.emplace_back(name);
					if (auto *select = dynamic_cast<CharacterSelect::Arguments *>(args))
						this->selectArgs = std::make_unique<CharacterSelect::Arguments>(*select);
					this->enteredChanged.notify_all();
					return new RecordingScene();
				}, false);
		}

		void TearDown() override
		{
			if (!game)
				return;
			this->stage.reset();
			game->battleMgr.reset();
			game->textureMgr.remove(this->leftIcon);
			game->textureMgr.remove(this->rightIcon);
		}

		/// The first demo stage with the objects file given (none when empty).
		static nlohmann::json stageJson(const std::string &objects)
		{
			auto list = nlohmann::json::parse(TestUtils::readFile("assets/stages/list.json"));
			auto json = list[0];

			if (objects.empty())
				json.erase("objects");
			else
				json["objects"] = objects;
			return json;
		}

		static Character *fighter(unsigned index, std::shared_ptr<IInput> input)
		{
			return new Character(index, "assets/characters/sparring", {}, std::move(input));
		}

		/// The scene built from the fixture's stage and chr.json, its first layout, with the devices given.
		std::unique_ptr<InGameProbe> build(std::shared_ptr<IInput> left, std::shared_ptr<IInput> right, unsigned leftIndex = 0, unsigned rightIndex = 1)
		{
			return std::make_unique<InGameProbe>(
				InGame::GameParams{0, 0, 0}, this->stage->platforms[0], *this->stage,
				fighter(leftIndex, std::move(left)), fighter(rightIndex, std::move(right)),
				this->leftIcon, this->rightIcon, this->leftJson, this->rightJson, false, "char_select"
			);
		}

		/// Makes the scene the scene manager's current "in_game" scene; returns it.
		InGameProbe &enter(std::unique_ptr<InGameProbe> scene)
		{
			auto *result = scene.get();
			auto shared = std::make_shared<std::unique_ptr<InGameProbe>>(std::move(scene));

			game->sceneMgr.registerScene("in_game", [shared](SceneArguments *) -> IScene * { return shared->release(); }, false);
			game->sceneMgr.switchScene("in_game");
			game->sceneMgr.update();
			EXPECT_EQ(game->sceneMgr.getCurrentScene().second, result);
			return *result;
		}

		/// Waits (within a hang bound) for the scene manager's worker to build a scene the scene
		/// switched to, then lets the manager hand it over; the scenes entered so far.
		std::vector<std::string> waitForSwitch()
		{
			{
				std::unique_lock<std::mutex> lock(this->enteredLock);

				EXPECT_TRUE(this->enteredChanged.wait_for(lock, TestUtils::hangBound(std::chrono::seconds(10)), [this] { return !this->entered.empty(); }));
			}
			// The worker publishes the scene right after the factory returns.
			auto deadline = std::chrono::steady_clock::now() + TestUtils::hangBound(std::chrono::seconds(10));

			while (game->sceneMgr.isLoading() && std::chrono::steady_clock::now() < deadline)
				std::this_thread::yield();
			EXPECT_FALSE(game->sceneMgr.isLoading());
			game->sceneMgr.update();
			std::lock_guard<std::mutex> guard(this->enteredLock);
			return this->entered;
		}

		/// The scenes entered so far.
		std::vector<std::string> enteredScenes()
		{
			std::lock_guard<std::mutex> guard(this->enteredLock);

			return this->entered;
		}

		static sf::Event key(sf::Keyboard::Key code)
		{
			sf::Event event;

			event.type = sf::Event::KeyPressed;
			event.key = {code, false, false, false, false};
			return event;
		}

		static sf::Image capture()
		{
			sf::Texture texture;
			sf::Vector2u size = game->screen->getSize();

			EXPECT_TRUE(texture.create(size.x, size.y));
			texture.update(*game->screen);
			return texture.copyToImage();
		}

		/// The window's pixel at a point of the battle view.
		static sf::Color at(const sf::Image &frame, float x, float y)
		{
			sf::Vector2i pixel = game->screen->mapCoordsToPixel({x, y});

			return frame.getPixel(static_cast<unsigned>(pixel.x), static_cast<unsigned>(pixel.y));
		}
	};
}

#endif //EMBERLATTICE_TESTS_INGAMEFIXTURE_HPP
