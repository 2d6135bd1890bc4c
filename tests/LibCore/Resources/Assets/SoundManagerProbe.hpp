#ifndef EMBERLATTICE_TESTS_SOUNDMANAGERPROBE_HPP
#define EMBERLATTICE_TESTS_SOUNDMANAGERPROBE_HPP

#include "LibCore/Resources/Assets/SoundManager.hpp"

namespace Emberlattice
{
	/// Reads the voice ring of a sound manager.
	struct SoundManagerProbe {
		static unsigned nextVoice(const SoundManager &manager) { return manager._nextVoice; }
		static const sf::SoundBuffer *voiceBuffer(const SoundManager &manager, unsigned voice) { return manager._voices[voice].getBuffer(); }
		static float voiceVolume(const SoundManager &manager, unsigned voice) { return manager._voices[voice].getVolume(); }
		/// The buffer of a loaded sound.
		static const sf::SoundBuffer *soundBuffer(const SoundManager &manager, unsigned id) { return &manager._sounds.at(id); }
	};
}

#endif //EMBERLATTICE_TESTS_SOUNDMANAGERPROBE_HPP
