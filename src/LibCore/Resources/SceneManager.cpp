/*
 * Owns the scene on display and replaces it, building the next one at once, on a worker thread or
 * behind a loading scene. switchScene normally just records the name and arguments, and the next
 * update that finds no build under way starts the switch. The finished scene is stored and
 * _loading cleared together under _handOverLock; the following update then frees the previous
 * scene and the arguments the build used. A separate lock guards the count of constructors running
 * behind a loading scene, which the destructor waits to see at zero.
 */
#include "LibCore/Resources/SceneManager.hpp"
#include "LibCore/Resources/LoadingArguments.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Assert.hpp"

namespace Emberlattice
{
	SceneManager::~SceneManager()
	{
		// The worker stores into _scene and reads the arguments, so it has to end before either is
		// released.
		if (this->_thread.joinable())
			this->_thread.join();

		// A constructor running behind the loading scene still reads the arguments, the previous scene
		// and the context: wait for it before any of them goes.
		std::unique_lock<std::mutex> lock(this->_loaderLock);

		this->_loaderDone.wait(lock, [this] { return this->_runningLoaders == 0; });
		lock.unlock();
		this->_factory.clear();
		this->_scene.reset();
		this->_oldScene.reset();
		this->_args.reset();
		this->_replacedArgs.reset();
	}

	SceneManager::SceneConstructor SceneManager::registerScene(const std::string &name, const std::function<IScene *(SceneArguments *)> &constructor, bool requireLoadingScene)
	{
		DEBUG_ASSERT(name != "loading" || !requireLoadingScene);

		auto &entry = this->_factory[name];
		// For a name not registered before, this is the empty entry that the lookup has just
		// created.
		auto previous = entry;

		entry.constructor = constructor;
		entry.needLoading = requireLoadingScene;
		return previous;
	}

	void SceneManager::switchScene(const std::string &name, SceneArguments *args)
	{
		bool applyNow;

		{
			std::lock_guard<std::mutex> guard(this->_handOverLock);

			DEBUG_ASSERT(name != this->_currentScene);
			applyNow = !this->_scene && !this->_loading;
		}
		DEBUG_ASSERT_MSG(this->_factory.find(name) != this->_factory.end(), "Scene '" + name + "' doesn't exist");
		DEBUG_ASSERT(!this->_factory[name].needLoading || this->_factory.find("loading") != this->_factory.end());
		// A further call before the switch starts replaces the waiting name and arguments, so the
		// last request wins.
		this->_releaseArgs();
		this->_args.reset(args);
		this->_nextScene = name;
		if (applyNow)
			this->_applySwitchScene(true);
	}

	void SceneManager::update()
	{
		std::exception_ptr error;
		std::string failedScene;
		bool loading;
		IScene *scene;

		{
			std::lock_guard<std::mutex> guard(this->_handOverLock);

			// Taken out of the member, so one failed build is thrown by one update.
			error = std::exchange(this->_buildError, nullptr);
			failedScene = this->_failedScene;
			loading = this->_loading;
			scene = this->_scene.get();
		}
		if (error) {
			try {
				std::rethrow_exception(error);
			} catch (std::exception &e) {
				if (game)
					game->logger.fatal("Building scene '" + failedScene + "' failed: " + e.what());
			} catch (...) {
				if (game)
					game->logger.fatal("Building scene '" + failedScene + "' failed: unknown exception");
			}
			std::rethrow_exception(error);
		}
		if (!loading) {
			this->_oldScene.reset();
			this->_endBuild();
			// A scene requested again while the worker was building it is current by now, and
			// starts no second switch.
			if (!this->_nextScene.empty() && this->_nextScene != this->_currentScene) {
				this->_applySwitchScene(false);
				// The pointer read above belongs to the outgoing scene, which gets no further
				// update.
				return;
			}
		}
		// Called with the lock released: std::mutex is not recursive, and a scene that calls
		// switchScene or getCurrentScene from its update would lock it twice.
		if (scene)
			scene->update();
	}

	void SceneManager::render() const
	{
		IScene *scene;

		{
			std::lock_guard<std::mutex> guard(this->_handOverLock);

			DEBUG_ASSERT(this->_scene || this->_oldScene);
			// While the worker builds, _scene is null and the previous scene stays on display.
			scene = this->_scene ? this->_scene.get() : this->_oldScene.get();
		}
		scene->render();
	}

	void SceneManager::consumeEvent(const sf::Event &event)
	{
		IScene *scene;

		{
			std::lock_guard<std::mutex> guard(this->_handOverLock);

			DEBUG_ASSERT(this->_scene || this->_oldScene);
			scene = this->_scene ? this->_scene.get() : this->_oldScene.get();
		}
		scene->consumeEvent(event);
	}

	std::pair<std::string, IScene *> SceneManager::getCurrentScene() const
	{
		std::lock_guard<std::mutex> guard(this->_handOverLock);

		return {this->_currentScene, this->_scene.get()};
	}

	bool SceneManager::isLoading() const
	{
		std::lock_guard<std::mutex> guard(this->_handOverLock);

		return this->_loading;
	}

	// Only called while no build is under way, so no other thread touches the members meanwhile.
	void SceneManager::_applySwitchScene(bool immediate)
	{
		auto &entry = this->_factory[this->_nextScene];

		{
			std::lock_guard<std::mutex> guard(this->_handOverLock);

			this->_loading = true;
			this->_oldScene = this->_scene;
		}
		// Marks these arguments as in use, so a switchScene during the build parks them in
		// _replacedArgs instead of deleting them.
		this->_buildArgs = this->_args.get();
		if (entry.needLoading) {
			// Called by the loading scene, on the main thread, with the scene it built.
			auto onLoadingFinished = [this](IScene *result) {
				auto shownBefore = std::move(this->_oldScene);

				// The loading scene is the caller here, so _oldScene keeps it alive until a later
				// update. The scene shown before it is destroyed now, ahead of taking the lock.
				this->_oldScene = this->_scene;
				shownBefore.reset();
				DEBUG_ASSERT(result);

				std::shared_ptr<IScene> built(result);
				std::lock_guard<std::mutex> guard(this->_handOverLock);

				this->_scene = std::move(built);
				this->_loading = false;
			};

			this->_showLoadingScene(std::move(onLoadingFinished));
		} else
			this->_buildWithoutLoadingScene(entry, immediate);
		this->_nextScene.clear();
	}

	// The loading scene builds the target behind itself and hands it over through onLoadingFinished.
	void SceneManager::_showLoadingScene(std::function<void (IScene *)> onLoadingFinished)
	{
		// A local that ends with this call: the loading scene has to copy what it needs while it
		// is being constructed.
		LoadingArguments loadingArgs;
		std::shared_ptr<IScene> loadingScene;

		loadingArgs.onLoadingFinished = std::move(onLoadingFinished);
		loadingArgs.sceneConstructor = this->_loaderEntry(this->_nextScene);
		loadingArgs.arguments = this->_args.get();
		{
			std::lock_guard<std::mutex> guard(this->_loaderLock);

			// Counted before the loading scene exists, because its loader may finish at once. An
			// _onLoaderEnd that came first would find zero, and the destructor would then wait for
			// a loader already gone.
			this->_runningLoaders++;
		}
		try {
			loadingScene.reset(this->_factory["loading"].constructor(&loadingArgs));
		} catch (...) {
			// No loading scene, so no loader thread to wait for.
			this->_onLoaderEnd();
			throw;
		}

		std::lock_guard<std::mutex> guard(this->_handOverLock);

		this->_scene = std::move(loadingScene);
		// The target's name is current from here on, although _scene holds the loading scene until
		// the hand-over.
		this->_currentScene = this->_nextScene;
	}

	// Nothing is shown meanwhile: the first switch builds at once, later ones on the worker thread.
	void SceneManager::_buildWithoutLoadingScene(const SceneConstructor &entry, bool immediate)
	{
		{
			std::lock_guard<std::mutex> guard(this->_handOverLock);

			this->_scene.reset();
		}
		// An earlier worker has already handed its scene over, but its thread object must be
		// joined: assigning to a joinable std::thread terminates the process.
		if (this->_thread.joinable())
			this->_thread.join();
		if (!immediate) {
			// The thread gets its own copies of the constructor and the name, as _nextScene is
			// cleared right after this. The arguments go by pointer and stay owned by the manager.
			this->_thread = std::thread(&SceneManager::_buildOnWorker, this, entry.constructor, this->_args.get(), this->_nextScene);
			return;
		}

		std::shared_ptr<IScene> scene(entry.constructor(this->_args.get()));

		{
			std::lock_guard<std::mutex> guard(this->_handOverLock);

			this->_scene = std::move(scene);
			this->_currentScene = this->_nextScene;
			this->_loading = false;
		}
		this->_endBuild();
	}

	void SceneManager::_buildOnWorker(std::function<IScene *(SceneArguments *)> constructor, SceneArguments *args, std::string name)
	{
		try {
			// Built before the lock is taken, so the main thread can go on updating and rendering
			// during a long constructor.
			std::shared_ptr<IScene> scene(constructor(args));
			std::lock_guard<std::mutex> guard(this->_handOverLock);

			this->_scene = std::move(scene);
			this->_currentScene = std::move(name);
			this->_loading = false;
		} catch (...) {
			std::lock_guard<std::mutex> guard(this->_handOverLock);

			// An exception that left the thread function would end the process, so it is stored
			// for the next update to log and rethrow on the main thread.
			this->_buildError = std::current_exception();
			this->_failedScene = name;
		}
	}

	const SceneManager::SceneConstructor *SceneManager::_loaderEntry(const std::string &name)
	{
		// One entry per name, never changed once made: a loader thread may still be inside it.
		auto it = this->_loaderEntries.find(name);

		if (it == this->_loaderEntries.end()) {
			// Held as a pointer to the registered entry, so a later registerScene under this name
			// takes effect without changing the wrapper.
			const SceneConstructor *target = &this->_factory[name];
			auto wrapper = [this, target](SceneArguments *args) {
				// The destructor runs on a return and on an exception alike, so a constructor that
				// throws is still counted as ended.
				struct EndGuard {
					SceneManager *manager;

					~EndGuard() { this->manager->_onLoaderEnd(); }
				} endGuard{this};

				return target->constructor(args);
			};

			it = this->_loaderEntries.emplace(name, SceneConstructor{wrapper, true}).first;
		}
		return &it->second;
	}

	void SceneManager::_onLoaderEnd()
	{
		// Notified under the lock: once the destructor sees zero, this thread no longer touches the manager.
		std::lock_guard<std::mutex> guard(this->_loaderLock);

		if (this->_runningLoaders)
			this->_runningLoaders--;
		this->_loaderDone.notify_all();
	}

	void SceneManager::_releaseArgs()
	{
		// Arguments a build still reads live on until the build ends.
		if (this->_args && this->_args.get() == this->_buildArgs)
			this->_replacedArgs = std::move(this->_args);
		this->_args.reset();
	}

	void SceneManager::_endBuild()
	{
		this->_buildArgs = nullptr;
		this->_replacedArgs.reset();
	}

	bool SceneManager::hasScene(const std::string &name) const
	{
		return this->_factory.find(name) != this->_factory.end();
	}
}
