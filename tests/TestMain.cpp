#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include "GraphicsDriver.hpp"

// The main of every test program: one OpenGL context lives for the whole process, so no test depends
// on whether something else on the machine happens to keep the graphics driver loaded.
namespace
{
	// Whether the X display named by the environment answers. The X library is loaded at run time (the
	// window library depends on it already), so that no development files of it are needed.
	bool displayAnswers()
	{
		const char *name = std::getenv("DISPLAY");

		if (!name || !*name)
			return false;

		void *x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

		if (!x11)
			return false;

		auto open = reinterpret_cast<void *(*)(const char *)>(dlsym(x11, "XOpenDisplay"));
		// The connection stays open for the whole run, like the library: closing the server's only
		// client would make it reset, and the context opened next could find no display.
		static void *display = open ? open(nullptr) : nullptr;

		return display != nullptr;
	}
}

int main(int argc, char **argv)
{
	testing::InitGoogleTest(&argc, argv);
	// Listing the tests (as the build does to register them) opens no window.
	if (!GTEST_FLAG_GET(list_tests) && displayAnswers())
		TestUtils::keepGraphicsDriverLoaded();
	return RUN_ALL_TESTS();
}
