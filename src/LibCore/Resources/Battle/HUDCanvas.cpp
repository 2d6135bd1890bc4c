#include "LibCore/Resources/Battle/HUDCanvas.hpp"

namespace Emberlattice
{
	HUDCanvas::HUDCanvas(sf::RenderTarget &target, DrawnCells &cells) :
		_target(target),
		_cells(cells)
	{
	}

	void HUDCanvas::clear()
	{
		this->_target.clear(sf::Color::Transparent);
		this->_cells.clear();
	}

	void HUDCanvas::draw(const sf::Sprite &sprite, const sf::RenderStates &states)
	{
		this->_cells.mark(states.transform.transformRect(sprite.getGlobalBounds()), MARGIN);
		this->_target.draw(sprite, states);
	}

	void HUDCanvas::draw(const sf::Text &text, const sf::RenderStates &states)
	{
		this->_cells.mark(states.transform.transformRect(text.getGlobalBounds()), MARGIN);
		this->_target.draw(text, states);
	}

	void HUDCanvas::draw(const sf::VertexArray &vertices, const sf::RenderStates &states)
	{
		this->_cells.mark(states.transform.transformRect(vertices.getBounds()), MARGIN);
		this->_target.draw(vertices, states);
	}

	sf::Vector2u HUDCanvas::getSize() const
	{
		return this->_target.getSize();
	}
}
