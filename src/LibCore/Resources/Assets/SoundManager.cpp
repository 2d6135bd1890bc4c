/*
 * Keeps decoded sounds in memory by id and plays them through a ring of voices. load looks the
 * path up under the lock, decodes with the lock released, then locks again and looks once more
 * before it stores the buffer and its counted entry. addRef and remove only change the count until
 * the last reference goes, when the buffer is erased and its id is put back for reuse.
 * _addRefToPath and _destroy take no lock, so they must be called with it held.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <SFML/Audio/InputSoundFile.hpp>
#include "LibCore/Resources/Assets/HandleCounting.hpp"
#include "LibCore/Resources/Assets/SoundManager.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	namespace
	{
		/// A sound file decoded into memory, so that decoding needs no lock.
		struct DecodedSound {
			std::vector<sf::Int16> samples;
			unsigned channels = 0;
			unsigned sampleRate = 0;

			bool decode(const std::string &path)
			{
				sf::InputSoundFile file;

				if (!file.openFromFile(path))
					return false;
				this->samples.resize(static_cast<size_t>(file.getSampleCount()));
				this->channels = file.getChannelCount();
				this->sampleRate = file.getSampleRate();
				// A short read counts as a failure, so a partly decoded sound is not kept.
				return file.read(this->samples.data(), this->samples.size()) == this->samples.size();
			}
		};
	}

	unsigned SoundManager::_addRefToPath(const std::string &path)
	{
		auto entry = this->_allocatedSounds.findKey(path);

		if (!entry)
			return 0;
		entry->second.second++;
		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose("Returning already loaded file " + path);
		return entry->second.first;
	}

	void SoundManager::_destroy(unsigned id)
	{
		auto it = this->_sounds.find(id);

		if (it == this->_sounds.end()) {
			game->logger.warn("Trying to remove invalid index " + std::to_string(id));
			return;
		}
		// Erasing the buffer makes SFML stop and detach any voice still using it.
		this->_sounds.erase(it);
		this->_freedIndexes.push_back(id);
	}

	unsigned SoundManager::load(std::string path)
	{
		// Done before the lookup, so both spellings of a path share one entry.
		std::replace(path.begin(), path.end(), '\\', '/');
		{
			std::lock_guard<std::mutex> guard(this->_lock);

			if (unsigned id = this->_addRefToPath(path))
				return id;
		}

		struct stat s;

		if (stat(path.c_str(), &s) < 0) {
			// Saved at once, as building the message or logging could change errno.
			int error = errno;

			game->logger.error(path + ": " + strerror(error));
			return 0;
		}
		if (S_ISDIR(s.st_mode)) {
			game->logger.error(path + ": Is a directory");
			return 0;
		}

		DecodedSound sound;
		bool decoded = sound.decode(path);
		std::lock_guard<std::mutex> guard(this->_lock);

		// Another thread may have loaded the same file while this one was decoding.
		if (unsigned id = this->_addRefToPath(path))
			return id;

		unsigned id = HandleCounting::allocate(this->_lastIndex, this->_freedIndexes);

		game->logger.debug("Loading file " + path);
		// A failed decode stops before _sounds gains an element. On either failure the id goes
		// back to the free list and the path gets no entry, so a later load tries again.
		if (!decoded || !this->_sounds[id].loadFromSamples(sound.samples.data(), sound.samples.size(), sound.channels, sound.sampleRate)) {
			this->_sounds.erase(id);
			this->_freedIndexes.push_back(id);
			return 0;
		}
		this->_allocatedSounds.setLive(path, id);
		return id;
	}

	SoundManager::Mute::Mute(SoundManager &manager) :
		_manager(manager)
	{
		this->_manager._mutes++;
	}

	SoundManager::Mute::~Mute()
	{
		this->_manager._mutes--;
	}

	void SoundManager::play(unsigned id) const
	{
		if (!id || this->_mutes)
			return;
		game->logger.debug("Playing sound " + std::to_string(id));
		try {
			std::lock_guard<std::mutex> guard(this->_lock);
			auto it = this->_sounds.find(id);

			if (it == this->_sounds.end())
				return;
			this->_voices[this->_nextVoice].setBuffer(it->second);
			this->_voices[this->_nextVoice].play();
			// The mask wraps the index only because VOICE_COUNT is a power of two: 63 + 1 is 64,
			// and 64 & 63 is 0.
			this->_nextVoice = (this->_nextVoice + 1) & (VOICE_COUNT - 1);
		} catch (...) {}
	}

	void SoundManager::setVolume(float volume)
	{
		std::lock_guard<std::mutex> guard(this->_lock);

		for (auto &voice : this->_voices)
			voice.setVolume(volume);
	}

	bool SoundManager::isLoaded(unsigned id) const
	{
		std::lock_guard<std::mutex> guard(this->_lock);

		return id && this->_allocatedSounds.isLive(id);
	}

	void SoundManager::addRef(unsigned id)
	{
		if (!id)
			return;

		std::lock_guard<std::mutex> guard(this->_lock);
		auto entry = this->_allocatedSounds.findLive(id);

		if (!entry) {
			game->logger.warn("Cannot add ref to unknown sound " + std::to_string(id));
			return;
		}
		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose("Adding ref to " + entry->first);
		entry->second.second++;
	}

	void SoundManager::remove(unsigned id)
	{
		if (!id)
			return;

		std::lock_guard<std::mutex> guard(this->_lock);

		// release is also false for an id with no live entry; _destroy then finds no buffer and
		// warns, so an id is not freed twice.
		if (!this->_allocatedSounds.release(id, "sound", game->logger))
			this->_destroy(id);
	}
}
