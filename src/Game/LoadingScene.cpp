/*
 * Runs a scene's construction on a worker thread while the main thread keeps drawing a status
 * line. The factory wraps the target's constructor in a builder, _load runs it and publishes the
 * result through an atomic pointer, and update takes that pointer and passes it to the finish
 * callback. A failure travels separately, as a status text followed by an atomic flag.
 */
#include "Game/LoadingScene.hpp"
#include "LibCore/Assert.hpp"
#include "LibCore/Inputs/ControllerInput.hpp"
#include "LibCore/Inputs/KeyboardInput.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/LoadingArguments.hpp"

namespace Emberlattice
{
	IScene *LoadingScene::create(SceneArguments *args)
	{
		auto *loading = dynamic_cast<LoadingArguments *>(args);

		DEBUG_ASSERT(loading && loading->sceneConstructor);

		// Captures the constructor entry and the target's arguments rather than the
		// LoadingArguments object, so the thread does not depend on that object's lifetime.
		Builder builder = [entry = loading->sceneConstructor, target = loading->arguments](LoadingScene *scene) {
			// The target's arguments outlive this scene: leave no callback pointing at it.
			struct Detach {
				SceneArguments *target;

				// Runs on a normal return and on an exception alike, so the callbacks are cleared
				// even when the target's constructor throws.
				~Detach()
				{
					if (this->target) {
						this->target->reportProgressA = nullptr;
						this->target->reportProgressW = nullptr;
					}
				}
			} detach{target};

			if (target) {
				target->reportProgressA = [scene](const std::string &text) { scene->setStatus(text); };
				target->reportProgressW = [scene](const std::wstring &text) { scene->setStatus(text); };
			}
			return entry->constructor(target);
		};

		return new LoadingScene(builder, loading->onLoadingFinished, nullptr);
	}

	LoadingScene::LoadingScene(const Builder &builder, std::function<void (IScene *)> onLoadingFinished, std::function<void (LoadingScene *)> onUpdate) :
		_onLoadingFinished(std::move(onLoadingFinished)),
		_onUpdate(std::move(onUpdate))
	{
		// Started in the constructor's body, when the members that _load uses are already
		// initialized. The builder travels in a unique_ptr so that _load can destroy it, captures
		// included, at a moment of its own choosing.
		this->_thread = std::thread(&LoadingScene::_load, this, std::make_unique<Builder>(builder));
	}

	LoadingScene::~LoadingScene()
	{
		if (game)
			game->logger.debug("~LoadingScene()");
		// The join must precede the delete: until the thread ends it can still write to the status
		// or publish a result. The exchange gives null if update has already taken the scene.
		if (this->_thread.joinable())
			this->_thread.join();
		delete this->_result.exchange(nullptr, std::memory_order_acquire);
	}

	void LoadingScene::_load(std::unique_ptr<Builder> builder)
	{
		std::string error;

		try {
			std::unique_ptr<IScene> scene{(*builder)(this)};

			this->setStatus(std::string("Cleaning up..."));
			// The builder's captures are gone before the scene becomes visible to the main thread.
			builder.reset();
			this->_result.store(scene.release(), std::memory_order_release);
			return;
		} catch (std::exception &e) {
			error = e.what();
		} catch (...) {
			error = "Unknown exception";
		}
		builder.reset();
		// The text first: whoever sees the failure flag must also see why.
		this->setStatus(error);
		this->_error = true;
		if (game)
			game->logger.error(error);
	}

	void LoadingScene::setStatus(const std::string &status)
	{
		// Converted before the lock is taken, so the mutex is held only for the move.
		auto text = sf::String::fromUtf8(status.begin(), status.end());
		std::lock_guard<std::mutex> guard(this->_mutex);

		this->_status = std::move(text);
	}

	void LoadingScene::setStatus(const std::wstring &status)
	{
		sf::String text{status};
		std::lock_guard<std::mutex> guard(this->_mutex);

		this->_status = std::move(text);
	}

	sf::String LoadingScene::getStatus() const
	{
		// The guard lives until the returned copy has been made.
		std::lock_guard<std::mutex> guard(this->_mutex);

		return this->_status;
	}

	bool LoadingScene::hasFailed() const
	{
		return this->_error;
	}

	void LoadingScene::update()
	{
		if (this->_onUpdate)
			this->_onUpdate(this);

		// Swapping in null makes the handover happen once; null means there is nothing to hand
		// over.
		auto *scene = this->_result.exchange(nullptr, std::memory_order_acquire);

		// From here the callback is responsible for the scene. It must be set, since calling an
		// empty std::function throws.
		if (scene)
			this->_onLoadingFinished(scene);
	}

	void LoadingScene::render() const
	{
		auto &screen = *game->screen;

		screen.setView(sf::View{sf::FloatRect{0, 0, 1680, 960}});
		screen.clear(sf::Color{160, 160, 160, 255});
		screen.borderColor(2, sf::Color::Black);
		screen.fillColor(sf::Color::White);
		screen.textSize(50);
		screen.displayElement(this->_error ? "Error." : "Loading...", {0, 440}, 1680, Screen::ALIGN_CENTER);
		{
			std::lock_guard<std::mutex> guard(this->_mutex);

			screen.displayElement(this->_status, {0, 490}, 1680, Screen::ALIGN_CENTER);
		}
		screen.borderColor(0, sf::Color{0, 0, 0, 255});
		screen.textSize(30);
	}

	void LoadingScene::consumeEvent(const sf::Event &event)
	{
		IInput *devices[] = {
			game->p1Inputs.first.get(), game->p2Inputs.first.get(),
			game->p1Inputs.second.get(), game->p2Inputs.second.get()
		};

		for (auto *device : devices)
			if (device)
				device->consumeEvent(event);
	}
}
