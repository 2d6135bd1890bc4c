/*
 * Couples drawing with bookkeeping: each draw marks its bounds, then goes to the batch or straight
 * to the target. Text and vertex arrays bypass the batch, so they flush it first to land above the
 * sprites drawn before them.
 */
#include "LibCore/Resources/Battle/HUDCanvas.hpp"
#include "LibCore/Resources/ScissorDraw.hpp"

namespace Emberlattice
{
	HUDCanvas::HUDCanvas(sf::RenderTarget &target, DrawnCells &cells, bool batched) :
		_target(target),
		_cells(cells),
		_batch(target),
		_batched(batched)
	{
	}

	void HUDCanvas::clear()
	{
		// Outside its drawn cells the target is clear already.
		this->_batch.flush();
		// The regions must be read before the cells are unmarked, or nothing would be cleared.
		ScissorDraw::clear(this->_target, this->_cells.regions(CLEAR_SLACK), sf::Color::Transparent);
		this->_cells.clear();
	}

	void HUDCanvas::draw(const sf::Sprite &sprite, const sf::RenderStates &states)
	{
		// The global bounds include only the sprite's own transform, so the one in the states is
		// applied on top.
		this->_cells.mark(states.transform.transformRect(sprite.getGlobalBounds()), MARGIN);
		if (this->_batched)
			this->_batch.add(sprite, states);
		else
			this->_target.draw(sprite, states);
	}

	void HUDCanvas::draw(const sf::Text &text, const sf::RenderStates &states)
	{
		this->_cells.mark(states.transform.transformRect(text.getGlobalBounds()), MARGIN);
		this->_batch.flush();
		this->_target.draw(text, states);
	}

	void HUDCanvas::draw(const sf::VertexArray &vertices, const sf::RenderStates &states)
	{
		this->_cells.mark(states.transform.transformRect(vertices.getBounds()), MARGIN);
		this->_batch.flush();
		this->_target.draw(vertices, states);
	}

	void HUDCanvas::flush()
	{
		this->_batch.flush();
	}

	sf::Vector2u HUDCanvas::getSize() const
	{
		return this->_target.getSize();
	}
}
