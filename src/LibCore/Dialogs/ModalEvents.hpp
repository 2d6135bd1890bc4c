#ifndef EMBERLATTICE_MODALEVENTS_HPP
#define EMBERLATTICE_MODALEVENTS_HPP

#include <functional>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>

namespace Emberlattice::Dialogs
{
	/// Where the modal windows of the platform layer (message box, file chooser) take their events from:
	/// the window's own events, then those of an optional source, which lets tests answer a real window.
	class ModalEvents {
	public:
		/// Called once per poll after the window's own events ran out; fills the event and returns true to deliver it.
		using Source = std::function<bool (sf::RenderWindow &window, sf::Event &event)>;

		/// Replaces the source; an empty one delivers nothing more than the window's own events.
		static void setSource(Source source);
		/// The next event of a modal window, as sf::Window::pollEvent.
		static bool poll(sf::RenderWindow &window, sf::Event &event);

	private:
		static Source &_source();
	};
}

#endif //EMBERLATTICE_MODALEVENTS_HPP
