/*
 * Feeds modal loops from the window's own queue, and asks the replaceable source only when that
 * queue is empty.
 */
#include "LibCore/Dialogs/ModalEvents.hpp"

namespace Emberlattice::Dialogs
{
	ModalEvents::Source &ModalEvents::_source()
	{
		static Source source;

		return source;
	}

	void ModalEvents::setSource(Source source)
	{
		_source() = std::move(source);
	}

	bool ModalEvents::poll(sf::RenderWindow &window, sf::Event &event)
	{
		if (window.pollEvent(event))
			return true;
		return _source() && _source()(window, event);
	}
}
