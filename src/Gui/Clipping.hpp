#ifndef EMBERLATTICE_TGUI_CLIPPING_HPP
#define EMBERLATTICE_TGUI_CLIPPING_HPP

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Transform.hpp>
#include <SFML/Graphics/View.hpp>

namespace tgui
{
	class Batch;

	/// Limits drawing to a rectangle while it lives (nested scopes intersect), by giving the target a view
	/// whose viewport covers only that rectangle, or, while a batch gathers for the target, by having the
	/// batch cut its quads to the same pixels. Main thread only.
	class Clipping {
	private:
		sf::RenderTarget &_target;
		sf::View _previous;
		Batch *_batch;
		bool _empty = false;

		void _setEmpty();

	public:
		/// rect is in the coordinates of `transform` (a translation) within the current view
		Clipping(sf::RenderTarget &target, const sf::Transform &transform, const sf::FloatRect &rect);
		~Clipping();
		Clipping(const Clipping &) = delete;
		Clipping &operator=(const Clipping &) = delete;

		/// Whether nothing can be drawn (the rectangle is empty or outside the enclosing clip)
		bool isEmpty() const { return this->_empty; }
	};
}

#endif //EMBERLATTICE_TGUI_CLIPPING_HPP
