/*
 * Keeps a ticked flag that mouse releases, the Space key and forms all change through setChecked,
 * which sends the signals. The box takes the widget's own size, while the caption beside it counts
 * only towards the full size. Drawing reads the flags as they are at that moment.
 */
#include "Gui/Draw.hpp"
#include "Gui/Loading/Deserializer.hpp"
#include "Gui/Widgets/CheckBox.hpp"

namespace tgui
{
	CheckBox::CheckBox(const sf::String &text) :
		ClickableWidget("CheckBox", std::make_unique<CheckBoxRenderer>()),
		_text(text)
	{
		for (Signal *signal : {&this->onCheck, &this->onUncheck, &this->onChange})
			this->_registerSignal(*signal);
		// Setting a size at once keeps the box from depending on its caption.
		this->setSize(18, 18);
	}

	CheckBox::Ptr CheckBox::create(const sf::String &text)
	{
		return std::make_shared<CheckBox>(text);
	}

	void CheckBox::setChecked(bool checked)
	{
		if (checked == this->_checked)
			return;

		// A handler may drop the last other reference, and onChange is still needed after the
		// first signal, so the widget is kept alive here. This requires that a shared pointer
		// already owns it.
		Widget::Ptr self = this->shared_from_this();

		// Stored before the signals go out, so a handler that asks isChecked sees the new state.
		this->_checked = checked;
		(checked ? this->onCheck : this->onUncheck).emit(this, checked);
		this->onChange.emit(this, checked);
	}

	sf::Vector2f CheckBox::getFullSize() const
	{
		sf::Vector2f size = this->getSize();

		// The gap of 0.3 box widths matches the caption's start at 1.3 widths in draw. An 18 pixel
		// box with a 50 pixel caption is 18 + 5.4 + 50 = 73.4 wide.
		if (!this->_text.isEmpty())
			size.x += size.x * 0.3f + Draw::textWidth(this->_text, this->getFont(), this->getTextSize());
		return size;
	}

	void CheckBox::leftMouseReleased(sf::Vector2f pos)
	{
		Widget::Ptr self = this->shared_from_this();
		// Read before the base call, so the decision rests on the state at the moment of release,
		// whatever the base or its handlers do to the flag.
		bool wasDown = this->_mouseDown;

		ClickableWidget::leftMouseReleased(pos);
		if (wasDown)
			this->setChecked(!this->_checked);
	}

	void CheckBox::keyPressed(const sf::Event::KeyEvent &event)
	{
		if (event.code == sf::Keyboard::Space)
			this->setChecked(!this->_checked);
	}

	void CheckBox::draw(sf::RenderTarget &target, sf::RenderStates states) const
	{
		auto &look = static_cast<const CheckBoxRenderer &>(this->_look());
		sf::FloatRect box{this->getPosition(), this->getSize()};
		bool hover = this->_mouseHover && this->isEnabled();
		Color background = look.getBackgroundColor().orElse(Color(245, 245, 245));
		Color border = look.getBorderColor().orElse(Color(60, 60, 60));
		Color check = look.getCheckColor().orElse(Color(60, 60, 60));
		Color text = look.getTextColor().orElse(Color(60, 60, 60));

		// The disabled look has no border colour of its own, so the normal border stays.
		if (!this->isEnabled()) {
			background = look.getBackgroundColorDisabled().orElse(background);
			check = look.getCheckColorDisabled().orElse(check);
			text = look.getTextColorDisabled().orElse(text);
		} else if (hover) {
			background = look.getBackgroundColorHover().orElse(background);
			border = look.getBorderColorHover().orElse(border);
			text = look.getTextColorHover().orElse(text);
		}
		Draw::rect(target, states, box, background);
		Draw::borders(target, states, box, look.getBorders(), border);
		// The mark is half the box in each direction, inset by a quarter: 9 by 9 at 4.5 from the
		// edges of an 18 pixel box.
		if (this->_checked)
			Draw::rect(target, states, {box.left + box.width * 0.25f, box.top + box.height * 0.25f, box.width * 0.5f, box.height * 0.5f}, check);

		Font font = this->getFont();

		Draw::text(target, states, this->_text, font, this->getTextSize(), text,
			{box.left + box.width * 1.3f, box.top + (box.height - Draw::lineHeight(font, this->getTextSize())) / 2});
	}

	void CheckBox::_loadProperty(const std::string &key, const std::string &value, LoadContext &context)
	{
		// A form's "checked" also goes through setChecked, so it sends the signals when it alters
		// the state.
		if (key == "text")
			this->setText(Deserializer::toString(value));
		else if (key == "checked")
			this->setChecked(Deserializer::toBool(value));
		else
			Widget::_loadProperty(key, value, context);
	}
}
