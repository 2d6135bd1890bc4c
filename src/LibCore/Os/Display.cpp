#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include "LibCore/Os/Display.hpp"
#include "LibCore/Resources/Game.hpp"

// The X library is loaded at run time (the window library already depends on it), so that no
// development files of it are needed to build.
namespace Emberlattice::Os
{
	namespace
	{
		using OpenDisplay = void *(*)(const char *);
		using CloseDisplay = int (*)(void *);
		using SetTransientForHint = int (*)(void *, unsigned long, unsigned long);
		using Flush = int (*)(void *);

		// The leading fields of the X library's error event.
		struct ErrorEvent {
			int type;
			void *display;
			unsigned long resourceId;
			unsigned long serial;
			unsigned char errorCode;
			unsigned char requestCode;
			unsigned char minorCode;
		};
		using ErrorHandler = int (*)(void *, ErrorEvent *);
		using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

		int logError(void *, ErrorEvent *event)
		{
			if (game)
				game->logger.debug("Ignored X error " + std::to_string(event->errorCode) + " of request " + std::to_string(event->requestCode));
			return 0;
		}

		void *x11()
		{
			static void *library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

			return library;
		}

		template<typename F>
		F symbol(const char *name)
		{
			return x11() ? reinterpret_cast<F>(dlsym(x11(), name)) : nullptr;
		}

		// The last probe connection that answered stays open: closing the server's only client makes
		// the X server reset, and a window opened during the reset finds no display (the window
		// library then ends the process).
		std::mutex probeLock;
		void *keptProbe = nullptr;
	}

	void keepXErrorsNonFatal()
	{
		static bool done = false;
		auto setHandler = symbol<SetErrorHandler>("XSetErrorHandler");

		if (!done && setHandler)
			setHandler(logError);
		done = true;
	}

	bool hasDisplay()
	{
		const char *name = std::getenv("DISPLAY");
		auto open = symbol<OpenDisplay>("XOpenDisplay");
		auto close = symbol<CloseDisplay>("XCloseDisplay");

		if (!name || !*name || !open || !close)
			return false;

		std::lock_guard<std::mutex> guard(probeLock);
		void *display = open(nullptr);

		if (!display)
			return false;
		if (keptProbe)
			close(keptProbe);
		keptProbe = display;
		keepXErrorsNonFatal();
		return true;
	}

	void setOwner(sf::WindowHandle dialog, sf::WindowHandle owner)
	{
		auto open = symbol<OpenDisplay>("XOpenDisplay");
		auto close = symbol<CloseDisplay>("XCloseDisplay");
		auto setHint = symbol<SetTransientForHint>("XSetTransientForHint");
		auto flush = symbol<Flush>("XFlush");

		if (!open || !close || !setHint || !flush || !dialog || !owner)
			return;

		void *display = open(nullptr);

		if (!display)
			return;
		setHint(display, dialog, owner);
		flush(display);
		close(display);
	}
}
