/*
 * Builds SFML events by hand and feeds them to a Gui, so that tests can drive widgets without a
 * window or a real mouse and keyboard. The builders return a single event for the caller to send,
 * while click and type send whole sequences themselves. Set the area first, so that event
 * coordinates equal widget coordinates.
 */
#ifndef EMBERLATTICE_TESTS_GUITESTUTILS_HPP
#define EMBERLATTICE_TESTS_GUITESTUTILS_HPP

#include <SFML/Window/Event.hpp>
#include "Gui/TGUI.hpp"

/// Synthetic window events for driving a Gui
namespace GuiEvents
{
	// sf::Event is a union, so only the member that belongs to the type is filled; types other
	// than MouseMoved are taken as left button events.
	inline sf::Event mouse(sf::Event::EventType type, int x, int y)
	{
		sf::Event event{};

		event.type = type;
		if (type == sf::Event::MouseMoved) {
			event.mouseMove.x = x;
			event.mouseMove.y = y;
		} else {
			event.mouseButton.button = sf::Mouse::Left;
			event.mouseButton.x = x;
			event.mouseButton.y = y;
		}
		return event;
	}

	/// Move, press and release at one point
	inline void click(tgui::Gui &gui, int x, int y)
	{
		gui.handleEvent(mouse(sf::Event::MouseMoved, x, y));
		gui.handleEvent(mouse(sf::Event::MouseButtonPressed, x, y));
		gui.handleEvent(mouse(sf::Event::MouseButtonReleased, x, y));
	}

	// Makes a press only, with no character: text input needs type().
	inline sf::Event key(sf::Keyboard::Key code, bool control = false, bool shift = false)
	{
		sf::Event event{};

		event.type = sf::Event::KeyPressed;
		event.key.code = code;
		event.key.control = control;
		event.key.shift = shift;
		return event;
	}

	inline sf::Event wheel(float delta, int x, int y)
	{
		sf::Event event{};

		event.type = sf::Event::MouseWheelScrolled;
		event.mouseWheelScroll.wheel = sf::Mouse::VerticalWheel;
		event.mouseWheelScroll.delta = delta;
		event.mouseWheelScroll.x = x;
		event.mouseWheelScroll.y = y;
		return event;
	}

	inline void type(tgui::Gui &gui, const std::string &text)
	{
		for (char c : text) {
			sf::Event event{};

			event.type = sf::Event::TextEntered;
			// Going through unsigned char keeps bytes above 127 from turning into huge code
			// points. Each byte becomes one character, so UTF-8 sequences are not joined.
			event.text.unicode = static_cast<unsigned char>(c);
			gui.handleEvent(event);
		}
	}
}

/// A Gui without target whose root covers (0, 0, 800, 600)
inline void setGuiArea(tgui::Gui &gui, float width = 800, float height = 600)
{
	gui.setView(sf::View(sf::FloatRect(0, 0, width, height)));
}

#endif //EMBERLATTICE_TESTS_GUITESTUTILS_HPP
