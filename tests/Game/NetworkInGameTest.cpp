/*
 * Runs the client and server online match scenes in one process, on an in-memory network and held
 * devices instead of sockets and keys. The fixture builds a scene from two delayed devices and a
 * clock that moves only when a test assigns it, and the probe opens the scene's protected state. A
 * test that needs a connection stores it in the game before it builds the scene, because the scene
 * hooks its desync callback onto that connection.
 */
#include <memory>
#include <string>
#include <gtest/gtest.h>
#include "InGameFixture.hpp"
#include "Game/NetworkInGame.hpp"
#include "LibCore/Inputs/DelayInput.hpp"
#include "LibCore/Resources/Network/ClientConnection.hpp"
#include "LibCore/Resources/Network/MemoryNetwork.hpp"

using namespace InGameTest;

namespace
{
	const sf::IpAddress SELF{127, 0, 0, 1};

	/// The scene's protected state.
	template<typename Scene>
	class NetProbe : public Scene {
	public:
		using Scene::Scene;
		using Scene::_desync;
		using Scene::_leftInput;
		using Scene::_rightInput;
		using InGame::_paused;
		using InGame::_replaySaved;
	};

	/// An online match scene on delayed held devices, with a connection of its own on the in-memory
	/// network when asked for.
	class NetworkMatch : public Fixture {
	protected:
		std::shared_ptr<MemoryNetwork> network = std::make_shared<MemoryNetwork>();
		std::shared_ptr<DelayInput> left = std::make_shared<DelayInput>(std::make_shared<PadInput>());
		std::shared_ptr<DelayInput> right = std::make_shared<DelayInput>(std::make_shared<PadInput>());
		sf::Time now = sf::Time::Zero;

		void TearDown() override
		{
			// The connection goes before the base teardown runs; a game that was never created is
			// skipped.
			if (game)
				game->connection.reset();
			Fixture::TearDown();
		}

		template<typename Scene>
		std::unique_ptr<NetProbe<Scene>> build(unsigned delay)
		{
			this->left->flush(delay);
			this->right->flush(delay);
			// The clock callback captures the fixture and reads its time at each call, so the
			// scene may only be updated while the fixture exists.
			return std::make_unique<NetProbe<Scene>>(
				nullptr, InGame::GameParams{0, 0, 0}, this->stage->platforms[0], *this->stage,
				fighter(0, this->left), fighter(1, this->right),
				this->leftIcon, this->rightIcon, this->leftJson, this->rightJson,
				[this] { return this->now; }
			);
		}
	};
}

TEST_F(NetworkMatch, DesyncReportOnTheConnectionShowsTheWarningUntilTheSceneGoes)
{
	game->connection = std::make_shared<ClientConnection>("client", this->network->socket(SELF));

	auto scene = this->build<ClientInGame>(2);

	EXPECT_FALSE(scene->_replaySaved) << "the online match writes its replay";
	EXPECT_EQ(scene->_leftInput, this->left.get());
	EXPECT_EQ(scene->_rightInput, this->right.get());

	// Calling a copy of the callback directly stands for a desync report, so no packet has to
	// travel.
	auto callback = game->connection->onDesync;

	ASSERT_TRUE(callback);
	{
		Connection::Remote peer{*game->connection, SELF, 40999};

		// A closed peer sends nothing when it goes.
		peer.state = -1;
		callback(peer, 120, 0x12AB, 0xFFEE0001);
	}

	auto lines = scene->_desync.lines();

	ASSERT_TRUE(lines);
	EXPECT_EQ(lines->first, "Invalid checksum on frame 120");
	// Checksums are padded to eight upper-case hex digits: 0x12AB reads 000012AB.
	EXPECT_EQ(lines->second, "000012AB computed but received FFEE0001");
	// The overlay and the warning draw without touching the match.
	auto frame = game->battleMgr->getCurrentFrame();

	scene->render();
	EXPECT_EQ(game->battleMgr->getCurrentFrame(), frame);

	// The report came at time zero, so 1.99 s still shows the warning and exactly 2 s is already
	// too late.
	this->now = sf::seconds(1.99f);
	scene->update();
	EXPECT_TRUE(scene->_desync.lines());
	this->now = sf::seconds(2.0f);
	scene->update();
	EXPECT_FALSE(scene->_desync.lines()) << "the update drops it after two seconds";

	scene.reset();
	EXPECT_FALSE(game->connection->onDesync) << "no callback outlives the scene";
}

TEST_F(NetworkMatch, ClientEscapeLeavesTheMatchRunning)
{
	game->connection = std::make_shared<ClientConnection>("client", this->network->socket(SELF));

	// Released from its unique_ptr, which would otherwise delete the scene that the manager keeps
	// as its current one.
	auto &scene = *this->build<ClientInGame>(1).release();
	auto shared = std::make_shared<IScene *>(&scene);

	game->sceneMgr.registerScene("client_in_game", [shared](SceneArguments *) { return *shared; }, false);
	game->sceneMgr.switchScene("client_in_game");
	game->sceneMgr.update();
	ASSERT_EQ(game->sceneMgr.getCurrentScene().second, &scene);

	game->sceneMgr.consumeEvent(key(sf::Keyboard::Escape));
	EXPECT_EQ(scene._paused, 0) << "the online match never pauses";
	// A requested switch only starts on a later update, so a few updates are needed to show that
	// none was queued.
	for (int i = 0; i < 3; i++)
		game->sceneMgr.update();
	EXPECT_FALSE(game->sceneMgr.isLoading());
	EXPECT_EQ(game->sceneMgr.getCurrentScene().second, &scene) << "nobody returns until the host does";
	EXPECT_TRUE(this->enteredScenes().empty());
}

TEST_F(NetworkMatch, DevicesThatAreNotDelayedAreRefused)
{
	// The right device is delayed and only the left is not: one plain device is enough for the
	// refusal.
	EXPECT_THROW(NetProbe<ServerInGame>(
		nullptr, InGame::GameParams{0, 0, 0}, this->stage->platforms[0], *this->stage,
		fighter(0, std::make_shared<PadInput>()), fighter(1, this->right),
		this->leftIcon, this->rightIcon, this->leftJson, this->rightJson
	), std::invalid_argument);
}
