#include <SFML/Window/Clipboard.hpp>
#include "LibCore/Os/Clipboard.hpp"
#include "LibCore/Os/Display.hpp"

namespace Emberlattice::Os
{
	namespace
	{
		// The window library hands its own clipboard text back with every non-ASCII character turned
		// into 0, so the last text set here is kept beside what the library returns for it.
		std::string lastSet;
		sf::String lastSeen;
		bool haveLast = false;
	}

	std::string getClipboard()
	{
		keepXErrorsNonFatal();

		auto text = sf::Clipboard::getString();

		if (haveLast && text == lastSeen)
			return lastSet;

		auto utf8 = text.toUtf8();

		return std::string(utf8.begin(), utf8.end());
	}

	void setClipboard(const std::string &text)
	{
		keepXErrorsNonFatal();
		sf::Clipboard::setString(sf::String::fromUtf8(text.begin(), text.end()));
		lastSet = text;
		lastSeen = sf::Clipboard::getString();
		haveLast = true;
	}
}
