/*
 * Defines the editor shell's globals, which start with no save path and no pending quit.
 */
#include "FrameDataEditor/ShellState.hpp"

namespace Emberlattice
{
	std::string loadedPath;
	bool quitRequest = false;
}
