#ifndef EMBERLATTICE_TESTS_GRAPHICSDRIVER_HPP
#define EMBERLATTICE_TESTS_GRAPHICSDRIVER_HPP

#include <SFML/Window/Context.hpp>

namespace TestUtils
{
	/// Keeps one OpenGL context until the process ends, so that the graphics driver is not unloaded
	/// (dlclose) when a test's last window closes: the leak check at exit can then tell the driver's
	/// own allocations by their library. Every test program's main calls it when a display answers;
	/// it needs a display, since the window library ends the process without one.
	inline void keepGraphicsDriverLoaded()
	{
		static sf::Context *context = new sf::Context;

		(void)context;
	}
}

#endif //EMBERLATTICE_TESTS_GRAPHICSDRIVER_HPP
