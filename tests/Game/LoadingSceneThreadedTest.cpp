/*
 * Checks that a loading scene builds its target on another thread while the main thread keeps
 * updating, drawing and passing events. Some tests construct the scene directly through a small
 * owner that collects what it hands over; others go through the game's scene manager with
 * registered scenes. Gates hold a builder at a known point so that the main thread can look at the
 * state in between, and a journal records builds and destructions. The usual order is to wait
 * until the gate is reached, check, open it, then update until the new scene arrives.
 */
#include <atomic>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <gtest/gtest.h>
#include "Game/GameMain.hpp"
#include "Game/LoadingScene.hpp"
#include "Game/Settings.hpp"
#include "LibCore/Inputs/ControllerInput.hpp"
#include "LibCore/Inputs/KeyboardInput.hpp"
#include "LibCore/Resources/LoadingArguments.hpp"
#include "LibCore/Resources/Network/Connection.hpp"
#include "LibCore/Resources/Network/NetTestTools.hpp"
#include "LibCore/Os/Display.hpp"
#include "LibCore/ContextFixture.hpp"
#include "LibCore/Resources/SceneTestScenes.hpp"

using namespace Emberlattice;
using SceneTest::Args;
using SceneTest::Gate;
using SceneTest::Journal;
using SceneTest::waitUntil;

namespace
{
	/// A scene that records its destruction.
	class Built : public IScene {
	public:
		// A reference, so the journal has to outlive the scene: the destructor still writes to it.
		Journal &journal;
		std::string name;

		Built(Journal &j, std::string n) : journal(j), name(std::move(n)) {}
		~Built() override { this->journal.add("destroy " + this->name); }
		void render() const override {}
		void update() override {}
		void consumeEvent(const sf::Event &) override {}
	};

	/// A loading scene built directly, with the hand-overs it makes.
	class Loading {
	public:
		std::vector<IScene *> handedOver;
		std::unique_ptr<LoadingScene> scene;

		// The callback fills handedOver, which is declared before the scene and so exists before
		// the builder can finish.
		explicit Loading(const LoadingScene::Builder &builder)
		{
			this->scene = std::make_unique<LoadingScene>(builder, [this](IScene *built) {
				this->handedOver.push_back(built);
			}, nullptr);
		}
		// The loading scene goes first, since its destruction waits for a running builder. Scenes
		// already handed over belong to this object and are deleted here; an unclaimed one is left
		// to the loading scene.
		~Loading()
		{
			this->scene.reset();
			for (auto *built : this->handedOver)
				delete built;
		}

		/// Updates until a scene was handed over (bounded).
		bool waitHandOver()
		{
			// The hand-over happens inside update, so waiting without the second function would
			// never see one.
			return waitUntil([this] { return !this->handedOver.empty(); }, [this] { this->scene->update(); });
		}
	};

	// sf::Event holds a union: the type tells the reader which member is valid, so the two are set
	// together.
	sf::Event key(sf::Keyboard::Key code, bool pressed)
	{
		sf::Event event{};

		event.type = pressed ? sf::Event::KeyPressed : sf::Event::KeyReleased;
		event.key.code = code;
		return event;
	}

	sf::Event button(unsigned joystick, unsigned number, bool pressed)
	{
		sf::Event event{};

		event.type = pressed ? sf::Event::JoystickButtonPressed : sf::Event::JoystickButtonReleased;
		event.joystickButton = {joystick, number};
		return event;
	}

	/// The game's scene manager with the real loading scene and journaled stand-ins.
	class LoadingManagerFixture : public testing::Test {
	protected:
		// Before the context, whose scenes write to the journal until it goes.
		Journal journal;
		// Destroyed after the context, whose scenes may still refer to it, because members go in
		// reverse order of declaration.
		Gate gate;
		TestUtils::Context context;

		void SetUp() override
		{
			registerScenes();
			this->add("title", false);
		}

		// With behindLoading the manager shows a loading scene while the constructor runs on its
		// thread. The lambda keeps the gate's pointer, so a gate passed here must live as long as
		// the registration is used.
		void add(const std::string &name, bool behindLoading, Gate *sceneGate = nullptr)
		{
			game->sceneMgr.registerScene(name, [this, name, sceneGate](SceneArguments *args) {
				return new SceneTest::Scene(this->journal, name, args, sceneGate);
			}, behindLoading);
		}

		std::string currentName()
		{
			// The cast gives null for a loading scene or a Built, hence an empty name;
			// waitForScene therefore suits scenes registered through add.
			auto *scene = dynamic_cast<SceneTest::Scene *>(game->sceneMgr.getCurrentScene().second);

			return scene ? scene->name : "";
		}

		bool waitForScene(const std::string &name)
		{
			return waitUntil([this, &name] { return this->currentName() == name; }, [] { game->sceneMgr.update(); });
		}
	};
}

TEST(LoadingSceneThreaded, SilentBuildIsHandedOverOnceAfterCleaningUp)
{
	TestUtils::Context context;
	Journal journal;
	Gate gate;
	std::atomic<int> calls = 0;
	// The lambda refers to the journal, the gate and the counter, which are declared earlier and
	// so outlive the loading scene and its thread.
	Loading loading{[&](LoadingScene *) -> IScene * {
		calls++;
		gate.pass();
		return new Built(journal, "target");
	}};

	ASSERT_TRUE(gate.waitReached());
	EXPECT_EQ(loading.scene->getStatus(), "");
	EXPECT_FALSE(loading.scene->hasFailed());
	// An update while the builder is held must return without a hand-over instead of waiting for
	// it.
	loading.scene->update();
	EXPECT_TRUE(loading.handedOver.empty());
	gate.open();
	ASSERT_TRUE(loading.waitHandOver());
	EXPECT_EQ(loading.scene->getStatus(), "Cleaning up...");
	// Further updates must not hand the same scene over again, or it would be deleted twice.
	for (int i = 0; i < 3; i++)
		loading.scene->update();
	EXPECT_EQ(loading.handedOver.size(), 1U);
	EXPECT_EQ(calls, 1);
	EXPECT_EQ(dynamic_cast<Built *>(loading.handedOver[0])->name, "target");
}

TEST(LoadingSceneThreaded, FailedBuildShowsTheErrorAndHandsNothingOver)
{
	TestUtils::Context context;
	{
		Loading loading{[](LoadingScene *) -> IScene * { throw std::runtime_error("hp is missing"); }};

		// No update is needed here: the failure is recorded by the building side itself.
		ASSERT_TRUE(waitUntil([&loading] { return loading.scene->hasFailed(); }));
		EXPECT_EQ(loading.scene->getStatus(), "hp is missing");
		for (int i = 0; i < 5; i++)
			loading.scene->update();
		EXPECT_TRUE(loading.handedOver.empty());
	}

	// Read after the inner block, so that the destructor's line is in the log.
	auto lines = context.finish();

	EXPECT_EQ(TestUtils::countLines(lines, "[ERROR]: hp is missing"), 1);
	// Counts the bare text as well: a result of 1 means the error line is its only appearance.
	EXPECT_EQ(TestUtils::countLines(lines, "hp is missing"), 1);
	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: ~LoadingScene()"), 1);
}

TEST(LoadingSceneThreaded, DestroyedDuringTheBuildWaitsAndReleasesTheUnclaimedScene)
{
	TestUtils::Context context;
	Journal journal;
	Gate gate;
	std::atomic<bool> destroyed = false;
	auto loading = std::make_unique<Loading>([&](LoadingScene *scene) -> IScene * {
		gate.pass();
		// Touches the loading scene after the main thread asked to destroy it.
		scene->setStatus(std::string("still building"));
		return new Built(journal, "late");
	});

	ASSERT_TRUE(gate.waitReached());

	// The reset blocks until the builder returns, so it runs on its own thread and leaves this one
	// free to open the gate.
	std::thread destroyer([&] {
		loading.reset();
		destroyed = true;
	});

	// The destruction cannot end while the builder is held.
	EXPECT_FALSE(destroyed);
	gate.open();
	destroyer.join();
	EXPECT_TRUE(destroyed);
	// No update ran, so nothing claimed the scene and the loading scene had to delete it.
	EXPECT_TRUE(journal.has("destroy late"));
}

TEST_F(LoadingManagerFixture, LoadingSceneReportsProgressOfTheTarget)
{
	// One gate after each report stops the builder there, so the status can be read before the
	// next report replaces it.
	Gate narrow;
	Gate wide;
	auto *args = new Args(this->journal, "match");

	game->sceneMgr.registerScene("match", [&](SceneArguments *a) -> IScene * {
		// The narrow text is UTF-8: the bytes C3 A9 must show up in the status as the single
		// character U+00E9.
		a->reportProgressA("Chargement \xC3\xA9tape 1");
		narrow.pass();
		a->reportProgressW(L"\u00C9tape 2");
		wide.pass();
		return new Built(this->journal, "match");
	}, true);
	game->sceneMgr.switchScene("title");
	game->sceneMgr.switchScene("match", args);
	game->sceneMgr.update();

	// This pointer is good until the target replaces the loading scene, so it is not used after
	// the second gate opens.
	auto *loading = dynamic_cast<LoadingScene *>(game->sceneMgr.getCurrentScene().second);

	ASSERT_NE(loading, nullptr);
	ASSERT_TRUE(narrow.waitReached());
	EXPECT_EQ(loading->getStatus(), sf::String(L"Chargement \u00E9tape 1"));
	narrow.open();
	ASSERT_TRUE(wide.waitReached());
	EXPECT_EQ(loading->getStatus(), sf::String(L"\u00C9tape 2"));
	wide.open();
	ASSERT_TRUE(waitUntil([] { return !game->sceneMgr.isLoading(); }, [] { game->sceneMgr.update(); }));
	EXPECT_NE(dynamic_cast<Built *>(game->sceneMgr.getCurrentScene().second), nullptr);
	// The arguments outlive the loading scene: their callbacks no longer point at it.
	EXPECT_FALSE(args->reportProgressA);
	EXPECT_FALSE(args->reportProgressW);
}

TEST_F(LoadingManagerFixture, EventsDuringLoadingReachBothPlayersDevices)
{
	std::istringstream none;

	game->p1Inputs = loadPlayerInputs(none);
	game->p2Inputs = loadPlayerInputs(none);
	// Player 2 gets a key of its own, so the two keyboard devices are told apart: W for player 1,
	// Num1 for player 2. Button 0 of joystick 0 stays shared by both controllers.
	game->p2Inputs.first->changeInput(INPUT_N, sf::Keyboard::Num1);
	this->add("match", true, &this->gate);
	game->sceneMgr.switchScene("title");
	for (auto &event : {key(sf::Keyboard::W, true), key(sf::Keyboard::Num1, true), button(0, 0, true)})
		for (IInput *device : {(IInput *)game->p1Inputs.first.get(), (IInput *)game->p2Inputs.first.get(), (IInput *)game->p1Inputs.second.get(), (IInput *)game->p2Inputs.second.get()})
			device->consumeEvent(event);
	ASSERT_TRUE(game->p1Inputs.first->isPressed(INPUT_N));
	ASSERT_TRUE(game->p2Inputs.first->isPressed(INPUT_N));
	ASSERT_TRUE(game->p1Inputs.second->isPressed(INPUT_N));
	ASSERT_TRUE(game->p2Inputs.second->isPressed(INPUT_N));
	game->sceneMgr.switchScene("match", new Args(this->journal, "match"));
	game->sceneMgr.update();
	ASSERT_TRUE(this->gate.waitReached());
	ASSERT_NE(dynamic_cast<LoadingScene *>(game->sceneMgr.getCurrentScene().second), nullptr);
	// The releases go through the manager while the loading scene is current. If it swallowed
	// them, the four devices would still report the input as pressed once the match starts.
	for (auto &event : {key(sf::Keyboard::W, false), key(sf::Keyboard::Num1, false), button(0, 0, false)})
		game->sceneMgr.consumeEvent(event);
	this->gate.open();
	ASSERT_TRUE(this->waitForScene("match"));
	EXPECT_FALSE(game->p1Inputs.first->isPressed(INPUT_N));
	EXPECT_FALSE(game->p2Inputs.first->isPressed(INPUT_N));
	EXPECT_FALSE(game->p1Inputs.second->isPressed(INPUT_N));
	EXPECT_FALSE(game->p2Inputs.second->isPressed(INPUT_N));
	// No step saw the press: the first update counts it once, as a tap, and nothing stays held.
	game->p1Inputs.first->update();
	EXPECT_EQ(game->p1Inputs.first->getInputs().n, 1);
	game->p1Inputs.first->update();
	EXPECT_EQ(game->p1Inputs.first->getInputs().n, 0);
}

TEST_F(LoadingManagerFixture, TwoLoadingSwitchesInARowEachGetTheirOwnLoader)
{
	auto record = [this] { this->journal.add("build"); };

	game->sceneMgr.registerScene("first", [&](SceneArguments *) -> IScene * {
		record();
		this->gate.pass();
		return new Built(this->journal, "first");
	}, true);
	game->sceneMgr.registerScene("second", [&](SceneArguments *) -> IScene * {
		record();
		return new Built(this->journal, "second");
	}, true);
	game->sceneMgr.switchScene("title");
	game->sceneMgr.switchScene("first");
	game->sceneMgr.update();
	ASSERT_TRUE(this->gate.waitReached());

	// Requested while the first builder is still held, so its loader has to finish and go away
	// before or while the second does its work.
	game->sceneMgr.switchScene("second");
	this->gate.open();
	ASSERT_TRUE(waitUntil([] {
		auto *built = dynamic_cast<Built *>(game->sceneMgr.getCurrentScene().second);

		return built && built->name == "second" && !game->sceneMgr.isLoading();
	}, [] { game->sceneMgr.update(); }));
	game->sceneMgr.update();
	EXPECT_TRUE(this->journal.has("destroy first"));

	auto entries = this->journal.all();
	auto builds = std::count_if(entries.begin(), entries.end(), [](auto &entry) { return entry.text == "build"; });
	// Entries carry the thread they came from; a build on the main thread would freeze the screen.
	auto onMain = std::count_if(entries.begin(), entries.end(), [](auto &entry) { return entry.text == "build" && entry.onMain; });

	EXPECT_EQ(builds, 2);
	EXPECT_EQ(onMain, 0);
	// Two destructor lines mean that neither loader was reused for the other target or left
	// behind.
	EXPECT_EQ(TestUtils::countLines(this->context.finish(), "[DBUG]: ~LoadingScene()"), 2);
}

TEST_F(LoadingManagerFixture, ShutDownEndsTheSessionAConstructorWaitsFor)
{
	Gate waiting;
	std::atomic<bool> peerEnded = false;
	auto network = std::make_shared<NetTest::MemoryNetwork>();
	auto connection = std::make_shared<NetTest::HostProbe>("hal", network->socket(NetTest::SELF));
	// The shared pointer is moved into the game below, so the builder reaches the connection
	// through this one.
	Connection *raw = connection.get();

	// An opponent that never reports the menu: only the end of the session ends the wait.
	connection->addPeer(NetTest::PEER, NetTest::PEER_PORT, 1);
	connection->setMenus(3, 0);
	connection->start();
	game->connection = std::move(connection);
	game->sceneMgr.registerScene("online", [&](SceneArguments *) -> IScene * {
		// Opened by the builder itself, so pass does not block and merely marks the point as
		// reached.
		waiting.open();
		waiting.pass();
		raw->waitForOpponent();
		peerEnded = raw->isTerminated();
		return new Built(this->journal, "online");
	}, true);
	game->sceneMgr.switchScene("title");
	game->sceneMgr.switchScene("online");
	game->sceneMgr.update();
	ASSERT_TRUE(waiting.waitReached());
	// Has to come before finish: tearing the scenes down waits for the builder, which waits in
	// turn for the session to end.
	endNetplay();
	this->context.finish();
	// Read after finish, when the builder has returned and stored its value.
	EXPECT_TRUE(peerEnded);
	EXPECT_TRUE(this->journal.has("destroy online"));
}

namespace
{
	/// Pixels of the band of logical rows [top, bottom) that differ from the loading screen's grey.
	int inkIn(const sf::Image &image, float top, float bottom)
	{
		// The bands are given for a height of 960 and scaled to the image. With 480 pixel rows,
		// the band 440 to 490 covers rows 220 to 244; the check against size.y stops a band at the
		// image's last row.
		auto size = image.getSize();
		int ink = 0;

		for (auto y = static_cast<unsigned>(top * size.y / 960); y < bottom * size.y / 960 && y < size.y; y++)
			for (unsigned x = 0; x < size.x; x++)
				ink += image.getPixel(x, y) != sf::Color{160, 160, 160};
		return ink;
	}
}

TEST(LoadingSceneThreaded, ShowsLoadingOrErrorOverTheStatusLine)
{
	if (!Os::hasDisplay())
		GTEST_SKIP() << "no display";

	TestUtils::Context context;

	ASSERT_TRUE(game->font.loadFromFile("assets/fonts/game.ttf"));
	game->screen = std::make_unique<Screen>("loading");
	game->screen->setFont(game->font);

	Gate gate;
	Loading loading{[&gate](LoadingScene *) -> IScene * {
		gate.pass();
		throw std::runtime_error("hp is missing");
	}};

	// The builder is held before it throws, so the first picture shows the building state with an
	// empty status.
	ASSERT_TRUE(gate.waitReached());
	loading.scene->render();

	auto building = TestUtils::capture(*game->screen);

	gate.open();
	ASSERT_TRUE(waitUntil([&loading] { return loading.scene->hasFailed(); }));
	loading.scene->render();

	auto failed = TestUtils::capture(*game->screen);

	// Nothing outside the two lines; a title over an empty status line, then over the error.
	EXPECT_EQ(inkIn(building, 0, 430), 0);
	EXPECT_EQ(inkIn(failed, 0, 430), 0);
	EXPECT_GT(inkIn(building, 440, 490), 0);
	EXPECT_EQ(inkIn(building, 515, 960), 0);
	EXPECT_GT(inkIn(failed, 515, 570), 0);
	EXPECT_EQ(inkIn(failed, 570, 960), 0);
	// "Error." is narrower than "Loading...".
	EXPECT_LT(inkIn(failed, 440, 490), inkIn(building, 440, 490));
	game->screen.reset();
}
