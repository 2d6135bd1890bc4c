/*
 * Drives the scene manager through its public calls and reads, from a journal written by the test
 * scenes, what was built, drawn, updated and destroyed, in which order and on which thread. The
 * first switch takes effect at once; a later one is a request that the next update turns into a
 * build on another thread, with either the previous scene or a loading scene shown meanwhile. A
 * gate holds the target's constructor so a test can examine the manager during the build, then
 * open it and wait for the hand-over.
 */
#include <stdexcept>
#include <gtest/gtest.h>
#include "LibCore/AssertionText.hpp"
#include "LibCore/Resources/SceneTestScenes.hpp"
#include "TestUtils.hpp"

using Emberlattice::IScene;
using Emberlattice::LoadingArguments;
using Emberlattice::SceneArguments;
using SceneTest::Args;
using SceneTest::Gate;
using SceneTest::Journal;
using SceneTest::waitUntil;
using TestUtils::thrownText;
using Texts = std::vector<std::string>;

namespace
{
	class SceneManagerFixture : public testing::Test {
	protected:
		Journal journal;
		Gate gate;
		/// A destruction a test lets run off the main thread.
		std::string offMainAllowed;
		// Declared after the journal and the gate, so it is destroyed before them: the registered
		// constructors pass both to the scenes they build.
		std::unique_ptr<Emberlattice::SceneManager> manager = std::make_unique<Emberlattice::SceneManager>();

		// The manager keeps the function and may run it on another thread long after this call, so
		// the name is captured by value. The gate is held by pointer and must live until the build
		// has ended.
		void add(const std::string &name, bool needLoading = false, Gate *sceneGate = nullptr)
		{
			this->manager->registerScene(name, [this, name, sceneGate](SceneArguments *args) {
				return new SceneTest::Scene(this->journal, name, args, sceneGate);
			}, needLoading);
		}

		// The manager wraps the target's constructor and arguments in LoadingArguments, so the
		// cast holds for this scene only. It must be registered without needLoading: a loading
		// scene that itself needs one is refused by an assertion.
		void addLoading()
		{
			this->manager->registerScene("loading", [this](SceneArguments *args) {
				return new SceneTest::LoadingScene(this->journal, *dynamic_cast<LoadingArguments *>(args));
			}, false);
		}

		// The caller owns the result until a switchScene succeeds with it; from then on the
		// manager releases it. The previous scene is only borrowed, for the constructor to look at
		// during the build.
		Args *args(const std::string &tag, SceneTest::Scene *previous = nullptr)
		{
			auto *result = new Args(this->journal, tag);

			result->previous = previous;
			return result;
		}

		// Null during a worker build, when the manager reports a name but no scene.
		SceneTest::Scene *current()
		{
			return dynamic_cast<SceneTest::Scene *>(this->manager->getCurrentScene().second);
		}

		/// Runs steps until the pending build has been handed over.
		bool waitHandOver()
		{
			// For a worker build no step is run here: one more update after the hand-over would
			// destroy the previous scene and update the new one, which the tests want to see for
			// themselves.
			return waitUntil([this] { return !this->manager->isLoading(); }, [this] {
				// A loading build hands over from the loading scene's update.
				if (dynamic_cast<SceneTest::LoadingScene *>(this->manager->getCurrentScene().second))
					this->manager->update();
			});
		}

		/// A fresh manager showing "title" and building "menu" with args(tag), held at the gate;
		/// "next" and "last" are registered too.
		bool startMenuBuild(bool behindLoading, Gate &buildGate, const std::string &tag)
		{
			// The old manager goes with this assignment and its scenes may still write to the
			// journal, so the journal is emptied only afterwards. Without that, a second round
			// would find the entries of the first.
			this->manager = std::make_unique<Emberlattice::SceneManager>();
			this->journal.take();
			this->journal.forget();
			this->addLoading();
			this->add("title");
			this->add("menu", behindLoading, &buildGate);
			this->add("next");
			this->add("last");
			this->manager->switchScene("title");
			// This only records the request; the update below starts the build, and the wait
			// returns once the constructor stands at the gate.
			this->manager->switchScene("menu", this->args(tag, this->current()));
			this->manager->update();
			return buildGate.waitReached();
		}

		// The order matters. The manager's destructor waits for a running build, so a closed gate
		// would block it for good; and a loading scene's thread can outlive the manager and still
		// write to the journal, so the entries are read only after those threads have ended.
		void TearDown() override
		{
			this->gate.open();
			this->manager.reset();
			EXPECT_TRUE(SceneTest::waitForLoaderThreads());
			for (auto &entry : this->journal.all()) {
				// Only entries that start with "destroy" are held to the main thread; builds may
				// run elsewhere.
				bool checked = entry.text.rfind("destroy", 0) == 0 && entry.text != this->offMainAllowed;

				EXPECT_TRUE(!checked || entry.onMain) << entry.text << " ran off the main thread";
			}
		}
	};

	class SceneManagerTest : public SceneManagerFixture {};
	class SceneManagerThreaded : public SceneManagerFixture {};

	// Finds the line number by searching the source for the needle after the marker, so the
	// expected assertion texts need no fixed numbers.
	std::string lineAfter(const std::string &marker, const std::string &needle)
	{
		return TestUtils::sourceLine("src/LibCore/Resources/SceneManager.cpp", needle, marker);
	}

	/// Passes a null scene to the hand-over handler, after building the target synchronously.
	class NullLoadingScene : public IScene {
	private:
		LoadingArguments _args;

	public:
		explicit NullLoadingScene(const LoadingArguments &args) : _args(args) {}

		void render() const override {}
		void consumeEvent(const sf::Event &) override {}
		void update() override
		{
			// Nothing will own the built scene, as null is what gets handed over, so it is deleted
			// here.
			delete this->_args.sceneConstructor->constructor(this->_args.arguments);
			this->_args.onLoadingFinished(nullptr);
		}
	};
}

TEST_F(SceneManagerTest, FirstSwitchIsBuiltAtOnce)
{
	this->add("title");
	this->add("other");
	this->manager->switchScene("title", this->args("A"));
	// No update has run yet: the build and the reading of its arguments took place inside
	// switchScene.
	EXPECT_EQ(this->journal.take(), (Texts{"build title", "title read A"}));
	EXPECT_TRUE(this->journal.onMain("build title"));
	EXPECT_EQ(this->manager->getCurrentScene().first, "title");
	ASSERT_NE(this->current(), nullptr);
	EXPECT_EQ(this->current()->name, "title");
	EXPECT_FALSE(this->manager->isLoading());
	this->manager->render();
	this->manager->consumeEvent(sf::Event{});
	this->manager->update();
	EXPECT_EQ(this->journal.take(), (Texts{"render title", "event title", "update title"}));
}

TEST_F(SceneManagerTest, RegisterReplacesInPlaceAndReturnsPreviousEntry)
{
	auto first = this->manager->registerScene("match", [](SceneArguments *) -> IScene * { return nullptr; }, true);

	// Nothing was registered under this name before, so the returned entry is empty.
	EXPECT_FALSE(first.constructor);
	EXPECT_FALSE(first.needLoading);
	this->add("match");

	auto second = this->manager->registerScene("match", {}, false);

	// This is the entry made by add, with needLoading false, and not the first one, which had it
	// true.
	EXPECT_TRUE(second.constructor);
	EXPECT_FALSE(second.needLoading);
	// The empty constructor now registered fails as a standard bad function call.
	EXPECT_THROW(this->manager->switchScene("match"), std::bad_function_call);
}

TEST_F(SceneManagerTest, ImmediateBuildFailurePropagatesAndKeepsLoading)
{
	this->manager->registerScene("title", [](SceneArguments *) -> IScene * { throw std::runtime_error("no title"); }, false);
	// The first build runs in the caller, so its exception leaves through switchScene itself. No
	// scene was installed, and the manager still counts as loading.
	EXPECT_THROW(this->manager->switchScene("title"), std::runtime_error);
	EXPECT_TRUE(this->manager->isLoading());
}

TEST_F(SceneManagerTest, AssertionTexts)
{
	const std::string file = "src/LibCore/Resources/SceneManager.cpp at line ";
	const std::string switchSig = "void Emberlattice::SceneManager::switchScene(const std::string&, Emberlattice::SceneArguments*)";
	struct Case {
		std::string condition;
		std::string line;
		std::string signature;
		std::string detail;
		std::function<void ()> fn;
	};
	// Kept outside the table so the test can see, after the refused switch, that the arguments are
	// still its own to delete.
	Args *unregisteredArgs = this->args("kept");
	// The cases share one manager and run in this order. The first two need a manager without a
	// scene, so they come before the switch to "title"; the one for "match" needs "loading" to be
	// unregistered, which holds because the case before it that tries to register it fails.
	std::vector<Case> cases = {
		{"this->_scene || this->_oldScene", lineAfter("SceneManager::render() const", "DEBUG_ASSERT("),
		 "void Emberlattice::SceneManager::render() const", "", [this] { this->manager->render(); }},
		{"this->_scene || this->_oldScene", lineAfter("SceneManager::consumeEvent(", "DEBUG_ASSERT("),
		 "void Emberlattice::SceneManager::consumeEvent(const sf::Event&)", "", [this] { this->manager->consumeEvent(sf::Event{}); }},
		{"name != \"loading\" || !requireLoadingScene", lineAfter("SceneManager::registerScene(", "DEBUG_ASSERT("),
		 "Emberlattice::SceneManager::SceneConstructor Emberlattice::SceneManager::registerScene(const std::string&, "
		 "const std::function<Emberlattice::IScene*(Emberlattice::SceneArguments*)>&, bool)", "",
		 [this] { this->add("loading", true); }},
		{"this->_factory.find(name) != this->_factory.end()", lineAfter("SceneManager::switchScene(", "DEBUG_ASSERT_MSG("),
		 switchSig, ": Scene 'nowhere' doesn't exist", [this, unregisteredArgs] { this->manager->switchScene("nowhere", unregisteredArgs); }},
		{"!this->_factory[name].needLoading || this->_factory.find(\"loading\") != this->_factory.end()",
		 lineAfter("SceneManager::switchScene(", "needLoading ||"), switchSig, "", [this] { this->manager->switchScene("match"); }},
		{"name != this->_currentScene", lineAfter("SceneManager::switchScene(", "DEBUG_ASSERT("), switchSig, "", [this] {
			this->manager->switchScene("title");
			// The first call succeeds and shows the title; the second names the current scene and
			// fails.
			this->manager->switchScene("title");
		}},
		{"result", lineAfter("onLoadingFinished = ", "DEBUG_ASSERT("),
		 "Emberlattice::SceneManager::_applySwitchScene(bool)::<lambda(Emberlattice::IScene*)>", "", [this] {
			// The title is on screen by now. A fresh manager makes this the first switch again, so
			// the loading scene is installed at once and the update below reaches its null
			// hand-over.
			this->manager.reset(new Emberlattice::SceneManager);
			this->manager->registerScene("loading", [](SceneArguments *a) {
				return new NullLoadingScene(*dynamic_cast<LoadingArguments *>(a));
			}, false);
			this->add("match", true);
			this->manager->switchScene("match");
			this->manager->update();
		}},
	};

	this->add("title");
	this->add("match", true);
	for (auto &c : cases) {
		auto text = thrownText(c.fn);
		auto prefix = "Debug Assertion " + c.condition + " failed in ";
		auto tail = file + c.line + " in " + c.signature + c.detail;

		// Only both ends are compared, which leaves open what stands before "src/" in the file
		// path.
		EXPECT_EQ(text.rfind(prefix, 0), 0U) << text << "\nexpected start: " << prefix;
		EXPECT_TRUE(TestUtils::endsWith(text, tail)) << text << "\nexpected end: " << tail;
	}
	// A failed check leaves the arguments with the caller.
	EXPECT_FALSE(this->journal.has("release kept"));
	delete unregisteredArgs;
}

TEST_F(SceneManagerThreaded, WorkerBuildDrawsPreviousSceneThenReleasesItOnMainThread)
{
	this->add("title");
	this->add("menu", false, &this->gate);
	this->manager->switchScene("title");

	auto *title = this->current();

	this->journal.take();
	this->manager->switchScene("menu", this->args("A", title));
	// Requested: the step applies the request and updates nothing.
	this->manager->update();
	ASSERT_TRUE(this->gate.waitReached());
	EXPECT_EQ(this->journal.take(), (Texts{"build menu"}));

	// Worker build: the previous scene is drawn and given events, nothing is updated.
	EXPECT_TRUE(this->manager->isLoading());
	// The name stays that of the previous scene until the hand-over, but no scene is given out.
	EXPECT_EQ(this->manager->getCurrentScene(), std::make_pair(std::string("title"), static_cast<IScene *>(nullptr)));
	this->manager->render();
	this->manager->consumeEvent(sf::Event{});
	this->manager->update();
	EXPECT_EQ(this->journal.take(), (Texts{"render title", "event title"}));

	this->gate.open();
	ASSERT_TRUE(this->waitHandOver());
	EXPECT_EQ(this->journal.take(), (Texts{"menu read A", "menu saw title"}));
	EXPECT_TRUE(this->journal.has("build menu"));
	// This looks up an entry already taken above: take() empties what is pending, while has() and
	// onMain() still find it.
	EXPECT_FALSE(this->journal.onMain("build menu"));
	EXPECT_EQ(this->manager->getCurrentScene().first, "menu");
	ASSERT_NE(this->current(), nullptr);
	this->manager->render();
	EXPECT_EQ(this->journal.take(), (Texts{"render menu"}));
	// The step after the hand-over releases the previous scene, then updates the new one.
	this->manager->update();
	EXPECT_EQ(this->journal.take(), (Texts{"destroy title", "update menu"}));
}

TEST_F(SceneManagerThreaded, SceneRequestingFromItsOwnUpdateIsThenOnlyDrawn)
{
	this->add("title");
	this->add("menu", false, &this->gate);
	this->manager->switchScene("title");
	this->current()->onUpdate = [this] {
		this->manager->switchScene("menu");
		// Written after switchScene returns, which shows that the title is still alive inside its
		// own update: the request must not destroy the scene that makes it.
		this->journal.add("title requested");
	};
	this->manager->update();
	EXPECT_EQ(this->journal.take(), (Texts{"build title", "update title", "title requested"}));
	// The next step applies the request and updates no scene; the title is only drawn from then on.
	this->manager->update();
	ASSERT_TRUE(this->gate.waitReached());
	this->manager->update();
	this->manager->render();
	EXPECT_EQ(this->journal.take(), (Texts{"build menu", "render title"}));
	this->gate.open();
	ASSERT_TRUE(this->waitHandOver());
	this->manager->update();
	EXPECT_EQ(this->current()->name, "menu");
	EXPECT_TRUE(this->journal.has("destroy title"));
}

TEST_F(SceneManagerThreaded, TwoRequestsInOneStepBuildOnlyTheSecond)
{
	this->add("title");
	this->add("a");
	this->add("b");
	this->manager->switchScene("title");
	this->manager->switchScene("a", this->args("A"));
	this->manager->switchScene("b", this->args("B"));
	// A is freed as soon as the second request replaces it, since no build had begun to read it.
	EXPECT_EQ(this->journal.take(), (Texts{"build title", "release A"}));
	this->manager->update();
	ASSERT_TRUE(this->waitHandOver());
	this->manager->update();
	EXPECT_EQ(this->journal.take(), (Texts{"build b", "b read B", "destroy title", "update b"}));
	EXPECT_FALSE(this->journal.has("build a"));
}

TEST_F(SceneManagerThreaded, LoadingBuildReportsTargetAndHandsOver)
{
	this->addLoading();
	this->add("title");
	this->add("match", true, &this->gate);
	this->manager->switchScene("title");

	auto *title = this->current();

	this->manager->switchScene("match", this->args("M", title));
	this->manager->update();
	ASSERT_TRUE(this->gate.waitReached());

	// Unlike a worker build, a loading build reports the target's name at once, together with the
	// loading scene.
	auto [name, scene] = this->manager->getCurrentScene();
	auto *loading = dynamic_cast<SceneTest::LoadingScene *>(scene);

	EXPECT_EQ(name, "match");
	ASSERT_NE(loading, nullptr);
	EXPECT_TRUE(this->manager->isLoading());
	// The target's constructor reported through the callbacks the loading scene set.
	EXPECT_EQ(loading->status(), "building match");
	// The name is already the target's, so switching to it again fails.
	EXPECT_THROW(this->manager->switchScene("match"), _AssertionFailedException);
	this->journal.take();
	this->manager->render();
	this->manager->consumeEvent(sf::Event{});
	this->manager->update();
	// During this build the loading scene takes the full place of the current one: it is drawn,
	// given events and updated.
	EXPECT_EQ(this->journal.take(), (Texts{"render loading", "event loading", "update loading"}));

	this->gate.open();
	// This status shows that the thread has finished the build, so the very next update is the one
	// that hands over. An update run earlier would only add another "update loading" entry.
	ASSERT_TRUE(waitUntil([loading] { return loading->status() == "Cleaning up..."; }));
	// The hand-over releases the scene shown before the loading scene at once...
	this->manager->update();
	EXPECT_EQ(this->journal.take(), (Texts{"match read M", "match saw title", "update loading", "destroy title"}));
	EXPECT_FALSE(this->manager->isLoading());
	EXPECT_EQ(this->manager->getCurrentScene().first, "match");
	EXPECT_EQ(this->current()->name, "match");
	// ...and the loading scene at the next step, which updates the new scene.
	this->manager->update();
	EXPECT_EQ(this->journal.take(), (Texts{"destroy loading", "update match"}));
}

TEST_F(SceneManagerThreaded, FirstSwitchBehindLoadingSceneInstallsItAtOnce)
{
	this->addLoading();
	this->add("match", true);
	this->manager->switchScene("match", this->args("M"));
	EXPECT_EQ(this->manager->getCurrentScene().first, "match");
	EXPECT_NE(dynamic_cast<SceneTest::LoadingScene *>(this->manager->getCurrentScene().second), nullptr);
	// The loading scene is there without any update, but the target still needs steps, which this
	// wait runs.
	ASSERT_TRUE(this->waitHandOver());
	this->manager->update();
	EXPECT_EQ(this->current()->name, "match");
	EXPECT_TRUE(this->journal.has("destroy loading"));
	EXPECT_TRUE(this->journal.has("update match"));
}

TEST_F(SceneManagerThreaded, RequestDuringBuildWaitsForHandOver)
{
	for (bool behindLoading : {false, true}) {
		SCOPED_TRACE(behindLoading ? "loading build" : "worker build");

		Gate buildGate;

		ASSERT_TRUE(this->startMenuBuild(behindLoading, buildGate, "A"));
		this->manager->switchScene("next", this->args("N"));
		// A step while the constructor is held must leave the request pending instead of starting
		// a second build.
		this->manager->update();
		EXPECT_FALSE(this->journal.has("build next"));
		buildGate.open();
		ASSERT_TRUE(this->waitHandOver());
		this->journal.take();
		// The first step after the hand-over applies the request; the fresh scene is its previous scene.
		this->manager->update();
		ASSERT_TRUE(this->waitHandOver());
		this->manager->update();

		auto texts = this->journal.take();

		// The menu is handed over, then replaced before it gets an update of its own; it serves
		// only as the previous scene.
		EXPECT_EQ(std::count(texts.begin(), texts.end(), "update menu"), 0);
		EXPECT_NE(std::find(texts.begin(), texts.end(), "build next"), texts.end());
		EXPECT_NE(std::find(texts.begin(), texts.end(), "destroy menu"), texts.end());
		EXPECT_EQ(texts.back(), "update next");
		EXPECT_EQ(this->current()->name, "next");
	}
}

TEST_F(SceneManagerThreaded, BuildArgumentsOutliveNewerRequest)
{
	for (bool behindLoading : {false, true}) {
		SCOPED_TRACE(behindLoading ? "loading build" : "worker build");

		Gate buildGate;

		ASSERT_TRUE(this->startMenuBuild(behindLoading, buildGate, "A"));
		// Replacing the build's arguments keeps them until the build ends; replacing B frees B at once.
		this->manager->switchScene("next", this->args("B"));
		this->manager->switchScene("last", this->args("C"));
		// A is not in the list although a newer request has replaced it: the constructor at the
		// gate has yet to read it.
		EXPECT_EQ(this->journal.take(), (Texts{"build title", "build menu", "release B"}));
		buildGate.open();
		ASSERT_TRUE(this->waitHandOver());
		this->manager->update();

		auto texts = this->journal.take();
		auto read = std::find(texts.begin(), texts.end(), "menu read A");
		auto released = std::find(texts.begin(), texts.end(), "release A");

		ASSERT_NE(read, texts.end());
		ASSERT_NE(released, texts.end());
		EXPECT_LT(read, released);
		ASSERT_TRUE(this->waitHandOver());
		this->manager->update();
		EXPECT_TRUE(this->journal.has("last read C"));
		// The arguments of the scene on show stay alive with it; they are released only when the
		// manager goes.
		EXPECT_FALSE(this->journal.has("release C"));
	}
	this->manager.reset();
	EXPECT_TRUE(this->journal.has("release C"));
}

TEST_F(SceneManagerThreaded, WorkerExceptionIsLoggedAndRethrownByNextUpdate)
{
	TestUtils::TempDir dir;
	auto logPath = dir.file("scenes.log");

	testing::internal::CaptureStdout();
	{
		// The failure is logged through this context. The inner block ends it before the log file
		// is read.
		Emberlattice::Game context(logPath);

		this->add("title");
		this->manager->registerScene("broken", [](SceneArguments *) -> IScene * {
			throw std::runtime_error("disk on fire");
		}, false);
		this->manager->switchScene("title");
		this->manager->switchScene("broken");
		this->manager->update();

		bool thrown = false;

		// When the worker fails is not known, so steps are repeated until one of them throws.
		ASSERT_TRUE(waitUntil([&thrown] { return thrown; }, [this, &thrown] {
			try {
				this->manager->update();
			} catch (std::runtime_error &e) {
				EXPECT_STREQ(e.what(), "disk on fire");
				thrown = true;
			}
		}));
		// Reported once; the previous scene stays on screen.
		EXPECT_NO_THROW(this->manager->update());
		this->manager->render();
		EXPECT_TRUE(this->journal.has("render title"));
		// The manager goes while the context still exists.
		this->manager.reset();
	}
	Emberlattice::game = nullptr;
	testing::internal::GetCapturedStdout();

	auto lines = TestUtils::readLines(logPath);

	// Exactly one line, although further updates ran after the failure.
	EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto &line) {
		return TestUtils::endsWith(line, "[FATAL]: Building scene 'broken' failed: disk on fire");
	}), 1);
}

TEST_F(SceneManagerThreaded, DestructionWaitsForRunningBuild)
{
	for (bool behindLoading : {false, true}) {
		SCOPED_TRACE(behindLoading ? "loading build" : "worker build");

		Gate buildGate;

		ASSERT_TRUE(this->startMenuBuild(behindLoading, buildGate, "A"));

		// The reset below blocks this thread until the build ends, so another thread has to open
		// the gate. The pause gives the destructor time to start while the constructor is still
		// held.
		std::thread opener([&buildGate] {
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
			buildGate.open();
		});

		// The constructor still reads its arguments and the previous scene while the manager goes.
		this->manager.reset();
		opener.join();

		auto texts = this->journal.take();
		auto saw = std::find(texts.begin(), texts.end(), "menu saw title");

		ASSERT_NE(saw, texts.end());
		// The constructor looks at the title and reads A, so both may go only after it is done
		// with them.
		EXPECT_LT(saw, std::find(texts.begin(), texts.end(), "destroy title"));
		EXPECT_LT(saw, std::find(texts.begin(), texts.end(), "release A"));
		ASSERT_TRUE(SceneTest::waitForLoaderThreads());
		// With a worker build the manager itself disposes of the unused menu, on the main thread.
		// Behind a loading scene that is left to the thread, hence the wait above and the
		// exception below.
		if (!behindLoading) {
			EXPECT_TRUE(this->journal.onMain("destroy menu"));
		}
	}
	// The abandoned loading scene's thread disposes of the scene it built once the manager is gone.
	this->offMainAllowed = "destroy menu";
}
