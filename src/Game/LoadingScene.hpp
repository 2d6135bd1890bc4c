#ifndef EMBERLATTICE_LOADINGSCENE_HPP
#define EMBERLATTICE_LOADINGSCENE_HPP

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <SFML/System/String.hpp>
#include "LibCore/Resources/IScene.hpp"
#include "LibCore/Resources/SceneArguments.hpp"

namespace Emberlattice
{
	/// The "loading" scene: builds the target scene on a thread of its own while it shows "Loading..."
	/// over a status line, then hands the built scene over on the main thread; a build that throws shows
	/// "Error." over the exception's text until the program ends.
	///
	/// Threads: update, render, consumeEvent and the destructor run on the main thread; the builder,
	/// the target's constructor and its progress reports on the loader thread. The status is read and
	/// written under the scene's mutex; the result is published once with release order and taken
	/// with acquire order. The destructor joins the loader thread, so it never outlives the scene.
	class LoadingScene : public IScene {
	public:
		/// Builds the target scene; runs on the loader thread; the result is owned by the caller.
		using Builder = std::function<IScene *(LoadingScene *)>;

	private:
		std::atomic<bool> _error = false;
		mutable std::mutex _mutex;
		sf::String _status;
		std::atomic<IScene *> _result = nullptr;
		std::function<void (IScene *)> _onLoadingFinished;
		std::function<void (LoadingScene *)> _onUpdate;
		std::thread _thread;

		void _load(std::unique_ptr<Builder> builder);

	public:
		/// The "loading" factory: builds the target registered in the core's LoadingArguments with its
		/// arguments, whose progress callbacks report into the new scene's status while it is built.
		static IScene *create(SceneArguments *args);

		/// Starts the loader thread on a copy of the builder.
		/// \param onLoadingFinished  gets the built scene, once, from update
		/// \param onUpdate           when set, runs at the start of each update
		LoadingScene(const Builder &builder, std::function<void (IScene *)> onLoadingFinished, std::function<void (LoadingScene *)> onUpdate);
		/// Waits for the loader thread, then releases a built scene that was never handed over.
		~LoadingScene() override;
		LoadingScene(const LoadingScene &) = delete;
		LoadingScene &operator=(const LoadingScene &) = delete;

		/// Replaces the status line with UTF-8 text; safe from any thread.
		void setStatus(const std::string &status);
		/// Replaces the status line; safe from any thread.
		void setStatus(const std::wstring &status);
		/// The status line now.
		sf::String getStatus() const;
		/// Whether the build failed.
		bool hasFailed() const;

		void render() const override;
		/// Runs the per-update callback, then hands over a scene built since the last update.
		void update() override;
		/// Feeds both players' keyboards and controllers, so that their states stay current.
		void consumeEvent(const sf::Event &event) override;
	};
}

#endif //EMBERLATTICE_LOADINGSCENE_HPP
