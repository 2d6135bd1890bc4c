/*
 * Reports a message to standard error and the game log, then gets an answer from the handler or a
 * window. Logging comes first, so the text is kept even when no box can be shown.
 */
#include <iostream>
#include "LibCore/Dialogs/MessageBox.hpp"
#include "LibCore/Dialogs/MessageBoxWindow.hpp"
#include "LibCore/Os/Display.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice::Dialogs
{
	MessageBox::Handler &MessageBox::_handler()
	{
		static Handler handler;

		return handler;
	}

	void MessageBox::setHandler(Handler handler)
	{
		_handler() = std::move(handler);
	}

	int MessageBox::show(const std::string &title, const std::string &text, int style, sf::RenderWindow *owner)
	{
		std::string line = title + ": " + text;

		std::cerr << line << std::endl;
		if (game) {
			// The mask keeps the icon bits and drops the rest: 17 & 0xF0 is 16, an error.
			switch (style & 0xF0) {
			case MB_ICONERROR:
				game->logger.error(line);
				break;
			case MB_ICONWARNING:
				game->logger.warn(line);
				break;
			default:
				game->logger.info(line);
			}
		}
		if (_handler())
			return _handler()(title, text, style, owner);
		if (!Os::hasDisplay())
			return 0;

		MessageBoxWindow window(title, text, style);

		return window.run(owner);
	}
}
