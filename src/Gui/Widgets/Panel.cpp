/*
 * Draws a framed container and reports the presses, releases and clicks it receives. The container
 * base handles each event first, and the panel's own signals follow, with the position relative to
 * its top-left corner. The renderer's borders shape both the drawn frame and the area left for
 * children.
 */
#include "Gui/Draw.hpp"
#include "Gui/Widgets/Panel.hpp"

namespace tgui
{
	Panel::Panel(std::string type, std::unique_ptr<WidgetRenderer> renderer, const Layout2d &size) :
		Container(std::move(type), std::move(renderer))
	{
		for (Signal *signal : this->_clickSignals())
			this->_registerSignal(*signal);
		this->setSize(size);
	}

	Panel::Panel(const Layout2d &size) :
		Panel("Panel", std::make_unique<PanelRenderer>(), size)
	{
	}

	Panel::Ptr Panel::create(const Layout2d &size)
	{
		return std::make_shared<Panel>(size);
	}

	sf::FloatRect Panel::_clientRect() const
	{
		// Measured from the panel's own corner, so its position plays no part; getInnerSize takes
		// its result from here.
		return Draw::inner({{0, 0}, this->getSize()}, this->_look().getBorders());
	}

	sf::Vector2f Panel::getInnerSize() const
	{
		sf::FloatRect client = this->_clientRect();

		return {client.width, client.height};
	}

	sf::Vector2f Panel::getChildWidgetsOffset() const
	{
		Borders borders = this->_look().getBorders();

		return {borders.left, borders.top};
	}

	void Panel::leftMousePressed(sf::Vector2f pos)
	{
		// Kept alive: a handler may remove the panel from its parent
		Widget::Ptr self = this->shared_from_this();

		Container::leftMousePressed(pos);
		this->_emitPress(this, pos - this->getPosition());
	}

	void Panel::leftMouseReleased(sf::Vector2f pos)
	{
		Widget::Ptr self = this->shared_from_this();
		// Copied before the container runs, as its handling may change the flag that decides the
		// click.
		bool wasDown = this->_mouseDown;

		Container::leftMouseReleased(pos);
		this->_mouseDown = false;
		this->_emitRelease(this, pos - this->getPosition(), wasDown);
	}

	void Panel::_drawFrame(sf::RenderTarget &target, const sf::RenderStates &states) const
	{
		auto &look = static_cast<const PanelRenderer &>(this->_look());
		sf::FloatRect rect{this->getPosition(), this->getSize()};

		Draw::rect(target, states, rect, look.getBackgroundColor().orElse(Color(245, 245, 245)));
		Draw::borders(target, states, rect, look.getBorders(), look.getBorderColor().orElse(Color(60, 60, 60)));
	}

	void Panel::draw(sf::RenderTarget &target, sf::RenderStates states) const
	{
		// The frame comes first, or its background would cover the children.
		this->_drawFrame(target, states);
		this->_drawChildren(target, states);
	}
}
