#ifndef EMBERLATTICE_ISCENE_HPP
#define EMBERLATTICE_ISCENE_HPP

#include <SFML/Window/Event.hpp>

namespace Emberlattice
{
	/// A screen-filling state of the game, owned and destroyed by the scene manager.
	class IScene {
	public:
		virtual ~IScene() = default;

		/// Draws the scene on the game window.
		virtual void render() const = 0;
		/// Advances the scene by one simulation step of 1/60 s.
		virtual void update() = 0;
		/// Handles one window event.
		virtual void consumeEvent(const sf::Event &event) = 0;
	};
}

#endif //EMBERLATTICE_ISCENE_HPP
