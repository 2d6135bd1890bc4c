/*
 * Steps a value up or down by one step for each press or arrow key, and draws the two halves that
 * do so. The shape of the widget alone decides whether the halves lie above each other or side by
 * side, and both the press and the drawing ask _vertical, so that the arrow shown matches the
 * direction taken. Limits and signals are left to setValue: a step beyond a bound ends on the
 * bound, and no signal is sent if the value was there already.
 */
#include <SFML/Graphics/ConvexShape.hpp>
#include "Gui/Draw.hpp"
#include "Gui/Widgets/SpinButton.hpp"

namespace tgui
{
	SpinButton::SpinButton(float minimum, float maximum) :
		RangedWidget("SpinButton", std::make_unique<SpinButtonRenderer>(), minimum, maximum)
	{
		this->setSize(20, 42);
	}

	SpinButton::Ptr SpinButton::create(float minimum, float maximum)
	{
		return std::make_shared<SpinButton>(minimum, maximum);
	}

	// A square counts as vertical here.
	bool SpinButton::_vertical() const
	{
		sf::Vector2f size = this->getSize();

		return size.y >= size.x;
	}

	void SpinButton::leftMousePressed(sf::Vector2f pos)
	{
		// Keeps the widget alive until the end, even if a handler drops the last other reference
		// to it.
		Widget::Ptr self = this->shared_from_this();
		sf::Vector2f local = pos - this->getPosition();
		sf::Vector2f size = this->getSize();
		// Chosen before the base class sees the press, so nothing that call does to position or
		// size can change which half counts. At 20 by 42, y from 0 to just under 21 steps up and
		// the rest steps down; side by side, the right half steps up.
		bool up = this->_vertical() ? local.y < size.y / 2 : local.x >= size.x / 2;

		ClickableWidget::leftMousePressed(pos);
		this->setValue(this->getValue() + (up ? this->getStep() : -this->getStep()));
	}

	void SpinButton::keyPressed(const sf::Event::KeyEvent &event)
	{
		if (event.code == sf::Keyboard::Up)
			this->setValue(this->getValue() + this->getStep());
		else if (event.code == sf::Keyboard::Down)
			this->setValue(this->getValue() - this->getStep());
	}

	void SpinButton::draw(sf::RenderTarget &target, sf::RenderStates states) const
	{
		auto &look = static_cast<const SpinButtonRenderer &>(this->_look());
		sf::FloatRect rect{this->getPosition(), this->getSize()};
		// A disabled button keeps its normal colours under the mouse.
		bool hover = this->_mouseHover && this->isEnabled();
		bool vertical = this->_vertical();
		Color arrow = (hover ? look.getArrowColorHover() : Color()).orElse(look.getArrowColor().orElse(Color(60, 60, 60)));

		Draw::rect(target, states, rect, (hover ? look.getBackgroundColorHover() : Color()).orElse(look.getBackgroundColor().orElse(Color(245, 245, 245))));
		Draw::borders(target, states, rect, look.getBorders(), look.getBorderColor().orElse(Color(60, 60, 60)));
		// The dividing line is one pixel thick, so it starts half a pixel before the middle.
		if (vertical)
			Draw::rect(target, states, {rect.left, rect.top + rect.height / 2 - 0.5f, rect.width, 1}, look.getBorderBetweenArrowsColor().orElse(look.getBorderColor().orElse(Color(60, 60, 60))));
		else
			Draw::rect(target, states, {rect.left + rect.width / 2 - 0.5f, rect.top, 1, rect.height}, look.getBorderBetweenArrowsColor().orElse(look.getBorderColor().orElse(Color(60, 60, 60))));

		// One triangle per half, pointing away from the middle
		for (int half = 0; half < 2; half++) {
			sf::ConvexShape triangle(3);
			sf::Vector2f centre = vertical ?
				sf::Vector2f{rect.left + rect.width / 2, rect.top + rect.height * (half ? 0.75f : 0.25f)} :
				sf::Vector2f{rect.left + rect.width * (half ? 0.75f : 0.25f), rect.top + rect.height / 2};
			// Half the length of the triangle's base; its height is r. At 20 by 42 this is 20 *
			// 0.25 * 0.6 = 3, an arrow 6 wide and 3 high. At 42 by 20 it is 6, an arrow 6 wide and
			// 12 high.
			float r = std::min(rect.width, rect.height) * (vertical ? 0.25f : 0.5f) * 0.6f;
			// The first half (top or left) gets -1 and the second 1. As y grows downwards, -1 puts
			// the tip at centre.y - r / 2, pointing up.
			float direction = half ? 1.f : -1.f;

			if (vertical) {
				triangle.setPoint(0, {centre.x - r, centre.y - direction * r / 2});
				triangle.setPoint(1, {centre.x + r, centre.y - direction * r / 2});
				triangle.setPoint(2, {centre.x, centre.y + direction * r / 2});
			} else {
				triangle.setPoint(0, {centre.x + direction * r / 2, centre.y});
				triangle.setPoint(1, {centre.x - direction * r / 2, centre.y - r});
				triangle.setPoint(2, {centre.x - direction * r / 2, centre.y + r});
			}
			triangle.setFillColor(arrow);
			Draw::drawable(target, triangle, states);
		}
	}
}
