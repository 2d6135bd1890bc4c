/*
 * Turns left-button events into press, release and click signals, with positions made relative by
 * subtracting the widget's own position.
 */
#include "Gui/Widgets/ClickableWidget.hpp"

namespace tgui
{
	ClickableWidget::ClickableWidget(std::string type, std::unique_ptr<WidgetRenderer> renderer) :
		Widget(std::move(type), std::move(renderer))
	{
		for (Signal *signal : this->_clickSignals())
			this->_registerSignal(*signal);
	}

	void ClickableWidget::leftMousePressed(sf::Vector2f pos)
	{
		// Kept alive: a handler may remove the widget from its parent
		Widget::Ptr self = this->shared_from_this();

		Widget::leftMousePressed(pos);
		this->_emitPress(this, pos - this->getPosition());
	}

	void ClickableWidget::leftMouseReleased(sf::Vector2f pos)
	{
		Widget::Ptr self = this->shared_from_this();
		sf::Vector2f relative = pos - this->getPosition();
		// Read before the reset below, since the click is sent only if this was set when the
		// release arrived.
		bool wasDown = this->_mouseDown;

		this->_mouseDown = false;
		this->_emitRelease(this, relative, wasDown);
	}
}
