#ifndef EMBERLATTICE_TESTS_SOUNDLOG_HPP
#define EMBERLATTICE_TESTS_SOUNDLOG_HPP

#include <vector>
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Assets/SoundManagerProbe.hpp"

namespace Emberlattice
{
	/// Which basic sounds (by id) the voices of the game's sound manager played since the last take();
	/// 0 for any other sound.
	class SoundLog {
	private:
		unsigned _next;

	public:
		SoundLog() : _next(SoundManagerProbe::nextVoice(game->soundMgr)) {}

		std::vector<unsigned> take()
		{
			std::vector<unsigned> result;
			unsigned end = SoundManagerProbe::nextVoice(game->soundMgr);

			for (unsigned voice = this->_next; voice != end; voice = (voice + 1) % SoundManager::VOICE_COUNT) {
				auto buffer = SoundManagerProbe::voiceBuffer(game->soundMgr, voice);
				unsigned id = 0;

				for (unsigned candidate = BASICSOUND_MENU_MOVE; candidate <= BASICSOUND_INSTALL_START; candidate++)
					if (game->soundMgr.isLoaded(candidate) && buffer == SoundManagerProbe::soundBuffer(game->soundMgr, candidate))
						id = candidate;
				result.push_back(id);
			}
			this->_next = end;
			return result;
		}
	};
}

#endif //EMBERLATTICE_TESTS_SOUNDLOG_HPP
