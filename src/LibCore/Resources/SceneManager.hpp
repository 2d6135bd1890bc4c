#ifndef EMBERLATTICE_SCENEMANAGER_HPP
#define EMBERLATTICE_SCENEMANAGER_HPP

#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <SFML/Window/Event.hpp>
#include "LibCore/Resources/IScene.hpp"
#include "LibCore/Resources/SceneArguments.hpp"

namespace Emberlattice
{
	/// Owns the registered scenes and the current one, and builds new scenes away from the main thread.
	/// Every public operation is called on the main thread.
	class SceneManager {
	public:
		/// One registry entry.
		struct SceneConstructor {
			/// Builds a new scene from its arguments (possibly null); the caller owns the result.
			std::function<IScene *(SceneArguments *)> constructor;
			/// Whether the scene is built behind the "loading" scene.
			bool needLoading = false;
		};

	private:
		bool _loading = false;
		std::string _currentScene;
		std::string _nextScene;
		// The arguments of the latest switch request.
		std::unique_ptr<SceneArguments> _args;
		std::shared_ptr<IScene> _oldScene;
		std::shared_ptr<IScene> _scene;
		std::map<std::string, SceneConstructor> _factory;
		std::thread _thread;

		// Guards _loading, _currentScene, _scene and _buildError against the worker's hand-over.
		mutable std::mutex _handOverLock;
		std::exception_ptr _buildError;
		std::string _failedScene;
		// The arguments the running build reads (owned by _args, or by _replacedArgs once a newer
		// request replaced them).
		SceneArguments *_buildArgs = nullptr;
		std::unique_ptr<SceneArguments> _replacedArgs;
		// Entries handed to the loading scene: each runs the registered constructor and counts itself.
		std::map<std::string, SceneConstructor> _loaderEntries;
		std::mutex _loaderLock;
		std::condition_variable _loaderDone;
		unsigned _runningLoaders = 0;

		void _applySwitchScene(bool immediate);
		void _showLoadingScene(std::function<void (IScene *)> onLoadingFinished);
		void _buildWithoutLoadingScene(const SceneConstructor &entry, bool immediate);
		void _buildOnWorker(std::function<IScene *(SceneArguments *)> constructor, SceneArguments *args, std::string name);
		const SceneConstructor *_loaderEntry(const std::string &name);
		void _onLoaderEnd();
		void _releaseArgs();
		void _endBuild();

	public:
		SceneManager() = default;
		/// Waits for the scene being built, then releases the registry, the scenes and the arguments.
		~SceneManager();
		SceneManager(const SceneManager &) = delete;
		SceneManager &operator=(const SceneManager &) = delete;

		/// Registers (or replaces in place) a scene; returns the entry as it was before.
		SceneConstructor registerScene(const std::string &name, const std::function<IScene *(SceneArguments *)> &constructor, bool requireLoadingScene);
		/// Requests a switch, taking ownership of args (null allowed). The first switch is built at once,
		/// later ones by the next update.
		void switchScene(const std::string &name, SceneArguments *args = nullptr);
		/// One simulation step: applies a pending switch, or updates the current scene.
		void update();
		/// Draws the current scene, or the previous one while the new one is being built.
		void render() const;
		/// Passes an event to the scene render() draws.
		void consumeEvent(const sf::Event &event);
		/// The current scene's name and the scene (null during a worker build).
		std::pair<std::string, IScene *> getCurrentScene() const;
		/// Whether a switch has been applied and its scene not handed over yet.
		bool isLoading() const;
		/// Whether a scene of that name is registered, so a switch to it can be asked for.
		bool hasScene(const std::string &name) const;
	};
}

#endif //EMBERLATTICE_SCENEMANAGER_HPP
