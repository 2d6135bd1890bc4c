#ifndef EMBERLATTICE_SOUNDMANAGER_HPP
#define EMBERLATTICE_SOUNDMANAGER_HPP

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include "HandleCounting.hpp"

namespace Emberlattice
{
	/// The process-wide cache of sound buffers, shared by id with a reference count per id, and the
	/// ring of voices that plays them. Id 0 names no sound. Logs through game's logger.
	///
	/// Every operation may be called from any thread: the manager's mutex guards its state and, while
	/// holding it, the manager calls nothing of the system but the logger. Files are decoded outside it.
	/// In the system's lock order it comes after Game::frameLock and the connection's mutex, before the logger's.
	class SoundManager {
	public:
		/// How many sounds can play at once.
		static constexpr unsigned VOICE_COUNT = 64;

		/// While one lives, play starts nothing: frames simulated again (a rollback, the sync test's
		/// second run) already started their sounds the first time. Scopes nest; any thread may hold one,
		/// and it mutes the sounds of every thread.
		class Mute {
		private:
			SoundManager &_manager;

		public:
			explicit Mute(SoundManager &manager);
			~Mute();
			Mute(const Mute &) = delete;
			Mute &operator=(const Mute &) = delete;
		};

	private:
		mutable std::mutex _lock;
		/// Mute scopes alive.
		std::atomic<unsigned> _mutes = 0;
		mutable unsigned _nextVoice = 0;
		mutable sf::Sound _voices[VOICE_COUNT];
		unsigned _lastIndex = 0;
		std::vector<unsigned> _freedIndexes;
		std::map<unsigned, sf::SoundBuffer> _sounds;
		/// {id, count} per path, with the index from live id to entry.
		HandleCounting::Entries _allocatedSounds;

		unsigned _addRefToPath(const std::string &path);
		void _destroy(unsigned id);

		friend struct SoundManagerProbe;

	public:
		/// Loads a sound file, or takes one more reference to the sound already loaded from that path
		/// (backslashes count as forward slashes). Returns its id, 0 when the file cannot be read.
		unsigned load(std::string path);
		/// Plays the sound on the next voice of the ring, cutting whatever that voice played.
		/// Id 0, ids without a sound and any id while a Mute lives play nothing.
		void play(unsigned id) const;
		/// Sets the volume (0 to 100) of every voice.
		void setVolume(float volume);
		/// Takes one more reference to a loaded sound. Id 0 does nothing.
		/// Finding the id's entry does not depend on how many sounds are cached; nor does remove.
		void addRef(unsigned id);
		/// Releases one reference; the last one destroys the sound and frees its id. Id 0 does nothing.
		void remove(unsigned id);
		/// Whether the id names a loaded sound (never for id 0).
		bool isLoaded(unsigned id) const;
	};
}

#endif //EMBERLATTICE_SOUNDMANAGER_HPP
