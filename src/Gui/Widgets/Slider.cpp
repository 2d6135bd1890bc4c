/*
 * Turns mouse positions and wheel turns into a value, and the value back into a thumb position.
 * Presses and drags go through _valueAt, and both they and the wheel end in setValue, which
 * rounds, clamps and signals. Drawing reads the stored value, so the thumb shows the rounded
 * result and not the raw mouse position.
 */
#include "Gui/Draw.hpp"
#include "Gui/Widgets/Slider.hpp"

namespace tgui
{
	Slider::Slider(float minimum, float maximum) :
		RangedWidget("Slider", std::make_unique<SliderRenderer>(), minimum, maximum)
	{
		this->setSize(200, 16);
	}

	Slider::Ptr Slider::create(float minimum, float maximum)
	{
		return std::make_shared<Slider>(minimum, maximum);
	}

	// A square slider counts as horizontal.
	bool Slider::_vertical() const
	{
		sf::Vector2f size = this->getSize();

		return size.y > size.x;
	}

	// On a horizontal slider 200 wide with range 0 to 10, a press 50 from the left gives ratio
	// 0.25 and 2.5, which a step of 1 rounds to 3. The vertical ratio is turned round because y
	// grows downwards while the minimum is at the bottom.
	void Slider::_valueAt(sf::Vector2f pos)
	{
		sf::Vector2f local = pos - this->getPosition();
		sf::Vector2f size = this->getSize();
		float span = this->getMaximum() - this->getMinimum();

		if (size.x <= 0 || size.y <= 0)
			return;

		float ratio = this->_vertical() ? 1 - local.y / size.y : local.x / size.x;

		// A drag can go on past the ends of the track; there it holds the nearest bound.
		ratio = ratio < 0 ? 0 : ratio > 1 ? 1 : ratio;
		this->setValue(this->getMinimum() + ratio * span);
	}

	void Slider::leftMousePressed(sf::Vector2f pos)
	{
		// Holds a reference until the method returns, since a ValueChanged handler may drop the
		// last other one. This needs the slider to be owned by a shared_ptr, as create makes it.
		Widget::Ptr self = this->shared_from_this();

		Widget::leftMousePressed(pos);
		this->_valueAt(pos);
	}

	void Slider::mouseMoved(sf::Vector2f pos)
	{
		Widget::Ptr self = this->shared_from_this();

		Widget::mouseMoved(pos);
		if (this->_mouseDown)
			this->_valueAt(pos);
	}

	bool Slider::mouseWheelScrolled(float delta, sf::Vector2f)
	{
		// Without a step, one unit of delta moves a tenth of the range: 1 for 0 to 10.
		float step = this->getStep() > 0 ? this->getStep() : (this->getMaximum() - this->getMinimum()) / 10;

		this->setValue(this->getValue() + delta * step);
		return true;
	}

	void Slider::draw(sf::RenderTarget &target, sf::RenderStates states) const
	{
		auto &look = static_cast<const SliderRenderer &>(this->_look());
		sf::FloatRect track{this->getPosition(), this->getSize()};
		bool hover = this->_mouseHover && this->isEnabled();
		Texture texture = look.getTextureTrack();
		float span = this->getMaximum() - this->getMinimum();
		// Equal bounds leave no span to divide by; the thumb then rests at the minimum.
		float ratio = span > 0 ? (this->getValue() - this->getMinimum()) / span : 0;
		sf::FloatRect thumb;

		if (texture.isSet())
			Draw::texture(target, states, track, texture);
		else
			Draw::rect(target, states, track, (hover ? look.getTrackColorHover() : Color()).orElse(look.getTrackColor().orElse(Color(200, 200, 200))));
		Draw::borders(target, states, track, look.getBorders(), (hover ? look.getBorderColorHover() : Color()).orElse(look.getBorderColor().orElse(Color(60, 60, 60))));
		if (this->_vertical()) {
			float thickness = track.width / 2;

			thumb = {track.left - track.width * 0.2f, track.top + (1 - ratio) * track.height - thickness / 2, track.width * 1.4f, thickness};
		} else {
			float thickness = track.height / 2;

			// The thumb is centred on the value and sticks out a fifth of the track's height above
			// and below. At 200 by 16 and ratio 0.25 it is 8 wide and starts 46 from the left.
			thumb = {track.left + ratio * track.width - thickness / 2, track.top - track.height * 0.2f, thickness, track.height * 1.4f};
		}
		Draw::rect(target, states, thumb, (hover ? look.getThumbColorHover() : Color()).orElse(look.getThumbColor().orElse(Color(245, 245, 245))));
		Draw::borders(target, states, thumb, look.getBorders(), look.getBorderColor().orElse(Color(60, 60, 60)));
	}
}
