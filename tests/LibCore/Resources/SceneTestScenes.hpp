#ifndef EMBERLATTICE_TESTS_SCENETESTSCENES_HPP
#define EMBERLATTICE_TESTS_SCENETESTSCENES_HPP

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/IScene.hpp"
#include "LibCore/Resources/LoadingArguments.hpp"
#include "LibCore/Resources/SceneArguments.hpp"
#include "LibCore/Resources/SceneManager.hpp"
#include "HangBound.hpp"

namespace SceneTest
{
	/// What happened to scenes and arguments, in order, with whether it ran on the test's main thread.
	class Journal {
	public:
		struct Entry {
			std::string text;
			bool onMain;
		};

	private:
		mutable std::mutex _lock;
		std::vector<Entry> _archive;
		std::vector<Entry> _taken;
		std::vector<Entry> _entries;
		std::thread::id _main = std::this_thread::get_id();

		const Entry *_find(const std::string &text) const
		{
			for (auto *list : {&this->_taken, &this->_entries})
				for (auto &entry : *list)
					if (entry.text == text)
						return &entry;
			return nullptr;
		}

	public:
		void add(const std::string &text)
		{
			std::lock_guard<std::mutex> guard(this->_lock);

			this->_entries.push_back({text, std::this_thread::get_id() == this->_main});
		}

		/// The texts added since the last call.
		std::vector<std::string> take()
		{
			std::lock_guard<std::mutex> guard(this->_lock);
			std::vector<std::string> texts;

			for (auto &entry : this->_entries)
				texts.push_back(entry.text);
			this->_taken.insert(this->_taken.end(), this->_entries.begin(), this->_entries.end());
			this->_entries.clear();
			return texts;
		}

		/// Whether the text was added since the last forget.
		bool has(const std::string &text) const
		{
			std::lock_guard<std::mutex> guard(this->_lock);

			return this->_find(text);
		}

		/// Whether the first entry with this text since the last forget ran on the main thread.
		bool onMain(const std::string &text) const
		{
			std::lock_guard<std::mutex> guard(this->_lock);
			auto *entry = this->_find(text);

			return entry && entry->onMain;
		}

		/// Starts a new round for has and onMain; all still returns everything.
		void forget()
		{
			std::lock_guard<std::mutex> guard(this->_lock);

			for (auto *list : {&this->_taken, &this->_entries}) {
				this->_archive.insert(this->_archive.end(), list->begin(), list->end());
				list->clear();
			}
		}

		/// Every entry ever added.
		std::vector<Entry> all() const
		{
			std::lock_guard<std::mutex> guard(this->_lock);
			std::vector<Entry> result = this->_archive;

			result.insert(result.end(), this->_taken.begin(), this->_taken.end());
			result.insert(result.end(), this->_entries.begin(), this->_entries.end());
			return result;
		}
	};

	/// A latch a constructor waits on; opens by itself after 10 s so that a broken test cannot hang.
	class Gate {
	private:
		std::mutex _lock;
		std::condition_variable _cv;
		bool _open = false;
		bool _reached = false;

	public:
		void open()
		{
			std::lock_guard<std::mutex> guard(this->_lock);

			this->_open = true;
			this->_cv.notify_all();
		}

		void pass()
		{
			std::unique_lock<std::mutex> lock(this->_lock);

			this->_reached = true;
			this->_cv.notify_all();
			this->_cv.wait_for(lock, TestUtils::hangBound(std::chrono::seconds(10)), [this] { return this->_open; });
		}

		/// Waits until a constructor stands at the gate.
		bool waitReached()
		{
			std::unique_lock<std::mutex> lock(this->_lock);

			return this->_cv.wait_for(lock, TestUtils::hangBound(std::chrono::seconds(10)), [this] { return this->_reached; });
		}
	};

	/// Polls the condition for at most 10 s, running the step between polls.
	inline bool waitUntil(const std::function<bool ()> &condition, const std::function<void ()> &step = {})
	{
		for (int i = 0; i < 10000; i++) {
			if (condition())
				return true;
			if (step)
				step();
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		return condition();
	}

	class Scene;

	/// Arguments that log their release; a constructor reads `tag` and, when set, the scene `previous`.
	class Args : public Emberlattice::SceneArguments {
	public:
		Journal &journal;
		std::string tag;
		Scene *previous = nullptr;

		Args(Journal &j, std::string t) : journal(j), tag(std::move(t)) {}
		~Args() override { this->journal.add("release " + this->tag); }
	};

	/// A scene that logs its construction, operations and destruction.
	class Scene : public Emberlattice::IScene {
	public:
		Journal &journal;
		std::string name;
		std::function<void ()> onUpdate;

		Scene(Journal &j, std::string n, Emberlattice::SceneArguments *args, Gate *gate) :
			journal(j),
			name(std::move(n))
		{
			auto *own = dynamic_cast<Args *>(args);

			this->journal.add("build " + this->name);
			if (own && own->reportProgressA)
				own->reportProgressA("building " + this->name);
			if (gate)
				gate->pass();
			if (own) {
				this->journal.add(this->name + " read " + own->tag);
				if (own->previous)
					this->journal.add(this->name + " saw " + own->previous->name);
			}
		}
		~Scene() override { this->journal.add("destroy " + this->name); }

		void render() const override { this->journal.add("render " + this->name); }
		void update() override
		{
			this->journal.add("update " + this->name);
			if (this->onUpdate)
				this->onUpdate();
		}
		void consumeEvent(const sf::Event &) override { this->journal.add("event " + this->name); }
	};

	/// Loader threads of LoadingScene still running.
	inline std::atomic<int> runningLoaderThreads{0};

	/// Stands in for the game's loading scene, with exactly the behaviour the scene manager relies on:
	/// the constructor starts and detaches a thread that sets the target's progress callbacks, builds
	/// the target and hands it over; update passes it to onLoadingFinished once; a failed build sets
	/// the error state, shows the text, logs it at error level and hands nothing over.
	class LoadingScene : public Emberlattice::IScene {
	private:
		struct Shared {
			std::mutex lock;
			std::string status;
			bool error = false;
			bool abandoned = false;
			Emberlattice::IScene *built = nullptr;
		};

		Journal &_journal;
		std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
		std::function<void (Emberlattice::IScene *)> _onLoadingFinished;

	public:
		LoadingScene(Journal &journal, const Emberlattice::LoadingArguments &args) :
			_journal(journal),
			_onLoadingFinished(args.onLoadingFinished)
		{
			runningLoaderThreads++;
			std::thread([shared = this->_shared, entry = args.sceneConstructor, target = args.arguments] {
				if (target) {
					target->reportProgressA = [shared](const std::string &text) {
						std::lock_guard<std::mutex> guard(shared->lock);

						shared->status = text;
					};
					target->reportProgressW = [shared](const std::wstring &text) {
						std::lock_guard<std::mutex> guard(shared->lock);

						shared->status = std::string(text.begin(), text.end());
					};
				}
				try {
					auto *scene = entry->constructor(target);
					std::lock_guard<std::mutex> guard(shared->lock);

					shared->status = "Cleaning up...";
					if (shared->abandoned)
						delete scene;
					else
						shared->built = scene;
				} catch (std::exception &e) {
					std::lock_guard<std::mutex> guard(shared->lock);

					shared->error = true;
					shared->status = e.what();
					if (Emberlattice::game && !shared->abandoned)
						Emberlattice::game->logger.error(e.what());
				}
				runningLoaderThreads--;
			}).detach();
		}

		~LoadingScene() override
		{
			std::lock_guard<std::mutex> guard(this->_shared->lock);

			this->_journal.add("destroy loading");
			this->_shared->abandoned = true;
			delete this->_shared->built;
		}

		std::string status() const
		{
			std::lock_guard<std::mutex> guard(this->_shared->lock);

			return this->_shared->status;
		}

		bool failed() const
		{
			std::lock_guard<std::mutex> guard(this->_shared->lock);

			return this->_shared->error;
		}

		void render() const override { this->_journal.add("render loading"); }
		void consumeEvent(const sf::Event &) override { this->_journal.add("event loading"); }
		void update() override
		{
			Emberlattice::IScene *scene;

			{
				std::lock_guard<std::mutex> guard(this->_shared->lock);

				scene = std::exchange(this->_shared->built, nullptr);
			}
			this->_journal.add("update loading");
			if (scene)
				this->_onLoadingFinished(scene);
		}
	};

	/// Waits (bounded) until every detached loader thread has ended.
	inline bool waitForLoaderThreads()
	{
		return waitUntil([] { return runningLoaderThreads == 0; });
	}
}

#endif //EMBERLATTICE_TESTS_SCENETESTSCENES_HPP
