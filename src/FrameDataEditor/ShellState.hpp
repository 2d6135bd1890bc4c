#ifndef EMBERLATTICE_SHELLSTATE_HPP
#define EMBERLATTICE_SHELLSTATE_HPP

#include <string>

// The editor shell's own globals. Main thread only.
namespace Emberlattice
{
	/// Where Save writes: the file opened or last saved as; empty for a file never saved.
	extern std::string loadedPath;
	/// A quit was asked for (window close, Q, the Quit item); the main loop handles it after the display.
	extern bool quitRequest;
}

#endif //EMBERLATTICE_SHELLSTATE_HPP
