#ifndef EMBERLATTICE_TESTS_FRAMEDATAEDITOR_MOUSEEVENTS_HPP
#define EMBERLATTICE_TESTS_FRAMEDATAEDITOR_MOUSEEVENTS_HPP

#include <SFML/Window/Event.hpp>

namespace TestUtils
{
	/// A mouse move to (x, y), or a left button press or release there, as the window would give it.
	inline sf::Event mouseEvent(sf::Event::EventType type, int x, int y)
	{
		sf::Event event{};

		event.type = type;
		if (type == sf::Event::MouseMoved)
			event.mouseMove = {x, y};
		else
			event.mouseButton = {sf::Mouse::Left, x, y};
		return event;
	}
}

#endif //EMBERLATTICE_TESTS_FRAMEDATAEDITOR_MOUSEEVENTS_HPP
